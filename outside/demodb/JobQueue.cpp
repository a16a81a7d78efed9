/*
 * Keeps the work queue's jobs in the JOBQUEUE table. Add turns a request variant into a row
 * numbered from JOBSEQ inside one transaction. RecordOutcome, RecordFailure and RecordReport
 * update a job after its run; jobs with a SCHEDULE keep their state on failure and report. Select
 * reads rows into JobRecord, and ListJobs formats them for a terminal, escaping control characters
 * through TerminalText.
 */
#include "demodb/JobQueue.h"

#include "demodb/NotifyListing.h"
#include "demodb/SqlTransaction.h"
#include "demodb/VariantJson.h"

#include "platform/runtime/CodePage.h"
#include "platform/runtime/DateTime.h"
#include "schedule/ScheduleArrays.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>

namespace kvtr::demodb {
namespace {

// ReadRecord reads these as columns 0 to 20, and the report columns appended after them as 21 to
// 26.
const char* const SelectColumns =
    "SELECT JOBID, JOBKEY, SOURCE, STATE, PROGRAM, COMPANY, SUBMITTER, DBNAME, REPORTKIND, GENMODE, RUNAT, COMPUTER, "
    "SUBMITTED, ENVIRONMENT, TEXTS, VALUEARR, SCHEDULE, DATERULES, REQUEST, OUTCOME, OUTCOME_AT, ";
// A file of an older version, opened only to be read, has no report columns yet.
const char* const ReportColumns = "REPORTFOLDER, REPORTROWS, REPORTAT, NEXTRUN, RUNCOUNT, REPORTTOKEN FROM JOBQUEUE ";
// The same six columns as constants, so ReadRecord's column numbers stay valid on older files.
const char* const NoReportColumns = "NULL, NULL, NULL, NULL, 0, NULL FROM JOBQUEUE ";

// Column numbers must follow the order of SelectColumns and the appended report columns; NULL
// GENMODE and REPORTROWS leave those optionals empty.
JobRecord ReadRecord(const SqlStatement& row)
{
    JobRecord job;
    job.JobId = row.Text(0);
    job.JobKey = row.Text(1);
    job.Source = row.Text(2);
    job.State = row.Text(3);
    job.Program = row.Text(4);
    job.Company = row.Text(5);
    job.Submitter = row.Text(6);
    job.DbName = row.Text(7);
    job.ReportKind = row.Text(8);
    if (!row.IsNull(9))
        job.GenMode = static_cast<int>(row.Int(9));
    job.RunAt = row.OptionalText(10);
    job.Computer = row.Text(11);
    job.Submitted = row.Text(12);
    job.Environment = row.Text(13);
    job.Texts = row.Text(14);
    job.Values = row.Text(15);
    job.Schedule = row.OptionalText(16);
    job.DateRules = row.OptionalText(17);
    job.Request = row.Text(18);
    job.Outcome = row.OptionalText(19);
    job.OutcomeAt = row.OptionalText(20);
    job.ReportFolder = row.OptionalText(21);
    if (!row.IsNull(22))
        job.ReportRows = static_cast<int>(row.Int(22));
    job.ReportAt = row.OptionalText(23);
    job.NextRun = row.OptionalText(24);
    job.RunCount = static_cast<int>(row.Int(25));
    job.ReportToken = row.Text(26);
    return job;
}

// The text of an environment row, or "" when the row is missing.
std::string EnvText(const Variant& env, int row, int codePage)
{
    // A row past the array's end, or an empty or null one, gives "": an environment with high
    // bound 5 asked for row 9 gives "".
    if (row > env.HighBound() || env[row].IsEmptyOrNull())
        return {};
    const Variant& v = env[row];
    // Wide text converts directly, narrow text through the given code page, and any other type by
    // its own text.
    if (v.IsWide())
        return WideToUtf8(v.ToWide());
    if (v.Type() == VarType::String)
        return CodePageToUtf8(codePage, v.ToString());
    return v.ToString();
}

// The first run of a periodic job submitted now: the schedule's first run, the run time the form
// sent when the schedule cannot say.
std::string FirstRunText(const Variant& schedule, const std::optional<std::string>& runAt)
{
    // Takes the date from characters 0–3, 5–6 and 8–9 as eight digits, the hour from 11 and the
    // minute from 14.
    const std::string now = DateTimeText(Now());
    const RunMoment moment{now.substr(0, 4) + now.substr(5, 2) + now.substr(8, 2), std::stoi(now.substr(11, 2)), std::stoi(now.substr(14, 2))};
    if (const auto first = FirstRun(ScheduleFromArray(schedule), moment)) {
        char text[32];
        // The eight-digit date is split back into "YYYY-MM-DD hh:mm:00".
        std::snprintf(text, sizeof text, "%s-%s-%s %02d:%02d:00", first->Date.substr(0, 4).c_str(), first->Date.substr(4, 2).c_str(),
                      first->Date.substr(6, 2).c_str(), first->Hour, first->Minute);
        return text;
    }
    // No first run from the schedule: the form's run time, or "" when it sent none.
    return runAt.value_or(std::string());
}

std::string Column(std::string text, size_t width)
{
    // Escaping comes first so that the escapes count toward the width.
    text = TerminalText(text);
    // Width in characters of a UTF-8 text, roughly: count lead bytes only.
    size_t chars = 0;
    // Skips continuation bytes (10xxxxxx): a three-byte character counts as one. Padding "AB" to
    // width 8 adds 6 spaces plus the 2-space gap; longer text is not cut.
    for (const unsigned char c : text)
        chars += (c & 0xC0) != 0x80;
    if (chars < width)
        text.append(width - chars, ' ');
    return text + "  ";
}

// Why a stored job cannot be read, empty when it can: its request parts must be variant JSON.
std::string DamageOf(const JobRecord& job)
{
    // Environment, Texts and Values must each parse as a variant array; a parse error's message
    // becomes the reason.
    for (const std::string* part : {&job.Environment, &job.Texts, &job.Values}) {
        try {
            if (!VariantFromJson(*part).IsArray())
                return "a part of its request is not an array";
        } catch (const std::exception& e) {
            return e.what();
        }
    }
    return {};
}

std::string JobLines(const JobRecord& job, JobListing listing)
{
    std::string out = Column(job.JobId, 8);
    // A damaged job shows only its id and reason, so one bad row does not stop the listing.
    if (const std::string damage = DamageOf(job); !damage.empty())
        return out + "damaged: " + TerminalText(damage) + "\n";
    out += Column(job.State, 10) + Column(job.Program, 8) + Column(job.Submitter, 8) + Column(job.Company, 8)
        + Column(job.GenMode ? std::to_string(*job.GenMode) : "-", 4) + Column(job.RunAt.value_or("-"), 19)
        + TerminalText(job.Submitted) + "\n";
    if (const std::string notify = NotifyListingText(job.Environment); !notify.empty())
        out += "    notify: " + TerminalText(notify) + "\n";
    // Request and outcome appear only in the WithRequest listing; the report line appears whenever
    // a folder is recorded.
    if (listing == JobListing::WithRequest) {
        out += "    request: " + TerminalText(job.Request) + "\n";
        if (job.Outcome)
            out += "    outcome: " + TerminalText(*job.Outcome) + " (" + TerminalText(job.OutcomeAt.value_or("")) + ")\n";
    }
    if (job.ReportFolder)
        out += "    report: " + TerminalText(*job.ReportFolder) + " (" + std::to_string(job.ReportRows.value_or(0)) + " rows)\n";
    return out;
}

} // namespace

std::string TerminalText(const std::string& utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // At the end next is 0, so a trailing lone C2 byte is copied as it is.
        const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
        char escaped[8];
        if (c < 0x20 || c == 0x7f) {
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else if (c == 0xc2 && next >= 0x80 && next <= 0x9f) {
            std::snprintf(escaped, sizeof escaped, "\\u%04x", next);
            out += escaped;
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

JobQueue::JobQueue(const DemoDatabase& db)
    : m_db(db)
{
}

// 'J' followed by seven base-36 digits, zero-padded: n = 37 gives "J0000011", and n = 0 gives
// "J0000000".
std::string JobQueue::JobIdOf(long long n)
{
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string id(8, '0');
    id[0] = 'J';
    for (int i = 7; i >= 1 && n > 0; --i, n /= 36)
        id[i] = digits[n % 36];
    return id;
}

std::string JobQueue::Add(const Variant& request, JobSource source, const std::string& computer, int narrowCodePage)
{
    const Variant& env = request[0];
    // A request with elements [3] and [4] carries a schedule and date rules, which makes the job
    // periodic.
    const bool periodic = request.HighBound() >= 4;
    std::optional<std::string> runAt;
    // Environment row 11 holds the set run time when it is a date, and row 10 holds the mode when
    // it is an integer.
    if (env.HighBound() >= 11 && env[11].Type() == VarType::Date)
        runAt = DateTimeText(env[11].ToDate());
    const bool hasMode = env.HighBound() >= 10 && env[10].Type() == VarType::Integer;

    // Taking the number and inserting the row happen in one transaction, committed only after the
    // insert.
    SqlTransaction transaction(m_db.Handle());
    // RETURNING NEXTVAL - 1 answers the value before the increment, so the stored value is the
    // next job's number.
    SqlStatement next = m_db.Prepare("UPDATE JOBSEQ SET NEXTVAL = NEXTVAL + 1 WHERE NAME = 'JOB' RETURNING NEXTVAL - 1");
    if (!next.Step())
        throw ESqlError("the job sequence of the demo database is missing");
    const std::string jobId = JobIdOf(next.Int(0));
    next.Reset();

    // SQLite fills REPORTTOKEN with 32 lowercase hex digits made from 16 random bytes.
    SqlStatement insert = m_db.Prepare(
        "INSERT INTO JOBQUEUE (JOBID, JOBKEY, SOURCE, STATE, PROGRAM, COMPANY, SUBMITTER, DBNAME, REPORTKIND, GENMODE, RUNAT, "
        "COMPUTER, SUBMITTED, ENVIRONMENT, TEXTS, VALUEARR, SCHEDULE, DATERULES, REQUEST, NEXTRUN, REPORTTOKEN) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, "
        "lower(hex(randomblob(16))))");
    // JobIdOf always gives eight characters, so the key equals the id.
    insert.Bind(1, jobId).Bind(2, jobId.substr(0, 8));
    // Only JobSource::Request jobs are queued; any other source is stored as registered.
    insert.Bind(3, source == JobSource::Request ? "Request" : "Request1");
    insert.Bind(4, source == JobSource::Request ? "queued" : "registered");
    // Environment rows 1, 4, 5, 6 and 9 become program, company, submitter, database name and
    // report kind.
    insert.Bind(5, EnvText(env, 1, narrowCodePage)).Bind(6, EnvText(env, 4, narrowCodePage));
    insert.Bind(7, EnvText(env, 5, narrowCodePage)).Bind(8, EnvText(env, 6, narrowCodePage));
    insert.Bind(9, EnvText(env, 9, narrowCodePage));
    // Without an integer mode GENMODE stays unbound and so NULL.
    if (hasMode)
        insert.Bind(10, env[10].ToInt());
    insert.Bind(11, runAt).Bind(12, computer).Bind(13, DateTimeText(Now()));
    insert.Bind(14, VariantToJson(request[0], narrowCodePage));
    insert.Bind(15, VariantToJson(request[1], narrowCodePage));
    insert.Bind(16, VariantToJson(request[2], narrowCodePage));
    // One-off jobs get a NULL SCHEDULE, which RecordFailure and RecordReport test to choose the
    // final state.
    insert.Bind(17, periodic ? std::optional(VariantToJson(request[3], narrowCodePage)) : std::nullopt);
    insert.Bind(18, periodic ? std::optional(VariantToJson(request[4], narrowCodePage)) : std::nullopt);
    insert.Bind(19, VariantToJson(request, narrowCodePage));
    // A queued job runs at once or at its set time, a periodic one at the first run of its
    // schedule (which the form sends as the set time); a direct action is run by its client and
    // never by the queue.
    const bool atSetTime = hasMode && env[10].ToInt() == 2 && runAt;
    // Only queued jobs get NEXTRUN: mode 2 with a set time gives that time, a periodic job gives
    // its first run, and anything else gives "". Other sources leave it NULL.
    if (source == JobSource::Request)
        insert.Bind(20, atSetTime ? *runAt : periodic ? FirstRunText(request[3], runAt) : std::string());
    insert.Run();
    transaction.Commit();
    return jobId;
}

bool JobQueue::RecordOutcome(const std::string& jobId, const std::string& outcome, double when)
{
    // Sets 'finished' even for periodic jobs; answers false when no job has this id.
    SqlStatement update = m_db.Prepare("UPDATE JOBQUEUE SET STATE = 'finished', OUTCOME = ?2, OUTCOME_AT = ?3 WHERE JOBID = ?1");
    update.Bind(1, jobId).Bind(2, outcome).Bind(3, DateTimeText(when)).Run();
    return sqlite3_changes(m_db.Handle()) > 0;
}

bool JobQueue::RecordFailure(const std::string& jobId, const std::string& reason, double when)
{
    // A periodic job keeps its state after a failure, so it runs again.
    SqlStatement update = m_db.Prepare("UPDATE JOBQUEUE SET OUTCOME = ?2, OUTCOME_AT = ?3, "
                                       "STATE = CASE WHEN SCHEDULE IS NULL THEN 'failed' ELSE STATE END WHERE JOBID = ?1");
    update.Bind(1, jobId).Bind(2, reason).Bind(3, DateTimeText(when)).Run();
    return sqlite3_changes(m_db.Handle()) > 0;
}

bool JobQueue::RecordReport(const std::string& jobId, const std::string& folder, int rows, double when)
{
    // A job with its report is done, unless it is periodic: that one runs again.
    SqlStatement update = m_db.Prepare("UPDATE JOBQUEUE SET REPORTFOLDER = ?2, REPORTROWS = ?3, REPORTAT = ?4, "
                                       "STATE = CASE WHEN SCHEDULE IS NULL THEN 'finished' ELSE STATE END WHERE JOBID = ?1");
    update.Bind(1, jobId).Bind(2, folder).Bind(3, rows).Bind(4, DateTimeText(when)).Run();
    return sqlite3_changes(m_db.Handle()) > 0;
}

std::vector<JobRecord> JobQueue::Select(const std::string& where, const std::optional<std::string>& parameter) const
{
    // Older files without NEXTRUN are read through NoReportColumns.
    const char* report = m_db.HasColumn("JOBQUEUE", "NEXTRUN") ? ReportColumns : NoReportColumns;
    // The statement is cached by its full text; the optional parameter fills ?1 of the where
    // clause.
    auto query = m_db.Cached(std::string(SelectColumns) + report + where);
    if (parameter)
        query->Bind(1, *parameter);
    std::vector<JobRecord> jobs;
    while (query->Step())
        jobs.push_back(ReadRecord(*query));
    return jobs;
}

std::vector<JobRecord> JobQueue::Jobs() const
{
    return Select("ORDER BY SUBMITTED, JOBID", std::nullopt);
}

std::optional<JobRecord> JobQueue::Find(const std::string& jobId) const
{
    auto jobs = Select("WHERE JOBID = ?1", jobId);
    if (jobs.empty())
        return std::nullopt;
    return jobs.front();
}

std::string ListJobs(const std::string& dbPath, JobListing listing)
{
    // A missing path or a path that is not a file is reported before any open.
    if (!std::filesystem::exists(dbPath))
        throw ESqlError("there is no demo database at " + dbPath);
    if (!std::filesystem::is_regular_file(dbPath))
        throw ESqlError(dbPath + " is not a file");
    // Listing only reads: a file of another program is neither changed nor taken over.
    const DemoDatabase db(dbPath, DemoDatabase::Access::ReadOnly);
    // A database without a work queue is refused rather than changed.
    if (!db.HasWorkQueue())
        throw ESqlError(dbPath + " is not the database of a work queue; it was left as it is");
    const std::vector<JobRecord> jobs = JobQueue(db).Jobs();
    if (jobs.empty())
        return "No jobs in the work queue of " + TerminalText(dbPath) + ".\n";
    // Header widths match the widths JobLines uses, so the columns line up.
    std::string out = Column("JOB", 8) + Column("STATE", 10) + Column("PROGRAM", 8) + Column("USER", 8) + Column("COMPANY", 8)
        + Column("MODE", 4) + Column("RUN AT", 19) + "SUBMITTED\n";
    for (const JobRecord& job : jobs)
        out += JobLines(job, listing);
    out += std::to_string(jobs.size()) + (jobs.size() == 1 ? " job\n" : " jobs\n");
    return out;
}

} // namespace kvtr::demodb
