/*
 * Runs QueueRunner against a real installation whose server ini adds a test generator, a clock
 * file, the Berlin zone, a 5 s lease, a 3 s run limit and a limit of two kept runs. Submit puts
 * one-off or periodic jobs into the queue. For periodic jobs it computes the first run with
 * FirstRun, as the form does. Each test writes the clock and calls RunDue, which returns the
 * number of runs it made. It then checks the job, its runs and the inbox in the database. The last
 * tests start kvtrserver processes to cover leases and concurrent runners.
 */
#include "appserver/QueueRunner.h"
#include "appserver/QueueSettings.h"
#include "appserver/RunAnnouncer.h"

#include "demodb/Inbox.h"
#include "demodb/Installation.h"
#include "demodb/JobQueue.h"
#include "demodb/JobRuns.h"
#include "demodb/VariantJson.h"

#include "platform/runtime/CodePage.h"
#include "platform/runtime/DateTime.h"
#include "schedule/ScheduleArrays.h"
#include "support/TempDir.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

using namespace kvtr;
using namespace kvtr::demodb;
using namespace kvtr::appserver;
namespace fs = std::filesystem;

namespace {

std::string BinDir()
{
    const char* dir = std::getenv("KVTR_BIN_DIR");
    // When KVTR_BIN_DIR is unset this is empty, and both the library folder and the kvtrserver
    // path then become relative.
    return dir ? dir : "";
}

// The fields are: edit rule "1", condition me02, the line "Y", -1, unit "1" (months), anchor "2"
// (last day), 0 days, then "D" for a date.
const char* const Rule = "1\x03me02\x03Y\x03-1\x03" "1\x03" "2\x03" "0\x03" "D"; // me02 := last day of the month before

// An installation whose runner uses the test generator, a clock the test sets and a zone with
// daylight saving.
class QueueRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Installation::Options options;
        options.LibraryFolder = BinDir();
        m_installation.Setup(options);
        m_installation.Activate();
        // These settings are what later tests rely on. LeaseSeconds=5 sets the 6 s wait of the
        // killed-runner test, RunTimeLimit=3 the "longer than 3 s" error, and KeepRuns=2 the two
        // folders the retention test keeps.
        std::ofstream(m_installation.ServerIniPath(), std::ios::app)
            << "\n[Work Queue]\nGenerator=" KVTR_QUEUE_GENERATOR "\nTestClockFile=" << m_home.File("clock")
            << "\nTimeZone=Europe/Berlin\nLeaseSeconds=5\nRunTimeLimit=3\nRunMemoryLimit=1024\nKeepRuns=2\nKeepDays=30\n";
        // This equals the now that Submit passes to FirstRun, so the stored first run and the
        // runner's clock agree.
        SetClock("2025-01-01T00:00:00");
        m_db.emplace(m_installation.DatabasePath());
    }

    // trunc replaces the previous time, so the file always holds one moment.
    void SetClock(const std::string& iso) { std::ofstream(m_home.File("clock"), std::ios::trunc) << iso << "\n"; }

    QueueRunner Runner() const
    {
        // Settings are read again on each call, so every Runner sees the ini lines that SetUp
        // appended.
        return QueueRunner(m_installation.Folder(), QueueSettings::Read(m_installation.Folder()), BinDir() + "/kvtrserver");
    }

    // A job of user; with a cycle, a periodic one whose first run is the schedule's first run
    // after 2025-01-01 00:00, as the form computes it.
    std::string Submit(const char16_t* user, const Variant& cycle = Variant(), const Variant& range = Variant(),
                       const char16_t* notify = u"", const char* runTime = "08:05")
    {
        // The array is indexed 1..12. One-off jobs carry "R" and 0 in elements 9 and 10, and
        // periodic ones "r" and 2. Element 11 holds the first run and element 12 the notify list.
        VariantArray env(1, 12);
        env[1] = Variant(u"KVTR58");
        env[4] = Variant(u"DEMO");
        env[5] = Variant(user);
        env[6] = Variant(u"DEMO");
        env[9] = Variant(cycle.IsEmpty() ? u"R" : u"r");
        env[10] = Variant(cycle.IsEmpty() ? 0 : 2);
        env[12] = Variant(notify);
        VariantArray texts(1, 1), values(1, 1);
        // me02 starts at 20240501. For periodic jobs the rule replaces it on each run day, which
        // FirstValue then reads back.
        texts[1] = VarArrayOf({Variant(u"选择有效日期"), Variant(u"me02")});
        values[1] = Variant(u"20240501");
        // A one-off job is only env, texts and values, with no schedule or rules.
        if (cycle.IsEmpty())
            return JobQueue(*m_db).Add(VarArrayOf({Variant(env), Variant(texts), Variant(values)}), JobSource::Request);
        const Variant schedule = VarArrayOf({Variant("Y"), Variant(runTime), cycle, range});
        const auto first = FirstRun(ScheduleFromArray(schedule), RunMoment{"20250101", 0, 0});
        EXPECT_TRUE(first);
        // The YYYYMMDD date is split into its parts. For example, "20250131" at 08:05 becomes the
        // date-time 2025-01-31 08:05.
        env[11] = Variant::FromDate(EncodeDate(std::stoi(first->Date.substr(0, 4)), std::stoi(first->Date.substr(4, 2)),
                                               std::stoi(first->Date.substr(6, 2)))
                                    + EncodeTime(first->Hour, first->Minute, 0, 0));
        // The row "1" appended to the rule ties it to texts[1] and values[1].
        const Variant rules = VarArrayOf({Variant(1), Variant(std::string(Rule) + "\x03" "1")});
        return JobQueue(*m_db).Add(VarArrayOf({Variant(env), Variant(texts), Variant(values), schedule, rules}), JobSource::Request);
    }

    JobRecord Job(const std::string& id) const { return *JobQueue(*m_db).Find(id); }
    std::vector<JobRun> Runs(const std::string& id) const { return JobRuns(*m_db).RunsOf(id); }

    static std::string FirstValue(const JobRun& run)
    {
        // Element 1 of the stored values is me02, the condition the rule moves.
        const Variant values = VariantFromJson(run.Values);
        return WideToUtf8(values[1].ToWide());
    }

    test::TempDir m_home;
    Installation m_installation{m_home.Path()};
    std::optional<DemoDatabase> m_db;
};

// "2025-01-31 08:05:00" as an ISO time of the clock file.
std::string Iso(const std::string& local)
{
    // Only the separator at position 10 changes. No offset is added, unlike the explicit +02:00
    // and +01:00 clocks of the daylight saving test.
    return local.substr(0, 10) + "T" + local.substr(11);
}

Variant Monthly(int ordinal, int weekday)
{
    // Kind 2 with detail [1, 1, ordinal, weekday] means on a weekday, every month. So Monthly(4,
    // 5) is the last Friday and Monthly(4, 0) the last Sunday.
    return VarArrayOf({Variant(2), VarArrayOf({Variant(1), Variant(1), Variant(ordinal), Variant(weekday)})});
}

Variant Daily()
{
    // Kind 0 with the count 1 means every day.
    return VarArrayOf({Variant(0), Variant(1)});
}

TEST_F(QueueRunnerTest, MonthlyJobOnTheLastFridayRunsOnItsDaysAcrossAYearWithItsDateMoved)
{
    const std::string id = Submit(u"DS", Monthly(4, 5), VarArrayOf({Variant("20250101"), Variant(0)}));
    QueueRunner runner = Runner();
    EXPECT_EQ(runner.RunDue(), 0) << "nothing is due before the first run";
    // Each row pairs a last Friday of 2025 with the last day of the month before. For example, the
    // run on 2025-03-28 moves back to February, whose last day gives 20250228.
    const char* const days[][2] = {{"2025-01-31", "20241231"}, {"2025-02-28", "20250131"}, {"2025-03-28", "20250228"},
                                   {"2025-04-25", "20250331"}, {"2025-05-30", "20250430"}, {"2025-06-27", "20250531"},
                                   {"2025-07-25", "20250630"}, {"2025-08-29", "20250731"}, {"2025-09-26", "20250831"},
                                   {"2025-10-31", "20250930"}, {"2025-11-28", "20251031"}, {"2025-12-26", "20251130"}};
    for (const auto& [day, moved] : days) {
        const std::string moment = std::string(day) + " 08:05:00";
        ASSERT_EQ(Job(id).NextRun.value_or("none"), moment);
        SetClock(Iso(moment));
        ASSERT_EQ(runner.RunDue(), 1) << day;
        // front() is the newest run, the one this RunDue just made.
        const JobRun run = Runs(id).front();
        EXPECT_EQ(run.Scheduled, moment);
        EXPECT_EQ(run.State, RunState::Finished) << run.Error.value_or("");
        EXPECT_EQ(FirstValue(run), moved) << day;
        EXPECT_FALSE(run.Missed);
        EXPECT_EQ(Job(id).State, JobState::Queued);
    }
    EXPECT_EQ(Runs(id).size(), 12u);
    // After 2025-12-26 the next last Friday is in January 2026.
    EXPECT_EQ(Job(id).NextRun.value_or(""), "2026-01-30 08:05:00");
}

TEST_F(QueueRunnerTest, RangesStopAfterTheirRunsOrTheirEndDate)
{
    // Range kind 1 with "3" as text stops after three runs. Kind 2 with end 20250102 allows only
    // the runs on the 1st and 2nd.
    const std::string counted = Submit(u"DS", Daily(), VarArrayOf({Variant("20250101"), Variant(1), Variant("3")}));
    const std::string dated = Submit(u"DS", Daily(), VarArrayOf({Variant("20250101"), Variant(2), Variant("20250102")}));
    QueueRunner runner = Runner();
    for (const char* day : {"2025-01-01", "2025-01-02", "2025-01-03", "2025-01-04", "2025-01-05"}) {
        // 09:00 is after the 08:05 run time, so exactly one daily moment is due each day.
        SetClock(std::string(day) + "T09:00:00");
        runner.RunDue();
    }
    EXPECT_EQ(Runs(counted).size(), 3u);
    EXPECT_EQ(Job(counted).State, JobState::Finished);
    EXPECT_FALSE(Job(counted).NextRun);
    EXPECT_EQ(Runs(dated).size(), 2u);
    EXPECT_EQ(Job(dated).State, JobState::Finished);
}

TEST_F(QueueRunnerTest, HourlyJobRunsEveryFewHours)
{
    // The first run falls on 2025-01-01 at 00:00, the submit time itself. A 2.5 hour cycle then
    // gives 02:30 on the same day, so the minute difference is 150.
    const std::string id = Submit(u"DS", VarArrayOf({Variant(3), Variant(2.5)}), VarArrayOf({Variant("20250101"), Variant(0)}));
    QueueRunner runner = Runner();
    const std::string first = *Job(id).NextRun;
    SetClock(Iso(first));
    ASSERT_EQ(runner.RunDue(), 1);
    const auto next = ServerClock::RunMomentOf(*Job(id).NextRun);
    const auto previous = ServerClock::RunMomentOf(first);
    EXPECT_EQ((next.Hour * 60 + next.Minute) - (previous.Hour * 60 + previous.Minute), 150) << *Job(id).NextRun;
}

TEST_F(QueueRunnerTest, MissedRunsAreMadeOnceAndSaySo)
{
    const std::string id = Submit(u"DS", Daily(), VarArrayOf({Variant("20250101"), Variant(0)}));
    SetClock("2025-01-04T12:00:00"); // the server was down for four run moments
    QueueRunner runner = Runner();
    // The four overdue moments on the 1st to the 4th lead to one run, and the next run is the day
    // after the clock's day.
    EXPECT_EQ(runner.RunDue(), 1);
    const JobRun run = Runs(id).front();
    EXPECT_TRUE(run.Missed);
    EXPECT_NE(run.Note.value_or("").find("missed"), std::string::npos);
    EXPECT_EQ(Job(id).NextRun.value_or(""), "2025-01-05 08:05:00");
}

TEST_F(QueueRunnerTest, DaylightSavingNeitherSkipsNorDoublesARun)
{
    // The last Sunday of the month at 02:30: in Berlin that hour is skipped on 2025-03-30 and
    // comes twice on 2025-10-26.
    const std::string id = Submit(u"DS", Monthly(4, 0), VarArrayOf({Variant("20250301"), Variant(0)}), u"", "02:30");
    // 2025-03-30 is the last Sunday of March, and FirstRun keeps its 02:30 even though that time
    // falls in the gap.
    ASSERT_EQ(Job(id).NextRun.value_or(""), "2025-03-30 02:30:00");
    QueueRunner runner = Runner();
    SetClock("2025-03-30T03:00:00+02:00"); // the first moment after the gap
    EXPECT_EQ(runner.RunDue(), 1);
    // "YYYY-MM-DD hh:mm:ss" strings sort in time order, so the loop stops at the first run on or
    // after 2025-10-26.
    while (Job(id).NextRun.value_or("") < "2025-10-26") {
        SetClock(Iso(*Job(id).NextRun));
        ASSERT_EQ(runner.RunDue(), 1) << *Job(id).NextRun;
    }
    ASSERT_EQ(Job(id).NextRun.value_or(""), "2025-10-26 02:30:00");
    SetClock("2025-10-26T02:30:00+02:00");
    // The first 02:30 of the repeated hour makes the run. The second 02:30 an hour later must not
    // make it again.
    EXPECT_EQ(runner.RunDue(), 1);
    SetClock("2025-10-26T02:30:00+01:00"); // the same local time an hour later
    EXPECT_EQ(runner.RunDue(), 0);
    EXPECT_EQ(Runs(id).size(), 8u) << "March to October, each last Sunday once";
    EXPECT_EQ(Job(id).NextRun.value_or(""), "2025-11-30 02:30:00");
}

TEST_F(QueueRunnerTest, RetentionRemovesOldReportsAndKeepsTheirHistory)
{
    // With KeepRuns=2, after four daily runs the two oldest (indexes 2 and 3, newest first) lose
    // their folders. Their rows stay as history.
    const std::string id = Submit(u"DS", Daily(), VarArrayOf({Variant("20250101"), Variant(0)}));
    QueueRunner runner = Runner();
    for (const char* day : {"2025-01-01", "2025-01-02", "2025-01-03", "2025-01-04"}) {
        SetClock(std::string(day) + "T09:00:00");
        ASSERT_EQ(runner.RunDue(), 1);
    }
    const auto runs = Runs(id);
    ASSERT_EQ(runs.size(), 4u);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].Removed, i >= 2) << runs[i].RunNo;
        EXPECT_EQ(fs::exists(*runs[i].Folder), i < 2) << runs[i].RunNo;
        EXPECT_EQ(runs[i].State, RunState::Finished);
    }
    // The job's report is the newest run's.
    EXPECT_EQ(fs::canonical(m_home.Path() + "/Reports/" + id), fs::canonical(*runs[0].Folder));
}

TEST_F(QueueRunnerTest, EmptyFailedCrashingAndHangingRunsAreRecordedAndTheNextJobRuns)
{
    struct Case {
        const char16_t* user;
        const char* runState;
        const char* jobState;
        const char* says;
    };
    // Each user is paired with the run state, the job state and the text that the run's error or
    // note is expected to contain.
    const Case cases[] = {
        {u"EMPTY", RunState::Empty, JobState::Finished, "empty"},
        {u"FAIL", RunState::Failed, JobState::Failed, "no standard cost"},
        {u"CRASH", RunState::Failed, JobState::Failed, "crashed"},
        {u"HANG", RunState::Failed, JobState::Failed, "longer than 3 s"},
        {u"GREEDY", RunState::Failed, JobState::Failed, "memory"},
        {u"DS", RunState::Finished, JobState::Finished, ""}, // the memory the greedy run took is not missed here

    };
    std::vector<std::string> ids;
    for (const Case& c : cases)
        ids.push_back(Submit(c.user));
    QueueRunner runner = Runner();
    // One RunDue makes all six one-off jobs, so a failed, crashed or hanging run does not stop the
    // jobs after it.
    EXPECT_EQ(runner.RunDue(), static_cast<int>(std::size(cases)));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const JobRun run = Runs(ids[i]).front();
        const std::string text = run.Error.value_or("") + run.Note.value_or("");
        EXPECT_EQ(run.State, cases[i].runState) << text;
        EXPECT_EQ(Job(ids[i]).State, cases[i].jobState);
        EXPECT_NE(text.find(cases[i].says), std::string::npos) << text;
        // Only finished runs keep a report folder.
        EXPECT_EQ(run.Folder.has_value(), run.State == RunState::Finished);
    }
}

TEST_F(QueueRunnerTest, JobWhoseStoredConditionsAreDamagedFailsWithTheReason)
{
    const std::string id = Submit(u"DS");
    // VALUEARR is replaced with an array whose low bound is the smallest int and which has no
    // items, and the run must fail with an array bound error.
    m_db->Prepare(R"(UPDATE JOBQUEUE SET VALUEARR = '{"low":-2147483648,"items":[]}' WHERE JOBID = ?1)").Bind(1, id).Run();
    EXPECT_EQ(Runner().RunDue(), 1);
    EXPECT_EQ(Job(id).State, JobState::Failed);
    EXPECT_NE(Runs(id).front().Error.value_or("").find("array bound"), std::string::npos) << Runs(id).front().Error.value_or("");
}

TEST_F(QueueRunnerTest, CancelledJobRunsNoMoreAndAPastRunRunsAgainWithItsValues)
{
    const std::string id = Submit(u"DS", Daily(), VarArrayOf({Variant("20250101"), Variant(0)}));
    QueueRunner runner = Runner();
    SetClock("2025-01-01T09:00:00");
    ASSERT_EQ(runner.RunDue(), 1);
    std::string why;
    // Another user's cancel fails, and cancelling a job that is already cancelled fails as well.
    EXPECT_FALSE(JobRuns(*m_db).Cancel(id, "LIN01", why)) << "only the job's own user cancels it";
    ASSERT_TRUE(JobRuns(*m_db).Cancel(id, "DS", why)) << why;
    SetClock("2025-01-05T09:00:00");
    EXPECT_EQ(runner.RunDue(), 0);
    EXPECT_EQ(Job(id).State, JobState::Cancelled);
    EXPECT_FALSE(JobRuns(*m_db).Cancel(id, "DS", why));

    EXPECT_FALSE(JobRuns(*m_db).RunAgain(id, 1, "LIN01", why));
    // RunAgain returns the new run number, 2 here. That run uses run 1's values, so the newest two
    // runs give the same me02.
    ASSERT_EQ(JobRuns(*m_db).RunAgain(id, 1, "DS", why).value_or(0), 2) << why;
    EXPECT_EQ(runner.RunDue(), 1);
    const auto runs = Runs(id);
    EXPECT_EQ(runs[0].State, RunState::Finished);
    EXPECT_EQ(FirstValue(runs[0]), FirstValue(runs[1]));
}

TEST_F(QueueRunnerTest, RecipientsGetAnInboxMessageAndTheHistorySaysWhatWasNotSent)
{
    // This is one recipient, DS, in the list format the notify element carries.
    const char16_t* list = u"<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><R1 ID=\"DS\" Name=\"系统管理员\" Mobile=\"0912345678\" "
                           u"Type=\"5\" Msg=\"YYN\"/></Root>";
    const std::string done = Submit(u"DS", Variant(), Variant(), list);
    const std::string failed = Submit(u"FAIL", Variant(), Variant(), list);
    QueueRunner runner = Runner();
    runner.SetAnnouncer(RunAnnouncer(m_installation.Folder()));
    // Both jobs are announced, the finished one and the failed one.
    ASSERT_EQ(runner.RunDue(), 2);
    const auto messages = Inbox(*m_db).MessagesOf("DS");
    ASSERT_EQ(messages.size(), 2u);
    // messages[1] belongs to the job submitted first and messages[0] to the failing job submitted
    // after it.
    EXPECT_EQ(messages[1].JobId, done);
    EXPECT_NE(messages[1].Body.find("7"), std::string::npos) << messages[1].Body;
    EXPECT_NE(messages[1].Body.find(m_home.Path() + "/Reports/" + done), std::string::npos) << messages[1].Body;
    EXPECT_EQ(messages[0].JobId, failed);
    EXPECT_NE(messages[0].Body.find("no standard cost"), std::string::npos) << messages[0].Body;
    // The note on the finished run records the SMS to DS that was not sent.
    EXPECT_NE(Runs(done).front().Note.value_or("").find("SMS to DS not sent"), std::string::npos);
}

// --- Runners in processes of their own.

QProcess* StartServer(const std::string& home, QObject* parent)
{
    auto* process = new QProcess(parent);
    // --once makes the server do one pass and exit. The process belongs to parent, and its output
    // goes to the test's console.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(QString::fromStdString(BinDir() + "/kvtrserver"), {"--home", QString::fromStdString(home), "--once"});
    process->waitForStarted(5000);
    return process;
}

TEST_F(QueueRunnerTest, RunOfAKilledRunnerIsRetriedOnceAfterItsLeaseAndThenFails)
{
    // Each attempt waits up to 200 × 20 ms for the run to be Running with that attempt number,
    // then kills the server with SIGKILL.
    const std::string id = Submit(u"SLOW");
    QObject owner;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        QProcess* server = StartServer(m_home.Path(), &owner);
        // Wait until the runner holds the run, then kill it mid-run.
        const auto held = [&] {
            const auto runs = Runs(id);
            return !runs.empty() && runs.front().State == RunState::Running && runs.front().Attempt == attempt;
        };
        for (int i = 0; i < 200 && !held(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(held()) << attempt;
        ::kill(static_cast<pid_t>(server->processId()), SIGKILL);
        server->waitForFinished(5000);
        // A runner in the test process makes nothing while the killed runner's 5 s lease is still
        // live. The 6 s sleep that follows lets the lease run out before the next attempt.
        EXPECT_EQ(Runner().RunDue(), 0) << "the lease has not run out yet";
        std::this_thread::sleep_for(std::chrono::seconds(6));
    }
    // The lease of the second runner ran out as well: the run is not tried a third time.
    EXPECT_EQ(Runner().RunDue(), 0);
    const auto runs = Runs(id);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs.front().State, RunState::Failed);
    EXPECT_EQ(runs.front().Attempt, 2);
    EXPECT_TRUE(runs.front().Ended);
    EXPECT_EQ(Job(id).State, JobState::Failed);
    EXPECT_EQ(Job(id).Outcome.value_or(""), "the runner stopped during the run twice");
}

TEST_F(QueueRunnerTest, TwoRunnersOnOneQueueMakeEveryRunExactlyOnce)
{
    // Twelve one-off jobs are due at once for two servers started together. Each job must end with
    // one finished run, neither skipped nor made twice.
    std::vector<std::string> ids;
    for (int i = 0; i < 12; ++i)
        ids.push_back(Submit(u"DS"));
    QObject owner;
    QProcess* first = StartServer(m_home.Path(), &owner);
    QProcess* second = StartServer(m_home.Path(), &owner);
    ASSERT_TRUE(first->waitForFinished(60000));
    ASSERT_TRUE(second->waitForFinished(60000));
    for (const std::string& id : ids) {
        const auto runs = Runs(id);
        ASSERT_EQ(runs.size(), 1u) << id;
        EXPECT_EQ(runs.front().State, RunState::Finished) << id;
        EXPECT_EQ(Job(id).State, JobState::Finished);
    }
}

} // namespace
