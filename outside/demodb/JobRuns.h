#pragma once
// The runs of the work queue's jobs: what each run used and made, and the lease a runner holds
// on a run while it makes the report.

#include "demodb/DemoDatabase.h"

#include <optional>
#include <string>
#include <vector>

namespace kvtr::demodb {

/// One run of a job. Moments are "YYYY-MM-DD hh:mm:ss" in the server's local time.
struct JobRun {
    long long RunId = 0;
    std::string JobId;
    int RunNo = 0;
    std::string Scheduled;             ///< the run moment it was due at; "" for at once
    std::optional<std::string> Started;
    std::optional<std::string> Ended;
    std::string State;                 ///< waiting, running, finished, empty, failed, cancelled
    int Attempt = 1;
    bool Missed = false;               ///< due while no server ran; run once when it was back
    std::optional<long long> RerunOf;  ///< the run this one repeats with the same values
    std::string Values;                ///< JSON of the condition values the run used
    std::optional<int> Rows;
    std::optional<std::string> Folder; ///< where its report files are (until retention removes them)
    std::optional<std::string> Error;
    std::optional<std::string> Note;
    bool Removed = false;              ///< its outputs were removed by retention
};

/// The run states.
namespace RunState {
inline constexpr const char* Waiting = "waiting";
inline constexpr const char* Running = "running";
inline constexpr const char* Finished = "finished";
inline constexpr const char* Empty = "empty";
inline constexpr const char* Failed = "failed";
inline constexpr const char* Cancelled = "cancelled";
} // namespace RunState

/// The job states of the work queue: "queued" (waiting for its next run), "running",
/// "finished", "failed", "cancelled", and "registered" for a client's direct action.
namespace JobState {
inline constexpr const char* Queued = "queued";
inline constexpr const char* Running = "running";
inline constexpr const char* Finished = "finished";
inline constexpr const char* Failed = "failed";
inline constexpr const char* Cancelled = "cancelled";
inline constexpr const char* Registered = "registered";
} // namespace JobState

class JobRuns {
public:
    explicit JobRuns(const DemoDatabase& db);

    /// The runs of a job, newest first.
    std::vector<JobRun> RunsOf(const std::string& jobId) const;
    std::optional<JobRun> FindRun(const std::string& jobId, int runNo) const;

    /// Cancels a job of requester that waits or repeats: it runs no more, a waiting run of it is
    /// dropped; a run under way finishes. False, with the reason in why, when requester has no
    /// such job or it is done already.
    bool Cancel(const std::string& jobId, const std::string& requester, std::string& why);

    /// Queues a new run of requester's job with the values of its run runNo; the server makes it
    /// as soon as it can. The new run's number, or none with the reason in why.
    std::optional<int> RunAgain(const std::string& jobId, int runNo, const std::string& requester, std::string& why);

    /// The reports of a job's runs kept on disk, newest first (runs whose outputs exist).
    std::vector<JobRun> KeptReports(const std::string& jobId) const;

    // --- The runner's steps; each is called inside the runner's transaction.

    /// Runs whose runner stopped holding them (its lease ran out before now, seconds since the
    /// epoch) are tried once more, or failed when they were tried already; answers them.
    std::vector<JobRun> RecoverExpiredLeases(long long now);
    /// The oldest waiting run (a run again, or a retry); none when no run waits.
    std::optional<JobRun> NextWaitingRun() const;
    /// The identifier of the job that is due first at localNow, or none.
    std::optional<std::string> NextDueJob(const std::string& localNow) const;
    /// Adds a run of the job and answers its identifier.
    long long AddRun(const JobRun& run);
    /// Adds a run that owner holds from now (started) until leaseUntil; answers its identifier.
    long long AddClaimedRun(const JobRun& run, const std::string& owner, long long leaseUntil, const std::string& started);
    /// Marks a run running under owner's lease until leaseUntil.
    void Claim(long long runId, const std::string& owner, long long leaseUntil, const std::string& started);
    /// Extends owner's lease; false when the run is no longer owner's.
    bool RenewLease(long long runId, const std::string& owner, long long leaseUntil);
    /// Records how a run ended (State, Ended, Rows, Folder, Error, Note of run) and clears its lease.
    void Finish(const JobRun& run);
    /// Sets a job's state.
    void SetJobState(const std::string& jobId, const std::string& state);
    /// A job's run starts: the job is running, with its next run and its count of runs.
    void StartJobRun(const std::string& jobId, const std::optional<std::string>& nextRun, int runCount);
    /// A job's run ended (run holds its state, rows, error and end): the job records the outcome,
    /// with report as its report when the run made one, and waits for its next run, or is
    /// finished or failed, unless it was cancelled meanwhile.
    void EndJobRun(const JobRun& run, const std::optional<std::string>& report);
    /// Notes that the outputs of a run were removed, keeping its history line.
    void MarkRemoved(long long runId);

private:
    std::vector<JobRun> Select(const std::string& where, const std::string& parameter, long long number = 0) const;

    const DemoDatabase& m_db;
};

/// "waiting", "running", ... as a person reads it in a language (UTF-8): a job's state
/// ("排队中" ...) and a run's state.
std::string JobStateText(const std::string& state, Language language);

} // namespace kvtr::demodb
