// The host starts the web report site kvtrweb when the stored site is on this machine and
// nothing answers there; the site then serves the installation's reports.

#include "host/HostWebReport.h"
#include "host/LocalServerProcess.h"

#include "demodb/Installation.h"
#include "demodb/JobQueue.h"

#include "support/QtApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QThread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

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
    demodb::JobQueue(db).RecordReport(job, folder.File("home/Reports/" + job), 1, 0); // as the generator does once it is made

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

// Waits up to ten seconds for the site at port to answer (or to stop answering).
bool WaitUntil(int port, bool answering)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        if (LocalServerProcess::Answers("127.0.0.1", port) == answering)
            return true;
        QThread::msleep(100);
    }
    return false;
}

TEST(HostWebReport, TheSiteEndsWithAKilledHostAndTwoSitesCannotShareAPort)
{
    test::EnsureApplication();
    test::TempDir folder;
    const demodb::Installation home(folder.File("home"));
    home.Setup();
    const int port = FreePort();
    const QStringList args{"--home", QString::fromStdString(home.Folder()), "--db", QString::fromStdString(home.DatabasePath()),
                           "--site", QString("http://127.0.0.1:%1/ReportSite").arg(port)};
    const std::string program = std::string(KVTR_BIN_DIR) + "/kvtrweb";

    // A host process starts the site and dies without running its destructors, as a killed one does.
    const pid_t host = ::fork();
    if (host == 0) {
        LocalServerProcess site;
        const bool started = site.Start(program, args);
        ::kill(::getpid(), started ? SIGKILL : SIGTERM);
    }
    ASSERT_GT(host, 0);
    int status = 0;
    ::waitpid(host, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the site did not start";

    // The site that the dead host left would keep the port for an installation nobody uses.
    EXPECT_TRUE(WaitUntil(port, false)) << "the site outlived the host that started it";

    // A second site on the port of a running one does not start beside it.
    LocalServerProcess first;
    ASSERT_TRUE(first.Start(program, args));
    QProcess second;
    second.start(QString::fromStdString(program), args);
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_NE(second.exitCode(), 0);
}

} // namespace
} // namespace kvtr::host
