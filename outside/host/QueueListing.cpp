/*
 * Builds the terminal listing of the work queue in English. A header row is followed by one padded
 * line per job. Under each job come indented lines for failure, notification, request and outcome
 * when asked, and report folder, then the job's runs under their own heading. A closing line gives
 * the job count. The database is opened read-only and must hold a work queue.
 */
#include "host/QueueListing.h"

#include "host/JobTexts.h"

#include "demodb/JobRuns.h"
#include "demodb/NotifyListing.h"

#include <filesystem>

namespace kvtr::host {

namespace {

constexpr demodb::Language Terminal = demodb::Language::Eng;

// A text padded to a width in characters (roughly: UTF-8 lead bytes), then two blanks.
std::string Column(std::string text, std::size_t width)
{
    // TerminalText runs first so the width is counted on the text as it will be printed.
    text = demodb::TerminalText(text);
    std::size_t chars = 0;
    for (const unsigned char c : text)
        chars += (c & 0xC0) != 0x80;
    // Text already at or past the width is kept whole, pushing the rest of its line right.
    if (chars < width)
        text.append(width - chars, ' ');
    return text + "  ";
}

std::string OrDash(const std::string& text)
{
    return text.empty() ? std::string("-") : text;
}

std::string JobLine(const demodb::JobRecord& job)
{
    return Column(job.JobId, 8) + Column(demodb::JobStateText(job.State, Terminal), 10) + Column(job.Program, 8)
        + Column(job.Submitter, 8) + Column(job.Company, 8) + Column(job.GenMode ? std::to_string(*job.GenMode) : "-", 4)
        + Column(job.RunAt.value_or("-"), 19) + Column(OrDash(NextRunText(job, Terminal)), 19)
        + demodb::TerminalText(job.Submitted) + "\n";
}

// The runs of a job, newest first, under a heading of their own.
std::string RunLines(const std::vector<demodb::JobRun>& runs)
{
    if (runs.empty())
        return {};
    std::string out = "    " + Column("RUN", 4) + Column("SCHEDULED", 19) + Column("STARTED", 19) + Column("ENDED", 19)
        + Column("STATE", 10) + Column("ROWS", 5) + "NOTE\n";
    for (const demodb::JobRun& run : runs) {
        std::string line = "    " + Column(std::to_string(run.RunNo), 4) + Column(ScheduledText(run, Terminal), 19)
            + Column(run.Started.value_or("-"), 19) + Column(run.Ended.value_or("-"), 19)
            + Column(demodb::JobStateText(run.State, Terminal), 10) + Column(run.Rows ? std::to_string(*run.Rows) : "-", 5)
            + demodb::TerminalText(RunNoteText(run, runs, Terminal));
        // Padding before an empty note leaves trailing blanks, which are stripped here.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out += line + "\n";
    }
    return out;
}

} // namespace

std::string QueueListing(const std::string& dbPath, demodb::JobListing listing)
{
    if (!std::filesystem::exists(dbPath))
        throw demodb::ESqlError("there is no demo database at " + dbPath);
    if (!std::filesystem::is_regular_file(dbPath))
        throw demodb::ESqlError(dbPath + " is not a file");
    // Listing only reads: a file of another program is neither changed nor taken over.
    const demodb::DemoDatabase db(dbPath, demodb::DemoDatabase::Access::ReadOnly);
    // A database without a work queue is refused before any job is read.
    if (!db.HasWorkQueue())
        throw demodb::ESqlError(dbPath + " is not the database of a work queue; it was left as it is");
    const std::vector<demodb::JobRecord> jobs = demodb::JobQueue(db).Jobs();
    if (jobs.empty())
        return "No jobs in the work queue of " + demodb::TerminalText(dbPath) + ".\n";
    const demodb::JobRuns runs(db);
    std::string out = Column("JOB", 8) + Column("STATE", 10) + Column("PROGRAM", 8) + Column("USER", 8) + Column("COMPANY", 8)
        + Column("MODE", 4) + Column("RUN AT", 19) + Column("NEXT RUN", 19) + "SUBMITTED\n";
    for (const demodb::JobRecord& job : jobs) {
        out += JobLine(job);
        if (const std::string reason = FailureText(job); !reason.empty())
            out += "    failed: " + demodb::TerminalText(reason) + "\n";
        if (const std::string notify = demodb::NotifyListingText(job.Environment); !notify.empty())
            out += "    notify: " + demodb::TerminalText(notify) + "\n";
        if (listing == demodb::JobListing::WithRequest) {
            out += "    request: " + demodb::TerminalText(job.Request) + "\n";
            if (job.Outcome)
                out += "    outcome: " + demodb::TerminalText(*job.Outcome) + " (" + demodb::TerminalText(job.OutcomeAt.value_or("")) + ")\n";
        }
        if (job.ReportFolder)
            out += "    report: " + demodb::TerminalText(*job.ReportFolder) + " (" + std::to_string(job.ReportRows.value_or(0)) + " rows)\n";
        // RunLines returns nothing for a job without runs, so no run heading appears under it.
        out += RunLines(runs.RunsOf(job.JobId));
    }
    // The count takes the singular only for exactly one job: "1 job", "3 jobs".
    out += std::to_string(jobs.size()) + (jobs.size() == 1 ? " job\n" : " jobs\n");
    return out;
}

} // namespace kvtr::host
