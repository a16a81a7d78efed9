// The scheme dialog's date rules: how they are built, shown, enabled, edited and stored.

#include "FrameworkTestSupport.h"

#include "controls/TBitCheckBox.h"
#include "controls/TVxSpinEdit.h"
#include "framework/TfrmGeneCondition.h"
#include "platform/controls/TBitBtn.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TGroupBox.h"
#include "platform/controls/TPanel.h"
#include "platform/forms/Keys.h"
#include "platform/runtime/SysUtils.h"

using namespace kvtr;
using namespace kvtr::test;

namespace {

/// A condition form whose date field me01 is its first condition row, captioned "有效日期".
class TfrmRowsTest : public TfrmKvtTest {
public:
    explicit TfrmRowsTest(TComponent* owner)
        : TfrmKvtTest(owner)
    {
    }
    // One condition row, filled by FillConditionTexts.
    void SetupForm() override
    {
        TfrmKvtTest::SetupForm();
        SetConditionCount(1);
    }
    // Row 1 gets its caption and the name of its control; the second argument is not used.
    bool FillConditionTexts(Variant& texts, int) override
    {
        texts[1] = VarArrayOf({Variant("有效日期"), Variant("me01")});
        return true;
    }
};

using DialogTest = GeneFormTestBase<TfrmRowsTest>;

// Separator between the fields of a stored date rule.
const char* const Sep = "\x03";

// Joins the fields with the separator and no trailing one: Rule({"1", "me01"}) gives "1", the
// separator, then "me01".
AnsiString Rule(std::initializer_list<const char*> fields)
{
    AnsiString text;
    for (const char* field : fields)
        text += (text.empty() ? "" : Sep) + AnsiString(field);
    return text;
}

} // namespace

TEST_F(DialogTest, RulesStartSwitchedOffAndFollowThePersonsChoices)
{
    ASSERT_TRUE(Init());
    ShowForm();
    Dialogs->Clear();
    // The action is run on the dialog that RunSchemeDialog shows below.
    Dialogs->Act([this](TForm& form) {
        auto& d = dynamic_cast<TfrmGeneCondition&>(form);
        EXPECT_EQ(d.Caption(), frm->Caption());
        EXPECT_EQ(d.edConName->MaxLength(), 20);
        ASSERT_EQ(d.cbodatecondition->Items()->Count(), 1);
        EXPECT_EQ(d.cbodatecondition->Items()->Get(0), "有效日期");
        EXPECT_TRUE(d.pnEdit->Visible());
        EXPECT_FALSE(d.pnSp->Visible());
        // Fields: row number, control name, Y/N switch, then the values of seSetDay1, cboSetDay1,
        // cboSetDay2 and seSetDay2, then "D".
        EXPECT_EQ(frm->DateRuleList.Get(0), Rule({"1", "me01", "N", "0", "0", "0", "0", "D"}));
        for (TControl* input : std::initializer_list<TControl*>{d.seSetDay1, d.cboSetDay1, d.cboSetDay2, d.seSetDay2})
            EXPECT_FALSE(input->Enabled()) << input->Name();

        // Clicking the date check switches the rule on and enables its inputs.
        d.edSetDate->Click();
        EXPECT_EQ(frm->DateRuleList.Get(0), Rule({"1", "me01", "Y", "0", "0", "0", "0", "D"}));
        EXPECT_TRUE(d.seSetDay2->Enabled());
        // Changing a count before any input was entered stores nothing.
        d.seSetDay1->SetText("5");
        EXPECT_EQ(frm->DateRuleList.Get(0), Rule({"1", "me01", "Y", "0", "0", "0", "0", "D"}));
        // Once the spin edit has focus, the typed 3 reaches the rule, as the check after the combo
        // choices shows.
        d.seSetDay1->SetFocus();
        d.seSetDay1->SetText("3");
        d.cboSetDay2->SetFocus();
        d.cboSetDay2->SelectByUser(2);
        EXPECT_FALSE(d.seSetDay2->Enabled()) << "the last day takes no day count";
        d.cboSetDay2->SelectByUser(0);
        EXPECT_TRUE(d.seSetDay2->Enabled());
        d.cboSetDay2->SelectByUser(1);
        EXPECT_EQ(frm->DateRuleList.Get(0), Rule({"1", "me01", "Y", "3", "0", "1", "0", "D"}));
        // Switching off keeps the stored counts and only changes Y to N.
        d.edSetDate->Click();
        EXPECT_FALSE(d.seSetDay1->Enabled());
        EXPECT_EQ(frm->DateRuleList.Get(0), Rule({"1", "me01", "N", "3", "0", "1", "0", "D"}));
        d.btnCancel->Click();
    });
    // Cancel gives three empty strings.
    const Variant answer = RunSchemeDialog(frm, frm->DateFieldList, 1);
    EXPECT_EQ(answer, VarArrayOf({Variant(""), Variant(""), Variant("")}));
    EXPECT_EQ(Dialogs->UnexpectedCount(), 0);
}

TEST_F(DialogTest, CountsLeftWithoutANumberBecomeZero)
{
    ASSERT_TRUE(Init());
    ShowForm();
    Dialogs->Act([this](TForm& form) {
        auto& d = dynamic_cast<TfrmGeneCondition&>(form);
        d.edSetDate->Click();
        // A lone sign or empty text becomes 0 when focus leaves; a real number, negative included,
        // stays.
        const struct { TVxSpinEdit* spin; const char* typed; const char* left; } cases[] = {
            {d.seSetDay1, "-", "0"}, {d.seSetDay1, "", "0"}, {d.seSetDay1, "-2", "-2"},
            {d.seSetDay2, "+", "0"}, {d.seSetDay2, "12", "12"},
        };
        for (const auto& c : cases) {
            c.spin->SetFocus();
            c.spin->SetText(c.typed);
            d.edConName->SetFocus();
            EXPECT_EQ(c.spin->Text(), c.left) << c.spin->Name() << " " << c.typed;
        }
        // The last value left in each spin edit, -2 and 12, is the one stored.
        EXPECT_EQ(frm->DateRuleList.Get(0), Rule({"1", "me01", "Y", "-2", "0", "0", "12", "D"}));
        d.btnCancel->Click();
    });
    RunSchemeDialog(frm, frm->DateFieldList, 1);
}

TEST_F(DialogTest, EnterMovesToTheNextControlAndOkGivesTheNameAsTyped)
{
    ASSERT_TRUE(Init());
    ShowForm();
    Dialogs->Act([](TForm& form) {
        auto& d = dynamic_cast<TfrmGeneCondition&>(form);
        d.edConName->SetFocus();
        // Leading and trailing spaces are kept: the answer returns the name untrimmed.
        d.edConName->SetText(" 月报 ");
        form.SimulateKey(VK_RETURN);
        EXPECT_NE(d.ActiveControl(), d.edConName);
        d.btnOk->Click();
    });
    const Variant answer = RunSchemeDialog(frm, frm->DateFieldList, 1);
    EXPECT_EQ(answer, VarArrayOf({Variant(" 月报 "), Variant(frm->DateFieldList), Variant(false)}));
}

TEST_F(DialogTest, FormWithoutDateConditionsDisablesTheRules)
{
    ASSERT_TRUE(Init());
    ShowForm();
    Dialogs->Act([this](TForm& form) {
        auto& d = dynamic_cast<TfrmGeneCondition&>(form);
        EXPECT_FALSE(d.gbDateFields->Enabled());
        EXPECT_EQ(frm->DateRuleList.Count(), 0);
        d.btnCancel->Click();
    });
    // Skipping every name leaves no date condition of the form's own.
    RunSchemeDialog(frm, frm->DateFieldList, 2);
}

TEST_F(DialogTest, NamesThatCannotBeStoredKeepTheDialogOpenWithTheirMessage)
{
    ASSERT_TRUE(Init());
    ShowForm();
    // Blank, too long and with control characters; ten two-byte characters plus "1" come to 21
    // bytes, over the limit of 20, so the length is counted in bytes.
    const struct { const char* name; const char* message; } cases[] = {
        {"   ", "方案名不可空白!"},
        {"一二三四五六七八九十1", "方案名长度不可大于20!"},
        {"two\r\nlines", "方案名不可包含换行等控制字符!"},
    };
    for (const auto& c : cases) {
        Dialogs->Clear();
        Dialogs->Act([&c](TForm& form) {
            auto& d = dynamic_cast<TfrmGeneCondition&>(form);
            d.edConName->SetFocus();
            d.edConName->SetText(c.name);
            d.btnOk->Click();
            // mrNone keeps the dialog open, and focus goes back to the name.
            EXPECT_EQ(d.ModalResult(), mrNone) << c.name;
            EXPECT_EQ(d.ActiveControl(), d.edConName);
            d.btnCancel->Click();
        });
        RunSchemeDialog(frm, frm->DateFieldList, 1);
        // Two records: the dialog itself, then the error message, whose text is trimmed before the
        // comparison.
        ASSERT_EQ(Dialogs->Records().size(), 2u) << c.name;
        EXPECT_EQ(Trim(Dialogs->Records()[1].Text), c.message);
        EXPECT_EQ(Dialogs->Records()[1].Type, mtError);
    }
}
