/*
 * Owns the columns of a list view, in order, as unique pointers, and passes every change to the
 * view's ColumnsChanged. Between BeginUpdate and EndUpdate, changes only set a flag. The outermost
 * EndUpdate then sends a single Changed(-1) standing for all of them.
 */
#include "platform/controls/TListColumns.h"

#include "platform/controls/TListView.h"

#include <kvtr/Exception.h>

#include <string>

namespace kvtr {

const PropertyTable& TListColumns::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TListColumns", TPersistent::Published(), {});
    return table;
}

TListColumns::TListColumns(TListView* owner)
    : m_owner(owner)
{
}

TListColumns::~TListColumns() = default;

TListColumn* TListColumns::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return m_columns[static_cast<std::size_t>(index)].get();
}

TListColumn* TListColumns::Add()
{
    m_columns.push_back(std::make_unique<TListColumn>(this));
    Changed(-1);
    return m_columns.back().get();
}

void TListColumns::Delete(int index)
{
    // Called only for its bounds check: a bad index throws EListError before erase is reached.
    Items(index);
    m_columns.erase(m_columns.begin() + index);
    Changed(-1);
}

void TListColumns::Clear()
{
    if (m_columns.empty())
        return;
    m_columns.clear();
    Changed(-1);
}

int TListColumns::IndexOf(const TListColumn* column) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_columns[static_cast<std::size_t>(i)].get() == column)
            return i;
    return -1;
}

void TListColumns::BeginUpdate()
{
    ++m_updateCount;
}

void TListColumns::EndUpdate()
{
    // An EndUpdate with no matching BeginUpdate is ignored. Per-column indexes raised during the
    // update are folded into one -1.
    if (m_updateCount > 0 && --m_updateCount == 0 && m_changedInUpdate) {
        m_changedInUpdate = false;
        Changed(-1);
    }
}

void TListColumns::Assign(const TPersistent* source)
{
    if (auto* other = dynamic_cast<const TListColumns*>(source)) {
        // Assigning a list to itself must stop here, because clearing first would destroy the very
        // columns it would copy.
        if (other == this)
            return;
        BeginUpdate();
        m_columns.clear();
        for (int i = 0; i < other->Count(); ++i)
            Add()->Assign(other->Items(i));
        // Set even when the source is empty. Clearing a non-empty list raises no Changed of its
        // own, so this makes sure the view hears of the Assign.
        m_changedInUpdate = true;
        EndUpdate();
        return;
    }
    TPersistent::Assign(source);
}

void TListColumns::Changed(int index)
{
    // While an update is open, the index is dropped and only the flag records that something
    // changed.
    if (m_updateCount > 0) {
        m_changedInUpdate = true;
        return;
    }
    if (m_owner)
        m_owner->ColumnsChanged(index);
}

} // namespace kvtr
