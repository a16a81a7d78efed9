#pragma once
// The runner of the work queue: takes the due runs of the queue one at a time, has the report
// made in the report process, records the run, makes its report the job's report, notifies the
// job's recipients, plans the next run of a periodic job and removes old reports.

#include "appserver/QueueSettings.h"
#include "demodb/ReportWorker.h"
#include "appserver/ServerClock.h"

#include "demodb/DemoDatabase.h"
#include "demodb/JobQueue.h"
#include "demodb/JobRuns.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kvtr::appserver {

/// A run that ended, as its notification tells it.
struct EndedRun {
    demodb::JobRecord Job;
    demodb::JobRun Run;
    std::string Remarks; ///< what the run could not do besides (a copy, a print, main items left out)
};

class QueueRunner {
public:
    /// Tells the recipients of a job about an ended run; answers the lines for the run's history
    /// (deliveries that did not happen and why).
    using Announcer = std::function<std::vector<std::string>(const EndedRun&)>;

    /// A runner of the queue of installation, whose report process is program (run with
    /// --worker). The database is the installation's registered one.
    QueueRunner(std::string installation, QueueSettings settings, std::string program);

    void SetAnnouncer(Announcer announcer) { m_announce = std::move(announcer); }
    const ServerClock& Clock() const { return m_clock; }
    const std::string& Owner() const { return m_owner; }

    /// Makes runs until nothing is due; answers how many were made.
    int RunDue();
    /// Makes due runs until stop is set (or the database file is removed), looking at the queue
    /// every PollSeconds.
    void Serve(const std::atomic<bool>& stop);

private:
    struct Claimed {
        demodb::JobRecord Job;
        demodb::JobRun Run;
        std::chrono::steady_clock::time_point At = std::chrono::steady_clock::now();
    };
    /// Takes the next due run in a transaction of its own.
    std::optional<Claimed> Claim();
    /// Takes the next due run inside the caller's transaction; runs whose runner was lost are
    /// added to lost.
    std::optional<Claimed> TakeNext(std::vector<demodb::JobRun>& lost);
    std::optional<Claimed> ClaimDueJob(const std::string& jobId);
    /// The values of a job for the run day of a run moment: the date rules applied.
    std::string ValuesForRun(const demodb::JobRecord& job, const std::string& scheduled) const;
    std::optional<std::string> NextRunAfter(const demodb::JobRecord& job, const std::string& scheduled, int runNo) const;
    /// Makes and records a run; the transaction that records it takes the next due run, answered.
    std::optional<Claimed> Make(Claimed& claimed);
    std::optional<Claimed> Record(Claimed& claimed, const demodb::WorkerResult& result, const std::string& folder);
    void FailLostRuns(const std::vector<demodb::JobRun>& lost);
    void Announce(const demodb::JobRecord& job, demodb::JobRun& run, const std::string& remarks = {});
    void RemoveOldReports(const std::string& jobId);
    Variant ParametersOf(const demodb::JobRecord& job, const Variant& values) const;
    long long LeaseUntil() const;

    std::string m_installation;
    QueueSettings m_settings;
    ServerClock m_clock;
    demodb::DemoDatabase m_db;
    demodb::JobRuns m_runs;
    demodb::JobQueue m_jobs;
    demodb::ReportWorker m_worker;
    std::string m_owner;
    Announcer m_announce;
    long long m_recoveredAt = 0; ///< when lost runs were last looked for (seconds since the epoch)
};

} // namespace kvtr::appserver
