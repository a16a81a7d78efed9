#pragma once

#include "SelectPanelValues.h"

#include <platform/controls/TListView.h>

#include <cstdint>
#include <memory>
#include <vector>

class QObject;

namespace kvtr {

/// The item list of the selection panel: rows of a caption and sub-items, kept in order by the
/// panel's comparison (case-insensitive collation along a tie-break chain of columns), with
/// neighbouring duplicates removed and the columns fitted to their widest text after each added
/// row. AddRows gives exactly the list that adding the same rows one by one gives, in
/// O(N log N) for N rows: the rows are put in order and cleared of duplicates outside the view,
/// which then takes them all at once.
class KVTR_API TYenListView : public TListView {
    KVTR_PUBLISHED
public:
    using Row = std::vector<AnsiString>;

    explicit TYenListView(TComponent* owner);
    ~TYenListView() override;

    /// Fit the column widths after each added row.
    bool ColumnsAutoSize() const { return m_columnsAutoSize; }
    void SetColumnsAutoSize(bool autoSize) { m_columnsAutoSize = autoSize; }
    /// Keep the rows sorted by the comparison (sort type stText); turning it on sorts the rows
    /// at once.
    bool KeepSorted() const { return SortType() != stNone; }
    void SetKeepSorted(bool keepSorted) { SetSortType(keepSorted ? stText : stNone); }
    /// How neighbouring rows count as duplicates (cd_None: no removal).
    TCheckDuplicate DuplicateCheck() const { return m_duplicateCheck; }
    void SetDuplicateCheck(TCheckDuplicate check) { m_duplicateCheck = check; }

    /// The sort column (0 = caption, k = sub-item k - 1) and direction.
    int SortColumn() const { return m_sortColumn; }
    bool SortDescending() const { return m_sortDescending; }
    /// A click on the header of column: the same column again reverses the direction, another
    /// one becomes the sort column, ascending; then all rows are sorted.
    void ColumnHeaderClicked(int column);
    /// Sorts all rows by the comparison (rows that compare equal keep their order).
    void SortRows();
    /// The comparison of two rows: negative, 0 or positive.
    int CompareRows(const TListItem* a, const TListItem* b) const;

    /// Adds one row (caption first, then sub-items): creates missing columns ("Data1" ...),
    /// pads every row to the same number of sub-items, removes duplicates and fits the column
    /// widths. False for an empty row or on a failure.
    bool AddRow(const Row& values);
    /// Adds the rows as AddRow would one after another; returns how many were non-empty.
    int AddRows(const std::vector<Row>& rows);
    /// Deletes every row whose caption equals the caption of the row before it.
    void RemoveDuplicates();
    /// Each column as wide as its longest text (in bytes, caption included) times the width of "W".
    void FitColumnWidths();
    /// The texts of a row: caption, then its sub-items.
    static Row RowTexts(const TListItem* item);

    /// A left press takes the focus first and selects only when the list then has the focus.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    /// Runs the focus step of a left press; true when the press may take its effect.
    bool TakeFocusForPress();

protected:
    void InitWidget() override;
    void Delete(TListItem* item) override;
    /// The list keeps its order by the panel's comparison.
    int CompareItems(TListItem* a, TListItem* b, std::intptr_t data) override;

private:
    class Collation;
    class PressFilter;
    struct Batch;

    /// Gives a new item the caption and sub-items of values.
    static void FillItem(TListItem* item, const Row& values);
    void EnsureColumns(int count);
    void PadRows(int subItemCount);
    int MaxSubItemCount() const;
    bool IsSorted() const;
    bool SameCaption(const AnsiString& a, const AnsiString& b) const;
    // The steps of AddRows (TYenListViewBatch.cpp).
    std::vector<std::uint32_t> SortedPlaces(const Batch& batch) const;
    std::vector<std::uint32_t> MergedWithItems(const Batch& batch, const std::vector<std::uint32_t>& byRank) const;
    std::vector<bool> ReplayRemovals(const Batch& batch, const std::vector<std::uint32_t>& places) const;
    void PlaceRows(const Batch& batch, const std::vector<std::uint32_t>& places, const std::vector<bool>& removed, int subItemCount);

    bool m_columnsAutoSize = true;
    TCheckDuplicate m_duplicateCheck = cd_None;
    int m_sortColumn = 0;
    bool m_sortDescending = false;
    bool m_orderSettled = false;
    std::unique_ptr<Collation> m_collation;
    PressFilter* m_pressFilter = nullptr;
};

} // namespace kvtr
