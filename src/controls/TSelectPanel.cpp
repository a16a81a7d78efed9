/*
 * A group box that offers a choice either as a range (begin and final masked edits, each with a
 * lookup button) or as a list (a list view with lookup, delete and clear buttons), with a check
 * box that switches between the two in the user-choice style. The constructor creates and wires
 * the children; after that, layout runs whenever the bounds, font or settings change. BuildLayout
 * puts the pane for the current mode in front and places the children inside it, while
 * ApplyVisibility shows and hides the panes. Events from the children are passed on as the panel's
 * own events, with the sender and coordinates translated. ValueRow packs the current choice into
 * one variant array.
 */
#include "TSelectPanel.h"

#include "GlyphRes.h"
#include "LookupRequest.h"
#include "TF2Button.h"
#include "TGSpeedButton.h"
#include "TYenCheckBox.h"
#include "TYenMaskEdit.h"

#include <platform/forms/ControlProperties.h>
#include <platform/runtime/SysUtils.h>
#include <platform/graphics/TCanvas.h>
#include <platform/forms/TForm.h>
#include <platform/controls/TLabel.h>
#include <platform/controls/TPanel.h>

#include <algorithm>

namespace kvtr {

namespace {

// Positions of the hinted children in ChildHints.
enum HintPosition { HintChoice, HintBeginEdit, HintBeginButton, HintFinalEdit, HintFinalButton, HintList, HintListButton, HintDelete, HintClear, HintCount };

// Indexed by HintPosition, in the same order as the children array in ChildHintsChanged.
constexpr const char* DefaultHints[HintCount] = {
    "用户自定输入方式",
    "区间选择-起始信息",
    "区间选择-起始信息开窗",
    "区间选择-截止信息",
    "区间选择-截止信息开窗",
    "多选-己选择的信息",
    "多选-信息开窗",
    "多选-删除一笔信息",
    "多选-删除己选信息",
};

constexpr int ButtonSize = 23;
constexpr int EditHeight = 24;
// Numbers of the delete and clear pictures in the glyph library.
constexpr int DeleteGlyph = 47;
constexpr int ClearGlyph = 4;

// Walks ControlList recursively, so controls inside the panes are reached too.
void SetEnabledDeep(TWinControl* container, bool enabled)
{
    for (TControl* child : container->ControlList()) {
        child->SetEnabled(enabled);
        if (auto* inner = dynamic_cast<TWinControl*>(child))
            SetEnabledDeep(inner, enabled);
    }
}

} // namespace

const PropertyTable& TSelectPanel::Published()
{
    using P = TSelectPanel;
    static const PropertyTable table = PropertyTable::Derive("TSelectPanel", TGroupBox::Published(), {
        Property::Bool("AutoChangeDateSite", &P::AutoChangeDateSite, &P::SetAutoChangeDateSite),
        Property::Object("BeginWords", &P::BeginWords, &P::SetBeginWords, "TStrings"),
        Property::Bool("ColumnsAutoSize", &P::ColumnsAutoSize, &P::SetColumnsAutoSize),
        Property::Bool("CanOpenWin", &P::CanOpenWin, &P::SetCanOpenWin),
        Property::Enum("CheckDuplicate", &P::CheckDuplicate, &P::SetCheckDuplicate, CheckDuplicateType),
        Property::Object("ChildHints", &P::ChildHints, &P::SetChildHints, "TStrings"),
        Property::Object("ColumnCaptions", &P::ColumnCaptions, &P::SetColumnCaptions, "TStrings"),
        Property::Object("Columns", &P::Columns, &P::SetColumns, "TListColumns"),
        Property::Enum("DateType", &P::DateType, &P::SetDateType, DateTypeType),
        Property::Str("DateSign", &P::DateSign, &P::SetDateSign),
        Property::Str("Discard", &P::Discard, &P::SetDiscard),
        Property::Str("EditMask", &P::EditMask, &P::SetEditMask),
        Property::Object("FinalWords", &P::FinalWords, &P::SetFinalWords, "TStrings"),
        Property::Int("GlyphIndex", &P::GlyphIndex, &P::SetGlyphIndex),
        Property::Str("HintWord", &P::HintWord, &P::SetHintWord),
        Property::Bool("HideSelection", &P::HideSelection, &P::SetHideSelection),
        Property::Object("Items", &P::Items, &P::SetItems, "TListItems"),
        Property::Int("OtherHeight", &P::OtherHeight, &P::SetOtherHeight),
        Property::Int("OtherWidth", &P::OtherWidth, &P::SetOtherWidth),
        Property::Bool("ShowColumnHeader", &P::ShowColumnHeader, &P::SetShowColumnHeader),
        Property::Bool("SortListBox", &P::SortListBox, &P::SetSortListBox),
        Property::Enum("Style", &P::Style, &P::SetStyle, SelectStyleType),
        Property::Bool("UseDiscard", &P::UseDiscard, &P::SetUseDiscard),
        Property::Bool("UserChoice", &P::UserChoice, &P::SetUserChoice),
        Property::Bool("UseVertical", &P::UseVertical, &P::SetUseVertical),
        Property::Enum("ValueType", &P::ValueType, &P::SetValueType, ValueTypeType),
        Property::Event("OnOpenWinClick", &P::OnOpenWinClick, &P::SetOnOpenWinClick, "TOpenWinClickEvent"),
        Property::Event("OnClearClick", &P::OnClearClick, &P::SetOnClearClick),
        Property::Event("OnDeleteClick", &P::OnDeleteClick, &P::SetOnDeleteClick, "TDeleteClickEvent"),
        Property::Event("OnTypeClick", &P::OnTypeClick, &P::SetOnTypeClick),
        Property::Event("OnStyleChanging", &P::OnStyleChanging, &P::SetOnStyleChanging, "TStyleChangingEvent"),
        Property::Event("OnStyleChange", &P::OnStyleChange, &P::SetOnStyleChange, "TStyleChangeEvent"),
        Property::Event("OnItemSelect", &P::OnItemSelect, &P::SetOnItemSelect, "TListViewSelectItemEvent"),
        Property::Event("OnItemChange", &P::OnItemChange, &P::SetOnItemChange, "TListViewDataChangeEvent"),
        Property::Event("OnItemChanging", &P::OnItemChanging, &P::SetOnItemChanging, "TListViewDataChangingEvent"),
    });
    return table;
}

TSelectPanel::TSelectPanel(TComponent* owner)
    : TGroupBox(owner)
{
    // Each word list starts with two copies of its word: entry 0 is used by the horizontal layout
    // and entry 1 by the vertical one.
    m_hintWord = "区间选择";
    m_beginWords.Add("起");
    m_beginWords.Add("起");
    m_finalWords.Add("止");
    m_finalWords.Add("止");
    for (const char* hint : DefaultHints)
        m_childHints.Add(hint);
    // Children must exist before WireChildren attaches handlers to them.
    CreateChildren();
    WireChildren();
    // The lists are filled before they notify: the default hints reach the children only when
    // ChildHints is next changed.
    m_beginWords.SetOnChange(TNotifyEvent(this, &TSelectPanel::WordsChanged));
    m_finalWords.SetOnChange(TNotifyEvent(this, &TSelectPanel::WordsChanged));
    m_childHints.SetOnChange(TNotifyEvent(this, &TSelectPanel::ChildHintsChanged));
    // Until this point BoundsChanged, FontChanged and Relayout skip layout, so nothing is placed
    // before every child exists.
    m_constructed = true;
    // The default size; this SetBounds already triggers a layout through BoundsChanged.
    SetBounds(Left(), Top(), 353, 45);
    ApplyVisibility(m_style);
    Relayout();
}

TSelectPanel::~TSelectPanel()
{
    m_beginWords.SetOnChange(nullptr);
    m_finalWords.SetOnChange(nullptr);
    m_childHints.SetOnChange(nullptr);
}

template <typename T>
T* TSelectPanel::MakeChild(TWinControl* parent, const char* name)
{
    // Every child is owned by the panel whatever its parent, so WireChildren's scan of
    // ComponentList finds the controls inside the panes too.
    T* child = new T(this);
    child->SetName(name);
    child->SetParentFont(true);
    // The children show their hints whenever the panel shows hints (they take its ShowHint now
    // and whenever it changes, as it comes from the form); a child that kept a copy of the
    // panel's value at creation would never show its own hint.
    child->SetParentShowHint(true);
    child->SetParent(parent);
    return child;
}

void TSelectPanel::CreateChildren()
{
    m_choiceBox = MakeChild<TYenCheckBox>(this, "chkChoice");
    m_choiceBox->SetBounds(16, 17, m_choiceBox->Width(), m_choiceBox->Height());
    m_choiceBox->SetCaption(m_hintWord);
    // Checked only while designing, so IsRangeMode treats a user-choice panel as a range there; at
    // run time the box starts unchecked.
    m_choiceBox->SetChecked(ComponentState().Contains(csDesigning));

    // Both panes are built the same way, told apart only by which member they are stored in.
    for (TPanel** pane : {&m_rangePane, &m_listPane}) {
        *pane = MakeChild<TPanel>(this, pane == &m_rangePane ? "pnRange" : "pnList");
        (*pane)->SetBevelInner(bvNone);
        (*pane)->SetBevelOuter(bvNone);
        (*pane)->SetCaption(" ");
    }

    m_beginLabel = MakeChild<TLabel>(m_rangePane, "lbBegin");
    m_beginLabel->SetAutoSize(true);
    m_beginLabel->SetCaption(WordFor(m_beginWords, 0));
    m_beginEdit = MakeChild<TYenMaskEdit>(m_rangePane, "edBegin");
    m_beginEdit->SetHeight(EditHeight);
    m_beginButton = MakeChild<TF2Button>(m_rangePane, "btnBegin");
    m_finalLabel = MakeChild<TLabel>(m_rangePane, "lbFinal");
    m_finalLabel->SetAutoSize(true);
    m_finalLabel->SetCaption(WordFor(m_finalWords, 0));
    m_finalEdit = MakeChild<TYenMaskEdit>(m_rangePane, "edFinal");
    m_finalEdit->SetHeight(m_beginEdit->Height());
    m_finalButton = MakeChild<TF2Button>(m_rangePane, "btnFinal");

    m_listBox = MakeChild<TYenListView>(m_listPane, "ListBox");
    m_listBox->SetViewStyle(vsReport);
    m_listBox->SetMultiSelect(true);
    m_listBox->SetRowSelect(true);
    m_listBox->SetReadOnly(true);
    m_listBox->SetShowColumnHeaders(false);
    m_listBox->SetKeepSorted(false);
    m_listBox->SetHideSelection(false);
    m_listBox->SetCursor(crHandPoint);
    m_listButton = MakeChild<TF2Button>(m_listPane, "btnList");
    m_deleteButton = MakeChild<TGSpeedButton>(m_listPane, "btnDelete");
    m_clearButton = MakeChild<TGSpeedButton>(m_listPane, "btnClear");

    // The list button gets AutoAlign off because ListLayout places it. NumGlyphs and the 23-pixel
    // size are set after SetGlyphIndex, which can change the cell count from the loaded picture.
    for (TF2Button* button : {m_beginButton, m_finalButton, m_listButton}) {
        button->SetAutoAlign(button != m_listButton);
        button->SetFlat(true);
        button->SetGlyphIndex(m_glyphIndex);
        button->SetNumGlyphs(1);
        button->SetBounds(button->Left(), button->Top(), ButtonSize, ButtonSize);
    }
    m_deleteButton->SetFlat(true);
    m_deleteButton->SetGlyphIndex(DeleteGlyph);
    m_deleteButton->SetNumGlyphs(1);
    m_deleteButton->SetBounds(0, 0, ButtonSize, ButtonSize);
    m_clearButton->SetFlat(true);
    m_clearButton->SetGlyphIndex(ClearGlyph);
    // Unlike the others, the clear button's picture is read as two cells.
    m_clearButton->SetNumGlyphs(2);
    m_clearButton->SetBounds(0, 0, ButtonSize, ButtonSize);
}

void TSelectPanel::WireChildren()
{
    m_choiceBox->SetOnClick(TNotifyEvent(this, &TSelectPanel::ChoiceBoxClick));
    // Each lookup button passes its own target to LookupButtonClick.
    m_beginButton->SetOnClick(TNotifyEvent([this](TObject*) { LookupButtonClick(m_beginEdit); }, this));
    m_finalButton->SetOnClick(TNotifyEvent([this](TObject*) { LookupButtonClick(m_finalEdit); }, this));
    m_listButton->SetOnClick(TNotifyEvent([this](TObject*) { LookupButtonClick(m_listBox); }, this));
    m_deleteButton->SetOnClick(TNotifyEvent(this, &TSelectPanel::DeleteButtonClick));
    m_clearButton->SetOnClick(TNotifyEvent(this, &TSelectPanel::ClearButtonClick));

    // The choice box is left out of the click forwarding because its OnClick is ChoiceBoxClick.
    const TNotifyEvent click(this, &TSelectPanel::ForwardClick);
    const TNotifyEvent dblClick(this, &TSelectPanel::ForwardDblClick);
    for (TControl* child : std::initializer_list<TControl*>{m_rangePane, m_listPane, m_beginLabel, m_finalLabel, m_beginEdit, m_finalEdit, m_listBox})
        child->SetOnClick(click);
    for (TControl* child : std::initializer_list<TControl*>{m_choiceBox, m_rangePane, m_listPane, m_beginLabel, m_finalLabel, m_beginEdit, m_finalEdit, m_listBox})
        child->SetOnDblClick(dblClick);
    // Mouse events come from every control the panel owns.
    for (TComponent* component : ComponentList()) {
        auto* child = dynamic_cast<TControl*>(component);
        if (!child)
            continue;
        child->SetOnMouseDown(TMouseEvent(this, &TSelectPanel::ForwardMouseDown));
        child->SetOnMouseUp(TMouseEvent(this, &TSelectPanel::ForwardMouseUp));
        child->SetOnMouseMove(TMouseMoveEvent(this, &TSelectPanel::ForwardMouseMove));
    }
    // Key events come only from the four children that take input.
    for (TWinControl* child : std::initializer_list<TWinControl*>{m_choiceBox, m_beginEdit, m_finalEdit, m_listBox}) {
        child->SetOnKeyDown(TKeyEvent(this, &TSelectPanel::ForwardKeyDown));
        child->SetOnKeyUp(TKeyEvent(this, &TSelectPanel::ForwardKeyUp));
        child->SetOnKeyPress(TKeyPressEvent(this, &TSelectPanel::ForwardKeyPress));
    }
    m_listBox->SetOnSelectItem(TLVSelectItemEvent([this](TObject* sender, TListItem* item, bool selected) {
        // The panel's item-select event also carries the item's index, or -1 when there is no
        // item.
        m_onItemSelect(sender, item, item ? item->Index() : -1, selected);
    }, this));
    m_listBox->SetOnChange(TLVChangeEvent([this](TObject* sender, TListItem* item, TItemChange change) {
        m_onItemChange(sender, item, change);
    }, this));
    m_listBox->SetOnChanging(TLVChangingEvent([this](TObject* sender, TListItem* item, TItemChange change, bool& allow) {
        m_onItemChanging(sender, item, change, allow);
    }, this));
    // A header click is turned into the list view's own column handling by index.
    m_listBox->SetOnColumnClick(TLVColumnClickEvent([this](TObject*, TListColumn* column) {
        if (column)
            m_listBox->ColumnHeaderClicked(column->Index());
    }, this));
}

// ---- properties ----

bool TSelectPanel::ColumnsAutoSize() const
{
    return m_listBox->ColumnsAutoSize();
}

void TSelectPanel::SetColumnsAutoSize(bool value)
{
    m_listBox->SetColumnsAutoSize(value);
}

void TSelectPanel::SetCanOpenWin(bool value)
{
    if (m_canOpenWin == value)
        return;
    m_canOpenWin = value;
    // Hiding the buttons also changes the layouts, which give their width to the edits when
    // m_canOpenWin is off.
    for (TF2Button* button : {m_beginButton, m_finalButton, m_listButton})
        button->SetVisible(value);
    Relayout();
}

void TSelectPanel::SetCheckDuplicate(TCheckDuplicate value)
{
    // Only neighbouring rows are compared, so removal needs a sorted list.
    if (value != cd_None)
        SetSortListBox(true);
    m_checkDuplicate = value;
    m_listBox->SetDuplicateCheck(value);
    // In list mode the list is cleaned at once; in range mode the setting only takes effect on the
    // list view.
    if (!IsRangeMode())
        RemoveDuplicates();
}

void TSelectPanel::SetChildHints(TStrings* hints)
{
    // Null is ignored; assigning fires the list's OnChange, which passes the hints to the
    // children.
    if (hints)
        m_childHints.Assign(hints);
}

void TSelectPanel::ChildHintsChanged(TObject*)
{
    TControl* const children[HintCount] = {m_choiceBox, m_beginEdit, m_beginButton, m_finalEdit, m_finalButton, m_listBox, m_listButton, m_deleteButton, m_clearButton};
    // With fewer lines than children, only the first children get hints; extra lines are ignored.
    for (int i = 0; i < HintCount && i < m_childHints.Count(); ++i)
        children[i]->SetHint(m_childHints.At(i));
}

TStrings* TSelectPanel::ColumnCaptions() const
{
    // Rebuilt from the current columns on every read, so changes made to the returned list do not
    // reach the columns; SetColumnCaptions does that.
    m_columnCaptions.Clear();
    for (int i = 0; i < m_listBox->Columns()->Count(); ++i)
        m_columnCaptions.Add(m_listBox->Columns()->Items(i)->Caption());
    return &m_columnCaptions;
}

void TSelectPanel::SetColumnCaptions(TStrings* captions)
{
    TListColumns* columns = m_listBox->Columns();
    // A null list or an empty one leaves no columns; the update bracket keeps the list view from
    // redrawing per column.
    columns->BeginUpdate();
    columns->Clear();
    for (int i = 0; captions && i < captions->Count(); ++i) {
        TListColumn* column = columns->Add();
        column->SetCaption(captions->Get(i));
        column->SetWidth(-1);
    }
    columns->EndUpdate();
}

TListColumns* TSelectPanel::Columns() const
{
    return m_listBox->Columns();
}

void TSelectPanel::SetColumns(TListColumns* columns)
{
    m_listBox->SetColumns(columns);
}

void TSelectPanel::SetEditMask(const AnsiString& mask)
{
    m_editMask = mask;
    // Change events are held back while the begin edit is briefly emptied, so that its text under
    // the new mask is the mask's blank text, which CheckRangeOrder compares against; the former
    // text is then put back.
    m_beginEdit->SetSuppressChange(true);
    const AnsiString former = m_beginEdit->Text();
    m_beginEdit->SetText(AnsiString());
    m_beginEdit->SetEditMask(mask);
    m_finalEdit->SetEditMask(mask);
    m_blankText = m_beginEdit->Text();
    m_beginEdit->SetText(former);
    m_beginEdit->SetSuppressChange(false);
}

void TSelectPanel::SetGlyphIndex(int index)
{
    if (m_glyphIndex == index)
        return;
    // A negative number, one above the library's highest, or a library that throws when asked
    // counts as refused; the buttons are then cleared to picture 0 and m_glyphIndex keeps its old
    // value.
    bool refused = index < 0;
    try {
        refused = refused || index > GetMaxBmpID();
    } catch (const std::exception&) {
        refused = true;
    }
    if (refused) {
        for (TF2Button* button : {m_beginButton, m_finalButton, m_listButton})
            button->SetGlyphIndex(0);
        return;
    }
    m_beginButton->SetGlyphIndex(index);
    // The other two buttons copy whatever number the begin button ended up with.
    m_finalButton->SetGlyphIndex(m_beginButton->GlyphIndex());
    m_listButton->SetGlyphIndex(m_beginButton->GlyphIndex());
    m_glyphIndex = index;
}

void TSelectPanel::SetHintWord(const AnsiString& word)
{
    m_choiceBox->SetCaption(word);
    m_hintWord = word;
    // The box is resized to fit the new word.
    FitChoiceBox();
}

bool TSelectPanel::HideSelection() const
{
    return m_listBox->HideSelection();
}

void TSelectPanel::SetHideSelection(bool value)
{
    m_listBox->SetHideSelection(value);
}

TListItems* TSelectPanel::Items() const
{
    return m_listBox->Items();
}

void TSelectPanel::SetItems(TListItems* items)
{
    m_listBox->SetItems(items);
    if (m_listBox->KeepSorted())
        m_listBox->SortRows();
}

bool TSelectPanel::ShowColumnHeader() const
{
    return m_listBox->ShowColumnHeaders();
}

void TSelectPanel::SetShowColumnHeader(bool value)
{
    m_listBox->SetShowColumnHeaders(value);
}

void TSelectPanel::SetSortListBox(bool value)
{
    m_sortListBox = value;
    m_listBox->SetKeepSorted(value);
}

void TSelectPanel::SetUserChoice(bool value)
{
    // Ignored in the range and list styles.
    if (m_style != sp_UserChoice)
        return;
    m_choiceBox->SetChecked(value);
    ChoiceToggle();
}

void TSelectPanel::SetUseVertical(bool value)
{
    // Only the range style has a vertical layout. While loading, the stored size is already the
    // right one, so no swap is done.
    if (m_useVertical == value || m_style != sp_Range)
        return;
    m_useVertical = value;
    if (!IsLoading())
        SwapSize();
    Relayout();
}

void TSelectPanel::SetWords(TStringList& words, TStrings* value)
{
    // m_settingWords stops WordsChanged from relaying out while the list is cleared and refilled.
    // A null or empty value leaves the list cleared, the label unchanged and no relayout.
    m_settingWords = true;
    words.Clear();
    m_settingWords = false;
    if (!value || value->Count() == 0)
        return;
    TLabel* label = &words == &m_beginWords ? m_beginLabel : m_finalLabel;
    m_settingWords = true;
    // At most two entries are kept; the label shows entry 1 in the user-choice style, which uses
    // the vertical layout.
    words.Add(value->Get(0));
    if (value->Count() >= 2)
        words.Add(value->Get(1));
    m_settingWords = false;
    label->SetCaption(words.Count() >= 2 && m_style == sp_UserChoice ? words.At(1) : words.At(0));
    Relayout();
}

void TSelectPanel::WordsChanged(TObject* sender)
{
    // The sender is always one of the two word lists; a relayout happens only once a list holds
    // both entries.
    if (!m_settingWords && static_cast<TStringList*>(sender)->Count() >= 2)
        Relayout();
}

AnsiString TSelectPanel::WordFor(const TStringList& words, int entry) const
{
    // With a single entry the vertical layout falls back to it.
    if (entry < words.Count())
        return words.At(entry);
    // An empty list gives an empty word.
    return words.Count() > 0 ? words.At(0) : AnsiString();
}

// ---- style ----

bool TSelectPanel::IsRangeMode() const
{
    // In the user-choice style, the check box decides the mode.
    return m_style == sp_Range || (m_style == sp_UserChoice && m_choiceBox->Checked());
}

bool TSelectPanel::IsReading() const
{
    // True while either the panel or its parent is still being read.
    return IsLoading() || (Parent() && Parent()->IsLoading());
}

void TSelectPanel::SetStyle(TSelectStyle style)
{
    if (m_style == style)
        return;
    bool accept = true;
    // OnStyleChanging can veto the change by clearing accept.
    m_onStyleChanging(this, m_style, style, accept);
    if (!accept)
        return;
    // Visibility and layout use the new style while m_style still holds the old one.
    ApplyVisibility(style);
    // The size is swapped only when the change enters or leaves the range style with the
    // horizontal layout, and not while loading.
    if (style != m_style && (style == sp_Range || m_style == sp_Range) && !m_useVertical && !IsLoading())
        SwapSize();
    BuildLayout(style);
    // The handler receives the old and new styles; Style() still returns the old one at this
    // point.
    m_onStyleChange(this, m_style, style);
    m_style = style;
}

void TSelectPanel::ApplyVisibility(TSelectStyle style)
{
    // While designing, visibility is left alone so every child stays visible.
    if (ComponentState().Contains(csDesigning))
        return;
    m_choiceBox->SetVisible(style == sp_UserChoice);
    const bool range = style == sp_Range || (m_choiceBox->Visible() && m_choiceBox->Checked());
    m_rangePane->SetVisible(range);
    m_listPane->SetVisible(!range);
}

void TSelectPanel::SwapSize()
{
    // Exchanges the current size with the stored other size: 353x45 with 200x80 stored becomes
    // 200x80, and 353x45 is stored.
    if (Parent() && Parent()->IsLoading())
        return;
    const int width = Width();
    const int height = Height();
    SetBounds(Left(), Top(), m_otherWidth, m_otherHeight);
    m_otherWidth = width;
    m_otherHeight = height;
}

void TSelectPanel::ChoiceToggle()
{
    // m_userChoice records the check box, then both panes are laid out; OnTypeClick fires last,
    // after the new layout.
    m_userChoice = m_choiceBox->Checked();
    BuildLayout(sp_UserChoice);
    ApplyVisibility(m_style);
    m_onTypeClick(this);
}

// ---- layout ----

void TSelectPanel::BoundsChanged()
{
    TGroupBox::BoundsChanged();
    if (m_constructed)
        Relayout();
}

void TSelectPanel::FontChanged()
{
    TGroupBox::FontChanged();
    if (m_constructed)
        Relayout();
}

void TSelectPanel::Loaded()
{
    TGroupBox::Loaded();
    // After loading, every property is in place, so visibility and layout are rebuilt from them.
    ApplyVisibility(m_style);
    Relayout();
}

void TSelectPanel::Relayout()
{
    if (!m_constructed)
        return;
    BuildLayout(m_style);
}

int TSelectPanel::TextHeightOf(const TControl* control, const AnsiString& text) const
{
    // A temporary canvas with the control's font measures text without drawing.
    TCanvas canvas;
    canvas.Font()->Assign(control->Font());
    return canvas.TextHeight(text);
}

int TSelectPanel::TextWidthOf(const TControl* control, const AnsiString& text) const
{
    TCanvas canvas;
    canvas.Font()->Assign(control->Font());
    return canvas.TextWidth(text);
}

void TSelectPanel::FitChoiceBox()
{
    // The box is 24 pixels wider than its word and 2 pixels taller: a word 48 pixels wide gives a
    // width of 72.
    m_choiceBox->SetBounds(m_choiceBox->Left(), m_choiceBox->Top(), TextWidthOf(m_choiceBox, m_hintWord) + 24,
        TextHeightOf(m_choiceBox, m_hintWord) + 2);
}

void TSelectPanel::PlacePanes(TPanel* front, TPanel* back, int top, int height, int width)
{
    // Both panes get the same bounds; only the one brought to the front is seen.
    front->BringToFront();
    front->SetBounds(2, top, width, height);
    back->SetBounds(2, top, width, height);
}

void TSelectPanel::BuildLayout(TSelectStyle style)
{
    FitChoiceBox();
    const int captionHeight = TextHeightOf(this, Caption());
    switch (style) {
    case sp_Range:
    case sp_Discrete: {
        m_choiceBox->Hide();
        TPanel* front = style == sp_Range ? m_rangePane : m_listPane;
        TPanel* back = style == sp_Range ? m_listPane : m_rangePane;
        // For example, a caption height of 12 gives top 15; in a 353x45 panel with bevel width 0
        // the panes become 349 wide and 28 high.
        const int top = captionHeight + 3;
        PlacePanes(front, back, top, Height() - top - front->BevelWidth() - 2, Width() - 2 - front->BevelWidth() - 2);
        if (style == sp_Discrete)
            ListLayout();
        else if (m_useVertical)
            VerticalLayout();
        else
            HorizontalLayout();
        break;
    }
    // In the user-choice style both panes are laid out, because the check box can show either one
    // without a new layout.
    case sp_UserChoice: {
        m_choiceBox->Show();
        m_choiceBox->BringToFront();
        m_choiceBox->SetBounds(16, captionHeight + 1, m_choiceBox->Width(), m_choiceBox->Height());
        TPanel* front = m_userChoice ? m_rangePane : m_listPane;
        TPanel* back = m_userChoice ? m_listPane : m_rangePane;
        // The panes start 2 pixels under the check box's text.
        const int top = m_choiceBox->Top() + TextHeightOf(m_choiceBox, m_choiceBox->Caption()) + 2;
        PlacePanes(front, back, top, Height() - top - 2, Width() - 2 - 2);
        VerticalLayout();
        ListLayout();
        break;
    }
    }
}

void TSelectPanel::HorizontalLayout()
{
    const int paneWidth = m_rangePane->Width();
    m_beginLabel->SetCaption(WordFor(m_beginWords, 0));
    m_beginLabel->SetLeft(2);
    // Everything lines up at the top derived from the begin edit's height; both edits get the same
    // width.
    m_beginLabel->SetTop((m_rangePane->Height() - m_beginEdit->Height()) / 2);
    const int top = m_beginLabel->Top();
    m_finalLabel->SetCaption(WordFor(m_finalWords, 0));
    const int labelsEnd = m_beginLabel->Left() + m_beginLabel->Width();
    // The edits share the width left after the labels, buttons and gaps. For example, with pane
    // width 349, labels ending at 14, a final label 12 wide and buttons 23 wide, (349 - 14 - 23 -
    // 12 - 23 - 8) / 2 - 1 gives 133.
    const int editWidth = m_canOpenWin
        ? (paneWidth - labelsEnd - m_beginButton->Width() - m_finalLabel->Width() - m_finalButton->Width() - 8) / 2 - 1
        : (paneWidth - labelsEnd - m_finalLabel->Width() - 4) / 2 - 1;
    m_beginEdit->SetBounds(labelsEnd + 1, top, editWidth, m_beginEdit->Height());
    int next = m_beginEdit->Left() + m_beginEdit->Width() + 4;
    if (m_canOpenWin) {
        m_beginButton->SetBounds(m_beginEdit->Left() + m_beginEdit->Width() + 2, top, m_beginButton->Width(), m_beginButton->Height());
        next = m_beginButton->Left() + m_beginButton->Width() + 2;
    }
    m_finalLabel->SetLeft(next);
    m_finalLabel->SetTop(top);
    m_finalEdit->SetBounds(m_finalLabel->Left() + m_finalLabel->Width() + 2, top, editWidth, m_finalEdit->Height());
    if (m_canOpenWin)
        m_finalButton->SetBounds(m_finalEdit->Left() + m_finalEdit->Width() + 2, top, m_finalButton->Width(), m_finalButton->Height());
}

void TSelectPanel::VerticalLayout()
{
    const int paneWidth = m_rangePane->Width();
    m_beginLabel->SetCaption(WordFor(m_beginWords, 1));
    // The spare height is cut into three equal gaps: a pane 60 high with two edits 24 high gives
    // 4, so the begin edit sits at 4 and the final edit at 32.
    const int gap = (m_rangePane->Height() - m_beginEdit->Height() - m_finalEdit->Height()) / 3;
    m_beginLabel->SetLeft(2);
    m_beginLabel->SetTop(gap);
    const int labelEnd = m_beginLabel->Left() + m_beginLabel->Width();
    const int editWidth = m_canOpenWin ? paneWidth - labelEnd - m_beginButton->Width() - 4 : paneWidth - labelEnd - 2;
    m_beginEdit->SetBounds(labelEnd + 2, m_beginLabel->Top(), editWidth, m_beginEdit->Height());
    if (m_canOpenWin)
        m_beginButton->SetBounds(m_beginEdit->Left() + m_beginEdit->Width() + 1, m_beginLabel->Top(), m_beginButton->Width(), m_beginButton->Height());
    m_finalLabel->SetCaption(WordFor(m_finalWords, 1));
    m_finalLabel->SetLeft(m_beginLabel->Left());
    m_finalLabel->SetTop(gap + m_beginLabel->Top() + m_beginEdit->Height());
    m_finalEdit->SetBounds(m_beginEdit->Left(), m_finalLabel->Top(), m_beginEdit->Width(), m_finalEdit->Height());
    if (m_canOpenWin)
        m_finalButton->SetBounds(m_beginButton->Left(), m_finalLabel->Top(), m_finalButton->Width(), m_finalButton->Height());
}

void TSelectPanel::ListLayout()
{
    // The list takes the pane's height and its width minus the button column; the three buttons
    // are stacked at its right edge.
    m_listBox->SetBounds(m_listBox->Left(), 0, m_listPane->Width() - m_listBox->Left() - m_listButton->Width() - 3, m_listPane->Height());
    m_listButton->SetBounds(m_listBox->Width() + 2, m_listBox->Top(), m_listButton->Width(), m_listButton->Height());
    m_deleteButton->SetBounds(m_listButton->Left(), m_listButton->Top() + m_listButton->Height(), m_deleteButton->Width(), m_deleteButton->Height());
    m_clearButton->SetBounds(m_deleteButton->Left(), m_deleteButton->Top() + m_deleteButton->Height(), m_clearButton->Width(), m_clearButton->Height());
}

// ---- focus and enabling ----

void TSelectPanel::SetEnabled(bool enabled)
{
    TGroupBox::SetEnabled(enabled);
    // The panel's children and everything inside the panes follow the new state.
    m_lastEnabled = enabled;
    SetEnabledDeep(this, enabled);
}

void TSelectPanel::SetFocus()
{
    TGroupBox::SetFocus();
    // In list mode the focus moves on to the list view.
    if (!IsRangeMode() && m_listBox->CanFocus())
        m_listBox->SetFocus();
}

void TSelectPanel::DoExit()
{
    // The edits are trimmed and ordered before OnExit, so its handler sees the final values.
    CheckRangeOrder();
    TGroupBox::DoExit();
}

// ---- values ----

AnsiString TSelectPanel::BeginText() const
{
    return m_beginEdit->Text();
}

void TSelectPanel::SetBeginText(const AnsiString& text)
{
    m_beginEdit->SetText(text);
}

AnsiString TSelectPanel::FinalText() const
{
    return m_finalEdit->Text();
}

void TSelectPanel::SetFinalText(const AnsiString& text)
{
    m_finalEdit->SetText(text);
}

bool TSelectPanel::AddRow(const TYenListView::Row& values)
{
    return m_listBox->AddRow(values);
}

int TSelectPanel::AddRows(const std::vector<TYenListView::Row>& rows)
{
    return m_listBox->AddRows(rows);
}

void TSelectPanel::ClearList()
{
    m_listBox->Clear();
}

void TSelectPanel::RemoveDuplicates()
{
    m_listBox->RemoveDuplicates();
}

void TSelectPanel::CheckRangeOrder()
{
    // Unless the mask starts with '!', each edit's text is trimmed.
    if (m_editMask.empty() || m_editMask[0] != '!') {
        for (TYenMaskEdit* edit : {m_beginEdit, m_finalEdit}) {
            // An edit that shows only the mask's blank text holds nothing to trim.
            if (!m_blankText.empty() && edit->Text() == m_blankText)
                continue;
            const AnsiString trimmed = Trim(edit->Text());
            if (trimmed != edit->Text())
                edit->SetText(trimmed);
        }
    }
    AnsiString beginText = m_beginEdit->Text();
    AnsiString finalText = m_finalEdit->Text();
    // A range with an empty end is left as it is.
    if (beginText.empty() || finalText.empty())
        return;
    const RangeRules rules{m_valueType, m_dateType, m_dateSign, m_blankText, m_useDiscard, m_discard, m_autoChangeDateSite};
    // RangeNeedsSwap compares the texts under the panel's value rules; both edits are written back
    // either way, swapped when it says so.
    const bool swap = RangeNeedsSwap(rules, beginText, finalText);
    m_beginEdit->SetText(swap ? finalText : beginText);
    m_finalEdit->SetText(swap ? beginText : finalText);
}

void TSelectPanel::FillFromLookup(TWinControl* control, const Variant& result, bool allColumns)
{
    if (control == m_listBox) {
        // A lookup result that is not an array, or an empty one, adds nothing to the list.
        if (!result.IsArray() || result.Array().Count() == 0)
            return;
        std::vector<TYenListView::Row> rows;
        rows.reserve(static_cast<std::size_t>(result.Array().Count()));
        for (int i = result.LowBound(); i <= result.HighBound(); ++i) {
            const Variant& record = result[i];
            // With discard on, each record's columns are joined into one cell; without it, records
            // that are not arrays are skipped.
            if (m_useDiscard)
                rows.push_back({JoinWithDiscard(LookupColumns(record, allColumns), m_discard)});
            else if (record.IsArray())
                rows.push_back(LookupColumns(record, allColumns));
        }
        AddRows(rows);
        return;
    }
    auto* edit = dynamic_cast<TYenMaskEdit*>(control);
    // Only the panel's two edits are filled, and an empty or null result changes nothing.
    if (!edit || (edit != m_beginEdit && edit != m_finalEdit) || result.IsEmptyOrNull())
        return;
    // A single choice comes as one record, either bare or inside an array of records.
    const Variant& record = result.IsArray() && result.Array().Count() > 0 && result[result.LowBound()].IsArray()
        ? result[result.LowBound()]
        : result;
    if (m_useDiscard) {
        edit->SetText(JoinWithDiscard(LookupColumns(record, allColumns), m_discard));
        return;
    }
    // Without discard, the edit gets the record's first column, or empty text when the record has
    // none.
    const std::vector<AnsiString> columns = LookupColumns(record, true);
    edit->SetText(columns.empty() ? AnsiString() : columns.front());
}

Variant TSelectPanel::ValueRow() const
{
    // The mode is read from m_userChoice, which ChoiceToggle keeps in step with the check box.
    const bool range = m_style == sp_Range || (m_style == sp_UserChoice && m_userChoice);
    if (range)
        return VarArrayOf({Variant(AnsiString(1, RangeMarker)), Variant(BeginText()), Variant(FinalText())});
    // Built straight from the items: a long list goes with every request, so every cell is
    // written once into an array that then takes the cells over.
    const TListItems* items = m_listBox->Items();
    const int count = items->Count();
    std::vector<Variant> row;
    row.reserve(std::size_t(count) + 1);
    row.emplace_back(AnsiString(1, ListMarker));
    // Each item becomes an array of its caption followed by its subitems: items "A" with subitem
    // "x" and "B" with none give [ListMarker, ["A","x"], ["B"]].
    for (int i = 0; i < count; ++i) {
        const TListItem* item = items->Item(i);
        const TStrings* subItems = item->SubItems();
        const int columns = subItems->Count();
        std::vector<Variant> cells;
        cells.reserve(std::size_t(columns) + 1);
        cells.emplace_back(item->Caption());
        for (int c = 0; c < columns; ++c)
            cells.emplace_back(subItems->Get(c));
        row.emplace_back(VariantArray(std::move(cells)));
    }
    return VarArrayOf(std::move(row));
}

// ---- children's events ----

void TSelectPanel::ChoiceBoxClick(TObject*)
{
    if (m_style == sp_UserChoice)
        ChoiceToggle();
}

void TSelectPanel::LookupButtonClick(TWinControl* target)
{
    // While designing, lookup buttons do nothing.
    if (ComponentState().Contains(csDesigning))
        return;
    TComponentGuard<TSelectPanel> guard(this);
    // Focusing can run handlers that free the panel, so the guard is checked before and after the
    // request.
    if (target->CanFocus())
        target->SetFocus();
    if (!guard)
        return;
    // The request goes to the owning form, or else to the form the panel sits on; with neither,
    // OnOpenWinClick still fires.
    TForm* form = dynamic_cast<TForm*>(Owner());
    if (!form)
        form = GetParentForm(this);
    if (form)
        form->Perform(WM_LOOKUPREQUEST, 0, reinterpret_cast<LPARAM>(target));
    if (guard)
        m_onOpenWinClick(this, target);
}

void TSelectPanel::DeleteButtonClick(TObject*)
{
    bool accept = true;
    // OnDeleteClick can veto the deletion.
    m_onDeleteClick(this, accept);
    if (!accept)
        return;
    TListItems* items = m_listBox->Items();
    items->BeginUpdate();
    // The index moves on only past a kept item, because a deletion moves the next item into place
    // i.
    for (int i = 0; i < items->Count();) {
        if (items->Item(i)->Selected())
            items->Delete(i);
        else
            ++i;
    }
    items->EndUpdate();
}

void TSelectPanel::ClearButtonClick(TObject*)
{
    // The list is emptied and focused before OnClearClick runs.
    m_listBox->Clear();
    if (m_listBox->CanFocus())
        m_listBox->SetFocus();
    m_onClearClick(this);
}

TObject* TSelectPanel::ForwardedSender(TObject* child) const
{
    // The edits and the list view keep their own sender; every other child reports the panel.
    if (child == m_beginEdit || child == m_finalEdit || child == m_listBox)
        return child;
    return const_cast<TSelectPanel*>(this);
}

TPoint TSelectPanel::ForwardedPoint(TObject* child, int x, int y) const
{
    if (ForwardedSender(child) != this)
        return {x, y};
    // Coordinates of a child reported as the panel are moved into the panel's space by adding each
    // Left and Top up the parent chain. For example, a label at (2,10) in a pane at (2,15) turns a
    // click at (5,3) into (9,28).
    for (auto* c = dynamic_cast<TControl*>(child); c && c != this; c = c->Parent()) {
        x += c->Left();
        y += c->Top();
    }
    return {x, y};
}

void TSelectPanel::ForwardClick(TObject* sender)
{
    OnClick()(ForwardedSender(sender));
}

void TSelectPanel::ForwardDblClick(TObject* sender)
{
    OnDblClick()(ForwardedSender(sender));
}

void TSelectPanel::ForwardMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)
{
    const TPoint p = ForwardedPoint(sender, x, y);
    OnMouseDown()(ForwardedSender(sender), button, shift, p.X, p.Y);
}

void TSelectPanel::ForwardMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)
{
    const TPoint p = ForwardedPoint(sender, x, y);
    OnMouseUp()(ForwardedSender(sender), button, shift, p.X, p.Y);
}

void TSelectPanel::ForwardMouseMove(TObject* sender, TShiftState shift, int x, int y)
{
    const TPoint p = ForwardedPoint(sender, x, y);
    OnMouseMove()(ForwardedSender(sender), shift, p.X, p.Y);
}

void TSelectPanel::ForwardKeyDown(TObject* sender, Word& key, TShiftState shift)
{
    // Key events keep the child as sender, unlike the click and mouse events.
    OnKeyDown()(sender, key, shift);
}

void TSelectPanel::ForwardKeyUp(TObject* sender, Word& key, TShiftState shift)
{
    OnKeyUp()(sender, key, shift);
}

void TSelectPanel::ForwardKeyPress(TObject* sender, char& key)
{
    OnKeyPress()(sender, key);
}

} // namespace kvtr
