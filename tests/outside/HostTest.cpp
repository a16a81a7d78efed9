// The host program end to end: kvtrhost runs as a child process (with a time limit) against a
// fresh installation in a temporary folder, loads the built module, drives its form by script
// and leaves the job in the work queue of the demo database.

#include "host/HostProgram.h"

#include "demodb/DemoDatabase.h"
#include "demodb/JobQueue.h"
#include "demodb/SchemeTable.h"
#include "platform/runtime/CodePage.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

using namespace kvtr;
using namespace kvtr::host;

namespace {

struct HostRun {
    int Exit = -1;
    std::string Out;
    std::string Err;
};

// The folders of the build's programs and of the sources: from the environment, else as built.
std::string BinDir()
{
    const char* dir = std::getenv("KVTR_BIN_DIR");
    return dir && *dir ? dir : KVTR_HOST_BIN_DIR;
}

std::string SourceDir()
{
    const char* dir = std::getenv("KVTR_SOURCE_DIR");
    return dir && *dir ? dir : KVTR_HOST_SOURCE_DIR;
}

HostRun RunHost(const std::vector<std::string>& args)
{
    QProcess process;
    QStringList arguments;
    for (const std::string& a : args)
        arguments << QString::fromStdString(a);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("KVTR_HOME"));
    environment.remove(QStringLiteral("KVTR_REGISTRY"));
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(BinDir() + "/kvtrhost"), arguments);
    HostRun run;
    if (!process.waitForFinished(45000)) {
        process.kill();
        process.waitForFinished(2000);
        run.Err = "the host did not finish in time";
        return run;
    }
    run.Exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = process.readAllStandardOutput().toStdString();
    run.Err = process.readAllStandardError().toStdString();
    return run;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<demodb::JobRecord> JobsIn(const test::TempDir& home)
{
    demodb::DemoDatabase db(home.File("demo.db"));
    return demodb::JobQueue(db).Jobs();
}

class HostTest : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureApplication(); }
    test::TempDir Home;
};

TEST_F(HostTest, ScriptedRunsQueueTheJobWithTheRequestTheFormBuilt)
{
    struct Case {
        const char* script;
        std::vector<std::string> values;
    };
    const Case cases[] = {
        {"kvtr58-range.script", {"5101-0001", "5101-0020", "20240501"}},
        {"kvtr58-lookup.script", {"5101-0003", "5101-0008", "20240315"}},
    };
    std::size_t queued = 0;
    for (const Case& c : cases) {
        const HostRun run = RunHost({"--home", Home.Path(), "--script", SourceDir() + "/data/demo/" + c.script});
        ASSERT_EQ(run.Exit, ExitOk) << c.script << "\n" << run.Err << run.Out;
        const auto jobs = JobsIn(Home);
        ASSERT_EQ(jobs.size(), ++queued) << c.script;
        const demodb::JobRecord& job = jobs.back();
        EXPECT_EQ(job.Program, "KVTR58");
        EXPECT_EQ(job.Submitter, "DS");
        EXPECT_EQ(job.State, "queued");
        EXPECT_NE(run.Out.find("Job identifier: " + job.JobId), std::string::npos) << run.Out;
        EXPECT_NE(run.Out.find("\"resultCode\":1"), std::string::npos) << run.Out;
        for (const std::string& value : c.values)
            EXPECT_NE(job.Values.find(value), std::string::npos) << c.script << ": " << value << " not in " << job.Values;
    }

    const HostRun list = RunHost({"--home", Home.Path(), "--jobs"});
    ASSERT_EQ(list.Exit, ExitOk) << list.Err;
    for (const auto& job : JobsIn(Home))
        EXPECT_NE(list.Out.find(job.JobId), std::string::npos) << list.Out;
}

TEST_F(HostTest, PeriodicScriptQueuesTheScheduleTheRulesAndTheFirstRunsValues)
{
    const HostRun run = RunHost({"--home", Home.Path(), "--script", SourceDir() + "/data/demo/kvtr58-periodic.script"});
    ASSERT_EQ(run.Exit, ExitOk) << run.Err << run.Out;
    const auto jobs = JobsIn(Home);
    ASSERT_EQ(jobs.size(), 1u);
    const demodb::JobRecord& job = jobs.back();
    // Every month on the last Friday from 2025-01-20: the first run is 2025-01-31 at 08:05, and
    // the effective date of that run is the first day of the month before.
    EXPECT_EQ(job.RunAt.value_or(""), "2025-01-31 08:05:00");
    EXPECT_EQ(job.Schedule.value_or(""), R"(["Y","08:05",[2,[1,"1",4,5]],["20250120",0]])");
    EXPECT_EQ(job.DateRules.value_or(""), R"([1,"1\u0003me02\u0003Y\u0003-1\u00031\u00031\u00030\u0003D\u00032"])");
    EXPECT_NE(job.Values.find(R"(,"20241201",)"), std::string::npos) << job.Values;
    EXPECT_NE(job.Environment.find(R"("r",2,)"), std::string::npos) << job.Environment;
}

TEST_F(HostTest, CancelSubmitsNothing)
{
    const HostRun run = RunHost({"--home", Home.Path(), "--script", SourceDir() + "/data/demo/kvtr58-cancel.script"});
    ASSERT_EQ(run.Exit, ExitOk) << run.Err;
    EXPECT_NE(run.Out.find("\"resultCode\":2"), std::string::npos) << run.Out;
    EXPECT_TRUE(JobsIn(Home).empty());
}

TEST_F(HostTest, AFooterOrSignInChosenInTheLookupFillsTheLinesItsTypedNumberFills)
{
    const std::string print = "print edNoteID\nprint edNote1\nprint edNote2\nprint edNote3\n"
                              "print edSignInID\nprint edSignIn1\nprint edSignIn2\nprint edSignIn3\nclick btnCancel\n";
    struct Case {
        const char* what;
        std::string script;
    };
    const Case cases[] = {
        {"chosen with F2", "key ctrl+tab\nfocus edNoteID\nanswer lookup F001\nkey F2\n"
                           "focus edSignInID\nanswer lookup S003\nkey F2\n" + print},
        {"typed", "key ctrl+tab\nfocus edNoteID\nset edNoteID F001\nfocus edSignInID\nset edSignInID S003\n"
                  "focus edNote1\n" + print},
    };
    const std::string lines = reinterpret_cast<const char*>(
        u8"edNoteID = F001\nedNote1 = 澄川精工股份有限公司 内部资料\nedNote2 = 未经许可不得复制\nedNote3 = 表单编号 QR-0715\n"
        u8"edSignInID = S003\nedSignIn1 = 工程师：\nedSignIn2 = 工程主管：\nedSignIn3 = 厂长：\n");
    for (const Case& c : cases) {
        const std::string script = Home.Write("blocks.script", c.script);
        const HostRun run = RunHost({"--home", Home.Path(), "--script", script});
        ASSERT_EQ(run.Exit, ExitOk) << c.what << "\n" << run.Err << run.Out;
        EXPECT_NE(run.Err.find(lines), std::string::npos) << c.what << "\n" << run.Err;
    }
}

TEST_F(HostTest, ASnapshotSavesThePictureOfTheFormAsItIs)
{
    const std::string picture = Home.File("form.png");
    const std::string script = Home.Write("snap.script", "snapshot " + picture + "\nclick btnCancel\n");
    const HostRun run = RunHost({"--home", Home.Path(), "--script", script});
    ASSERT_EQ(run.Exit, ExitOk) << run.Err;
    const QImage image(QString::fromStdString(picture), "PNG");
    ASSERT_FALSE(image.isNull()) << run.Err;
    EXPECT_GE(image.width(), 509);
    EXPECT_GE(image.height(), 300);
}

TEST_F(HostTest, ASchemeIsSavedOpenedNextTimeRenamedAndDeletedByItsUserOnly)
{
    const auto schemes = [this](const char* user) {
        demodb::DemoDatabase db(Home.File("demo.db"));
        return demodb::SchemeTable(db).Load(user, "KVTR58");
    };
    const std::string save = SourceDir() + "/data/demo/kvtr58-scheme-save.script";
    HostRun run = RunHost({"--home", Home.Path(), "--script", save});
    ASSERT_EQ(run.Exit, ExitOk) << run.Err << run.Out;
    auto stored = schemes("DS");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Name, WideToUtf8(u"上月成本"));
    EXPECT_NE(stored[0].Values.find("\r\n20040430\r\n"), std::string::npos) << stored[0].Values;
    EXPECT_EQ(stored[0].SaveList.rfind("sp01.style;me02.text;", 0), 0u) << stored[0].SaveList;

    const std::string stranger = Home.Write("stranger.script", "scheme expect\nclick btnCancel\n");
    run = RunHost({"--home", Home.Path(), "--user", "LIN01", "--script", stranger});
    EXPECT_EQ(run.Exit, ExitOk) << run.Err << run.Out;

    const std::string reuse = SourceDir() + "/data/demo/kvtr58-scheme-reuse.script";
    run = RunHost({"--home", Home.Path(), "--script", reuse});
    ASSERT_EQ(run.Exit, ExitOk) << run.Err << run.Out;
    stored = schemes("DS");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Name, WideToUtf8(u"月底成本"));

    const std::string drop = SourceDir() + "/data/demo/kvtr58-scheme-drop.script";
    run = RunHost({"--home", Home.Path(), "--script", drop});
    ASSERT_EQ(run.Exit, ExitOk) << run.Err << run.Out;
    EXPECT_TRUE(schemes("DS").empty());
}

TEST_F(HostTest, FailuresAreReportedWithTheirExitCodeAndQueueNothing)
{
    const std::string badScript = Home.Write("bad.script", "set sp01.edBegin.Text 5101-0001\nset nosuch.Text x\nclick btnOk\n");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int exit;
        const char* says;
    };
    const Case cases[] = {
        {"unknown program", {"--program", "KVTR99", "--demo"}, ExitUnknownProgram, "KVTR99"},
        {"missing module file", {"--module", Home.File("nowhere/Kvtr58C.so"), "--demo"}, ExitModule, "does not exist"},
        {"program whose module is not installed", {"--program", "KVTR51", "--demo"}, ExitModule, "Kvtr51C.so"},
        {"script naming a missing control", {"--script", badScript}, ExitScript, "no control named nosuch"},
        {"unknown option", {"--frobnicate"}, ExitUsage, "unknown option"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--home", Home.Path()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const HostRun run = RunHost(args);
        EXPECT_EQ(run.Exit, c.exit) << c.what << "\n" << run.Err;
        EXPECT_NE(run.Err.find(c.says), std::string::npos) << c.what << "\n" << run.Err;
    }
    EXPECT_TRUE(JobsIn(Home).empty());
}

TEST_F(HostTest, AServerThatCannotBeCreatedStopsTheFormWithItsMessage)
{
    ASSERT_EQ(RunHost({"--home", Home.Path(), "--jobs"}).Exit, ExitOk) << "sets the installation up";
    std::string registry = ReadText(Home.File("registry.ini"));
    const std::string entry = "Library=ReportCounterS.so";
    ASSERT_NE(registry.find(entry), std::string::npos);
    registry.replace(registry.find(entry), entry.size(), "Library=" + Home.File("nowhere/ReportCounterS.so"));
    Home.Write("registry.ini", registry);

    const HostRun run = RunHost({"--home", Home.Path(), "--demo"});
    EXPECT_EQ(run.Exit, ExitFormFailed) << run.Err << run.Out;
    EXPECT_NE(run.Err.find(reinterpret_cast<const char*>(u8"无法连接报表应用服务器")), std::string::npos) << run.Err;
    EXPECT_TRUE(JobsIn(Home).empty());
}

} // namespace
