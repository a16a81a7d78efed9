// Condition schemes of the cost report form against the report server stand-in on a temporary
// demo database: value strings captured and restored, and the scheme area's operations.

#include "Kvtr58SchemeSupport.h"

#include "controls/TYenListView.h"
#include "framework/TfrmGeneCondition.h"
#include "framework/ValueString.h"
#include "controls/TVxSpinEdit.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TToolButton.h"
#include "platform/forms/TMenuItem.h"
#include "platform/controls/TGroupBox.h"
#include "platform/controls/TPanel.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/DateTime.h"

#include <QAbstractItemView>
#include <QLineEdit>

#include <algorithm>
#include "platform/controls/TListItem.h"

using namespace kvtr;
using namespace kvtr::test;

namespace {

/// The panel's rows as a person reads them (the blank cells that fill a row up are left out).
std::vector<std::vector<AnsiString>> RowsOf(const TSelectPanel* panel)
{
    // Trailing empty cells are trimmed, but the first cell is always kept: {"A02", "", ""} becomes
    // {"A02"}, and an all-blank row becomes {""}.
    std::vector<std::vector<AnsiString>> rows;
    for (int i = 0; i < panel->ListBox()->Items()->Count(); ++i) {
        rows.push_back(TYenListView::RowTexts(panel->ListBox()->Items()->Item(i)));
        while (rows.back().size() > 1 && rows.back().back().empty())
            rows.back().pop_back();
    }
    return rows;
}

/// What a person sees of the cost report form's saved conditions.
struct FormState {
    // The defaults are only starting values; Read overwrites every field.
    bool choice = true;
    AnsiString begin, final;
    std::vector<std::vector<AnsiString>> rows;
    AnsiString date;
    int rg03 = 0, rg07 = 0;
    bool chk04 = false, chk05 = true, chk06 = false;
    AnsiString note1;
    bool signEvery = false;

    // The defaulted == compares every member, so a round trip that loses any one condition fails
    // the comparison.
    bool operator==(const FormState&) const = default;
};

FormState Read(const TfrmKvtr58& f)
{
    FormState s;
    s.choice = f.sp01->UserChoice();
    s.begin = f.sp01->BeginText();
    s.final = f.sp01->FinalText();
    s.rows = RowsOf(f.sp01);
    s.date = f.me02->Text();
    s.rg03 = f.rg03->ItemIndex();
    s.rg07 = f.rg07->ItemIndex();
    s.chk04 = f.chk04->Checked();
    s.chk05 = f.chk05->Checked();
    s.chk06 = f.chk06->Checked();
    s.note1 = f.edNote1->Text();
    s.signEvery = f.chkSignInEPPrint->Checked();
    return s;
}

// Control bytes below 32 are written as "#n ", so the value-string separators stay visible in
// failure output: "\r\n" reads "#13 #10 " and "\x03" reads "#3 ". The unsigned cast keeps
// multibyte characters (bytes of 128 and above) as they are.
std::string Show(const AnsiString& text)
{
    std::string shown;
    for (char c : text)
        shown += static_cast<unsigned char>(c) < 32 ? "#" + std::to_string(static_cast<int>(c)) + " " : std::string(1, c);
    return shown;
}

} // namespace

struct RoundTripCase {
    const char* what;
    int dateKind;
    const char* date; // as typed into me02 under the kind's mask
    bool choice;
    const char* begin;
    const char* final;
    std::vector<std::vector<AnsiString>> rows;
    int rg03, rg07;
    bool chk04, chk05, chk06;
    const char* note1;
    bool signEvery;
};

TEST_F(Kvtr58SchemeTest, CapturedConditionsComeBackIdenticalInAFreshForm)
{
    // Each date kind has the same day typed in that kind's mask order. The last case checks that
    // empty inputs survive a round trip as empty.
    const RoundTripCase cases[] = {
        {"range, kind 1", 1, "2004/05/19", true, "5101-0001", "5101-0030", {}, 1, 0, true, false, true, "第一页", true},
        {"list with sub-items, kind 2", 2, "05/19/2004", false, "", "", {{"A01", "Bolt"}, {"A02"}}, 0, 1, false, true, false, "", false},
        {"kind 3", 3, "19/05/2004", true, "", "5101-0030", {}, 1, 1, false, false, false, "x;y%\"z\"", false},
        {"kind 4, ROC year in two digits", 4, "93/05/19", true, "A", "B", {}, 0, 0, true, true, true, "", true},
        {"kind 5, ROC year in three digits", 5, "093/05/19", false, "", "", {{"5101-0001"}}, 1, 0, false, false, true, "", false},
        {"empty date and empty list", 1, "", false, "", "", {}, 0, 0, false, false, false, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before OpenShown, because the kind applies only to forms opened afterwards.
        SetDateKind(c.dateKind);
        ASSERT_TRUE(OpenShown());
        TypeDate(c.date);
        frm->sp01->SetUserChoice(c.choice);
        frm->sp01->SetBeginText(c.begin);
        frm->sp01->SetFinalText(c.final);
        frm->sp01->AddRows(c.rows);
        frm->rg03->SetItemIndex(c.rg03);
        frm->rg07->SetItemIndex(c.rg07);
        frm->chk04->SetChecked(c.chk04);
        frm->chk05->SetChecked(c.chk05);
        frm->chk06->SetChecked(c.chk06);
        frm->edNote1->SetText(c.note1);
        frm->chkSignInEPPrint->SetChecked(c.signEvery);
        // Snapshot taken after all inputs are set; it is compared with the restored form below.
        const FormState original = Read(*frm);

        // GetValueString saves the captured conditions under the name "往返". StoredValues then
        // reads the text back from the server, not from the form.
        ASSERT_TRUE(frm->GetValueString(frm->SaveList, "往返", true));
        const AnsiString stored = StoredValues("往返");
        ASSERT_FALSE(stored.empty());
        // Every date of the table is 19 May 2004: it travels as eight digits whatever the kind.
        EXPECT_EQ(SplitValueLines(stored).at(1), *c.date ? "20040519" : "") << Show(stored);

        // A fresh form restores the stored text. Both the visible state and a second capture must
        // match: the second capture must reproduce the stored bytes exactly.
        ASSERT_TRUE(OpenShown());
        ASSERT_TRUE(frm->SetValueString(frm->SaveList, stored));
        EXPECT_TRUE(Read(*frm) == original) << Show(stored);
        EXPECT_EQ(Show(frm->CaptureValues(frm->SaveList)), Show(stored));
    }
}

TEST_F(Kvtr58SchemeTest, ThreeEntriesGiveTheirLinesByteForByte)
{
    ASSERT_TRUE(OpenShown());
    frm->sp01->SetStyle(sp_Discrete);
    frm->sp01->AddRows({{"A01", "Bolt"}, {"A02"}});
    frm->rg03->SetItemIndex(1);
    frm->chk04->SetChecked(true);
    // Each entry gives one line ended by "\r\n". The panel's line is its style name, then \x03,
    // then rows whose cells are joined by \x01 and each row ended by \x04.
    EXPECT_EQ(Show(frm->CaptureValues("rg03.itemindex;chk04.checked;sp01.style;")),
              Show("1\r\nTrue\r\nsp_Discrete\x03" "A01\x01" "Bolt\x04" "A02\x04\r\n"));
}

TEST_F(Kvtr58SchemeTest, RemovedControlLeavesAnEmptyLineAndTheRestStaysAligned)
{
    ASSERT_TRUE(OpenShown());
    frm->rg03->SetItemIndex(1);
    frm->chk04->SetChecked(true);
    const AnsiString list = "rg03.itemindex;rg99.itemindex;bad entry;chk04.checked;";
    // The unknown rg99 and the malformed "bad entry" each still take an empty line, so chk04 stays
    // on the fourth line.
    EXPECT_EQ(Show(frm->CaptureValues(list)), Show("1\r\n\r\n\r\nTrue\r\n"));

    ASSERT_TRUE(OpenShown());
    // On restore, the lines for the two bad entries are consumed without effect and the call still
    // reports success.
    EXPECT_TRUE(frm->SetValueString(list, "1\r\n7\r\nx\r\nTrue\r\n"));
    EXPECT_EQ(frm->rg03->ItemIndex(), 1);
    EXPECT_TRUE(frm->chk04->Checked());
}

TEST_F(Kvtr58SchemeTest, PanelLinesRestoreIntoAPanelOfAnyStyle)
{
    struct Case {
        const char* what;
        TSelectStyle style;
        const char* line;
        bool rangeShown;
        std::vector<std::vector<AnsiString>> rows;
        const char* begin;
    };
    const Case cases[] = {
        {"user's choice of the list into a panel showing its range", sp_UserChoice,
         "sp_UserChoice\x03" "False\x03" "A01\x01" "Bolt\x04" "A02\x04", false, {{"A01", "Bolt"}, {"A02"}}, ""},
        {"a list into a range panel fills the hidden list", sp_Range, "sp_Discrete\x03" "B01\x04", true, {{"B01"}}, ""},
        {"user's choice of the range", sp_UserChoice, "sp_UserChoice\x03" "True\x03" "C1\x03" "C9", true, {}, "C1"},
    };
    // The panel's own style survives the restore. Whether the range is shown follows the stored
    // user-choice flag: False shows the list, True with two fields fills begin and end. A Discrete
    // line put into a Range panel fills its hidden list while the range stays shown.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(OpenShown());
        frm->sp01->SetStyle(c.style);
        frm->sp01->SetUserChoice(true);
        ASSERT_TRUE(frm->SetValueString("sp01.style;", AnsiString(c.line) + "\r\n"));
        EXPECT_EQ(frm->sp01->Style(), c.style);
        EXPECT_EQ(frm->sp01->IsRangeMode(), c.rangeShown);
        EXPECT_EQ(RowsOf(frm->sp01), c.rows);
        EXPECT_EQ(frm->sp01->BeginText(), c.begin);
    }
}

TEST_F(Kvtr58SchemeTest, ValueThatDoesNotFitLeavesItsControlAndTheOthersAreRestored)
{
    const AnsiString list = "rg03.itemindex;sp01.style;chk04.checked;rg07.itemindex;";
    struct Case {
        const char* what;
        const char* values;
        int rg03;
        std::vector<std::vector<AnsiString>> rows;
        bool chk04;
        int rg07;
        std::vector<AnsiString> unrestored;
    };
    // Each case spoils one value, or cuts the text short. The control named in `unrestored` must
    // keep its value from before the call (rg03 0, rows K1, chk04 false, rg07 0), and the other
    // controls take their stored values.
    const Case cases[] = {
        {"text in an integer property", "x\r\nsp_UserChoice\x03" "False\x03" "N1\x04\r\nTrue\r\n1\r\n", 0, {{"N1"}}, true,
         1, {"rg03"}},
        {"unknown enumeration name", "1\r\nsp_UserChoice\x03" "False\x03" "N1\x04\r\nMaybe\r\n1\r\n", 1, {{"N1"}}, false,
         1, {"chk04"}},
        {"broken list field", "1\r\nsp_Discrete\x03" "N1\x04" "N2\r\nTrue\r\n1\r\n", 1, {{"K1"}}, true, 1, {"sp01"}},
        {"list of the user's choice without row ends", "1\r\nsp_UserChoice\x03" "False\x03" "N1,N2\r\nTrue\r\n1\r\n", 1,
         {{"K1"}}, true, 1, {"sp01"}},
        {"fewer lines than entries", "1\r\n", 1, {{"K1"}}, false, 0, {"sp01", "chk04", "rg07"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(OpenShown());
        // Baseline before each restore: list mode holding the single row K1.
        frm->sp01->SetUserChoice(false);
        frm->sp01->AddRows({{"K1"}});
        // One unrestorable entry makes the whole call report failure. UnrestoredControls then
        // lists the failing controls in save-list order; with too few lines, every entry that has
        // no line counts.
        EXPECT_FALSE(frm->SetValueString(list, c.values));
        EXPECT_EQ(frm->rg03->ItemIndex(), c.rg03);
        EXPECT_EQ(RowsOf(frm->sp01), c.rows);
        EXPECT_EQ(frm->chk04->Checked(), c.chk04);
        EXPECT_EQ(frm->rg07->ItemIndex(), c.rg07);
        EXPECT_EQ(frm->UnrestoredControls, c.unrestored);
    }
}

TEST_F(Kvtr58SchemeTest, ValuesThatWouldBreakTheFormatAreStoredAsBlanks)
{
    ASSERT_TRUE(OpenShown());
    frm->edNote1->SetText("a\r\nb");
    frm->sp01->SetUserChoice(true);
    frm->sp01->SetBeginText("x\x03y");
    // A "\r\n" inside a text becomes two spaces, and a \x03 inside a panel field becomes one
    // space. The line count and the field split therefore stay intact; the empty final text still
    // leaves its trailing \x03.
    EXPECT_EQ(Show(frm->CaptureValues("edNote1.text;sp01.style;")),
              Show("a  b\r\nsp_UserChoice\x03" "True\x03" "x y\x03\r\n"));
}

// --- The scheme area and the scheme dialog, as a person uses them.

namespace {

/// Enters a control and puts the text into it, as a person pasting it would.
void TypeInto(TWinControl* control, const char* text)
{
    // Focusing first lets the control's enter and exit handlers run, as they would for a person.
    control->SetFocus();
    control->SetText(text);
}

/// What the person does in the scheme dialog: the name, then (when amount is given) a rule for
/// the first date condition, then OK.
struct DialogAnswer {
    const char* name;
    // Null means the rule switch is left off and only the name is typed.
    const char* amount = nullptr;
    // Combo indices as used in the tests, where unit 1 moves by months and unit 0 by weeks. Anchor
    // 2 with months gives the month's last day, and anchor 0 adds `days`.
    int unit = 0;
    int anchor = 0;
    // Typed only when the dialog enables seSetDay2; a first-day anchor disables it.
    const char* days = "0";
};

void Answer(ScriptedDialogDriver& dialogs, DialogAnswer answer)
{
    // The answer is captured by value, so the action still holds it when the scheme dialog opens
    // later during btnInsert's click.
    dialogs.Act([answer](TForm& form) {
        // The reference cast throws std::bad_cast if the form that opens is not the scheme dialog.
        auto& dialog = dynamic_cast<TfrmGeneCondition&>(form);
        TypeInto(dialog.edConName, answer.name);
        if (answer.amount) {
            dialog.edSetDate->Click();
            TypeInto(dialog.seSetDay1, answer.amount);
            dialog.cboSetDay1->SetFocus();
            // SelectByUser, with focus moved to each combo beforehand, so that the change handlers
            // that enable or disable the following fields run.
            dialog.cboSetDay1->SelectByUser(answer.unit);
            dialog.cboSetDay2->SetFocus();
            dialog.cboSetDay2->SelectByUser(answer.anchor);
            if (dialog.seSetDay2->Enabled())
                TypeInto(dialog.seSetDay2, answer.days);
        }
        dialog.btnOk->Click();
    });
}

} // namespace

TEST_F(Kvtr58SchemeTest, SavedSchemeComesBackNextTimeWithItsDateAlreadyMoved)
{
    ASSERT_TRUE(OpenShown());
    TypeDate("2004/05/19");
    frm->sp01->SetBeginText("5101-0001");
    frm->sp01->SetFinalText("5101-0030");
    frm->chk04->SetChecked(true);
    frm->rg07->SetItemIndex(1);
    // Moved to the last day of the month before.
    Answer(*Dialogs, {"上月成本", "-1", 1, 2});
    frm->btnInsert->Click();
    EXPECT_EQ(Dialogs->UnexpectedCount(), 0);
    EXPECT_EQ(Listed(), (std::vector<AnsiString>{"上月成本"}));
    // The scheme's first sub-item shows the day it was saved, not the condition date.
    EXPECT_EQ(frm->lstCondition->Items()->Item(0)->SubItems()->Get(0), DateToStr(Date()));

    // The reopened form must get the list from the server. The double click opens the scheme with
    // the rule applied: 2004/05/19 becomes 2004/04/30.
    ASSERT_TRUE(OpenShown());
    EXPECT_EQ(Listed(), (std::vector<AnsiString>{"上月成本"}));
    Select("上月成本");
    frm->lstCondition->DblClick();
    EXPECT_EQ(frm->me02->Text(), "2004/04/30");
    EXPECT_EQ(frm->sp01->BeginText(), "5101-0001");
    EXPECT_EQ(frm->sp01->FinalText(), "5101-0030");
    EXPECT_TRUE(frm->chk04->Checked());
    EXPECT_EQ(frm->rg07->ItemIndex(), 1);
    EXPECT_TRUE(Messages().empty());

    // Another user never sees it.
    ASSERT_TRUE(OpenShown(HostParams("U2")));
    EXPECT_TRUE(Listed().empty());
}

TEST_F(Kvtr58SchemeTest, DialogRulesAreAppliedWhenTheSchemeIsSaved)
{
    struct Case {
        const char* what;
        DialogAnswer answer;
        const char* stored;
    };
    // 2004/05/19 is a Wednesday.
    const Case cases[] = {
        {"no rule", {"甲"}, "20040519"},
        {"rule on, all zero", {"乙", "0", 0, 0, "0"}, "20040519"},
        {"last day of the next month", {"丙", "1", 1, 2}, "20040630"},
        {"Sunday of this week", {"丁", "0", 0, 1}, "20040516"},
        {"Saturday of next week", {"戊", "1", 0, 2}, "20040529"},
        {"one week back and two days on", {"己", "-1", 0, 0, "2"}, "20040514"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(OpenShown());
        TypeDate("2004/05/19");
        Answer(*Dialogs, c.answer);
        frm->btnInsert->Click();
        EXPECT_EQ(SplitValueLines(StoredValues(c.answer.name)).at(1), c.stored);
        // The rule changes only the stored date.
        EXPECT_EQ(frm->me02->Text(), "2004/05/19") << "the form keeps the date as typed";
    }
}

TEST_F(Kvtr58SchemeTest, DialogRefusesAnEmptyNameAndAsksBeforeReplacing)
{
    ASSERT_TRUE(OpenShown());
    StoreScheme("月报", "chk04.checked;", "False\r\n");
    // The validator answer makes the form treat "月报" as an existing scheme, so a second save under
    // that name asks before replacing.
    Host->Validator->Answers["GENES;01;月报"] = VarArrayOf({Variant("月报"), Variant("20240501")});
    frm->chk04->SetChecked(true);
    int rounds = 0;
    // The action runs once; the loop around the dialog is driven by the three message answers
    // queued below.
    Dialogs->Act([&rounds](TForm& form) {
        auto& dialog = dynamic_cast<TfrmGeneCondition&>(form);
        EXPECT_TRUE(dialog.gbDateFields->Enabled()) << "me02 is a date condition";
        EXPECT_EQ(dialog.cbodatecondition->Items()->Get(0), "选择有效日期");
        TypeInto(dialog.edConName, "   ");
        dialog.btnOk->Click(); // refused: blank
        ++rounds;
        EXPECT_EQ(dialog.ModalResult(), mrNone);
        TypeInto(dialog.edConName, "月报");
        dialog.btnOk->Click(); // the replace question: Cancel
        EXPECT_EQ(dialog.ModalResult(), mrNone);
        EXPECT_EQ(dialog.ActiveControl(), dialog.edConName);
        dialog.btnOk->Click(); // asked again: OK
    });
    // Consumed in order: OK for the blank-name refusal, Cancel for the first replace question (the
    // dialog stays open with focus on the name), then OK for the second replace question.
    Dialogs->AnswerButton("OK");
    Dialogs->AnswerButton("Cancel");
    Dialogs->AnswerButton("OK");
    frm->btnInsert->Click();
    EXPECT_EQ(rounds, 1);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"方案名不可空白!", "此方案名已存在！是否将原来的方案替换为此方案?",
                                                 "此方案名已存在！是否将原来的方案替换为此方案?"}));
    // The stored text now equals the form's capture, with chk04 checked, not the "False" stored
    // before.
    EXPECT_EQ(StoredValues("月报"), frm->CaptureValues(frm->SaveList)) << "replaced";
}

TEST_F(Kvtr58SchemeTest, CancelledDialogStoresNothing)
{
    ASSERT_TRUE(OpenShown());
    Dialogs->Act([](TForm& form) { dynamic_cast<TfrmGeneCondition&>(form).btnCancel->Click(); });
    frm->btnInsert->Click();
    EXPECT_TRUE(StoredNames().empty());
    // Cancel must not reach the server at all, not merely store nothing.
    EXPECT_EQ(Proxy->Calls["InsertConTable"], 0);
}

TEST_F(Kvtr58SchemeTest, InvalidDateBeingLeftStopsTheSaveSilently)
{
    ASSERT_TRUE(OpenShown());
    frm->me02->SetFocus();
    // 2004/02/30 does not exist. Focus stays in me02, so the click on btnInsert first makes the
    // field run its exit check.
    frm->me02->SetText("2004/02/30");
    frm->btnInsert->Click();
    EXPECT_EQ(Dialogs->Records().size(), 1u) << "only the date check's message";
    EXPECT_EQ(Proxy->Calls["InsertConTable"], 0);
    // Focus returns to the faulty field, and the save's server call is never made.
    EXPECT_EQ(frm->ActiveControl(), frm->me02);
}

TEST_F(Kvtr58SchemeTest, RenameInPlaceFollowsTheNameRules)
{
    struct Case {
        const char* what;
        const char* typed;
        const char* message; // "" when none
        const char* caption;
        int serverCalls;
    };
    // Lengths are counted in bytes of code page 936, at two bytes per Chinese character: eleven
    // give 22 and ten plus "1" give 21, both over 20. "ab" is stored in lower case, so typing "AB"
    // tests that the duplicate check respects letter case.
    const Case cases[] = {
        {"blank", "  ", "方案名不可空白!", "月报", 0},
        {"eleven Chinese characters (22 bytes)", "一二三四五六七八九十一", "方案名长度不可大于20!", "月报", 0},
        {"21 bytes", "一二三四五六七八九十1", "方案名长度不可大于20!", "月报", 0},
        {"another scheme's name", "季报", "此方案名称已经存在！", "月报", 0},
        {"the same name", "月报", "", "月报", 0},
        {"another scheme's name in other letter case is allowed", "AB", "", "AB", 1},
        {"quotes, percent and semicolon", "it's \"50%\";", "", "it's \"50%\";", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the same three stored schemes; the previous case's rename is
        // undone by deleting everything first.
        for (const AnsiString& name : StoredNames())
            Variant(Real).Call("DeleteConTable", {VarArrayOf({Variant(name), Variant("U1"), Variant("KVTR58")})});
        for (const char* name : {"月报", "季报", "ab"})
            StoreScheme(name, "chk04.checked;", "True\r\n");
        ASSERT_TRUE(OpenShown());
        Select("月报");
        // Cleared after opening and selecting, so only the rename's own server calls are counted.
        Proxy->Calls.clear();
        TListItem* item = frm->lstCondition->Selected();
        ASSERT_TRUE(item && item->EditCaption());
        auto* editor = frm->lstCondition->View()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        // The typed bytes are converted from code page 936 to the editor's wide text, so the form
        // receives exactly the bytes under test.
        editor->setText(QString::fromStdU16String(MultiByteToWide(936, c.typed)));
        frm->lstCondition->EndEditing(true);
        EXPECT_EQ(item->Caption(), c.caption);
        EXPECT_EQ(Messages(), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        EXPECT_EQ(Proxy->Calls["ChangeConName"], c.serverCalls);
        const auto names = StoredNames();
        // Exactly one stored scheme carries the resulting caption: a rename neither loses the
        // scheme nor duplicates a name.
        EXPECT_EQ(std::count(names.begin(), names.end(), AnsiString(c.caption)), 1);
    }
}

namespace {

/// The cost report form with its item panel turned into a date range: a form with a range rule.
class TfrmKvtr58DateRange : public TfrmKvtr58 {
public:
    explicit TfrmKvtr58DateRange(TComponent* owner)
        : TfrmKvtr58(owner)
    {
        // Set in the constructor, so the panel is already a range when SetupForm runs.
        sp01->SetStyle(sp_Range);
    }
    void SetupForm() override
    {
        TfrmKvtr58::SetupForm();
        // After the base setup, sp01 is registered as a date field. The scheme dialog then shows
        // the begin and end rules (pnSp) instead of the single-date fields (pnEdit).
        RegisterDateFields("sp01");
    }
};

using DateRangeSchemeTest = SchemeFormTest<TfrmKvtr58DateRange>;

} // namespace

TEST_F(DateRangeSchemeTest, RangeRuleMovesEachHalfOfTheRangeAndKeepsAnEmptyOneEmpty)
{
    struct Case {
        const char* begin;
        const char* final;
        const char* stored;
    };
    // Each half moves from its own date, one month back: begin 2004/05/19 goes to the first day,
    // 20040401, and end 2004/06/10 goes to the last day, 20040531. An empty half stays empty in
    // the stored field.
    const Case cases[] = {
        {"2004/05/19", "2004/06/10", "sp_Range\x03" "20040401\x03" "20040531"},
        {"2004/05/19", "", "sp_Range\x03" "20040401\x03"},
        {"", "2004/06/10", "sp_Range\x03\x03" "20040531"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.begin) + " - " + c.final);
        ASSERT_TRUE(OpenShown());
        frm->sp01->BeginEdit()->SetFocus();
        frm->sp01->SetBeginText(c.begin);
        frm->sp01->SetFinalText(c.final);
        TypeDate("2004/05/19");
        // From the first day of the month before to the last day of the month before.
        Dialogs->Act([](TForm& form) {
            auto& dialog = dynamic_cast<TfrmGeneCondition&>(form);
            EXPECT_TRUE(dialog.pnSp->Visible());
            EXPECT_FALSE(dialog.pnEdit->Visible());
            TypeInto(dialog.edConName, "上月");
            dialog.spDate_B->Click();
            TypeInto(dialog.seSetDay_B1, "-1");
            dialog.cboSetDay_B1->SetFocus();
            dialog.cboSetDay_B1->SelectByUser(1);
            dialog.cboSetDay_B2->SetFocus();
            dialog.cboSetDay_B2->SelectByUser(1);
            EXPECT_FALSE(dialog.seSetDay_B2->Enabled()) << "a first day takes no day count";
            dialog.spDate_E->Click();
            TypeInto(dialog.seSetDay_E1, "-1");
            dialog.cboSetDay_E1->SetFocus();
            dialog.cboSetDay_E1->SelectByUser(1);
            dialog.cboSetDay_E2->SetFocus();
            dialog.cboSetDay_E2->SelectByUser(2);
            dialog.btnOk->Click();
        });
        frm->btnInsert->Click();
        const std::vector<AnsiString> lines = SplitValueLines(StoredValues("上月"));
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(Show(lines[0]), Show(c.stored));
        EXPECT_EQ(lines[1], "20040519") << "me02's rule was left off";
        // Deleted so that the next case's save under the same name does not meet the replace
        // question.
        Variant(Real).Call("DeleteConTable", {VarArrayOf({Variant("上月"), Variant("U1"), Variant("KVTR58")})});
    }
}

TEST_F(Kvtr58SchemeTest, DeleteAsksWithTheSchemeNameAndReloadsTheList)
{
    StoreScheme("月报", "chk04.checked;", "True\r\n");
    StoreScheme("季报", "chk04.checked;", "True\r\n");
    ASSERT_TRUE(OpenShown());
    Select("月报");
    // Answering No leaves both schemes. The list is shown in the server's name order, with "季报"
    // before "月报".
    Dialogs->AnswerButton("No");
    frm->btnDelete->Click();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"确实要删除此方案吗？月报"}));
    EXPECT_EQ(Dialogs->Last().Buttons.size(), 2u);
    EXPECT_EQ(Listed(), (std::vector<AnsiString>{"季报", "月报"}));

    Dialogs->AnswerButton("Yes");
    // The menu item N3 runs the same delete as btnDelete, this time answered Yes. The list is
    // reloaded from the server and agrees with it.
    frm->N3->Click();
    EXPECT_EQ(Listed(), (std::vector<AnsiString>{"季报"}));
    EXPECT_EQ(StoredNames(), (std::vector<AnsiString>{"季报"}));

    // Without a selection there is nothing to ask about.
    Dialogs->Clear();
    // After the deletion nothing is selected, so no question is asked.
    frm->btnDelete->Click();
    EXPECT_TRUE(Dialogs->Records().empty());
}

TEST_F(Kvtr58SchemeTest, ServerThatFailsLeavesTheFormAsItWasAndTheListTrue)
{
    StoreScheme("月报", "chk04.checked;", "True\r\n");
    ASSERT_TRUE(OpenShown());

    // Deleted meanwhile by another session: the server's reason is shown and the list follows.
    Variant(Real).Call("DeleteConTable", {VarArrayOf({Variant("月报"), Variant("U1"), Variant("KVTR58")})});
    Select("月报");
    Dialogs->AnswerButton("Yes");
    frm->btnDelete->Click();
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_NE(Messages()[1].find("There is no scheme"), std::string::npos);
    EXPECT_TRUE(Listed().empty());

    // A save whose server call raises stores nothing, says nothing and keeps the conditions.
    StoreScheme("季报", "chk04.checked;", "True\r\n");
    // From here the server call raises, as a lost connection would.
    Proxy->Raise = {"InsertConTable"};
    Dialogs->Clear();
    frm->chk05->SetChecked(false);
    Answer(*Dialogs, {"新方案"});
    frm->btnInsert->Click();
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(frm->chk05->Checked());
    EXPECT_EQ(Listed(), (std::vector<AnsiString>{"季报"}));

    // A delete whose server call raises: the error is shown, the scheme stays listed.
    Proxy->Raise = {"DeleteConTable"};
    Select("季报");
    Dialogs->AnswerButton("Yes");
    frm->btnDelete->Click();
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_NE(Messages()[1].find("connection to the server was lost"), std::string::npos);
    EXPECT_EQ(Listed(), (std::vector<AnsiString>{"季报"}));

    // A rename the server refuses: its own message first, then the server's; the name stays.
    Proxy->Raise.clear();
    // With Refuse set, the server reports the text as an error instead of calling through.
    Proxy->Refuse["ChangeConName"] = "The scheme is locked.";
    Dialogs->Clear();
    Select("季报");
    TListItem* item = frm->lstCondition->Selected();
    ASSERT_TRUE(item && item->EditCaption());
    // The list keeps its in-place editor as a QLineEdit child of the view, so typing into that
    // child stands for the user's typing.
    frm->lstCondition->View()->findChild<QLineEdit*>()->setText(QStringLiteral("year"));
    frm->lstCondition->EndEditing(true);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"更改方案名失败!", "The scheme is locked."}));
    EXPECT_EQ(item->Caption(), "季报");
    EXPECT_EQ(StoredNames(), (std::vector<AnsiString>{"季报"}));
}

TEST_F(Kvtr58SchemeTest, ASchemeSetsOnlyThePropertiesTheFormSaves)
{
    // A stored save list that names the form's buttons and pages beside one condition.
    StoreScheme("改按钮", "btnOk.Enabled;btnCancel.Visible;pgOption.ActivePageIndex;chk04.checked;", "False\r\nFalse\r\n99\r\nTrue\r\n");
    ASSERT_TRUE(OpenShown());
    const int page = frm->pgOption->ActivePageIndex();
    Select("改按钮");
    frm->btnOpen->Click();
    EXPECT_TRUE(frm->btnOk->Enabled());
    EXPECT_TRUE(frm->btnCancel->Visible());
    EXPECT_EQ(frm->pgOption->ActivePageIndex(), page);
    EXPECT_TRUE(frm->chk04->Checked()) << "what the form saves is still restored";
}

TEST_F(Kvtr58SchemeTest, OpeningASchemeNamesTheConditionsItCouldNotRestoreAndRestoresTheRest)
{
    // The header line of the partial-restore message; the labels of the conditions that failed
    // follow it, one per line.
    Host->Messages["R200235"] = "方案无法完整恢复";
    const char* const list = "rg03.itemindex;sp01.style;me02.text;chk04.checked;rg07.itemindex;";
    struct Case {
        const char* what;
        const char* sp01;
        const char* me02;
        const char* message;
        const char* begin; // what the form shows after the opening
        const char* final;
        const char* date;
    };
    // Before the opening the panel shows A to B and the date is 2024/05/19.
    const Case cases[] = {
        {"unknown panel kind", "sp_Span\x03" "5101-0001\x03" "5101-0030", "20240131", "方案无法完整恢复\r\n选择品号", "A", "B",
         "2024/01/31"},
        {"commas instead of the panel's separator", "sp_UserChoice,True,5101-0001,5101-0030", "20240131",
         "方案无法完整恢复\r\n选择品号", "A", "B", "2024/01/31"},
        {"a range with its ends joined by a comma", "sp_UserChoice\x03" "True\x03" "5101-0001,5101-0030", "20240131",
         "方案无法完整恢复\r\n选择品号", "A", "B", "2024/01/31"},
        {"a date that is no date", "sp_UserChoice\x03" "True\x03" "5101-0001\x03" "5101-0030", "20241340",
         "方案无法完整恢复\r\n选择有效日期", "5101-0001", "5101-0030", "2024/05/19"},
        {"all of them at once", "sp_Range,5101-0001,5101-0030", "20241340", "方案无法完整恢复\r\n选择品号\r\n选择有效日期", "A",
         "B", "2024/05/19"},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new name per case, so earlier stored schemes never trigger a replace and Select finds
        // the right one.
        const std::string name = "坏方案" + std::to_string(++number);
        // Lines follow the list's order: rg03, sp01, me02, chk04, rg07.
        StoreScheme(name.c_str(), list, (AnsiString("1\r\n") + c.sp01 + "\r\n" + c.me02 + "\r\nTrue\r\n1\r\n").c_str());
        ASSERT_TRUE(OpenShown());
        TypeDate("2024/05/19");
        // A known state before opening, so a condition that fails to restore is seen to keep A, B
        // and 2024/05/19.
        frm->sp01->SetUserChoice(true);
        frm->sp01->SetBeginText("A");
        frm->sp01->SetFinalText("B");
        Dialogs->Clear();
        Select(name.c_str());
        frm->btnOpen->Click();
        EXPECT_EQ(Messages(), (std::vector<std::string>{c.message}));
        EXPECT_EQ(frm->sp01->BeginText(), c.begin);
        EXPECT_EQ(frm->sp01->FinalText(), c.final);
        EXPECT_EQ(frm->me02->Text(), c.date);
        // The conditions around the faults, the last one included, are restored.
        EXPECT_EQ(frm->rg03->ItemIndex(), 1);
        EXPECT_TRUE(frm->chk04->Checked());
        EXPECT_EQ(frm->rg07->ItemIndex(), 1);
    }
}

namespace {

/// An option form of KVTR58 without conditions of its own: nothing to keep in a scheme.
class TfrmKvtNothingToSave : public TfrmBaseOpt {
public:
    explicit TfrmKvtNothingToSave(TComponent* owner)
        : TfrmBaseOpt(owner)
    {
        // The form has no conditions of its own, so its save list comes out blank.
        SetName("frmKvtNothing");
    }
};

using NothingToSaveTest = SchemeFormTest<TfrmKvtNothingToSave>;

} // namespace

TEST_F(NothingToSaveTest, SchemeAreaIsHiddenWhenThereIsNothingToSave)
{
    ASSERT_TRUE(OpenShown());
    EXPECT_TRUE(Trim(frm->SaveList).empty());
    // With a blank save list the whole scheme panel is hidden.
    EXPECT_FALSE(frm->pnlCondition->Visible());
}

TEST_F(Kvtr58SchemeTest, SchemeAreaIsShownWhenThereAreConditionsToSave)
{
    ASSERT_TRUE(OpenShown());
    EXPECT_FALSE(Trim(frm->SaveList).empty());
    EXPECT_TRUE(frm->pnlCondition->Visible());
}

TEST_F(Kvtr58SchemeTest, F2AndTheMenusRenameItemStartRenamingTheChosenScheme)
{
    StoreScheme("月报", "chk04.checked;", "True\r\n");
    struct Case {
        const char* what;
        std::function<void()> start;
        const char16_t* name;
    };
    // The second case renames whatever the first case left. StoredNames().front() therefore picks
    // "年报" then, while the first case picks "月报".
    const Case cases[] = {
        {"F2 in the list", [this] { frm->SimulateKey(VK_F2, {}); }, u"年报"},
        {"the menu's rename item", [this] { frm->miRename->Click(); }, u"季报"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(OpenShown());
        Select(StoredNames().front().c_str());
        frm->lstCondition->SetFocus();
        c.start();
        auto* editor = frm->lstCondition->View()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor && editor->isVisible()) << "renaming started";
        editor->setText(QString::fromStdU16String(c.name));
        frm->lstCondition->EndEditing(true);
        // The expected name is converted back to code page 936 bytes to compare with the server's
        // stored names.
        EXPECT_EQ(StoredNames(), (std::vector<AnsiString>{WideToMultiByte(936, c.name)}));
    }
}

TEST_F(Kvtr58SchemeTest, RenamedSchemeOpensUnderItsNewNameInTheSameSession)
{
    StoreScheme("月报", "chk04.checked;rg03.itemindex;", "True\r\n1\r\n");
    ASSERT_TRUE(OpenShown());
    Select("月报");
    TListItem* item = frm->lstCondition->Selected();
    ASSERT_TRUE(item && item->EditCaption());
    frm->lstCondition->View()->findChild<QLineEdit*>()->setText(QString::fromStdU16String(u"年报"));
    // Renamed in the same session before any reload; the next Select must find the item by its new
    // caption.
    frm->lstCondition->EndEditing(true);
    EXPECT_EQ(StoredNames(), (std::vector<AnsiString>{"年报"}));

    Select("年报");
    // The menu item N2 opens the selected scheme. No message means the form looked it up under the
    // new name and restored both values.
    frm->N2->Click();
    EXPECT_TRUE(frm->chk04->Checked());
    EXPECT_EQ(frm->rg03->ItemIndex(), 1);
    EXPECT_TRUE(Messages().empty());
}
