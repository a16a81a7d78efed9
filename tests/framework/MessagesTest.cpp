/*
 * Tests message codes and how the form shows and logs them. A code string is split on ';' into a
 * type letter, an identifier and arguments, and the type letter chooses the dialog kind and the
 * default buttons. The fixture installs texts keyed by type letter plus identifier, so "E;000015"
 * shows the text stored under "E000015". MsgCodeLog gets every code followed by "; ", while
 * MsgTextLog gets each distinct text once. An empty code or a blank error clears both logs.
 */
#include "FrameworkTestSupport.h"

#include "framework/MessageCode.h"
#include "infra/Edition.h"
#include "platform/controls/TBitBtn.h"

using namespace kvtr;
using namespace kvtr::test;

TEST(MessageCode, FieldsArgumentsAndVisibility)
{
    struct Case {
        const char* code;
        const char* type;
        const char* lookup;
        bool show;
        std::vector<AnsiString> args;
    };
    const Case cases[] = {
        {"E;000015", "E", "000015", true, {""}},
        {"I;000004;J1", "I", "000004", true, {"J1"}},
        {"I;000004;", "I", "000004", true, {""}},
        {"I;-000004;J1", "I", "000004", false, {"J1"}},
        {"E;-1", "E", "1", false, {""}},
        {"W;abc;x;y", "W", "bc", false, {"x", "y"}},
        {"Q;000002;a;;c", "Q", "000002", true, {"a", "", "c"}},
    };
    for (const Case& c : cases) {
        const MessageCode m = ParseMessageCode(c.code);
        EXPECT_EQ(m.Type, c.type) << c.code;
        EXPECT_EQ(m.LookupID, c.lookup) << c.code;
        EXPECT_EQ(m.Show, c.show) << c.code;
        EXPECT_EQ(m.Args, c.args) << c.code;
    }
    // A code with eleven arguments makes the parser throw.
    EXPECT_THROW(ParseMessageCode("E;000001;1;2;3;4;5;6;7;8;9;10;11"), Exception);
}

TEST(MessageCode, TypeLettersChooseKindAndButtons)
{
    struct Case {
        const char* type;
        TMsgDlgType kind;
        TMsgDlgButtons buttons;
    };
    const Case cases[] = {
        {"C", mtWarning, mbOKCancel},         {"D", mtWarning, mbYesNoCancel},
        {"W", mtWarning, mbOKCancel},         {"E", mtError, TMsgDlgButtons{mbOK}},
        {"I", mtInformation, TMsgDlgButtons{mbOK}}, {"Q", mtConfirmation, mbOKCancel},
        {"R", mtCustom, TMsgDlgButtons{mbOK}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DialogKindOf(c.type), c.kind) << c.type;
        EXPECT_TRUE(DefaultButtonsOf(c.type) == c.buttons) << c.type;
    }
}

class MessagesTest : public GeneFormTest {
protected:
    void SetUp() override
    {
        GeneFormTest::SetUp();
        Host->Messages["E000015"] = "Registry key missing";
        Host->Messages["I000004"] = "Job %s submitted";
        Host->Messages["E000030"] = "Cannot write %s and %d";
        Host->Messages["Q000009"] = "Replace it?";
    }
    // Captions of the buttons on the last recorded dialog, in order.
    std::vector<std::string> ButtonCaptions() const
    {
        std::vector<std::string> captions;
        for (const auto& button : Dialogs->Last().Buttons)
            captions.push_back(button.Caption);
        return captions;
    }
};

TEST_F(MessagesTest, ShownCodeGivesAnErrorDialogWithOkAndIsLogged)
{
    frm->ShowMessageCode("E;000015");
    ASSERT_EQ(Dialogs->Records().size(), 1u);
    EXPECT_EQ(Dialogs->Last().Type, mtError);
    EXPECT_EQ(Dialogs->Last().Text, "Registry key missing");
    ASSERT_EQ(Dialogs->Last().Buttons.size(), 1u);
    EXPECT_EQ(Dialogs->Last().Buttons[0].Name, "OK");
    EXPECT_EQ(frm->MsgCodeLog, "E;000015; ");
    EXPECT_EQ(frm->MsgTextLog, "Registry key missing; ");
}

TEST_F(MessagesTest, NegativeIdentifierIsLoggedWithItsArgumentButNotShown)
{
    frm->ShowMessageCode("I;-000004;J1");
    EXPECT_TRUE(Dialogs->Records().empty());
    // Even when hidden, the text is fetched from the host with the '-' stripped from the
    // identifier, so the text log gets the formatted "Job J1 submitted".
    EXPECT_EQ(Host->Calls.back().Args, (std::vector<Variant>{Variant("I"), Variant("000004")}));
    EXPECT_EQ(frm->MsgCodeLog, "I;-000004;J1; ");
    EXPECT_EQ(frm->MsgTextLog, "Job J1 submitted; ");
}

TEST_F(MessagesTest, TheSameTextStandsOnceInTheTextLogAndTwiceInTheCodeLog)
{
    frm->ShowMessageCode("E;000015");
    frm->ShowMessageCode("E;000015");
    EXPECT_EQ(frm->MsgCodeLog, "E;000015; E;000015; ");
    EXPECT_EQ(frm->MsgTextLog, "Registry key missing; ");
    EXPECT_EQ(Dialogs->Records().size(), 2u);
}

TEST_F(MessagesTest, UnformattableTextIsShownWithItsArgumentsAppended)
{
    frm->ShowMessageCode("E;000030;rows");
    // The text has two placeholders but only one argument, so formatting fails. The arguments
    // follow a carriage return, each ending in ';', and the log then appends its own "; ".
    EXPECT_EQ(Dialogs->Last().Text, "Cannot write %s and %d\rrows;");
    EXPECT_EQ(frm->MsgTextLog, "Cannot write %s and %d\rrows;; ");
}

TEST_F(MessagesTest, WithoutAHostTheTextNamesTypeAndIdentifier)
{
    frm->HostApp = Variant();
    frm->ShowMessageCode("W;000014");
    // With no host, the text is built from the type and the identifier, while the type still
    // chooses the dialog kind.
    EXPECT_EQ(Dialogs->Last().Text, "Can not Get Message\rType= W, ID= 000014 ");
    EXPECT_EQ(Dialogs->Last().Type, mtWarning);
}

TEST_F(MessagesTest, EmptyCodeAndBlankErrorClearBothLogs)
{
    frm->ShowMessageCode("E;000015");
    frm->ShowMessageCode("");
    EXPECT_EQ(frm->MsgCodeLog, "");
    EXPECT_EQ(frm->MsgTextLog, "");

    // RecordError logs the code E;-1 on each call but trims the text, so "  disk full  " and "disk
    // full" count as one text. Because E;-1 is a hidden code, the one recorded dialog comes from
    // the first ShowMessageCode.
    frm->RecordError("  disk full  ");
    frm->RecordError("disk full");
    EXPECT_EQ(frm->MsgCodeLog, "E;-1; E;-1; ");
    EXPECT_EQ(frm->MsgTextLog, "disk full; ");
    // A text that is blank after trimming clears both logs.
    frm->RecordError("   ");
    EXPECT_EQ(frm->MsgCodeLog, "");
    EXPECT_EQ(frm->MsgTextLog, "");
    EXPECT_EQ(Dialogs->Records().size(), 1u);
}

TEST_F(MessagesTest, NothingIsShownOrLoggedWhileCancelHasTheFocus)
{
    if constexpr (!Edition::HasCancelSilence)
        GTEST_SKIP() << "the earlier build speaks while Cancel has the focus";
    ASSERT_TRUE(Init());
    ShowForm();
    // With btnCancel focused, neither ShowMessageCode nor RecordError shows or logs anything.
    frm->btnCancel->SetFocus();
    ASSERT_EQ(frm->ActiveControl(), frm->btnCancel);
    Dialogs->Clear();
    frm->ShowMessageCode("E;000015");
    frm->RecordError("failure");
    EXPECT_TRUE(Dialogs->Records().empty());
    EXPECT_EQ(frm->MsgCodeLog, "");
}

TEST_F(MessagesTest, FormattedMessageTakesTheButtonsOfItsTypeUnlessGiven)
{
    // Sets the result that the next recorded dialog returns, without any click.
    Dialogs->Answer(mrCancel);
    EXPECT_EQ(frm->ShowMessageFmt("Q", "000009", {}), mrCancel);
    EXPECT_EQ(Dialogs->Last().Type, mtConfirmation);
    EXPECT_EQ(Dialogs->Last().Buttons.size(), 2u);
    Dialogs->AnswerButton("Yes");
    // Buttons passed in replace the default pair of type Q, and AnswerButton chooses the answer by
    // button name.
    EXPECT_EQ(frm->ShowMessageFmt("Q", "000009", {}, TMsgDlgButtons{mbYes, mbNo}), mrYes);
    ASSERT_EQ(Dialogs->Last().Buttons.size(), 2u);
    EXPECT_EQ(Dialogs->Last().Buttons[0].Name, "Yes");
    EXPECT_EQ(Dialogs->Last().Buttons[1].Name, "No");
}

TEST_F(MessagesTest, ButtonsCarryChineseCaptionsUnlessTheInterfaceIsEnglish)
{
    // Type D gives three buttons with Chinese captions, and the dialog takes the form's caption.
    frm->ShowMessageFmt("D", "000009", {});
    EXPECT_EQ(ButtonCaptions(), (std::vector<std::string>{"是(&Y)", "否(&N)", "取消"}));
    EXPECT_EQ(Dialogs->Last().Caption, frm->Caption());

    // An ini with UI code page 437 makes the rebuilt form use English captions. HostApp is set
    // again on the form that MakeForm builds.
    TestInstallation english("[CodePage]\nUICodePage=437\n");
    MakeForm();
    frm->HostApp = Variant(Host);
    frm->ShowMessageFmt("C", "000009", {});
    EXPECT_EQ(ButtonCaptions(), (std::vector<std::string>{"OK", "Cancel"}));
}

TEST_F(MessagesTest, QuietModeShowsOnlyErrors)
{
    frm->QuietMode = true;
    // In quiet mode a warning returns mrNone without a dialog, while an error code is still shown.
    EXPECT_EQ(frm->ShowMessageFmt("W", "000002", {}), mrNone);
    EXPECT_TRUE(Dialogs->Records().empty());
    frm->ShowMessageCode("E;000015");
    EXPECT_EQ(Dialogs->Records().size(), 1u);
}
