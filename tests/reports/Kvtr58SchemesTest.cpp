// Condition schemes of the cost report form against the report server stand-in on a temporary
// demo database: value strings captured and restored, and the scheme area's operations.

#include "Kvtr58SchemeSupport.h"

#include "controls/TYenListView.h"
#include "framework/ValueString.h"
#include "platform/controls/TListItem.h"

using namespace kvtr;
using namespace kvtr::test;

namespace {

/// The panel's rows as a person reads them (the blank cells that fill a row up are left out).
std::vector<std::vector<AnsiString>> RowsOf(const TSelectPanel* panel)
{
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
    bool choice = true;
    AnsiString begin, final;
    std::vector<std::vector<AnsiString>> rows;
    AnsiString date;
    int rg03 = 0, rg07 = 0;
    bool chk04 = false, chk05 = true, chk06 = false;
    AnsiString note1;
    bool signEvery = false;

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
        const FormState original = Read(*frm);

        ASSERT_TRUE(frm->GetValueString(frm->SaveList, "往返", true));
        const AnsiString stored = StoredValues("往返");
        ASSERT_FALSE(stored.empty());
        // Every date of the table is 19 May 2004: it travels as eight digits whatever the kind.
        EXPECT_EQ(SplitValueLines(stored).at(1), *c.date ? "20040519" : "") << Show(stored);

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
    EXPECT_EQ(Show(frm->CaptureValues("rg03.itemindex;chk04.checked;sp01.style;")),
              Show("1\r\nTrue\r\nsp_Discrete\x03" "A01\x01" "Bolt\x04" "A02\x04\r\n"));
}

TEST_F(Kvtr58SchemeTest, RemovedControlLeavesAnEmptyLineAndTheRestStaysAligned)
{
    ASSERT_TRUE(OpenShown());
    frm->rg03->SetItemIndex(1);
    frm->chk04->SetChecked(true);
    const AnsiString list = "rg03.itemindex;rg99.itemindex;bad entry;chk04.checked;";
    EXPECT_EQ(Show(frm->CaptureValues(list)), Show("1\r\n\r\n\r\nTrue\r\n"));

    ASSERT_TRUE(OpenShown());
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

TEST_F(Kvtr58SchemeTest, ValuesThatDoNotFitStopTheRestoreWithoutHalfSettingAControl)
{
    const AnsiString list = "rg03.itemindex;sp01.style;chk04.checked;rg07.itemindex;";
    struct Case {
        const char* what;
        const char* values;
        int rg03;
        std::vector<std::vector<AnsiString>> rows;
        bool chk04;
    };
    const Case cases[] = {
        {"text in an integer property", "x\r\nsp_UserChoice\x03" "False\x03" "N1\x04\r\nTrue\r\n1\r\n", 0, {{"K1"}}, false},
        {"unknown enumeration name", "1\r\nsp_UserChoice\x03" "False\x03" "N1\x04\r\nMaybe\r\n1\r\n", 1, {{"N1"}}, false},
        {"broken list field", "1\r\nsp_Discrete\x03" "N1\x04" "N2\r\nTrue\r\n1\r\n", 1, {{"K1"}}, false},
        {"fewer lines than entries", "1\r\n", 1, {{"K1"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(OpenShown());
        frm->sp01->SetUserChoice(false);
        frm->sp01->AddRows({{"K1"}});
        EXPECT_FALSE(frm->SetValueString(list, c.values));
        EXPECT_EQ(frm->rg03->ItemIndex(), c.rg03);
        EXPECT_EQ(RowsOf(frm->sp01), c.rows);
        EXPECT_EQ(frm->chk04->Checked(), c.chk04);
        EXPECT_EQ(frm->rg07->ItemIndex(), 0) << "entries after the fault keep their values";
    }
}

TEST_F(Kvtr58SchemeTest, ValuesThatWouldBreakTheFormatAreStoredAsBlanks)
{
    ASSERT_TRUE(OpenShown());
    frm->edNote1->SetText("a\r\nb");
    frm->sp01->SetUserChoice(true);
    frm->sp01->SetBeginText("x\x03y");
    EXPECT_EQ(Show(frm->CaptureValues("edNote1.text;sp01.style;")),
              Show("a  b\r\nsp_UserChoice\x03" "True\x03" "x y\x03\r\n"));
}

TEST_F(Kvtr58SchemeTest, DateRulesMoveTheCapturedDates)
{
    struct Case {
        const char* what;
        const char* rule;
        const char* expect;
    };
    // 2004/05/19 is a Wednesday.
    const Case cases[] = {
        {"switched off", "1\x03me02\x03N\x03" "1\x03" "1\x03" "2\x03" "0\x03" "D", "20040519"},
        {"switched on with zeros", "1\x03me02\x03Y\x03" "0\x03" "0\x03" "0\x03" "0\x03" "D", "20040519"},
        {"last day of next month", "1\x03me02\x03Y\x03" "1\x03" "1\x03" "2\x03" "0\x03" "D", "20040630"},
        {"first day of this week", "1\x03me02\x03Y\x03" "0\x03" "0\x03" "1\x03" "0\x03" "D", "20040516"},
        {"a rule for another field only", "1\x03me99\x03Y\x03" "0\x03" "0\x03" "1\x03" "0\x03" "D", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(OpenShown());
        TypeDate("2004/05/19");
        frm->DateRuleList.Add(c.rule);
        EXPECT_EQ(frm->CaptureValues("me02.text;"), AnsiString(c.expect) + "\r\n");
    }
}
