/*
 * Keeps the selection panel's list rows ordered and free of neighbouring duplicates, one row at a
 * time. Comparisons go through a Collation owned by the list, which walks a chain of columns led
 * by the sort column and caches keys per item; Reset rebuilds the chain when the sort column
 * changes. AddRow finds the place for a row by binary search and fills it inside an UpdateScope,
 * then pads sub-items, removes duplicates and fits widths. UpdateScope raises m_orderSettled
 * across EndUpdate so that CompareItems keeps an order placed here. A left press must first give
 * the list the focus, both in MouseDown and in a filter on the view's viewport.
 */
#include "TYenListView_p.h"

#include <platform/runtime/SysUtils.h>
#include <platform/forms/TApplication.h>
#include <platform/graphics/TCanvas.h>

#include <QAbstractItemView>
#include <QEvent>
#include <QMouseEvent>

#include <algorithm>
#include <numeric>

namespace kvtr {

namespace {

// A lasting empty text, so the Text overloads can return a reference for a column that a row
// lacks.
const AnsiString& EmptyText()
{
    static const AnsiString empty;
    return empty;
}

/// RAII for BeginUpdate/EndUpdate of the rows. The rows are left in their final order, which
/// the flag tells the list's own sorting at EndUpdate.
class UpdateScope {
public:
    UpdateScope(TListView& view, bool& orderSettled) : m_view(view), m_orderSettled(orderSettled) { m_view.BeginUpdate(); }
    ~UpdateScope()
    {
        // Set only across EndUpdate, so CompareItems keeps the order placed under the scope, while
        // any later sort compares rows again.
        m_orderSettled = true;
        m_view.EndUpdate();
        m_orderSettled = false;
    }
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

private:
    TListView& m_view;
    bool& m_orderSettled;
};

bool IsAscii(const AnsiString& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

// m_codePointOrder is set when the collator's locale is C; Rank then orders folded texts by code
// point instead of by collator keys.
TYenListView::Collation::Collation(const TYenListView& owner)
    : m_owner(owner)
    , m_codePointOrder(m_collator.locale().language() == QLocale::C)
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    Reset();
}

const AnsiString& TYenListView::Collation::Text(const TListItem* item, int column)
{
    if (column == 0)
        return item->Caption();
    // A list item keeps its sub-items in a string list of its own.
    const auto* subItems = static_cast<const TStringList*>(item->SubItems());
    // Column 3 of a row with two sub-items lies past them and reads as empty.
    return column - 1 < subItems->Count() ? subItems->At(column - 1) : EmptyText();
}

const AnsiString& TYenListView::Collation::Text(const Row& row, int column)
{
    return column < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(column)] : EmptyText();
}

void TYenListView::Collation::Reset()
{
    m_cache.clear();
    const int sortColumn = m_owner.SortColumn();
    // Sort column 2 gives the chain {2, 0, 1}, column 0 gives {0, 1} and column 1 gives {1, 0}:
    // the sort column first, then the caption and the first sub-item as tie-breaks, each used
    // once.
    m_chain = {sortColumn};
    if (sortColumn != 0)
        m_chain.push_back(0);
    if (sortColumn != 1)
        m_chain.push_back(1);
}

/// Holds back a left press on the rows until the list has taken the focus.
class TYenListView::PressFilter : public QObject {
public:
    PressFilter(TYenListView& owner, QObject* parent)
        : QObject(parent), m_owner(owner)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            return !m_owner.TakeFocusForPress();
        return QObject::eventFilter(watched, event);
    }

private:
    TYenListView& m_owner;
};

const PropertyTable& TYenListView::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TYenListView", TListView::Published(), {});
    return table;
}

TYenListView::TYenListView(TComponent* owner)
    : TListView(owner)
    , m_collation(std::make_unique<Collation>(*this))
{
}

TYenListView::~TYenListView() = default;

void TYenListView::ColumnHeaderClicked(int column)
{
    // Only a new column resets the collation; reversing the direction keeps the chain and its
    // cached keys.
    if (column == m_sortColumn) {
        m_sortDescending = !m_sortDescending;
    } else {
        m_sortColumn = column;
        m_sortDescending = false;
        m_collation->Reset();
    }
    SortRows();
}

int TYenListView::CompareRows(const TListItem* a, const TListItem* b) const
{
    const Collation::Keys& keysA = m_collation->ForItem(a);
    return m_collation->Compare(keysA, m_collation->ForItem(b));
}

void TYenListView::SortRows()
{
    std::vector<TListItem*> order;
    order.reserve(static_cast<std::size_t>(Items()->Count()));
    for (int i = 0; i < Items()->Count(); ++i)
        order.push_back(Items()->Item(i));
    // The sort is stable, so rows that compare equal keep their current order; PlaceItems then
    // sets the whole order in one step.
    std::stable_sort(order.begin(), order.end(), [this](const TListItem* a, const TListItem* b) { return CompareRows(a, b) < 0; });
    PlaceItems(order);
}

bool TYenListView::IsSorted() const
{
    // One pass over neighbours; AddRow and AddRows sort everything only when this finds a pair out
    // of order.
    for (int i = 1; i < Items()->Count(); ++i)
        if (CompareRows(Items()->Item(i - 1), Items()->Item(i)) > 0)
            return false;
    return true;
}

bool TYenListView::SameCaption(const AnsiString& a, const AnsiString& b) const
{
    // Without the case-insensitive check, or for identical texts, plain equality decides.
    if (m_duplicateCheck != cd_CaseInsensitive || a == b)
        return a == b;
    // AnsiUpperCase keeps the length; on ASCII text it changes a-z only.
    if (a.size() != b.size())
        return false;
    // When both texts are ASCII, SameText gives the same answer without making upper-case copies.
    if (IsAscii(a) && IsAscii(b))
        return SameText(a, b);
    return AnsiUpperCase(a) == AnsiUpperCase(b);
}

void TYenListView::RemoveDuplicates()
{
    if (m_duplicateCheck == cd_None || Items()->Count() < 2)
        return;
    // Walking from the last row to the second and deleting a row equal to the one before it
    // keeps the first row of every run of equal captions; collect them in one pass.
    std::vector<TListItem*> kept;
    std::vector<TListItem*> removed;
    for (int i = 0; i < Items()->Count(); ++i) {
        TListItem* item = Items()->Item(i);
        // Each row is compared with the row before it in the original order, removed or not. With
        // a case-insensitive check, A, a, a, B keeps A and B and removes both a rows.
        if (i > 0 && SameCaption(item->Caption(), Items()->Item(i - 1)->Caption()))
            removed.push_back(item);
        else
            kept.push_back(item);
    }
    if (removed.empty())
        return;
    UpdateScope scope(*this, m_orderSettled);
    const std::size_t keptCount = kept.size();
    // Kept rows come first and removed ones after them, so after PlaceItems the removed rows form
    // the tail that the loop below deletes.
    kept.insert(kept.end(), removed.begin(), removed.end());
    PlaceItems(kept);
    while (Items()->Count() > static_cast<int>(keptCount))
        Items()->Delete(Items()->Count() - 1);
}

TYenListView::Row TYenListView::RowTexts(const TListItem* item)
{
    Row row{item->Caption()};
    const TStrings* subItems = item->SubItems();
    for (int i = 0; i < subItems->Count(); ++i)
        row.push_back(subItems->Get(i));
    return row;
}

void TYenListView::EnsureColumns(int count)
{
    if (Columns()->Count() >= count)
        return;
    Columns()->BeginUpdate();
    while (Columns()->Count() < count)
        Columns()->Add()->SetCaption("Data" + IntToStr(Columns()->Count()));
    Columns()->EndUpdate();
}

int TYenListView::MaxSubItemCount() const
{
    int most = 0;
    for (int i = 0; i < Items()->Count(); ++i)
        most = std::max(most, Items()->Item(i)->SubItems()->Count());
    return most;
}

void TYenListView::PadRows(int subItemCount)
{
    for (int i = 0; i < Items()->Count(); ++i) {
        TStrings* subItems = Items()->Item(i)->SubItems();
        if (subItems->Count() >= subItemCount)
            continue;
        subItems->BeginUpdate();
        // Empty strings fill each shorter row up to subItemCount; longer rows are left as they
        // are.
        while (subItems->Count() < subItemCount)
            subItems->Add(AnsiString());
        subItems->EndUpdate();
    }
}

void TYenListView::FitColumnWidths()
{
    if (Columns()->Count() == 0)
        return;
    TCanvas canvas;
    canvas.Font()->Assign(Font());
    const int letterWidth = canvas.TextWidth("W");
    std::vector<std::size_t> longest(static_cast<std::size_t>(Columns()->Count()));
    for (int c = 0; c < Columns()->Count(); ++c)
        longest[static_cast<std::size_t>(c)] = Columns()->Items(c)->Caption().size();
    const int columns = Columns()->Count();
    for (int i = 0; i < Items()->Count(); ++i) {
        const TListItem* item = Items()->Item(i);
        longest[0] = std::max(longest[0], item->Caption().size());
        for (int c = 1; c < columns; ++c)
            longest[static_cast<std::size_t>(c)] = std::max(longest[static_cast<std::size_t>(c)], Collation::Text(item, c).size());
    }
    Columns()->BeginUpdate();
    for (int c = 0; c < Columns()->Count(); ++c)
        Columns()->Items(c)->SetWidth(static_cast<int>(longest[static_cast<std::size_t>(c)]) * letterWidth);
    Columns()->EndUpdate();
}

void TYenListView::FillItem(TListItem* item, const Row& values)
{
    // values must hold at least the caption; AddRow and AddRows never pass an empty row.
    item->SetCaption(values[0]);
    TStrings* subItems = item->SubItems();
    subItems->BeginUpdate();
    for (std::size_t i = 1; i < values.size(); ++i)
        subItems->Add(values[i]);
    subItems->EndUpdate();
}

bool TYenListView::AddRow(const Row& values)
{
    if (values.empty())
        return false;
    try {
        EnsureColumns(static_cast<int>(values.size()));
        int index = Items()->Count();
        if (KeepSorted()) {
            if (!IsSorted())
                SortRows();
            // After every row that compares equal, so equal rows keep their arrival order.
            const Collation::Keys keys = m_collation->Make(values);
            int low = 0, high = Items()->Count();
            while (low < high) {
                const int mid = (low + high) / 2;
                // The search finds the first place whose row compares after the new one: for rows
                // a, b, b, c and a new b, low ends at 3, after both b rows.
                if (m_collation->Compare(keys, m_collation->ForItem(Items()->Item(mid))) < 0)
                    high = mid;
                else
                    low = mid + 1;
            }
            index = low;
        }
        {
            // Filled inside an update: the row is already at its place, and a sorted list must
            // not move it by its caption before its sub-items are there.
            UpdateScope scope(*this, m_orderSettled);
            FillItem(Items()->Insert(index), values);
        }
        // Padding and duplicate removal run over the whole list after every insertion.
        PadRows(MaxSubItemCount());
        RemoveDuplicates();
        if (m_columnsAutoSize)
            FitColumnWidths();
        return true;
    } catch (const std::exception&) {
        // A failed row leaves the list as far as it got; the caller only learns that it failed.
        return false;
    }
}

int TYenListView::AddRows(const std::vector<Row>& rows)
{
    // Batch holds pointers to the caller's rows, not copies; empty rows are left out.
    Batch batch;
    batch.Added.reserve(rows.size());
    for (const Row& row : rows)
        if (!row.empty())
            batch.Added.push_back(&row);
    if (batch.Added.empty())
        return 0;

    std::size_t widest = 0;
    for (const Row* row : batch.Added)
        widest = std::max(widest, row->size());
    // One update scope covers the whole batch, so on leaving it CompareItems keeps the placed
    // order instead of sorting again.
    UpdateScope scope(*this, m_orderSettled);
    EnsureColumns(static_cast<int>(widest));
    // Padding runs before the duplicate removal of each row, so every row that was ever in the
    // list counts for the final number of sub-items.
    const int subItemCount = std::max(MaxSubItemCount(), static_cast<int>(widest) - 1);
    if (KeepSorted() && !IsSorted())
        SortRows();
    // In the batch's numbering the existing items come first and the added rows follow them.
    batch.Items.reserve(static_cast<std::size_t>(Items()->Count()));
    for (int i = 0; i < Items()->Count(); ++i)
        batch.Items.push_back(Items()->Item(i));

    const bool removing = m_duplicateCheck != cd_None;
    // Captions are numbered only when sorting or the duplicate check needs them.
    if (KeepSorted() || removing)
        batch.NumberCaptions(removing);
    std::vector<std::uint32_t> places;
    if (KeepSorted()) {
        batch.NumberChain(m_collation->Chain());
        places = SortedPlaces(batch);
    } else {
        // When unsorted, every row keeps its number as its place: the existing items, then the
        // added rows in arrival order.
        places.resize(batch.Count());
        std::iota(places.begin(), places.end(), 0u);
    }
    const std::vector<bool> removed = removing ? ReplayRemovals(batch, places) : std::vector<bool>(batch.Count());
    PlaceRows(batch, places, removed, subItemCount);
    // Counts every non-empty row, including any that the duplicate check removed.
    return static_cast<int>(batch.Added.size());
}

bool TYenListView::TakeFocusForPress()
{
    if (Focused())
        return true;
    if (!CanFocus())
        return false;
    try {
        SetFocus();
    } catch (...) {
        // An exception from SetFocus goes to the application's handler, and the press is dropped.
        Application->HandleException(this);
        return false;
    }
    // SetFocus may leave the focus elsewhere, so the result is read back rather than assumed.
    return Focused();
}

void TYenListView::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Other buttons pass straight to the base handler.
    if (button == mbLeft && !TakeFocusForPress())
        return;
    TListView::MouseDown(button, shift, x, y);
}

void TYenListView::InitWidget()
{
    TListView::InitWidget();
    // The filter's parent is the viewport, so Qt deletes the filter along with the viewport.
    if (QAbstractItemView* view = View())
        view->viewport()->installEventFilter(new PressFilter(*this, view->viewport()));
}

int TYenListView::CompareItems(TListItem* a, TListItem* b, std::intptr_t)
{
    // Right after this list placed its rows itself they are in order already: keep it.
    if (m_orderSettled)
        return a->Index() - b->Index();
    return CompareRows(a, b);
}

void TYenListView::Delete(TListItem* item)
{
    // The collation forgets the item before it is gone, so its cache holds nothing for a deleted
    // row.
    m_collation->Forget(item);
    TListView::Delete(item);
}

} // namespace kvtr
