/*
 * Tests the base dialog form: it takes its owner's caption, is marked converted and gets a dialog
 * border, Enter moves focus except in memos and grids, and function keys and certain messages
 * reach the key operations. The probe dialog records every DoF2Key, DoF3Key and DoF4Key call in
 * Keys. The fixture shows the dialog, owned by a captioned form, and frees that owner after each
 * test.
 */
#include "support/QtApp.h"

#include "framework/TfrmVXDialog.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TMemo.h"
#include "platform/controls/TStringGrid.h"
#include "platform/forms/Keys.h"

#include <gtest/gtest.h>

using namespace kvtr;

namespace {

// A dialog of an edit, a memo, a grid and a second edit, recording its key operations.
class TfrmProbeDialog : public TfrmVXDialog {
public:
    explicit TfrmProbeDialog(TComponent* owner)
        : TfrmVXDialog(owner)
    {
        SetBounds(0, 0, 300, 300);
        // Created in the order ed1, me1, gr1, ed2, which the Enter test follows.
        ed1 = Make<TEdit>(this, this, "ed1", 8, 8, 100, 21);
        me1 = Make<TMemo>(this, this, "me1", 8, 40, 100, 60);
        gr1 = Make<TStringGrid>(this, this, "gr1", 8, 110, 200, 80);
        ed2 = Make<TEdit>(this, this, "ed2", 8, 200, 100, 21);
    }
    TEdit* ed1 = nullptr;
    TMemo* me1 = nullptr;
    TStringGrid* gr1 = nullptr;
    TEdit* ed2 = nullptr;
    std::vector<std::pair<Word, TControl*>> Keys;

protected:
    // Each call appends, so a key handled twice would show up twice.
    void DoF2Key(Word key, TControl* control) override { Keys.emplace_back(key, control); }
    void DoF3Key(Word key, TControl* control) override { Keys.emplace_back(key, control); }
    void DoF4Key(Word key, TControl* control) override { Keys.emplace_back(key, control); }
};

class TfrmVXDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        test::InstallScriptedDriver();
        Owner = CreateComponent<TForm>(nullptr);
        Owner->SetCaption("Cost report");
        Dialog = CreateComponent<TfrmProbeDialog>(Owner);
        Dialog->Show();
    }
    // Dialog is owned by Owner and is not freed on its own.
    void TearDown() override { FreeAndNil(Owner); }

    TForm* Owner = nullptr;
    TfrmProbeDialog* Dialog = nullptr;
};

} // namespace

TEST_F(TfrmVXDialogTest, TakesItsOwnersTitleAndIsConvertedWhenMade)
{
    EXPECT_EQ(Dialog->Caption(), "Cost report");
    EXPECT_TRUE(Dialog->Converted);
    EXPECT_EQ(Dialog->BorderStyle(), bsDialog);
}

TEST_F(TfrmVXDialogTest, EnterMovesOnExceptInMemosAndGrids)
{
    Dialog->FocusControl(Dialog->ed1);
    Dialog->SimulateKey(VK_RETURN);
    EXPECT_EQ(Dialog->ActiveControl(), Dialog->me1);
    Dialog->SimulateKey(VK_RETURN);
    EXPECT_EQ(Dialog->ActiveControl(), Dialog->me1);
    Dialog->FocusControl(Dialog->gr1);
    Dialog->SimulateKey(VK_RETURN);
    EXPECT_EQ(Dialog->ActiveControl(), Dialog->gr1);
}

TEST_F(TfrmVXDialogTest, FunctionKeysAndTheirMessagesReachTheKeyOperationsOnce)
{
    Dialog->FocusControl(Dialog->ed2);
    Dialog->SimulateKey(VK_F2);
    Dialog->SimulateKey(VK_F4);
    // F5 has no key operation, so it adds nothing.
    Dialog->SimulateKey(VK_F5);
    // A control of this dialog in lParam makes message 1035 reach DoF3Key for ed1.
    Dialog->Perform(1035, 0, reinterpret_cast<LPARAM>(Dialog->ed1));
    // A number that names no control of this dialog is ignored.
    Dialog->Perform(1034, 0, reinterpret_cast<LPARAM>(Owner));
    // A value that is no control is ignored as well.
    Dialog->Perform(1036, 0, 12345);
    // Exactly one record for each handled key, in the order sent.
    const std::vector<std::pair<Word, TControl*>> expect{
        {VK_F2, Dialog->ed2}, {VK_F4, Dialog->ed2}, {VK_F3, Dialog->ed1}};
    EXPECT_EQ(Dialog->Keys, expect);
}
