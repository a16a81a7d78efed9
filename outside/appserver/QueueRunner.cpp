/*
 * Takes report runs from the installation's database, makes each through the worker, publishes
 * what it made and records the outcome. Claim and Record each open one transaction that recovers
 * runs whose lease ran out, then takes a waiting run or starts one for the next due job, leased to
 * this runner's owner text. RunDue chains them, so the transaction that records a run also claims
 * the next. Make renews the lease while the worker runs; Record writes the outcome only while the
 * lease still holds, then announces it and prunes old reports.
 */
#include "appserver/QueueRunner.h"

#include "demodb/Installation.h"
#include "demodb/ReportPublish.h"
#include "demodb/SqlTransaction.h"
#include "demodb/VariantJson.h"

#include "platform/runtime/CodePage.h"
#include "schedule/MovingValues.h"
#include "schedule/ScheduleArrays.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace kvtr::appserver {
namespace fs = std::filesystem;
namespace {

Variant Wide(const std::string& utf8)
{
    return Variant(Utf8ToWide(utf8));
}

// Upper-cases byte by byte; the cast to unsigned char keeps bytes above 127 inside the range
// std::toupper accepts.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The owner text host:pid:random tells apart runners on different machines, in different processes
// and made one after another in one process.
std::string MakeOwner()
{
    // Zeroed, and given one byte less than its size, so the name stays terminated even when
    // gethostname cuts it short.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return std::string(host) + ":" + std::to_string(::getpid()) + ":" + std::to_string(QRandomGenerator::global()->generate());
}

// Joins with "; " and skips an empty side: (none, "x") gives "x", ("a", "") gives "a", ("a", "b")
// gives "a; b".
std::string JoinNotes(const std::optional<std::string>& a, const std::string& b)
{
    if (!a || a->empty())
        return b;
    return b.empty() ? *a : *a + "; " + b;
}

// Errors go to an ignored code, so a failed removal never raises; an empty name, a run whose
// folder was never made, is skipped.
void RemoveFolder(const std::string& folder)
{
    std::error_code ignored;
    if (!folder.empty())
        fs::remove_all(folder, ignored); // what cannot be removed now is left for a person
}

} // namespace

// The initialisers read m_settings and m_db, so those members must stay declared before m_clock,
// m_runs, m_jobs and m_worker.
QueueRunner::QueueRunner(std::string installation, QueueSettings settings, std::string program)
    : m_installation(std::move(installation))
    , m_settings(std::move(settings))
    , m_clock(m_settings.TimeZone, m_settings.TestClockFile)
    , m_db(demodb::RegisteredDatabasePath())
    , m_runs(m_db)
    , m_jobs(m_db)
    , m_worker(program,
               m_settings.Generator.empty() ? (fs::path(program).parent_path() / "KVTR58S.so").string() : m_settings.Generator,
               m_settings.RunMemoryLimitMb)
    , m_owner(MakeOwner())
{
}

// Wall-clock seconds plus LeaseSeconds: at 1000 with LeaseSeconds 60 the lease holds until 1060.
long long QueueRunner::LeaseUntil() const
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(now).count() + m_settings.LeaseSeconds;
}

int QueueRunner::RunDue()
{
    // Counts the runs made; 0 when nothing was waiting or due.
    int runs = 0;
    // The transaction that records a run takes the next one as well.
    for (std::optional<Claimed> claimed = Claim(); claimed; claimed = Make(*claimed))
        ++runs;
    return runs;
}

void QueueRunner::Serve(const std::atomic<bool>& stop)
{
    // The stop flag is checked before each round, before RunDue and between sleep slices.
    while (!stop) {
        // An installation that was removed has nothing more to serve.
        if (!fs::exists(m_db.Path())) {
            std::fprintf(stderr, "kvtrserver: the database %s is gone; the server stops\n", m_db.Path().c_str());
            return;
        }
        // An error ends only this round: it is printed and the loop polls again.
        try {
            if (!stop)
                RunDue();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kvtrserver: %s\n", e.what());
        }
        // Sleeping in 100 ms slices lets stop be seen within a tenth of a second; PollSeconds 5
        // gives 50 slices.
        for (int i = 0; i < m_settings.PollSeconds * 10 && !stop; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// --- Claiming: one transaction takes the run, so no two runners ever make the same run.

std::optional<QueueRunner::Claimed> QueueRunner::Claim()
{
    std::vector<demodb::JobRun> lost;
    std::optional<Claimed> claimed;
    {
        demodb::SqlTransaction transaction(m_db.Handle());
        claimed = TakeNext(lost);
        transaction.Commit();
    }
    // Lost runs are announced after the commit, so the announcements are not sent while the
    // transaction is open.
    FailLostRuns(lost);
    return claimed;
}

std::optional<QueueRunner::Claimed> QueueRunner::TakeNext(std::vector<demodb::JobRun>& lost)
{
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::optional<Claimed> claimed;
    // Leases run out in seconds: looking for lost runs once a second is soon enough.
    if (now != m_recoveredAt) {
        lost = m_runs.RecoverExpiredLeases(now);
        m_recoveredAt = now;
    }
    // A run failed for good ends like any failed run: its end, and its job's outcome and state.
    for (demodb::JobRun& run : lost) {
        // Only runs that recovery failed for good are ended here; the others are left as recovery
        // left them.
        if (run.State != demodb::RunState::Failed)
            continue;
        run.Ended = m_clock.LocalNow();
        m_runs.Finish(run);
        m_runs.EndJobRun(run, std::nullopt);
    }
    // A waiting run is taken before any due job.
    if (std::optional<demodb::JobRun> waiting = m_runs.NextWaitingRun()) {
        std::optional<demodb::JobRecord> job = m_jobs.Find(waiting->JobId);
        if (job) {
            m_runs.Claim(waiting->RunId, m_owner, LeaseUntil(), m_clock.LocalNow());
            // A cancelled job's run is still claimed, but the job keeps its cancelled state.
            if (job->State != demodb::JobState::Cancelled)
                m_runs.SetJobState(job->JobId, demodb::JobState::Running);
            waiting->State = demodb::RunState::Running;
            claimed = Claimed{*job, *waiting};
        } else {
            // A run whose job is gone is failed, and this call returns nothing even when more work
            // is due; the next poll takes it.
            waiting->State = demodb::RunState::Failed;
            waiting->Error = "the job is no longer in the work queue";
            m_runs.Finish(*waiting);
        }
    } else if (const std::optional<std::string> due = m_runs.NextDueJob(m_clock.LocalNow())) {
        claimed = ClaimDueJob(*due);
    }
    return claimed;
}

std::optional<QueueRunner::Claimed> QueueRunner::ClaimDueJob(const std::string& jobId)
{
    std::optional<demodb::JobRecord> job = m_jobs.Find(jobId);
    if (!job)
        return std::nullopt;
    demodb::JobRun run;
    run.JobId = jobId;
    // Example: a job with RunCount 4 makes run 5.
    run.RunNo = job->RunCount + 1;
    run.Scheduled = job->NextRun.value_or("");
    run.State = demodb::RunState::Running;
    // Missed when the scheduled moment lies more than MissedAfterSeconds behind now: scheduled
    // 10:00, now 10:05 and a limit of 120 give 300 > 120, so missed.
    if (const auto moment = m_clock.MomentOf(run.Scheduled))
        run.Missed = moment->secsTo(m_clock.Now()) > m_settings.MissedAfterSeconds;
    std::optional<std::string> next;
    try {
        run.Values = ValuesForRun(*job, run.Scheduled);
        next = NextRunAfter(*job, run.Scheduled, run.RunNo);
    } catch (const std::exception& e) {
        run.Error = std::string("the conditions of this run cannot be made: ") + e.what();
        run.Values = job->Values;
    }
    m_runs.StartJobRun(jobId, next, run.RunNo);
    run.RunId = m_runs.AddClaimedRun(run, m_owner, LeaseUntil(), m_clock.LocalNow());
    // Keeps the returned job in step with what StartJobRun stored.
    job->NextRun = next;
    job->RunCount = run.RunNo;
    return Claimed{*job, run};
}

std::string QueueRunner::ValuesForRun(const demodb::JobRecord& job, const std::string& scheduled) const
{
    // Without date rules or a scheduled moment the stored values serve unchanged; otherwise the
    // rules are applied for the scheduled date, through JSON both ways.
    if (!job.DateRules || scheduled.empty())
        return job.Values;
    Variant values = demodb::VariantFromJson(job.Values);
    ApplyDateRules(values, demodb::VariantFromJson(*job.DateRules), ServerClock::RunMomentOf(scheduled).Date);
    return demodb::VariantToJson(values);
}

std::optional<std::string> QueueRunner::NextRunAfter(const demodb::JobRecord& job, const std::string& scheduled, int runNo) const
{
    // A job without a schedule, or a run without a scheduled moment, has no next run.
    if (!job.Schedule || scheduled.empty())
        return std::nullopt;
    const PeriodicSchedule schedule = ScheduleFromArray(demodb::VariantFromJson(*job.Schedule));
    const std::string now = m_clock.LocalNow();
    std::optional<RunMoment> next = NextRun(schedule, ServerClock::RunMomentOf(scheduled), runNo + 1);
    // Moments that passed while no server ran are not made one by one: the run made now stands
    // for them, and the job goes on from the first moment still to come.
    for (int skipped = 0; next && ServerClock::LocalTextOf(*next) <= now && skipped < 1000000; ++skipped)
        next = NextRun(schedule, *next, runNo + 1);
    // The loop stops after 1000000 skips, so the moment returned may then still be behind now.
    if (!next)
        return std::nullopt;
    return ServerClock::LocalTextOf(*next);
}

// --- Making and recording a run.

Variant QueueRunner::ParametersOf(const demodb::JobRecord& job, const Variant& values) const
{
    // Flag 0: the server's run opens no window.
    return VarArrayOf({Wide(job.JobId), Wide(""), Wide(job.Company), Wide(job.Submitter), Wide(job.DbName), values, Variant(0),
                       Wide(Upper(job.ReportKind)), Wide(job.JobKey + "0001"), Variant(0), Variant(1),
                       Wide(m_settings.InterfaceCodePage)});
}

std::optional<QueueRunner::Claimed> QueueRunner::Make(Claimed& claimed)
{
    demodb::JobRun& run = claimed.Run;
    // A run whose conditions could not be made is recorded as failed at once.
    if (run.Error)
        return Record(claimed, demodb::WorkerResult{false, 0, 0, {}, *run.Error}, {});
    // The run may have waited while the one before it was announced: it is still this
    // runner's only when its lease holds.
    if (std::chrono::steady_clock::now() - claimed.At > std::chrono::seconds(1) && !m_runs.RenewLease(run.RunId, m_owner, LeaseUntil()))
        return Claim();
    demodb::WorkerResult result;
    // Stays empty when NewRunFolder raises; Record and RemoveFolder accept that.
    std::string folder;
    try {
        folder = demodb::NewRunFolder(m_installation, run.JobId, "run" + std::to_string(run.RunNo));
        const Variant values = demodb::VariantFromJson(run.Values);
        result = m_worker.Run(ParametersOf(claimed.Job, values), folder, m_settings.RunTimeLimit,
                              [this, &run] { return m_runs.RenewLease(run.RunId, m_owner, LeaseUntil()); });
    } catch (const std::exception& e) {
        result.Error = e.what();
    }
    return Record(claimed, result, folder);
}

// Made with rows is published, and a publishing error makes it a failure. A failure is recorded as
// failed, no rows as empty; both remove the folder. Otherwise the run is finished and keeps its
// folder. Example: made, 0 rows, warning "w" gives empty with the empty-report note, and "w" goes
// only to the announcement.
std::optional<QueueRunner::Claimed> QueueRunner::Record(Claimed& claimed, const demodb::WorkerResult& result, const std::string& folder)
{
    demodb::JobRun& run = claimed.Run;
    run.Ended = m_clock.LocalNow();
    run.Note.reset();
    if (run.Missed)
        run.Note = "missed its run moment " + run.Scheduled + " while no server ran; made once when the server was back";
    std::string failure = result.Error;
    if (result.Made && result.Rows > 0) {
        try {
            demodb::PublishReport(m_installation, run.JobId, folder);
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    if (!result.Made || !failure.empty()) {
        run.State = demodb::RunState::Failed;
        run.Error = failure.empty() ? std::string("the report was not made") : failure;
        RemoveFolder(folder);
    } else if (result.Rows == 0) {
        run.State = demodb::RunState::Empty;
        run.Rows = 0;
        run.Note = JoinNotes(run.Note, "the report was empty: no report was sent");
        RemoveFolder(folder);
    } else {
        run.State = demodb::RunState::Finished;
        run.Rows = result.Rows;
        run.Folder = folder;
        if (!result.Warning.empty())
            run.Note = JoinNotes(run.Note, result.Warning);
    }
    std::optional<Claimed> following;
    std::vector<demodb::JobRun> lost;
    bool recorded = false;
    {
        demodb::SqlTransaction transaction(m_db.Handle());
        // A runner whose lease ran out lost the run to another: that one records it.
        if (m_runs.RenewLease(run.RunId, m_owner, LeaseUntil())) {
            m_runs.Finish(run);
            const bool made = run.State == demodb::RunState::Finished;
            m_runs.EndJobRun(run, made ? std::optional((fs::path(m_installation) / "Reports" / run.JobId).string()) : std::nullopt);
            recorded = true;
        }
        // The next run is claimed whether or not this one was recorded.
        following = TakeNext(lost);
        transaction.Commit();
    }
    FailLostRuns(lost);
    // Announcing and pruning follow the commit, and only for a run this runner recorded.
    if (recorded) {
        Announce(claimed.Job, run, result.Made ? result.Warning : std::string());
        RemoveOldReports(run.JobId);
    }
    return following;
}

void QueueRunner::FailLostRuns(const std::vector<demodb::JobRun>& lost)
{
    // Each run is copied because Announce writes its note into it; a run whose job is gone is not
    // announced.
    for (demodb::JobRun run : lost) {
        if (run.State != demodb::RunState::Failed)
            continue;
        if (const auto job = m_jobs.Find(run.JobId))
            Announce(*job, run);
    }
}

void QueueRunner::Announce(const demodb::JobRecord& job, demodb::JobRun& run, const std::string& remarks)
{
    // Without an announce handler the run's record is left as it is.
    if (!m_announce)
        return;
    std::string lines;
    try {
        for (const std::string& line : m_announce(EndedRun{job, run, remarks}))
            lines += (lines.empty() ? "" : "; ") + line;
    } catch (const std::exception& e) {
        // A raising handler leaves its message as the note, so the run is still recorded.
        lines = std::string("the recipients could not be notified: ") + e.what();
    }
    if (lines.empty())
        return;
    run.Note = JoinNotes(run.Note, lines);
    // Writes the run a second time, now with the announcement lines in its note.
    m_runs.Finish(run);
}

void QueueRunner::RemoveOldReports(const std::string& jobId)
{
    const QDateTime oldest = m_clock.Now().addDays(-m_settings.KeepDays);
    const std::vector<demodb::JobRun> kept = m_runs.KeptReports(jobId);
    // In KeptReports order, the first KeepRuns stay unless they ended before the cutoff; all after
    // them are removed. With KeepRuns 3 and KeepDays 30, the fourth goes at any age, and the
    // second goes when it ended 40 days ago.
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const auto ended = kept[i].Ended ? m_clock.MomentOf(*kept[i].Ended) : std::nullopt;
        if (i < static_cast<std::size_t>(m_settings.KeepRuns) && !(ended && *ended < oldest))
            continue;
        RemoveFolder(*kept[i].Folder);
        m_runs.MarkRemoved(kept[i].RunId);
    }
}

} // namespace kvtr::appserver
