#pragma once

#include "platform/controls/TListColumn.h"

#include <memory>
#include <vector>

namespace kvtr {

class TListView;

/// The columns of a list view, in display order.
class KVTR_API TListColumns : public TPersistent {
    KVTR_PUBLISHED
public:
    explicit TListColumns(TListView* owner);
    ~TListColumns() override;

    TListView* Owner() const { return m_owner; }
    int Count() const { return static_cast<int>(m_columns.size()); }
    TListColumn* Items(int index) const;
    TListColumn* operator[](int index) const { return Items(index); }
    TListColumn* Add();
    void Delete(int index);
    void Clear();
    int IndexOf(const TListColumn* column) const;
    void BeginUpdate();
    void EndUpdate();

    void Assign(const TPersistent* source) override;

private:
    friend class TListColumn;
    /// A column's caption, width or alignment changed (index -1: the set of columns changed).
    void Changed(int index);

    TListView* m_owner;
    std::vector<std::unique_ptr<TListColumn>> m_columns;
    int m_updateCount = 0;
    bool m_changedInUpdate = false;
};

} // namespace kvtr
