#pragma once
// The work queue of the demo database: job requests stored by the application server.

#include "demodb/DemoDatabase.h"

#include <kvtr/Variant.h>

#include <optional>
#include <string>
#include <vector>

namespace kvtr::demodb {

/// Which server operation stored a job: Request queues it for the server,
/// Request1 registers a direct action that the client runs itself.
enum class JobSource { Request, Request1 };

/// One stored job. Texts are UTF-8; the request parts are JSON (see VariantJson.h).
struct JobRecord {
    std::string JobId;
    std::string JobKey;      ///< the first eight characters of JobId
    std::string Source;      ///< "Request" or "Request1"
    std::string State;       ///< see JobState in JobRuns.h
    std::string Program;
    std::string Company;
    std::string Submitter;
    std::string DbName;
    std::string ReportKind;
    std::optional<int> GenMode;
    std::optional<std::string> RunAt;
    std::string Computer;
    std::string Submitted;
    std::string Environment;
    std::string Texts;
    std::string Values;
    std::optional<std::string> Schedule;
    std::optional<std::string> DateRules;
    std::string Request;
    std::optional<std::string> Outcome;
    std::optional<std::string> OutcomeAt;
    std::optional<std::string> ReportFolder; ///< where the generator wrote the job's report
    std::optional<int> ReportRows;
    std::optional<std::string> ReportAt;
    std::optional<std::string> NextRun; ///< when it runs next ("" at once); none once it runs no more
    int RunCount = 0;                   ///< runs made so far
    std::string ReportToken;            ///< the secret of its web report address; never logged or listed
};

class JobQueue {
public:
    explicit JobQueue(const DemoDatabase& db);

    /// Stores a request whose shape has been checked (element 0 the environment
    /// rows 1..n, elements 1 and 2 the texts and values, 3 and 4 the schedule and
    /// date rules of a periodic job) in one transaction, and answers the new job
    /// identifier. Byte strings in the request are read in narrowCodePage.
    std::string Add(const Variant& request, JobSource source, const std::string& computer = {}, int narrowCodePage = 936);

    /// Records the outcome of a job's run; false when there is no such job.
    bool RecordOutcome(const std::string& jobId, const std::string& outcome, double when);

    /// Records that a run of a job failed: the reason is its outcome, and the job is failed
    /// then, unless it is periodic. False when there is no such job.
    bool RecordFailure(const std::string& jobId, const std::string& reason, double when);

    /// Records the report the generator wrote for a job: its folder and its number of rows; the
    /// job is finished then, unless it is periodic. False when there is no such job (a direct
    /// query that was not logged).
    bool RecordReport(const std::string& jobId, const std::string& folder, int rows, double when);

    /// Every job, oldest first.
    std::vector<JobRecord> Jobs() const;
    std::optional<JobRecord> Find(const std::string& jobId) const;

    /// The identifier of the n-th job: "J" and seven base-36 digits, so the first
    /// eight characters of every identifier differ (and make the job key).
    static std::string JobIdOf(long long n);

private:
    std::vector<JobRecord> Select(const std::string& where, const std::optional<std::string>& parameter) const;

    const DemoDatabase& m_db;
};

/// A stored text as it may be written to a terminal: control characters (C0, DEL and C1), which
/// could move the cursor, clear the screen or change the terminal's settings, are shown escaped
/// ("\x1b", "\u009b"); everything else is kept.
std::string TerminalText(const std::string& utf8);

/// How much ListJobs shows of each job.
enum class JobListing { Summary, WithRequest };

/// The jobs of the demo database at dbPath as text lines for a terminal (UTF-8), control
/// characters of the stored texts shown escaped ("\x1b"). The file is only read. Raises
/// ESqlError when there is no file at that path or the file is no demo database with a work queue.
std::string ListJobs(const std::string& dbPath, JobListing listing = JobListing::Summary);

} // namespace kvtr::demodb
