/*
 * Exercises the notification list editor opened from the job options form. Each test queues an
 * action for the modal dialog, presses btnNotify, drives the grid with simulated keys and lookups,
 * and ends with OK or Cancel. It then checks NotifyText or element 12 of the envelope sent by OK.
 * NotifyTest's SetUp opens the form, keeps it open after submission and ticks the notice so that
 * btnNotify is enabled. The portal fixture sets the portal switch and address through query
 * answers, runs a local HTTP process on a free port, and caps the web service wait through a
 * client settings file.
 */
#include "jobs/JobsTestSupport.h"

#include "controls/TBitCheckBox.h"
#include "controls/TF2Button.h"
#include "jobs/TfrmBaseOpt.h"
#include "jobs/TfrmNotify.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TStringAlignGrid.h"
#include "platform/forms/Keys.h"

#include "infra/Edition.h"
#include "infra/LibStrs.h"
#include "jobs/PortalUsers.h"
#include "jobs/TfrmPortalUser.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <pugixml.hpp>

#include <QProcess>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTcpServer>

#include <filesystem>
#include <functional>
#include <optional>

using namespace kvtr;
using namespace kvtr::test;

namespace {

// Every XML list starts with this declaration, so the expected strings are this text followed by
// the Root element.
const std::string Decl = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";
// These texts serve as keys of the counter's QueryAnswers, one for the portal switch and one for
// the portal address.
const char* PortalSwitch = "SELECT MA003 FROM VXRINTMA WHERE MA001='StartupPortal' ";
const char* PortalAddressSql = "SELECT MA003 FROM VXRINTMA WHERE MA001='Portal WS' ";

// Builds one result row of four columns. For user lookups these are code, name, mobile and mail;
// for the portal settings only the first column is used.
Variant UserRow(const char* code, const char* name, const char* mobile, const char* mail)
{
    return VarArrayOf({VarArrayOf({Variant(code), Variant(name), Variant(mobile), Variant(mail)})});
}

class NotifyTest : public JobFormTest<TfrmKvtOneEdit> {
protected:
    const char* ModulePath() const override { return "/opt/kvtr/KvtTestC.so"; }
    const char* Program() const override { return "KVTTEST"; }
    // The skip comes before the base SetUp, so no form is opened in builds without the completion
    // notice; a skip in SetUp also skips the test body.
    void SetUp() override
    {
        if constexpr (!Edition::HasCompletionNotice)
            GTEST_SKIP() << "the earlier build notifies nobody";
        JobFormTest::SetUp();
        Host->Messages["I000004"] = "Job %s";
        ASSERT_TRUE(Open());
        frm->ExitAfterSubmit = false;
        frm->chkNotify->Click();
    }
    /// Presses btnNotify; the dialog is handed to act, which ends it with OK unless it says otherwise.
    void EditList(std::function<void(TfrmNotify&)> act)
    {
        // The action must be queued before the click, because the dialog runs inside Click.
        // Focusing grReceive first sends the simulated keys to the grid.
        Dialogs->Act([act](TForm& form) {
            auto& dialog = dynamic_cast<TfrmNotify&>(form);
            dialog.FocusControl(dialog.grReceive);
            act(dialog);
        });
        frm->btnNotify->Click();
    }
    static void Ok(TfrmNotify& dialog) { dialog.BitBtn1->Click(); }
    /// The text of row 12 of the job sent by OK in the main form.
    std::string SentList()
    {
        // OK submits with the current NotifyText, so the returned text is exactly what the server
        // received as the list.
        frm->btnOk->Click();
        return Sent()[0][12].ToString();
    }
};

} // namespace

// Ctrl+Delete empties the grid, F2 fills row 1 with DS, Down opens row 2, and the second F2 fills
// it with A&B. Space on column 7 of row 2 sets its third Msg flag (YNY); Up and Left then reach
// row 1, where Space sets the second flag (YYN). Empty Mob and Mail attributes are left out, and
// quotes, apostrophes, ampersands and angle brackets are escaped.
TEST_F(NotifyTest, SystemUsersPickedWithF2AreSentWithTheirChannels)
{
    EditList([this](TfrmNotify& d) {
        EXPECT_EQ(d.grReceive->Cells(0, 1), "U1") << "the default list is loaded";
        d.SimulateKey(VK_DELETE, TShiftState{ssCtrl});
        EXPECT_EQ(d.grReceive->Cells(0, 1), "");
        Host->Lookup->F2Answer = UserRow("DS", "管理员", "13800000000", "ds@demo.cn");
        d.SimulateKey(VK_F2);
        d.SimulateKey(VK_DOWN);
        EXPECT_EQ(d.grReceive->RowCount(), 3);
        Host->Lookup->F2Answer = UserRow("A&B", "O'Neil \"<x>\"", "", "");
        d.SimulateKey(VK_F2);
        // Move to the e-mail column of row 2 and switch it on; then the SMS column of row 1.
        for (int i = 0; i < 7; ++i)
            d.SimulateKey(VK_RIGHT);
        ASSERT_EQ(d.grReceive->Col(), 7);
        d.SimulateKey(VK_SPACE);
        d.SimulateKey(VK_UP);
        d.SimulateKey(VK_LEFT);
        d.SimulateKey(VK_SPACE);
        Ok(d);
    });
    const std::string expect = Decl + "<Root><R1 ID=\"DS\" Name=\"管理员\" Mob=\"13800000000\" Mail=\"ds@demo.cn\" Type=\"1\" Msg=\"YYN\"/>"
        + "<R2 ID=\"A&amp;B\" Name=\"O&apos;Neil &quot;&lt;x&gt;&quot;\" Type=\"1\" Msg=\"YNY\"/></Root>";
    EXPECT_EQ(frm->NotifyText, expect);
    // A&B asked for e-mail without an address: OK says so, and keeps the list as it is.
    std::vector<std::string> warnings;
    // Only the warning texts that mention A&B are collected, so exactly one must exist and it must
    // not name DS.
    for (const std::string& text : Shown())
        if (text.find("A&B") != std::string::npos)
            warnings.push_back(text);
    ASSERT_EQ(warnings.size(), 1u) << testing::PrintToString(Shown());
    EXPECT_EQ(warnings[0].find("DS"), std::string::npos) << "DS has an e-mail address and a mobile number";
    EXPECT_EQ(SentList(), expect);
    const FakeCall& lookup = Host->Lookup->Calls.back();
    EXPECT_EQ(lookup.Args.at(0)[0], Variant("VXRMA"));
    EXPECT_EQ(lookup.Args.at(0)[1], Variant("04"));
}

// Column 4 offers a single type line, and the F2 hint shows only while column 0 is current. The
// code column's editor button performs the same lookup as F2, filling both the code and the type
// line of row 1.
TEST_F(NotifyTest, ColumnEditorsPickTheUserOfferTheTypeLineAndHintOnlyInTheCodeColumn)
{
    EditList([this](TfrmNotify& d) {
        EXPECT_EQ(d.grReceive->PickList(4), std::vector<AnsiString>{"1.系统用户"});
        EXPECT_EQ(d.grReceive->Hint(), "[F2]系统用户开窗");
        d.SimulateKey(VK_RIGHT);
        EXPECT_EQ(d.grReceive->Hint(), "");
        d.SimulateKey(VK_LEFT);
        EXPECT_EQ(d.grReceive->Hint(), "[F2]系统用户开窗");
        // The button of the code column's editor opens the system users' lookup for the row.
        auto* table = static_cast<QTableWidget*>(d.grReceive->Widget());
        table->setCurrentCell(1, 1);
        table->setCurrentCell(1, 0); // moving into the cell opens its editor
        auto* button = table->viewport()->findChild<QToolButton*>();
        ASSERT_NE(button, nullptr);
        Host->Lookup->F2Answer = UserRow("DS", "管理员", "", "");
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(d.grReceive->Cells(0, 1), "DS");
        EXPECT_EQ(d.grReceive->Cells(4, 1), "1.系统用户");
        Ok(d);
    });
    EXPECT_EQ(frm->NotifyText, Decl + "<Root><R1 ID=\"DS\" Name=\"管理员\" Type=\"1\" Msg=\"YNN\"/></Root>");
}

// Every control character below 0x20 in code, name, mobile or mail becomes '?', so each byte sent
// is at least 0x20 and pugixml can parse the list. For example, U, \x01, 9 becomes U?9, and the
// escape byte before [1m becomes ?[1m.
TEST_F(NotifyTest, ControlCharactersOfAUserAreReplacedSoTheSentListIsWellFormed)
{
    EditList([this](TfrmNotify& d) {
        // The user table may hold names with control characters (an escape sequence pasted in).
        Host->Lookup->F2Answer = UserRow("U\x01" "9", "张\x01三\x1b[1m", "138\x0b" "0000", "a\x1f@demo.cn");
        d.SimulateKey(VK_F2);
        Ok(d);
    });
    const std::string sent = SentList();
    for (const unsigned char c : sent)
        EXPECT_GE(c, 0x20) << "XML 1.0 cannot carry the control character " << int(c) << ": " << sent;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(sent.data(), sent.size(), pugi::parse_default, pugi::encoding_utf8)) << sent;
    const pugi::xml_node r1 = doc.child("Root").child("R1");
    EXPECT_STREQ(r1.attribute("ID").value(), "U?9");
    EXPECT_STREQ(r1.attribute("Name").value(), "张?三?[1m");
    EXPECT_STREQ(r1.attribute("Mob").value(), "138?0000");
    EXPECT_STREQ(r1.attribute("Mail").value(), "a?@demo.cn");
    EXPECT_STREQ(r1.attribute("Msg").value(), "YNN");
}

// Emptying the grid and pressing OK stores the single letter N instead of an XML list; unticking
// and ticking the notice afterwards must not bring the default list back.
TEST_F(NotifyTest, EmptyListIsNAndCheckingAgainKeepsIt)
{
    EditList([](TfrmNotify& d) {
        d.SimulateKey(VK_DELETE, TShiftState{ssCtrl});
        Ok(d);
    });
    EXPECT_EQ(frm->NotifyText, "N");
    frm->chkNotify->Click();
    frm->chkNotify->Click();
    EXPECT_EQ(SentList(), "N");
}

// Cancel discards the grid edits, and an unassigned Variant as the lookup answer changes no row,
// so in both cases NotifyText stays equal to before.
TEST_F(NotifyTest, CancelAndANothingChosenLookupKeepTheList)
{
    const AnsiString before = frm->NotifyText;
    EditList([this](TfrmNotify& d) {
        d.SimulateKey(VK_DELETE, TShiftState{ssCtrl});
        d.SetModalResult(mrCancel);
    });
    EXPECT_EQ(frm->NotifyText, before);
    EditList([this](TfrmNotify& d) {
        Host->Lookup->F2Answer = Variant();
        d.SimulateKey(VK_F2);
        Ok(d);
    });
    EXPECT_EQ(frm->NotifyText, before);
}

// Each list is loaded into the grid and written back by OK. A well-formed two-record list with
// escapes, a CR/LF in a name and an all-N flag row must come back byte for byte with 3 rows. A
// list starting at R3, the letter N, or truncated XML gives 2 rows and the result N.
TEST_F(NotifyTest, LoadedListComesBackUnchangedThroughTheGrid)
{
    struct Case { std::string list; std::string result; int rows; };
    const Case cases[] = {
        {Decl + "<Root><R1 ID=\"a&quot;&amp;&lt;\" Name=\"line&#13;&#10;two\" Mob=\"1\" Mail=\"m@x\" Type=\"5\" Msg=\"NYY\"/>"
             + "<R2 ID=\"錢\" Name=\"鍾書\" Type=\"1\" Msg=\"NNN\"/></Root>",
         "", 3},
        // Row 3 alone is not found when loading (only R1 is looked for): the list is lost.
        {Decl + "<Root><R3 ID=\"c\" Name=\"\" Msg=\"YNN\"/></Root>", "N", 2},
        {"N", "N", 2},
        {"<Root><R1", "N", 2},
    };
    for (const auto& c : cases) {
        int rows = 0;
        EditList([&](TfrmNotify& d) {
            d.LoadList(c.list);
            rows = d.grReceive->RowCount();
            Ok(d);
        });
        EXPECT_EQ(rows, c.rows) << c.list;
        EXPECT_EQ(frm->NotifyText, c.result.empty() ? c.list : c.result) << c.list;
    }
}

// The switch and address are queried on each press. Only switch Y together with a non-empty
// address selects the portal type line; switch N or an empty address keeps the system-user line.
TEST_F(NotifyTest, PortalSettingsAreReadAtEveryPressAndChooseTheTypeLine)
{
    struct Case { Variant enabled; Variant address; const char* typeLine; };
    const Case cases[] = {
        {UserRow("N", "", "", ""), UserRow("http://127.0.0.1:1/ws", "", "", ""), "1.系统用户"},
        {UserRow("Y", "", "", ""), UserRow("", "", "", ""), "1.系统用户"},
        {UserRow("Y", "", "", ""), UserRow("http://127.0.0.1:1/ws", "", "", ""), "5.Portal用户"},
    };
    for (const auto& c : cases) {
        Host->Counter->QueryAnswers[PortalSwitch] = c.enabled;
        Host->Counter->QueryAnswers[PortalAddressSql] = c.address;
        AnsiString typeLine;
        EditList([&typeLine](TfrmNotify& d) {
            typeLine = d.TypeLine();
            d.SetModalResult(mrCancel);
        });
        EXPECT_EQ(typeLine, c.typeLine);
    }
    // No row from the server: the settings keep their earlier values.
    Host->Counter->QueryAnswers[PortalSwitch] = VarArrayCreate(0, -1);
    Host->Counter->QueryAnswers[PortalAddressSql] = Variant();
    EditList([](TfrmNotify& d) { d.SetModalResult(mrCancel); });
    EXPECT_EQ(frm->PortalEnabled, "Y");
    EXPECT_EQ(frm->PortalAddress, "http://127.0.0.1:1/ws");
}

namespace {

/// The portal stand-in kvtrportal, started on a free port for one test and stopped after it.
class PortalStandIn {
public:
    // Starts the HTTP process from KVTR_BIN_DIR, or the current folder, with --port 0 and reads
    // its first output line. On a "port N" line Address becomes the local URL; otherwise Address
    // stays empty, which the tests assert against. Each wait lasts at most 10 s.
    explicit PortalStandIn(const QStringList& args)
    {
        const char* bin = std::getenv("KVTR_BIN_DIR");
        m_process.start(QString::fromLocal8Bit(bin ? bin : ".") + "/kvtrportal", QStringList{"--port", "0"} + args);
        if (!m_process.waitForStarted(10000) || !m_process.waitForReadyRead(10000))
            return;
        const QByteArray line = m_process.readLine().trimmed();
        if (line.startsWith("port "))
            Address = "http://127.0.0.1:" + line.mid(5).toStdString() + "/portal/ws";
    }
    // Killing and then waiting ensures the process ends together with the test, whether the test
    // passed or not.
    ~PortalStandIn()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    std::string Address;

private:
    QProcess m_process;
};

/// A port on which nothing listens: a server is opened on a free port and closed again.
std::string ClosedPortAddress()
{
    // Port 0 lets the system choose a free port; once it is closed, the address refuses
    // connections, which the down case relies on.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return "http://127.0.0.1:" + std::to_string(port) + "/portal/ws";
}

// A status 0 reply with two records whose fields come in different orders and carry escaped
// values; the dialog must show them unescaped and matched by field name.
const char* OkReply = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Response><Status code=\"0\" Description=\"\"/><Records>"
                      "<Record><Field name=\"Id\" value=\"P&amp;1\"/><Field name=\"Name\" value=\"O&apos;Hara &lt;&quot;q&quot;&gt;\"/></Record>"
                      "<Record><Field name=\"Name\" value=\"\xe6\x9e\x97\xe6\x99\x93\xe5\xb2\x9a\"/><Field name=\"Id\" value=\"LIN01\"/></Record>"
                      "</Records></Response>";

class PortalNotifyTest : public NotifyTest {
protected:
    // The portal's reply folders go to a temporary folder of this test alone, so that what another
    // test leaves at the same moment is not taken for this one's.
    TempDir Temporary;
    // TMPDIR points at Temporary for the fixture's lifetime, which is the folder the first portal
    // test lists for leftover reply files.
    test::ScopedEnv TemporaryFolder{"TMPDIR", Temporary.Path()};

    PortalNotifyTest()
    {
        // The slow portal answers after 5 s: the client settings make the caller give up after 0.5 s.
        Installation.Dir().Write("client/QuorvelC.ini",
                                 "[Server Information]\nComputerName=127.0.0.1\n[WebService]\nTimeoutMs=500\n");
    }
    /// Configures the portal at address and presses F2 in row 1 of an emptied list; the portal
    /// users dialog, when it comes, is answered by pick. Returns the list after OK.
    std::string PickFromPortal(const std::string& address, std::function<void(TForm&)> pick)
    {
        // Setting switch Y and the address before the press sends F2 to the portal. The pick
        // action is queued inside the dialog's action, because the portal dialog opens only from
        // that F2; a null pick queues nothing.
        Host->Counter->QueryAnswers[PortalSwitch] = UserRow("Y", "", "", "");
        Host->Counter->QueryAnswers[PortalAddressSql] = UserRow(address.c_str(), "", "", "");
        EditList([&](TfrmNotify& d) {
            if (pick)
                Dialogs->Act(pick);
            d.SimulateKey(VK_F2);
            Ok(d);
        });
        return frm->NotifyText;
    }
    /// The texts of the message dialogs shown, in order.
    std::vector<std::string> Messages() const
    {
        // Keeps only records marked as messages, in the order they were shown, so form dialogs do
        // not count.
        std::vector<std::string> texts;
        for (const auto& record : Dialogs->Records())
            if (record.IsMessage)
                texts.push_back(record.Text);
        return texts;
    }
    // Reply bodies handed to the HTTP process are written here, apart from the temporary folder
    // that is checked for leftovers.
    TempDir Files;
};

} // namespace

// Down moves from the first record to the second, so OK writes LIN01 with Type 5. No message may
// appear, and no entry with the reply prefix may remain in the temporary folder.
TEST_F(PortalNotifyTest, PortalUserIsChosenInThePortalDialog)
{
    PortalStandIn portal({"--body", QString::fromStdString(Files.Write("ok.xml", OkReply))});
    ASSERT_FALSE(portal.Address.empty());
    std::vector<std::string> shown;
    const std::string list = PickFromPortal(portal.Address, [&shown](TForm& form) {
        auto& d = dynamic_cast<TfrmPortalUser&>(form);
        for (int row = 1; row < d.grUser->RowCount(); ++row)
            shown.push_back(d.grUser->Cells(0, row) + "|" + d.grUser->Cells(1, row));
        d.FocusControl(d.grUser);
        d.SimulateKey(VK_DOWN);
        d.BitBtn1->Click();
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"P&1|O'Hara <\"q\">", "LIN01|林晓岚"}));
    EXPECT_EQ(list, Decl + "<Root><R1 ID=\"LIN01\" Name=\"林晓岚\" Type=\"5\" Msg=\"YNN\"/></Root>");
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    // The reply file and its folder are gone from the temporary folder.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(LongTempPath())))
        EXPECT_EQ(entry.path().filename().string().rfind("~Orvan", 0), std::string::npos) << entry.path();
}

// Five failures are tested: nothing listening, a reply later than the 500 ms limit, HTTP status
// 500, unparsable XML, and a non-zero status with a description. Each must show exactly one
// message naming its cause and leave the list unchanged. Each must then open the system users'
// lookup once, which returns nothing.
TEST_F(PortalNotifyTest, PortalFailureSaysWhyAndKeepsTheListAndTheSystemUsers)
{
    struct Case { const char* name; QStringList args; const char* message; };
    const std::string bad = Files.Write("bad.xml", "<Response><Status code=\"0\"><Record>");
    const std::string refused = Files.Write("refused.xml", "<?xml version=\"1.0\"?><R><Status code=\"7\" Description=\"no such company\"/></R>");
    const Case cases[] = {
        {"down", {}, "Call portal webservice error! "},
        {"slow", {"--delay", "5000"}, "within 500 ms"},
        {"HTTP 500", {"--status", "500"}, "HTTP 500"},
        {"malformed", {"--body", QString::fromStdString(bad)}, "no XML document"},
        {"refused", {"--body", QString::fromStdString(refused)}, "no such company"},
    };
    for (const auto& c : cases) {
        // The down case uses the closed port and starts no process. The optional keeps each other
        // process alive only for its own iteration.
        std::optional<PortalStandIn> portal;
        std::string address = ClosedPortAddress();
        if (std::string(c.name) != "down") {
            portal.emplace(c.args);
            ASSERT_FALSE(portal->Address.empty()) << c.name;
            address = portal->Address;
        }
        Dialogs->Clear();
        const AnsiString before = frm->NotifyText;
        // After the message the system's users are offered: nothing is chosen there.
        Host->Lookup->F2Answer = Variant();
        const std::size_t lookups = Host->Lookup->Calls.size();
        EXPECT_EQ(PickFromPortal(address, nullptr), before) << c.name;
        ASSERT_EQ(Messages().size(), 1u) << c.name << ": " << ::testing::PrintToString(Messages());
        EXPECT_NE(Messages()[0].find(c.message), std::string::npos) << c.name << ": " << Messages()[0];
        EXPECT_EQ(Host->Lookup->Calls.size(), lookups + 1) << c.name;
    }
}

// The code page selects the Locale language: 936 gives zh_CN, 950 gives zh_TW, and 437 and 1252
// give ch_US. User and company are XML-escaped, password and source are empty, and the spaces
// between elements are part of the expected text.
TEST_F(PortalNotifyTest, PortalRequestNamesUserCompanyAndLanguage)
{
    struct Case { const char* codePage; const char* language; };
    const Case cases[] = {{"936", "zh_CN"}, {"950", "zh_TW"}, {"437", "ch_US"}, {"1252", "ch_US"}};
    for (const auto& c : cases)
        EXPECT_EQ(PortalRequest("a\"<&", "C&1", c.codePage),
                  std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Request>   <Access>     <Authentication user=\"a&quot;&lt;&amp;\" "
                              "password=\"\"/>     <Connection application=\"ORVAN\" source=\"\"/>     <Organization name=\"C&amp;1\"/>     "
                              "<Locale language=\"")
                      + c.language + "\"/>   </Access>   <RequestContent/> </Request>")
            << c.codePage;
}
