#pragma once

#include "platform/controls/TListColumns.h"
#include "platform/controls/TListItems.h"
#include "platform/forms/TWinControl.h"

#include <functional>
#include <memory>

class QAbstractItemView;
class QModelIndex;
class QStackedWidget;
class QItemSelection;

namespace kvtr {

class TImageList;
class TListView;

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
inline constexpr const char* ViewStyleNames[] = {"vsIcon", "vsSmallIcon", "vsList", "vsReport"};
inline constexpr EnumType ViewStyleType{"TViewStyle", ViewStyleNames};

enum TSortType { stNone, stData, stText, stBoth };
inline constexpr const char* SortTypeNames[] = {"stNone", "stData", "stText", "stBoth"};
inline constexpr EnumType SortTypeType{"TSortType", SortTypeNames};

enum TItemChange { ctText, ctImage, ctState };

using TLVSelectItemEvent = TEvent<TObject*, TListItem*, bool>;
using TLVChangeEvent = TEvent<TObject*, TListItem*, TItemChange>;
using TLVChangingEvent = TEvent<TObject*, TListItem*, TItemChange, bool&>;
using TLVCompareEvent = TEvent<TObject*, TListItem*, TListItem*, std::intptr_t, int&>;
using TLVEditingEvent = TEvent<TObject*, TListItem*, bool&>;
using TLVEditedEvent = TEvent<TObject*, TListItem*, AnsiString&>;
using TLVColumnClickEvent = TEvent<TObject*, TListColumn*>;
using TLVDeletedEvent = TEvent<TObject*, TListItem*>;
template <> struct EventTypeName<TLVSelectItemEvent> { static constexpr const char* Value = "TLVSelectItemEvent"; };
template <> struct EventTypeName<TLVChangeEvent> { static constexpr const char* Value = "TLVChangeEvent"; };
template <> struct EventTypeName<TLVChangingEvent> { static constexpr const char* Value = "TLVChangingEvent"; };
template <> struct EventTypeName<TLVCompareEvent> { static constexpr const char* Value = "TLVCompareEvent"; };
template <> struct EventTypeName<TLVEditingEvent> { static constexpr const char* Value = "TLVEditingEvent"; };
template <> struct EventTypeName<TLVEditedEvent> { static constexpr const char* Value = "TLVEditedEvent"; };
template <> struct EventTypeName<TLVColumnClickEvent> { static constexpr const char* Value = "TLVColumnClickEvent"; };

/// Compares two items for CustomSort: negative, 0 or positive.
using TLVCompare = std::function<int(TListItem* a, TListItem* b, std::intptr_t data)>;

/// The list view: items with sub-items in columns (vsReport) or as a list of captions (vsList,
/// vsIcon, vsSmallIcon). The items are the list's own objects; a Qt model over them feeds the
/// view, so a hundred thousand rows stay quick. Selection by a person or by code runs
/// OnChanging (which may refuse), OnChange and OnSelectItem per item. With SortType other than
/// stNone the list keeps itself sorted (OnCompare, else by caption). Unless ReadOnly, a caption
/// can be edited in place (F2, or a click on a selected item); OnEdited sees the new text first.
class KVTR_API TListView : public TWinControl {
    KVTR_PUBLISHED
public:
    explicit TListView(TComponent* owner);
    ~TListView() override;

    TListColumns* Columns() const { return m_columns.get(); }
    void SetColumns(TListColumns* columns);
    TListItems* Items() const { return m_items.get(); }
    void SetItems(TListItems* items);
    TViewStyle ViewStyle() const { return m_viewStyle; }
    void SetViewStyle(TViewStyle style);
    bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool multiSelect);
    bool RowSelect() const { return m_rowSelect; }
    void SetRowSelect(bool rowSelect);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    bool HideSelection() const { return m_hideSelection; }
    void SetHideSelection(bool hide) { m_hideSelection = hide; }
    bool ShowColumnHeaders() const { return m_showColumnHeaders; }
    void SetShowColumnHeaders(bool show);
    bool GridLines() const { return m_gridLines; }
    void SetGridLines(bool gridLines) { m_gridLines = gridLines; }
    TSortType SortType() const { return m_sortType; }
    void SetSortType(TSortType sortType);
    TImageList* SmallImages() const { return m_smallImages; }
    void SetSmallImages(TImageList* images);
    TImageList* LargeImages() const { return m_largeImages; }
    void SetLargeImages(TImageList* images);

    /// The first selected item (null when none); setting it selects that item alone.
    TListItem* Selected() const;
    void SetSelected(TListItem* item);
    int ItemIndex() const;
    void SetItemIndex(int index);
    int SelCount() const { return m_selCount; }
    void ClearSelection();
    void SelectAll();
    TListItem* ItemFocused() const { return m_focused; }
    void SetItemFocused(TListItem* item);
    /// The next item after start (null: from the top) whose selection is as asked.
    TListItem* GetNextSelected(TListItem* start) const;

    /// Sorts with compare (null: OnCompare, else by caption); true when sorted.
    bool CustomSort(const TLVCompare& compare, std::intptr_t data);
    bool AlphaSort() { return CustomSort(nullptr, 0); }
    void Clear() { m_items->Clear(); }
    void BeginUpdate() { m_items->BeginUpdate(); }
    void EndUpdate() { m_items->EndUpdate(); }
    /// True while a caption is being edited in place.
    bool IsEditing() const;
    /// Ends an edit in place: accept keeps the typed text (OnEdited first), else it is dropped.
    void EndEditing(bool accept);

    const TLVSelectItemEvent& OnSelectItem() const { return m_onSelectItem; }
    void SetOnSelectItem(TLVSelectItemEvent handler) { m_onSelectItem = std::move(handler); }
    const TLVChangeEvent& OnChange() const { return m_onChange; }
    void SetOnChange(TLVChangeEvent handler) { m_onChange = std::move(handler); }
    const TLVChangingEvent& OnChanging() const { return m_onChanging; }
    void SetOnChanging(TLVChangingEvent handler) { m_onChanging = std::move(handler); }
    const TLVCompareEvent& OnCompare() const { return m_onCompare; }
    void SetOnCompare(TLVCompareEvent handler) { m_onCompare = std::move(handler); }
    const TLVEditingEvent& OnEditing() const { return m_onEditing; }
    void SetOnEditing(TLVEditingEvent handler) { m_onEditing = std::move(handler); }
    const TLVEditedEvent& OnEdited() const { return m_onEdited; }
    void SetOnEdited(TLVEditedEvent handler) { m_onEdited = std::move(handler); }
    const TLVColumnClickEvent& OnColumnClick() const { return m_onColumnClick; }
    void SetOnColumnClick(TLVColumnClickEvent handler) { m_onColumnClick = std::move(handler); }
    const TLVDeletedEvent& OnDeletion() const { return m_onDeletion; }
    void SetOnDeletion(TLVDeletedEvent handler) { m_onDeletion = std::move(handler); }

    bool WantsKey(Word key, TShiftState shift) const override;

    /// The Qt view that shows the items now (tree for vsReport, list otherwise); null before the widget.
    QAbstractItemView* View() const;

protected:
    QWidget* CreateWidget() override;
    void InitWidget() override;
    void TextChanged() override;
    void Notification(TComponent* component, TOperation operation) override;
    virtual bool CanChange(TListItem* item, TItemChange change);
    virtual void Change(TListItem* item, TItemChange change);
    virtual void DoSelectItem(TListItem* item, bool selected);
    virtual void ColClick(TListColumn* column);
    virtual void Delete(TListItem* item);
    /// Compares for the kept order and AlphaSort: OnCompare, else the captions byte-wise.
    virtual int CompareItems(TListItem* a, TListItem* b, std::intptr_t data);
    /// Puts the items in the order given (each item of the list once), for a subclass that
    /// knows the order without comparing; the view takes it as after CustomSort.
    void PlaceItems(const std::vector<TListItem*>& order);

private:
    friend class TListItem;
    friend class TListItems;
    friend class TListColumns;
    class Model;
    class Delegate;

    // Told by the items and columns.
    void ItemInserted(int index);
    void ItemRemoving(TListItem* item);
    void ItemRemoved(int index);
    void ItemsReset();
    void ItemChanged(TListItem* item, TItemChange change);
    void CaptionChanged(TListItem* item);
    void ColumnsChanged(int index);
    bool SetItemSelected(TListItem* item, bool selected);

    bool Sorting() const { return m_sortType != stNone; }
    void SortNow(const TLVCompare& compare, std::intptr_t data);
    void PushSelection();
    void PushColumns();
    void PushViewStyle();
    void QtSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    bool StartEdit(TListItem* item);
    bool AllowEdit(TListItem* item);
    void FinishEdit(TListItem* item, AnsiString text);
    QModelIndex IndexOf(const TListItem* item, int column = 0) const;

    std::unique_ptr<TListColumns> m_columns;
    std::unique_ptr<TListItems> m_items;
    TViewStyle m_viewStyle = vsIcon;
    bool m_multiSelect = false;
    bool m_rowSelect = false;
    bool m_readOnly = false;
    bool m_hideSelection = true;
    bool m_showColumnHeaders = true;
    bool m_gridLines = false;
    TSortType m_sortType = stNone;
    TImageList* m_smallImages = nullptr;
    TImageList* m_largeImages = nullptr;
    int m_selCount = 0;
    TListItem* m_focused = nullptr;
    bool m_syncing = false;
    TListItem* m_editItem = nullptr;
    Model* m_model = nullptr;
    QStackedWidget* m_stack = nullptr;
    QAbstractItemView* m_tree = nullptr;
    QAbstractItemView* m_list = nullptr;
    TLVSelectItemEvent m_onSelectItem;
    TLVChangeEvent m_onChange;
    TLVChangingEvent m_onChanging;
    TLVCompareEvent m_onCompare;
    TLVEditingEvent m_onEditing;
    TLVEditedEvent m_onEdited;
    TLVColumnClickEvent m_onColumnClick;
    TLVDeletedEvent m_onDeletion;
};

} // namespace kvtr
