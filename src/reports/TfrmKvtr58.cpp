// The option form of the bill-of-materials cost report: its conditions on the basic options page,
// their lookups and their rows 1 to 7 of the request.

#include "reports/TfrmKvtr58.h"

#include "controls/TBitCheckBox.h"
#include "controls/TF2Button.h"
#include "controls/TSelectPanel.h"
#include "controls/TVxRadioGroup.h"
#include "controls/TYenMaskEdit.h"
#include "framework/PanelValues.h"
#include "platform/controls/TGroupBox.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TMaskEdit.h"
#include "platform/classes/TStringList.h"
#include "platform/controls/TTabSheet.h"

namespace kvtr {

namespace {

// Appends each text to the caller's list and returns that same list, so a setter can be handed a
// filled list in one expression. The list itself lives on the calling method's stack.
TStrings* Lines(TStringList& list, std::initializer_list<const char*> lines)
{
    for (const char* line : lines)
        list.Add(line);
    return &list;
}

// Width of the page's groups, as wide as those of the system options page.
constexpr int GroupWidth = 420;

// One row of the condition texts, as a two-element array: the caption the user sees, then the name
// of the control it describes. FillConditionTexts stores one such row at each of rows 1 to 7.
Variant TextRow(const AnsiString& caption, const char* name)
{
    return VarArrayOf({Variant(caption), Variant(name)});
}

// A radio group's value as [1-based index, item text]. Example: ItemIndex 1 gives [2, text of the
// second item]. With nothing chosen, ItemIndex -1 gives [0, empty text], and the item list is not
// read.
Variant ChoiceRow(const TVxRadioGroup* group)
{
    const int index = group->ItemIndex();
    return VarArrayOf({Variant(index + 1), Variant(index >= 0 ? group->Items()->Get(index) : AnsiString())});
}

// Check boxes go into the request as the single letter Y or N.
AnsiString YesNo(const TBitCheckBox* box)
{
    return box->Checked() ? "Y" : "N";
}

} // namespace

// The table is built on the first call only. It derives from the base report form's table and adds
// no properties of its own.
const PropertyTable& TfrmKvtr58::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TfrmKvtr58", TfrmBaseRpt::Published(), {});
    return table;
}

// Builds the item group, then the date group, then the radio groups and check boxes. It then
// numbers the tab order 0 to 6 in the listed order, so rg07 comes straight after rg03, ahead of
// the three check boxes.
TfrmKvtr58::TfrmKvtr58(TComponent* owner)
    : TfrmBaseRpt(owner)
{
    SetName("frmKvtr58");
    CreateItemPanel();
    CreateComponentDate();
    CreateChoices();
    int order = 0;
    for (TWinControl* control : std::initializer_list<TWinControl*>{rg01, rg02, rg03, rg07, chk04, chk05, chk06})
        control->SetTabOrder(order++);
    // Tall enough for the last check box of the page (and as tall as the system page needs, so
    // the form keeps its size when a person turns the pages).
    SetHeight(460);
}

TfrmKvtr58::~TfrmKvtr58() = default;

void TfrmKvtr58::CreateItemPanel()
{
    rg01 = Make<TGroupBox>(this, tsOption1, "rg01");
    rg01->SetCaption("主件品号");
    rg01->SetBounds(8, 4, GroupWidth, 146);
    // The select panel sits inside rg01, 8 pixels in from each side, which is why its width is
    // GroupWidth less 16.
    sp01 = Make<TSelectPanel>(this, rg01, "sp01");
    sp01->SetCaption("选择品号");
    // Tall enough for the list of chosen items to show three rows beside its three buttons.
    sp01->SetBounds(8, 18, GroupWidth - 16, 120);
    // UserChoice is ignored outside sp_UserChoice, so the style comes first (as a form file streams them).
    sp01->SetStyle(sp_UserChoice);
    sp01->SetUserChoice(true);
    sp01->SetValueType(vt_String);
    TStringList beginWords;
    sp01->SetBeginWords(Lines(beginWords, {"起", "起"}));
    TStringList finalWords;
    sp01->SetFinalWords(Lines(finalWords, {"止", "止"}));
    sp01->SetHintWord("区间选择");
    sp01->SetCanOpenWin(true);
    sp01->SetColumnsAutoSize(true);
    sp01->SetShowColumnHeader(false);
    sp01->SetHideSelection(false);
    sp01->SetUseDiscard(false);
    sp01->SetUseVertical(false);
    sp01->SetDateSign("/");
    sp01->SetGlyphIndex(68);
    sp01->SetOtherWidth(353);
    sp01->SetOtherHeight(64);
    TStringList hints;
    sp01->SetChildHints(Lines(hints, {"用户自定输入方式", "[F2]工程品号信息查询", "工程品号信息查询",
                                      "[F2]工程品号信息查询", "工程品号信息查询", "[F2]工程品号信息查询",
                                      "工程品号信息查询", "多选-删除一笔信息", "多选-删除己选信息"}));
    // Both range edits accept at most 20 characters. InitFromHost sets the same limits again after
    // the base initialisation has run.
    sp01->BeginEdit()->SetMaxLength(20);
    sp01->FinalEdit()->SetMaxLength(20);
}

// The effective-date edit has a label that passes focus to it and an F2 button tied to it.
// SetupForm registers me02 as a date field, and DoLookup fills it through PickDate.
void TfrmKvtr58::CreateComponentDate()
{
    rg02 = Make<TGroupBox>(this, tsOption1, "rg02");
    rg02->SetCaption("元件品号");
    rg02->SetBounds(8, 154, GroupWidth, 48);
    lbl02 = Make<TLabel>(this, rg02, "lbl02");
    lbl02->SetCaption("选择有效日期");
    lbl02->SetAutoSize(true);
    lbl02->SetLeft(12);
    lbl02->SetTop(22);
    me02 = Make<TMaskEdit>(this, rg02, "me02");
    me02->SetHint("[F2]日期快手");
    me02->SetBounds(100, 18, 85, 21);
    lbl02->SetFocusControl(me02);
    F2Button1 = Make<TF2Button>(this, rg02, "F2Button1");
    F2Button1->SetGlyphIndex(9);
    F2Button1->SetHint("日期快手");
    F2Button1->SetF2Control(me02);
}

void TfrmKvtr58::CreateChoices()
{
    rg03 = Make<TVxRadioGroup>(this, tsOption1, "rg03");
    rg03->SetCaption("呈现方式");
    rg03->SetColumns(2);
    TStringList presentations;
    rg03->SetItems(Lines(presentations, {"标准批量", "单一数量"}));
    rg03->SetBounds(8, 206, GroupWidth, 40);
    rg03->SetItemIndex(0);
    rg07 = Make<TVxRadioGroup>(this, tsOption1, "rg07");
    rg07->SetCaption("正式品号成本计算依据");
    rg07->SetColumns(2);
    TStringList bases;
    rg07->SetItems(Lines(bases, {"标准进价", "标准成本"}));
    rg07->SetBounds(8, 250, GroupWidth, 40);
    rg07->SetItemIndex(0);
    // The three check boxes are built from one table of field address, name, caption, starting
    // state and top. They stack 20 pixels apart at 296, 316 and 336, and only chk05 starts
    // checked.
    const struct { TBitCheckBox** field; const char* name; const char* caption; bool checked; int top; } boxes[] = {
        {&chk04, "chk04", "计算损耗率", false, 296},
        {&chk05, "chk05", "仅打印纳入标准成本元件品号", true, 316},
        {&chk06, "chk06", "不同主件品号分页", false, 336},
    };
    for (const auto& b : boxes) {
        *b.field = Make<TBitCheckBox>(this, tsOption1, b.name);
        (*b.field)->SetCaption(b.caption);
        (*b.field)->SetBounds(16, b.top, 260, 17);
        (*b.field)->SetChecked(b.checked);
    }
}

// The seven announced conditions match rows 1 to 7, which FillConditionTexts and
// FillConditionValues write after the base rows.
void TfrmKvtr58::SetupForm()
{
    TfrmBaseRpt::SetupForm();
    RegisterDateFields("me02");
    SetConditionCount(7);
}

// The base result is returned unless one of the resets below throws. In that case the error is
// recorded and false is returned. The resets restore the edit limits and select the first item of
// both radio groups.
bool TfrmKvtr58::InitFromHost(const Variant& params)
{
    const bool result = TfrmBaseRpt::InitFromHost(params);
    try {
        sp01->BeginEdit()->SetMaxLength(20);
        sp01->FinalEdit()->SetMaxLength(20);
        rg03->SetItemIndex(0);
        rg07->SetItemIndex(0);
        // Marks chk06, the lowest control on the page, as a page-end control.
        PageEndControls.push_back(chk06);
        return result;
    } catch (const std::exception& error) {
        RecordError(error.what());
        return false;
    }
}

// A null control never matches. Either range edit or the panel's list counts as the item panel.
bool TfrmKvtr58::BelongsToItemPanel(const TControl* control) const
{
    return control && (control == sp01->BeginEdit() || control == sp01->FinalEdit() || control == sp01->ListBox());
}

// The base lookup runs first for every control. Then the item panel is filled from the BOMMI
// lookup using the control's current text, or me02 gets the date picked from its own text. Any
// other control gets only the base handling.
void TfrmKvtr58::DoLookup(Word key, TControl* control)
{
    TfrmBaseRpt::DoLookup(key, control);
    if (BelongsToItemPanel(control))
        FillPanelFromLookup(*this, static_cast<TWinControl*>(control), "BOMMI", "01", false,
                            control->Text(), VarArrayOf({Variant("")}));
    else if (control && control == me02)
        me02->SetText(PickDate(me02->Text()));
}

// The base rows come first, and a failure there returns before any of these rows is written. Row
// numbers follow the request, not the screen: rg07 is row 7 even though it appears above the check
// boxes.
bool TfrmKvtr58::FillConditionTexts(Variant& texts, int offset)
{
    if (!TfrmBaseRpt::FillConditionTexts(texts, offset))
        return false;
    try {
        texts[1] = TextRow(sp01->Caption(), "sp01");
        texts[2] = TextRow(lbl02->Caption(), "me02");
        texts[3] = TextRow(rg03->Caption(), "rg03");
        texts[4] = TextRow(chk04->Caption(), "chk04");
        texts[5] = TextRow(chk05->Caption(), "chk05");
        texts[6] = TextRow(chk06->Caption(), "chk06");
        texts[7] = TextRow(rg07->Caption(), "rg07");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Values use the same rows as the texts: row 1 the item panel through PutPanelValue, row 2 the
// date as digits, rows 3 and 7 choice pairs, rows 4 to 6 Y or N. An exception returns false and
// leaves any rows already written in place.
bool TfrmKvtr58::FillConditionValues(Variant& values, int offset)
{
    if (!TfrmBaseRpt::FillConditionValues(values, offset))
        return false;
    try {
        PutPanelValue(sp01, values, 1);
        values[2] = DateTextToDigits(me02->Text());
        values[3] = ChoiceRow(rg03);
        values[4] = YesNo(chk04);
        values[5] = YesNo(chk05);
        values[6] = YesNo(chk06);
        values[7] = ChoiceRow(rg07);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace kvtr
