/*
 * Keeps a list control's lines as a vector of text and object pairs, and reports each change to
 * the control through its listener and OnChange. Every change passes through Notify, except Clear,
 * which has its own branch. Notify either calls the per-line callback and OnChange at once or,
 * while an update is open, only marks the list as changed. SetUpdateState runs when the update
 * ends and turns the held-back changes into one Reset and one OnChange. PutObject changes an
 * item's object without any notification.
 */
#include "platform/forms/TControlStrings.h"

#include "platform/classes/PropertyTable.h"

#include <kvtr/Exception.h>

#include <string>

namespace kvtr {

const PropertyTable& TControlStrings::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TControlStrings", TStrings::Published(), {});
    return table;
}

TControlStrings::~TControlStrings() = default;

// allowEnd lets an insert address the slot after the last item. With 3 items the valid indexes are
// 0..2, or 0..3 with allowEnd. On an empty list without allowEnd the limit is -1, so every index
// throws.
void TControlStrings::CheckIndex(int index, bool allowEnd) const
{
    const int limit = allowEnd ? Count() : Count() - 1;
    if (index < 0 || index > limit)
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

AnsiString TControlStrings::Get(int index) const
{
    return At(index);
}

const AnsiString& TControlStrings::At(int index) const
{
    CheckIndex(index, false);
    return m_items[static_cast<std::size_t>(index)].Text;
}

void TControlStrings::Put(int index, const AnsiString& text)
{
    CheckIndex(index, false);
    // Storing the same text again returns here, so neither the listener nor OnChange runs.
    if (m_items[static_cast<std::size_t>(index)].Text == text)
        return;
    m_items[static_cast<std::size_t>(index)].Text = text;
    Notify(m_listener.Changed, index);
}

TObject* TControlStrings::GetObject(int index) const
{
    CheckIndex(index, false);
    return m_items[static_cast<std::size_t>(index)].Object;
}

void TControlStrings::PutObject(int index, TObject* object)
{
    CheckIndex(index, false);
    m_items[static_cast<std::size_t>(index)].Object = object;
}

void TControlStrings::Insert(int index, const AnsiString& text)
{
    InsertObject(index, text, nullptr);
}

void TControlStrings::InsertObject(int index, const AnsiString& text, TObject* object)
{
    CheckIndex(index, true);
    m_items.insert(m_items.begin() + index, Item{text, object});
    Notify(m_listener.Inserted, index);
}

void TControlStrings::Delete(int index)
{
    CheckIndex(index, false);
    m_items.erase(m_items.begin() + index);
    Notify(m_listener.Deleted, index);
}

void TControlStrings::Clear()
{
    // Clearing an empty list reports nothing.
    if (m_items.empty())
        return;
    m_items.clear();
    if (UpdateCount() > 0) {
        // The cleared flag makes the Reset sent at the end of the update carry cleared = true.
        m_changedInUpdate = true;
        m_clearedInUpdate = true;
        return;
    }
    // No Deleted call is made per line; a single Reset(true) stands for all the removed lines.
    if (m_listener.Reset)
        m_listener.Reset(true);
    m_onChange(this);
}

void TControlStrings::Notify(const std::function<void(int)>& what, int index)
{
    if (UpdateCount() > 0) {
        m_changedInUpdate = true;
        return;
    }
    if (what)
        what(index);
    m_onChange(this);
}

void TControlStrings::SetUpdateState(bool updating)
{
    // Only the end of an update with a pending change reports anything. Starting an update, or
    // ending one with no change, returns here.
    if (updating || !m_changedInUpdate)
        return;
    const bool cleared = m_clearedInUpdate;
    // The flags are cleared before the listener runs, so a change made by the listener starts from
    // a clean state.
    m_changedInUpdate = false;
    m_clearedInUpdate = false;
    if (m_listener.Reset)
        m_listener.Reset(cleared);
    m_onChange(this);
}

} // namespace kvtr
