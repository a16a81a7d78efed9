// The host program end to end: kvtrhost runs as a child process (with a time limit) against a
// fresh installation in a temporary folder, loads the built module, drives its form by script
// and leaves the job in the work queue of the demo database.

#include "host/HostProgram.h"

#include "demodb/DemoDatabase.h"
#include "demodb/Inbox.h"
#include "demodb/JobQueue.h"
#include "demodb/JobRuns.h"
#include "demodb/SchemeTable.h"
#include "infra/Edition.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/TIniFile.h"
#include "support/JobRequests.h"
#include "support/QtApp.h"
#include "support/QueueFixtures.h"
#include "support/ScopedEnv.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QTcpServer>

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

using namespace kvtr;
using namespace kvtr::host;

namespace {

using HostRun = test::ProgramRun;

// The folders of the build's programs and of the sources: from the environment, else as built.
std::string BinDir()
{
    const char* dir = std::getenv("KVTR_BIN_DIR");
    // An unset or empty variable falls back to the folder fixed when the tests were built.
    return dir && *dir ? dir : KVTR_HOST_BIN_DIR;
}

std::string SourceDir()
{
    const char* dir = std::getenv("KVTR_SOURCE_DIR");
    return dir && *dir ? dir : KVTR_HOST_SOURCE_DIR;
}

// Starts a program of the build with the test's environment, less the variables named in unset.
void StartProgram(QProcess& process, const std::string& program, const std::vector<std::string>& args,
                  const std::vector<const char*>& unset = {})
{
    // The program is looked up in BinDir; the names in unset are removed from the child's
    // environment, as the glyph test does with KVTR_BIN_DIR.
    test::StartProgram(process, BinDir() + "/" + program, args, unset);
}

HostRun Finish(QProcess& process)
{
    return test::FinishProgram(process);
}

// Starts the program and finishes it through Finish, so the answer carries its exit code and both
// outputs.
HostRun RunProgram(const std::string& program, const std::vector<std::string>& args, const std::vector<const char*>& unset = {})
{
    QProcess process;
    StartProgram(process, program, args, unset);
    return Finish(process);
}

HostRun RunHost(const std::vector<std::string>& args, const std::vector<const char*>& unset = {})
{
    return RunProgram("kvtrhost", args, unset);
}

std::string ReadText(const std::string& path)
{
    // Binary mode keeps bytes unchanged, since whole libraries are compared with it; a file that
    // cannot be opened reads as empty text.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<demodb::JobRecord> JobsIn(const test::TempDir& home)
{
    // Opens demo.db anew on each call, so each reading sees what the finished child processes
    // left.
    demodb::DemoDatabase db(home.File("demo.db"));
    return demodb::JobQueue(db).Jobs();
}

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no set order, so names are sorted before being compared.
    std::sort(names.begin(), names.end());
    return names;
}

/// The downloader's folders in the temporary folder of home ($TMPDIR of the host).
std::vector<std::string> Scratch(const test::TempDir& home)
{
    // Reads home/tmp, which must exist: directory_iterator without an error code throws for a
    // missing folder.
    std::vector<std::string> names = Names(home.File("tmp"));
    // Keeps only names that begin with DIDoruRida: rfind at position 0 is a prefix test.
    names.erase(std::remove_if(names.begin(), names.end(), [](const std::string& n) { return n.rfind("DIDoruRida", 0) != 0; }),
                names.end());
    return names;
}

/// Makes home an installation that keeps its libraries up to date: updates on, the build folder
/// of the server's work folders replaced by buildFolder (or left out when empty), an older
/// generator (a test library that notes every run) at oldCopy, and the real generator published
/// by the server.
void SetUpUpdates(const test::TempDir& home, const std::string& buildFolder, const std::string& oldCopy)
{
    // A first run with --jobs sets the installation up, writing the registry.ini and QuorvelS.ini
    // edited next.
    ASSERT_EQ(RunHost({"--home", home.Path(), "--jobs"}).Exit, ExitOk);
    std::string registry = ReadText(home.File("registry.ini"));
    // 9 is the length of GoAhead=0, the setting the first run is expected to have written.
    registry.replace(registry.find("GoAhead=0"), 9, "GoAhead=1");
    home.Write("registry.ini", registry);
    std::string settings = ReadText(home.File("QuorvelS.ini"));
    const std::size_t build = settings.find("Build=");
    ASSERT_NE(build, std::string::npos) << settings;
    // Cuts the whole Build= line with its newline, the length running from the line's start to one
    // past its newline; an empty buildFolder drops the line, otherwise it names the folder with a
    // closing slash.
    settings.replace(build, settings.find('\n', build) + 1 - build, buildFolder.empty() ? "" : "Build=" + buildFolder + "/\n");
    home.Write("QuorvelS.ini", settings);
    // Lays the test generator where the older copy belongs, replacing any file already there.
    std::filesystem::copy_file(KVTR_HOST_GENERATOR_DIR "/run/KVTR58S.so", oldCopy,
                               std::filesystem::copy_options::overwrite_existing);
    // Publishes the library just built; kvtrpublish reports success as exit 0, not the host's
    // ExitOk.
    const HostRun publish = RunProgram("kvtrpublish", {BinDir() + "/KVTR58S.so", "--home", home.Path()});
    ASSERT_EQ(publish.Exit, 0) << publish.Err << publish.Out;
}

/// The last direct query of kvtr58-query.script made its report through the real generator.
void ExpectFinishedQuery(const test::TempDir& home)
{
    // An ASSERT here returns from this helper only; the calling test keeps running.
    const auto jobs = JobsIn(home);
    ASSERT_FALSE(jobs.empty());
    // The report summary lies under Reports, in a folder named by the last job's identifier.
    const std::string summary = ReadText(home.File("Reports/" + jobs.back().JobId + "/report.txt"));
    // The summary must hold the two main items followed by KVTR58S, and the job must have reached
    // finished.
    EXPECT_NE(summary.find("2 main items\nKVTR58S "), std::string::npos) << summary;
    EXPECT_EQ(jobs.back().State, "finished");
}

class HostTest : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureApplication(); }
    // Each test sets up a fresh installation in its own temporary folder.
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
    // Both scripts run in the same Home, so the queue grows by one job per script and queued
    // counts the total expected.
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
        // The host prints the new job's identifier and a resultCode of 1 for a submitted form.
        EXPECT_NE(run.Out.find("Job identifier: " + job.JobId), std::string::npos) << run.Out;
        EXPECT_NE(run.Out.find("\"resultCode\":1"), std::string::npos) << run.Out;
        // Each value the script put into the form must appear in the job's stored values.
        for (const std::string& value : c.values)
            EXPECT_NE(job.Values.find(value), std::string::npos) << c.script << ": " << value << " not in " << job.Values;
    }

    // The --jobs listing shows every job queued above.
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
    // Every month on the last Friday from 2053-01-20: the first run is 2053-01-31 at 08:05, and
    // the effective date of that run is the first day of the month before.
    EXPECT_EQ(job.RunAt.value_or(""), "2053-01-31 08:05:00");
    EXPECT_EQ(job.Schedule.value_or(""), R"(["Y","08:05",[2,[1,"1",4,5]],["20530120",0]])");
    EXPECT_EQ(job.DateRules.value_or(""), R"([1,"1\u0003me02\u0003Y\u0003-1\u00031\u00031\u00030\u0003D\u00032"])");
    EXPECT_NE(job.Values.find(R"(,"20521201",)"), std::string::npos) << job.Values;
    EXPECT_NE(job.Environment.find(R"("r",2,)"), std::string::npos) << job.Environment;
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
        // Jobs of earlier cases stay, so the count is compared to what it was before this case.
        const std::size_t before = JobsIn(Home).size();
        // Home.Write answers the path of the written script.
        const HostRun run = RunHost({"--home", Home.Path(), "--script", Home.Write("radio.script", c.script)});
        ASSERT_EQ(run.Exit, ExitOk) << c.script << run.Err;
        const auto jobs = JobsIn(Home);
        // Without a set time the host still exits with ExitOk; the unchanged queue is what shows
        // that nothing went out.
        if (!c.mode) {
            EXPECT_EQ(jobs.size(), before) << c.script << run.Out;
            continue;
        }
        ASSERT_EQ(jobs.size(), before + 1) << c.script << run.Out;
        EXPECT_EQ(jobs.back().GenMode, c.mode);
        // The date typed as 2030/01/02 is stored with dashes in RunAt.
        EXPECT_NE(jobs.back().RunAt.value_or("").find(c.runAt), std::string::npos) << jobs.back().RunAt.value_or("(none)");
    }
}

TEST_F(HostTest, CancelSubmitsNothing)
{
    const HostRun run = RunHost({"--home", Home.Path(), "--script", SourceDir() + "/data/demo/kvtr58-cancel.script"});
    ASSERT_EQ(run.Exit, ExitOk) << run.Err;
    // Cancelling prints resultCode 2 and leaves the queue empty.
    EXPECT_NE(run.Out.find("\"resultCode\":2"), std::string::npos) << run.Out;
    EXPECT_TRUE(JobsIn(Home).empty());
}

TEST_F(HostTest, AFooterOrSignInChosenInTheLookupFillsTheLinesItsTypedNumberFills)
{
    // The print commands write each field as name = text to the error output, which is searched
    // below.
    const std::string print = "print edNoteID\nprint edNote1\nprint edNote2\nprint edNote3\n"
                              "print edSignInID\nprint edSignIn1\nprint edSignIn2\nprint edSignIn3\nclick btnCancel\n";
    struct Case {
        const char* what;
        std::string script;
    };
    // Choosing with F2 and typing the number must fill the same eight lines; in the typed case,
    // focusing edNote1 takes focus away from edSignInID after its number is set.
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
    // Takes the picture, then cancels so the run ends without a job.
    const std::string script = Home.Write("snap.script", "snapshot " + picture + "\nclick btnCancel\n");
    const HostRun run = RunHost({"--home", Home.Path(), "--script", script});
    ASSERT_EQ(run.Exit, ExitOk) << run.Err;
    const QImage image(QString::fromStdString(picture), "PNG");
    ASSERT_FALSE(image.isNull()) << run.Err;
    // The picture is at least as large as the sizes given.
    EXPECT_GE(image.width(), 509);
    EXPECT_GE(image.height(), 300);
}

TEST_F(HostTest, ASchemeIsSavedOpenedNextTimeRenamedAndDeletedByItsUserOnly)
{
    // Reads a user's schemes for KVTR58 straight from the database.
    const auto schemes = [this](const char* user) {
        demodb::DemoDatabase db(Home.File("demo.db"));
        return demodb::SchemeTable(db).Load(user, "KVTR58");
    };
    const std::string save = SourceDir() + "/data/demo/kvtr58-scheme-save.script";
    // The save script stores one scheme for DS, whose values hold 20040430 between CRLF line ends
    // and whose save list begins with sp01.style;me02.text;.
    HostRun run = RunHost({"--home", Home.Path(), "--script", save});
    ASSERT_EQ(run.Exit, ExitOk) << run.Err << run.Out;
    auto stored = schemes("DS");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Name, WideToUtf8(u"上月成本"));
    EXPECT_NE(stored[0].Values.find("\r\n20040430\r\n"), std::string::npos) << stored[0].Values;
    EXPECT_EQ(stored[0].SaveList.rfind("sp01.style;me02.text;", 0), 0u) << stored[0].SaveList;

    const std::string stranger = Home.Write("stranger.script", "scheme expect\nclick btnCancel\n");
    // Another user's run of the scheme check in the same installation must also end with ExitOk.
    run = RunHost({"--home", Home.Path(), "--user", "LIN01", "--script", stranger});
    EXPECT_EQ(run.Exit, ExitOk) << run.Err << run.Out;

    const std::string reuse = SourceDir() + "/data/demo/kvtr58-scheme-reuse.script";
    // Reuse renames the one stored scheme; no second scheme appears.
    run = RunHost({"--home", Home.Path(), "--script", reuse});
    ASSERT_EQ(run.Exit, ExitOk) << run.Err << run.Out;
    stored = schemes("DS");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Name, WideToUtf8(u"月底成本"));

    const std::string drop = SourceDir() + "/data/demo/kvtr58-scheme-drop.script";
    // Dropping leaves DS with no scheme.
    run = RunHost({"--home", Home.Path(), "--script", drop});
    ASSERT_EQ(run.Exit, ExitOk) << run.Err << run.Out;
    EXPECT_TRUE(schemes("DS").empty());
}

TEST_F(HostTest, AScriptsHostModeRunsTheReportsOwnActionAndClosesTheForm)
{
    // The line after the host request never runs: the form is gone by then.
    struct Case {
        const char* mode;
        const char* resultCode;
        std::size_t jobsAfter; ///< the demo program logs its direct queries, so both register a job
    };
    // Modes 3 and 4 print resultCode 1 and 0; Home is kept across cases, so the job count goes
    // from 1 to 2.
    const Case cases[] = {{"3", "\"resultCode\":1", 1}, {"4", "\"resultCode\":0", 2}};
    for (const Case& c : cases) {
        const std::string script = Home.Write(std::string("mode") + c.mode + ".script",
                                              std::string("hostmode ") + c.mode + "\nexpect nosuch.Text x\n");
        const HostRun run = RunHost({"--home", Home.Path(), "--script", script});
        ASSERT_EQ(run.Exit, ExitOk) << "mode " << c.mode << "\n" << run.Err << run.Out;
        EXPECT_NE(run.Out.find(c.resultCode), std::string::npos) << "mode " << c.mode << "\n" << run.Out;
        const auto jobs = JobsIn(Home);
        ASSERT_EQ(jobs.size(), c.jobsAfter) << "mode " << c.mode;
        // Both jobs come from Request1 and carry a computer name.
        EXPECT_EQ(jobs.back().Source, "Request1") << "mode " << c.mode;
        EXPECT_NE(jobs.back().Computer, "") << "mode " << c.mode;
    }
}

TEST_F(HostTest, FailuresAreReportedWithTheirExitCodeAndQueueNothing)
{
    // The first line is valid, so the failure is met on the second line and OK is never reached.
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
        // Every case runs against the test's own Home, ahead of its own arguments.
        std::vector<std::string> args{"--home", Home.Path()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const HostRun run = RunHost(args);
        EXPECT_EQ(run.Exit, c.exit) << c.what << "\n" << run.Err;
        EXPECT_NE(run.Err.find(c.says), std::string::npos) << c.what << "\n" << run.Err;
    }
    // None of the failures queued a job.
    EXPECT_TRUE(JobsIn(Home).empty());
}

TEST_F(HostTest, AServerThatCannotBeCreatedStopsTheFormWithItsMessage)
{
    ASSERT_EQ(RunHost({"--home", Home.Path(), "--jobs"}).Exit, ExitOk) << "sets the installation up";
    std::string registry = ReadText(Home.File("registry.ini"));
    const std::string entry = "Library=ReportCounterS.so";
    ASSERT_NE(registry.find(entry), std::string::npos);
    // Points the counter library entry at a file that does not exist.
    registry.replace(registry.find(entry), entry.size(), "Library=" + Home.File("nowhere/ReportCounterS.so"));
    Home.Write("registry.ini", registry);

    const HostRun run = RunHost({"--home", Home.Path(), "--demo"});
    // The form fails with ExitFormFailed, the message about the report application server reaches
    // the error output, and nothing is queued.
    EXPECT_EQ(run.Exit, ExitFormFailed) << run.Err << run.Out;
    EXPECT_NE(run.Err.find(reinterpret_cast<const char*>(u8"无法连接报表应用服务器")), std::string::npos) << run.Err;
    EXPECT_TRUE(JobsIn(Home).empty());
}

TEST(HostScript, LinesOfBlanksOfAnyKindAreEmptyAndBlanksOfAnyKindSeparateWords)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> words; ///< command and words of the one command, none for no command
    };
    // Vertical tab, form feed, carriage return, tab and space all count as blanks; a line of only
    // blanks, or of blanks and a # comment, makes no command.
    const Case cases[] = {
        {"vertical tab", "\v\n", {}},
        {"form feed", "\f", {}},
        {"carriage returns", "\r\r\n", {}},
        {"every blank", " \t\v\f\r\n", {}},
        {"comment after blanks", "\v\f# note\r\n", {}},
        {"words between blanks of every kind", "\vCLICK\fbtnOk\v\r\r\n", {"click", "btnOk"}},
        {"quoted word keeps its blanks", "set\vme02 \"a\fb\"\r\n", {"set", "me02", "a\fb"}},
    };
    for (const Case& c : cases) {
        std::vector<ScriptLine> script;
        ASSERT_NO_THROW(script = ParseScript(c.text)) << c.what;
        if (c.words.empty()) {
            EXPECT_TRUE(script.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(script.size(), 1u) << c.what;
        // The command comes back in lower case, CLICK giving click, while the words keep their
        // case and a quoted word keeps its form feed.
        std::vector<std::string> words{script[0].Command};
        words.insert(words.end(), script[0].Words.begin(), script[0].Words.end());
        EXPECT_EQ(words, c.words) << c.what;
    }
}

TEST_F(HostTest, ScriptsThatAreNoScriptOrNameNoKeyAreRefusedWithWhatAndWhere)
{
    // One byte over MaxScriptBytes, all comment characters, so only the size can refuse it.
    const std::string large = Home.Write("large.script", std::string(MaxScriptBytes + 1, '#'));
    const std::string badKey = Home.Write("badkey.script", "# keys\nkey F99999999999\nclick btnOk\n");
    const std::string badCommand = Home.Write("badcommand.script", "click btnCancel\nfrobnicate\n");
    struct Case {
        const char* what;
        std::string script;
        std::vector<std::string> says;
    };
    const Case cases[] = {
        {"a folder", Home.Path(), {"is not a regular file"}},
        {"a device without end", "/dev/zero", {"/dev/zero", "is not a regular file"}},
        {"a file past the bound", large, {"large.script", "larger than"}},
        {"a missing file", Home.File("nowhere.script"), {"does not exist"}},
        {"a function key past F12", badKey, {"badkey.script", "line 2", "unknown key F99999999999"}},
        {"an unknown command", badCommand, {"badcommand.script", "line 2", "unknown command frobnicate"}},
    };
    for (const Case& c : cases) {
        const HostRun run = RunHost({"--home", Home.Path(), "--script", c.script});
        EXPECT_EQ(run.Exit, ExitScript) << c.what << "\n" << run.Err;
        for (const std::string& text : c.says)
            EXPECT_NE(run.Err.find(text), std::string::npos) << c.what << ": " << text << "\n" << run.Err;
        // Refusing the key must not surface a message naming stoi.
        EXPECT_EQ(run.Err.find("stoi"), std::string::npos) << c.what << "\n" << run.Err;
    }
    // No refused script queued a job.
    EXPECT_TRUE(JobsIn(Home).empty());
}

TEST_F(HostTest, TypedChineseCharactersArriveAsCharacters)
{
    // Scripts are UTF-8; narrow literals here are GB bytes.
    const std::string script = Home.Write("type.script", reinterpret_cast<const char*>(
        u8"set sp01.UserChoice True\nfocus sp01.edBegin\ntype 中文AB\nexpect sp01.edBegin.Text 中文AB\nclick btnCancel\n"));
    // The script is UTF-8 from a u8 literal; its expect line passes only if the typed characters
    // arrive unchanged in edBegin.
    const HostRun run = RunHost({"--home", Home.Path(), "--script", script});
    EXPECT_EQ(run.Exit, ExitOk) << run.Err << run.Out;
}

TEST_F(HostTest, TheHostFindsTheJobInTheDatabaseTheRegistryGivesTheServer)
{
    ASSERT_EQ(RunHost({"--home", Home.Path(), "--jobs"}).Exit, ExitOk) << "sets the installation up";
    const std::string elsewhere = Home.File("elsewhere/queue.db");
    std::string registry = ReadText(Home.File("registry.ini"));
    // The first run wrote the installation's demo.db into the registry; this entry is moved to a
    // database elsewhere.
    const std::string entry = "Database=" + Home.File("demo.db");
    ASSERT_NE(registry.find(entry), std::string::npos) << registry;
    registry.replace(registry.find(entry), entry.size(), "Database=" + elsewhere);
    Home.Write("registry.ini", registry);

    // Runs the demo form, which queues a job, after the move.
    const HostRun run = RunHost({"--home", Home.Path(), "--demo"});
    ASSERT_EQ(run.Exit, ExitOk) << run.Err << run.Out;
    // The job is found in the moved database, and a new --jobs run lists it from there.
    demodb::DemoDatabase db(elsewhere);
    const auto jobs = demodb::JobQueue(db).Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_NE(run.Out.find("Job identifier: " + jobs[0].JobId), std::string::npos) << run.Out;
    const HostRun list = RunHost({"--home", Home.Path(), "--jobs"});
    EXPECT_NE(list.Out.find(jobs[0].JobId), std::string::npos) << list.Out << list.Err;
}

std::string AlertLogOf(const test::TempDir& home)
{
    std::string text;
    std::error_code error;
    // The error_code overload makes a missing Log folder give empty text instead of throwing;
    // every Alert_ file is joined in iteration order.
    for (const auto& entry : std::filesystem::directory_iterator(home.File("Log"), error))
        if (entry.path().filename().string().rfind("Alert_", 0) == 0)
            text += ReadText(entry.path().string());
    return text;
}

TEST_F(HostTest, SizesAndPositionsSetByNameAreKeptToTheScreenAndALanguageFileIsLogged)
{
    // A language file whose sizes and position lie far outside any screen.
    Home.Write("MultiLanguage/CHS/TfrmKvtr58.Lng", "<TfrmKvtr58 Width=\"100000\" Height=\"100000\" Left=\"-100000\"/>\n");
    const std::string picture = Home.File("form.png");
    // The host runs offscreen like this test, on a desktop of the same size.
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    // Setting btnOk.Top to 100000 must read back as the desktop height.
    const std::string script = Home.Write("snap.script", "snapshot " + picture + "\nset btnOk.Top 100000\nexpect btnOk.Top "
                                                             + std::to_string(desktop.height()) + "\nclick btnCancel\n");
    const HostRun run = RunHost({"--home", Home.Path(), "--script", script});
    ASSERT_EQ(run.Exit, ExitOk) << run.Err.substr(0, 2000) << run.Out;
    const QImage image(QString::fromStdString(picture), "PNG");
    // The saved picture fits the desktop, and the log names each out-of-range property and the
    // language file it came from.
    EXPECT_LE(image.width(), desktop.width());
    EXPECT_LE(image.height(), desktop.height());
    const std::string log = AlertLogOf(Home);
    for (const char* property : {"Width = 100000", "Height = 100000", "Left = -100000"})
        EXPECT_NE(log.find(property), std::string::npos) << property << "\n" << log;
    EXPECT_NE(log.find("TfrmKvtr58.Lng"), std::string::npos) << log;
}

TEST_F(HostTest, AMissingGlyphLibraryIsShownOnceAndLoggedForEveryButton)
{
    // The module alone in a folder, without the glyph library beside it or a build folder to fall back on.
    std::filesystem::create_directories(Home.File("lib"));
    std::filesystem::copy_file(BinDir() + "/Kvtr58C.so", Home.File("lib/Kvtr58C.so"));
    const std::string script = Home.Write("cancel.script", "click btnCancel\n");
    // The host child runs without KVTR_BIN_DIR.
    const HostRun run = RunHost({"--home", Home.Path(), "--module", Home.File("lib/Kvtr58C.so"), "--script", script}, {"KVTR_BIN_DIR"});
    ASSERT_EQ(run.Exit, ExitOk) << run.Err << run.Out;
    const std::string dialog = reinterpret_cast<const char*>(u8"读取 BMP 发生错误");
    const auto first = run.Out.find(dialog);
    ASSERT_NE(first, std::string::npos) << run.Out;
    // Searching again from one past the first hit must find nothing: the dialog text appears once
    // in the output.
    EXPECT_EQ(run.Out.find(dialog, first + 1), std::string::npos) << "shown more than once: " << run.Out;
    const std::string log = AlertLogOf(Home);
    const auto logged = log.find("GlyphRes.so");
    ASSERT_NE(logged, std::string::npos) << log;
    // The log holds GlyphRes.so at least twice, so failures after the shown dialog are logged as
    // well.
    EXPECT_NE(log.find("GlyphRes.so", logged + 1), std::string::npos) << "the later failures are logged too\n" << log;
}

TEST_F(HostTest, HostsStartedAtOnceOnANewInstallationAllSetItUp)
{
    constexpr int hosts = 8;
    std::vector<std::unique_ptr<QProcess>> processes;
    // All eight hosts are started before any is waited for, so they set up the new installation at
    // the same time.
    for (int i = 0; i < hosts; ++i) {
        processes.push_back(std::make_unique<QProcess>());
        StartProgram(*processes.back(), "kvtrhost", {"--home", Home.Path(), "--jobs"});
    }
    for (auto& process : processes) {
        const HostRun run = Finish(*process);
        EXPECT_EQ(run.Exit, ExitOk) << run.Err;
    }
    // The client settings written during setup must name the local server.
    const TIniFile client(Home.File("QuorvelC.ini"));
    EXPECT_EQ(client.ReadString("Server Information", "ComputerName", ""), "127.0.0.1");
    // Reading LoginCheck back checks that the file was written whole.
    EXPECT_EQ(client.ReadString("TaskMessageCenter Setting", "LoginCheck", ""), "0") << "the file is whole";
    // No file whose name contains .ini. may remain in Home.
    for (const auto& entry : std::filesystem::directory_iterator(Home.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".ini."), std::string::npos) << "left behind: " << entry.path();
    EXPECT_TRUE(JobsIn(Home).empty());
}

TEST_F(HostTest, KvtrjobsRefusesAFileThatIsNoWorkQueueAndLeavesItAsItIs)
{
    const std::string other = Home.File("other.db");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
        // A valid SQLite file with a table of its own, unrelated to any work queue.
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine');", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const std::string text = Home.Write("notes.txt", "not a database\n");
    for (const std::string& path : {other, text}) {
        const std::string before = ReadText(path);
        const HostRun run = RunProgram("kvtrjobs", {path});
        // kvtrjobs exits with 1 and calls the file no work queue, for a foreign database and for
        // plain text alike.
        EXPECT_EQ(run.Exit, 1) << path << "\n" << run.Out;
        EXPECT_NE(run.Err.find("is not the database of a work queue"), std::string::npos) << path << "\n" << run.Err;
        EXPECT_EQ(ReadText(path), before) << path << " was changed";
    }
    // -wal is the name SQLite gives its write-ahead log; none may appear beside the foreign
    // database.
    EXPECT_FALSE(std::filesystem::exists(other + "-wal"));
}

// The work queue of an installation as the queue's runner leaves it: a periodic job that ran once
// (due while no server ran) and waits for its next run, and a job that failed; and the inbox.
class HostQueueCommandsTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        // The first run creates the installation; the queue state below is then written straight
        // into its database.
        ASSERT_EQ(RunHost({"--home", Home.Path(), "--jobs"}).Exit, ExitOk) << "sets the installation up";
        demodb::DemoDatabase db(Home.File("demo.db"));
        demodb::JobQueue queue(db);
        demodb::JobRuns runs(db);
        // A job whose run 1, due 2025-01-31 08:05, was missed, claimed at 2025-02-03 09:00:00 and
        // finished four seconds later with 12 rows.
        Periodic = queue.Add(test::SmallJobRequest(u"DS"), demodb::JobSource::Request);
        demodb::JobRun run;
        run.JobId = Periodic;
        run.RunNo = 1;
        run.Scheduled = "2025-01-31 08:05:00";
        run.State = demodb::RunState::Waiting;
        run.Missed = true;
        run.Values = R"([["20240501"]])";
        run.RunId = runs.AddRun(run);
        // Claim records the start time that the listing shows; Finish then records the end time
        // and row count.
        runs.Claim(run.RunId, "runner", 0, "2025-02-03 09:00:00");
        run.State = demodb::RunState::Finished;
        run.Ended = "2025-02-03 09:00:04";
        run.Rows = 12;
        runs.Finish(run);
        test::SetNextRun(db, Periodic, "2030-02-28 08:05:00", 1);
        Failed = queue.Add(test::SmallJobRequest(u"DS"), demodb::JobSource::Request);
        // The failed job gets no next run and the failure text that --jobs is expected to show.
        test::SetNextRun(db, Failed, std::nullopt, 1);
        test::FailJob(db, Failed, "no items match the conditions");
        demodb::Inbox inbox(db);
        // Newer is added after Older yet stamped earlier, so the inbox test separates an order of
        // adding from an order of stamps; the third message belongs to LIN01 alone.
        Older = inbox.Add("DS", Periodic, 1, "Report ready", "12 rows\nin the report viewer", "2025-02-03 09:00:05");
        Newer = inbox.Add("DS", Failed, 1, "Work failed", "no items match the conditions", "2025-02-01 10:00:02");
        Others = inbox.Add("LIN01", Periodic, 1, "For LIN01 only", "", "2025-02-03 09:00:05");
    }

    std::string Periodic, Failed;
    long long Older = 0, Newer = 0, Others = 0;
};

TEST_F(HostQueueCommandsTest, JobsListsStateNextRunFailureAndRuns)
{
    const HostRun list = RunHost({"--home", Home.Path(), "--jobs"});
    ASSERT_EQ(list.Exit, ExitOk) << list.Err;
    const std::string& out = list.Out;
    // A job line is its identifier, two spaces and its state.
    const std::size_t periodic = out.find(Periodic + "  waiting");
    const std::size_t failed = out.find(Failed + "  failed");
    ASSERT_NE(periodic, std::string::npos) << out;
    ASSERT_NE(failed, std::string::npos) << out;
    // The text from the periodic job's line up to the failed job's line holds the periodic job's
    // next run and the row of its run 1.
    const std::string periodicPart = out.substr(periodic, failed - periodic);
    EXPECT_NE(periodicPart.find("2030-02-28 08:05:00"), std::string::npos) << out;
    EXPECT_NE(periodicPart.find("1     2025-01-31 08:05:00  2025-02-03 09:00:00  2025-02-03 09:00:04  finished    12     missed"),
              std::string::npos) << out;
    EXPECT_NE(out.find("failed: no items match the conditions", failed), std::string::npos) << out;
}

TEST_F(HostQueueCommandsTest, CancelRunAgainAndInboxAnswerWithALineAndTheirExitCode)
{
    const std::string older = std::to_string(Older), others = std::to_string(Others);
    struct Case { std::vector<std::string> args; int exit; std::string out; std::string err; };
    // Cases run in order on one state: run-again of run 1 queues run 2, the first cancel succeeds
    // and the repeat is refused, and listing the inbox shows two unread DS messages before one is
    // read.
    const Case cases[] = {
        {{"--run-again", Periodic, "1"}, 0, "Run 1 of job " + Periodic + " is queued again as run 2", ""},
        {{"--run-again", Periodic, "9"}, 1, "", "job " + Periodic + " has no run 9"},
        {{"--run-again", Periodic, "one"}, 1, "", "--run-again takes a number"},
        {{"--cancel", Periodic}, 0, "Job " + Periodic + " is cancelled", ""},
        {{"--cancel", Periodic}, 1, "", "only a waiting or repeating job can be cancelled"},
        {{"--cancel", Failed}, 1, "", "only a waiting or repeating job can be cancelled"},
        {{"--cancel", "J9999999"}, 1, "", "there is no job J9999999"},
        {{"--inbox"}, 0, "2 unread", ""},
        {{"--inbox", "--read", older}, 0, "Message " + older + " is marked read", ""},
        {{"--inbox", "--read", others}, 1, "", "DS has no message " + others},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--home", Home.Path()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const HostRun run = RunHost(args);
        EXPECT_EQ(run.Exit, c.exit) << c.args[0] << "\n" << run.Out << run.Err;
        // An empty expected text always matches, since find of empty text answers 0.
        EXPECT_NE(run.Out.find(c.out), std::string::npos) << c.args[0] << "\n" << run.Out;
        EXPECT_NE(run.Err.find(c.err), std::string::npos) << c.args[0] << "\n" << run.Err;
    }

    demodb::DemoDatabase db(Home.File("demo.db"));
    // After the cases, the periodic job is cancelled and the failed one is unchanged.
    EXPECT_EQ(demodb::JobQueue(db).Find(Periodic)->State, "cancelled");
    EXPECT_EQ(demodb::JobQueue(db).Find(Failed)->State, "failed");
    const auto runs = demodb::JobRuns(db).RunsOf(Periodic);
    ASSERT_EQ(runs.size(), 2u);
    // RunsOf answers run 2 first; that run was cancelled with the job and kept run 1's values.
    EXPECT_EQ(runs.front().RunNo, 2);
    EXPECT_EQ(runs.front().State, "cancelled") << "the cancel dropped the waiting run again";
    EXPECT_EQ(runs.front().Values, runs.back().Values);
    demodb::Inbox inbox(db);
    // Two unread DS messages less the one marked read leave one; LIN01's stays unread.
    EXPECT_EQ(inbox.UnreadCount("DS"), 1) << "listing the inbox marked nothing read";
    EXPECT_EQ(inbox.UnreadCount("LIN01"), 1);
}

TEST_F(HostQueueCommandsTest, InboxListsTheUsersMessagesNewestFirst)
{
    const HostRun run = RunHost({"--home", Home.Path(), "--inbox"});
    ASSERT_EQ(run.Exit, ExitOk) << run.Err;
    // Each message is a header line with #id, stamp, read state, job and run, and subject, then
    // its body lines indented by four spaces.
    const std::size_t newer = run.Out.find("#" + std::to_string(Newer) + "  2025-02-01 10:00:02  unread  " + Failed + " run 1  Work failed\n"
                                           "    no items match the conditions\n");
    const std::size_t older = run.Out.find("#" + std::to_string(Older) + "  2025-02-03 09:00:05  unread  " + Periodic + " run 1  Report ready\n"
                                           "    12 rows\n    in the report viewer\n");
    ASSERT_NE(newer, std::string::npos) << run.Out;
    ASSERT_NE(older, std::string::npos) << run.Out;
    // Newer must come first.
    EXPECT_LT(newer, older);
    EXPECT_EQ(run.Out.find("For LIN01 only"), std::string::npos) << run.Out;
    // LIN01's own message is shown to LIN01.
    const HostRun lin = RunHost({"--home", Home.Path(), "--user", "LIN01", "--inbox"});
    EXPECT_NE(lin.Out.find("For LIN01 only"), std::string::npos) << lin.Out;
}

} // namespace

TEST_F(HostTest, RecipientsPickedFromTheSystemAndThePortalAreStoredWithTheJob)
{
    if constexpr (!Edition::HasCompletionNotice)
        GTEST_SKIP() << "the earlier build of the module notifies nobody";
    // The installation is made by a first run; then the demo company is switched to the portal
    // on a free port of this machine, where the host starts the stand-in.
    ASSERT_EQ(RunHost({"--home", Home.Path(), "--jobs"}).Exit, ExitOk);
    // Listening on port 0 lets the system pick a free port; closing it right away leaves the
    // address free for the host.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const std::string address = "http://127.0.0.1:" + std::to_string(probe.serverPort()) + "/portal/ws";
    probe.close();
    {
        demodb::DemoDatabase db(Home.File("demo.db"));
        // Turns the portal on and points its service address at that port.
        ASSERT_EQ(sqlite3_exec(db.Handle(), ("UPDATE VXRINTMA SET MA003 = 'Y' WHERE MA001 = 'StartupPortal';"
                                             "UPDATE VXRINTMA SET MA003 = '" + address + "' WHERE MA001 = 'Portal WS';").c_str(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    const HostRun run = RunHost({"--home", Home.Path(), "--script", SourceDir() + "/data/demo/kvtr58-notify.script"});
    ASSERT_EQ(run.Exit, ExitOk) << run.Err << run.Out;
    const auto jobs = JobsIn(Home);
    ASSERT_EQ(jobs.size(), 1u);
    // Inside the stored environment the recipient list has each quote escaped with a backslash,
    // hence the doubled escapes in the literal.
    const std::string list = reinterpret_cast<const char*>(
        u8"<Root><R1 ID=\\\"DS\\\" Name=\\\"\\\" Type=\\\"5\\\" Msg=\\\"YNN\\\"/><R2 ID=\\\"LIN01\\\" Name=\\\"林晓岚\\\" Type=\\\"5\\\" Msg=\\\"YNY\\\"/></Root>");
    EXPECT_NE(jobs[0].Environment.find(list), std::string::npos) << jobs[0].Environment;

    const HostRun listing = RunHost({"--home", Home.Path(), "--jobs"});
    ASSERT_EQ(listing.Exit, ExitOk) << listing.Err;
    // The --jobs listing names each recipient and the kinds of notice chosen.
    EXPECT_NE(listing.Out.find(reinterpret_cast<const char*>(u8"notify: DS (message); LIN01 林晓岚 (message, e-mail)")),
              std::string::npos)
        << listing.Out;
}

TEST_F(HostTest, ADirectQueryFirstBringsTheGeneratorUpToDateWithTheOneTheServerPublished)
{
    // The generator is found only in the installation's own packages folder, where an older one lies.
    ASSERT_NO_FATAL_FAILURE(SetUpUpdates(Home, "", Home.File("S_PKG/KVTR58S.so")));
    const std::string oldRuns = Home.File("old-generator.log");
    // The older test generator notes its runs in the file this variable names; the file must never
    // appear.
    const test::ScopedEnv log("KVTR_TEST_GENERATOR_LOG", oldRuns);

    // The server publishes the real generator; the direct query fetches it, then runs it.
    const HostRun run = RunHost({"--home", Home.Path(), "--script", SourceDir() + "/data/demo/kvtr58-query.script"});
    ASSERT_EQ(run.Exit, ExitOk) << run.Err << run.Out;

    // Compared byte for byte: the packages folder must now hold the library that was built and
    // published.
    EXPECT_TRUE(ReadText(Home.File("S_PKG/KVTR58S.so")) == ReadText(BinDir() + "/KVTR58S.so")) << "the library was not replaced";
    EXPECT_FALSE(std::filesystem::exists(oldRuns)) << "the old generator ran: " << ReadText(oldRuns);
    ExpectFinishedQuery(Home);
    bool logged = false;
    // The download's log starts with Alert_DIDoruRidaNewFileU_.
    for (const auto& entry : std::filesystem::directory_iterator(Home.File("Log")))
        logged = logged || entry.path().filename().string().rfind("Alert_DIDoruRidaNewFileU_", 0) == 0;
    EXPECT_TRUE(logged) << "the download left no line in its log";
}

TEST_F(HostTest, ADirectQueryNeverUpdatesALibraryOutsideTheInstallation)
{
    // The server's work folders name a build folder beside the installation, which holds an older
    // generator; the packages folder of the installation holds none.
    const test::TempDir build;
    const std::string oldGenerator = build.File("KVTR58S.so");
    // ASSERT_NO_FATAL_FAILURE stops this test when a step of SetUpUpdates failed, since its
    // ASSERTs return only from the helper.
    ASSERT_NO_FATAL_FAILURE(SetUpUpdates(Home, build.Path(), oldGenerator));
    const std::string oldBytes = ReadText(oldGenerator);
    const std::string oldRuns = Home.File("old-generator.log");
    const test::ScopedEnv log("KVTR_TEST_GENERATOR_LOG", oldRuns);

    const HostRun run = RunHost({"--home", Home.Path(), "--script", SourceDir() + "/data/demo/kvtr58-query.script"});
    ASSERT_EQ(run.Exit, ExitOk) << run.Err << run.Out;

    // The build folder is as it was; the installation got its own copy and ran it.
    EXPECT_TRUE(ReadText(oldGenerator) == oldBytes) << "the build folder's library was replaced";
    // The build folder still holds only its one library, with no leftovers from the update.
    EXPECT_EQ(Names(build.Path()), std::vector<std::string>{"KVTR58S.so"});
    EXPECT_TRUE(ReadText(Home.File("S_PKG/KVTR58S.so")) == ReadText(BinDir() + "/KVTR58S.so"));
    EXPECT_FALSE(std::filesystem::exists(oldRuns)) << "the old generator ran: " << ReadText(oldRuns);
    ExpectFinishedQuery(Home);
}

TEST_F(HostTest, AnUpdateKilledAtTheSwapLeavesOneWholeLibraryAndTheNextQueryFinishesIt)
{
    struct Case { const char* when; bool newInPlace; };
    // With before the old library stays in place next to one extra file; with after the new
    // library is already in place alone.
    const Case cases[] = {{"before", false}, {"after", true}};
    const std::string published = ReadText(BinDir() + "/KVTR58S.so");
    for (const Case& c : cases) {
        // Each case gets its own installation, since the first case's kill leaves files the second
        // must not see.
        const test::TempDir home;
        ASSERT_NO_FATAL_FAILURE(SetUpUpdates(home, "", home.File("S_PKG/KVTR58S.so")));
        // The bytes of the older generator, for comparing after the kill.
        const std::string oldBytes = ReadText(home.File("S_PKG/KVTR58S.so"));
        std::filesystem::create_directories(home.File("tmp"));
        // Scratch folders go under home/tmp, where Scratch looks for them.
        const test::ScopedEnv tmp("TMPDIR", home.File("tmp"));
        const std::string query = SourceDir() + "/data/demo/kvtr58-query.script";
        {
            // The braces limit the preload and kill settings to the killed run.
            const test::ScopedEnv preload("LD_PRELOAD", KVTR_KILL_AT_RENAME_LIBRARY);
            const test::ScopedEnv name("KVTR_KILL_AT_RENAME", "KVTR58S.so");
            const test::ScopedEnv when("KVTR_KILL_WHEN", c.when);
            const HostRun killed = RunHost({"--home", home.Path(), "--script", query});
            // -1 is the exit the run reports for a host that was killed.
            ASSERT_EQ(killed.Exit, -1) << c.when << ": the host was not killed at the swap\n" << killed.Err;
        }
        // One whole library, old or new, and what the killed update left behind.
        EXPECT_TRUE(ReadText(home.File("S_PKG/KVTR58S.so")) == (c.newInPlace ? published : oldBytes)) << c.when;
        EXPECT_EQ(Names(home.File("S_PKG")).size(), c.newInPlace ? 1u : 2u) << c.when;
        // The killed update leaves exactly one downloader folder in tmp.
        EXPECT_EQ(Scratch(home).size(), 1u) << c.when;

        const std::string oldRuns = home.File("old-generator.log");
        const test::ScopedEnv log("KVTR_TEST_GENERATOR_LOG", oldRuns);
        // The second run, without the kill settings, must finish the query with the published
        // generator.
        const HostRun run = RunHost({"--home", home.Path(), "--script", query});
        ASSERT_EQ(run.Exit, ExitOk) << c.when << ": " << run.Err << run.Out;
        EXPECT_TRUE(ReadText(home.File("S_PKG/KVTR58S.so")) == published) << c.when;
        // The next query finishes the update: only the new library remains in S_PKG and no scratch
        // folder is left.
        EXPECT_EQ(Names(home.File("S_PKG")), std::vector<std::string>{"KVTR58S.so"}) << c.when;
        EXPECT_EQ(Scratch(home), std::vector<std::string>{}) << c.when;
        EXPECT_FALSE(std::filesystem::exists(oldRuns)) << c.when << ": the old generator ran";
        ExpectFinishedQuery(home);
    }
}

TEST_F(HostTest, AFailedUpdateIsAskedAboutOnceAndAbortedWhenTheScriptDoesNotAnswer)
{
    ASSERT_NO_FATAL_FAILURE(SetUpUpdates(Home, "", Home.File("S_PKG/KVTR58S.so")));
    // The archive is damaged after publishing: every download of it fails.
    std::ofstream(Home.File("Server/Files/kvtr58s.so.zip"), std::ios::binary | std::ios::app) << "damage";

    const HostRun run = RunHost({"--home", Home.Path(), "--script", SourceDir() + "/data/demo/kvtr58-query.script"});
    ASSERT_EQ(run.Exit, ExitOk) << run.Err << run.Out;
    std::istringstream lines(run.Err);
    std::vector<std::string> questions;
    // Only lines starting with the download error dialog's prefix are counted; the script answers
    // none of them.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("dialog: error TMessageForm: DownLoad new file[", 0) == 0)
            questions.push_back(line);
    // One question and no repeat: the failed download is asked about once.
    ASSERT_EQ(questions.size(), 1u) << run.Err;
    EXPECT_NE(questions[0].find("does not match the one the server published"), std::string::npos) << questions[0];
    const auto jobs = JobsIn(Home);
    ASSERT_EQ(jobs.size(), 1u);
    // The aborted update leaves the query's job short of finished.
    EXPECT_NE(jobs[0].State, "finished");
}
