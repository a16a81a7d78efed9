// The host starts the web report site kvtrweb when the stored site is on this machine and
// nothing answers there; the site then serves the installation's reports.

#include "host/HostWebReport.h"

#include "demodb/Installation.h"
#include "demodb/JobQueue.h"

#include "support/QtApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QTcpServer>

#include <httplib.h>

namespace kvtr::host {
namespace {

int FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

TEST(HostWebReport, StartsTheSiteOnThisMachineAndItServesTheReports)
{
    test::EnsureApplication();
    test::TempDir folder;
    const demodb::Installation home(folder.File("home"));
    home.Setup();
    demodb::DemoDatabase db(home.DatabasePath());
    const int port = FreePort();
    db.Exec("UPDATE CMSMA SET MA002 = 'http://127.0.0.1:" + std::to_string(port) + "/ReportSite'");
    Variant env = VarArrayCreate(1, 9);
    env[1] = "KVTR58";
    env[4] = "DEMO";
    env[5] = "DS";
    env[9] = "CR";
    Variant texts = VarArrayCreate(1, 1);
    texts[1] = VarArrayOf({Variant("Date"), Variant("me02")});
    Variant values = VarArrayCreate(1, 1);
    values[1] = "20240501";
    const std::string job = demodb::JobQueue(db).Add(VarArrayOf({env, texts, values}), demodb::JobSource::Request1);
    folder.Write("home/Reports/" + job + "/report.html", "<html><body>Cost of 5101-0001</body></html>");

    std::string note;
    {
        HostWebReport site(db, home.Folder(), KVTR_BIN_DIR, note);
        ASSERT_TRUE(site.Running()) << note;
        EXPECT_TRUE(note.empty()) << note;
        httplib::Client client("127.0.0.1", port);
        const std::string address = "/ReportSite/Server/ReportView.aspx?UserID=DS&CompanyID=DEMO&DbName=DEMO&Culture=en&ReportID=KVTR58"
                                    "&ExtName=&MainTable=KVTR58" + job + job.substr(0, 8) + "0001&IsPageBreak='N'&SendKey=20240501120000";
        const auto reply = client.Get(address.c_str());
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_NE(reply->body.find("Cost of 5101-0001"), std::string::npos);

        // A second host finds the site answering and starts none of its own.
        HostWebReport second(db, home.Folder(), KVTR_BIN_DIR, note);
        EXPECT_FALSE(second.Running());
        EXPECT_TRUE(note.empty()) << note;
    }
    // The site stops with the host that started it.
    httplib::Client client("127.0.0.1", port);
    EXPECT_FALSE(client.Get("/ReportSite/Server/ReportView.aspx"));

    // A site on another machine is not started here.
    db.Exec("UPDATE CMSMA SET MA002 = 'http://reports.example:" + std::to_string(port) + "/ReportSite'");
    HostWebReport remote(db, home.Folder(), KVTR_BIN_DIR, note);
    EXPECT_FALSE(remote.Running());
}

} // namespace
} // namespace kvtr::host
