/*
 * Tests the cost report form's direct actions: direct query, design, web report and host modes 3
 * and 4. ActionServer stands in for the report server and records job registrations, status
 * updates and token requests. FakeQueueManager records OpenReport calls, and FakeWebSite answers
 * the probe made before a web address is opened. ReportActionsTest's SetUp registers these fakes
 * under their prog ids, writes the server and client ini files that choose the generator folder
 * and the time limit, and writes an opener script. It also sets environment variables for the
 * opener, the generator log and the generator behaviour. Each test opens the form, clicks one
 * button, then checks the recorded calls, the generator log lines, the dialogs and the opened
 * file.
 */
#include "jobs/JobsTestSupport.h"

#include "infra/Edition.h"
#include "platform/forms/TApplication.h"
#include "platform/runtime/DateTime.h"
#include "reports/TfrmKvtr58.h"
#include "reports/TfrmRunningWinC.h"
#include "reports/WebReport.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace kvtr;
using namespace kvtr::test;

namespace {

// JobKey is JobID's first eight characters followed by 0001, the rule the JobKey test at the end
// checks, so a run of a registered job carries both values.
constexpr const char* JobID = "20261213000001";
constexpr const char* JobKey = "202612130001";
// ReportToken answers this value unless TokenReply is changed; the web report test expects it as
// the last parameter of the opened address.
constexpr const char* Token = "5f0c2a9de31b47c8a6f1e0b4d2c3a918";

/// The report server with the operations of the direct actions: Request1 registers a job (its
/// identifier, or Reply), UpdateStatus1 records the outcome of a run, ReportToken answers the
/// token of the job's web report (TokenReply).
class ActionServer : public FakeJobServer {
public:
    ActionServer()
    {
        // Each call's arguments are kept in call order, so tests can count registrations and
        // inspect what was sent; an empty Reply yields JobID, and any other Reply (such as
        // "ERROR") is answered as it stands.
        AddMethod("Request1", [this](std::vector<Variant>& args) {
            Registered.push_back(args);
            return Variant(Reply.empty() ? std::string(JobID) : Reply);
        });
        // Always reports success; tests only look at the recorded arguments: job id, a text, and
        // the time of the update.
        AddMethod("UpdateStatus1", [this](std::vector<Variant>& args) {
            Statuses.push_back(args);
            return Variant(true);
        });
        AddMethod("ReportToken", [this](std::vector<Variant>& args) {
            TokenAsked.push_back(args);
            return Variant(TokenReply);
        });
    }
    // The web failure test sets this to empty for its "no token" case and back to Token for the
    // others.
    std::string TokenReply = Token;
    std::vector<std::vector<Variant>> Registered;
    std::vector<std::vector<Variant>> Statuses;
    std::vector<std::vector<Variant>> TokenAsked;
};

/// The report queue manager: OpenReport answers Answer and notes what it was given.
class FakeQueueManager : public AutomationObject {
public:
    FakeQueueManager()
    {
        // Only the first argument is kept; OnOpen runs before the answer is returned, so a test
        // can look at the form while the form is still waiting on this call.
        AddMethod("OpenReport", [this](std::vector<Variant>& args) {
            Opened.push_back(args.at(0));
            if (OnOpen)
                OnOpen();
            return Variant(Answer);
        });
    }
    // 0 is what the successful design test uses; the refusal case sets 1 and expects the open
    // failure message.
    int Answer = 0;
    std::vector<Variant> Opened;
    std::function<void()> OnOpen;
};

/// A web site that answers every request with 200 and notes the request lines.
class FakeWebSite {
public:
    FakeWebSite()
    {
        // Port 0 lets the system pick a free port, which Site() reads back through serverPort().
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                // A request can arrive in several reads, so the text is collected until the blank
                // line that ends the header; only the request line is kept and the buffer starts
                // over.
                QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] {
                    m_buffer += socket->readAll().toStdString();
                    if (m_buffer.find("\r\n\r\n") == std::string::npos)
                        return;
                    RequestLines.push_back(m_buffer.substr(0, m_buffer.find("\r\n")));
                    m_buffer.clear();
                    // A fixed 200 answer with a two-byte body, then a disconnect, so the form's
                    // probe gets a complete reply.
                    socket->write("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok");
                    socket->disconnectFromHost();
                });
            }
        });
    }
    std::string Site() const { return "http://127.0.0.1:" + std::to_string(m_server.serverPort()); }
    std::vector<std::string> RequestLines;

private:
    QTcpServer m_server;
    std::string m_buffer;
};

// An unopenable file yields empty text, which Runs turns into no lines and OpenedAddress into an
// empty address.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The form of the cost report with its direct actions, a generator library chosen by folder
/// and behaviour, a queue manager, and an address opener that writes the address to a file.
class ReportActionsTest : public JobFormTest<TfrmKvtr58> {
protected:
    // The base SetUp runs first and Server is then replaced by Actions, so the fixture's Server
    // and the registered report server are the same object the tests inspect.
    void SetUp() override
    {
        JobFormTest::SetUp();
        Actions = std::make_shared<ActionServer>();
        Server = Actions;
        // Each factory captures a copy of the shared pointer and returns it on every call, so the
        // form always talks to the fixture's own fake.
        RegisterProgID(ReportServerProgID, [server = Actions] { return server; });
        RegisterProgID("QueueManagerC.Class1", [manager = Queue] { return manager; });
        UseGenerator("run");
        SetTimeLimit(20);
        // The script writes its first argument to a temporary file beside itself ($0.tmp) and then
        // renames it, so OpenedAddress, which waits for the file to exist, never reads a
        // half-written address.
        const std::string opener = Installation.Dir().Write(
            "opener.sh", "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" \"" + OpenedFile() + "\"\n");
        ::chmod(opener.c_str(), 0755);
        m_env.emplace_back(std::make_unique<ScopedEnv>("KVTR_URL_OPENER", opener));
        m_env.emplace_back(std::make_unique<ScopedEnv>("KVTR_TEST_GENERATOR_LOG", GeneratorLog()));
        // Each Behave call pushes another ScopedEnv, so the most recent setting is the one in
        // force, and TearDown undoes them newest first.
        Behave("ok");
    }
    void TearDown() override
    {
        // Registration is removed before the base teardown; the design failure test also removes
        // and re-registers it, so this runs on an already registered id.
        UnregisterProgID("QueueManagerC.Class1");
        JobFormTest::TearDown();
        // Each variable comes back to what it was before the test, the latest setting first.
        while (!m_env.empty())
            m_env.pop_back();
    }
    /// The work folder of the server settings: a folder under the test generators, or any path.
    void UseGenerator(const std::string& variant)
    {
        // A value starting with '/' is used as an absolute folder, as with the empty folder of the
        // missing library case; otherwise "run" becomes KVTR_GENERATOR_DIR + "/run"; an empty
        // variant cannot be passed, since front() needs one character.
        const std::string folder = variant.front() == '/' ? variant : std::string(KVTR_GENERATOR_DIR) + "/" + variant;
        // The whole file is rewritten on each call, so only the latest folder is kept.
        Installation.Dir().Write("server/QuorvelS.ini", "[WorkDLLPath]\nReports=" + folder + "\n");
    }
    void SetTimeLimit(int seconds)
    {
        // The whole client file is rewritten too, so every time limit comes with the local server
        // name 127.0.0.1.
        Installation.Dir().Write("client/QuorvelC.ini", "[Server Information]\nComputerName=127.0.0.1\n"
                                                        "[Client Components]\nGeneratorTimeLimit="
                                                            + std::to_string(seconds) + "\n");
    }
    void Behave(const std::string& mode) { m_env.emplace_back(std::make_unique<ScopedEnv>("KVTR_TEST_GENERATOR", mode)); }
    // The fifth value "Y" of this answer is what the first test turns on before the direct query
    // starts registering its job.
    void LogRuns() { Host->Validator->Answers["ADMMB;01;KVTR58"] = VarArrayOf({Variant("BOM cost"), Variant(), Variant(), Variant(), Variant("Y")}); }
    // When this answer is erased, the web failure test expects the "WebReportSiteUrl not Exists"
    // message instead of a probe.
    void SetWebSite(const std::string& site) { Host->Validator->Answers["CMSMA;02;"] = VarArrayOf({Variant(site), Variant("web")}); }

    std::string GeneratorLog() const { return Installation.Dir().File("generator.log"); }
    std::string OpenedFile() const { return Installation.Dir().File("opened"); }
    /// The parameters of each generator run, one line a run.
    std::vector<std::string> Runs() const
    {
        std::vector<std::string> lines;
        std::istringstream in(ReadFile(GeneratorLog()));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    /// The twelve parameters of a run, as the test generator notes them.
    std::string Twelve(const std::string& id, const std::string& key, const char* kind, int runFlag) const
    {
        // Example: Twelve("", "0001", "R", 1) gives "||C1|U1|DB1|[11]|1|R|0001|" then the form's
        // ProductID, then "|1|936", twelve fields separated by eleven bars.
        return id + "||C1|U1|DB1|[11]|1|" + kind + "|" + key + "|" + std::to_string(frm->ProductID) + "|"
               + std::to_string(runFlag) + "|936";
    }
    /// The address the opener received; waits for it a little, as the opener runs on its own.
    std::string OpenedAddress() const
    {
        // Up to 100 checks at 50 ms, about five seconds, then reads whatever exists, which is
        // empty if the opener never ran.
        for (int i = 0; i < 100 && !std::filesystem::exists(OpenedFile()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return ReadFile(OpenedFile());
    }
    // Requires at least one recorded dialog, as back() on an empty list is undefined; callers
    // assert the count first.
    const ScriptedDialogDriver::Record& LastDialog() const { return Dialogs->Records().back(); }

    std::shared_ptr<ActionServer> Actions;
    // Created with the fixture, before SetUp registers it, so the factories in SetUp and in each
    // failure case hand out this same object.
    std::shared_ptr<FakeQueueManager> Queue = std::make_shared<FakeQueueManager>();

private:
    // Owns every environment override in the order it was set; popping from the back restores each
    // variable in reverse.
    std::vector<std::unique_ptr<ScopedEnv>> m_env;
};

// The form is opened twice: Guard->Free closes the first, so the second Open picks up the answer
// set by LogRuns. Unlogged, the run has an empty id and key "0001" (JobKeyOf("")); logged, it has
// JobID and JobKey.
TEST_F(ReportActionsTest, DirectQueryRunsTheGeneratorAndRegistersTheJobOnlyWhenRunsAreLogged)
{
    ASSERT_TRUE(Open());
    frm->btnQuery->Click();
    EXPECT_TRUE(Actions->Registered.empty()) << "the program does not log its runs";
    EXPECT_EQ(Runs(), std::vector<std::string>{Twelve("", "0001", "R", 1)});
    EXPECT_TRUE(Shown().empty()) << testing::PrintToString(Shown());
    EXPECT_TRUE(frm->btnQuery->Enabled());
    EXPECT_EQ(frm->ResultCode, 0) << "the direct query is no submission";
    Guard->Free();

    LogRuns();
    ASSERT_TRUE(Open());
    frm->btnQuery->Click();
    ASSERT_EQ(Actions->Registered.size(), 1u);
    const std::vector<Variant>& registered = Actions->Registered[0];
    // The report code inside the first argument is compared as a wide string.
    EXPECT_EQ(registered.at(0)[0][1], Variant(u"KVTR58")) << "the request goes as code page 936 wide strings";
    // The zeroed buffer and the size minus one keep a terminator even if the host name is cut; the
    // expected value is the name cut to 15 characters.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    EXPECT_EQ(registered.at(1), Variant(std::string(host).substr(0, 15)));
    EXPECT_LE(registered.at(1).ToString().size(), 15u);
    EXPECT_EQ(Runs().back(), Twelve(JobID, JobKey, "R", 1));
    // A direct query records no status, unlike the design action.
    EXPECT_TRUE(Actions->Statuses.empty());
}

// Each case sets folder and behaviour before Open, so the form reads them fresh; reported text is
// shown as information, while a raised error, a missing export and a missing library are errors
// with the failure prefix.
TEST_F(ReportActionsTest, DirectQueryShowsWhatTheRunReported)
{
    struct Case {
        const char* what;
        const char* folder;
        const char* behaviour;
        TMsgDlgType kind;
        const char* start;
        const char* holds;
    };
    // An existing but empty folder, so the missing library case fails on the library file, not on
    // the folder.
    const std::string nowhere = Installation.Dir().Path() + "/empty";
    std::filesystem::create_directories(nowhere);
    const Case cases[] = {
        {"error text", "run", "error", mtInformation, "", "no items in the range"},
        {"raise", "run", "raise", mtError, "产生报表失败! 原因: \r", "the cost table is locked"},
        {"missing export", "noentry", "ok", mtError, "产生报表失败! 原因: \r", "offers no generator (GetSvrController)"},
        {"missing library", nowhere.c_str(), "ok", mtError, "产生报表失败! 原因: \r", "KVTR58S.so was not found"},
    };
    for (const auto& c : cases) {
        UseGenerator(c.folder);
        Behave(c.behaviour);
        ASSERT_TRUE(Open());
        frm->btnQuery->Click();
        ASSERT_EQ(Dialogs->Records().size(), 1u) << c.what;
        EXPECT_EQ(LastDialog().Type, c.kind) << c.what;
        // rfind(start, 0) == 0 holds only when the text begins with start; the empty start of the
        // first case always matches.
        EXPECT_EQ(LastDialog().Text.rfind(c.start, 0), 0u) << c.what << ": " << LastDialog().Text;
        EXPECT_NE(LastDialog().Text.find(c.holds), std::string::npos) << c.what << ": " << LastDialog().Text;
        EXPECT_TRUE(frm->btnQuery->Enabled()) << c.what;
        Guard->Free();
    }
}

TEST_F(ReportActionsTest, AGeneratorThatHangsIsAbandonedAfterTheTimeLimit)
{
    // Rewriting the client file before Open gives the form a one-second limit.
    SetTimeLimit(1);
    Behave("hang");
    ASSERT_TRUE(Open());
    const auto start = std::chrono::steady_clock::now();
    frm->btnQuery->Click();
    const auto waited = std::chrono::steady_clock::now() - start;
    // 20 seconds is the fixture's default limit, so a wait under it shows the one-second setting
    // was used.
    EXPECT_LT(waited, std::chrono::seconds(20)) << "the form waits for the time limit, not for the generator";
    ASSERT_EQ(Dialogs->Records().size(), 1u);
    EXPECT_EQ(LastDialog().Type, mtError);
    EXPECT_NE(LastDialog().Text.find("did not finish within 1 seconds"), std::string::npos) << LastDialog().Text;
    EXPECT_TRUE(frm->btnQuery->Enabled());

    // The form goes on working: the next run, of a generator that finishes, succeeds.
    Behave("ok");
    Dialogs->Clear();
    frm->btnQuery->Click();
    EXPECT_TRUE(Shown().empty()) << testing::PrintToString(Shown());
    EXPECT_EQ(Runs().size(), 2u);
}

TEST_F(ReportActionsTest, DesignRegistersRunsAndOpensTheJobInTheQueueManager)
{
    ASSERT_TRUE(Open());
    bool windowShown = false;
    // Records, during OpenReport, whether the opening window exists, is visible and is active.
    Queue->OnOpen = [&] { windowShown = frm->RunningWin() && frm->RunningWin()->Visible() && frm->RunningWin()->Active(); };
    frm->btnDesign->Click();
    ASSERT_EQ(Actions->Registered.size(), 1u);
    EXPECT_EQ(Runs(), std::vector<std::string>{Twelve(JobID, JobKey, "R", 0)}) << "design runs with RunFlag cleared";
    ASSERT_EQ(Actions->Statuses.size(), 1u);
    EXPECT_EQ(Actions->Statuses[0].at(0), Variant(JobID));
    EXPECT_EQ(Actions->Statuses[0].at(1), Variant(""));
    // 1.0 / 24 / 60 of a day is one minute, the tolerance for the recorded time.
    EXPECT_NEAR(Actions->Statuses[0].at(2).ToDate(), Now(), 1.0 / 24 / 60);
    ASSERT_EQ(Queue->Opened.size(), 1u);
    // The first argument is an array of job id, key, user and product id, followed by the user
    // again and true.
    EXPECT_EQ(Queue->Opened[0], VarArrayOf({VarArrayOf({Variant(JobID), Variant(JobKey), Variant("U1"), Variant(frm->ProductID)}),
                                            Variant("U1"), Variant(true)}));
    EXPECT_TRUE(windowShown) << "the opening window shows while the queue manager opens the report";
    // The opening window is gone once the design action finishes.
    EXPECT_EQ(frm->RunningWin(), nullptr);
    EXPECT_EQ(frm->ResultCode, 1);
    EXPECT_EQ(frm->ResultValue, Variant(JobID));
    EXPECT_TRUE(Shown().empty()) << testing::PrintToString(Shown());
    EXPECT_TRUE(frm->btnDesign->Enabled());
}

// Queue and Actions live across cases, so each iteration first resets their answers and records;
// Behave pushes a new setting each time, and the newest one wins.
TEST_F(ReportActionsTest, DesignFailuresEachShowTheirMessage)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::vector<std::string> shown;
        size_t opened;
        const char* status;
    };
    const Case cases[] = {
        {"the queue manager refuses", [this] { Queue->Answer = 1; }, {"开启报表失败! "}, 1, JobID},
        {"no queue manager", [] { UnregisterProgID("QueueManagerC.Class1"); }, {"启动队列管理员失败! "}, 0, JobID},
        {"the server fails", [this] { Actions->Reply = "ERROR"; }, {"E000013"}, 1, "ERROR"},
        {"the run fails", [this] { Behave("raise"); }, {"产生报表失败! 原因: \rthe cost table is locked; "}, 0, JobID},
    };
    for (const auto& c : cases) {
        Queue->Answer = 0;
        Queue->Opened.clear();
        Actions->Reply.clear();
        Actions->Statuses.clear();
        // Registered again each time because the "no queue manager" case removes it.
        RegisterProgID("QueueManagerC.Class1", [manager = Queue] { return manager; });
        Behave("ok");
        c.arrange();
        ASSERT_TRUE(Open());
        frm->btnDesign->Click();
        EXPECT_EQ(Shown(), c.shown) << c.what;
        EXPECT_EQ(Queue->Opened.size(), c.opened) << c.what;
        ASSERT_EQ(Actions->Statuses.size(), 1u) << c.what << ": the outcome is recorded in every case";
        EXPECT_EQ(Actions->Statuses[0].at(0), Variant(c.status)) << c.what;
        EXPECT_EQ(frm->RunningWin(), nullptr) << c.what;
        EXPECT_TRUE(frm->btnDesign->Enabled()) << c.what;
        Guard->Free();
    }
}

TEST_F(ReportActionsTest, WebReportOpensTheEncodedAddressOfTheJob)
{
    if constexpr (!Edition::HasWebReport)
        GTEST_SKIP() << "the earlier build has no web report";
    FakeWebSite site;
    // The site is set with a trailing slash, while the expected address has a single slash before
    // Server.
    SetWebSite(site.Site() + "/");
    // A user code with a blank, an ampersand and a Chinese character: each must stay one value.
    ASSERT_TRUE(Open(HostParams("U 1&张", "C1", "DB1")));
    frm->btnWebDesign->Click();
    EXPECT_TRUE(Shown().empty()) << testing::PrintToString(Shown());
    ASSERT_EQ(Runs().size(), 1u);
    // The web run uses kind CR with RunFlag 0, the key JobKey and the unencoded user code.
    EXPECT_NE(Runs()[0].find(std::string("|U 1&张|DB1|[11]|1|CR|") + JobKey + "|"), std::string::npos)
        << "the web report runs as kind CR with RunFlag cleared: " << Runs()[0];
    // The last six characters hold the run flag 0 and the code page.
    EXPECT_EQ(Runs()[0].substr(Runs()[0].size() - 6), "|0|936");
    // Kind R is back in place after the web run.
    EXPECT_EQ(frm->ReportKind, "R");

    // The user code is percent-encoded: blank as %20, ampersand as %26, the character as its three
    // UTF-8 bytes; MainTable is KVTR58 followed by JobID and JobKey, and Culture matches
    // WebCulture("936").
    const std::string prefix = site.Site() + "/Server/ReportView.aspx?UserID=U%201%26%E5%BC%A0&CompanyID=C1&DbName=DB1"
                               + "&Culture=zh-CHS&ReportID=KVTR58&ExtName=&MainTable=KVTR58" + JobID + JobKey
                               + "&IsPageBreak='N'&SendKey=";
    const std::string opened = OpenedAddress();
    ASSERT_EQ(opened.substr(0, prefix.size()), prefix) << opened;
    // SendKey must be fourteen digits starting with 20, followed by the Token answered by the
    // server.
    EXPECT_TRUE(std::regex_match(opened.substr(prefix.size()), std::regex("20[0-9]{12}&Token=" + std::string(Token)))) << opened;
    // The token is asked for the registered job, user and company, in the text the job was sent in.
    ASSERT_EQ(Actions->TokenAsked.size(), 1u);
    // The token request carries the wide-string forms of JobID, the user code and the company.
    EXPECT_EQ(Actions->TokenAsked[0], (std::vector<Variant>{Variant(u"20261213000001"), Variant(u"U 1&张"), Variant(u"C1")}));
    ASSERT_EQ(site.RequestLines.size(), 1u) << "the address is probed once before it is opened";
    // The probed path is the opened address without its site part.
    EXPECT_EQ(site.RequestLines[0], "GET " + opened.substr(site.Site().size()) + " HTTP/1.1");
    ASSERT_EQ(Actions->Statuses.size(), 1u);
    EXPECT_EQ(Actions->Statuses[0].at(0), Variant(JobID));
    EXPECT_EQ(frm->ResultValue, Variant(JobID));
}

TEST_F(ReportActionsTest, WebReportFailuresShowTheirMessagesAndOpenNothing)
{
    if constexpr (!Edition::HasWebReport)
        GTEST_SKIP() << "the earlier build has no web report";
    struct Case {
        const char* what;
        std::string site; // empty: no site configured
        std::vector<std::string> starts;
    };
    // Nothing listens on port 1: the connection is refused at once.
    const std::string unreachable = "http://127.0.0.1:1";
    const Case cases[] = {
        {"no site", "", {"WebReportSiteUrl not Exists, Please Check the table WebReportConfig", "开启报表失败! "}},
        {"nothing answers", unreachable, {"web报表网址配置不正确或无法访问！\r"}},
        {"not a web address", "file:///etc", {"web报表网址配置不正确或无法访问！\r"}},
        // An address without the token would only lead to the site's refusal.
        {"no token", "http://127.0.0.1:1", {"开启报表失败! "}},
    };
    for (const auto& c : cases) {
        // The case is picked by its name; each iteration sets the token reply again.
        Actions->TokenReply = std::string(c.what) == "no token" ? "" : Token;
        // Erasing the answer leaves "no site" without a configured site; the other cases then set
        // their own.
        Host->Validator->Answers.erase("CMSMA;02;");
        if (!c.site.empty())
            SetWebSite(c.site);
        ASSERT_TRUE(Open());
        frm->btnWebDesign->Click();
        ASSERT_EQ(Dialogs->Records().size(), c.starts.size()) << c.what << ": " << testing::PrintToString(Shown());
        for (size_t i = 0; i < c.starts.size(); ++i) {
            EXPECT_EQ(Dialogs->Records()[i].Type, mtError) << c.what;
            EXPECT_EQ(Dialogs->Records()[i].Text.rfind(c.starts[i], 0), 0u) << c.what << ": " << Dialogs->Records()[i].Text;
        }
        EXPECT_EQ(frm->ReportKind, "R") << c.what;
        EXPECT_EQ(frm->RunningWin(), nullptr) << c.what;
        EXPECT_TRUE(frm->btnWebDesign->Enabled()) << c.what;
        Guard->Free();
    }
    // Checked once after all cases: none of the failures reached the opener.
    EXPECT_FALSE(std::filesystem::exists(OpenedFile())) << "nothing was opened";
}

TEST_F(ReportActionsTest, HostModesThreeAndFourRunTheirActionAndCloseTheForm)
{
    struct Case {
        int mode;
        size_t registered;
        size_t opened;
    };
    // Mode 3 registers the job and opens it in the queue manager; mode 4 only runs the generator.
    const Case cases[] = {{3, 1, 1}, {4, 0, 0}};
    for (const auto& c : cases) {
        Actions->Registered.clear();
        Queue->Opened.clear();
        // Removing the log makes Runs count only this mode's run.
        std::filesystem::remove(GeneratorLog());
        ASSERT_TRUE(Open());
        // VarArrayCreate(0, -1) is an empty array, so the host request sets no condition values.
        const Variant nothingToSet = VarArrayOf({Variant(true), VarArrayOf({VarArrayCreate(0, -1)})});
        frm->ApplyHostRequest(VarArrayOf({Variant(true), VarArrayOf({Variant(c.mode), nothingToSet})}));
        EXPECT_EQ(Runs().size(), 1u) << "mode " << c.mode;
        EXPECT_EQ(Actions->Registered.size(), c.registered) << "mode " << c.mode;
        EXPECT_EQ(Queue->Opened.size(), c.opened) << "mode " << c.mode;
        // The form closes through the message queue, so messages are processed before Guard is
        // checked.
        Application->ProcessMessages();
        EXPECT_FALSE(Guard) << "mode " << c.mode << " closes the form";
    }
}

TEST_F(ReportActionsTest, TheWebReportButtonShowsUnlessTheSystemSwitchesItOff)
{
    if constexpr (!Edition::HasWebReport)
        GTEST_SKIP() << "the earlier build has no web report";
    for (const char* value : {"Y", "N"}) {
        // SYS181 is the only entry that changes between the two rounds; "N" hides the button.
        Host->Counter->SysInfo = {{"VXR002", "Demo Co"}, {"Sys001", "1"}, {"Sys002", "/"}, {"SYS181", value}};
        ASSERT_TRUE(Open());
        frm->Show();
        Application->ProcessMessages();
        EXPECT_EQ(frm->btnWebDesign->Visible(), std::string(value) != "N") << "SYS181 " << value;
        Guard->Free();
    }
}

TEST(WebReportAddress, ValuesArePercentEncodedAndTheCultureFollowsTheInterface)
{
    if constexpr (!Edition::HasWebReport)
        GTEST_SKIP() << "the earlier build has no web report";
    // Unreserved letters, digits and -._~ pass through; every other byte becomes % and two
    // upper-case hex digits, and a non-ASCII character is encoded as its UTF-8 bytes.
    const std::pair<const char*, const char*> encoded[] = {
        {"", ""}, {"AZaz09-._~", "AZaz09-._~"}, {"a b&c=d", "a%20b%26c%3Dd"}, {"#?/%+'", "%23%3F%2F%25%2B%27"},
        {"张", "%E5%BC%A0"},
    };
    for (const auto& [text, expect] : encoded)
        EXPECT_EQ(PercentEncode(text), expect) << text;
    // Code pages other than 437 and 936 fall to zh-CHT, 1252 included.
    const std::pair<const char*, const char*> cultures[] = {{"437", "en"}, {"936", "zh-CHS"}, {"950", "zh-CHT"}, {"1252", "zh-CHT"}};
    for (const auto& [page, culture] : cultures)
        EXPECT_EQ(WebCulture(page), culture) << page;
}

TEST(JobKey, IsTheFirstEightCharactersOfTheJobFollowedBy0001)
{
    // Shorter ids are kept whole: "J7" gives "J70001" and "" gives "0001"; a sixteen-character id
    // keeps only its first eight characters.
    const std::pair<const char*, const char*> keys[] = {{"", "0001"}, {"J7", "J70001"}, {"2026121300000123", "202612130001"}};
    for (const auto& [id, key] : keys)
        EXPECT_EQ(TfrmBaseRpt::JobKeyOf(id), key) << id;
}

} // namespace
