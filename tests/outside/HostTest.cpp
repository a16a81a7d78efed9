// The host program end to end: kvtrhost runs as a child process (with a time limit) against a
// fresh installation in a temporary folder, loads the built module, drives its form by script
// and leaves the job in the work queue of the demo database.

#include "host/HostProgram.h"

#include "demodb/DemoDatabase.h"
#include "demodb/JobQueue.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <cstdlib>
#include <fstream>
#include <optional>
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

TEST_F(HostTest, AScriptsClickOnARadioButtonChoosesItAsAPersonsClickDoes)
{
    struct Case {
        const char* script;
        std::optional<int> mode; ///< of the queued job; none: nothing is queued
        const char* runAt;
    };
    const Case cases[] = {
        // The set time is required once its button is chosen: without one nothing goes out.
        {"click rdoExceptTime\nclick btnOk\n", std::nullopt, ""},
        {"click rdoExceptTime\nset edDate.Text 2030/01/02\nanswer dialog OK\nclick btnOk\n", 2, "2030-01-02"},
    };
    for (const Case& c : cases) {
        const std::size_t before = JobsIn(Home).size();
        const HostRun run = RunHost({"--home", Home.Path(), "--script", Home.Write("radio.script", c.script)});
        ASSERT_EQ(run.Exit, ExitOk) << c.script << run.Err;
        const auto jobs = JobsIn(Home);
        if (!c.mode) {
            EXPECT_EQ(jobs.size(), before) << c.script << run.Out;
            continue;
        }
        ASSERT_EQ(jobs.size(), before + 1) << c.script << run.Out;
        EXPECT_EQ(jobs.back().GenMode, c.mode);
        EXPECT_NE(jobs.back().RunAt.value_or("").find(c.runAt), std::string::npos) << jobs.back().RunAt.value_or("(none)");
    }
}

TEST_F(HostTest, CancelSubmitsNothing)
{
    const HostRun run = RunHost({"--home", Home.Path(), "--script", SourceDir() + "/data/demo/kvtr58-cancel.script"});
    ASSERT_EQ(run.Exit, ExitOk) << run.Err;
    EXPECT_NE(run.Out.find("\"resultCode\":2"), std::string::npos) << run.Out;
    EXPECT_TRUE(JobsIn(Home).empty());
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
