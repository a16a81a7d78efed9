// The report layer: output choice, date type, footer and sign-in blocks with their lookups and
// checks, and the environment and condition rows every report shares.

#include "reports/TfrmBaseRpt.h"

#include "controls/TBitCheckBox.h"
#include "controls/TF2Button.h"
#include "infra/Edition.h"
#include "infra/TCodeConverter.h"
#include "platform/runtime/SysUtils.h"
#include "platform/controls/TBitBtn.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TGroupBox.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TMaskEdit.h"
#include "platform/controls/TPanel.h"
#include "platform/controls/TSpeedButton.h"
#include "platform/controls/TTabSheet.h"

#include <algorithm>

namespace kvtr {

namespace {

// Builds the two-element row of caption and control name that FillConditionTexts stores for the
// sign-in, footer and date type rows.
Variant TextRow(const AnsiString& caption, const char* name)
{
    return VarArrayOf({Variant(caption), Variant(name)});
}

// Gives an empty string for anything that is not an array, for an index outside its bounds, and
// for an empty or null element, so a short or missing answer reads as blanks: with bounds 0..5,
// index 6 gives "".
AnsiString TextOf(const Variant& row, int index)
{
    if (!row.IsArray() || index < row.LowBound() || index > row.HighBound() || row[index].IsEmptyOrNull())
        return {};
    return row[index].ToString();
}

// How much wider SetupForm makes the form.
constexpr int SetupWidthGain = 80;

// Row 0 of a lookup answer: a one-dimensional array of rows, each an array. Any other answer (none,
// an empty array, a grid, a single value) chose nothing.
bool FirstChosenRow(const Variant& answer, Variant& row)
{
    // Rejects a non-array, an array of more than one dimension, and an empty array, whose high
    // bound is below its low bound.
    if (!answer.IsArray() || answer.DimCount() != 1 || answer.HighBound() < answer.LowBound())
        return false;
    // The first row is taken at the low bound rather than at 0, since the answer's bounds need not
    // start at 0.
    const Variant& first = answer[answer.LowBound()];
    if (!first.IsArray() || first.DimCount() != 1)
        return false;
    row = first;
    return true;
}

// The Big5 name of the Traditional Chinese Ming font.
constexpr const char* MingLiUBig5 = "\xb2\xd3\xa9\xfa\xc5\xe9";

} // namespace

// Holds pointers to the form's own fields, so CreateBlock stores each control it makes straight
// into its member; the footer and sign-in blocks differ only in these values.
struct TfrmBaseRpt::Block {
    TGroupBox** Group;
    const char* GroupName;
    const char* Caption;
    TLabel** IDLabel;
    TEdit** IDEdit;
    const char* IDName;
    TF2Button** Button;
    const char* ButtonName;
    const char* Hint;
    TLabel** LineLabels[3];
    const char* LineCaptions[3];
    TEdit** Lines[3];
    const char* LineNames[3];
    TBitCheckBox** EveryPage;
    const char* EveryPageName;
    const char* EveryPageCaption;
};

const PropertyTable& TfrmBaseRpt::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TfrmBaseRpt", TfrmBaseOpt::Published(), {});
    return table;
}

TfrmBaseRpt::TfrmBaseRpt(TComponent* owner)
    : TfrmBaseOpt(owner)
{
    SetName("frmBaseRpt");
    CreateOutputControls();
    // The blocks are made before the handlers below are attached, since those handlers are set on
    // edits the blocks create.
    CreateBlock({&grpNote, "grpNote", "页脚", &lblNoteID, &edNoteID, "edNoteID", &btnNote, "btnNote",
                 "[F2]页脚信息查询", {&lblNote1, &lblNote2, &lblNote3}, {"页脚一", "页脚二", "页脚三"},
                 {&edNote1, &edNote2, &edNote3}, {"edNote1", "edNote2", "edNote3"}, &chkNoteEPPrint,
                 "chkNoteEPPrint", "每页打印页脚"});
    CreateBlock({&grpSignIn, "grpSignIn", "签核", &lblSignInID, &edSignInID, "edSignInID", &btnSignIn, "btnSignIn",
                 "[F2]签核信息查询", {&lblSignIn1, &lblSignIn2, &lblSignIn3}, {"签核一", "签核二", "签核三"},
                 {&edSignIn1, &edSignIn2, &edSignIn3}, {"edSignIn1", "edSignIn2", "edSignIn3"}, &chkSignInEPPrint,
                 "chkSignInEPPrint", "每页打印签核"});
    // Both number edits share one enter handler, which only records the text of whichever edit
    // sent it; the exit handlers differ by block.
    edNoteID->SetOnEnter(TNotifyEvent(this, &TfrmBaseRpt::edNoteIDEnter));
    edSignInID->SetOnEnter(TNotifyEvent(this, &TfrmBaseRpt::edNoteIDEnter));
    edNoteID->SetOnExit(TNotifyEvent(this, &TfrmBaseRpt::edNoteIDExit));
    edSignInID->SetOnExit(TNotifyEvent(this, &TfrmBaseRpt::edSignInIDExit));
    CreateActionButtons();
    btnPeriod->SetOnClick(TNotifyEvent(this, &TfrmBaseRpt::btnPeriodClick));
    btnOk->SetCaption("后台处理");
    // Runs last because it positions every control created above and reaches the block groups'
    // children by their creation order.
    PlaceSystemPage();
}

TfrmBaseRpt::~TfrmBaseRpt() = default;

void TfrmBaseRpt::CreateOutputControls()
{
    grpGenType = Make<TGroupBox>(this, tsOption2, "grpGenType");
    grpGenType->SetCaption("报表生成选项");
    grpGenType->SetHint("信息生成的类型");
    const struct { TBitCheckBox** field; const char* name; const char* caption; const char* hint; } boxes[] = {
        {&chkView, "chkView", "生成报表", "生成报表档"},
        {&chkHTML, "chkHTML", "可供网页浏览", "直接生成HTML"},
        {&chkDirectPrint, "chkDirectPrint", "直接打印", ""},
    };
    // All three boxes start at the same bounds; PlaceSystemPage later spreads them to tops 13, 28
    // and 43. Each click goes to chkViewClick, which rebuilds OutputFlags from all three.
    for (const auto& box : boxes) {
        *box.field = Make<TBitCheckBox>(this, grpGenType, box.name);
        (*box.field)->SetCaption(box.caption);
        (*box.field)->SetHint(box.hint);
        (*box.field)->SetBounds(8, 13, 130, 15);
        (*box.field)->SetOnClick(TNotifyEvent(this, &TfrmBaseRpt::chkViewClick));
    }
    chkView->SetChecked(true);
    chkDirectPrint->SetEnabled(false);

    lblDateType = Make<TLabel>(this, tsOption2, "lblDateType");
    lblDateType->SetCaption("日期类型");
    cboDateType = Make<TComboBox>(this, tsOption2, "cboDateType");
    cboDateType->SetStyle(csDropDownList);
    // The item order is the date kind: FillConditionValues sends the item index plus 1, and
    // SetupForm selects SysDateKind minus 1, so the third item is kind 3.
    for (const char* item : {"公历 YYYYMMDD", "公历 MMDDYYYY", "公历 DDMMYYYY", "民国年 YYMMDD", "民国年 YYYMMDD"})
        cboDateType->Items()->Add(item);
    lblDateType->SetFocusControl(cboDateType);
}

void TfrmBaseRpt::CreateBlock(const Block& block)
{
    // PlaceBlock reaches these controls by their position in the group, so the order in which they
    // are made here must not change.
    TGroupBox* group = *block.Group = Make<TGroupBox>(this, tsOption2, block.GroupName);
    group->SetCaption(block.Caption);
    // Each label is named after its edit ("edNote1" -> "lblNote1"), so that a language file reaches it.
    *block.IDLabel = Make<TLabel>(this, group, ("lbl" + AnsiString(block.IDName + 2)).c_str());
    (*block.IDLabel)->SetCaption("编号");
    *block.IDEdit = Make<TEdit>(this, group, block.IDName);
    (*block.IDEdit)->SetMaxLength(6);
    (*block.IDLabel)->SetFocusControl(*block.IDEdit);
    *block.Button = Make<TF2Button>(this, group, block.ButtonName);
    (*block.Button)->SetHint(block.Hint);
    (*block.Button)->SetGlyphIndex(81);
    (*block.Button)->SetF2Control(*block.IDEdit);
    // Each line's label is named from its edit by dropping the first two characters, as the
    // number's label is. SetupForm sets the 255 limit again.
    for (int i = 0; i < 3; ++i) {
        *block.LineLabels[i] = Make<TLabel>(this, group, ("lbl" + AnsiString(block.LineNames[i] + 2)).c_str());
        (*block.LineLabels[i])->SetCaption(block.LineCaptions[i]);
        *block.Lines[i] = Make<TEdit>(this, group, block.LineNames[i]);
        (*block.Lines[i])->SetMaxLength(255);
        (*block.LineLabels[i])->SetFocusControl(*block.Lines[i]);
    }
    *block.EveryPage = Make<TBitCheckBox>(this, group, block.EveryPageName);
    (*block.EveryPage)->SetCaption(block.EveryPageCaption);
}

void TfrmBaseRpt::CreateActionButtons()
{
    // When built is false for the web row, no button is made and btnWebDesign stays null, which is
    // why later code tests it before use. Lefts of 98, 173 and 248 with a width of 70 leave 5
    // pixels between the buttons.
    const struct {
        TBitBtn** field; const char* name; const char* caption; int left; void (TfrmBaseRpt::*click)(TObject*); bool built;
    } buttons[] = {
        // The earlier build has no web report.
        {&btnWebDesign, "btnWebDesign", "web报表", 98, &TfrmBaseRpt::btnWebDesignClick, Edition::HasWebReport},
        {&btnQuery, "btnQuery", "直接查询", 173, &TfrmBaseRpt::btnQueryClick, true},
        {&btnDesign, "btnDesign", "设计报表", 248, &TfrmBaseRpt::btnDesignClick, true},
    };
    for (const auto& b : buttons) {
        if (!b.built)
            continue;
        *b.field = Make<TBitBtn>(this, Panel1, b.name);
        (*b.field)->SetCaption(b.caption);
        (*b.field)->SetBounds(b.left, 9, 70, 25);
        (*b.field)->SetHint(b.caption);
        (*b.field)->SetOnClick(TNotifyEvent(this, b.click));
    }
    // The two follow the panel's right edge: placed for the form as it is now, they reach 390
    // and 490 when SetupForm widens the form.
    btnOk->SetLeft(390 - SetupWidthGain);
    btnCancel->SetLeft(490 - SetupWidthGain);
}

// --- Arrangement.

void TfrmBaseRpt::PlaceBlock(TGroupBox* group, int labelLeft, int labelTop, int checkTop)
{
    // Children in creation order: number label, number edit, F2 button, (line label, line edit) x 3, check box.
    const auto& children = group->ControlList();
    // The edit is placed first because its label's left is worked out from it: a label 40 wide
    // gives min(22, 53 - 3 - 40) = 10, while one 20 wide stays at 22.
    children[1]->SetBounds(53, 12, 65, 21);
    // The number's label ends before its edit, however long the language makes it.
    children[0]->SetLeft(std::min(22, children[1]->Left() - 3 - children[0]->Width()));
    children[0]->SetTop(16);
    static_cast<TF2Button*>(children[2])->AlignToControl();
    // Pair i puts its label at labelTop + 20 * i and its edit at 34 + 20 * i: for the footer's
    // third pair, that is label top 79 and edit top 74.
    for (int i = 0; i < 3; ++i) {
        children[3 + 2 * i]->SetLeft(labelLeft);
        children[3 + 2 * i]->SetTop(labelTop + 20 * i);
        children[4 + 2 * i]->SetBounds(53, 34 + 20 * i, 365, 21);
    }
    children[9]->SetBounds(148, checkTop, group == grpNote ? 261 : 200, 17);
}

void TfrmBaseRpt::PlaceSystemPage()
{
    lblToday->SetLeft(8);
    lblToday->SetTop(9);
    edPrintDate->SetBounds(70, 5, 75, edPrintDate->Height());
    edPrintDate->SetTabOrder(0);
    // The button is a square of the edit's height, 2 pixels right of it: left 70 + 75 + 2 = 147.
    btnPrintDate->SetBounds(edPrintDate->Left() + edPrintDate->Width() + 2, edPrintDate->Top(), edPrintDate->Height(),
                            edPrintDate->Height());
    // The date type list is as wide as its longest item (never narrower than designed) and ends
    // where it was designed to; its label stands before it.
    int widest = 140;
    // 24 is added to each item's text width. A widest text of 156 gives 180, which puts the list
    // at left 240, still ending at 420.
    for (int i = 0; i < cboDateType->Items()->Count(); ++i)
        widest = std::max(widest, cboDateType->ScreenTextWidth(cboDateType->Items()->Get(i)) + 24);
    cboDateType->SetBounds(420 - widest, 5, widest, 21);
    // The label's left is at most 224. It moves further left when the list or the label grows, so
    // that it ends 4 pixels before the list.
    lblDateType->SetLeft(std::min(224, cboDateType->Left() - 4 - lblDateType->Width()));
    lblDateType->SetTop(9);
    cboDateType->SetTabOrder(1);
    grpGenTime->SetTop(31);
    grpGenTime->SetWidth(225);
    grpGenTime->SetTabOrder(2);
    grpGenType->SetBounds(242, 31, 146, 62);
    grpGenType->SetTabOrder(3);
    chkView->SetTop(13);
    chkHTML->SetTop(28);
    chkDirectPrint->SetTop(43);
    if (chkNotify) {
        chkNotify->SetLeft(241);
        chkNotify->SetTop(120);
        chkNotify->SetTabOrder(4);
        btnNotify->SetLeft(350);
        btnNotify->SetTop(116);
    }
    // Tab orders run 0 to 6 down the page: print date, date type, schedule group, output group,
    // notify, footer, sign-in.
    grpNote->SetBounds(8, 152, 420, 99);
    grpNote->SetTabOrder(5);
    grpSignIn->SetBounds(8, 256, 420, 99);
    grpSignIn->SetTabOrder(6);
    PlaceBlock(grpNote, 10, 39, 15);
    PlaceBlock(grpSignIn, 9, 38, 16);
}

void TfrmBaseRpt::ArrangeSystemPage()
{
    // The base arranges first and these steps run after it, so this layer's minimum size of 585 by
    // 460 and its own positions hold over the base's.
    TfrmBaseOpt::ArrangeSystemPage();
    if (Height() < 460)
        SetHeight(460);
    if (Width() < 585)
        SetWidth(585);
    PlaceSystemPage();
}

// --- Creation and initialisation.

void TfrmBaseRpt::FormCreate(TObject* sender)
{
    TfrmBaseOpt::FormCreate(sender);
    // Clears the number the exit checks compare against, and ExtName, which is sent as the last
    // environment value.
    ExtName.clear();
    EnteredID.clear();
    if (btnWebDesign)
        btnWebDesign->SetLeft(btnPeriod->Left() + btnPeriod->Width() + 15);
}

void TfrmBaseRpt::SetupForm()
{
    TfrmBaseOpt::SetupForm();
    // FillEnvironment writes env[13] and env[14]. This layer's condition rows are addressed back
    // from offset + BaseRowCount, and InitFromHost adds 3 to both counts for a form report.
    EnvCount = 14;
    BaseRowCount = 4;
    SetConditionCount(0);
    // Built rather than assigned from a literal: GCC 12 warns falsely on the literal at -O3.
    ReportKind = AnsiString(1, 'R');
    OutputFlags = 1;
    cboDateType->SetItemIndex(SysDateKind - 1);
    for (TEdit* edit : {edNote1, edNote2, edNote3, edSignIn1, edSignIn2, edSignIn3})
        edit->SetMaxLength(255);
    SetWidth(Width() + SetupWidthGain);
}

bool TfrmBaseRpt::IsFormKind() const
{
    return UpperCase(ReportKind) == "F";
}

void TfrmBaseRpt::ApplyDefaults()
{
    // Both buttons start enabled, so when the program has no record both blocks stay editable.
    btnNote->SetEnabled(true);
    btnSignIn->SetEnabled(true);
    Variant row;
    if (QueryValue("CMSMT", "01", false, row, VarArrayOf({Variant(ProgramCode)})) && row.IsArray()
        && row.HighBound() >= row.LowBound()) {
        // The row is converted to interface text before its columns are read: 0 and 6 are the
        // numbers, 3 to 5 and 9 to 11 the lines, 1 and 7 the flags.
        row = VxConverter->DataToInterface(row);
        edNoteID->SetText(TextOf(row, 0));
        edNote1->SetText(TextOf(row, 3));
        edNote2->SetText(TextOf(row, 4));
        edNote3->SetText(TextOf(row, 5));
        // Only "Y" enables the lookup; any other value disables it.
        btnNote->SetEnabled(TextOf(row, 1) == "Y");
        edSignInID->SetText(TextOf(row, 6));
        edSignIn1->SetText(TextOf(row, 9));
        edSignIn2->SetText(TextOf(row, 10));
        edSignIn3->SetText(TextOf(row, 11));
        btnSignIn->SetEnabled(TextOf(row, 7) == "Y");
    }
    // An edit turns read-only exactly when its block's button is disabled, so a locked block keeps
    // the configured text.
    for (TEdit* edit : {edNoteID, edNote1, edNote2, edNote3})
        edit->SetReadOnly(!btnNote->Enabled());
    for (TEdit* edit : {edSignInID, edSignIn1, edSignIn2, edSignIn3})
        edit->SetReadOnly(!btnSignIn->Enabled());
}

bool TfrmBaseRpt::InitFromHost(const Variant& params)
{
    // EnableActions below runs even when the base fails, but this layer's own setup runs only on
    // success.
    bool result = TfrmBaseOpt::InitFromHost(params);
    if (result) {
        try {
            ApplyDefaults();
            if (IsFormKind()) {
                // A form report gets three more rows, for font, font size and print width, placed
                // before the common three.
                ConditionCount += 3;
                BaseRowCount += 3;
                btnQuery->Hide();
            }
            if (GetSysInfo("SYS026") == "2") {
                // Index 4 goes first so that index 3 still names the original fourth item; in the
                // other order, no index 4 would be left to delete.
                cboDateType->Items()->Delete(4);
                cboDateType->Items()->Delete(3);
            }
            switch (InterfaceConversion()) {
            case cmNone: ReportFont = "宋体"; break;
            case cmGBToBig5: ReportFont = MachineCodePage() != "950" ? "MingLiU" : MingLiUBig5; break;
            case cmGBFont: ReportFont = "SimSun"; break;
            default: break;
            }
        } catch (const std::exception& error) {
            RecordError(error.what());
            result = false;
        }
    }
    EnableActions();
    return result;
}

void TfrmBaseRpt::EnableActions()
{
    btnQuery->SetEnabled(LocalServer);
    btnDesign->SetEnabled(LocalServer);
    // The earlier build has no program-master switch: a local server alone allows the direct query.
    if constexpr (!Edition::HasQuerySwitch)
        return;
    Variant program;
    // With the switch, a program record whose column 3 is "Y" turns the direct query off; a failed
    // lookup leaves LocalServer alone deciding.
    if (QueryValue("ADMMB", "11", false, program, VarArrayOf({Variant(UpperCase(ProgramCode))}))
        && TextOf(program, 3) == "Y")
        btnQuery->SetEnabled(false);
}

void TfrmBaseRpt::btnPeriodClick(TObject* sender)
{
    TfrmBaseOpt::btnPeriodClick(sender);
    // The direct actions run the report once, now: a periodic job can only be submitted.
    const bool periodic = btnPeriod->Down();
    // The web button is switched only here, never by EnableActions.
    if (btnWebDesign)
        btnWebDesign->SetEnabled(!periodic);
    if (periodic) {
        btnQuery->SetEnabled(false);
        btnDesign->SetEnabled(false);
        return;
    }
    // Leaving the schedule checks the server and the program record again, rather than enabling
    // both buttons outright.
    EnableActions();
}

// --- Output choice.

void TfrmBaseRpt::chkViewClick(TObject*)
{
    // With all three cleared, the message is shown and OutputFlags keeps its last value; the
    // handler does not recheck any box.
    if (!chkHTML->Checked() && !chkView->Checked() && !chkDirectPrint->Checked()) {
        ShowMessageFmt("I", "000005", {});
        return;
    }
    // Rebuilt from scratch as bits: with view and HTML checked, the value is 1 | 2 = 3.
    OutputFlags = 0;
    if (chkView->Checked())
        OutputFlags |= 1;
    if (chkHTML->Checked())
        OutputFlags |= 2;
    if (chkDirectPrint->Checked())
        OutputFlags |= 4;
}

// --- Footer and sign-in.

void TfrmBaseRpt::DoLookup(Word key, TControl* control)
{
    // Only the two number edits get this block's lookup; every other control, and a null one, goes
    // to the option layer.
    if (!control || (control != edNoteID && control != edSignInID)) {
        TfrmBaseOpt::DoLookup(key, control);
        return;
    }
    const bool note = control == edNoteID;
    Variant result;
    // The lookup asks for kind "1" for the footer and "2" for sign-in, the same kinds
    // ValidateBlock uses.
    F2Query("CMSMS", "01", VarArrayOf({Variant(note ? "1" : "2")}), "", false, result);
    Variant row;
    if (!FirstChosenRow(result, row))
        return;
    TEdit* const lines[] = {note ? edNote1 : edSignIn1, note ? edNote2 : edSignIn2, note ? edNote3 : edSignIn3};
    control->SetText(TextOf(row, 0));
    // Recording the chosen number makes the exit check that follows see no change and skip its
    // server query.
    EnteredID = control->Text();
    for (int i = 0; i < 3; ++i)
        lines[i]->SetText(TextOf(row, 2 + i));
}

void TfrmBaseRpt::edNoteIDEnter(TObject* sender)
{
    if (auto* edit = dynamic_cast<TEdit*>(sender))
        EnteredID = edit->Text();
}

void TfrmBaseRpt::ValidateBlock(TEdit* idEdit, TEdit* const lines[3], const char* kind, const char* message)
{
    const AnsiString id = idEdit->Text();
    // A number equal to the one on entry, or to the last lookup's choice, keeps its lines.
    if (id == EnteredID)
        return;
    // Everything is cleared first, so both a blank number and a failed check leave the block
    // empty.
    idEdit->SetText("");
    for (int i = 0; i < 3; ++i)
        lines[i]->SetText("");
    if (Trim(id).empty())
        return;
    Variant row;
    // When found, the number is put back and its lines are filled from columns 1 to 3.
    if (QueryValue("CMSMS", "01", false, row, VarArrayOf({Variant(kind), Variant(id)}))) {
        idEdit->SetText(id);
        for (int i = 0; i < 3; ++i)
            lines[i]->SetText(TextOf(row, 1 + i));
        return;
    }
    // When not found, the block stays empty, a warning names the block's message, and focus
    // returns to the number edit if it can take it.
    ShowMessageFmt("W", "000004", {Variant(ResolveMessage("R", message))});
    if (idEdit->CanFocus())
        idEdit->SetFocus();
}

void TfrmBaseRpt::edNoteIDExit(TObject*)
{
    TEdit* const lines[] = {edNote1, edNote2, edNote3};
    ValidateBlock(edNoteID, lines, "1", "100235");
}

void TfrmBaseRpt::edSignInIDExit(TObject*)
{
    TEdit* const lines[] = {edSignIn1, edSignIn2, edSignIn3};
    ValidateBlock(edSignInID, lines, "2", "100236");
}

void TfrmBaseRpt::BuildSaveList()
{
    TfrmBaseOpt::BuildSaveList();
    for (TGroupBox* group : {grpNote, grpSignIn}) {
        // Each named edit adds "name.text;" and each named check box adds "name.checked;", e.g.
        // "edNote1.text;" and "chkNoteEPPrint.checked;". Unnamed controls and those of other
        // classes add nothing.
        for (TControl* child : group->ControlList()) {
            if (child->Name().empty())
                continue;
            if (child->InheritsFrom("TCustomEdit"))
                SaveList += child->Name() + ".text;";
            else if (child->InheritsFrom("TCheckBox") || child->InheritsFrom("TBitCheckBox"))
                SaveList += child->Name() + ".checked;";
        }
    }
}

// --- Request rows.

bool TfrmBaseRpt::FillEnvironment(Variant& env, int count)
{
    if (!TfrmBaseOpt::FillEnvironment(env, count))
        return false;
    env[13] = OutputFlags & 7;
    env[14] = ExtName;
    return true;
}

bool TfrmBaseRpt::FillConditionTexts(Variant& texts, int offset)
{
    if (!TfrmBaseOpt::FillConditionTexts(texts, offset))
        return false;
    try {
        // Rows run back from b. With offset 10 and BaseRowCount 4, b is 14, and sign-in, footer
        // and date type take 11, 12 and 13. For a form report BaseRowCount is 7 and b is 17: the
        // font rows take 11 to 13 and the common rows 14 to 16. FillConditionValues uses the same
        // indexes.
        const int b = offset + BaseRowCount;
        if (IsFormKind()) {
            const struct { const char* key; const char* def; int back; } rows[] = {
                {"sFont", "字型", 6}, {"sFontSize", "字型大小", 5}, {"sRepWidth", "报表可印宽度", 4}};
            for (const auto& r : rows)
                texts[b - r.back] = VxConverter->DataToInterface(
                    VarArrayOf({Variant(LangText("TfrmBaseRpt", r.key, r.def)), Variant("")}));
        }
        texts[b - 3] = TextRow(grpSignIn->Caption(), "grpSignIn");
        texts[b - 2] = TextRow(grpNote->Caption(), "grpNote");
        texts[b - 1] = TextRow(lblDateType->Caption(), "cboDateType");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TfrmBaseRpt::FillConditionValues(Variant& values, int offset)
{
    if (!TfrmBaseOpt::FillConditionValues(values, offset))
        return false;
    try {
        const int b = offset + BaseRowCount;
        if (IsFormKind()) {
            values[b - 6] = ReportFont;
            values[b - 5] = ReportFontSize;
            values[b - 4] = ReportWidth;
        }
        // Each block's value is its check box's caption and state, then the number and its three
        // lines.
        auto block = [](TBitCheckBox* everyPage, TEdit* id, TEdit* l1, TEdit* l2, TEdit* l3) {
            return VarArrayOf({Variant(everyPage->Caption()), Variant(everyPage->Checked()), Variant(id->Text()),
                               Variant(l1->Text()), Variant(l2->Text()), Variant(l3->Text())});
        };
        values[b - 3] = block(chkSignInEPPrint, edSignInID, edSignIn1, edSignIn2, edSignIn3);
        values[b - 2] = block(chkNoteEPPrint, edNoteID, edNote1, edNote2, edNote3);
        // With nothing selected the index is -1, so the kind sent is 0 with an empty text.
        const int index = cboDateType->ItemIndex();
        values[b - 1] = VarArrayOf({Variant(index + 1),
                                    Variant(index >= 0 ? cboDateType->Items()->Get(index) : AnsiString())});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace kvtr
