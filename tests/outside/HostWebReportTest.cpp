// The host makes the stored web report site, when it is on this machine, the installation's own:
// it starts kvtrweb when nothing answers, uses a site that proves to serve the installation, and
// moves the site to a port of its own when another installation's site holds the port. The
// report form's web report then opens the installation's report, with the job's token.

#include "host/HostWebReport.h"
#include "host/LocalServerProcess.h"

#include "webreport/WebReportSite.h"

#include "demodb/Installation.h"
#include "demodb/JobQueue.h"
#include "infra/Edition.h"

#include "support/QtApp.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QThread>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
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

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string SiteOn(int port)
{
    return "http://127.0.0.1:" + std::to_string(port) + "/ReportSite";
}

QStringList SiteArgs(const demodb::Installation& home, int port)
{
    return {"--home", QString::fromStdString(home.Folder()), "--db", QString::fromStdString(home.DatabasePath()), "--site",
            QString::fromStdString(SiteOn(port))};
}

// A job of DS in DEMO whose report the generator has made and recorded.
demodb::JobRecord JobWithReport(const demodb::DemoDatabase& db, const test::TempDir& folder, const std::string& home,
                                const std::string& text)
{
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
    folder.Write(home + "/Reports/" + job + "/report.html", "<html><body>" + text + "</body></html>");
    demodb::JobQueue(db).RecordReport(job, folder.File(home + "/Reports/" + job), 1, 0); // as the generator does once it is made
    return *demodb::JobQueue(db).Find(job);
}

// The path and query the report form composes for a job.
std::string ReportPath(const demodb::JobRecord& job, const std::string& token)
{
    return "/ReportSite/Server/ReportView.aspx?UserID=DS&CompanyID=DEMO&DbName=DEMO&Culture=en&ReportID=KVTR58&ExtName=&MainTable=KVTR58"
           + job.JobId + job.JobId.substr(0, 8) + "0001&IsPageBreak='N'&SendKey=20240501120000&Token=" + token;
}

int StatusAt(int port, const std::string& path)
{
    httplib::Client client("127.0.0.1", port);
    const auto reply = client.Get(path.c_str());
    return reply ? reply->status : 0;
}

TEST(HostWebReport, StartsTheSiteOnThisMachineAndItServesTheReports)
{
    test::EnsureApplication();
    test::TempDir folder;
    const demodb::Installation home(folder.File("home"));
    home.Setup();
    demodb::DemoDatabase db(home.DatabasePath());
    const int port = FreePort();
    db.Exec("UPDATE CMSMA SET MA002 = '" + SiteOn(port) + "'");
    const demodb::JobRecord job = JobWithReport(db, folder, "home", "Cost of 5101-0001");

    std::string note;
    {
        HostWebReport site(db, home.Folder(), KVTR_BIN_DIR, note);
        ASSERT_TRUE(site.Running()) << note;
        EXPECT_TRUE(note.empty()) << note;
        httplib::Client client("127.0.0.1", port);
        const auto reply = client.Get(ReportPath(job, job.ReportToken).c_str());
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_NE(reply->body.find("Cost of 5101-0001"), std::string::npos);

        // A second host finds the installation's site answering and starts none of its own.
        HostWebReport second(db, home.Folder(), KVTR_BIN_DIR, note);
        EXPECT_FALSE(second.Running());
        EXPECT_TRUE(note.empty()) << note;
        EXPECT_EQ(webreport::SiteUrlOf(db), SiteOn(port));
    }
    // The site stops with the host that started it.
    httplib::Client client("127.0.0.1", port);
    EXPECT_FALSE(client.Get("/ReportSite/Server/ReportView.aspx"));

    // A site on another machine is not started here.
    db.Exec("UPDATE CMSMA SET MA002 = 'http://reports.example:" + std::to_string(port) + "/ReportSite'");
    HostWebReport remote(db, home.Folder(), KVTR_BIN_DIR, note);
    EXPECT_FALSE(remote.Running());
}

TEST(HostWebReport, AnotherInstallationsSiteOnThePortIsNotUsedTheSiteMovesToAPortOfItsOwn)
{
    test::EnsureApplication();
    test::TempDir folder;
    const demodb::Installation mine(folder.File("mine"));
    const demodb::Installation other(folder.File("other"));
    mine.Setup();
    other.Setup();
    const int port = FreePort();
    LocalServerProcess othersSite;
    ASSERT_TRUE(othersSite.Start(std::string(KVTR_BIN_DIR) + "/kvtrweb", SiteArgs(other, port)));
    demodb::DemoDatabase db(mine.DatabasePath());
    db.Exec("UPDATE CMSMA SET MA002 = '" + SiteOn(port) + "'");
    const demodb::JobRecord job = JobWithReport(db, folder, "mine", "Cost of 5101-0002");

    std::string note;
    HostWebReport site(db, mine.Folder(), KVTR_BIN_DIR, note);
    ASSERT_TRUE(site.Running()) << note;
    EXPECT_NE(note.find("moved"), std::string::npos) << note;
    // The new address is recorded where the report form looks the site up.
    const auto moved = webreport::ParseSite(webreport::SiteUrlOf(db));
    ASSERT_TRUE(moved);
    EXPECT_NE(moved->Port, port);
    EXPECT_EQ(webreport::OwnerOfSite(*moved, mine), webreport::SiteOwner::ThisInstallation);
    EXPECT_EQ(webreport::OwnerOfSite({"127.0.0.1", port, "/ReportSite"}, mine), webreport::SiteOwner::Another);
    EXPECT_EQ(StatusAt(moved->Port, ReportPath(job, job.ReportToken)), 200);
    EXPECT_EQ(StatusAt(port, ReportPath(job, job.ReportToken)), 404) << "the other installation's site knows no such job";

    // The next host of the installation uses the moved site.
    std::string second;
    HostWebReport again(db, mine.Folder(), KVTR_BIN_DIR, second);
    EXPECT_FALSE(again.Running());
    EXPECT_TRUE(second.empty()) << second;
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
    const QStringList args = SiteArgs(home, port);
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

using test::ProgramRun;

// Runs a program of the build without a person, in the installation only (no inherited one).
ProgramRun RunProgram(const std::string& program, const QStringList& args, const QProcessEnvironment& extra = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("KVTR_HOME"));
    environment.remove(QStringLiteral("KVTR_REGISTRY"));
    environment.insert(extra);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(std::string(KVTR_BIN_DIR) + "/" + program), args);
    return test::FinishProgram(process);
}

TEST(HostWebReport, TheFormsWebReportOpensTheInstallationsReportWithTheJobsToken)
{
    if constexpr (!Edition::HasWebReport)
        GTEST_SKIP() << "the earlier build of the module has no web report";
    test::EnsureApplication();
    test::TempDir folder;
    const demodb::Installation home(folder.File("home"));
    demodb::Installation::Options options;
    options.LibraryFolder = KVTR_BIN_DIR;
    home.Setup(options);
    const int port = FreePort();
    demodb::DemoDatabase(home.DatabasePath()).Exec("UPDATE CMSMA SET MA002 = '" + SiteOn(port) + "'");
    // The installation's site, started here so that it outlives the host; the host checks that it
    // is the installation's and uses it.
    LocalServerProcess site;
    ASSERT_TRUE(site.Start(std::string(KVTR_BIN_DIR) + "/kvtrweb", SiteArgs(home, port)));
    const std::string opened = folder.File("opened");
    const std::string opener = folder.Write("opener.sh", "#!/bin/sh\nprintf '%s' \"$1\" > \"" + opened + ".tmp\" && mv \"" + opened
                                                             + ".tmp\" \"" + opened + "\"\n");
    ::chmod(opener.c_str(), 0755);
    const std::string script = folder.Write("web.script", "set sp01.UserChoice True\nfocus sp01.edBegin\nset sp01.edBegin.Text 5101-0001\n"
                                                          "set sp01.edFinal.Text 5101-0002\nfocus me02\nset me02.Text 2024/05/01\n"
                                                          "click btnWebDesign\n");
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("KVTR_URL_OPENER"), QString::fromStdString(opener));
    const ProgramRun run = RunProgram("kvtrhost", {"--home", QString::fromStdString(home.Folder()), "--script", QString::fromStdString(script)}, extra);
    ASSERT_EQ(run.Exit, 0) << run.Err << run.Out;
    for (int i = 0; i < 100 && !std::filesystem::exists(opened); ++i)
        QThread::msleep(50);
    const std::string address = ReadText(opened);

    const auto jobs = demodb::JobQueue(demodb::DemoDatabase(home.DatabasePath())).Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    const std::string token = jobs[0].ReportToken;
    ASSERT_EQ(token.size(), 32u);
    const std::string siteUrl = SiteOn(port);
    ASSERT_EQ(address.rfind(siteUrl + "/Server/ReportView.aspx?UserID=DS&CompanyID=DEMO&", 0), 0u) << address;
    EXPECT_EQ(address.substr(address.size() - 39), "&Token=" + token) << address;

    const std::string path = address.substr(siteUrl.size() - std::string("/ReportSite").size());
    httplib::Client client("127.0.0.1", port);
    const auto report = client.Get(path.c_str());
    ASSERT_TRUE(report);
    EXPECT_EQ(report->status, 200);
    EXPECT_NE(report->body.find("5101-0001"), std::string::npos);
    std::string otherToken = path;
    otherToken.replace(otherToken.size() - 32, 32, std::string(32, 'a'));
    EXPECT_EQ(StatusAt(port, otherToken), 404);
    EXPECT_EQ(StatusAt(port, path.substr(0, path.size() - 39)), 404) << "an address without the token";

    // The token is never written where people read: the run's output, the job list, the logs.
    const ProgramRun listing = RunProgram("kvtrhost", {"--home", QString::fromStdString(home.Folder()), "--jobs", "--request"});
    ASSERT_EQ(listing.Exit, 0) << listing.Err;
    for (const std::string& text : {run.Out, run.Err, listing.Out, listing.Err})
        EXPECT_EQ(text.find(token), std::string::npos) << text;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.LogFolder())) {
        if (!entry.is_regular_file())
            continue;
        EXPECT_EQ(ReadText(entry.path().string()).find(token), std::string::npos) << entry.path();
    }
}

} // namespace
} // namespace kvtr::host
