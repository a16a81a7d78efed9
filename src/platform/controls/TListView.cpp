/*
 * Shows a TListItems collection through one Qt model that is shared by a QTreeView (report style)
 * and a QListView (every other style) inside a QStackedWidget; both views use the same selection
 * model. The items hold the selection state. Changes made by code go through SetItemSelected and
 * are pushed to Qt with m_syncing raised, so QtSelectionChanged ignores the echo. Changes made on
 * screen arrive in QtSelectionChanged and run the same OnChanging, OnChange and OnSelectItem
 * steps. TListItems calls ItemInserted, ItemRemoving, ItemRemoved and ItemsReset; ItemsReset
 * re-sorts when sorting and resets the model. In-place editing runs through Delegate, AllowEdit
 * and FinishEdit.
 */
#include "platform/controls/TListView.h"

#include "platform/forms/ControlProperties.h"
#include "platform/forms/Keys.h"
#include "platform/runtime/SysUtils.h"
#include "platform/graphics/TImageList.h"

#include <kvtr/Exception.h>

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <algorithm>

namespace kvtr {

// ---- the Qt model over the items ----

/// Rows are the items in display order; column 0 is the caption, column k sub-item k - 1. While
/// the items are being updated the model keeps the row count the views know, and takes the new
/// one in a reset at the end.
class TListView::Model : public QAbstractItemModel {
public:
    explicit Model(TListView* view)
        : m_view(view)
    {
        // The model starts with the row count the items have now; after that it changes only
        // through Insert, EndRemove and EndReset.
        m_rows = view->m_items->Count();
    }
    void Detach() { m_view = nullptr; }

    QModelIndex index(int row, int column, const QModelIndex& parent) const override
    {
        if (parent.isValid() || row < 0 || row >= m_rows || column < 0 || column >= columnCount({}))
            return {};
        return createIndex(row, column);
    }
    QModelIndex parent(const QModelIndex&) const override { return {}; }
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent) const override
    {
        if (parent.isValid() || !m_view)
            return 0;
        // With no columns defined there is still one column, so the caption shows in the list
        // styles.
        return std::max(1, m_view->m_columns->Count());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // ItemAt checks the live item count, so rows that the views still know but the items no
        // longer have give no data.
        TListItem* item = ItemAt(index.row());
        if (!item)
            return {};
        const int column = index.column();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            if (column == 0)
                return m_view->ToScreenText(item->Caption());
            // Sub-items that are missing give an empty cell. For example, column 3 of an item with
            // two sub-items shows nothing.
            if (column - 1 < item->SubItems()->Count())
                return m_view->ToScreenText(item->SubItems()->Get(column - 1));
            return {};
        case Qt::DecorationRole: {
            // The icon style takes the large images and every other style takes the small ones;
            // only column 0 shows an image.
            TImageList* images = m_view->m_viewStyle == vsIcon ? m_view->m_largeImages : m_view->m_smallImages;
            if (column != 0 || !images || item->ImageIndex() < 0)
                return {};
            return images->Pixmap(item->ImageIndex());
        }
        case Qt::TextAlignmentRole:
            // Alignment comes from the column definition; cells past the defined columns take the
            // view's default.
            if (column < m_view->m_columns->Count()) {
                const TAlignment a = m_view->m_columns->Items(column)->Alignment();
                return QVariant::fromValue(Qt::AlignVCenter | (a == taRightJustify ? Qt::AlignRight : a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft));
            }
            return {};
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (!m_view || orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= m_view->m_columns->Count())
            return {};
        return m_view->ToScreenText(m_view->m_columns->Items(section)->Caption());
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
        // Only the caption column can be edited, and only when the view is not read-only; Delegate
        // still asks AllowEdit.
        if (index.column() == 0 && m_view && !m_view->m_readOnly)
            f |= Qt::ItemIsEditable;
        return f;
    }

    TListItem* ItemAt(int row) const
    {
        // This checks the items' own count, not m_rows, so it never indexes past the vector.
        if (!m_view || row < 0 || row >= m_view->m_items->Count())
            return nullptr;
        return m_view->m_items->m_items[static_cast<std::size_t>(row)];
    }

    void Insert(int row)
    {
        beginInsertRows({}, row, row);
        // The count changes between beginInsertRows and endInsertRows, as Qt requires for row
        // insertion.
        ++m_rows;
        endInsertRows();
    }
    // Removal is split in two so ItemRemoving can open it before TListItems erases the item and
    // ItemRemoved can close it afterwards.
    void BeginRemove(int row) { beginRemoveRows({}, row, row); }
    void EndRemove()
    {
        --m_rows;
        endRemoveRows();
    }
    void BeginReset() { beginResetModel(); }
    void EndReset()
    {
        // A reset takes the live item count; this is how row counts held back during an update
        // catch up.
        m_rows = m_view ? m_view->m_items->Count() : 0;
        endResetModel();
    }
    // For example, moving row 1 to row 3 passes 4, and moving row 3 to row 1 passes 1. Qt refuses
    // a move that changes nothing, and EndMove must then not be called.
    bool Move(int from, int to)
    {
        // Qt names the row before which the moved row lands.
        return beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    }
    void EndMove() { endMoveRows(); }
    void RowChanged(int row)
    {
        // Rows the views do not know yet are skipped, because index() would give invalid indexes
        // for them.
        if (row < m_rows)
            emit dataChanged(index(row, 0, {}), index(row, columnCount({}) - 1, {}));
    }
    void HeadersChanged() { emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount({}) - 1)); }

private:
    TListView* m_view;
    int m_rows = 0;
};

/// Opens the in-place caption editor only when the list view allows it, and hands the typed text
/// back to the list view (OnEdited) instead of writing it into the model.
class TListView::Delegate : public QStyledItemDelegate {
public:
    Delegate(TListView* view, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_view(view)
    {
    }
    void Detach() { m_view = nullptr; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Editing is refused once the view is detached, off column 0, or when AllowEdit says no; a
        // null editor means no editing starts.
        TListItem* item = m_view ? m_view->m_model->ItemAt(index.row()) : nullptr;
        if (!item || index.column() != 0 || !m_view->AllowEdit(item))
            return nullptr;
        // Recording the item here lets StartEdit tell whether the editor opened, and lets
        // IsEditing and EndEditing find it.
        m_view->m_editItem = item;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!m_view || !line || !m_view->m_editItem)
            return;
        TListItem* item = m_view->m_editItem;
        m_view->m_editItem = nullptr;
        // The text goes to FinishEdit instead of the model, so OnEdited can change it before it
        // becomes the caption.
        m_view->FinishEdit(item, m_view->FromScreenText(line->text()));
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        // This also runs on cancel, so m_editItem is cleared however the editor closes.
        if (m_view)
            m_view->m_editItem = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

private:
    TListView* m_view;
};

// ---- published properties ----

namespace {

TImageList* SmallImagesOf(const TListView& view)
{
    return view.SmallImages();
}
void SetSmallImagesOf(TListView& view, TImageList* images)
{
    view.SetSmallImages(images);
}

} // namespace

const PropertyTable& TListView::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TListView", TWinControl::Published(), {
        KVTR_CONTROL_PROPERTIES,
        KVTR_WINCONTROL_PROPERTIES,
        Property::Object("Columns", &TListView::Columns, &TListView::SetColumns, "TListColumns"),
        Property::Bool("GridLines", &TListView::GridLines, &TListView::SetGridLines),
        Property::Bool("HideSelection", &TListView::HideSelection, &TListView::SetHideSelection),
        Property::Int("ItemIndex", &TListView::ItemIndex, &TListView::SetItemIndex),
        Property::Object("Items", &TListView::Items, &TListView::SetItems, "TListItems"),
        Property::Object("LargeImages", &TListView::LargeImages, &TListView::SetLargeImages, "TCustomImageList"),
        Property::Bool("MultiSelect", &TListView::MultiSelect, &TListView::SetMultiSelect),
        Property::Bool("ReadOnly", &TListView::ReadOnly, &TListView::SetReadOnly),
        Property::Bool("RowSelect", &TListView::RowSelect, &TListView::SetRowSelect),
        Property::Bool("ShowColumnHeaders", &TListView::ShowColumnHeaders, &TListView::SetShowColumnHeaders),
        Property::Object<TListView>("SmallImages", SmallImagesOf, SetSmallImagesOf, "TCustomImageList"),
        Property::Enum("SortType", &TListView::SortType, &TListView::SetSortType, SortTypeType),
        Property::Enum("ViewStyle", &TListView::ViewStyle, &TListView::SetViewStyle, ViewStyleType),
        Property::Event("OnChange", &TListView::OnChange, &TListView::SetOnChange),
        Property::Event("OnChanging", &TListView::OnChanging, &TListView::SetOnChanging),
        Property::Event("OnColumnClick", &TListView::OnColumnClick, &TListView::SetOnColumnClick),
        Property::Event("OnCompare", &TListView::OnCompare, &TListView::SetOnCompare),
        Property::Event("OnDeletion", &TListView::OnDeletion, &TListView::SetOnDeletion, "TLVDeletedEvent"),
        Property::Event("OnEdited", &TListView::OnEdited, &TListView::SetOnEdited),
        Property::Event("OnEditing", &TListView::OnEditing, &TListView::SetOnEditing),
        Property::Event("OnSelectItem", &TListView::OnSelectItem, &TListView::SetOnSelectItem),
    });
    return table;
}

// ---- life ----

TListView::TListView(TComponent* owner)
    : TWinControl(owner)
    , m_columns(std::make_unique<TListColumns>(this))
    , m_items(std::make_unique<TListItems>(this))
{
    // The default size is 250 by 150.
    SetBounds(Left(), Top(), 250, 150);
    SetColor(clWindow);
    SetTabStop(true);
    // Clicks come from the view (on an item), not from the mouse path of the frame.
    SetControlStyle(TControlStyle{csCaptureMouse, csDoubleClicks});
}

TListView::~TListView()
{
    // Before teardown, the model and delegates lose their back pointer and every signal into this
    // object is cut. Anything Qt still emits while the widgets are destroyed then no longer
    // reaches this half-destroyed view.
    if (m_model) {
        m_model->Detach();
        QObject::disconnect(m_model, nullptr, nullptr, nullptr);
        for (QAbstractItemView* view : {m_tree, m_list}) {
            QObject::disconnect(view, nullptr, nullptr, nullptr);
            if (auto* delegate = dynamic_cast<Delegate*>(view->itemDelegate()))
                delegate->Detach();
        }
        QObject::disconnect(m_tree->selectionModel(), nullptr, nullptr, nullptr);
    }
    // Items go first, while the view still answers their notifications with nothing to do.
    m_items->m_owner = nullptr;
    m_items.reset();
    m_columns.reset();
    // Each image list is asked to stop sending free notifications to a view that is going away.
    if (m_smallImages)
        m_smallImages->RemoveFreeNotification(this);
    if (m_largeImages)
        m_largeImages->RemoveFreeNotification(this);
}

QWidget* TListView::CreateWidget()
{
    m_stack = new QStackedWidget();
    m_model = new Model(this);
    // The model is parented to the stack so it is freed together with the widgets.
    m_model->setParent(m_stack);
    auto* tree = new QTreeView(m_stack);
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    tree->setItemsExpandable(false);
    tree->setAllColumnsShowFocus(true);
    tree->setModel(m_model);
    tree->header()->setSectionsClickable(true);
    tree->header()->setSectionsMovable(false);
    tree->header()->setStretchLastSection(false);
    auto* list = new QListView(m_stack);
    list->setUniformItemSizes(true);
    list->setLayoutMode(QListView::Batched);
    list->setModel(m_model);
    // The list view adopts the tree's selection model, so both styles show the same selection.
    // setSelectionModel does not free the list's old model, so it is deleted here.
    QItemSelectionModel* selection = tree->selectionModel();
    QItemSelectionModel* unused = list->selectionModel();
    list->setSelectionModel(selection);
    delete unused;
    m_tree = tree;
    m_list = list;
    for (QAbstractItemView* view : {m_tree, m_list}) {
        view->setItemDelegate(new Delegate(this, view));
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Editing starts when a person clicks an item that is already selected, or presses the
        // platform's edit key.
        view->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
        QObject::connect(view, &QAbstractItemView::doubleClicked, view, [this](const QModelIndex&) { DblClick(); });
        QObject::connect(view, &QAbstractItemView::clicked, view, [this](const QModelIndex&) { Click(); });
        m_stack->addWidget(view);
    }
    QObject::connect(selection, &QItemSelectionModel::selectionChanged, m_stack,
                     [this](const QItemSelection& on, const QItemSelection& off) { QtSelectionChanged(on, off); });
    // The focused item follows Qt's current row; a row with no item gives null.
    QObject::connect(selection, &QItemSelectionModel::currentRowChanged, m_stack,
                     [this](const QModelIndex& current, const QModelIndex&) { m_focused = m_model->ItemAt(current.row()); });
    QObject::connect(tree->header(), &QHeaderView::sectionClicked, m_stack, [this](int section) {
        // Only clicks on headers of defined columns reach ColClick.
        if (section >= 0 && section < m_columns->Count())
            ColClick(m_columns->Items(section));
    });
    return m_stack;
}

void TListView::InitWidget()
{
    TWinControl::InitWidget();
    // The stored settings are pushed onto the newly created views; PushSelection runs last so the
    // columns and model rows are already in place.
    SetMultiSelect(m_multiSelect);
    PushViewStyle();
    PushColumns();
    PushSelection();
}

QAbstractItemView* TListView::View() const
{
    if (!m_stack)
        return nullptr;
    // The report style shows the tree; every other style shows the list.
    return m_viewStyle == vsReport ? m_tree : m_list;
}

QModelIndex TListView::IndexOf(const TListItem* item, int column) const
{
    if (!m_model || !item)
        return {};
    // This gives an invalid index when the item's row is past the rows the model knows.
    return m_model->index(item->Index(), column, {});
}

// ---- properties ----

void TListView::SetColumns(TListColumns* columns)
{
    m_columns->Assign(columns);
}

void TListView::SetItems(TListItems* items)
{
    m_items->Assign(items);
}

void TListView::SetViewStyle(TViewStyle style)
{
    if (m_viewStyle == style)
        return;
    m_viewStyle = style;
    PushViewStyle();
}

void TListView::PushViewStyle()
{
    if (!m_stack)
        return;
    // Only the list view changes here; the tree is used for the report style only.
    auto* list = static_cast<QListView*>(m_list);
    switch (m_viewStyle) {
    case vsIcon:
        list->setViewMode(QListView::IconMode);
        break;
    case vsSmallIcon:
        list->setViewMode(QListView::ListMode);
        list->setFlow(QListView::LeftToRight);
        list->setWrapping(true);
        break;
    default:
        list->setViewMode(QListView::ListMode);
        list->setFlow(QListView::TopToBottom);
        list->setWrapping(true);
        break;
    }
    m_stack->setCurrentWidget(View());
    // The column widths are refitted after the style switch.
    PushColumns();
}

void TListView::SetMultiSelect(bool multiSelect)
{
    if (m_multiSelect != multiSelect) {
        m_multiSelect = multiSelect;
        // Leaving multiple selection keeps the first selected item only.
        if (!multiSelect && m_selCount > 1) {
            // The item kept is the one with the lowest index, because Selected scans from the
            // start.
            TListItem* first = Selected();
            for (TListItem* item : m_items->m_items)
                if (item != first && item->m_selected)
                    SetItemSelected(item, false);
        }
    }
    // The mode is set on every call, even when unchanged, so InitWidget can pass the stored value
    // to configure new views.
    for (QAbstractItemView* view : {m_tree, m_list})
        if (view)
            view->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TListView::SetRowSelect(bool rowSelect)
{
    m_rowSelect = rowSelect;
}

void TListView::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
}

void TListView::SetShowColumnHeaders(bool show)
{
    if (m_showColumnHeaders == show)
        return;
    m_showColumnHeaders = show;
    PushColumns();
}

void TListView::SetSortType(TSortType sortType)
{
    if (m_sortType == sortType)
        return;
    m_sortType = sortType;
    // The list is sorted again at once whenever Sorting() reports that the kept order applies.
    if (Sorting())
        AlphaSort();
}

void TListView::SetSmallImages(TImageList* images)
{
    if (m_smallImages == images)
        return;
    if (m_smallImages)
        m_smallImages->RemoveFreeNotification(this);
    m_smallImages = images;
    // Registering for free notification lets Notification clear the pointer when the image list is
    // freed.
    if (images)
        images->FreeNotification(this);
    if (m_model)
        m_model->RowChanged(0);
}

void TListView::SetLargeImages(TImageList* images)
{
    if (m_largeImages == images)
        return;
    if (m_largeImages)
        m_largeImages->RemoveFreeNotification(this);
    m_largeImages = images;
    if (images)
        images->FreeNotification(this);
}

void TListView::Notification(TComponent* component, TOperation operation)
{
    TWinControl::Notification(component, operation);
    // Only removals matter here; they clear a pointer that would otherwise point to a freed image
    // list.
    if (operation != opRemove)
        return;
    if (component == m_smallImages)
        m_smallImages = nullptr;
    if (component == m_largeImages)
        m_largeImages = nullptr;
}

void TListView::TextChanged()
{
    // The charset may have changed: every text is decoded again.
    if (m_model && !m_items->Updating()) {
        m_model->BeginReset();
        m_model->EndReset();
        PushColumns();
        PushSelection();
    }
}

// ---- columns ----

void TListView::ColumnsChanged(int index)
{
    if (!m_model)
        return;
    // A negative index means the whole column set changed, and with it the model's column count,
    // so only a reset will do. A reset drops Qt's selection, so PushSelection restores it.
    if (index < 0) {
        m_model->BeginReset();
        m_model->EndReset();
        PushSelection();
    } else {
        // A single column changed only its caption or format, so refreshing the headers is enough.
        m_model->HeadersChanged();
    }
    PushColumns();
}

void TListView::PushColumns()
{
    auto* tree = static_cast<QTreeView*>(m_tree);
    if (!tree)
        return;
    // The header stays hidden when there are no columns, even if ShowColumnHeaders is on.
    tree->header()->setVisible(m_showColumnHeaders && m_columns->Count() > 0);
    for (int i = 0; i < m_columns->Count(); ++i) {
        const int width = m_columns->Items(i)->WidthType();
        // A width of -1 fits the contents, and -2 fits the caption plus 16 pixels. For example, a
        // caption 60 pixels wide gives 76. Any other value is used as the width.
        if (width == -1) {
            tree->resizeColumnToContents(i);
        } else if (width == -2) {
            const QString caption = ToScreenText(m_columns->Items(i)->Caption());
            tree->setColumnWidth(i, tree->header()->fontMetrics().horizontalAdvance(caption) + 16);
        } else {
            tree->setColumnWidth(i, width);
        }
    }
}

void TListView::ColClick(TListColumn* column)
{
    m_onColumnClick(this, column);
}

// ---- items ----

void TListView::ItemInserted(int index)
{
    if (m_model)
        m_model->Insert(index);
}

void TListView::ItemRemoving(TListItem* item)
{
    // An edit open on the dying item is dropped without committing, so no typed text lands on it.
    if (IsEditing() && m_editItem == item)
        EndEditing(false);
    // OnDeletion fires while the item is still in the list and has its index.
    Delete(item);
    if (item->m_selected)
        --m_selCount;
    if (m_focused == item)
        m_focused = nullptr;
    // This pairs with ItemRemoved: TListItems calls ItemRemoved only outside an update, which is
    // exactly when the removal is opened here.
    if (m_model && !m_items->Updating())
        m_model->BeginRemove(item->Index());
}

void TListView::ItemRemoved(int)
{
    if (m_model)
        m_model->EndRemove();
}

void TListView::Delete(TListItem* item)
{
    m_onDeletion(this, item);
}

void TListView::ItemsReset()
{
    // Sorting comes before the reset so the model takes the new order; PushSelection then restores
    // the selection the reset cleared.
    if (Sorting())
        SortNow(nullptr, 0);
    if (m_model) {
        m_model->BeginReset();
        m_model->EndReset();
        PushColumns();
        PushSelection();
    }
}

void TListView::ItemChanged(TListItem* item, TItemChange change)
{
    // During an update the change only marks the list changed; the reset at EndUpdate redraws
    // everything.
    if (m_items->Updating()) {
        m_items->m_changedInUpdate = true;
        return;
    }
    if (m_model)
        m_model->RowChanged(item->Index());
    Change(item, change);
}

void TListView::CaptionChanged(TListItem* item)
{
    if (m_items->Updating()) {
        m_items->m_changedInUpdate = true;
        return;
    }
    if (Sorting()) {
        // Everything else is in order: the item moves to its place among the others.
        auto& list = m_items->m_items;
        const int from = item->Index();
        list.erase(list.begin() + from);
        // upper_bound places the item after any equal captions. For example, with captions A, C,
        // D, F, renaming the C at index 1 to E gives A, D, F after the erase, and upper_bound
        // yields 2, so the list becomes A, D, E, F. Renumber starts at 1, and Move(1, 2) passes 3
        // to Qt.
        auto place = std::upper_bound(list.begin(), list.end(), item, [this](TListItem* a, TListItem* b) { return CompareItems(a, b, 0) < 0; });
        const int to = static_cast<int>(place - list.begin());
        list.insert(place, item);
        m_items->Renumber(std::min(from, to));
        if (m_model && from != to && m_model->Move(from, to))
            m_model->EndMove();
    }
    if (m_model)
        m_model->RowChanged(item->Index());
    // A column sized to its contents is refitted to the new caption.
    if (m_model && m_columns->Count() > 0 && m_columns->Items(0)->WidthType() == -1)
        static_cast<QTreeView*>(m_tree)->resizeColumnToContents(0);
    Change(item, ctText);
}

// ---- selection ----

bool TListView::CanChange(TListItem* item, TItemChange change)
{
    // A change is allowed unless the OnChanging handler sets allow to false.
    bool allow = true;
    m_onChanging(this, item, change, allow);
    return allow;
}

void TListView::Change(TListItem* item, TItemChange change)
{
    m_onChange(this, item, change);
}

void TListView::DoSelectItem(TListItem* item, bool selected)
{
    m_onSelectItem(this, item, selected);
}

bool TListView::SetItemSelected(TListItem* item, bool selected)
{
    // Setting the state an item already has counts as success and fires no events.
    if (item->m_selected == selected)
        return true;
    // In single selection the others are released first. The loop walks a copy because handlers
    // may change the list, and it gives up at the first refusal, leaving the item unselected.
    if (selected && !m_multiSelect && m_selCount > 0) {
        for (TListItem* other : std::vector<TListItem*>(m_items->m_items))
            if (other != item && other->m_selected && !SetItemSelected(other, false))
                return false;
    }
    // The guard turns false if a handler frees the view; after that nothing may touch members.
    TComponentGuard<TListView> guard(this);
    if (!CanChange(item, ctState) || !guard)
        return false;
    item->m_selected = selected;
    m_selCount += selected ? 1 : -1;
    if (m_model && !m_items->Updating()) {
        // m_syncing keeps QtSelectionChanged from handling the selection change this line causes a
        // second time.
        m_syncing = true;
        m_tree->selectionModel()->select(IndexOf(item), (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
        if (selected && !m_multiSelect)
            m_tree->selectionModel()->setCurrentIndex(IndexOf(item), QItemSelectionModel::NoUpdate);
        m_syncing = false;
    }
    Change(item, ctState);
    // OnSelectItem fires only when the view survived OnChange.
    if (guard)
        DoSelectItem(item, selected);
    return true;
}

void TListView::QtSelectionChanged(const QItemSelection& on, const QItemSelection& off)
{
    // Selections pushed by code are already applied to the items.
    if (m_syncing)
        return;
    // A person changed the selection: each item runs the same steps as a change by code; an item
    // whose change is refused gets its old selection back on screen.
    auto apply = [this](const QItemSelection& ranges, bool selected) {
        // The affected items are collected first, because handlers may change the selection or the
        // rows.
        std::vector<TListItem*> items;
        for (const QItemSelectionRange& range : ranges)
            for (int row = range.top(); row <= range.bottom(); ++row)
                if (TListItem* item = m_model->ItemAt(row); item && item->m_selected != selected)
                    items.push_back(item);
        for (TListItem* item : items) {
            TComponentGuard<TListView> guard(this);
            if (!CanChange(item, ctState)) {
                if (!guard)
                    return;
                m_syncing = true;
                // A refused change is undone on screen by sending the opposite command for that
                // row.
                m_tree->selectionModel()->select(IndexOf(item), (selected ? QItemSelectionModel::Deselect : QItemSelectionModel::Select) | QItemSelectionModel::Rows);
                m_syncing = false;
                continue;
            }
            if (!guard)
                return;
            item->m_selected = selected;
            m_selCount += selected ? 1 : -1;
            Change(item, ctState);
            if (!guard)
                return;
            DoSelectItem(item, selected);
            if (!guard)
                return;
        }
    };
    TComponentGuard<TListView> guard(this);
    // Deselections are applied first, so in single selection the old item is released before the
    // new one is counted.
    apply(off, false);
    if (guard)
        apply(on, true);
}

void TListView::PushSelection()
{
    if (!m_model || m_items->Updating())
        return;
    QItemSelection selection;
    int start = -1;
    const auto& list = m_items->m_items;
    const int count = static_cast<int>(list.size());
    // The loop runs one step past the end so that a run of selected rows reaching the last item is
    // closed too. For example, selected rows 1, 2 and 4 of 5 give the ranges 1–2 and 4–4.
    for (int row = 0; row <= count; ++row) {
        const bool on = row < count && list[static_cast<std::size_t>(row)]->m_selected;
        if (on && start < 0)
            start = row;
        if (!on && start >= 0) {
            selection.select(m_model->index(start, 0, {}), m_model->index(row - 1, m_model->columnCount({}) - 1, {}));
            start = -1;
        }
    }
    m_syncing = true;
    // ClearAndSelect replaces Qt's whole selection with the items' own state.
    m_tree->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
}

TListItem* TListView::Selected() const
{
    // The count lets an empty selection skip the scan; otherwise the selected item with the lowest
    // index is returned.
    return m_selCount > 0 ? GetNextSelected(nullptr) : nullptr;
}

TListItem* TListView::GetNextSelected(TListItem* start) const
{
    const auto& list = m_items->m_items;
    // The scan starts just after start, or at row 0 when start is null.
    for (std::size_t i = start ? static_cast<std::size_t>(start->Index() + 1) : 0; i < list.size(); ++i)
        if (list[i]->m_selected)
            return list[i];
    return nullptr;
}

void TListView::SetSelected(TListItem* item)
{
    // A null item clears the whole selection.
    if (!item) {
        ClearSelection();
        return;
    }
    // In multiple selection the others are released here; in single selection SetItemSelected does
    // this itself.
    if (m_multiSelect) {
        for (TListItem* other : std::vector<TListItem*>(m_items->m_items))
            if (other != item && other->m_selected)
                SetItemSelected(other, false);
    }
    SetItemSelected(item, true);
    SetItemFocused(item);
}

int TListView::ItemIndex() const
{
    TListItem* item = Selected();
    return item ? item->Index() : -1;
}

void TListView::SetItemIndex(int index)
{
    // An index out of range clears the selection instead of throwing.
    SetSelected(index >= 0 && index < m_items->Count() ? m_items->Item(index) : nullptr);
}

void TListView::ClearSelection()
{
    if (m_selCount == 0)
        return;
    for (TListItem* item : std::vector<TListItem*>(m_items->m_items))
        if (item->m_selected)
            SetItemSelected(item, false);
}

void TListView::SelectAll()
{
    // Selecting everything only applies in multiple selection.
    if (!m_multiSelect)
        return;
    for (TListItem* item : std::vector<TListItem*>(m_items->m_items))
        SetItemSelected(item, true);
}

void TListView::SetItemFocused(TListItem* item)
{
    m_focused = item;
    if (m_model && item && !m_items->Updating()) {
        m_syncing = true;
        // NoUpdate moves Qt's current row without changing the selection.
        m_tree->selectionModel()->setCurrentIndex(IndexOf(item), QItemSelectionModel::NoUpdate);
        m_syncing = false;
    }
}

// ---- sorting ----

int TListView::CompareItems(TListItem* a, TListItem* b, std::intptr_t data)
{
    // When OnCompare is set, its result replaces the default caption comparison, which uses
    // CompareStr.
    if (m_onCompare) {
        int result = 0;
        m_onCompare(this, a, b, data, result);
        return result;
    }
    return CompareStr(a->Caption(), b->Caption());
}

bool TListView::CustomSort(const TLVCompare& compare, std::intptr_t data)
{
    // During an update the items are sorted in place and the list marked changed; the model is
    // reset at EndUpdate.
    if (m_items->Updating()) {
        SortNow(compare, data);
        m_items->m_changedInUpdate = true;
        return true;
    }
    if (m_model)
        m_model->BeginReset();
    SortNow(compare, data);
    if (m_model) {
        m_model->EndReset();
        PushColumns();
        PushSelection();
    }
    return true;
}

void TListView::SortNow(const TLVCompare& compare, std::intptr_t data)
{
    auto& list = m_items->m_items;
    if (compare) {
        std::stable_sort(list.begin(), list.end(), [&](TListItem* a, TListItem* b) { return compare(a, b, data) < 0; });
    } else {
        // The kept order is checked after every update: a list in order already (the usual case
        // after a bulk fill) costs one pass, as a stable sort would leave it as it is.
        auto before = [&](TListItem* a, TListItem* b) { return CompareItems(a, b, data) < 0; };
        // A sort by the supplied comparison always runs, but the kept order is checked first and
        // sorted only when it is out of order.
        if (!std::is_sorted(list.begin(), list.end(), before))
            std::stable_sort(list.begin(), list.end(), before);
    }
    // All indexes are renumbered, since any item may have moved.
    m_items->Renumber(0);
}

void TListView::PlaceItems(const std::vector<TListItem*>& order)
{
    auto& list = m_items->m_items;
    // Only the count is compared with the list.
    if (order.size() != list.size())
        throw EListError("The new order does not hold every item once");
    // An order that matches the current one causes no reset.
    if (std::equal(order.begin(), order.end(), list.begin()))
        return;
    const bool updating = m_items->Updating();
    if (m_model && !updating)
        m_model->BeginReset();
    list = order;
    m_items->Renumber(0);
    if (updating) {
        m_items->m_changedInUpdate = true;
        return;
    }
    if (m_model) {
        m_model->EndReset();
        PushColumns();
        PushSelection();
    }
}

// ---- editing in place ----

bool TListView::AllowEdit(TListItem* item)
{
    if (m_readOnly)
        return false;
    bool allow = true;
    // OnEditing may refuse by setting allow to false.
    m_onEditing(this, item, allow);
    return allow;
}

bool TListView::StartEdit(TListItem* item)
{
    if (m_readOnly || !item || item->ListView() != this)
        return false;
    QAbstractItemView* view = Widget() ? View() : nullptr;
    if (!view)
        return false;
    const QModelIndex index = IndexOf(item);
    view->setCurrentIndex(index);
    // edit() goes through Delegate::createEditor, which sets m_editItem only when the editor
    // opens, so the return value tells whether editing began.
    view->edit(index);
    return m_editItem == item;
}

void TListView::FinishEdit(TListItem* item, AnsiString text)
{
    TComponentGuard<TListView> guard(this);
    m_onEdited(this, item, text);
    // The caption is written only if the view survived OnEdited and the item still reports this
    // view, and it uses the text as OnEdited left it.
    if (guard && item->ListView() == this)
        item->SetCaption(text);
}

bool TListView::IsEditing() const
{
    return m_editItem != nullptr;
}

void TListView::EndEditing(bool accept)
{
    QAbstractItemView* view = View();
    if (!view || !m_editItem)
        return;
    QWidget* editor = view->indexWidget(IndexOf(m_editItem));
    // With no editor widget the edit is already over, so only the record is cleared.
    if (!editor) {
        m_editItem = nullptr;
        return;
    }
    QAbstractItemDelegate* delegate = view->itemDelegate();
    // commitData reaches Delegate::setModelData, which hands the text to FinishEdit; closeEditor
    // then leads to destroyEditor.
    if (accept)
        emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    m_editItem = nullptr;
}

bool TListView::WantsKey(Word key, TShiftState shift) const
{
    // Return and Escape are claimed only while an edit is open, so they reach the editor; the
    // navigation keys and F2 are always claimed.
    if (IsEditing() && (key == VK_RETURN || key == VK_ESCAPE))
        return true;
    switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_F2:
        return true;
    default:
        return false;
    }
}

} // namespace kvtr
