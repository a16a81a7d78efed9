/*
 * Keeps the run history of work-queue jobs in the JOBRUNS table, and moves jobs in JOBQUEUE
 * through their states as runs are added, claimed, leased, finished and removed. Every read of
 * runs goes through one column list and ReadRun, so a change to the column order must be made in
 * both places. The client actions, Cancel and RunAgain, check that the requester submitted the job
 * and change both tables inside their own SqlTransaction. The runner's steps write without a
 * transaction of their own and rely on the caller's. Statements come from the database's cache and
 * are bound by position, with ?1 holding the run or job identifier in most of them.
 */
#include "demodb/JobRuns.h"

#include "demodb/SqlTransaction.h"

#include "platform/runtime/CodePage.h"

#include <sqlite3.h>

namespace kvtr::demodb {
namespace {

// ReadRun reads these columns by position, 0 to 15. Each WHERE text passed to Select is appended
// after the trailing space.
const char* const RunColumns = "SELECT RUNID, JOBID, RUNNO, SCHEDULED, STARTED, ENDED, STATE, ATTEMPT, MISSED, RERUNOF, "
                               "VALUEARR, ROWCOUNT, FOLDER, ERROR, NOTE, REMOVED FROM JOBRUNS ";

// Copies one result row into a JobRun. A NULL in RERUNOF or ROWCOUNT leaves the optional empty,
// and MISSED and REMOVED become true for any nonzero value.
JobRun ReadRun(const SqlStatement& row)
{
    JobRun run;
    run.RunId = row.Int(0);
    run.JobId = row.Text(1);
    run.RunNo = static_cast<int>(row.Int(2));
    run.Scheduled = row.Text(3);
    run.Started = row.OptionalText(4);
    run.Ended = row.OptionalText(5);
    run.State = row.Text(6);
    run.Attempt = static_cast<int>(row.Int(7));
    run.Missed = row.Int(8) != 0;
    if (!row.IsNull(9))
        run.RerunOf = row.Int(9);
    run.Values = row.Text(10);
    if (!row.IsNull(11))
        run.Rows = static_cast<int>(row.Int(11));
    run.Folder = row.OptionalText(12);
    run.Error = row.OptionalText(13);
    run.Note = row.OptionalText(14);
    run.Removed = row.Int(15) != 0;
    return run;
}

} // namespace

JobRuns::JobRuns(const DemoDatabase& db)
    : m_db(db)
{
}

// Binds at most two values. A non-empty parameter goes to ?1; a nonzero number goes to ?2, or to
// ?1 when no text was bound, as in a WHERE text with a single numeric slot. An empty text or a
// zero is left unbound, which SQLite reads as NULL.
std::vector<JobRun> JobRuns::Select(const std::string& where, const std::string& parameter, long long number) const
{
    auto query = m_db.Cached(RunColumns + where);
    if (!parameter.empty())
        query->Bind(1, parameter);
    if (number != 0)
        query->Bind(parameter.empty() ? 1 : 2, number);
    std::vector<JobRun> runs;
    while (query->Step())
        runs.push_back(ReadRun(*query));
    return runs;
}

std::vector<JobRun> JobRuns::RunsOf(const std::string& jobId) const
{
    // When JOBQUEUE has no NEXTRUN column, the database answers no runs and JOBRUNS is not
    // queried.
    if (!m_db.HasColumn("JOBQUEUE", "NEXTRUN"))
        return {};
    return Select("WHERE JOBID = ?1 ORDER BY RUNNO DESC", jobId);
}

std::optional<JobRun> JobRuns::FindRun(const std::string& jobId, int runNo) const
{
    // Only the first matching row is answered.
    auto runs = Select("WHERE JOBID = ?1 AND RUNNO = ?2", jobId, runNo);
    return runs.empty() ? std::nullopt : std::optional(runs.front());
}

std::vector<JobRun> JobRuns::KeptReports(const std::string& jobId) const
{
    // Only finished runs with a folder that retention has not marked removed count. Empty and
    // failed runs are left out even when they have a folder.
    return Select("WHERE JOBID = ?1 AND FOLDER IS NOT NULL AND REMOVED = 0 AND STATE = 'finished' ORDER BY RUNNO DESC", jobId);
}

bool JobRuns::Cancel(const std::string& jobId, const std::string& requester, std::string& why)
{
    SqlTransaction transaction(m_db.Handle());
    // COLLATE NOCASE makes the submitter match the requester regardless of letter case. A job of
    // another submitter reads as no job at all.
    auto state = m_db.Cached("SELECT STATE, SOURCE FROM JOBQUEUE WHERE JOBID = ?1 AND SUBMITTER = ?2 COLLATE NOCASE");
    state->Bind(1, jobId).Bind(2, requester);
    if (!state->Step()) {
        why = "there is no job " + jobId + " of " + requester + " in the work queue";
        return false;
    }
    const std::string current = state->Text(0);
    // A job in any other state can still be cancelled while one of its runs waits, for example a
    // run queued by RunAgain after the job finished.
    const bool waitingRun = Select("WHERE JOBID = ?1 AND STATE = 'waiting'", jobId).size() > 0;
    if (current != JobState::Queued && current != JobState::Running && !waitingRun) {
        why = "job " + jobId + " is " + current + "; only a waiting or repeating job can be cancelled";
        return false;
    }
    // Waiting runs are dropped. A run already running keeps its state and ends through Finish and
    // EndJobRun, where the CASE keeps the job cancelled.
    m_db.Cached("UPDATE JOBRUNS SET STATE = 'cancelled' WHERE JOBID = ?1 AND STATE = 'waiting'")->Bind(1, jobId).Run();
    // A run under way finishes; the job runs no more after it.
    m_db.Cached("UPDATE JOBQUEUE SET STATE = 'cancelled', NEXTRUN = NULL WHERE JOBID = ?1")->Bind(1, jobId).Run();
    // Both updates commit together. The earlier returns leave without Commit.
    transaction.Commit();
    return true;
}

std::optional<int> JobRuns::RunAgain(const std::string& jobId, int runNo, const std::string& requester, std::string& why)
{
    SqlTransaction transaction(m_db.Handle());
    auto owner = m_db.Cached("SELECT 1 FROM JOBQUEUE WHERE JOBID = ?1 AND SUBMITTER = ?2 COLLATE NOCASE");
    owner->Bind(1, jobId).Bind(2, requester);
    if (!owner->Step()) {
        why = "there is no job " + jobId + " of " + requester + " in the work queue";
        return std::nullopt;
    }
    const std::optional<JobRun> past = FindRun(jobId, runNo);
    // Only an ended run can be repeated: one that is finished, empty, failed or cancelled.
    if (!past || past->State == RunState::Waiting || past->State == RunState::Running) {
        why = past ? "run " + std::to_string(runNo) + " of job " + jobId + " has not ended yet"
                   : "job " + jobId + " has no run " + std::to_string(runNo);
        return std::nullopt;
    }
    // The new number is one past the job's highest run number. Runs 1 to 3 give 4, and a job with
    // no runs gives 1.
    auto count = m_db.Cached("SELECT COALESCE(MAX(RUNNO), 0) + 1 FROM JOBRUNS WHERE JOBID = ?1");
    count->Bind(1, jobId);
    count->Step();
    // Scheduled stays empty and Attempt stays 1, so the run is due at once and sorts ahead of
    // scheduled runs in NextWaitingRun.
    JobRun again;
    again.JobId = jobId;
    again.RunNo = static_cast<int>(count->Int(0));
    again.State = RunState::Waiting;
    again.RerunOf = past->RunId;
    again.Values = past->Values;
    AddRun(again);
    // MAX keeps RUNCOUNT from going down when it already exceeds the new run number.
    m_db.Cached("UPDATE JOBQUEUE SET RUNCOUNT = MAX(RUNCOUNT, ?2) WHERE JOBID = ?1")->Bind(1, jobId).Bind(2, again.RunNo).Run();
    transaction.Commit();
    return again.RunNo;
}

std::vector<JobRun> JobRuns::RecoverExpiredLeases(long long now)
{
    std::vector<JobRun> lost;
    // A run counts as lost while its state is still running and its lease end, in seconds, lies
    // before now. Finish clears the lease and the running state, so an ended run never matches.
    auto query = m_db.Cached(RunColumns + std::string("WHERE STATE = 'running' AND LEASE_UNTIL < ?1"));
    query->Bind(1, now);
    while (query->Step())
        lost.push_back(ReadRun(*query));
    for (JobRun& run : lost) {
        // A run is tried twice at most: the runner that held it may have died because of it.
        if (run.Attempt < 2) {
            // A run at attempt 1 goes to attempt 2 and waits again. A run whose lease runs out at
            // attempt 2 or later is failed instead.
            m_db.Cached("UPDATE JOBRUNS SET STATE = 'waiting', ATTEMPT = ATTEMPT + 1, LEASE_OWNER = NULL, LEASE_UNTIL = NULL, "
                        "NOTE = 'the runner stopped during the run; tried once more' WHERE RUNID = ?1")
                ->Bind(1, run.RunId)
                .Run();
            // The answered copies are changed to match what was written, so the caller sees each
            // run's new state.
            run.State = RunState::Waiting;
        } else {
            m_db.Cached("UPDATE JOBRUNS SET STATE = 'failed', LEASE_OWNER = NULL, LEASE_UNTIL = NULL, "
                         "ERROR = 'the runner stopped during the run twice' WHERE RUNID = ?1")
                ->Bind(1, run.RunId)
                .Run();
            run.State = RunState::Failed;
            run.Error = "the runner stopped during the run twice";
        }
    }
    return lost;
}

std::optional<JobRun> JobRuns::NextWaitingRun() const
{
    // Runs are taken by due moment, then by insertion. The fixed-width moment text sorts in time
    // order, and an empty moment (at once) sorts first.
    auto runs = Select("WHERE STATE = 'waiting' ORDER BY SCHEDULED, RUNID LIMIT 1", {});
    return runs.empty() ? std::nullopt : std::optional(runs.front());
}

std::optional<std::string> JobRuns::NextDueJob(const std::string& localNow) const
{
    // Only queued jobs from Request, not Request1 direct actions, with a next run at or before
    // localNow are due. The comparison is on text, so localNow needs the same "YYYY-MM-DD
    // hh:mm:ss" form. A NEXTRUN of "" is due at once and comes first.
    auto query = m_db.Cached("SELECT JOBID FROM JOBQUEUE WHERE STATE = 'queued' AND SOURCE = 'Request' "
                                      "AND NEXTRUN IS NOT NULL AND NEXTRUN <= ?1 ORDER BY NEXTRUN, JOBID LIMIT 1");
    query->Bind(1, localNow);
    if (!query->Step())
        return std::nullopt;
    return query->Text(0);
}

long long JobRuns::AddRun(const JobRun& run)
{
    // An unset RerunOf leaves ?7 unbound, so it is stored as NULL. The answer is the last inserted
    // rowid on the shared handle, so no other insert may come between.
    auto insert = m_db.Cached("INSERT INTO JOBRUNS (JOBID, RUNNO, SCHEDULED, STATE, ATTEMPT, MISSED, RERUNOF, VALUEARR, NOTE) "
                                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    insert->Bind(1, run.JobId).Bind(2, run.RunNo).Bind(3, run.Scheduled).Bind(4, run.State).Bind(5, run.Attempt);
    insert->Bind(6, run.Missed ? 1 : 0);
    if (run.RerunOf)
        insert->Bind(7, *run.RerunOf);
    insert->Bind(8, run.Values).Bind(9, run.Note).Run();
    return sqlite3_last_insert_rowid(m_db.Handle());
}

long long JobRuns::AddClaimedRun(const JobRun& run, const std::string& owner, long long leaseUntil, const std::string& started)
{
    // The run is stored already running at attempt 1 and under owner's lease, without passing
    // through the waiting state. Its Error is stored from the start.
    auto insert = m_db.Cached("INSERT INTO JOBRUNS (JOBID, RUNNO, SCHEDULED, STATE, ATTEMPT, MISSED, VALUEARR, ERROR, STARTED, "
                              "LEASE_OWNER, LEASE_UNTIL) VALUES (?1, ?2, ?3, 'running', 1, ?4, ?5, ?6, ?7, ?8, ?9)");
    insert->Bind(1, run.JobId).Bind(2, run.RunNo).Bind(3, run.Scheduled).Bind(4, run.Missed ? 1 : 0).Bind(5, run.Values);
    insert->Bind(6, run.Error).Bind(7, started).Bind(8, owner).Bind(9, leaseUntil).Run();
    return sqlite3_last_insert_rowid(m_db.Handle());
}

void JobRuns::Claim(long long runId, const std::string& owner, long long leaseUntil, const std::string& started)
{
    // The update has no condition on the run's current state. The caller chooses the run, for
    // example with NextWaitingRun, inside the same transaction.
    m_db.Cached("UPDATE JOBRUNS SET STATE = 'running', LEASE_OWNER = ?2, LEASE_UNTIL = ?3, STARTED = ?4 WHERE RUNID = ?1")
        ->Bind(1, runId)
        .Bind(2, owner)
        .Bind(3, leaseUntil)
        .Bind(4, started)
        .Run();
}

bool JobRuns::RenewLease(long long runId, const std::string& owner, long long leaseUntil)
{
    // The update matches only while the run is still running under owner. Once
    // RecoverExpiredLeases has requeued or failed the run, or another runner has claimed it, no
    // row changes.
    m_db.Cached("UPDATE JOBRUNS SET LEASE_UNTIL = ?3 WHERE RUNID = ?1 AND LEASE_OWNER = ?2 AND STATE = 'running'")
        ->Bind(1, runId)
        .Bind(2, owner)
        .Bind(3, leaseUntil)
        .Run();
    // sqlite3_changes counts the rows changed by this update on the shared handle.
    return sqlite3_changes(m_db.Handle()) > 0;
}

void JobRuns::Finish(const JobRun& run)
{
    // When Rows is none, ?4 stays unbound and ROWCOUNT becomes NULL. Clearing the lease together
    // with the state keeps the ended run out of RecoverExpiredLeases.
    auto update = m_db.Cached("UPDATE JOBRUNS SET STATE = ?2, ENDED = ?3, ROWCOUNT = ?4, FOLDER = ?5, ERROR = ?6, NOTE = ?7, "
                                       "LEASE_OWNER = NULL, LEASE_UNTIL = NULL WHERE RUNID = ?1");
    update->Bind(1, run.RunId).Bind(2, run.State).Bind(3, run.Ended);
    if (run.Rows)
        update->Bind(4, *run.Rows);
    update->Bind(5, run.Folder).Bind(6, run.Error).Bind(7, run.Note).Run();
}

void JobRuns::SetJobState(const std::string& jobId, const std::string& state)
{
    m_db.Cached("UPDATE JOBQUEUE SET STATE = ?2 WHERE JOBID = ?1")->Bind(1, jobId).Bind(2, state).Run();
}

void JobRuns::StartJobRun(const std::string& jobId, const std::optional<std::string>& nextRun, int runCount)
{
    m_db.Cached("UPDATE JOBQUEUE SET NEXTRUN = ?2, RUNCOUNT = ?3, STATE = 'running' WHERE JOBID = ?1")
        ->Bind(1, jobId)
        .Bind(2, nextRun)
        .Bind(3, runCount)
        .Run();
}

void JobRuns::EndJobRun(const JobRun& run, const std::optional<std::string>& report)
{
    // A failed run's outcome is its error text, or empty when it has none. Any other run's outcome
    // is its state, such as finished or empty.
    const bool failed = run.State == RunState::Failed;
    // A null report keeps the job's earlier report folder, rows and time. A cancelled job stays
    // cancelled. A job with a next run returns to queued, even after a failed run. Otherwise ?6
    // chooses failed or finished.
    auto update = m_db.Cached(
        "UPDATE JOBQUEUE SET OUTCOME = ?2, OUTCOME_AT = ?3, "
        "REPORTFOLDER = COALESCE(?4, REPORTFOLDER), REPORTROWS = CASE WHEN ?4 IS NULL THEN REPORTROWS ELSE ?5 END, "
        "REPORTAT = CASE WHEN ?4 IS NULL THEN REPORTAT ELSE ?3 END, "
        "STATE = CASE WHEN STATE = 'cancelled' THEN STATE WHEN NEXTRUN IS NOT NULL THEN 'queued' WHEN ?6 THEN 'failed' ELSE 'finished' END "
        "WHERE JOBID = ?1");
    update->Bind(1, run.JobId).Bind(2, failed ? run.Error.value_or("") : run.State).Bind(3, run.Ended);
    update->Bind(4, report).Bind(5, run.Rows.value_or(0)).Bind(6, failed ? 1 : 0).Run();
}

void JobRuns::MarkRemoved(long long runId)
{
    m_db.Cached("UPDATE JOBRUNS SET REMOVED = 1 WHERE RUNID = ?1")->Bind(1, runId).Run();
}

std::string JobStateText(const std::string& state, Language language)
{
    struct Word {
        const char* state;
        const char16_t* chs;
        const char16_t* cht;
        const char16_t* eng;
    };
    // Job and run states share one table, so queued and waiting read alike.
    static const Word words[] = {
        {JobState::Queued, u"排队中", u"排隊中", u"waiting"},
        {RunState::Waiting, u"排队中", u"排隊中", u"waiting"},
        {JobState::Running, u"运行中", u"執行中", u"running"},
        {JobState::Finished, u"已完成", u"已完成", u"finished"},
        {RunState::Empty, u"完成 (报表为空)", u"完成 (報表為空)", u"finished (empty report)"},
        {JobState::Failed, u"失败", u"失敗", u"failed"},
        {JobState::Cancelled, u"已取消", u"已取消", u"cancelled"},
        {JobState::Registered, u"已登记", u"已登記", u"registered"},
    };
    // A state missing from the table is answered unchanged. Any language other than Cht or Eng
    // gets the first, Simplified Chinese, words.
    for (const Word& w : words)
        if (state == w.state)
            return WideToUtf8(language == Language::Cht ? w.cht : language == Language::Eng ? w.eng : w.chs);
    return state;
}

} // namespace kvtr::demodb
