/*
 * Checks how TButton ends a modal form. SetUp builds a form with a default OK button, a cancel
 * button and an edit, and installs a scripted driver whose Act callback runs against the form
 * while ShowModal waits. Clicking a button, or pressing Return or Escape in the edit, makes
 * ShowModal return that button's modal result. A button with mrNone leaves the form showing.
 */
#include "support/QtApp.h"

#include <platform/forms/Keys.h>
#include <platform/controls/TButton.h>
#include <platform/controls/TEdit.h>
#include <platform/forms/TForm.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

using namespace kvtr;

namespace {

class TButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        // The driver is kept so each test can queue an action on the shown form and check
        // afterwards for unexpected dialogs.
        Driver = &test::InstallScriptedDriver();
        Form = CreateComponent<TForm>(nullptr);
        Form->SetName("frmAsk");
        Ok = new TButton(Form);
        Ok->SetName("btnOk");
        Ok->SetParent(Form);
        Ok->SetModalResult(mrOk);
        Ok->SetDefault(true);
        Cancel = new TButton(Form);
        Cancel->SetName("btnCancel");
        Cancel->SetParent(Form);
        Cancel->SetModalResult(mrCancel);
        Cancel->SetCancel(true);
        Edit = new TEdit(Form);
        Edit->SetParent(Form);
    }
    // Freeing the form also frees the buttons and the edit it owns.
    void TearDown() override { FreeAndNil(Form); }

    ScriptedDialogDriver* Driver = nullptr;
    TForm* Form = nullptr;
    TButton* Ok = nullptr;
    TButton* Cancel = nullptr;
    TEdit* Edit = nullptr;
};

} // namespace

TEST_F(TButtonTest, ClickingAButtonWithAModalResultEndsTheModalForm)
{
    int clicks = 0;
    Ok->SetOnClick(TNotifyEvent([&](TObject*) { ++clicks; }));
    // Looks the button up by name on the form passed in and clicks its push button widget, as a
    // person would.
    Driver->Act([](TForm& form) { static_cast<QPushButton*>(static_cast<TButton*>(form.FindComponent("btnOk"))->Widget())->click(); });
    EXPECT_EQ(Form->ShowModal(), mrOk);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Driver->UnexpectedCount(), 0);
}

TEST_F(TButtonTest, ReturnAndEscapePressTheDefaultAndCancelButtons)
{
    Driver->Act([this](TForm& form) {
        // Focus is moved to the edit, so neither button has it when the key is pressed.
        form.SetActiveControl(Edit);
        form.SimulateKey(VK_ESCAPE);
    });
    EXPECT_EQ(Form->ShowModal(), mrCancel);
    Driver->Act([this](TForm& form) {
        form.SetActiveControl(Edit);
        form.SimulateKey(VK_RETURN);
    });
    EXPECT_EQ(Form->ShowModal(), mrOk);
}

TEST_F(TButtonTest, AButtonWithoutModalResultLeavesTheFormOpen)
{
    Ok->SetModalResult(mrNone);
    Form->Show();
    Ok->Click();
    EXPECT_EQ(Form->ModalResult(), mrNone);
    EXPECT_TRUE(Form->Visible());
}
