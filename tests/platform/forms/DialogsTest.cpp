/*
 * Tests message dialogs through two drivers. The fixture installs the scripted driver, which
 * answers with a button named by AnswerButton or runs an Act callback on the shown form.
 * Unscripted, it takes the default button and counts the dialog as unexpected, and it records each
 * dialog's kind, caption, text, buttons and result. The last two tests use QtDialogDriver, which
 * shows real windows: a modal loop ended by a button click, and a progress window whose Cancel
 * stops reporting. NamesOf lists one record's button names in order.
 */
#include "platform/forms/Dialogs.h"
#include "platform/forms/Keys.h"
#include "platform/forms/QtDialogDriver.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TForm.h"
#include "platform/forms/TMessageForm.h"
#include "platform/graphics/TFont.h"
#include "platform/runtime/CodePage.h"

#include "support/QtApp.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QLabel>
#include <QFontMetrics>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kvtr;

namespace {

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        // The returned reference is kept so tests can script answers and read records.
        driver = &test::InstallScriptedDriver();
    }
    ScriptedDialogDriver* driver = nullptr;
};

std::vector<std::string> NamesOf(const ScriptedDialogDriver::Record& r)
{
    std::vector<std::string> names;
    for (const auto& b : r.Buttons)
        names.push_back(b.Name);
    return names;
}

} // namespace

TEST_F(DialogsTest, ScriptedAnswerIsReturnedAndTheDialogRecorded)
{
    driver->AnswerButton("No");
    // The text is passed through as bytes and recorded unchanged.
    EXPECT_EQ(MessageDlg("\xB1\xA3\xB4\xE6\xC2\xF0?", mtConfirmation, mbYesNoCancel), mrNo);
    ASSERT_EQ(driver->Records().size(), 1u);
    const auto& r = driver->Last();
    EXPECT_TRUE(r.IsMessage);
    EXPECT_EQ(r.Type, mtConfirmation);
    EXPECT_EQ(r.Caption, "Confirm");
    EXPECT_EQ(r.Text, "\xB1\xA3\xB4\xE6\xC2\xF0?");
    EXPECT_EQ(NamesOf(r), (std::vector<std::string>{"Yes", "No", "Cancel"}));
    // '&' marks the button's shortcut letter in its caption.
    EXPECT_EQ(r.Buttons[0].Caption, "&Yes");
    EXPECT_EQ(r.Result, mrNo);
    EXPECT_FALSE(r.Unexpected);
}

TEST_F(DialogsTest, ButtonsGiveTheOriginalModalResults)
{
    struct Case {
        TMsgDlgBtn button;
        const char* name;
        TModalResult result;
    };
    const Case cases[] = {
        {mbOK, "OK", 1}, {mbCancel, "Cancel", 2}, {mbAbort, "Abort", 3}, {mbRetry, "Retry", 4},
        {mbIgnore, "Ignore", 5}, {mbYes, "Yes", 6}, {mbNo, "No", 7},
    };
    for (const Case& c : cases) {
        driver->AnswerButton(c.name);
        EXPECT_EQ(MessageDlg("x", mtWarning, TMsgDlgButtons{c.button, mbHelp}), c.result) << c.name;
        EXPECT_EQ(MsgDlgButtonResult(c.button), c.result);
    }
}

TEST_F(DialogsTest, KindsHaveTheirCaptions)
{
    const std::pair<TMsgDlgType, const char*> kinds[] = {
        {mtWarning, "Warning"}, {mtError, "Error"}, {mtInformation, "Information"}, {mtConfirmation, "Confirm"},
    };
    for (const auto& [type, caption] : kinds) {
        MessageDlg("text", type, TMsgDlgButtons{mbOK});
        EXPECT_EQ(driver->Last().Type, type);
        EXPECT_EQ(driver->Last().Caption, caption);
    }
    // mtCustom has no fixed caption, so it takes the application title.
    Application->SetTitle("Kvtr58");
    MessageDlg("text", mtCustom, TMsgDlgButtons{mbOK});
    EXPECT_EQ(driver->Last().Caption, "Kvtr58");
}

TEST_F(DialogsTest, ButtonCaptionsChangedBeforeShowingAreShown)
{
    TForm* dialog = CreateMessageDialog("x", mtWarning, TMsgDlgButtons{mbYes, mbNo});
    // CreateMessageDialog returns a form that is not yet shown; its buttons are components named
    // after the button. The lookup of "no" finds the button named "No", so FindComponent here
    // matches names without regard to case.
    auto* yes = dynamic_cast<TControl*>(dialog->FindComponent("Yes"));
    auto* no = dynamic_cast<TControl*>(dialog->FindComponent("no"));
    ASSERT_NE(yes, nullptr);
    ASSERT_NE(no, nullptr);
    yes->SetCaption("\xCA\xC7(&Y)");
    no->SetCaption("\xB7\xF1(&N)");
    driver->AnswerButton("Yes");
    // Captions changed before ShowModal are what the driver records. The caller frees the dialog.
    EXPECT_EQ(dialog->ShowModal(), mrYes);
    EXPECT_EQ(driver->Last().Buttons[0].Caption, "\xCA\xC7(&Y)");
    EXPECT_EQ(driver->Last().Buttons[1].Caption, "\xB7\xF1(&N)");
    dialog->Free();
}

TEST_F(DialogsTest, UnscriptedDialogGetsItsDefaultButtonAndIsNoted)
{
    struct Case {
        TMsgDlgButtons buttons;
        TModalResult result;
    };
    const Case cases[] = {
        {mbOKCancel, mrOk},
        {mbYesNoCancel, mrYes},
        {mbAbortRetryIgnore, mrRetry},
    };
    // The default answers are OK, Yes and Retry. Each dialog counts as unexpected, three in all.
    for (const Case& c : cases)
        EXPECT_EQ(MessageDlg("x", mtError, c.buttons), c.result);
    EXPECT_EQ(driver->UnexpectedCount(), 3);
}

TEST_F(DialogsTest, ReturnAndEscapePressTheDefaultAndCancelButtons)
{
    for (const auto& [key, result] : {std::pair{VK_RETURN, mrYes}, std::pair{VK_ESCAPE, mrCancel}}) {
        // The init-capture copies the structured binding, which a lambda cannot capture by name
        // before C++20. Return presses the default button, Yes, and Escape presses Cancel.
        driver->Act([key = key](TForm& dialog) { dialog.SimulateKey(key); });
        EXPECT_EQ(MessageDlg("x", mtConfirmation, mbYesNoCancel), result);
    }
}

TEST_F(DialogsTest, AButtonsMarkedLetterAnswersWithOrWithoutAlt)
{
    const struct { Word key; TShiftState shift; TModalResult result; } cases[] = {
        {'Y', {}, mrYes}, {'N', {}, mrNo}, {'N', TShiftState{ssAlt}, mrNo}, {'R', {}, mrRetry}};
    for (const auto& c : cases) {
        driver->Act([&c](TForm& dialog) { dialog.SimulateKey(c.key, c.shift); });
        // The 'R' case needs a Retry button, so it uses Abort and Retry, while the others use
        // Yes/No/Cancel.
        const TMsgDlgButtons buttons = c.result == mrRetry ? TMsgDlgButtons{mbAbort, mbRetry} : mbYesNoCancel;
        EXPECT_EQ(MessageDlg("x", mtConfirmation, buttons), c.result) << static_cast<char>(c.key);
    }
}

TEST_F(DialogsTest, MessageDialogShowsItsTextOnScreenByCharset)
{
    TForm* dialog = CreateMessageDialog("\xB2\xE2\xCA\xD4", mtInformation, TMsgDlgButtons{mbOK});
    // The checks run inside Act, while the form is shown; clicking OK then ends ShowModal with
    // mrOk.
    driver->Act([](TForm& shown) {
        auto* button = dynamic_cast<TControl*>(shown.FindComponent("OK"));
        EXPECT_TRUE(button->Showing());
        EXPECT_EQ(shown.ToScreenText(dynamic_cast<TMessageForm&>(shown).Message()), QString::fromUtf16(u"测试"));
        button->Click();
    });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    dialog->Free();
}

TEST_F(DialogsTest, AMessageBoxIsSizedToItsTextInTheFontItIsGiven)
{
    // A long Chinese message in a GB font set after the box was made (as the interface's font is):
    // every line fits the box, and the lines break after the punctuation, not inside a phrase.
    const AnsiString message = WideToMultiByte(936, u"日期或时间不正确！请输入正确的日期，例如 2026/11/30，或者清除这个栏位。"
                                                    u"日期或时间不正确！请输入正确的日期，例如 2026/11/30，或者清除这个栏位。");
    TForm* dialog = CreateMessageDialog(message, mtError, TMsgDlgButtons{mbOK});
    // The font is set after the dialog is made, so the layout must use it when showing.
    dialog->Font()->SetCharset(GB2312_CHARSET);
    dialog->Font()->SetName("SimSun");
    dialog->Font()->SetHeight(-16);
    driver->Act([](TForm& shown) {
        auto* label = shown.Widget()->findChild<QLabel*>(QStringLiteral("Message"));
        ASSERT_NE(label, nullptr);
        const QFontMetrics metrics(label->font());
        const QStringList lines = label->text().split(QLatin1Char('\n'));
        EXPECT_GE(lines.size(), 2);
        // Every line's width in the label's font fits the label.
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), label->width()) << line.toStdString();
        for (const char16_t* word : {u"不正确", u"正确的日期", u"2026/11/30", u"这个栏位"})
            EXPECT_EQ(label->text().count(QString::fromUtf16(word)), 2) << "a line break inside a phrase: " << label->text().toStdString();
        // The label ends above the OK button.
        EXPECT_LE(label->geometry().bottom(), dynamic_cast<TControl*>(shown.FindComponent("OK"))->Top());
        dynamic_cast<TControl*>(shown.FindComponent("OK"))->Click();
    });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    dialog->Free();
}

TEST_F(DialogsTest, ScreenDriverRunsAnEventLoopUntilAButtonIsClicked)
{
    // From here, dialogs show real windows.
    SetDialogDriver(std::make_shared<QtDialogDriver>());
    TForm* dialog = CreateMessageDialog("x", mtWarning, mbOKCancel);
    // What a person would do once the dialog is up: click Cancel.
    QTimer::singleShot(0, [dialog] { dynamic_cast<TControl*>(dialog->FindComponent("Cancel"))->Click(); });
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_FALSE(dialog->Visible());
    dialog->Free();
}

TEST_F(DialogsTest, ScreenProgressWindowStopsTheActionWhenCancelIsPressed)
{
    QtDialogDriver screen;
    std::unique_ptr<ProgressReport> progress = screen.BeginProgress("KVTR58S.so", "/srv/files/kvtr58s.so.zip");
    ASSERT_TRUE(progress);
    // Update returns true until Cancel is pressed. For 64×1024 bytes of 1024×1024, the window
    // reads 64, the bytes divided by 1024.
    EXPECT_TRUE(progress->Update(64 * 1024, 1024 * 1024));
    QProgressDialog* window = nullptr;
    // The progress window is a top-level widget, so it is found by scanning them.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<QProgressDialog*>(widget))
            window = found;
    }
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("KVTR58S.so"));
    EXPECT_EQ(window->labelText(), QStringLiteral("/srv/files/kvtr58s.so.zip"));
    EXPECT_EQ(window->value(), 64);
    QPushButton* cancel = window->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    // After Cancel, Update returns false, which tells the action to stop.
    EXPECT_FALSE(progress->Update(128 * 1024, 1024 * 1024));
    // Releasing the report closes the window, and no progress dialog remains.
    progress.reset();
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QProgressDialog*>(widget), nullptr);
}
