/*
 * Tests the cost report form TfrmKvtr58 on its own. It checks the three-part request the form
 * builds (environment, texts and values, each with rows from 1), how the host's answers set it up,
 * the checks made on leaving fields, lookups, the output and schedule buttons, and the layout of
 * controls and windows. TfrmKvtr58F turns the form into a report of kind F, which adds font rows.
 * TfrmKvtr58Faulty damages the value array after the normal fill, so the build's row and bound
 * checks can be triggered. ExpectRows compares an array row by row, and Outsiders lists visible
 * controls that leave their parent's usable area.
 */
#include "jobs/JobsTestSupport.h"

#include "controls/TBitCheckBox.h"
#include "controls/TF2Button.h"
#include "controls/TGSpeedButton.h"
#include "controls/TSelectPanel.h"
#include "controls/TVxRadioGroup.h"
#include "controls/TYenCheckBox.h"
#include "controls/TYenListView.h"
#include "controls/TYenMaskEdit.h"
#include "framework/TfrmGeneCondition.h"
#include "infra/Edition.h"
#include "infra/LibStrs.h"
#include "platform/runtime/DateTime.h"
#include "platform/forms/Keys.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TGroupBox.h"
#include "platform/controls/TListItems.h"
#include "platform/controls/TMaskEdit.h"
#include "platform/controls/TPageControl.h"
#include "platform/controls/TPanel.h"
#include "platform/controls/TSpeedButton.h"
#include "platform/controls/TTabSheet.h"
#include "platform/controls/TToolButton.h"
#include "platform/forms/TApplication.h"
#include "reports/TfrmKvtr58.h"

#include <QTreeView>

using namespace kvtr;
using namespace kvtr::test;

namespace {

// One row of the texts array: the condition's caption and the name of its control.
Variant Pair(const char* a, const char* b)
{
    return VarArrayOf({Variant(a), Variant(b)});
}

// The value of a radio group or combo box: an index starting at 1 (item index 0 is sent as 1) and
// the caption of the item.
Variant Choice(int index, const char* text)
{
    return VarArrayOf({Variant(index), Variant(text)});
}

// The value of a sign-in or footer group: caption, every-page flag, number and three lines.
Variant Block(const char* caption, bool everyPage, const char* id, const char* l1, const char* l2, const char* l3)
{
    return VarArrayOf({Variant(caption), Variant(everyPage), Variant(id), Variant(l1), Variant(l2), Variant(l3)});
}

/// The cost report form as a report of kind "F", with its font rows.
class TfrmKvtr58F : public TfrmKvtr58 {
public:
    explicit TfrmKvtr58F(TComponent* owner)
        : TfrmKvtr58(owner)
    {
    }
    // The base setup runs first so these three values replace what it set; they become rows 8 to
    // 10 in the kind F test.
    void SetupForm() override
    {
        TfrmKvtr58::SetupForm();
        ReportKind = "F";
        ReportFontSize = 9;
        ReportWidth = 136;
    }
};

/// The cost report form with one of its rows left unwritten or its value array cut short.
class TfrmKvtr58Faulty : public TfrmKvtr58 {
public:
    explicit TfrmKvtr58Faulty(TComponent* owner)
        : TfrmKvtr58(owner)
    {
    }
    bool FillConditionValues(Variant& values, int offset) override
    {
        // Damage is applied only after a successful base fill, so a failing fill still reports its
        // own result.
        if (!TfrmKvtr58::FillConditionValues(values, offset))
            return false;
        if (ForgottenRow > 0)
            values[ForgottenRow] = Variant::Null();
        if (ShortBy > 0)
            values.Array().Redim(values.HighBound() - ShortBy);
        return true;
    }
    int ForgottenRow = 0;
    int ShortBy = 0;
};

using Kvtr58Test = JobFormTest<TfrmKvtr58>;
using Kvtr58FaultyTest = JobFormTest<TfrmKvtr58Faulty>;
using Kvtr58FormKindTest = JobFormTest<TfrmKvtr58F>;

/// The visible controls under parent that leave its client area, or that in a group box reach
/// the frame line or the frame, as "parent/control" texts.
void CollectOutsiders(const TWinControl* parent, std::vector<std::string>& outsiders)
{
    // In a group box the usable area starts 2 pixels inside the sides and bottom and one pixel
    // below the frame line under the caption, so a control touching the frame counts as outside.
    TRect area = parent->ClientRect();
    if (const auto* group = dynamic_cast<const TGroupBox*>(parent))
        area = Rect(2, TGroupBox::FrameTop(group->CaptionHeight()) + 1, parent->Width() - 2, parent->Height() - 2);
    for (const TControl* control : parent->ControlList()) {
        // A hidden control is skipped with all its children, so hidden parts of a layout are never
        // measured.
        if (!control->Visible())
            continue;
        const TRect r = control->BoundsRect();
        if (r.Left < area.Left || r.Top < area.Top || r.Right > area.Right || r.Bottom > area.Bottom)
            outsiders.push_back(parent->Name() + "/" + control->Name());
        // Windowed children are checked against their own area in turn, so every level reports
        // against its direct parent.
        if (const auto* windowed = dynamic_cast<const TWinControl*>(control))
            CollectOutsiders(windowed, outsiders);
    }
}

std::vector<std::string> Outsiders(const TWinControl* parent)
{
    std::vector<std::string> outsiders;
    CollectOutsiders(parent, outsiders);
    return outsiders;
}

Variant ItemRow(const char* code, const char* name)
{
    return VarArrayOf({Variant(code), Variant(name)});
}

void ExpectRows(const Variant& actual, const std::vector<Variant>& expected, const char* what)
{
    // ASSERT failures here leave only this helper; the calling test continues with the remaining
    // checks.
    ASSERT_TRUE(actual.IsArray()) << what;
    ASSERT_EQ(actual.LowBound(), 1) << what;
    ASSERT_EQ(actual.HighBound(), static_cast<int>(expected.size())) << what;
    // Rows are compared from 1, while the expected vector is indexed from 0.
    for (int row = 1; row <= actual.HighBound(); ++row)
        EXPECT_EQ(actual[row], expected[static_cast<std::size_t>(row - 1)]) << what << " row " << row << ": "
                                                                             << actual[row].Debug();
}

} // namespace

TEST_F(Kvtr58Test, RequestAfterInitialisationMatchesEveryRowOfTheLayout)
{
    ASSERT_TRUE(Open());
    ASSERT_TRUE(frm->BuildRequest());
    const Variant& request = frm->Request;
    // A high bound of 2 means three parts: environment, texts and values.
    ASSERT_EQ(request.HighBound(), 2);

    Variant env = request[0];
    // Rows 7 and 11 carry the current time, so they are checked for closeness to Now and then
    // blanked before the exact comparison.
    for (int row : {7, 11}) {
        EXPECT_EQ(env[row].Type(), VarType::Date) << row;
        EXPECT_NEAR(env[row].ToDate(), Now(), 1.0 / 24 / 60) << row;
        env[row] = Variant();
    }
    ExpectRows(env,
               {Variant("KVTR58"), Variant(14), Variant(11), Variant("C1"), Variant("U1"), Variant("DB1"), Variant(),
                Variant("KVTR58S.Class1"), Variant("R"), Variant(0), Variant(), Variant(""), Variant(1), Variant("")},
               "environment");
    ExpectRows(request[1],
               {Pair("选择品号", "sp01"), Pair("选择有效日期", "me02"), Pair("呈现方式", "rg03"),
                Pair("计算损耗率", "chk04"), Pair("仅打印纳入标准成本元件品号", "chk05"),
                Pair("不同主件品号分页", "chk06"), Pair("正式品号成本计算依据", "rg07"), Pair("签核", "grpSignIn"),
                Pair("页脚", "grpNote"), Pair("日期类型", "cboDateType"), Pair("制表日期", "edPrintDate")},
               "texts");
    // The item panel's value starts with a marker character that differs from the one list mode
    // sends, followed here by empty begin and end texts.
    ExpectRows(request[2],
               {VarArrayOf({Variant("\x04"), Variant(""), Variant("")}), Variant(""), Choice(1, "标准批量"),
                Variant("N"), Variant("Y"), Variant("N"), Choice(1, "标准进价"),
                Block("每页打印签核", false, "", "", "", ""), Block("每页打印页脚", false, "", "", "", ""),
                Choice(1, "公历 YYYYMMDD"), Variant("")},
               "values");
}

TEST_F(Kvtr58Test, InitialisationSetsLimitsSchemePropertiesAndButtons)
{
    // Twelve values: the first six set the footer and the next six the sign-in; the second of each
    // ("Y" or "N") decides whether that group can be edited.
    Host->Validator->Answers["CMSMT;01;KVTR58"] =
        VarArrayOf({Variant("N01"), Variant("Y"), Variant(""), Variant("n1"), Variant("n2"), Variant("n3"),
                    Variant("S01"), Variant("N"), Variant(""), Variant("s1"), Variant("s2"), Variant("s3")});
    ASSERT_TRUE(Open());
    EXPECT_EQ(frm->sp01->BeginEdit()->MaxLength(), 20);
    EXPECT_EQ(frm->sp01->FinalEdit()->MaxLength(), 20);
    ASSERT_FALSE(frm->PageEndControls.empty());
    EXPECT_EQ(frm->PageEndControls.back(), frm->chk06);
    // The order of this list is the order in which the control states are saved.
    EXPECT_EQ(frm->SaveList,
              "sp01.style;me02.text;rg03.itemindex;rg07.itemindex;chk04.checked;chk05.checked;chk06.checked;"
              "edNoteID.text;edNote1.text;edNote2.text;edNote3.text;chkNoteEPPrint.checked;"
              "edSignInID.text;edSignIn1.text;edSignIn2.text;edSignIn3.text;chkSignInEPPrint.checked;");
    EXPECT_EQ(frm->ReportFont, "宋体");
    EXPECT_TRUE(frm->btnQuery->Enabled()) << "the server is local";
    EXPECT_TRUE(frm->btnDesign->Enabled());
    EXPECT_EQ(frm->btnOk->Caption(), "后台处理");

    EXPECT_EQ(frm->edNoteID->Text(), "N01");
    EXPECT_EQ(frm->edNote3->Text(), "n3");
    EXPECT_TRUE(frm->btnNote->Enabled());
    EXPECT_FALSE(frm->edNote1->ReadOnly());
    EXPECT_EQ(frm->edSignInID->Text(), "S01");
    EXPECT_EQ(frm->edSignIn1->Text(), "s1");
    // The sign-in's "N" leaves its button disabled and its fields read-only, while the footer's
    // "Y" leaves them editable.
    EXPECT_FALSE(frm->btnSignIn->Enabled());
    EXPECT_TRUE(frm->edSignInID->ReadOnly());
    EXPECT_TRUE(frm->edSignIn3->ReadOnly());
}

TEST_F(Kvtr58Test, ProgramMasterSwitchDisablesTheDirectQuery)
{
    if constexpr (!Edition::HasQuerySwitch)
        GTEST_SKIP() << "the earlier build has no program-master switch for the direct query";
    // The fourth value "Y" of this answer disables the direct query while the design action stays
    // available.
    Host->Validator->Answers["ADMMB;11;KVTR58"] = VarArrayOf({Variant(""), Variant(""), Variant(""), Variant("Y")});
    ASSERT_TRUE(Open());
    EXPECT_FALSE(frm->btnQuery->Enabled());
    EXPECT_TRUE(frm->btnDesign->Enabled());
}

TEST_F(Kvtr58Test, ADateThatIsNoDateIsNamedByItsConditionWithADateInTheFormItTakes)
{
    Host->Messages["E000005"] = "Bad date or time! %s";
    ASSERT_TRUE(Open());
    frm->Show();
    Application->ProcessMessages();
    // Focus enters the date field and then moves away, which triggers its check.
    frm->me02->SetFocus();
    frm->me02->SetText("2024/13/45");
    frm->rg03->SetFocus();
    // The example is today's date in the form the field expects, so the message shows the user a
    // valid input.
    const AnsiString example = FormatDate(1, "/", Date());
    EXPECT_EQ(Shown(), std::vector<std::string>{"Bad date or time! 选择有效日期: " + example});
    // Focus is sent back to the date field that failed the check.
    EXPECT_EQ(frm->ActiveControl(), frm->me02);
}

TEST_F(Kvtr58Test, ListModeAndAFilledFormReachTheServerAsWideStrings)
{
    ASSERT_TRUE(Open());
    // SetUserChoice(false) switches the panel from range mode to list mode before rows are added.
    frm->sp01->SetUserChoice(false);
    ASSERT_FALSE(frm->sp01->IsRangeMode());
    frm->sp01->AddRow({"A-1", "Item A"});
    frm->sp01->AddRow({"B-2", "Item B"});
    frm->me02->SetText("2024/05/01");
    frm->rg03->SetItemIndex(1);
    frm->rg07->SetItemIndex(1);
    frm->chk04->Click();
    frm->edPrintDate->SetText("2024/12/31");
    frm->btnOk->Click();

    ASSERT_EQ(Server->Requests.size(), 1u);
    const Variant& values = Sent()[2];
    // In list mode the marker is followed by one array for each row added, each holding code and
    // name.
    EXPECT_EQ(values[1], VarArrayOf({Variant(u"\x05"), VarArrayOf({Variant(u"A-1"), Variant(u"Item A")}),
                                     VarArrayOf({Variant(u"B-2"), Variant(u"Item B")})}));
    EXPECT_EQ(values[2], Variant(u"20240501"));
    // Item index 1 is sent as 2 with its caption, one more than the index.
    EXPECT_EQ(values[3], VarArrayOf({Variant(2), Variant(u"单一数量")}));
    EXPECT_EQ(values[4], Variant(u"Y"));
    EXPECT_EQ(values[7], VarArrayOf({Variant(2), Variant(u"标准成本")}));
    EXPECT_EQ(values[11], Variant(u"20241231"));
    EXPECT_EQ(Sent()[1][1], VarArrayOf({Variant(u"选择品号"), Variant(u"sp01")}));
    EXPECT_EQ(frm->ResultValue, Variant("JOB1"));
}

TEST_F(Kvtr58Test, IncompletePrintDateIsSentEmpty)
{
    ASSERT_TRUE(Open());
    for (const char* text : {"2004/12/", "/12/31", "    /  /  "}) {
        // A date missing its day, its year or all its digits is sent as an empty string instead of
        // a partial one.
        frm->edPrintDate->SetText(text);
        ASSERT_TRUE(frm->BuildRequest());
        EXPECT_EQ(frm->Request[2][11], Variant("")) << text;
    }
}

TEST_F(Kvtr58Test, OutputChoiceKeepsAtLeastOneOutput)
{
    Host->Messages["I000005"] = "Choose an output";
    ASSERT_TRUE(Open());
    // The HTML box adds 2 to the initial flag of 1, giving 3, which is row 13 of the environment.
    frm->chkHTML->Click();
    EXPECT_EQ(frm->OutputFlags, 3);
    ASSERT_TRUE(frm->BuildRequest());
    EXPECT_EQ(frm->Request[0][13], Variant(3));

    frm->chkView->Click();
    EXPECT_EQ(frm->OutputFlags, 2);
    EXPECT_TRUE(Dialogs->Records().empty());
    // Unchecking HTML with view already off would leave no output, so the click is refused with
    // I000005 and the box stays checked.
    frm->chkHTML->Click();
    EXPECT_EQ(Shown(), std::vector<std::string>{"Choose an output"});
    EXPECT_FALSE(frm->chkHTML->Checked());
    ASSERT_TRUE(frm->BuildRequest());
    EXPECT_EQ(frm->Request[0][13], Variant(2));
}

TEST_F(Kvtr58Test, RepublicEraDateKindWithGregorianOnlyLeavesNoDateType)
{
    // Sys001 "4" with SYS026 "2" gives three date kinds and none selected, so the value is index 0
    // with no text.
    Host->Counter->SysInfo = {{"VXR002", "Demo Co"}, {"Sys001", "4"}, {"Sys002", "/"}, {"SYS026", "2"}};
    ASSERT_TRUE(Open());
    EXPECT_EQ(frm->cboDateType->Items()->Count(), 3);
    EXPECT_EQ(frm->cboDateType->ItemIndex(), -1);
    ASSERT_TRUE(frm->BuildRequest());
    EXPECT_EQ(frm->Request[2][10], Choice(0, ""));
}

TEST_F(Kvtr58Test, FooterAndSignInNumbersAreCheckedOnLeaving)
{
    Host->Messages["W000004"] = "Not found: %s";
    Host->Messages["R100236"] = "sign-in";
    Host->Validator->Answers["CMSMS;01;1"] = VarArrayOf({Variant("F01"), Variant("line 1"), Variant("line 2"),
                                                         Variant("line 3")});
    ASSERT_TRUE(Open());

    // Enter records the current number and Exit compares against it; the same Enter handler serves
    // the sign-in field too (see below).
    frm->edNoteIDEnter(frm->edNoteID);
    frm->edNoteID->SetText("F01");
    frm->edNoteIDExit(frm->edNoteID);
    EXPECT_EQ(frm->edNoteID->Text(), "F01");
    EXPECT_EQ(frm->edNote1->Text(), "line 1");
    EXPECT_EQ(frm->edNote3->Text(), "line 3");
    EXPECT_TRUE(Dialogs->Records().empty());

    // Leaving without a change looks nothing up.
    const auto calls = Host->Validator->Calls.size();
    frm->edNoteIDEnter(frm->edNoteID);
    frm->edNoteIDExit(frm->edNoteID);
    EXPECT_EQ(Host->Validator->Calls.size(), calls);

    frm->edNoteIDEnter(frm->edSignInID);
    frm->edSignInID->SetText("S9");
    frm->edSignIn1->SetText("old");
    frm->edSignInIDExit(frm->edSignInID);
    // An unknown number shows W000004 filled with the R100236 text, and clears both the number and
    // its lines.
    EXPECT_EQ(Shown(), std::vector<std::string>{"Not found: sign-in"});
    EXPECT_EQ(frm->edSignInID->Text(), "");
    EXPECT_EQ(frm->edSignIn1->Text(), "");

    // An emptied number clears its group without a word.
    frm->edNoteIDEnter(frm->edNoteID);
    frm->edNoteID->SetText("");
    frm->edNoteIDExit(frm->edNoteID);
    EXPECT_EQ(frm->edNote1->Text(), "");
    // The dialog count stays at the one from the sign-in step.
    EXPECT_EQ(Dialogs->Records().size(), 1u);
}

TEST_F(Kvtr58Test, FooterLookupTakesOnlyARowThatWasChosen)
{
    ASSERT_TRUE(Open());
    frm->Show();
    // Ctrl+Tab runs before the footer number field gets the focus the lookup acts on.
    frm->SimulateKey(VK_TAB, {ssCtrl});
    frm->edNoteID->SetFocus();
    ASSERT_EQ(frm->ActiveControl(), frm->edNoteID);
    // A two-dimensional array, 2 by 5, holding "F01" in its first cell.
    VariantArray grid(0, 1, 0, 4);
    grid.At(0, 0) = "F01";
    struct Case { const char* what; Variant answer; const char* id; const char* line1; const char* line3; };
    // Only an array whose first element is a one-dimensional row is taken, here code, title and
    // three lines; a grid, plain values or an empty answer leave the fields empty.
    const Case cases[] = {
        {"no answer", Variant(), "", "", ""},
        {"an empty list", VarArrayOf({}), "", "", ""},
        {"a grid", Variant(grid), "", "", ""},
        {"a single value", Variant("F01"), "", "", ""},
        {"a list of values", VarArrayOf({Variant("F01"), Variant("x")}), "", "", ""},
        {"a row of a grid", VarArrayOf({Variant(grid)}), "", "", ""},
        {"a chosen row", VarArrayOf({VarArrayOf({Variant("F01"), Variant("Title"), Variant("line 1"), Variant("line 2"), Variant("line 3")})}),
         "F01", "line 1", "line 3"},
    };
    for (const Case& c : cases) {
        Host->Lookup->F2Answer = c.answer;
        EXPECT_NO_THROW(frm->SimulateKey(VK_F2)) << c.what;
        EXPECT_EQ(frm->edNoteID->Text(), c.id) << c.what;
        EXPECT_EQ(frm->edNote1->Text(), c.line1) << c.what;
        EXPECT_EQ(frm->edNote3->Text(), c.line3) << c.what;
    }
    // Each case makes exactly one lookup call, whatever it answers, and shows no dialog.
    EXPECT_EQ(Host->Lookup->Calls.size(), std::size(cases));
    EXPECT_TRUE(Dialogs->Records().empty());
}

TEST_F(Kvtr58Test, LookupsFillTheItemPanelAndTheEffectiveDate)
{
    // The day answer comes as "20240501" and is shown in the field as "2024/05/01".
    Host->Lookup->DayAnswer = "20240501";
    Host->Lookup->F2Answer = VarArrayOf({VarArrayOf({Variant("A-1"), Variant("Item A")})});
    ASSERT_TRUE(Open());
    frm->DoLookup(VK_F2, frm->me02);
    EXPECT_EQ(frm->me02->Text(), "2024/05/01");

    frm->DoLookup(VK_F2, frm->sp01->BeginEdit());
    ASSERT_FALSE(Host->Lookup->Calls.empty());
    const FakeCall& call = Host->Lookup->Calls.back();
    EXPECT_EQ(call.Name, "F2GetData");
    // The item lookup is asked for "BOMMI" with "01", and its first row's code fills the begin
    // edit.
    EXPECT_EQ(call.Args.at(0)[0], Variant("BOMMI"));
    EXPECT_EQ(call.Args.at(0)[1], Variant("01"));
    EXPECT_EQ(frm->sp01->BeginText(), "A-1");
}

TEST_F(Kvtr58FormKindTest, FormKindAddsFontRowsBeforeTheFrameworkRows)
{
    ASSERT_TRUE(Open());
    // Kind F has 14 conditions against 11 for kind R; the three font rows push the framework rows
    // from 8–11 to 11–14.
    EXPECT_EQ(frm->ConditionCount, 14);
    EXPECT_EQ(frm->BaseRowCount, 7);
    // The direct query button is hidden for kind F.
    EXPECT_FALSE(frm->btnQuery->Visible());
    ASSERT_TRUE(frm->BuildRequest());
    const Variant& texts = frm->Request[1];
    const Variant& values = frm->Request[2];
    ASSERT_EQ(texts.HighBound(), 14);
    EXPECT_EQ(frm->Request[0][3], Variant(14));
    EXPECT_EQ(texts[8], Pair("字型", ""));
    EXPECT_EQ(texts[9], Pair("字型大小", ""));
    EXPECT_EQ(texts[10], Pair("报表可印宽度", ""));
    EXPECT_EQ(values[8], Variant("宋体"));
    EXPECT_EQ(values[9], Variant(9));
    EXPECT_EQ(values[10], Variant(136));
    EXPECT_EQ(texts[11], Pair("签核", "grpSignIn"));
    EXPECT_EQ(texts[12], Pair("页脚", "grpNote"));
    EXPECT_EQ(texts[13], Pair("日期类型", "cboDateType"));
    EXPECT_EQ(texts[14], Pair("制表日期", "edPrintDate"));
    EXPECT_EQ(values[1], VarArrayOf({Variant("\x04"), Variant(""), Variant("")}));
}

TEST_F(Kvtr58FaultyTest, UnfilledOrMissingRowsStopTheBuildWithTheirNumbers)
{
    // Each message names the condition list, the row count 11 and either the faulty row or the new
    // high bound.
    Host->Messages["W000002"] = "bound %s %s %s";
    Host->Messages["W000003"] = "row %s %s %s";
    ASSERT_TRUE(Open());
    const struct { int forgotten; int shortBy; const char* expect; } cases[] = {
        {4, 0, "row 选择条件信息 11 4"},
        {11, 0, "row 选择条件信息 11 11"},
        {0, 2, "bound 选择条件信息 11 9"},
    };
    for (const auto& c : cases) {
        Dialogs->Clear();
        frm->ForgottenRow = c.forgotten;
        frm->ShortBy = c.shortBy;
        // Keeping the form open after the attempt lets all three cases run on one form.
        frm->ExitAfterSubmit = false;
        frm->btnOk->Click();
        EXPECT_TRUE(Server->Requests.empty()) << c.expect;
        EXPECT_EQ(Shown(), std::vector<std::string>{c.expect});
    }
}

TEST_F(Kvtr58Test, EveryControlFitsItsPageAndItsGroupAtTheDesignSize)
{
    ASSERT_TRUE(Open());
    frm->Show();
    // A person looks at the system options page too (it is arranged when first shown).
    frm->pgOption->SetActivePageIndex(1);
    for (int i = 0; i < frm->pgOption->PageCount(); ++i) {
        const TTabSheet* page = frm->pgOption->Pages(i);
        EXPECT_EQ(Outsiders(page), std::vector<std::string>()) << page->Name();
    }
    // The item panel's list mode and its range mode share the panel's size.
    frm->sp01->ChoiceBox()->Click();
    EXPECT_EQ(Outsiders(frm->sp01), std::vector<std::string>()) << "list mode";
}

TEST_F(Kvtr58Test, TheSchemeDialogHoldsEveryControlInsideItsWindow)
{
    ASSERT_TRUE(Open());
    frm->Show();
    bool asked = false;
    // Runs when the form shows the scheme dialog; the cancel click closes it, and asked proves the
    // action ran at all.
    Dialogs->Act([&asked](TForm& form) {
        asked = true;
        auto& dialog = dynamic_cast<TfrmGeneCondition&>(form);
        EXPECT_EQ(Outsiders(&dialog), std::vector<std::string>());
        // The range rule lines are hidden for this form's date conditions but must fit as well.
        EXPECT_EQ(Outsiders(dialog.pnSp), std::vector<std::string>());
        // The 2 keeps the panel clear of the group box's bottom frame.
        EXPECT_LE(dialog.pnSp->Top() + dialog.pnSp->Height(), dialog.gbDateFields->Height() - 2);
        EXPECT_LE(dialog.lblCondition->Left() + dialog.lblCondition->Width(), dialog.edConName->Left());
        dialog.btnCancel->Click();
    });
    frm->btnInsert->Click();
    EXPECT_TRUE(asked);
}

TEST_F(Kvtr58Test, ItemListShowsThreeChosenRowsBesideItsThreeButtons)
{
    Host->Lookup->F2Answer = VarArrayOf({ItemRow("A-1", "Item A"), ItemRow("B-2", "Item B"), ItemRow("C-3", "Item C")});
    ASSERT_TRUE(Open());
    frm->Show();
    frm->sp01->ChoiceBox()->Click();
    frm->sp01->ListButton()->Click();
    // Messages are processed so the list shows its rows before sizes are read.
    Application->ProcessMessages();
    ASSERT_EQ(frm->sp01->ListBox()->Items()->Count(), 3);
    for (const TControl* control : std::initializer_list<const TControl*>{
             frm->sp01->ListBox(), frm->sp01->ListButton(), frm->sp01->DeleteButton(), frm->sp01->ClearButton()}) {
        EXPECT_TRUE(control->Showing()) << control->Name();
        EXPECT_LE(control->Top() + control->Height(), frm->sp01->ListPane()->ClientHeight()) << control->Name();
    }
    auto* rows = frm->sp01->ListBox()->Widget()->findChild<QTreeView*>();
    ASSERT_NE(rows, nullptr);
    // Each of the three rows must lie wholly inside the list's visible area.
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(rows->viewport()->rect().contains(rows->visualRect(rows->model()->index(row, 0)))) << "row " << row;
}

TEST_F(Kvtr58Test, ItemPanelChildrenShowTheirOwnHints)
{
    ASSERT_TRUE(Open());
    frm->Show();
    const struct { const TControl* child; const char* hint; } cases[] = {
        {frm->sp01->ChoiceBox(), "用户自定输入方式"},
        {frm->sp01->BeginEdit(), "[F2]工程品号信息查询"},
        {frm->sp01->FinalEdit(), "[F2]工程品号信息查询"},
        {frm->sp01->ListBox(), "[F2]工程品号信息查询"},
        {frm->sp01->ListButton(), "工程品号信息查询"},
        {frm->sp01->DeleteButton(), "多选-删除一笔信息"},
        {frm->sp01->ClearButton(), "多选-删除己选信息"},
    };
    for (const auto& c : cases) {
        auto* child = const_cast<TControl*>(c.child);
        // Hints are compared after ToScreenText, the conversion applied to text before it is
        // shown.
        EXPECT_EQ(child->Widget()->toolTip(), child->ToScreenText(c.hint)) << child->Name();
    }
}

TEST_F(Kvtr58Test, BottomButtonsFollowTheRightEdgeAndTheDesignSizeIsTheSmallest)
{
    ASSERT_TRUE(Open());
    frm->Show();
    TControl* const buttons[] = {frm->btnOk, frm->btnSpd, frm->btnCancel};
    const auto gapsToTheRight = [&] {
        std::vector<int> gaps;
        for (const TControl* button : buttons)
            gaps.push_back(frm->Panel1->ClientWidth() - button->Left() - button->Width());
        return gaps;
    };
    const std::vector<int> designGaps = gapsToTheRight();
    for (int gap : designGaps)
        EXPECT_GE(gap, 0);
    EXPECT_LT(frm->btnDesign->Left() + frm->btnDesign->Width(), frm->btnOk->Left());
    const int designWidth = frm->Width();
    const int designHeight = frm->Height();

    // The window system resizes the window (its client area) as a person drags its edge.
    QWidget* window = frm->Widget();
    // Growing the window widens the form by the same amount while the buttons keep their distance
    // to the right edge.
    window->resize(window->width() + 150, window->height() + 60);
    Application->ProcessMessages();
    EXPECT_EQ(frm->Width(), designWidth + 150);
    EXPECT_EQ(gapsToTheRight(), designGaps);

    // A size smaller than the design size is refused: the form returns to its design width and
    // height.
    window->resize(400, 300);
    Application->ProcessMessages();
    EXPECT_EQ(frm->Width(), designWidth);
    EXPECT_EQ(frm->Height(), designHeight);
    EXPECT_EQ(gapsToTheRight(), designGaps);
}

TEST_F(Kvtr58Test, ScheduleOnWaitsTheDirectActionsAndSendsTheReportKindInLowerCase)
{
    struct Case { const char* admmb; bool queryAfter; };
    const Case cases[] = {{"N", true}, {"Y", false}};
    for (const auto& c : cases) {
        Host->Validator->Answers["ADMMB;11;KVTR58"] = VarArrayOf({Variant(""), Variant(""), Variant(""), Variant(c.admmb)});
        ASSERT_TRUE(Open());
        // A mouse down and up on the button toggles the schedule; the first press turns it on, the
        // second off.
        auto press = [this] {
            frm->btnPeriod->MouseDown(mbLeft, {}, 5, 5);
            frm->btnPeriod->MouseUp(mbLeft, {}, 5, 5);
        };
        press();
        ASSERT_TRUE(frm->btnPeriod->Down());
        // The earlier build has no web report.
        for (TBitBtn* action : {frm->btnQuery, frm->btnDesign, frm->btnWebDesign}) {
            if (action) {
                EXPECT_FALSE(action->Enabled()) << action->Name() << " with the schedule on";
            }
        }
        ASSERT_TRUE(frm->BuildRequest()) << testing::PrintToString(Shown());
        // With the schedule on, the report kind in row 9 goes out as lower case "r".
        EXPECT_EQ(frm->Request[0][9], Variant("r"));
        EXPECT_EQ(frm->Request[4], VarArrayOf({Variant(1), Variant("1\x03me02\x03N\x03" "0\x03" "0\x03" "0\x03" "0\x03"
                                                                    "D\x03" "2")}));
        press();
        // The earlier build has no program-master switch: the local server alone decides.
        EXPECT_EQ(frm->btnQuery->Enabled(), c.queryAfter || !Edition::HasQuerySwitch) << "ADMMB " << c.admmb;
        EXPECT_TRUE(frm->btnDesign->Enabled());
        if (frm->btnWebDesign) {
            EXPECT_TRUE(frm->btnWebDesign->Enabled());
        }
        Guard->Free();
    }
}

TEST_F(Kvtr58Test, TheCaretIsInTheItemPanelsBeginEditWhenTheFirstPageShows)
{
    ASSERT_TRUE(Open());
    frm->Show();
    Application->ProcessMessages();
    // The first focus goes into the group box and lands on the item panel's begin edit.
    EXPECT_EQ(frm->ActiveControl(), frm->sp01->BeginEdit()) << "on opening: inside the group box, the panel's begin edit";

    struct Step {
        const char* what;
        Word key;
        TShiftState shift;
        TWinControl* expected;
    };
    // Leaving for the last page and coming back puts the caret in the begin edit again, and Tab
    // then moves on to the final edit.
    const Step steps[] = {
        {"Ctrl+PageDown", VK_NEXT, TShiftState{ssCtrl}, frm->edPrintDate},
        {"Ctrl+PageUp", VK_PRIOR, TShiftState{ssCtrl}, frm->sp01->BeginEdit()},
        {"Tab after the page came back", VK_TAB, TShiftState{}, frm->sp01->FinalEdit()},
    };
    for (const Step& step : steps) {
        frm->SimulateKey(step.key, step.shift);
        EXPECT_EQ(frm->ActiveControl(), step.expected) << step.what;
    }
}
