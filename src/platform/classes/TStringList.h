#pragma once

#include "platform/classes/TStrings.h"

#include <functional>

namespace kvtr {

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList;
using TStringListSortCompare = std::function<int(TStringList& list, int a, int b)>;

/// The plain list of strings with objects, optional sorting and change notification.
class KVTR_API TStringList : public TStrings {
    KVTR_PUBLISHED
public:
    TStringList() = default;
    ~TStringList() override;

    int Count() const override { return static_cast<int>(m_items.size()); }
    AnsiString Get(int index) const override;
    /// The line without a copy.
    const AnsiString& At(int index) const;
    void Put(int index, const AnsiString& text) override;
    TObject* GetObject(int index) const override;
    void PutObject(int index, TObject* object) override;
    void Insert(int index, const AnsiString& text) override;
    void InsertObject(int index, const AnsiString& text, TObject* object) override;
    void Delete(int index) override;
    void Clear() override;
    /// A sorted list inserts at the sorted place (duplicates as Duplicates says).
    int Add(const AnsiString& text) override;
    int IndexOf(std::string_view text) const override;

    /// Binary search of a sorted list: true and the index when found, else the insert position.
    bool Find(std::string_view text, int& index) const;
    void Sort();
    void CustomSort(const TStringListSortCompare& compare);

    bool Sorted() const { return m_sorted; }
    void SetSorted(bool sorted);
    TDuplicates Duplicates() const { return m_duplicates; }
    void SetDuplicates(TDuplicates duplicates) { m_duplicates = duplicates; }
    bool CaseSensitive() const { return m_caseSensitive; }
    void SetCaseSensitive(bool caseSensitive);
    /// When true the list deletes the objects of its lines when lines go away.
    bool OwnsObjects() const { return m_ownsObjects; }
    void SetOwnsObjects(bool owns) { m_ownsObjects = owns; }

    const TNotifyEvent& OnChange() const { return m_onChange; }
    void SetOnChange(TNotifyEvent handler) { m_onChange = std::move(handler); }
    const TNotifyEvent& OnChanging() const { return m_onChanging; }
    void SetOnChanging(TNotifyEvent handler) { m_onChanging = std::move(handler); }

protected:
    void SetUpdateState(bool updating) override;
    int CompareStrings(std::string_view a, std::string_view b) const override;
    virtual void Changed();
    virtual void Changing();

private:
    struct Item {
        AnsiString Text;
        TObject* Object = nullptr;
    };
    void CheckIndex(int index, bool allowEnd = false) const;
    void InsertItem(int index, const AnsiString& text, TObject* object);
    void FreeObject(TObject* object);

    std::vector<Item> m_items;
    bool m_sorted = false;
    bool m_caseSensitive = false;
    bool m_ownsObjects = false;
    TDuplicates m_duplicates = dupIgnore;
    TNotifyEvent m_onChange;
    TNotifyEvent m_onChanging;
};

} // namespace kvtr
