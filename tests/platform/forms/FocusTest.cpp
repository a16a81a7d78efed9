/*
 * Checks how focus moves on a form whose controls sit inside nested containers. The fixture builds
 * the tree drawn below, and every control logs "enter name" or "exit name" into one shared log, so
 * a test can compare the whole sequence of events. It also covers exit handlers that raise or move
 * the focus back, the tab order, and Qt focus and key events, which must run the same path as
 * SetFocus.
 */
#include "platform/forms/Keys.h"
#include "platform/forms/TForm.h"

#include "support/QtApp.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kvtr;

namespace {

using Log = std::vector<std::string>;

// form
//  +- panelA -- edit1
//  +- panelB -- groupC -- edit2
//  +- edit3
class FocusTest : public ::testing::Test {
protected:
    // The application must exist before any widget is made. The scripted driver records messages
    // instead of showing them, which the click-refused test reads back through driver.
    void SetUp() override
    {
        test::EnsureApplication();
        driver = &test::InstallScriptedDriver();
        // The form has no owner, so TearDown frees it, and with it every control Make created with
        // the form as owner.
        form = CreateComponent<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 300);
        // Creation order sets the default tab order: edit1, edit2, edit3. The tab tests rely on it
        // until edit3 is moved to 0.
        panelA = Make("panelA", form, false);
        edit1 = Make("edit1", panelA, true);
        panelB = Make("panelB", form, false);
        groupC = Make("groupC", panelB, false);
        edit2 = Make("edit2", groupC, true);
        edit3 = Make("edit3", form, true);
    }

    void TearDown() override { form->Free(); }

    // The form owns each control and parent places it, so owner and parent differ for nested
    // controls. Only the edits are tab stops, which is why FindNextControl returns panelB once tab
    // stops are not checked. The handlers capture c, so each entry carries that control's name.
    TWinControl* Make(const char* name, TWinControl* parent, bool tabStop)
    {
        auto* c = new TWinControl(form);
        c->SetName(name);
        c->SetParent(parent);
        c->SetTabStop(tabStop);
        c->SetBounds(4, 4, 100, 40);
        c->SetOnEnter(TNotifyEvent([this, c](TObject*) { log.push_back("enter " + c->Name()); }));
        c->SetOnExit(TNotifyEvent([this, c](TObject*) { log.push_back("exit " + c->Name()); }));
        return c;
    }

    // Showing enters panelA and edit1, then the log is emptied, so a test starts with edit1
    // focused and a clean log.
    void ShowAndClearLog()
    {
        form->Show();
        log.clear();
    }

    ScriptedDialogDriver* driver = nullptr;
    TForm* form = nullptr;
    TWinControl* panelA = nullptr;
    TWinControl* edit1 = nullptr;
    TWinControl* panelB = nullptr;
    TWinControl* groupC = nullptr;
    TWinControl* edit2 = nullptr;
    TWinControl* edit3 = nullptr;
    Log log;
};

} // namespace

// Containers are entered outermost first, before the control itself.
TEST_F(FocusTest, ShowingTheFormEntersTheFirstControlThroughItsContainers)
{
    form->Show();
    EXPECT_EQ(log, (Log{"enter panelA", "enter edit1"}));
    EXPECT_EQ(form->ActiveControl(), edit1);
    EXPECT_TRUE(edit1->Focused());
}

TEST_F(FocusTest, FocusSetBeforeShowingIsTakenWhenShown)
{
    // A focus request on a hidden form logs nothing, but the form remembers it and takes it on
    // Show instead of the first control.
    edit2->SetFocus();
    EXPECT_TRUE(log.empty());
    form->Show();
    EXPECT_EQ(log, (Log{"enter panelB", "enter groupC", "enter edit2"}));
}

// The form is the only ancestor edit1 and edit2 share. So edit1 and panelA are exited, then
// panelB, groupC and edit2 are entered. Focusing the control that already has the focus logs
// nothing.
TEST_F(FocusTest, MovingFocusExitsInnermostFirstThenEntersOutermostFirst)
{
    ShowAndClearLog();
    edit2->SetFocus();
    EXPECT_EQ(log, (Log{"exit edit1", "exit panelA", "enter panelB", "enter groupC", "enter edit2"}));
    log.clear();
    edit3->SetFocus();
    EXPECT_EQ(log, (Log{"exit edit2", "exit groupC", "exit panelB", "enter edit3"}));
    log.clear();
    edit3->SetFocus();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(form->ActiveControl(), edit3);
}

TEST_F(FocusTest, ExitHandlerThatRaisesKeepsTheFocus)
{
    ShowAndClearLog();
    edit1->SetOnExit(TNotifyEvent([this](TObject*) {
        log.push_back("exit edit1");
        throw Exception("invalid date");
    }));
    // The exception leaves SetFocus, and nothing past the first exit runs. Both ActiveControl and
    // FocusedControl stay on edit1.
    EXPECT_THROW(edit2->SetFocus(), Exception);
    EXPECT_EQ(log, (Log{"exit edit1"}));
    EXPECT_EQ(form->ActiveControl(), edit1);
    EXPECT_EQ(form->FocusedControl(), edit1);

    // Once the handler accepts, the move goes through from where the focus stayed.
    edit1->SetOnExit(nullptr);
    // "exit edit1" is missing below because its handler is now nullptr, not because the exit is
    // skipped.
    log.clear();
    edit2->SetFocus();
    EXPECT_EQ(log, (Log{"exit panelA", "enter panelB", "enter groupC", "enter edit2"}));
}

TEST_F(FocusTest, ExitHandlerThatPutsTheFocusBackWins)
{
    ShowAndClearLog();
    edit1->SetOnExit(TNotifyEvent([this](TObject*) {
        log.push_back("exit edit1");
        edit1->SetFocus();
    }));
    // The SetFocus call inside the exit handler wins. The outer move to edit2 is dropped, and only
    // "enter edit1" follows the exit.
    edit2->SetFocus();
    EXPECT_EQ(log, (Log{"exit edit1", "enter edit1"}));
    EXPECT_EQ(form->ActiveControl(), edit1);
    EXPECT_TRUE(edit1->Focused());
    EXPECT_FALSE(edit2->Focused());
}

TEST_F(FocusTest, TabFollowsTabOrderAcrossNestedContainers)
{
    // Tab order 0 puts edit3 first, so Show focuses it instead of edit1.
    edit3->SetTabOrder(0);
    ShowAndClearLog();
    ASSERT_EQ(form->ActiveControl(), edit3);

    struct Step {
        Word key;
        TShiftState shift;
        TWinControl* expected;
    };
    // From edit3, Tab goes to edit1, then edit2, then wraps to edit3. Shift+Tab goes back to
    // edit2. SimulateKey must report each key as handled.
    const Step steps[] = {
        {VK_TAB, {}, edit1},
        {VK_TAB, {}, edit2},
        {VK_TAB, {}, edit3},
        {VK_TAB, TShiftState{ssShift}, edit2},
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(form->SimulateKey(s.key, s.shift));
        EXPECT_EQ(form->ActiveControl(), s.expected) << s.expected->Name();
    }

    // Disabled and hidden controls are passed over.
    edit3->SetFocus();
    edit1->SetEnabled(false);
    form->SelectNextControl(true);
    EXPECT_EQ(form->ActiveControl(), edit2);
    // Hiding groupC also hides edit2, which has the focus, so the next control after it is edit3.
    groupC->SetVisible(false);
    form->SelectNextControl(true);
    EXPECT_EQ(form->ActiveControl(), edit3);
}

TEST_F(FocusTest, FindNextControlWrapsAndHonoursTabStop)
{
    // From nullptr the search starts at the first tab stop, and it wraps both ways. With the
    // tab-stop check off, panelB is next after edit1. Called on panelB, the search stays inside
    // panelB.
    EXPECT_EQ(form->FindNextControl(nullptr, true, true, false), edit1);
    EXPECT_EQ(form->FindNextControl(edit3, true, true, false), edit1);
    EXPECT_EQ(form->FindNextControl(edit1, false, true, false), edit3);
    EXPECT_EQ(form->FindNextControl(edit1, true, false, false), panelB);
    EXPECT_EQ(panelB->FindNextControl(nullptr, true, true, false), edit2);
}

TEST_F(FocusTest, FocusGivenByAClickRunsTheSamePath)
{
    ShowAndClearLog();
    // A FocusIn with a mouse reason counts as a person's focus change, so it logs exactly what
    // SetFocus would.
    QFocusEvent click(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(edit2->Widget(), &click);
    EXPECT_EQ(log, (Log{"exit edit1", "exit panelA", "enter panelB", "enter groupC", "enter edit2"}));
    EXPECT_EQ(form->ActiveControl(), edit2);
}

TEST_F(FocusTest, ClickRefusedByAnExitHandlerShowsTheErrorAndKeepsTheFocus)
{
    ShowAndClearLog();
    // Inside a Qt event, the exception does not leave sendEvent. It is shown through the driver as
    // one error, with a full stop added: "Date is invalid" becomes "Date is invalid.".
    edit1->SetOnExit(TNotifyEvent([](TObject*) { throw Exception("Date is invalid"); }));
    QFocusEvent click(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(edit3->Widget(), &click);
    EXPECT_EQ(form->ActiveControl(), edit1);
    ASSERT_EQ(driver->Records().size(), 1u);
    EXPECT_EQ(driver->Last().Type, mtError);
    EXPECT_EQ(driver->Last().Text, "Date is invalid.");
}

TEST_F(FocusTest, FocusTheLayerSetsItselfIsNotRunTwice)
{
    ShowAndClearLog();
    // A FocusIn with OtherFocusReason counts as focus the layer set itself. It is ignored, so
    // edit1 stays active.
    QFocusEvent programmatic(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(edit2->Widget(), &programmatic);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(form->ActiveControl(), edit1);
}

TEST_F(FocusTest, AKeyRunsTheKeyPathOnceThoughQtOffersItToEveryParent)
{
    // With key preview on, the form's handler sees the key as well as the focused control's. Each
    // counter counts F2 only once, even though Qt offers the event to every parent.
    form->SetKeyPreview(true);
    int formKeys = 0;
    int controlKeys = 0;
    form->SetOnKeyDown(TKeyEvent([&](TObject*, Word& key, TShiftState) { formKeys += key == VK_F2; }));
    edit2->SetOnKeyDown(TKeyEvent([&](TObject*, Word& key, TShiftState) { controlKeys += key == VK_F2; }));
    ShowAndClearLog();
    edit2->SetFocus();
    // The widget ignores F2, so Qt offers the same event to groupC, panelB and the form in turn.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QCoreApplication::sendEvent(edit2->Widget(), &press);
    EXPECT_EQ(formKeys, 1) << "the form's key preview";
    EXPECT_EQ(controlKeys, 1) << "the control that has the focus";
}

TEST_F(FocusTest, RemovingTheFocusedControlLeavesNoDanglingFocus)
{
    ShowAndClearLog();
    // Freeing the focused control clears ActiveControl. panelA is still entered, so the next move
    // exits it.
    edit1->Free();
    EXPECT_EQ(form->ActiveControl(), nullptr);
    edit2->SetFocus();
    EXPECT_EQ(log, (Log{"exit panelA", "enter panelB", "enter groupC", "enter edit2"}));
}

TEST_F(FocusTest, FocusingADisabledControlIsRefused)
{
    ShowAndClearLog();
    edit2->SetEnabled(false);
    EXPECT_FALSE(edit2->CanFocus());
    // A disabled control can't be focused. SetFocus throws EInvalidOperation before any exit runs,
    // so the log stays empty.
    EXPECT_THROW(edit2->SetFocus(), EInvalidOperation);
    EXPECT_EQ(form->ActiveControl(), edit1);
    EXPECT_TRUE(log.empty());
}
