// The web report site: the report form's address answers the HTML report of the job it names,
// to the user and company that submitted it, and refuses everything else with a small page.

#include "webreport/WebReportServer.h"
#include "webreport/WebReportSite.h"

#include "demodb/JobQueue.h"

#include "platform/runtime/DateTime.h"

#include "support/JobRequests.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <thread>

namespace kvtr::webreport {
namespace {

using test::TempDir;

class WebReportServerTest : public ::testing::Test {
protected:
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
        Folder.Write("Reports/" + Large + "/report.html", std::string((64 << 20) + 1, 'x'));
        Port = Server.Bind(0);
        ASSERT_GT(Port, 0);
        Runner = std::thread([this] { Server.Run(); });
    }

    void TearDown() override
    {
        Server.Stop();
        if (Runner.joinable())
            Runner.join();
    }

    // The address the report form composes, with values as given (already encoded).
    std::string Address(const std::string& user, const std::string& company, const std::string& mainTable,
                        const std::string& culture = "en") const
    {
        return "/ReportSite/Server/ReportView.aspx?UserID=" + user + "&CompanyID=" + company + "&DbName=DEMO&Culture=" + culture
               + "&ReportID=KVTR58&ExtName=&MainTable=" + mainTable + "&IsPageBreak='N'&SendKey=20240501120000";
    }

    std::string MainTable(const std::string& jobId) const { return "KVTR58" + jobId + jobId.substr(0, 8) + "0001"; }

    TempDir Folder;
    std::string Database = Folder.File("demo.db");
    std::string Job, Unwritten, Unrecorded, Large;
    const std::string Report = "<html><body><h1>BOM cost</h1><img src=\"data:image/png;base64,AAAA\"></body></html>";
    WebReportServer Server{Folder.Path(), Database, "/ReportSite"};
    int Port = 0;
    std::thread Runner;
};

TEST_F(WebReportServerTest, AnswersTheReportOnlyToItsUserAndCompany)
{
    struct Case { std::string target; int status; std::string body; };
    std::string encoded; // the job's MainTable with every character percent-encoded
    for (const char c : MainTable(Job)) {
        char escape[4];
        std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned char>(c));
        encoded += escape;
    }
    const Case cases[] = {
        {Address("DS", "DEMO", MainTable(Job)), 200, Report},
        {Address("%44S", "de%6Do", encoded, "zh%2DCHS"), 200, Report},
        {Address("LIN01", "DEMO", MainTable(Job)), 403, "another user"},
        {Address("DS", "OTHER", MainTable(Job)), 403, "another user"},
        {Address("DS", "DEMO", MainTable("J9999999")), 404, "There is no such report: KVTR58J9999999"},
        {Address("DS", "DEMO", MainTable(Job) + "X"), 404, "no such report"},
        {Address("DS", "DEMO", MainTable(Unwritten)), 404, "not ready yet: " + Unwritten},
        {Address("DS", "DEMO", MainTable(Unrecorded)), 404, "not ready yet: " + Unrecorded},
        {Address("DS", "DEMO", MainTable(Large)), 413, "too large to show on the web; open it in the report viewer: " + Large + " (64 MB)"},
        {Address("DS", "DEMO", "<script>", "zh-CHT"), 404, "&lt;script&gt;"},
        {Address("DS", "DEMO", MainTable(Job), "zh-CHS").replace(0, 11, "/Other"), 404, reinterpret_cast<const char*>(u8"没有这个网页")},
        {"/ReportSite/Server/ReportView.aspx?UserID=DS&CompanyID=DEMO&ReportID=KVTR58&Culture=en", 400, "malformed"},
        {Address("DS", "DEMO", MainTable(Job)) + "&UserID=LIN01", 400, "malformed"},
        {Address("DS%zz", "DEMO", MainTable(Job)), 400, "malformed"},
        {Address("DS", "DEMO", MainTable(Job)) + "%4", 400, "malformed"},
        {Address("DS%0A", "DEMO", MainTable(Job)), 400, "malformed"},
        {Address("", "DEMO", MainTable(Job)), 400, "malformed"},
    };
    httplib::Client client("127.0.0.1", Port);
    for (const Case& c : cases) {
        const auto reply = client.Get(c.target.c_str());
        ASSERT_TRUE(reply) << c.target;
        EXPECT_EQ(reply->status, c.status) << c.target;
        EXPECT_NE(reply->body.find(c.body), std::string::npos) << c.target << "\n" << reply->body;
        EXPECT_EQ(reply->get_header_value("Content-Type"), "text/html; charset=utf-8");
    }
}

TEST_F(WebReportServerTest, RefusesOversizedRequests)
{
    httplib::Client client("127.0.0.1", Port);
    const auto longAddress = client.Get((Address("DS", "DEMO", MainTable(Job)) + "&Pad=" + std::string(20000, 'x')).c_str());
    ASSERT_TRUE(longAddress);
    EXPECT_GE(longAddress->status, 400);
    EXPECT_EQ(longAddress->body.find("BOM cost"), std::string::npos);

    const auto longBody = client.Post(Address("DS", "DEMO", MainTable(Job)).c_str(),
                                      std::string(WebReportServer::MaxBodyBytes + 1, 'x'), "text/plain");
    ASSERT_TRUE(longBody);
    EXPECT_EQ(longBody->status, 413);

    // The server still answers afterwards.
    const auto reply = client.Get(Address("DS", "DEMO", MainTable(Job)).c_str());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
}

TEST(WebReportSite, TheSiteComesFromTheStoredWebReportSite)
{
    TempDir folder;
    EXPECT_EQ(SiteUrlOf(demodb::DemoDatabase(folder.File("demo.db"))), "http://127.0.0.1:8058/ReportSite");

    struct Case { const char* url; bool ok; const char* host; int port; const char* path; };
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
