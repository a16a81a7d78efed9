/*
 * Tests the generic base form through the GeneFormTest fixture: Init reads the host parameters,
 * program data and services, then connects to a local server. The tests cover the error codes
 * shown when parameters, the program or the server are wrong, the program code taken from the
 * module path, the condition count, help numbers, keyboard handling, host requests and the rights
 * record. Dialogs records every message shown. Guard turning false after ProcessMessages is how
 * the tests see that a posted close has freed the form.
 */
#include "FrameworkTestSupport.h"

#include "platform/forms/Keys.h"
#include "platform/controls/TBitBtn.h"
#include "platform/controls/TMemo.h"
#include "platform/controls/TPageControl.h"

using namespace kvtr;
using namespace kvtr::test;

namespace {

/// A form whose name does not belong to the program of its library file.
class TfrmOther : public TfrmKvtTest {
public:
    explicit TfrmOther(TComponent* owner)
        : TfrmKvtTest(owner)
    {
        // A name that does not match the program of the library file, which makes Init show
        // E000036.
        SetName("frmAbcTest");
    }
};

using OtherFormTest = GeneFormTestBase<TfrmOther>;

} // namespace

TEST_F(GeneFormTest, InitialisationAttachesServicesReadsTheProgramAndConnectsLocally)
{
    // The values below come from the fixture's default host parameters and fake host.
    ASSERT_TRUE(Init());
    EXPECT_EQ(frm->UserID, "U1");
    EXPECT_EQ(frm->CompanyID, "C1");
    EXPECT_EQ(frm->DbName, "DB1");
    EXPECT_EQ(frm->HostExtra, Variant("extra"));
    EXPECT_EQ(frm->ProgramCode, "KVTTEST");
    EXPECT_EQ(frm->GeneratorClass, "KVTTESTS.Class1");
    EXPECT_EQ(frm->ProgramName, "Cost report");
    EXPECT_TRUE(frm->WantLog);
    EXPECT_EQ(frm->CompanyName, "Demo Co");
    EXPECT_EQ(frm->ProductID, 7);
    EXPECT_EQ(frm->EnvCount, 9);
    EXPECT_EQ(frm->ConditionCount, 1);
    EXPECT_FALSE(frm->LookupService.IsEmptyOrNull());
    EXPECT_TRUE(frm->LocalServer);
    EXPECT_FALSE(frm->Server.IsEmptyOrNull());
    // A successful Init shows no message.
    EXPECT_TRUE(Dialogs->Records().empty());

    ShowForm();
    // The caption is the program name followed by the company name in square brackets.
    EXPECT_EQ(frm->Caption(), "Cost report[Demo Co]");
    EXPECT_EQ(frm->pgOption->ActivePage(), frm->tsOption1);
    EXPECT_EQ(frm->ActiveControl(), frm->me01);
}

TEST_F(GeneFormTest, SecondInitialisationIsRefusedAndChangesNothing)
{
    ASSERT_TRUE(Init());
    // A second Init is refused, and the first call's user and company stay.
    EXPECT_FALSE(Init(HostParams("U2", "C2", "DB2")));
    EXPECT_EQ(frm->UserID, "U1");
    EXPECT_EQ(frm->CompanyID, "C1");
}

TEST_F(GeneFormTest, FewerThanFiveParametersShowE000038AndCloseTheForm)
{
    // An array of four, a null, a scalar and an empty array: none of them holds five parameters.
    const Variant params[] = {
        VarArrayOf({Variant("U1"), Variant("C1"), Variant("DB1"), Variant(0)}),
        Variant::Null(),
        Variant(5),
        VarArrayOf({}),
    };
    for (const Variant& p : params) {
        // A new form for each case, because the previous one was closed and freed.
        MakeForm();
        Dialogs->Clear();
        EXPECT_FALSE(Init(p)) << p.Debug();
        ASSERT_FALSE(Dialogs->Records().empty());
        EXPECT_EQ(Dialogs->Records().front().Text, "E000038") << p.Debug();
        EXPECT_EQ(Dialogs->Records().front().Type, mtError);
        // The connection refuses after a message, so no server is made and E;000006 follows.
        EXPECT_EQ(Dialogs->Last().Text, "E000006");
        EXPECT_TRUE(frm->Server.IsEmptyOrNull());
        Application->ProcessMessages();
        EXPECT_FALSE(Guard) << "the posted close frees the form";
    }
}

TEST_F(OtherFormTest, AFormOfAnotherProgramShowsE000036AndCloses)
{
    EXPECT_TRUE(Init());
    EXPECT_EQ(Shown(), std::vector<std::string>{"E000036"});
    EXPECT_TRUE(frm->Server.IsEmptyOrNull());
    Application->ProcessMessages();
    EXPECT_FALSE(Guard);
}

TEST_F(GeneFormTest, WithoutAServerObjectInitialisationFailsWithE000006)
{
    // A server name with no registered object, so no server can be made.
    frm->ServerName = "Nobody.Registered";
    EXPECT_FALSE(Init());
    EXPECT_EQ(Shown(), std::vector<std::string>{"E000006"});
    // Each logged code is appended as "E;code; ", in the order raised.
    EXPECT_EQ(frm->MsgCodeLog, "E;-1; E;000006; ");
    Application->ProcessMessages();
    EXPECT_FALSE(Guard);
}

TEST_F(GeneFormTest, ARemoteServerAddressFailsCleanlyWithE000006)
{
    // An installation file that points at a remote address; Init fails, but the address and port
    // have already been read and LocalServer is false.
    TestInstallation remote("[Server Information]\nComputerName=10.1.2.3\nServerPort=212\n");
    EXPECT_FALSE(Init());
    EXPECT_EQ(frm->MainMidas->Address(), "10.1.2.3");
    EXPECT_EQ(frm->MainMidas->Port(), 212);
    EXPECT_FALSE(frm->LocalServer);
    EXPECT_EQ(Shown(), std::vector<std::string>{"E000006"});
}

TEST_F(GeneFormTest, AnUnreadableHostWindowRecordsTheErrorAndFails)
{
    // A fourth parameter that is not a readable window number: the error goes to the logs as -1
    // and no dialog is shown.
    const Variant params = VarArrayOf({Variant("U1"), Variant("C1"), Variant("DB1"), Variant("abc"), Variant()});
    EXPECT_FALSE(Init(params));
    EXPECT_EQ(frm->MsgCodeLog, "E;-1; ");
    EXPECT_FALSE(frm->MsgTextLog.empty());
    EXPECT_TRUE(Dialogs->Records().empty());
}

TEST_F(GeneFormTest, AHostWithoutServicesStillInitialises)
{
    // With the services removed and the product query failing, Init still succeeds and falls back
    // to the defaults checked below.
    Host->Counter = nullptr;
    Host->Validator = nullptr;
    Host->Lookup = nullptr;
    Host->ProductFails = true;
    EXPECT_TRUE(Init());
    EXPECT_EQ(frm->ProductID, 3);
    EXPECT_TRUE(frm->LookupService.IsEmptyOrNull());
    EXPECT_EQ(frm->CompanyName, "");
    EXPECT_EQ(frm->ProgramName, "");
    EXPECT_EQ(frm->SysDateKind, 1);
    EXPECT_EQ(frm->DateSeparatorText, "/");
}

TEST(ProgramCodeFromFile, DropsTheExtensionAndTheSideLetter)
{
    EnsureApplication();
    struct Case {
        const char* path;
        bool library;
        const char* code;
    };
    // ".so" counts as a library and ".dll" does not, yet both give a code; a trailing letter is
    // dropped from "Kvtr58C" and "Kvtr58CX" but not from "Abc".
    const Case cases[] = {
        {"/opt/kvtr/Kvtr58C.so", true, "Kvtr58"},
        {"/opt/kvtr/KVTR58C.SO", true, "KVTR58"},
        {"/opt/kvtr/Abc.so", true, "Abc"},
        {"/opt/kvtr/Kvtr58CX.so", true, "Kvtr58C"},
        {"/opt/kvtr/Kvtr58C.dll", false, "Kvtr58"},
    };
    for (const Case& c : cases) {
        auto* form = CreateComponent<TfrmBaseGene>(nullptr);
        form->ModulePath = c.path;
        EXPECT_EQ(form->IsLibrary(), c.library) << c.path;
        EXPECT_EQ(form->ProgramCodeFromFile(), c.code) << c.path;
        form->Free();
    }
}

TEST_F(GeneFormTest, ConditionCountKeepsTheRowsOfTheFrameworkLevels)
{
    // Traced: from 0 with one base row, 0 gives 1; with three base rows, 7 gives 10 from a count
    // of 1, while a repeat of 7 from 10 stores 7 as given.
    frm->ConditionCount = 0;
    frm->BaseRowCount = 1;
    frm->SetConditionCount(0);
    EXPECT_EQ(frm->ConditionCount, 1);
    frm->BaseRowCount = 3;
    frm->SetConditionCount(7);
    EXPECT_EQ(frm->ConditionCount, 10);
    frm->SetConditionCount(7);
    EXPECT_EQ(frm->ConditionCount, 7);
}

TEST_F(GeneFormTest, HelpNumberFollowsTheProgramCode)
{
    ASSERT_TRUE(Init());
    struct Case {
        const char* code;
        const char* help; // empty: no help call
    };
    // Traced: "ABCB34" gives "13", then "34" from the code, then zeros up to eight characters;
    // codes such as "ABCX12" and "ABCAX1" make no help call.
    const Case cases[] = {
        {"ABCR12", "12120000"}, {"ABCB34", "13340000"}, {"ABCAR5", "62R50000"},
        {"ABCMB7", "83B70000"}, {"ABCX12", ""},         {"ABCAX1", ""},
    };
    for (const Case& c : cases) {
        Host->Calls.clear();
        frm->ProgramCode = c.code;
        frm->SimulateKey(VK_F1);
        std::vector<FakeCall> help;
        for (const FakeCall& call : Host->Calls)
            if (call.Name == "CallHelp")
                help.push_back(call);
        if (*c.help == 0) {
            EXPECT_TRUE(help.empty()) << c.code;
            continue;
        }
        ASSERT_EQ(help.size(), 1u) << c.code;
        // The help argument is the first three characters of the code paired with the help number.
        EXPECT_EQ(help[0].Args.at(0), VarArrayOf({Variant(std::string(c.code).substr(0, 3)), Variant(c.help)})) << c.code;
    }
}

TEST_F(GeneFormTest, CtrlTabKeysMoveBetweenPagesAndWrap)
{
    ASSERT_TRUE(Init());
    ShowForm();
    ASSERT_EQ(frm->pgOption->ActivePageIndex(), 0);
    // Ctrl+Tab and Ctrl+PageDown go forward and Ctrl+Shift+Tab and Ctrl+PageUp go back; with two
    // pages each step wraps.
    frm->SimulateKey(VK_TAB, {ssCtrl});
    EXPECT_EQ(frm->pgOption->ActivePageIndex(), 1);
    frm->SimulateKey(VK_NEXT, {ssCtrl});
    EXPECT_EQ(frm->pgOption->ActivePageIndex(), 0) << "Ctrl+PageDown wraps from the last page";
    frm->SimulateKey(VK_TAB, {ssCtrl, ssShift});
    EXPECT_EQ(frm->pgOption->ActivePageIndex(), 1) << "Ctrl+Shift+Tab on the first page wraps to the last";
    frm->SimulateKey(VK_PRIOR, {ssCtrl});
    EXPECT_EQ(frm->pgOption->ActivePageIndex(), 0);
}

TEST_F(GeneFormTest, EscapeClosesTheForm)
{
    ASSERT_TRUE(Init());
    ShowForm();
    // Escape closes the form through a posted close, so the form is gone only after messages are
    // processed.
    frm->SimulateKey(VK_ESCAPE);
    Application->ProcessMessages();
    EXPECT_FALSE(Guard);
}

TEST_F(GeneFormTest, EnterMovesToTheNextControlOrFromAPageEndToTheNextPage)
{
    ASSERT_TRUE(Init());
    ShowForm();
    frm->me01->SetFocus();
    frm->SimulateKey(VK_RETURN);
    EXPECT_EQ(frm->ActiveControl(), frm->ed02);
    EXPECT_EQ(frm->pgOption->ActivePageIndex(), 0);

    // A control listed in PageEndControls sends Enter to the next page's first control, here
    // edPrintDate, instead of the next control.
    frm->PageEndControls.push_back(frm->ed02);
    frm->SimulateKey(VK_RETURN);
    EXPECT_EQ(frm->pgOption->ActivePageIndex(), 1);
    EXPECT_EQ(frm->ActiveControl(), frm->edPrintDate);

    // The last page has no next page: Enter on a page end stays.
    frm->PageEndControls.push_back(frm->edPrintDate);
    frm->SimulateKey(VK_RETURN);
    EXPECT_EQ(frm->pgOption->ActivePageIndex(), 1);
}

TEST_F(GeneFormTest, EnterInAMemoMakesANewLineOnItsFirstTwoLinesOnly)
{
    // First in tab order on the first page, with three lines of text.
    auto* memo = new TMemo(frm);
    memo->SetName("mmNote");
    memo->SetParent(frm->tsOption1);
    memo->SetBounds(60, 70, 120, 60);
    memo->SetTabOrder(0);
    memo->Lines()->SetText("one\r\ntwo\r\nthree");
    ASSERT_TRUE(Init());
    ShowForm();
    memo->SetFocus();
    for (int line : {0, 1}) {
        memo->SetCaretPos(Point(0, line));
        char key = VK_RETURN;
        frm->FormKeyPress(frm, key);
        EXPECT_EQ(key, VK_RETURN) << "line " << line << ": the memo keeps the Enter";
        EXPECT_EQ(frm->ActiveControl(), memo);
    }
    memo->SetCaretPos(Point(2, 2));
    EXPECT_EQ(memo->CaretPos().Y, 2);
    char key = VK_RETURN;
    frm->FormKeyPress(frm, key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(frm->ActiveControl(), frm->me01);

    // On a page end, Enter from the third line goes to the next page.
    frm->PageEndControls.push_back(memo);
    memo->SetFocus();
    memo->SetCaretPos(Point(0, 2));
    key = VK_RETURN;
    frm->FormKeyPress(frm, key);
    EXPECT_EQ(frm->pgOption->ActivePageIndex(), 1);
}

TEST_F(GeneFormTest, F2OnThePrintDateOpensThePickerAndWritesItsAnswer)
{
    ASSERT_TRUE(Init());
    ShowForm();
    frm->pgOption->SetActivePageIndex(1);
    frm->edPrintDate->SetFocus();
    // The fake picker's answer "20040507" is written to the edit as "2004/05/07".
    Host->Lookup->DayAnswer = "20040507";
    frm->SimulateKey(VK_F2);
    EXPECT_EQ(frm->edPrintDate->Text(), "2004/05/07");
    ASSERT_EQ(Host->Lookup->Calls.size(), 1u);
    EXPECT_EQ(Host->Lookup->Calls[0].Name, "ShowInputDay");
}

TEST_F(GeneFormTest, HostRequestModesValidateClickOkOrRunTheHostMode)
{
    ASSERT_TRUE(Init());
    int okClicks = 0;
    frm->btnOk->SetOnClick(TNotifyEvent([&](TObject*) { ++okClicks; }));
    // Request shape: [flag, [mode, [flag, values]]], where values holds entries of [caption,
    // control name] and their values.
    auto request = [](int mode, const char* control) {
        const Variant entry = VarArrayOf({Variant("caption"), Variant(control)});
        const Variant values = VarArrayOf({VarArrayOf({entry}), VarArrayOf({Variant("v")})});
        return VarArrayOf({Variant(true), VarArrayOf({Variant(mode), VarArrayOf({Variant(true), values})})});
    };

    // Mode 0 does not click OK and asks for confirmation; mode 1 clicks OK and sets AutoRun; modes
    // 3 and 4 are kept in HostModes and clear ConfirmSubmit.
    frm->ApplyHostRequest(request(0, "ed02"));
    EXPECT_EQ(okClicks, 0);
    EXPECT_TRUE(frm->ConfirmSubmit);
    EXPECT_FALSE(frm->AutoRun);
    EXPECT_TRUE(frm->Converted);

    frm->ApplyHostRequest(request(1, "me01"));
    EXPECT_EQ(okClicks, 1);
    EXPECT_TRUE(frm->AutoRun);

    frm->ApplyHostRequest(request(3, "edPrintDate"));
    frm->ApplyHostRequest(request(4, "ed02"));
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(frm->HostModes, (std::vector<int>{3, 4}));
    EXPECT_FALSE(frm->ConfirmSubmit);
    EXPECT_TRUE(Dialogs->Records().empty());

    // A control name the form does not have shows W000014 and clicks nothing.
    frm->ApplyHostRequest(request(1, "noSuchControl"));
    EXPECT_EQ(okClicks, 1);
    EXPECT_FALSE(frm->AutoRun);
    EXPECT_EQ(Shown(), std::vector<std::string>{"W000014"});
}

TEST_F(GeneFormTest, HostRequestWithValuesGoesToTheFormAndNonArraysOnlyStoreTheRequest)
{
    ASSERT_TRUE(Init());
    int okClicks = 0;
    frm->btnOk->SetOnClick(TNotifyEvent([&](TObject*) { ++okClicks; }));
    const Variant values = VarArrayOf({Variant(false), VarArrayOf({Variant(1)})});
    // With a false flag the values are not taken as controls; mode 1 clicks OK only while
    // HostValuesOk is true.
    frm->ApplyHostRequest(VarArrayOf({Variant(false), VarArrayOf({Variant(1), values})}));
    EXPECT_FALSE(frm->HostValuesAreControls);
    EXPECT_EQ(okClicks, 1);
    frm->HostValuesOk = false;
    frm->ApplyHostRequest(VarArrayOf({Variant(false), VarArrayOf({Variant(1), values})}));
    EXPECT_EQ(okClicks, 1);

    // A non-array inner part is only stored, and a null request leaves HostRequest empty.
    frm->ApplyHostRequest(VarArrayOf({Variant(false), Variant(5)}));
    EXPECT_EQ(frm->HostRequest, Variant(5));
    frm->ApplyHostRequest(Variant::Null());
    EXPECT_TRUE(frm->HostRequest.IsEmpty());
}

TEST_F(GeneFormTest, RightsRecordSetsTextsFlagsAndTheLimits)
{
    ASSERT_TRUE(Init());
    // Element 1 is split on commas into text, Y/N flags, text, text, and a last text that keeps
    // any further commas; element 4 and the items of element 5 end up in BaseLimited, each
    // followed by \x03.
    const Variant record = VarArrayOf({Variant(), Variant("T1,Y,N,ABCDEFYN,T5,T6,extra"), Variant("R2"), Variant("R3"),
                                       Variant("B"), VarArrayOf({Variant(2), Variant("L1"), Variant("L2")})});
    frm->ApplyRightsRecord(record);
    EXPECT_EQ(frm->RightsText1, "T1");
    EXPECT_TRUE(frm->RightsFlag1);
    EXPECT_FALSE(frm->RightsFlag2);
    EXPECT_EQ(frm->RightsText4, "ABCDEFYN");
    EXPECT_EQ(frm->RightsText5, "T5");
    EXPECT_EQ(frm->RightsText6, "T6,extra");
    EXPECT_EQ(frm->RightsText2, "R2");
    EXPECT_EQ(frm->RightsText3, "R3");
    EXPECT_TRUE(frm->RightsFlagA);
    EXPECT_FALSE(frm->RightsFlagB);
    EXPECT_EQ(frm->BaseLimited, u"B\x03" u"2\x03L1\x03L2\x03");

    // A record with only the first text; any flag character that is missing reads as N.
    frm->ApplyRightsRecord(VarArrayOf({Variant(), Variant("T1"), Variant(), Variant(), Variant(), VarArrayOf({Variant(0)})}));
    EXPECT_EQ(frm->RightsText1, "T1");
    EXPECT_FALSE(frm->RightsFlagA) << "a missing character counts as N";
}
