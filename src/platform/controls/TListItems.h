#pragma once

#include "platform/controls/TListItem.h"

#include <vector>

namespace kvtr {

class TListView;

/// The rows of a list view, in display order. Between BeginUpdate and EndUpdate the view is told
/// nothing and takes the whole list once at the end (and sorts it then when it keeps it sorted).
class KVTR_API TListItems : public TPersistent {
    KVTR_PUBLISHED
public:
    explicit TListItems(TListView* owner);
    ~TListItems() override;

    TListView* Owner() const { return m_owner; }
    int Count() const { return static_cast<int>(m_items.size()); }
    TListItem* Item(int index) const;
    TListItem* operator[](int index) const { return Item(index); }
    TListItem* Add();
    TListItem* Insert(int index);
    /// Adds an item with a caption (and an optional data pointer).
    TListItem* AddItem(const AnsiString& caption, void* data = nullptr);
    void Delete(int index);
    void Clear();
    int IndexOf(const TListItem* item) const;
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return m_updateCount > 0; }

    void Assign(const TPersistent* source) override;

private:
    friend class TListView;
    friend class TListItem;
    void Renumber(int from);

    TListView* m_owner;
    std::vector<TListItem*> m_items;
    int m_updateCount = 0;
    bool m_changedInUpdate = false;
};

} // namespace kvtr
