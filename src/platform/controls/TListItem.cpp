/*
 * Implements one list view item. Setters that affect the display first check with the owning view,
 * through the item list, and then report to it; an item with no owner just stores its values.
 * Selection and focus live in the view when there is one, so SetSelected and SetFocused delegate
 * to it. Sub-item edits reach the view through the change handler installed in the constructor.
 */
#include "platform/controls/TListItem.h"

#include "platform/controls/TListItems.h"
#include "platform/controls/TListView.h"

#include <QAbstractItemView>

namespace kvtr {

const PropertyTable& TListItem::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TListItem", TPersistent::Published(), {
        Property::Str("Caption", &TListItem::Caption, &TListItem::SetCaption),
        Property::Bool("Checked", &TListItem::Checked, &TListItem::SetChecked),
        Property::Int("ImageIndex", &TListItem::ImageIndex, &TListItem::SetImageIndex, "TImageIndex"),
        Property::Bool("Selected", &TListItem::Selected, &TListItem::SetSelected),
        Property::Object("SubItems", &TListItem::SubItems, &TListItem::SetSubItems, "TStrings"),
    });
    return table;
}

TListItem::TListItem(TListItems* owner)
    : m_owner(owner)
{
    m_subItems.SetOnChange(TNotifyEvent(this, &TListItem::SubItemsChanged));
}

TListItem::~TListItem()
{
    // Removes the handler before the members are destroyed, so no later sub-item change can call
    // back into this item.
    m_subItems.SetOnChange(nullptr);
}

TListView* TListItem::ListView() const
{
    return m_owner ? m_owner->Owner() : nullptr;
}

void TListItem::SetCaption(const AnsiString& caption)
{
    if (m_caption == caption)
        return;
    TListView* view = ListView();
    // The view can veto the change through CanChange. If it does, the caption stays as it was and
    // nothing is reported.
    if (view && !view->CanChange(this, ctText))
        return;
    m_caption = caption;
    if (view)
        view->CaptionChanged(this);
}

void TListItem::SetSubItems(TStrings* subItems)
{
    m_subItems.Assign(subItems);
}

void TListItem::SubItemsChanged(TObject*)
{
    if (TListView* view = ListView())
        view->ItemChanged(this, ctText);
}

void TListItem::SetImageIndex(int index)
{
    if (m_imageIndex == index)
        return;
    m_imageIndex = index;
    if (TListView* view = ListView())
        view->ItemChanged(this, ctImage);
}

void TListItem::SetSelected(bool selected)
{
    // When a view exists it records the selection; m_selected is written only for an item with no
    // view.
    if (TListView* view = ListView())
        view->SetItemSelected(this, selected);
    else
        m_selected = selected;
}

bool TListItem::Focused() const
{
    TListView* view = ListView();
    return view && view->ItemFocused() == this;
}

void TListItem::SetFocused(bool focused)
{
    if (TListView* view = ListView()) {
        // Unfocusing clears the view's focus only when this item holds it, so another item's focus
        // is left alone.
        if (focused)
            view->SetItemFocused(this);
        else if (view->ItemFocused() == this)
            view->SetItemFocused(nullptr);
    }
}

void TListItem::Delete()
{
    // An owned item is removed through its list using m_index; an unowned item deletes itself. In
    // both cases the caller must not use the item afterwards.
    if (m_owner)
        m_owner->Delete(m_index);
    else
        delete this;
}

bool TListItem::EditCaption()
{
    TListView* view = ListView();
    return view && view->StartEdit(this);
}

void TListItem::MakeVisible(bool)
{
    TListView* view = ListView();
    // The item's model index comes from the view, and nothing happens before the view's widget
    // exists. The bool argument is ignored.
    if (view && view->View())
        view->View()->scrollTo(view->IndexOf(this));
}

void TListItem::Assign(const TPersistent* source)
{
    if (auto* other = dynamic_cast<const TListItem*>(source)) {
        // The caption and image go through their setters, so the view is notified and may refuse
        // the caption. The sub-items report through their own change handler, and the data and
        // checked state are copied without any notification.
        SetCaption(other->m_caption);
        m_subItems.Assign(&other->m_subItems);
        m_data = other->m_data;
        SetImageIndex(other->m_imageIndex);
        m_checked = other->m_checked;
        return;
    }
    TPersistent::Assign(source);
}

} // namespace kvtr
