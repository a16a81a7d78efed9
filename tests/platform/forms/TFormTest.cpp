/*
 * Tests form behaviour: key preview, message dispatch by number, closing, modal runs, client
 * geometry, the screen cursor and the screen's form list. Each test gets a fresh 300 x 200 form
 * named frmTest with one tab-stop child control named edCode, and a guard that tells whether the
 * form still exists. Event handlers append strings to a shared log, and each test compares the
 * log's order with the order it expects. Modal runs never block: ShowModal takes its outcome from
 * the scripted dialog driver installed in SetUp.
 */
#include "platform/forms/Dialogs.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Messages.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TForm.h"
#include "platform/forms/TScreen.h"

#include "support/QtApp.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kvtr;

namespace {

using Log = std::vector<std::string>;

// A message number in the private range that starts at WM_USER, used only by the handler test
// below.
constexpr UINT WM_LOOKUP = WM_USER + 10;

class TFormTest : public ::testing::Test {
protected:
    // The application must exist before any component is created, so EnsureApplication comes
    // first.
    void SetUp() override
    {
        test::EnsureApplication();
        // Tests queue actions or results on this driver before calling ShowModal, then read back
        // what it recorded.
        driver = &test::InstallScriptedDriver();
        form = CreateComponent<TForm>(nullptr);
        form->SetName("frmTest");
        form->SetBounds(0, 0, 300, 200);
        // The form owns the child and is also its parent. As the form's only tab-stop control, it
        // becomes the active control when the form is shown.
        edit = new TWinControl(form);
        edit->SetName("edCode");
        edit->SetParent(form);
        edit->SetTabStop(true);
        // The guard lets a test whose form frees itself, through caFree, see that the form is
        // gone. TearDown then skips freeing it a second time.
        guard = TComponentGuard<TForm>(form);
    }

    void TearDown() override
    {
        // Draining the queue first lets posted closes and deferred releases finish before the
        // guard is checked.
        Application->ProcessMessages();
        if (guard)
            form->Free();
    }

    ScriptedDialogDriver* driver = nullptr;
    TForm* form = nullptr;
    TWinControl* edit = nullptr;
    TComponentGuard<TForm> guard;
    // Filled by event handlers in the order they fire.
    Log log;
};

} // namespace

// With preview on, the form's OnKeyDown runs before the focused control's. Setting the key to 0
// consumes it: F2 (113) makes SimulateKey return true and never reaches the edit. F3 (114) goes on
// to the edit and returns false.
TEST_F(TFormTest, KeyPreviewLetsTheFormConsumeAKeyFirst)
{
    form->SetKeyPreview(true);
    form->SetOnKeyDown(TKeyEvent([this](TObject*, Word& key, TShiftState) {
        log.push_back("form " + std::to_string(key));
        if (key == VK_F2)
            key = 0;
    }));
    edit->SetOnKeyDown(TKeyEvent([this](TObject*, Word& key, TShiftState) { log.push_back("edit " + std::to_string(key)); }));
    form->Show();

    EXPECT_TRUE(form->SimulateKey(VK_F2));
    EXPECT_FALSE(form->SimulateKey(VK_F3));
    EXPECT_EQ(log, (Log{"form 113", "form 114", "edit 114"}));

    log.clear();
    // With preview off, the form's handler is skipped and the edit receives F2 itself.
    form->SetKeyPreview(false);
    form->SimulateKey(VK_F2);
    EXPECT_EQ(log, (Log{"edit 113"}));
}

// Clearing Enter in the form's OnKeyPress keeps the edit's OnKeyPress from seeing it, but the
// edit's OnKeyUp still fires with 13. Shift+A passes through both handlers and then comes up as
// 65.
TEST_F(TFormTest, KeyPressGoesThroughThePreviewToo)
{
    form->SetKeyPreview(true);
    form->SetOnKeyPress(TKeyPressEvent([this](TObject*, char& key) {
        log.push_back(std::string("form ") + key);
        if (key == '\r')
            key = 0;
    }));
    edit->SetOnKeyPress(TKeyPressEvent([this](TObject*, char& key) { log.push_back(std::string("edit ") + key); }));
    edit->SetOnKeyUp(TKeyEvent([this](TObject*, Word& key, TShiftState) { log.push_back("up " + std::to_string(key)); }));
    form->Show();

    EXPECT_TRUE(form->SimulateKey(VK_RETURN));
    EXPECT_FALSE(form->SimulateKey('A', TShiftState{ssShift}));
    EXPECT_EQ(log, (Log{"form \r", "up 13", "form A", "edit A", "up 65"}));
}

// A posted WM_CLOSE waits in the queue. OnClose runs, and the form hides under the default close
// action, only when messages are processed.
TEST_F(TFormTest, PostedCloseIsHandledWhenMessagesAreProcessed)
{
    form->SetOnClose(TCloseEvent([this](TObject*, TCloseAction&) { log.push_back("close"); }));
    form->Show();
    ASSERT_TRUE(PostMessage(form->Handle(), WM_CLOSE));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(form->Visible());

    Application->ProcessMessages();
    EXPECT_EQ(log, (Log{"close"}));
    EXPECT_FALSE(form->Visible());
}

// Perform and SendMessage both run the handler at once and return the Result it set. PostMessage
// only queues, so two calls are recorded until the queue is drained.
TEST_F(TFormTest, MessageHandlersRunByNumberSynchronouslyOrQueued)
{
    std::vector<LPARAM> seen;
    form->SetMessageHandler(WM_LOOKUP, [&](TMessage& m) {
        seen.push_back(m.LParam);
        m.Result = 1;
    });
    // The edit's address is just a distinctive value for checking that LParam arrives unchanged.
    const LPARAM control = reinterpret_cast<LPARAM>(edit);
    EXPECT_EQ(form->Perform(WM_LOOKUP, 0, control), 1);
    EXPECT_EQ(SendMessage(form->Handle(), WM_LOOKUP, 0, control), 1);
    PostMessage(form->Handle(), WM_LOOKUP, 0, 7);
    EXPECT_EQ(seen.size(), 2u);
    Application->ProcessMessages();
    EXPECT_EQ(seen, (std::vector<LPARAM>{control, control, 7}));
}

// Freeing the control drops the message already queued for it. Its old handle is no longer
// accepted, so the second PostMessage returns false.
TEST_F(TFormTest, MessagePostedToAFreedControlIsDropped)
{
    int handled = 0;
    edit->SetMessageHandler(WM_LBUTTONUP, [&](TMessage&) { ++handled; });
    const HWND handle = edit->Handle();
    PostMessage(handle, WM_LBUTTONUP);
    edit->Free();
    Application->ProcessMessages();
    EXPECT_EQ(handled, 0);
    EXPECT_FALSE(PostMessage(handle, WM_LBUTTONUP));
}

// caFree does not destroy the form inside Close. The guard still holds until the queue is
// processed, and then OnDestroy runs exactly once.
TEST_F(TFormTest, CloseWithActionFreeReleasesTheFormLater)
{
    form->SetOnClose(TCloseEvent([](TObject*, TCloseAction& action) { action = caFree; }));
    form->SetOnDestroy(TNotifyEvent([this](TObject*) { log.push_back("destroy"); }));
    form->Show();
    form->Close();
    EXPECT_TRUE(guard);
    Application->ProcessMessages();
    EXPECT_FALSE(guard);
    EXPECT_EQ(log, (Log{"destroy"}));
}

// A refused close query leaves the form shown and fires no OnHide. The single "hide" comes from
// the second Close.
TEST_F(TFormTest, CloseQueryCanRefuseAndShowHideRunTheirEvents)
{
    bool allow = false;
    form->SetOnCloseQuery(TCloseQueryEvent([&](TObject*, bool& canClose) { canClose = allow; }));
    form->SetOnShow(TNotifyEvent([this](TObject*) { log.push_back("show"); }));
    form->SetOnHide(TNotifyEvent([this](TObject*) { log.push_back("hide"); }));
    form->Show();
    form->Close();
    EXPECT_TRUE(form->Visible());
    allow = true;
    form->Close();
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(log, (Log{"show", "hide"}));
}

// The scripted action runs while the form is shown modally. It edits the child and ends the run by
// setting the modal result. The driver records one form record holding the name, the caption bytes
// exactly as set, and the result.
TEST_F(TFormTest, ShowModalTakesTheScriptedActionAndResult)
{
    form->SetCaption("\xB7\xBD\xB0\xB8");
    driver->Act([this](TForm& shown) {
        log.push_back(shown.Visible() ? "visible" : "hidden");
        edit->SetText("A01");
        shown.SetModalResult(mrOk);
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(log, (Log{"visible"}));
    EXPECT_EQ(edit->Text(), "A01");
    EXPECT_FALSE(form->Visible());
    ASSERT_EQ(driver->Records().size(), 1u);
    EXPECT_FALSE(driver->Last().IsMessage);
    EXPECT_EQ(driver->Last().FormName, "frmTest");
    EXPECT_EQ(driver->Last().Caption, "\xB7\xBD\xB0\xB8");
    EXPECT_EQ(driver->Last().Result, mrOk);
    EXPECT_EQ(driver->UnexpectedCount(), 0);
}

// The first close query refuses the mrOk answer, so the driver is asked again. Its second answer,
// mrCancel, ends the run, leaving two records.
TEST_F(TFormTest, ModalFormRefusingToCloseIsAskedAgain)
{
    int queries = 0;
    form->SetOnCloseQuery(TCloseQueryEvent([&](TObject*, bool& canClose) { canClose = ++queries > 1; }));
    driver->Answer(mrOk);
    driver->Answer(mrCancel);
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_EQ(queries, 2);
    EXPECT_EQ(driver->Records().size(), 2u);
}

// With nothing scripted, the run ends as mrCancel and the driver counts one unexpected call.
TEST_F(TFormTest, UnscriptedModalFormIsCancelledAndNoted)
{
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_EQ(driver->UnexpectedCount(), 1);
}

// A sizeable frame adds 8 to the width and 27 to the height: 392 + 8 = 400 and 164 + 27 = 191. The
// form's widget is the client area alone, and child geometry is relative to it.
TEST_F(TFormTest, ClientAreaExcludesTheFrameAndChildrenSitAtTheirBounds)
{
    form->SetBorderStyle(bsSizeable);
    form->SetClientWidth(392);
    form->SetClientHeight(164);
    EXPECT_EQ(form->Width(), 400);
    EXPECT_EQ(form->Height(), 191);
    edit->SetBounds(8, 12, 121, 21);
    form->Show();
    EXPECT_EQ(form->Widget()->size(), QSize(392, 164));
    EXPECT_EQ(edit->Widget()->geometry(), QRect(8, 12, 121, 21));
    EXPECT_EQ(edit->Widget()->parentWidget(), form->Widget());
}

// crHourGlass pushes a Qt wait override cursor, and crDefault removes it so that no override is
// left.
TEST_F(TFormTest, HourGlassCursorIsSetAndRestored)
{
    Screen->SetCursor(crHourGlass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Screen->SetCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Showing the form makes it the screen's active form, and its tab-stop child the active control.
TEST_F(TFormTest, ScreenKnowsTheFormsAndTheActiveOne)
{
    form->Show();
    EXPECT_EQ(Screen->ActiveForm(), form);
    EXPECT_EQ(Screen->ActiveControl(), edit);
    bool listed = false;
    // The forms are read by index, and the test form only has to appear somewhere in the list.
    for (int i = 0; i < Screen->FormCount(); ++i)
        listed = listed || Screen->Forms(i) == form;
    EXPECT_TRUE(listed);
}
