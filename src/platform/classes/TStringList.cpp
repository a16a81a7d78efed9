/*
 * Keeps the lines in a vector of text/object pairs and supplies the storage operations that
 * TStrings builds on. Each change to the list is wrapped in Changing and Changed, and these fire
 * the OnChanging and OnChange handlers only when no update batch is open. A sorted list finds
 * lines by binary search in Find, so it needs its items ordered by CompareStrings, and it refuses
 * Put and Insert. With OwnsObjects set, an attached object is freed when its line is deleted or
 * cleared, when PutObject replaces it, or when the list is destroyed.
 */
#include "platform/classes/TStringList.h"

#include "platform/classes/PropertyTable.h"

#include <kvtr/Exception.h>

#include <algorithm>
#include <cstring>

namespace kvtr {

const PropertyTable& TStringList::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TStringList", TStrings::Published(), {});
    return table;
}

TStringList::~TStringList()
{
    m_onChange = nullptr;
    m_onChanging = nullptr;
    if (m_ownsObjects)
        for (Item& item : m_items)
            FreeObject(item.Object);
}

void TStringList::CheckIndex(int index, bool allowEnd) const
{
    // allowEnd also accepts Count as an insert position. With 3 lines the valid range is 0..3
    // instead of 0..2. On an empty list without allowEnd the limit is -1, so every index fails.
    const int limit = allowEnd ? Count() : Count() - 1;
    if (index < 0 || index > limit)
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

void TStringList::FreeObject(TObject* object)
{
    if (object)
        object->Free();
}

void TStringList::Changing()
{
    if (UpdateCount() == 0)
        m_onChanging(this);
}

void TStringList::Changed()
{
    if (UpdateCount() == 0)
        m_onChange(this);
}

// EndUpdate lowers the count to zero before it calls this, so the closing Changed of an outer
// batch fires once for all the edits in that batch.
void TStringList::SetUpdateState(bool updating)
{
    if (updating)
        Changing();
    else
        Changed();
}

AnsiString TStringList::Get(int index) const
{
    CheckIndex(index);
    return m_items[static_cast<std::size_t>(index)].Text;
}

const AnsiString& TStringList::At(int index) const
{
    CheckIndex(index);
    return m_items[static_cast<std::size_t>(index)].Text;
}

void TStringList::Put(int index, const AnsiString& text)
{
    // New text could break the sort order, so a sorted list rejects it. PutObject has no such
    // check because objects play no part in the order.
    if (m_sorted)
        throw EListError("Operation not allowed on sorted string list");
    CheckIndex(index);
    Changing();
    m_items[static_cast<std::size_t>(index)].Text = text;
    Changed();
}

TObject* TStringList::GetObject(int index) const
{
    CheckIndex(index);
    return m_items[static_cast<std::size_t>(index)].Object;
}

void TStringList::PutObject(int index, TObject* object)
{
    CheckIndex(index);
    Changing();
    Item& item = m_items[static_cast<std::size_t>(index)];
    // Storing the same pointer again does not free it. Only a replaced, different object is freed.
    if (m_ownsObjects && item.Object != object)
        FreeObject(item.Object);
    item.Object = object;
    Changed();
}

void TStringList::InsertItem(int index, const AnsiString& text, TObject* object)
{
    Changing();
    m_items.insert(m_items.begin() + index, Item{text, object});
    Changed();
}

void TStringList::Insert(int index, const AnsiString& text)
{
    InsertObject(index, text, nullptr);
}

void TStringList::InsertObject(int index, const AnsiString& text, TObject* object)
{
    if (m_sorted)
        throw EListError("Operation not allowed on sorted string list");
    CheckIndex(index, true);
    InsertItem(index, text, object);
}

int TStringList::Add(const AnsiString& text)
{
    if (!m_sorted) {
        const int index = Count();
        InsertItem(index, text, nullptr);
        return index;
    }
    // Find leaves index at the match or at the insert position. With dupAccept it points at the
    // first equal line, so the new duplicate goes in before the existing ones.
    int index = 0;
    if (Find(text, index)) {
        if (m_duplicates == dupIgnore)
            return index;
        if (m_duplicates == dupError)
            throw EListError("String list does not allow duplicates");
    }
    InsertItem(index, text, nullptr);
    return index;
}

void TStringList::Delete(int index)
{
    CheckIndex(index);
    Changing();
    TObject* object = m_items[static_cast<std::size_t>(index)].Object;
    m_items.erase(m_items.begin() + index);
    if (m_ownsObjects)
        FreeObject(object);
    Changed();
}

void TStringList::Clear()
{
    if (m_items.empty())
        return;
    Changing();
    std::vector<Item> old;
    // Swapping empties the list before the owned objects are freed, so the list no longer refers
    // to them while they are destroyed.
    old.swap(m_items);
    if (m_ownsObjects)
        for (Item& item : old)
            FreeObject(item.Object);
    Changed();
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const
{
    if (m_caseSensitive) {
        const int c = a.compare(b);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return TStrings::CompareStrings(a, b);
}

int TStringList::IndexOf(std::string_view text) const
{
    if (!m_sorted)
        return TStrings::IndexOf(text);
    int index = 0;
    return Find(text, index) ? index : -1;
}

bool TStringList::Find(std::string_view text, int& index) const
{
    // On a hit without dupAccept, setting low to mid ends the loop at that index. With dupAccept
    // the search keeps going left to the first equal line. For lines a, b, c, "b" hits at mid 1
    // and gives 1. "bb" moves low to 2, then high to 1, and returns false with insert position 2.
    int low = 0;
    int high = Count() - 1;
    bool found = false;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const int c = CompareStrings(m_items[static_cast<std::size_t>(mid)].Text, text);
        if (c < 0) {
            low = mid + 1;
        } else {
            high = mid - 1;
            if (c == 0) {
                found = true;
                if (m_duplicates != dupAccept)
                    low = mid;
            }
        }
    }
    index = low;
    return found;
}

void TStringList::Sort()
{
    CustomSort([](TStringList& list, int a, int b) { return list.CompareStrings(list.At(a), list.At(b)); });
}

void TStringList::CustomSort(const TStringListSortCompare& compare)
{
    if (Count() < 2)
        return;
    Changing();
    // The compare callback works on indexes, so sort a permutation and apply it.
    std::vector<int> order(m_items.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    // Only the permutation is reordered, so the callback's indexes always refer to the items in
    // their original places. stable_sort keeps equal lines in their current relative order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(m_items.size());
    for (int i : order)
        sorted.push_back(std::move(m_items[static_cast<std::size_t>(i)]));
    m_items.swap(sorted);
    Changed();
}

void TStringList::SetSorted(bool sorted)
{
    if (m_sorted == sorted)
        return;
    // The sort runs while m_sorted is still false, and the flag is set only after the list is
    // ordered.
    if (sorted)
        Sort();
    m_sorted = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive)
{
    if (m_caseSensitive == caseSensitive)
        return;
    m_caseSensitive = caseSensitive;
    // Case sensitivity changes the order that CompareStrings defines, so a sorted list is
    // re-sorted to keep Find working.
    if (m_sorted)
        Sort();
}

} // namespace kvtr
