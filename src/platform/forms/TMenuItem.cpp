/*
 * Keeps a tree of menu items, each holding raw pointers to its sub-items and one back pointer to
 * its parent. Insert and Remove keep both sides in step, and an item's destructor frees its whole
 * subtree. Checked state follows radio groups among siblings that share a GroupIndex. FillMenu
 * turns the visible subtree into Qt submenus and actions. Each action reaches back to its item
 * through a component guard, so a freed item is not clicked.
 */
#include "platform/forms/TMenuItem.h"

#include "platform/runtime/CodePage.h"

#include <kvtr/Exception.h>

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <algorithm>
#include <string>

namespace kvtr {

const PropertyTable& TMenuItem::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TMenuItem", TComponent::Published(), {
        Property::Bool("AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck),
        Property::Str("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption, "TCaption"),
        Property::Bool("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked),
        Property::Bool("Default", &TMenuItem::Default, &TMenuItem::SetDefault),
        Property::Bool("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled),
        Property::Int("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex, "Byte"),
        Property::Str("Hint", &TMenuItem::Hint, &TMenuItem::SetHint),
        Property::Int("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex, "TImageIndex"),
        Property::Bool("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem),
        Property::Bool("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible),
        Property::Event("OnClick", &TMenuItem::OnClick, &TMenuItem::SetOnClick),
    });
    return table;
}

TMenuItem::TMenuItem(TComponent* owner)
    : TComponent(owner)
{
}

TMenuItem::~TMenuItem()
{
    Destroying();
    while (!m_items.empty()) {
        // Each child is popped and loses its parent pointer before Free, so its own destructor
        // does not call Remove on this list while the list is being emptied.
        TMenuItem* item = m_items.back();
        m_items.pop_back();
        item->m_parent = nullptr;
        item->Free();
    }
    // Detaches this item from its parent's list so the parent keeps no pointer to it once it is
    // destroyed.
    if (m_parent)
        m_parent->Remove(this);
}

TMenuItem* TMenuItem::Items(int index) const
{
    // Indices outside 0..Count()-1 throw EListError instead of reading past the vector.
    if (index < 0 || index >= Count())
        throw EListError("Menu index out of range (" + std::to_string(index) + ")");
    return m_items[static_cast<std::size_t>(index)];
}

int TMenuItem::IndexOf(const TMenuItem* item) const
{
    auto it = std::find(m_items.begin(), m_items.end(), item);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

void TMenuItem::Add(TMenuItem* item)
{
    Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem* item)
{
    // A null item is ignored.
    if (!item)
        return;
    // An item has one parent at a time and must be Removed before it is inserted elsewhere.
    if (item->m_parent)
        throw EListError("Menu inserted twice");
    // Out-of-range positions are clamped rather than rejected: with 3 items, Insert(-5, x) puts x
    // first and Insert(9, x) puts it last.
    index = std::clamp(index, 0, Count());
    m_items.insert(m_items.begin() + index, item);
    item->m_parent = this;
}

void TMenuItem::Remove(TMenuItem* item)
{
    const int index = IndexOf(item);
    // Removing an item that is not a child here is a no-op.
    if (index < 0)
        return;
    m_items.erase(m_items.begin() + index);
    item->m_parent = nullptr;
}

void TMenuItem::Delete(int index)
{
    // Items throws on a bad index before anything changes. Remove comes before Free, so the
    // destructor finds no parent to detach from.
    TMenuItem* item = Items(index);
    Remove(item);
    item->Free();
}

void TMenuItem::Clear()
{
    // Deletes from the back, so each erase shifts no other entries.
    while (!m_items.empty())
        Delete(Count() - 1);
}

TMenuItem* TMenuItem::Find(const AnsiString& caption) const
{
    // Both sides are compared with every '&' removed, so "&File" matches "File" and "Fi&le". The
    // comparison is otherwise exact, case included, and the first match in order wins.
    auto plain = [](AnsiString text) {
        text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
        return text;
    };
    for (TMenuItem* item : m_items)
        if (plain(item->m_caption) == plain(caption))
            return item;
    return nullptr;
}

void TMenuItem::SetChecked(bool checked)
{
    if (m_checked == checked)
        return;
    m_checked = checked;
    // Only a change to checked on a radio item touches its siblings.
    if (checked && m_radioItem)
        TurnSiblingsOff();
}

void TMenuItem::SetRadioItem(bool radioItem)
{
    if (m_radioItem == radioItem)
        return;
    m_radioItem = radioItem;
    // Turning an already checked item into a radio item also clears the other checks of its group.
    if (m_checked && radioItem)
        TurnSiblingsOff();
}

void TMenuItem::TurnSiblingsOff()
{
    if (!m_parent)
        return;
    // Writes m_checked directly rather than through SetChecked, so no nested sibling pass runs.
    // Only radio siblings with the same GroupIndex under the same parent are cleared.
    for (TMenuItem* sibling : m_parent->m_items)
        if (sibling != this && sibling->m_radioItem && sibling->m_groupIndex == m_groupIndex)
            sibling->m_checked = false;
}

void TMenuItem::Click()
{
    if (!m_enabled)
        return;
    // With AutoCheck a plain item toggles, while a radio item only becomes checked, so clicking
    // the checked item of a group leaves it checked.
    if (m_autoCheck)
        SetChecked(m_radioItem ? true : !m_checked);
    m_onClick(this);
}

void TMenuItem::FillMenu(QMenu* menu, int codePage)
{
    for (TMenuItem* item : m_items) {
        // Hidden items leave no entry and no separator in the Qt menu.
        if (!item->m_visible)
            continue;
        if (item->IsLine()) {
            menu->addSeparator();
            continue;
        }
        // Captions are decoded from the given code page into UTF-16 before Qt sees them. The '&'
        // marks pass through, and Qt treats them as mnemonics.
        const WideString wide = MultiByteToWide(codePage, item->m_caption);
        const QString text = QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
        // An item with sub-items becomes a submenu. Its own checked, default and OnClick settings
        // are not carried over to Qt.
        if (!item->m_items.empty()) {
            QMenu* sub = menu->addMenu(text);
            sub->setEnabled(item->m_enabled);
            item->FillMenu(sub, codePage);
            continue;
        }
        QAction* action = menu->addAction(text);
        action->setEnabled(item->m_enabled);
        // The action is checkable when any check-related flag is set, so a checked item without
        // AutoCheck still shows its mark.
        action->setCheckable(item->m_checked || item->m_autoCheck || item->m_radioItem);
        action->setChecked(item->m_checked);
        if (item->m_default) {
            QFont font = action->font();
            font.setBold(true);
            action->setFont(font);
        }
        // The guard lets the action outlive its item: once the item is freed, Get yields null and
        // the trigger does nothing.
        TComponentGuard<TMenuItem> guard(item);
        QObject::connect(action, &QAction::triggered, action, [guard] {
            if (TMenuItem* target = guard.Get())
                target->Click();
        });
    }
}

} // namespace kvtr
