/*
 * Drives the job options form through a fixture that opens it against a test host and server, then
 * checks what a click of OK sends and shows. SetUp registers the message texts that the assertions
 * compare against and opens the form before every test, so each test starts in work-queue mode
 * with no request sent. SetTime and Required are helpers that tests combine with button clicks.
 * Sent() reads the latest request, Shown() the dialog texts, and Guard tells whether the form
 * still exists once ProcessMessages has run. One standalone test checks the string conversion for
 * the server without any form.
 */
#include "jobs/JobsTestSupport.h"

#include "controls/TBitCheckBox.h"
#include "infra/Edition.h"
#include "infra/LibStrs.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/SysUtils.h"
#include "controls/TF2Button.h"
#include "controls/TVxRadioButton.h"
#include "controls/TVxSpinEdit.h"
#include "jobs/TfrmBaseOpt.h"
#include "platform/runtime/DateTime.h"
#include "platform/forms/TMenuItem.h"
#include "platform/controls/TPanel.h"
#include "platform/controls/TSpeedButton.h"

#include <algorithm>

using namespace kvtr;
using namespace kvtr::test;

namespace {

// Every test of this fixture starts with the form already open; if Open fails, the ASSERT in SetUp
// ends the test before its body can use frm.
class OptFormTest : public JobFormTest<TfrmKvtOneEdit> {
protected:
    const char* ModulePath() const override { return "/opt/kvtr/KvtTestC.so"; }
    const char* Program() const override { return "KVTTEST"; }
    void SetUp() override
    {
        JobFormTest::SetUp();
        // With these texts a formatted message can be compared whole: for example, E000005 filled
        // with I000009 followed by I000010 gives "Bad time: the set time cannot be used".
        Host->Messages["I000004"] = "Job %s";
        Host->Messages["E000013"] = "Not sent: %s";
        Host->Messages["E000005"] = "Bad time: %s";
        Host->Messages["I000009"] = "the set time ";
        Host->Messages["I000010"] = "cannot be used";
        ASSERT_TRUE(Open());
    }
    /// Chooses a set time.
    void SetTime(const char* date, const char* hour, const char* minute, const char* second)
    {
        // Checking rdoExceptTime first enables pnlTime and adds edDate to the required list, so
        // the fields below are filled in an enabled panel.
        frm->rdoExceptTime->SetChecked(true);
        frm->edDate->SetText(date);
        frm->edHour->SetText(hour);
        frm->edMin->SetText(minute);
        frm->edSec->SetText(second);
    }
    /// The entries of the required list, without their part numbers.
    std::vector<std::string> Required() const
    {
        std::vector<std::string> names;
        // Each comma-separated entry of RequiredList keeps only the name before its semicolon, so
        // "ed01;N" yields ed01; blank names are dropped.
        AnsiString rest = frm->RequiredList;
        while (!rest.empty()) {
            AnsiString entry = CutField(rest, ",");
            const AnsiString name = Trim(CutField(entry, ";"));
            if (!name.empty())
                names.push_back(name);
        }
        // Sorting lets tests compare names without depending on the order in which the form
        // appends entries.
        std::sort(names.begin(), names.end());
        return names;
    }
};

} // namespace

namespace {
// The conversion for the server, reached from a class of its own so that no form is needed.
struct ServerText : TfrmBaseOpt {
    using TfrmBaseOpt::RequestToServerText;
};
} // namespace

// The request nests arrays, a 2x2 grid, a date, a null, an empty string and an already wide
// string; the expected value has the same shape, with each narrow string turned wide and every
// other value unchanged.
TEST(RequestToServerTextTest, EveryStringIsReadAsCodePage936AtAnyDepth)
{
    // Bounds are 0..1 in both dimensions; cell (1,1) stays unassigned in both grids, so it must
    // compare equal after the conversion too.
    Variant grid(VariantArray(0, 1, 0, 1));
    grid.At(0, 0) = "r0";
    grid.At(0, 1) = 7;
    grid.At(1, 0) = "品号";
    const Variant request = VarArrayOf({
        VarArrayOf({Variant("KVTR58"), Variant(12), Variant::FromDate(38126.5), Variant::Null()}),
        VarArrayOf({Variant("\x05"), VarArrayOf({Variant("ITEM-1"), Variant("主件品号 1")}), VarArrayOf({Variant("")})}),
        grid,
        Variant(u"宽字"),
    });
    Variant wideGrid(VariantArray(0, 1, 0, 1));
    wideGrid.At(0, 0) = u"r0";
    wideGrid.At(0, 1) = 7;
    wideGrid.At(1, 0) = u"品号";
    const Variant expect = VarArrayOf({
        VarArrayOf({Variant(u"KVTR58"), Variant(12), Variant::FromDate(38126.5), Variant::Null()}),
        VarArrayOf({Variant(u"\x05"), VarArrayOf({Variant(u"ITEM-1"), Variant(u"主件品号 1")}), VarArrayOf({Variant(u"")})}),
        wideGrid,
        Variant(u"宽字"),
    });
    EXPECT_EQ(ServerText::RequestToServerText(request), expect);
}

// Nothing happens here beyond SetUp's Open, so every value checked comes from initialisation: one
// rights query with database, user, program and an empty fourth field, and the work-queue mode
// that keeps pnlTime disabled.
TEST_F(OptFormTest, InitialisationReadsTheServerAndStartsWithTheWorkQueue)
{
    EXPECT_EQ(frm->SqlType, 1);
    ASSERT_EQ(Server->PowerKeys.size(), 1u);
    EXPECT_EQ(Server->PowerKeys[0], VarArrayOf({Variant("DB1"), Variant("U1"), Variant("KVTTEST"), Variant("")}));
    EXPECT_TRUE(frm->RightsFlag1);
    EXPECT_EQ(frm->SaveList, "ed01.text;");
    EXPECT_TRUE(frm->pnlCondition->Visible());
    EXPECT_EQ(frm->EnvCount, 12);
    EXPECT_EQ(frm->ConditionCount, 2);
    EXPECT_TRUE(frm->rdoQueue->Checked());
    EXPECT_FALSE(frm->pnlTime->Enabled());
    EXPECT_FALSE(frm->tsPeriodOption->TabVisible());
    EXPECT_TRUE(frm->ExitAfterSubmit);
    EXPECT_TRUE(frm->FirstPeriodic);
}

// Element 0 of the request is the envelope, with the mode at index 10 (0 for the work queue) and
// the notification text at 12, empty while the notice is off; element 2 holds the option values,
// with ed01 at position 1.
TEST_F(OptFormTest, SubmissionShowsTheJobIdentifierAndClosesTheForm)
{
    frm->ed01->SetText("A-1");
    frm->btnOk->Click();
    ASSERT_EQ(Server->Requests.size(), 1u);
    const Variant& env = Sent()[0];
    EXPECT_EQ(env[10], Variant(0));
    EXPECT_EQ(env[12], Variant(u""));
    // Every string reaches the server as a wide string.
    EXPECT_EQ(Sent()[2][1], Variant(u"A-1"));
    EXPECT_EQ(Shown(), std::vector<std::string>{"Job JOB1"});
    EXPECT_EQ(frm->ResultCode, 1);
    EXPECT_EQ(frm->ResultValue, Variant("JOB1"));
    // Guard is read only after ProcessMessages, so a close queued by the submission has had a
    // chance to run.
    Application->ProcessMessages();
    EXPECT_FALSE(Guard) << "the form closes after the submission";
}

// Real time sends mode 1 and a moment within one minute (1/24/60 of a day) of Now. Set time sends
// mode 2 and date plus time; for example, 2024/05/01 10:30:00 becomes
// EncodeDate(2024,5,1)+EncodeTime(10,30,0,0).
TEST_F(OptFormTest, RealTimeAndSetTimeGiveTheirModeAndMoment)
{
    frm->rdoRealTime->SetChecked(true);
    frm->btnOk->Click();
    ASSERT_EQ(Server->Requests.size(), 1u);
    EXPECT_EQ(Sent()[0][10], Variant(1));
    const double packed = Sent()[0][11].ToDate();
    EXPECT_NEAR(packed, Now(), 1.0 / 24 / 60);

    // Keeps the form alive after the first submission so that OK can be clicked a second time.
    frm->ExitAfterSubmit = false;
    SetTime("2024/05/01", "10", "30", "0");
    EXPECT_TRUE(frm->pnlTime->Enabled());
    frm->btnOk->Click();
    ASSERT_EQ(Server->Requests.size(), 2u);
    EXPECT_EQ(Sent()[0][10], Variant(2));
    EXPECT_DOUBLE_EQ(Sent()[0][11].ToDate(), EncodeDate(2024, 5, 1) + EncodeTime(10, 30, 0, 0));
}

// Each case breaks one part of the moment: an empty hour, a non-numeric minute, an unreadable
// date. None may reach the server, and ResultCode must stay 0.
TEST_F(OptFormTest, UnusableSetTimeShowsE000005AndSendsNothing)
{
    const struct { const char* date; const char* hour; const char* minute; } cases[] = {
        {"2024/05/01", "", "30"},
        {"2024/05/01", "10", "x"},
        {"abcd/ef/gh", "10", "30"},
    };
    for (const auto& c : cases) {
        Dialogs->Clear();
        SetTime(c.date, c.hour, c.minute, "0");
        frm->edHour->SetText(c.hour); // a spin edit would put back a value of its own on leaving
        frm->btnOk->Click();
        EXPECT_TRUE(Server->Requests.empty()) << c.date << " " << c.hour << ":" << c.minute;
        EXPECT_EQ(Shown(), std::vector<std::string>{"Bad time: the set time cannot be used"}) << c.date;
        EXPECT_EQ(frm->ResultCode, 0);
    }
}

// An empty date is reported by the required-control check, because edDate is on the required list;
// the single dialog carries E000037, not the bad-time message.
TEST_F(OptFormTest, EmptySetDateIsARequiredControl)
{
    SetTime("", "10", "0", "0");
    frm->btnOk->Click();
    EXPECT_TRUE(Server->Requests.empty());
    ASSERT_EQ(Dialogs->Records().size(), 1u);
    EXPECT_NE(Dialogs->Last().Text.find("E000037"), std::string::npos);
}

// Failure is a reply of ERROR in any letter case or a raised exception. The server's description
// fills E000013, and "connection lost" is used when the description is empty. Each time the form
// must stay open with the typed value, the queue mode and the notice choice intact.
TEST_F(OptFormTest, ServerFailureShowsE000013AndKeepsEveryInput)
{
    const struct { const char* reply; bool raise; const char16_t* description; const char* expect; } cases[] = {
        {"ERROR", false, u"queue is full", "Not sent: queue is full"},
        {"error", false, u"queue is full", "Not sent: queue is full"},
        {"", true, u"queue is full", "Not sent: queue is full"},
        {"", true, u"", "Not sent: connection lost"},
    };
    for (const auto& c : cases) {
        Dialogs->Clear();
        Server->Reply = c.reply;
        Server->Raise = c.raise;
        Server->Description = c.description;
        frm->ed01->SetText("A-1");
        // The notice is ticked before submitting and unticked again at the end of the iteration,
        // so every case starts with it off.
        if constexpr (Edition::HasCompletionNotice)
            frm->chkNotify->Click();
        frm->btnOk->Click();
        ASSERT_EQ(Dialogs->Records().size(), 1u) << c.reply;
        EXPECT_EQ(Dialogs->Last().Type, mtError);
        EXPECT_NE(Dialogs->Last().Text.find(c.expect), std::string::npos) << Dialogs->Last().Text;
        EXPECT_EQ(frm->ResultCode, 0);
        Application->ProcessMessages();
        ASSERT_TRUE(Guard) << "the form stays open";
        EXPECT_EQ(frm->ed01->Text(), "A-1");
        EXPECT_TRUE(frm->rdoQueue->Checked());
        if constexpr (Edition::HasCompletionNotice) {
            EXPECT_TRUE(frm->chkNotify->Checked());
            frm->chkNotify->Click();
        }
    }
}

// Clicking miOKNoExit submits as well as clearing ExitAfterSubmit, so the OK click that follows
// makes the second request, which returns JOB2.
TEST_F(OptFormTest, StayAfterProcessingKeepsTheFormOpenForLaterSubmissions)
{
    frm->miOKNoExit->Click();
    EXPECT_FALSE(frm->ExitAfterSubmit);
    frm->btnOk->Click();
    Application->ProcessMessages();
    ASSERT_TRUE(Guard);
    EXPECT_EQ(Server->Requests.size(), 2u);
    EXPECT_EQ(frm->ResultValue, Variant("JOB2"));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Job JOB1", "Job JOB2"}));

    // Cancel afterwards tells the host 2, although jobs were submitted.
    frm->btnCancel->Click();
    EXPECT_EQ(frm->ResultCode, 2);
}

// ApplyHostRequest submits at once: no dialog is recorded, and the job message goes to MsgCodeLog
// as I;-000004;JOB1 instead of to the screen.
TEST_F(OptFormTest, HostRequestSubmitsWithoutADialog)
{
    const Variant controls = VarArrayOf({VarArrayOf({VarArrayOf({Variant(0), Variant("ed01")})})});
    const Variant x = VarArrayOf({Variant(2), VarArrayOf({Variant(true), controls})});
    frm->ApplyHostRequest(VarArrayOf({Variant(true), x}));
    EXPECT_EQ(Server->Requests.size(), 1u);
    EXPECT_TRUE(Dialogs->Records().empty());
    EXPECT_NE(frm->MsgCodeLog.find("I;-000004;JOB1"), std::string::npos) << frm->MsgCodeLog;
    EXPECT_EQ(frm->ResultCode, 1);
    Application->ProcessMessages();
    EXPECT_FALSE(Guard) << "the form still closes after the submission";
}

// The default list names the current user U1 with Type 5 and Msg YNN, and OK sends it as a wide
// string only while chkNotify is checked. Unticking leaves NotifyText as it was but sends an empty
// string.
TEST_F(OptFormTest, NotificationSendsTheDefaultListOnlyWhileChecked)
{
    if constexpr (!Edition::HasCompletionNotice)
        GTEST_SKIP() << "the earlier build notifies nobody";
    EXPECT_FALSE(frm->btnNotify->Enabled()) << "until the notice is asked for";
    frm->chkNotify->Click();
    EXPECT_TRUE(frm->btnNotify->Enabled());
    const AnsiString list = "<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><R1 ID=\"U1\" Name=\"\" Type=\"5\" Msg=\"YNN\"/></Root>";
    EXPECT_EQ(frm->NotifyText, list);
    frm->ExitAfterSubmit = false;
    frm->btnOk->Click();
    ASSERT_EQ(Server->Requests.size(), 1u);
    EXPECT_EQ(Sent()[0][12], Variant(AnsiToWide(list)));

    frm->chkNotify->Click();
    EXPECT_FALSE(frm->btnNotify->Enabled());
    EXPECT_EQ(frm->NotifyText, list);
    frm->btnOk->Click();
    EXPECT_EQ(Sent()[0][12], Variant(u""));
}

// Two layers share RequiredList. SetRequiredControls replaces only the report's entries, and the
// set-time mode adds or removes only edDate. Each change must leave the other layer's entries,
// including the report's ;N suffix, untouched.
TEST_F(OptFormTest, RequiredListKeepsTheOptionEntriesApartFromTheReports)
{
    using Names = std::vector<std::string>;
    frm->SetRequiredControls("ed01;N");
    EXPECT_EQ(Required(), Names{"ed01"});
    frm->rdoExceptTime->SetChecked(true);
    EXPECT_EQ(Required(), (Names{"ed01", "edDate"}));
    EXPECT_NE(frm->RequiredList.find("ed01;N"), std::string::npos) << "the report's flag is kept";

    // The report replaces its entries: the option layer's stay.
    frm->SetRequiredControls("");
    EXPECT_EQ(Required(), Names{"edDate"});
    frm->SetRequiredControls("ed01");
    EXPECT_EQ(Required(), (Names{"ed01", "edDate"}));

    // The option layer drops its own: the report's stay.
    frm->rdoQueue->SetChecked(true);
    EXPECT_EQ(Required(), Names{"ed01"});
    EXPECT_FALSE(frm->pnlTime->Enabled());
}

namespace {
// This fixture has no SetUp override, so each test opens the form itself and can pass its own host
// parameters.
class OptFormUserTest : public JobFormTest<TfrmKvtOneEdit> {
protected:
    const char* ModulePath() const override { return "/opt/kvtr/KvtTestC.so"; }
    const char* Program() const override { return "KVTTEST"; }
};
} // namespace

// The user code contains a quote, angle brackets, a slash and an ampersand. In the default list
// these must appear as &quot;, &gt;, &lt; and &amp;, so the ID attribute cannot close early and
// start a second element.
TEST_F(OptFormUserTest, UserCodeIsEscapedInTheDefaultList)
{
    if constexpr (!Edition::HasCompletionNotice)
        GTEST_SKIP() << "the earlier build notifies nobody";
    Host->Messages["I000004"] = "Job %s";
    ASSERT_TRUE(Open(HostParams("a\"/><R2 ID=\"&b")));
    frm->chkNotify->Click();
    frm->ExitAfterSubmit = false;
    frm->btnOk->Click();
    ASSERT_EQ(Server->Requests.size(), 1u);
    EXPECT_EQ(Sent()[0][12], Variant(AnsiToWide("<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><R1 ID=\"a&quot;/&gt;&lt;R2 "
                                                 "ID=&quot;&amp;b\" Name=\"\" Type=\"5\" Msg=\"YNN\"/></Root>")));
}
