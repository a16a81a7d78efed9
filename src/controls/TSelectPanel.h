#pragma once

#include "SelectPanelValues.h"
#include "TYenListView.h"

#include <platform/controls/TGroupBox.h>
#include <platform/classes/TStringList.h>

namespace kvtr {

class TF2Button;
class TGSpeedButton;
class TLabel;
class TPanel;
class TSelectPanel;
class TYenCheckBox;
class TYenMaskEdit;

using TOpenWinClickEvent = TEvent<TSelectPanel*, TWinControl*>;
using TDeleteClickEvent = TEvent<TObject*, bool&>;
using TStyleChangingEvent = TEvent<TObject*, TSelectStyle, TSelectStyle&, bool&>;
using TStyleChangeEvent = TEvent<TObject*, TSelectStyle, TSelectStyle>;
using TListViewSelectItemEvent = TEvent<TObject*, TListItem*, int, bool>;
using TListViewDataChangeEvent = TEvent<TObject*, TListItem*, TItemChange>;
using TListViewDataChangingEvent = TEvent<TObject*, TListItem*, TItemChange, bool&>;

/// The selection panel: a captioned frame in which the user states a range (two edits with
/// lookup buttons), a list of chosen rows (an item list with lookup, delete and clear buttons),
/// or, with sp_UserChoice, picks one of the two with a check box. The panel lays out its own
/// children, re-raises their events as its own, puts the range in order when the focus leaves
/// it, and hands its value to the form as a value row.
class KVTR_API TSelectPanel : public TGroupBox {
    KVTR_PUBLISHED
public:
    explicit TSelectPanel(TComponent* owner);
    ~TSelectPanel() override;

    bool AutoChangeDateSite() const { return m_autoChangeDateSite; }
    void SetAutoChangeDateSite(bool value) { m_autoChangeDateSite = value; }
    TStrings* BeginWords() const { return &m_beginWords; }
    void SetBeginWords(TStrings* words) { SetWords(m_beginWords, words); }
    TStrings* FinalWords() const { return &m_finalWords; }
    void SetFinalWords(TStrings* words) { SetWords(m_finalWords, words); }
    bool ColumnsAutoSize() const;
    void SetColumnsAutoSize(bool value);
    bool CanOpenWin() const { return m_canOpenWin; }
    void SetCanOpenWin(bool value);
    TCheckDuplicate CheckDuplicate() const { return m_checkDuplicate; }
    void SetCheckDuplicate(TCheckDuplicate value);
    TStrings* ChildHints() const { return &m_childHints; }
    void SetChildHints(TStrings* hints);
    /// Reading gives the columns' captions; writing makes one column per entry (width -1).
    TStrings* ColumnCaptions() const;
    void SetColumnCaptions(TStrings* captions);
    TListColumns* Columns() const;
    void SetColumns(TListColumns* columns);
    TDateType DateType() const { return m_dateType; }
    void SetDateType(TDateType value) { m_dateType = value; }
    const AnsiString& DateSign() const { return m_dateSign; }
    void SetDateSign(const AnsiString& value) { m_dateSign = value; }
    const AnsiString& Discard() const { return m_discard; }
    void SetDiscard(const AnsiString& value) { m_discard = value; }
    const AnsiString& EditMask() const { return m_editMask; }
    void SetEditMask(const AnsiString& mask);
    int GlyphIndex() const { return m_glyphIndex; }
    void SetGlyphIndex(int index);
    const AnsiString& HintWord() const { return m_hintWord; }
    void SetHintWord(const AnsiString& word);
    bool HideSelection() const;
    void SetHideSelection(bool value);
    TListItems* Items() const;
    void SetItems(TListItems* items);
    int OtherHeight() const { return m_otherHeight; }
    void SetOtherHeight(int value) { m_otherHeight = value; }
    int OtherWidth() const { return m_otherWidth; }
    void SetOtherWidth(int value) { m_otherWidth = value; }
    bool ShowColumnHeader() const;
    void SetShowColumnHeader(bool value);
    bool SortListBox() const { return m_sortListBox; }
    void SetSortListBox(bool value);
    TSelectStyle Style() const { return m_style; }
    void SetStyle(TSelectStyle style);
    bool UseDiscard() const { return m_useDiscard; }
    void SetUseDiscard(bool value) { m_useDiscard = value; }
    bool UserChoice() const { return m_userChoice; }
    void SetUserChoice(bool value);
    bool UseVertical() const { return m_useVertical; }
    void SetUseVertical(bool value);
    TValueType ValueType() const { return m_valueType; }
    void SetValueType(TValueType value) { m_valueType = value; }

    /// Range mode: sp_Range, or sp_UserChoice with the choice box checked. List mode otherwise.
    bool IsRangeMode() const;
    /// What an empty range edit shows under the current edit mask.
    const AnsiString& BlankText() const { return m_blankText; }

    // The children, for the form and for tests.
    TYenCheckBox* ChoiceBox() const { return m_choiceBox; }
    TPanel* RangePane() const { return m_rangePane; }
    TPanel* ListPane() const { return m_listPane; }
    TLabel* BeginLabel() const { return m_beginLabel; }
    TLabel* FinalLabel() const { return m_finalLabel; }
    TYenMaskEdit* BeginEdit() const { return m_beginEdit; }
    TYenMaskEdit* FinalEdit() const { return m_finalEdit; }
    TF2Button* BeginButton() const { return m_beginButton; }
    TF2Button* FinalButton() const { return m_finalButton; }
    TYenListView* ListBox() const { return m_listBox; }
    TF2Button* ListButton() const { return m_listButton; }
    TGSpeedButton* DeleteButton() const { return m_deleteButton; }
    TGSpeedButton* ClearButton() const { return m_clearButton; }

    // Values.
    AnsiString BeginText() const;
    void SetBeginText(const AnsiString& text);
    AnsiString FinalText() const;
    void SetFinalText(const AnsiString& text);
    /// Adds a row to the item list (caption first); false for an empty row or on a failure.
    bool AddRow(const TYenListView::Row& values);
    /// Adds the rows as AddRow would one after another; returns how many were added.
    int AddRows(const std::vector<TYenListView::Row>& rows);
    void ClearList();
    void RemoveDuplicates();
    /// Puts a lookup answer into the child it was asked for: the item list takes every chosen
    /// record as a row, an edit takes the first column (or, with UseDiscard, the joined columns).
    void FillFromLookup(TWinControl* control, const Variant& result, bool allColumns);
    /// The value row the form sends: [#4, begin, final] in range mode, [#5, row, row ...] in
    /// list mode, range mode being decided by Style and UserChoice.
    Variant ValueRow() const;
    /// The exit check: trims the range texts and puts them in order by ValueType.
    void CheckRangeOrder();
    /// Lays out the children for the current style.
    void Relayout();

    void SetEnabled(bool enabled) override;
    void Loaded() override;
    void SetFocus() override;
    void DoExit() override;

    const TOpenWinClickEvent& OnOpenWinClick() const { return m_onOpenWinClick; }
    void SetOnOpenWinClick(TOpenWinClickEvent handler) { m_onOpenWinClick = std::move(handler); }
    const TNotifyEvent& OnClearClick() const { return m_onClearClick; }
    void SetOnClearClick(TNotifyEvent handler) { m_onClearClick = std::move(handler); }
    const TDeleteClickEvent& OnDeleteClick() const { return m_onDeleteClick; }
    void SetOnDeleteClick(TDeleteClickEvent handler) { m_onDeleteClick = std::move(handler); }
    const TNotifyEvent& OnTypeClick() const { return m_onTypeClick; }
    void SetOnTypeClick(TNotifyEvent handler) { m_onTypeClick = std::move(handler); }
    const TStyleChangingEvent& OnStyleChanging() const { return m_onStyleChanging; }
    void SetOnStyleChanging(TStyleChangingEvent handler) { m_onStyleChanging = std::move(handler); }
    const TStyleChangeEvent& OnStyleChange() const { return m_onStyleChange; }
    void SetOnStyleChange(TStyleChangeEvent handler) { m_onStyleChange = std::move(handler); }
    const TListViewSelectItemEvent& OnItemSelect() const { return m_onItemSelect; }
    void SetOnItemSelect(TListViewSelectItemEvent handler) { m_onItemSelect = std::move(handler); }
    const TListViewDataChangeEvent& OnItemChange() const { return m_onItemChange; }
    void SetOnItemChange(TListViewDataChangeEvent handler) { m_onItemChange = std::move(handler); }
    const TListViewDataChangingEvent& OnItemChanging() const { return m_onItemChanging; }
    void SetOnItemChanging(TListViewDataChangingEvent handler) { m_onItemChanging = std::move(handler); }

protected:
    void BoundsChanged() override;
    void FontChanged() override;

private:
    void CreateChildren();
    void WireChildren();
    template <typename T>
    T* MakeChild(TWinControl* parent, const char* name);

    void SetWords(TStringList& words, TStrings* value);
    void WordsChanged(TObject* sender);
    void ChildHintsChanged(TObject* sender);
    bool IsReading() const;
    void ApplyVisibility(TSelectStyle style);
    void SwapSize();
    void BuildLayout(TSelectStyle style);
    void PlacePanes(TPanel* front, TPanel* back, int top, int height, int width);
    void FitChoiceBox();
    void HorizontalLayout();
    void VerticalLayout();
    void ListLayout();
    AnsiString WordFor(const TStringList& words, int entry) const;
    int TextHeightOf(const TControl* control, const AnsiString& text) const;
    int TextWidthOf(const TControl* control, const AnsiString& text) const;
    void ChoiceToggle();

    // Handlers of the children's events.
    void ChoiceBoxClick(TObject* sender);
    void LookupButtonClick(TWinControl* target);
    void DeleteButtonClick(TObject* sender);
    void ClearButtonClick(TObject* sender);
    void ForwardClick(TObject* sender);
    void ForwardDblClick(TObject* sender);
    void ForwardMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void ForwardMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void ForwardMouseMove(TObject* sender, TShiftState shift, int x, int y);
    void ForwardKeyDown(TObject* sender, Word& key, TShiftState shift);
    void ForwardKeyUp(TObject* sender, Word& key, TShiftState shift);
    void ForwardKeyPress(TObject* sender, char& key);
    /// The sender the panel passes for a child's event, and the point in its coordinates.
    TObject* ForwardedSender(TObject* child) const;
    TPoint ForwardedPoint(TObject* child, int x, int y) const;

    bool m_autoChangeDateSite = true;
    bool m_canOpenWin = true;
    TCheckDuplicate m_checkDuplicate = cd_None;
    TDateType m_dateType = dt_NoneCare;
    AnsiString m_dateSign = "/";
    AnsiString m_discard;
    AnsiString m_editMask;
    int m_glyphIndex = 8;
    AnsiString m_hintWord;
    int m_otherHeight = 105;
    int m_otherWidth = 200;
    bool m_sortListBox = false;
    TSelectStyle m_style = sp_Range;
    bool m_useDiscard = false;
    bool m_userChoice = true;
    bool m_useVertical = false;
    TValueType m_valueType = vt_String;
    AnsiString m_blankText;
    bool m_lastEnabled = true;
    bool m_settingWords = false;
    bool m_constructed = false;
    mutable TStringList m_beginWords;
    mutable TStringList m_finalWords;
    mutable TStringList m_childHints;
    mutable TStringList m_columnCaptions;

    TYenCheckBox* m_choiceBox = nullptr;
    TPanel* m_rangePane = nullptr;
    TPanel* m_listPane = nullptr;
    TLabel* m_beginLabel = nullptr;
    TLabel* m_finalLabel = nullptr;
    TYenMaskEdit* m_beginEdit = nullptr;
    TYenMaskEdit* m_finalEdit = nullptr;
    TF2Button* m_beginButton = nullptr;
    TF2Button* m_finalButton = nullptr;
    TYenListView* m_listBox = nullptr;
    TF2Button* m_listButton = nullptr;
    TGSpeedButton* m_deleteButton = nullptr;
    TGSpeedButton* m_clearButton = nullptr;

    TOpenWinClickEvent m_onOpenWinClick;
    TNotifyEvent m_onClearClick;
    TDeleteClickEvent m_onDeleteClick;
    TNotifyEvent m_onTypeClick;
    TStyleChangingEvent m_onStyleChanging;
    TStyleChangeEvent m_onStyleChange;
    TListViewSelectItemEvent m_onItemSelect;
    TListViewDataChangeEvent m_onItemChange;
    TListViewDataChangingEvent m_onItemChanging;
};

} // namespace kvtr
