#include "TYenListView.h"

#include <platform/runtime/SysUtils.h>
#include <platform/forms/TApplication.h>
#include <platform/graphics/TCanvas.h>

#include <QAbstractItemView>
#include <QCollator>
#include <QEvent>
#include <QMouseEvent>

#include <algorithm>
#include <set>
#include <unordered_map>

namespace kvtr {

namespace {

const AnsiString& EmptyText()
{
    static const AnsiString empty;
    return empty;
}

/// The text of a column without a copy: the caption, or sub-item column - 1 (empty when missing).
const AnsiString& ColumnText(const TListItem* item, int column)
{
    if (column == 0)
        return item->Caption();
    // A list item keeps its sub-items in a string list of its own.
    const auto* subItems = static_cast<const TStringList*>(item->SubItems());
    return column - 1 < subItems->Count() ? subItems->At(column - 1) : EmptyText();
}

const AnsiString& ColumnText(const TYenListView::Row& row, int column)
{
    return column < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(column)] : EmptyText();
}

/// RAII for BeginUpdate/EndUpdate of the rows. The rows are left in their final order, which
/// the flag tells the list's own sorting at EndUpdate.
class UpdateScope {
public:
    UpdateScope(TListView& view, bool& orderSettled) : m_view(view), m_orderSettled(orderSettled) { m_view.BeginUpdate(); }
    ~UpdateScope()
    {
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

} // namespace

/// Collation keys of the columns the comparison looks at, cached per row and checked against
/// the row's texts on every use (a caption changed from outside is noticed).
class TYenListView::Collation {
public:
    struct Keys {
        std::vector<AnsiString> Texts;
        std::vector<QCollatorSortKey> Sort;
    };

    explicit Collation(const TYenListView& owner)
        : m_owner(owner)
    {
        m_collator.setCaseSensitivity(Qt::CaseInsensitive);
        Reset();
    }

    /// The tie-break chain: the sort column, then column 0, then column 1.
    const std::vector<int>& Chain() const { return m_chain; }

    template <typename Source>
    Keys Make(const Source& source) const
    {
        Keys keys;
        for (int column : m_chain) {
            keys.Texts.push_back(ColumnText(source, column));
            // Folding first makes the keys ignore case in every locale, the C locale included.
            keys.Sort.push_back(m_collator.sortKey(m_owner.ToScreenText(keys.Texts.back()).toCaseFolded()));
        }
        return keys;
    }

    /// The keys of an item. The reference stays valid while the item is in the cache (the
    /// cache's nodes do not move when it grows).
    const Keys& ForItem(const TListItem* item)
    {
        auto found = m_cache.find(item);
        if (found != m_cache.end() && Matches(found->second, item))
            return found->second;
        return m_cache.insert_or_assign(item, Make(item)).first->second;
    }

    int Compare(const Keys& a, const Keys& b) const
    {
        for (std::size_t i = 0; i < a.Sort.size() && i < b.Sort.size(); ++i) {
            const int c = a.Sort[i].compare(b.Sort[i]);
            if (c != 0)
                return m_owner.SortDescending() ? -c : c;
        }
        return 0;
    }

    void Forget(const TListItem* item) { m_cache.erase(item); }
    /// The sort column changed: a new chain, and keys made for it.
    void Reset()
    {
        m_cache.clear();
        const int sortColumn = m_owner.SortColumn();
        m_chain = {sortColumn};
        if (sortColumn != 0)
            m_chain.push_back(0);
        if (sortColumn != 1)
            m_chain.push_back(1);
    }

private:
    bool Matches(const Keys& keys, const TListItem* item) const
    {
        if (m_chain.size() != keys.Texts.size())
            return false;
        for (std::size_t i = 0; i < m_chain.size(); ++i)
            if (keys.Texts[i] != ColumnText(item, m_chain[i]))
                return false;
        return true;
    }

    const TYenListView& m_owner;
    std::vector<int> m_chain;
    QCollator m_collator;
    std::unordered_map<const TListItem*, Keys> m_cache;
};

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

/// One row while a batch of rows is being merged into the list.
struct TYenListView::Node {
    TListItem* Item = nullptr;  ///< an existing row
    const Row* Values = nullptr; ///< a new row
    std::size_t Ordinal = 0;     ///< arrival order, the order of an unsorted list
    Collation::Keys Keys;
    AnsiString DuplicateKey;
    bool Removed = false;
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
    std::stable_sort(order.begin(), order.end(), [this](const TListItem* a, const TListItem* b) { return CompareRows(a, b) < 0; });
    ApplyOrder(order);
}

bool TYenListView::IsSorted() const
{
    for (int i = 1; i < Items()->Count(); ++i)
        if (CompareRows(Items()->Item(i - 1), Items()->Item(i)) > 0)
            return false;
    return true;
}

void TYenListView::ApplyOrder(const std::vector<TListItem*>& order)
{
    bool same = true;
    for (std::size_t i = 0; i < order.size() && same; ++i)
        same = order[i]->Index() == static_cast<int>(i);
    if (same)
        return;
    // The items keep their old indexes while the sort runs: rank them by those.
    std::vector<std::size_t> rank(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        rank[static_cast<std::size_t>(order[i]->Index())] = i;
    CustomSort([&rank](TListItem* a, TListItem* b, std::intptr_t) {
        const std::size_t ra = rank[static_cast<std::size_t>(a->Index())], rb = rank[static_cast<std::size_t>(b->Index())];
        return ra < rb ? -1 : (ra > rb ? 1 : 0);
    }, 0);
}

bool TYenListView::SameCaption(const AnsiString& a, const AnsiString& b) const
{
    if (m_duplicateCheck == cd_CaseInsensitive)
        return AnsiUpperCase(a) == AnsiUpperCase(b);
    return a == b;
}

void TYenListView::RemoveDuplicates()
{
    if (m_duplicateCheck == cd_None || Items()->Count() < 2)
        return;
    // Walking from the last row to the second and deleting a row equal to the one before it
    // keeps the first row of every run of equal captions; collect them in one pass.
    std::vector<TListItem*> kept;
    std::vector<TListItem*> removed;
    AnsiString previous;
    for (int i = 0; i < Items()->Count(); ++i) {
        TListItem* item = Items()->Item(i);
        const AnsiString key = m_duplicateCheck == cd_CaseInsensitive ? AnsiUpperCase(item->Caption()) : item->Caption();
        if (i > 0 && key == previous)
            removed.push_back(item);
        else
            kept.push_back(item);
        previous = key;
    }
    if (removed.empty())
        return;
    UpdateScope scope(*this, m_orderSettled);
    const std::size_t keptCount = kept.size();
    kept.insert(kept.end(), removed.begin(), removed.end());
    ApplyOrder(kept);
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
    for (int i = 0; i < Items()->Count(); ++i) {
        const TListItem* item = Items()->Item(i);
        longest[0] = std::max(longest[0], item->Caption().size());
        const TStrings* subItems = item->SubItems();
        for (int s = 0; s < subItems->Count() && s + 1 < Columns()->Count(); ++s)
            longest[static_cast<std::size_t>(s + 1)] = std::max(longest[static_cast<std::size_t>(s + 1)], subItems->Get(s).size());
    }
    Columns()->BeginUpdate();
    for (int c = 0; c < Columns()->Count(); ++c)
        Columns()->Items(c)->SetWidth(static_cast<int>(longest[static_cast<std::size_t>(c)]) * letterWidth);
    Columns()->EndUpdate();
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
            TListItem* item = Items()->Insert(index);
            item->SetCaption(values[0]);
            TStrings* subItems = item->SubItems();
            subItems->BeginUpdate();
            for (std::size_t i = 1; i < values.size(); ++i)
                subItems->Add(values[i]);
            subItems->EndUpdate();
        }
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
    std::vector<const Row*> added;
    for (const Row& row : rows)
        if (!row.empty())
            added.push_back(&row);
    if (added.empty())
        return 0;

    std::size_t widest = 0;
    for (const Row* row : added)
        widest = std::max(widest, row->size());
    UpdateScope scope(*this, m_orderSettled);
    EnsureColumns(static_cast<int>(widest));
    // Padding runs before the duplicate removal of each row, so every row that was ever in the
    // list counts for the final number of sub-items.
    const int subItemCount = std::max(MaxSubItemCount(), static_cast<int>(widest) - 1);
    if (KeepSorted() && !IsSorted())
        SortRows();

    std::vector<Node> nodes(static_cast<std::size_t>(Items()->Count()) + added.size());
    const std::size_t existing = static_cast<std::size_t>(Items()->Count());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        Node& node = nodes[i];
        node.Ordinal = i;
        if (i < existing)
            node.Item = Items()->Item(static_cast<int>(i));
        else
            node.Values = added[i - existing];
        if (KeepSorted())
            node.Keys = node.Item ? m_collation->ForItem(node.Item) : m_collation->Make(*node.Values);
        if (m_duplicateCheck != cd_None) {
            const AnsiString& caption = node.Item ? node.Item->Caption() : (*node.Values)[0];
            node.DuplicateKey = m_duplicateCheck == cd_CaseInsensitive ? AnsiUpperCase(caption) : caption;
        }
    }

    // The list in order, as it is after each added row: sorted lists order by the comparison
    // (equal rows by arrival, as multiset insertion puts a new element after its equals), others
    // by arrival alone.
    auto before = [this](const Node* a, const Node* b) {
        if (KeepSorted()) {
            const int c = m_collation->Compare(a->Keys, b->Keys);
            if (c != 0)
                return c < 0;
            return false;
        }
        return a->Ordinal < b->Ordinal;
    };
    std::multiset<Node*, decltype(before)> list(before);
    for (std::size_t i = 0; i < existing; ++i)
        list.insert(list.end(), &nodes[i]);

    const bool removing = m_duplicateCheck != cd_None;
    for (std::size_t i = existing; i < nodes.size(); ++i) {
        auto at = list.insert(&nodes[i]);
        if (!removing)
            continue;
        if (i == existing) {
            // The first row walks the whole list: it may hold neighbours that are equal since
            // the duplicate check was turned on. Afterwards no two neighbours are equal, so
            // only the new row's own neighbours need a look.
            auto previous = list.begin();
            for (auto it = std::next(previous); it != list.end();) {
                if ((*it)->DuplicateKey == (*previous)->DuplicateKey) {
                    (*it)->Removed = true;
                    it = list.erase(it);
                } else {
                    previous = it++;
                }
            }
            continue;
        }
        auto next = std::next(at);
        if (next != list.end() && (*next)->DuplicateKey == (*at)->DuplicateKey) {
            (*next)->Removed = true;
            list.erase(next);
        }
        if (at != list.begin() && (*std::prev(at))->DuplicateKey == (*at)->DuplicateKey) {
            (*at)->Removed = true;
            list.erase(at);
        }
    }

    Materialise(nodes, std::vector<Node*>(list.begin(), list.end()), subItemCount);
    return static_cast<int>(added.size());
}

void TYenListView::Materialise(std::vector<Node>& nodes, const std::vector<Node*>& finalOrder, int subItemCount)
{
    for (Node* node : finalOrder) {
        if (node->Item)
            continue;
        node->Item = Items()->Add();
        node->Item->SetCaption((*node->Values)[0]);
        TStrings* subItems = node->Item->SubItems();
        subItems->BeginUpdate();
        for (std::size_t c = 1; c < node->Values->size(); ++c)
            subItems->Add((*node->Values)[c]);
        subItems->EndUpdate();
    }
    std::vector<TListItem*> order;
    order.reserve(static_cast<std::size_t>(Items()->Count()));
    for (const Node* node : finalOrder)
        order.push_back(node->Item);
    const int keptCount = static_cast<int>(order.size());
    for (const Node& node : nodes)
        if (node.Removed && node.Item)
            order.push_back(node.Item);
    ApplyOrder(order);
    while (Items()->Count() > keptCount)
        Items()->Delete(Items()->Count() - 1);
    PadRows(subItemCount);
    if (m_columnsAutoSize)
        FitColumnWidths();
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
        Application->HandleException(this);
        return false;
    }
    return Focused();
}

void TYenListView::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft && !TakeFocusForPress())
        return;
    TListView::MouseDown(button, shift, x, y);
}

void TYenListView::InitWidget()
{
    TListView::InitWidget();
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
    m_collation->Forget(item);
    TListView::Delete(item);
}

} // namespace kvtr
