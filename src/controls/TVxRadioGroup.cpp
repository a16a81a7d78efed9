/*
 * Shows the lines of a string list as one group button per line, laid out in columns, with at most
 * the button at m_itemIndex checked. A change of the list runs ItemsChange, which trims the index
 * and calls UpdateButtons. UpdateButtons resizes m_buttons, recaptions every button, checks the
 * chosen one and lays them out through ArrangeButtons. While the group is being read these steps
 * wait, and Loaded runs them once. m_buttons changes only through AddButton and RemoveButton,
 * which the buttons reach as a friend.
 */
#include "TVxRadioGroup.h"

#include "TVxGroupButton.h"

#include <platform/graphics/TCanvas.h>

#include <algorithm>

namespace kvtr {

const PropertyTable& TVxRadioGroup::Published()
{
    // Built once, on the first call: the group box's table plus Columns, ItemIndex and Items, each
    // bound to its getter and setter.
    static const PropertyTable table = PropertyTable::Derive("TVxRadioGroup", TGroupBox::Published(), {
        Property::Int("Columns", &TVxRadioGroup::Columns, &TVxRadioGroup::SetColumns),
        Property::Int("ItemIndex", &TVxRadioGroup::ItemIndex, &TVxRadioGroup::SetItemIndex),
        Property::Object("Items", &TVxRadioGroup::Items, &TVxRadioGroup::SetItems, "TStrings"),
    });
    return table;
}

TVxRadioGroup::TVxRadioGroup(TComponent* owner)
    : TGroupBox(owner)
    , m_items(std::make_unique<TStringList>())
{
    SetControlStyle(TControlStyle{csSetCaption, csDoubleClicks});
    // Any change to the items, including the Assign in SetItems, reaches ItemsChange.
    m_items->SetOnChange(TNotifyEvent(this, &TVxRadioGroup::ItemsChange));
}

TVxRadioGroup::~TVxRadioGroup()
{
    // The buttons leave the list as they go; free them while the list still exists.
    m_items->SetOnChange(nullptr);
    while (!m_buttons.empty())
        m_buttons.back()->Free();
}

void TVxRadioGroup::SetItems(TStrings* items)
{
    m_items->Assign(items);
}

void TVxRadioGroup::RemoveButton(TVxGroupButton* button)
{
    std::erase(m_buttons, button);
}

void TVxRadioGroup::ItemsChange(TObject*)
{
    if (IsLoading())
        return;
    // An index past the end moves to the last item: index 4 with 3 items becomes 2, and with no
    // items it becomes -1.
    if (m_itemIndex >= m_items->Count())
        m_itemIndex = m_items->Count() - 1;
    UpdateButtons();
}

void TVxRadioGroup::Loaded()
{
    TGroupBox::Loaded();
    // An index read with the items may lie beyond them; it moves to the last item as after any
    // change of the items.
    m_itemIndex = std::min(m_itemIndex, m_items->Count() - 1);
    UpdateButtons();
}

void TVxRadioGroup::UpdateButtons()
{
    SetButtonCount(m_items->Count());
    for (int i = 0; i < ButtonCount(); ++i)
        m_buttons[static_cast<std::size_t>(i)]->SetCaption(m_items->Get(i));
    if (m_itemIndex >= 0 && m_itemIndex < ButtonCount()) {
        // While this is set, ButtonClick returns at once, so checking the chosen button here runs
        // no Click.
        m_updating = true;
        m_buttons[static_cast<std::size_t>(m_itemIndex)]->SetChecked(true);
        m_updating = false;
    }
    ArrangeButtons();
    Invalidate();
}

void TVxRadioGroup::SetButtonCount(int count)
{
    // These loops end only if constructing a button grows m_buttons and freeing one shrinks it.
    while (ButtonCount() < count)
        new TVxGroupButton(this);
    while (ButtonCount() > count)
        m_buttons.back()->Free();
}

void TVxRadioGroup::SetItemIndex(int index)
{
    if (IsLoading()) {
        m_itemIndex = index;
        return;
    }
    // With 3 buttons, 7 becomes 2 and -5 becomes -1; with no buttons, every index becomes -1.
    index = std::clamp(index, -1, ButtonCount() - 1);
    if (index == m_itemIndex)
        return;
    if (m_itemIndex >= 0 && m_itemIndex < ButtonCount())
        m_buttons[static_cast<std::size_t>(m_itemIndex)]->SetChecked(false);
    m_itemIndex = index;
    if (m_itemIndex >= 0)
        m_buttons[static_cast<std::size_t>(m_itemIndex)]->SetChecked(true);
}

void TVxRadioGroup::SetColumns(int columns)
{
    columns = std::clamp(columns, 1, 16);
    if (m_columns == columns)
        return;
    m_columns = columns;
    ArrangeButtons();
    Invalidate();
}

void TVxRadioGroup::ButtonClick(TObject* sender)
{
    if (m_updating)
        return;
    const auto it = std::find(m_buttons.begin(), m_buttons.end(), sender);
    if (it == m_buttons.end())
        return;
    // The choice becomes the sender's position in m_buttons; a sender not found there changes
    // nothing and runs no Click.
    m_itemIndex = static_cast<int>(it - m_buttons.begin());
    Click();
}

void TVxRadioGroup::ArrangeButtons()
{
    if (m_buttons.empty() || IsLoading())
        return;
    TCanvas canvas;
    canvas.Font()->Assign(Font());
    const int lineHeight = canvas.TextHeight("0");
    const int count = ButtonCount();
    // Take 5 buttons in 2 columns, Width 210, Height 100 and a 13-pixel line: perColumn is 3,
    // buttonWidth 100, inner 82, buttonHeight 27 and topMargin 14 (the 1 pixel left over halves to
    // 0). Button 4 then lands in column 1, row 1, at x 108, y 41.
    const int perColumn = (count + m_columns - 1) / m_columns;
    const int buttonWidth = (Width() - 10) / m_columns;
    const int inner = Height() - lineHeight - 5;
    const int buttonHeight = inner / perColumn;
    const int topMargin = lineHeight + 1 + (inner % perColumn) / 2;
    // Right-to-left reading is not used by this system, so the columns are never mirrored.
    for (int k = 0; k < count; ++k) {
        TVxGroupButton* button = m_buttons[static_cast<std::size_t>(k)];
        button->SetBounds((k / perColumn) * buttonWidth + 8, (k % perColumn) * buttonHeight + topMargin, buttonWidth, buttonHeight);
        button->SetVisible(true);
    }
}

void TVxRadioGroup::FontChanged()
{
    TGroupBox::FontChanged();
    ArrangeButtons();
}

void TVxRadioGroup::BoundsChanged()
{
    TGroupBox::BoundsChanged();
    ArrangeButtons();
}

void TVxRadioGroup::EnabledChanged()
{
    TGroupBox::EnabledChanged();
    for (TVxGroupButton* button : m_buttons)
        button->SetEnabled(Enabled());
}

} // namespace kvtr
