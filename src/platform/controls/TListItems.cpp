/*
 * Keeps the list view's items in display order and keeps each item's m_index equal to its position
 * in the vector. Insert and Delete notify the owning view at once, except between BeginUpdate and
 * EndUpdate, where they only set m_changedInUpdate; the outermost EndUpdate then sends one
 * ItemsReset. Delete calls ItemRemoving before erasing, so the view still sees the item at its old
 * row. The items are owned here and freed by Delete, Clear and the destructor.
 */
#include "platform/controls/TListItems.h"

#include "platform/controls/TListView.h"

#include <kvtr/Exception.h>

#include <string>

namespace kvtr {

const PropertyTable& TListItems::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TListItems", TPersistent::Published(), {});
    return table;
}

TListItems::TListItems(TListView* owner)
    : m_owner(owner)
{
}

TListItems::~TListItems()
{
    for (TListItem* item : m_items)
        delete item;
}

TListItem* TListItems::Item(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return m_items[static_cast<std::size_t>(index)];
}

TListItem* TListItems::Add()
{
    // Appending is an insert at position Count(), the one index Insert accepts that Item would
    // reject.
    return Insert(Count());
}

TListItem* TListItems::Insert(int index)
{
    if (index < 0 || index > Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    auto* item = new TListItem(this);
    // Every item from index on moves up one. For example, inserting at 2 into five items makes the
    // old indexes 2..4 become 3..5, which is why Renumber starts at index.
    m_items.insert(m_items.begin() + index, item);
    Renumber(index);
    if (m_updateCount > 0)
        m_changedInUpdate = true;
    else if (m_owner)
        m_owner->ItemInserted(index);
    return item;
}

TListItem* TListItems::AddItem(const AnsiString& caption, void* data)
{
    TListItem* item = Add();
    item->SetData(data);
    item->SetCaption(caption);
    return item;
}

void TListItems::Delete(int index)
{
    TListItem* item = Item(index);
    const bool notify = m_updateCount == 0 && m_owner;
    // The view is told before the erase, even during an update, so its handlers and its model can
    // still use the item's current Index().
    if (m_owner)
        m_owner->ItemRemoving(item);
    m_items.erase(m_items.begin() + index);
    Renumber(index);
    if (notify)
        m_owner->ItemRemoved(index);
    else
        m_changedInUpdate = true;
    // The item is detached from the list before it is freed.
    item->m_owner = nullptr;
    delete item;
}

void TListItems::Clear()
{
    if (m_items.empty())
        return;
    // Deleting from the end leaves Renumber nothing to shift. The update bracket turns the
    // deletions into a single ItemsReset.
    BeginUpdate();
    while (!m_items.empty())
        Delete(Count() - 1);
    EndUpdate();
}

int TListItems::IndexOf(const TListItem* item) const
{
    // Gives -1 for null and for items that belong to another list, not a search result.
    return item && item->m_owner == this ? item->m_index : -1;
}

void TListItems::Renumber(int from)
{
    for (std::size_t i = static_cast<std::size_t>(std::max(0, from)); i < m_items.size(); ++i)
        m_items[i]->m_index = static_cast<int>(i);
}

void TListItems::BeginUpdate()
{
    ++m_updateCount;
}

void TListItems::EndUpdate()
{
    // An unmatched EndUpdate is ignored, and nested pairs act only when the outermost one closes.
    if (m_updateCount == 0 || --m_updateCount > 0)
        return;
    if (!m_changedInUpdate)
        return;
    m_changedInUpdate = false;
    if (m_owner)
        m_owner->ItemsReset();
}

void TListItems::Assign(const TPersistent* source)
{
    if (auto* other = dynamic_cast<const TListItems*>(source)) {
        // Without this guard, Clear would empty the source before it is copied.
        if (other == this)
            return;
        // This outer bracket also covers Clear's own bracket, so the whole copy ends in one reset
        // rather than two.
        BeginUpdate();
        Clear();
        for (TListItem* item : other->m_items)
            Add()->Assign(item);
        EndUpdate();
        return;
    }
    TPersistent::Assign(source);
}

} // namespace kvtr
