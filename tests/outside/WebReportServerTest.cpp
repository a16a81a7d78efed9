// The web report site: the report form's address answers the HTML report of the job it names,
// with the job's token, to the user and company that submitted it, and refuses everything else
// with a small page. The site answers only for its own host names, keeps its pages out of other
// sites' frames, bounds each request's head in size and time, and proves which installation it
// serves.

#include "webreport/WebReportServer.h"
#include "webreport/WebReportSite.h"

#include "demodb/Installation.h"
#include "demodb/JobQueue.h"

#include "support/JobRequests.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <strings.h>
#include <thread>

namespace kvtr::webreport {
namespace {

using test::TempDir;
using Clock = std::chrono::steady_clock;

/// A site of its own on a free port, answering until it goes.
class RunningSite {
public:
    // Binding port 0 lets the system pick a free port. The server thread starts only when Bind
    // returns a positive port, and tests check Port > 0 before using the site.
    RunningSite(const std::string& installation, const std::string& database, const std::string& hostName = "127.0.0.1",
                RequestGate::Limits limits = {})
        : Server(installation, database, "/ReportSite", hostName, limits)
    {
        Port = Server.Bind(0);
        if (Port > 0)
            m_runner = std::thread([this] { Server.Run(); });
    }
    // Stop comes before join so that Run returns. A site whose bind failed has no thread, so the
    // join is skipped.
    ~RunningSite()
    {
        Server.Stop();
        if (m_runner.joinable())
            m_runner.join();
    }

    WebReportServer Server;
    // Stays -1 unless Bind succeeds.
    int Port = -1;

private:
    std::thread m_runner;
};

/// What came back on a connection of its own.
struct RawReply {
    int Status = 0;
    std::string Head;
    std::string Body;

    // Matches CRLF, name and colon at each line break without regard to case. So the status line
    // never matches, and a name that is only the start of a longer header name does not match
    // either. Head ends before the blank line, so the last header has no CRLF after it; find then
    // gives npos and substr takes the rest. Returns empty when the header is absent.
    std::string Header(const std::string& name) const
    {
        const std::string key = "\r\n" + name + ":";
        for (std::size_t at = 0; (at = Head.find("\r\n", at)) != std::string::npos; at += 2)
            if (strncasecmp(Head.c_str() + at, key.c_str(), key.size()) == 0) {
                const std::size_t start = Head.find_first_not_of(' ', at + key.size());
                return Head.substr(start, Head.find("\r\n", start) - start);
            }
        return {};
    }
};

// Opens a TCP connection to the loopback address and returns -1 when it fails. The 10-second
// receive timeout bounds ReadReply if the site never closes the connection.
int Connect(int port)
{
    const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(sock);
        return -1;
    }
    timeval wait{10, 0};
    ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    return sock;
}

// Everything the site sends until it closes the connection; Status 0 when nothing came.
RawReply ReadReply(int sock)
{
    std::string text;
    char buffer[65536];
    // recv returns 0 when the site closes, and -1 on an error or when the receive timeout ends the
    // wait.
    for (ssize_t n; (n = ::recv(sock, buffer, sizeof buffer, 0)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    RawReply reply;
    const std::size_t end = text.find("\r\n\r\n");
    // Anything that is not an HTTP/1.1 status line followed by a complete head counts as no reply.
    if (text.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos)
        return reply;
    // Offset 9 is just past "HTTP/1.1 ", so atoi reads the three-digit status and stops at the
    // following space.
    reply.Status = std::atoi(text.c_str() + 9);
    reply.Head = text.substr(0, end);
    reply.Body = text.substr(end + 4);
    return reply;
}

// Sends a request as written, whole, and reads the answer.
RawReply Exchange(int port, const std::string& request)
{
    const int sock = Connect(port);
    if (sock < 0)
        return {};
    // send may write only part of the request, so the loop resumes at sent until all bytes are out
    // or the peer stops taking them. MSG_NOSIGNAL stops a closed peer from raising SIGPIPE in the
    // test process.
    for (std::size_t sent = 0; sent < request.size();) {
        const ssize_t n = ::send(sock, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += static_cast<std::size_t>(n);
    }
    const RawReply reply = ReadReply(sock);
    ::close(sock);
    return reply;
}

class WebReportServerTest : public ::testing::Test {
protected:
    // Four jobs share the database. Job and Large have report folders recorded, Unwritten has
    // neither a file nor a record, and Unrecorded has a file but no record. The queue and database
    // go out of scope before the files are written and the site starts.
    void SetUp() override
    {
        {
            demodb::DemoDatabase db(Database);
            demodb::JobQueue queue(db);
            Job = queue.Add(test::SmallJobRequest(u"DS", u"DEMO", u"CR"), demodb::JobSource::Request1);
            Unwritten = queue.Add(test::SmallJobRequest(u"DS", u"DEMO", u"CR"), demodb::JobSource::Request1);
            Unrecorded = queue.Add(test::SmallJobRequest(u"DS", u"DEMO", u"CR"), demodb::JobSource::Request1);
            Large = queue.Add(test::SmallJobRequest(u"DS", u"DEMO", u"CR"), demodb::JobSource::Request1);
            queue.RecordReport(Job, Folder.File("Reports/" + Job), 3, 0);
            queue.RecordReport(Large, Folder.File("Reports/" + Large), 3, 0);
        }
        Folder.Write("Reports/" + Job + "/report.html", Report);
        // A report still being made is on disk before its job records it.
        Folder.Write("Reports/" + Unrecorded + "/report.html", Report);
        // One byte over 64 MiB (64 << 20 = 67108864), so this report is answered 413 with "(64
        // MB)" rather than shown.
        Folder.Write("Reports/" + Large + "/report.html", std::string((64 << 20) + 1, 'x'));
        Site = std::make_unique<RunningSite>(Folder.Path(), Database);
        Port = Site->Port;
        ASSERT_GT(Port, 0);
    }

    // Reads the token stored with the job in the queue. The cases below show that the report is
    // served only with this exact token.
    std::string TokenOf(const std::string& jobId) const
    {
        const demodb::DemoDatabase db(Database);
        return demodb::JobQueue(db).Find(jobId)->ReportToken;
    }

    // The address the report form composes, with values as given (already encoded).
    std::string Address(const std::string& user, const std::string& company, const std::string& mainTable,
                        const std::string& culture, const std::string& token) const
    {
        return "/ReportSite/Server/ReportView.aspx?UserID=" + user + "&CompanyID=" + company + "&DbName=DEMO&Culture=" + culture
               + "&ReportID=KVTR58&ExtName=&MainTable=" + mainTable + "&IsPageBreak='N'&SendKey=20240501120000&Token=" + token;
    }
    std::string JobAddress() const { return Address("DS", "DEMO", MainTable(Job), "en", TokenOf(Job)); }

    // "KVTR58", the job id, the id's first eight characters and "0001". For J9999999 this gives
    // KVTR58J9999999J99999990001, and the refusal names only its first part.
    static std::string MainTable(const std::string& jobId) { return "KVTR58" + jobId + jobId.substr(0, 8) + "0001"; }

    // The Host line the default site accepts: the loopback address with its own port.
    std::string HostLine() const { return "Host: 127.0.0.1:" + std::to_string(Port) + "\r\n"; }

    TempDir Folder;
    std::string Database = Folder.File("demo.db");
    std::string Job, Unwritten, Unrecorded, Large;
    const std::string Report = "<html><body><h1>BOM cost</h1><img src=\"data:image/png;base64,AAAA\"></body></html>";
    std::unique_ptr<RunningSite> Site;
    int Port = 0;
};

TEST_F(WebReportServerTest, AnswersTheReportOnlyWithItsTokenToItsUserAndCompany)
{
    struct Case { std::string target; int status; std::string body; };
    std::string encoded; // the job's MainTable with every character percent-encoded
    for (const char c : MainTable(Job)) {
        char escape[4];
        // %%%02X writes '%' and two upper-case hex digits, so 'K' becomes %4B. The 4-byte buffer
        // holds those three characters and the terminator.
        std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned char>(c));
        encoded += escape;
    }
    const std::string token = TokenOf(Job);
    std::string wrong = token;
    // Only the last character changes, so the wrong token has the right length and differs in a
    // single place.
    wrong.back() = wrong.back() == '0' ? '1' : '0';
    const std::string noSuchReport = "There is no such report: " + MainTable(Job);
    // The second case percent-encodes user, company, MainTable and culture, and lowers the
    // company's case, yet is still served. Requests with a missing or repeated parameter, bad
    // escapes (%zz, a trailing %4), an encoded line feed or an empty user get 400. Unwritten and
    // Unrecorded both get "not ready yet", so a file on disk is not enough without the job's
    // record. A MainTable of "<script>" comes back escaped, and a path other than ReportView
    // answers in the requested culture's language.
    const Case cases[] = {
        {JobAddress(), 200, Report},
        {Address("%44S", "de%6Do", encoded, "zh%2DCHS", token), 200, Report},
        // Whether the job is missing, another's, or the token is wrong or missing: one answer.
        {Address("DS", "DEMO", MainTable(Job), "en", wrong), 404, noSuchReport},
        {Address("DS", "DEMO", MainTable(Job), "en", token.substr(1)), 404, noSuchReport},
        {Address("DS", "DEMO", MainTable(Job), "en", ""), 404, noSuchReport},
        {Address("DS", "DEMO", MainTable(Job), "en", TokenOf(Unwritten)), 404, noSuchReport},
        {Address("DS", "DEMO", MainTable(Job), "en", token).substr(0, JobAddress().find("&Token=")), 404, noSuchReport},
        {Address("LIN01", "DEMO", MainTable(Job), "en", token), 404, noSuchReport},
        {Address("DS", "OTHER", MainTable(Job), "en", token), 404, noSuchReport},
        {Address("DS", "DEMO", MainTable("J9999999"), "en", token), 404, "There is no such report: KVTR58J9999999"},
        {Address("DS", "DEMO", MainTable(Job) + "X", "en", token), 404, "no such report"},
        {Address("DS", "DEMO", MainTable(Unwritten), "en", TokenOf(Unwritten)), 404, "not ready yet: " + Unwritten},
        {Address("DS", "DEMO", MainTable(Unrecorded), "en", TokenOf(Unrecorded)), 404, "not ready yet: " + Unrecorded},
        {Address("DS", "DEMO", MainTable(Large), "en", TokenOf(Large)), 413,
         "too large to show on the web; open it in the report viewer: " + Large + " (64 MB)"},
        {Address("DS", "DEMO", "<script>", "zh-CHT", token), 404, "&lt;script&gt;"},
        {Address("DS", "DEMO", MainTable(Job), "zh-CHS", token).replace(0, 11, "/Other"), 404, reinterpret_cast<const char*>(u8"没有这个网页")},
        {"/ReportSite/Server/ReportView.aspx?UserID=DS&CompanyID=DEMO&ReportID=KVTR58&Culture=en", 400, "malformed"},
        {JobAddress() + "&UserID=LIN01", 400, "malformed"},
        {JobAddress() + "&Token=" + wrong, 400, "malformed"},
        {Address("DS%zz", "DEMO", MainTable(Job), "en", token), 400, "malformed"},
        {JobAddress() + "%4", 400, "malformed"},
        {Address("DS%0A", "DEMO", MainTable(Job), "en", token), 400, "malformed"},
        {Address("", "DEMO", MainTable(Job), "en", token), 400, "malformed"},
    };
    // One client serves all the cases. Every answer, refusals included, must be HTML in UTF-8.
    httplib::Client client("127.0.0.1", Port);
    for (const Case& c : cases) {
        const auto reply = client.Get(c.target.c_str());
        ASSERT_TRUE(reply) << c.target;
        EXPECT_EQ(reply->status, c.status) << c.target;
        EXPECT_NE(reply->body.find(c.body), std::string::npos) << c.target << "\n" << reply->body;
        EXPECT_EQ(reply->get_header_value("Content-Type"), "text/html; charset=utf-8");
    }
}

TEST_F(WebReportServerTest, AnswersOnlyForItsOwnNamesAndNeverInsideAFrame)
{
    const std::string port = std::to_string(Port);
    // A second site named kvtr-reports.example on its own port, sharing the folder and database.
    // It accepts its name and the loopback address, but only with its own port.
    RunningSite named(Folder.Path(), Database, "kvtr-reports.example");
    ASSERT_GT(named.Port, 0);
    const std::string namedPort = std::to_string(named.Port);
    struct Case { int port; std::string hostLines; int status; };
    // The Host must be one of the site's names with exactly the port it listens on. A missing
    // port, a neighbouring port, extra text after the port or the name, no Host line, or two Host
    // lines all get 421.
    const Case cases[] = {
        {Port, "Host: 127.0.0.1:" + port + "\r\n", 200},
        {Port, "Host: localhost:" + port + "\r\n", 200},
        {Port, "Host: LocalHost:" + port + "\r\n", 200},
        {named.Port, "Host: kvtr-reports.example:" + namedPort + "\r\n", 200},
        {named.Port, "Host: 127.0.0.1:" + namedPort + "\r\n", 200},
        // A name that leads here from another site's page (DNS rebinding), another port, none.
        {Port, "Host: attacker.example:" + port + "\r\n", 421},
        {Port, "Host: kvtr-reports.example:" + port + "\r\n", 421},
        {named.Port, "Host: kvtr-reports.example.attacker.example:" + namedPort + "\r\n", 421},
        {Port, "Host: 127.0.0.1\r\n", 421},
        {Port, "Host: 127.0.0.1:" + std::to_string(Port + 1) + "\r\n", 421},
        {Port, "Host: 127.0.0.1:" + port + ".attacker.example\r\n", 421},
        {Port, "", 421},
        {Port, "Host: attacker.example\r\nHost: 127.0.0.1:" + port + "\r\n", 421},
    };
    for (const Case& c : cases) {
        // Connection: close makes the site end the connection so that ReadReply returns. The
        // report must appear in the body exactly when the status is 200.
        const RawReply reply = Exchange(c.port, "GET " + JobAddress() + " HTTP/1.1\r\n" + c.hostLines + "Connection: close\r\n\r\n");
        EXPECT_EQ(reply.Status, c.status) << c.hostLines;
        EXPECT_EQ(reply.Body.find("BOM cost") != std::string::npos, c.status == 200) << c.hostLines;
    }

    // Every answer, the HTTP library's own refusals included, forbids framing and sniffing.
    const std::string pages[] = {
        "GET " + JobAddress() + " HTTP/1.1\r\n" + HostLine() + "\r\n",
        "GET /ReportSite/nothing HTTP/1.1\r\n" + HostLine() + "\r\n",
        "GET " + JobAddress() + " HTTP/1.1\r\nHost: attacker.example\r\n\r\n",
        "GET /" + std::string(20000, 'x') + " HTTP/1.1\r\n" + HostLine() + "\r\n",
    };
    for (const std::string& page : pages) {
        const RawReply reply = Exchange(Port, page);
        // Status 0 would mean no HTTP answer at all, and the header checks below would then prove
        // nothing.
        ASSERT_NE(reply.Status, 0) << page.substr(0, 80);
        EXPECT_EQ(reply.Header("X-Frame-Options"), "DENY") << reply.Status;
        EXPECT_NE(reply.Header("Content-Security-Policy").find("frame-ancestors 'none'"), std::string::npos) << reply.Status;
        EXPECT_EQ(reply.Header("X-Content-Type-Options"), "nosniff") << reply.Status;
    }
}

TEST_F(WebReportServerTest, TheRequestHeadIsBoundedAsAWholeAndOversizedRequestsAreRefused)
{
    struct Case { const char* what; std::string headers; int status; };
    std::string manySmall; // about 90 KB in lines of 45 bytes: each line is short, the head is not
    for (int i = 0; i < 2000; ++i)
        manySmall += "X-Pad-" + std::to_string(10000 + i) + ": " + std::string(30, 'p') + "\r\n";
    std::string fewLarge; // 56 KB in lines just below the library's bound of a line
    for (int i = 0; i < 7; ++i)
        fewLarge += "X-Large-" + std::to_string(i) + ": " + std::string(8000, 'l') + "\r\n";
    // 431 refuses a head whose fields are too large. The bound is on the whole head, so 2000 short
    // lines fail although each line alone is fine. Seven lines of about 8 KB, 56091 bytes in all,
    // are served.
    const Case cases[] = {
        {"2000 small lines", manySmall, 431},
        {"one line of 70 KB", "X-Pad: " + std::string(70000, 'p') + "\r\n", 431},
        {"seven lines of 8 KB", fewLarge, 200},
    };
    for (const Case& c : cases) {
        const RawReply reply = Exchange(Port, "GET " + JobAddress() + " HTTP/1.1\r\n" + HostLine() + c.headers + "\r\n");
        EXPECT_EQ(reply.Status, c.status) << c.what;
        // Every answer here, success included, closes the connection.
        EXPECT_EQ(reply.Header("Connection"), "close") << c.what;
    }

    httplib::Client client("127.0.0.1", Port);
    // The 20000-character query makes a request line the library refuses. Any status of 400 or
    // more passes, as long as the report is not in the body.
    const auto longAddress = client.Get((JobAddress() + "&Pad=" + std::string(20000, 'x')).c_str());
    ASSERT_TRUE(longAddress);
    EXPECT_GE(longAddress->status, 400);
    EXPECT_EQ(longAddress->body.find("BOM cost"), std::string::npos);
    // A body one byte over WebReportServer::MaxBodyBytes gets 413 even on the report's own
    // address.
    const auto longBody = client.Post(JobAddress().c_str(), std::string(WebReportServer::MaxBodyBytes + 1, 'x'), "text/plain");
    ASSERT_TRUE(longBody);
    EXPECT_EQ(longBody->status, 413);

    // The site still answers afterwards.
    const auto reply = client.Get(JobAddress().c_str());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
}

TEST_F(WebReportServerTest, SlowClientsNeitherOccupyTheSiteNorOutstayTheirTime)
{
    RequestGate::Limits limits;
    // Gives each request head 2 seconds, so the slow clients below are cut off well within the
    // test's bounds.
    limits.Deadline = std::chrono::milliseconds(2000);
    RunningSite site(Folder.Path(), Database, "127.0.0.1", limits);
    ASSERT_GT(site.Port, 0);
    // More clients than the site has workers, each sending a header line now and then.
    std::vector<int> slow;
    // Each of the ten connections sends a request line and a Host but never the blank line, so
    // none of them ever completes a head.
    for (int i = 0; i < 10; ++i) {
        const int sock = Connect(site.Port);
        ASSERT_GE(sock, 0);
        const std::string start = "GET " + JobAddress() + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(site.Port) + "\r\n";
        ::send(sock, start.data(), start.size(), MSG_NOSIGNAL);
        slow.push_back(sock);
    }
    std::atomic<bool> stop{false};
    // A header line every 250 ms keeps each connection active. So only a deadline on the whole
    // head, not an idle timeout, can end it.
    std::thread trickle([&] {
        while (!stop) {
            for (const int sock : slow)
                ::send(sock, "X-Slow: 1\r\n", 11, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    });
    // Half a second lets the site take in all ten connections before the normal request arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    httplib::Client client("127.0.0.1", site.Port);
    client.set_read_timeout(std::chrono::seconds(5));
    const auto start = Clock::now();
    const auto reply = client.Get(JobAddress().c_str());
    const auto waited = Clock::now() - start;
    ASSERT_TRUE(reply) << "a normal request waited behind the slow ones";
    EXPECT_EQ(reply->status, 200);
    // Under 3 seconds shows the normal request did not wait out the slow ones' 2-second deadline.
    EXPECT_LT(waited, std::chrono::seconds(3));

    // Each slow client is answered 408 (or simply dropped) once its time is up.
    for (const int sock : slow) {
        const RawReply ended = ReadReply(sock); // returns when the site closes the connection
        EXPECT_TRUE(ended.Status == 408 || ended.Status == 0) << ended.Status;
    }
    // A site that never closed would make each ReadReply wait out its 10-second receive timeout,
    // so 8 seconds in all shows the site closed them.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(8)) << "the slow clients were not cut off";
    // The trickle runs until every reply has been read, so the clients stay active the whole time.
    // MSG_NOSIGNAL keeps its sends to closed connections from raising SIGPIPE.
    stop = true;
    trickle.join();
    for (const int sock : slow)
        ::close(sock);
}

TEST_F(WebReportServerTest, TheIdentityProvesTheInstallationWithoutShowingIt)
{
    const demodb::Installation home(Folder.Path());
    const std::string secret = home.WebReportSecret();
    httplib::Client client("127.0.0.1", Port);
    std::string previous;
    // Each challenge is 32 hex digits. The answer must equal SiteIdentity of this installation's
    // secret, folder and challenge, plus a newline, and must change with the challenge. It must
    // show neither the folder path nor the secret.
    for (const std::string challenge : {"00112233445566778899aabbccddeeff", "ffeeddccbbaa99887766554433221100"}) {
        const auto reply = client.Get(("/ReportSite/Server/Identity?Challenge=" + challenge).c_str());
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(reply->body, SiteIdentity(secret, home.Folder(), challenge) + "\n");
        EXPECT_NE(reply->body, previous) << "each challenge has its own answer";
        EXPECT_EQ(reply->body.find(Folder.Path()), std::string::npos);
        EXPECT_EQ(reply->body.find(secret), std::string::npos);
        previous = reply->body;
    }
    // An absent, empty, short, non-hex or 130-character challenge gets 400.
    const std::vector<std::string> malformed = {"", "?Challenge=", "?Challenge=0011", "?Challenge=zz112233445566778899aabbccddeeff",
                                                "?Challenge=" + std::string(130, 'a')};
    for (const std::string& query : malformed) {
        const auto reply = client.Get(("/ReportSite/Server/Identity" + query).c_str());
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 400) << query;
    }

    // The host's check: this installation's site, another installation's, nothing at all.
    TempDir other;
    const SiteAddress site{"127.0.0.1", Port, "/ReportSite"};
    // The running site serves home, so checked against home it belongs to this installation, and
    // checked against a fresh installation in another folder it belongs to another.
    EXPECT_EQ(OwnerOfSite(site, home), SiteOwner::ThisInstallation);
    EXPECT_EQ(OwnerOfSite(site, demodb::Installation(other.Path())), SiteOwner::Another);
    int freePort = 0;
    {
        RunningSite gone(Folder.Path(), Database);
        freePort = gone.Port;
    }
    EXPECT_EQ(OwnerOfSite({"127.0.0.1", freePort, "/ReportSite"}, home), SiteOwner::Nobody);
}

// 50,000 jobs copied from one real job in one statement: a work queue of a few years.
void FillQueue(const demodb::DemoDatabase& db, const std::string& model)
{
    // The recursive CTE yields i from 1 to 50000, and joining it with the model row copies that
    // row once per i. Ids run K0000001 to K0050000, each copy is marked finished, and each gets a
    // fresh random token of 32 hex digits.
    demodb::SqlStatement fill = db.Prepare(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000) "
        "INSERT INTO JOBQUEUE (JOBID, JOBKEY, SOURCE, STATE, PROGRAM, COMPANY, SUBMITTER, DBNAME, REPORTKIND, SUBMITTED, "
        "ENVIRONMENT, TEXTS, VALUEARR, REQUEST, REPORTTOKEN) "
        "SELECT printf('K%07d', i), printf('K%07d', i), SOURCE, 'finished', PROGRAM, COMPANY, SUBMITTER, DBNAME, REPORTKIND, "
        "SUBMITTED, ENVIRONMENT, TEXTS, VALUEARR, REQUEST, lower(hex(randomblob(16))) FROM n, JOBQUEUE WHERE JOBID = ?1");
    fill.Bind(1, model);
    fill.Step();
}

TEST_F(WebReportServerTest, AJobIsFoundByItsIdentifierInAQueueOfFiftyThousand)
{
    {
        const demodb::DemoDatabase db(Database);
        // The copies are of Unwritten, which has no report, so K0049999 is a finished job with a
        // token but nothing to show.
        FillQueue(db, Unwritten);
        demodb::SqlStatement count = db.Prepare("SELECT COUNT(*) FROM JOBQUEUE");
        ASSERT_TRUE(count.Step());
        // More than 50000 because the four jobs from SetUp remain.
        ASSERT_GT(count.Int(0), 50000);
    }
    httplib::Client client("127.0.0.1", Port);
    struct Case { std::string target; int status; };
    // The third case pairs a job id that is not in the queue with Job's valid token.
    const Case cases[] = {
        {JobAddress(), 200},
        {Address("DS", "DEMO", MainTable("K0049999"), "en", TokenOf("K0049999")), 404}, // recorded, no report
        {Address("DS", "DEMO", MainTable("J9999999"), "en", TokenOf(Job)), 404},
    };
    for (const Case& c : cases) {
        const auto start = Clock::now();
        const auto reply = client.Get(c.target.c_str());
        ASSERT_TRUE(reply) << c.target;
        EXPECT_EQ(reply->status, c.status) << c.target;
        // A functional bound only: the lookup takes milliseconds, reading the whole queue did not.
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)) << c.target;
    }
}

TEST(WebReportSite, TheSiteComesFromTheStoredWebReportSite)
{
    TempDir folder;
    // A fresh database gives the default site address.
    EXPECT_EQ(SiteUrlOf(demodb::DemoDatabase(folder.File("demo.db"))), "http://127.0.0.1:8058/ReportSite");

    struct Case { const char* url; bool ok; const char* host; int port; const char* path; };
    // Only http is accepted. A missing port means 80 and a trailing slash is dropped from the
    // path. A query, another scheme, a missing scheme or empty text give no site.
    const Case cases[] = {
        {"http://127.0.0.1:8058/ReportSite", true, "127.0.0.1", 8058, "/ReportSite"},
        {"http://localhost/Reports/Site/", true, "localhost", 80, "/Reports/Site"},
        {"http://reports.example", true, "reports.example", 80, ""},
        {"https://127.0.0.1/ReportSite", false, "", 0, ""},
        {"http://127.0.0.1:8058/ReportSite?x=1", false, "", 0, ""},
        {"127.0.0.1:8058", false, "", 0, ""},
        {"", false, "", 0, ""},
    };
    for (const Case& c : cases) {
        const auto site = ParseSite(c.url);
        ASSERT_EQ(site.has_value(), c.ok) << c.url;
        if (!site)
            continue;
        EXPECT_EQ(site->Host, c.host);
        EXPECT_EQ(site->Port, c.port);
        EXPECT_EQ(site->Path, c.path);
    }
}

} // namespace
} // namespace kvtr::webreport
