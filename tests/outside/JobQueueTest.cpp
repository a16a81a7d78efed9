/*
 * Tests JobQueue storage and the ListJobs text listing over a DemoDatabase in a temporary folder.
 * Jobs are added with request Variants from the test helpers, and some stored rows are then
 * rewritten directly with SQL. ListJobs is read back as a string and searched for fragments: the
 * state after each job id, recipients, escaped control characters, recorded reports and outcomes.
 * ListJobs takes a file path and opens it itself, while JobQueue works on an already open
 * DemoDatabase.
 */
#include "demodb/JobQueue.h"

#include "platform/runtime/DateTime.h"

#include "support/JobRequests.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace kvtr::demodb {
namespace {

using test::TempDir;

TEST(JobQueue, ListJobsShowsEveryJobWithItsStateAndRequest)
{
    TempDir dir;
    const std::string path = dir.File("demo.db");
    // Before any DemoDatabase has made the file, ListJobs raises ESqlError rather than listing
    // nothing.
    EXPECT_THROW(ListJobs(path), ESqlError);

    DemoDatabase db(path);
    // Constructing DemoDatabase creates the file with its tables, after which the empty queue
    // lists as "No jobs".
    EXPECT_NE(ListJobs(path).find("No jobs"), std::string::npos);
    JobQueue queue(db);
    const std::string first = queue.Add(test::SmallJobRequest(u"DS"), JobSource::Request);
    // The second job has another source and a third argument. It gets an outcome dated 2 May 2024,
    // so it lists as finished while the first stays queued.
    const std::string second = queue.Add(test::SmallJobRequest(u"LIN01"), JobSource::Request1, "PC7");
    queue.RecordOutcome(second, "done", EncodeDate(2024, 5, 2));

    const std::string summary = ListJobs(path);
    // Each job's line starts with its id, two spaces and its state.
    EXPECT_NE(summary.find(first + "  queued"), std::string::npos) << summary;
    EXPECT_NE(summary.find(second + "  finished"), std::string::npos) << summary;
    EXPECT_NE(summary.find("LIN01"), std::string::npos) << summary;
    EXPECT_NE(summary.find("2 jobs"), std::string::npos) << summary;
    // The summary listing leaves out the request; only JobListing::WithRequest adds it.
    EXPECT_EQ(summary.find("request:"), std::string::npos);

    const std::string detailed = ListJobs(path, JobListing::WithRequest);
    // WithRequest prints the stored request values, quoted and comma-separated, as UTF-8 text.
    EXPECT_NE(detailed.find(reinterpret_cast<const char*>(u8"\"选择有效日期\",\"me02\"")), std::string::npos) << detailed;
    // An outcome given only as a date is shown as a full timestamp at midnight.
    EXPECT_NE(detailed.find("outcome: done (2024-05-02 00:00:00)"), std::string::npos) << detailed;
}

TEST(JobQueue, TamperedStoredRowsAreListedAsDamagedAndTheRestOfTheQueueIsListed)
{
    TempDir dir;
    DemoDatabase db(dir.File("demo.db"));
    JobQueue queue(db);
    // Each text replaces both stored JSON columns of one job: extreme integers, values of the
    // wrong type, unexpected member names, and an unterminated array.
    const char* const tampered[] = {
        R"({"low":-2147483648,"items":[]})",
        R"({"low":2147483647,"items":[1,2]})",
        R"({"low":[1],"rows":[[1]]})",
        R"({"low":[1,1],"rows":[1,[2]]})",
        R"({"low":"x","items":[]})",
        R"({"serial":"x"})",
        R"([1,)",
    };
    std::vector<std::string> damaged;
    for (const char* json : tampered) {
        damaged.push_back(queue.Add(test::SmallJobRequest(u"DS"), JobSource::Request));
        // ?2 appears twice, so one bound value fills both ENVIRONMENT and VALUEARR.
        db.Prepare("UPDATE JOBQUEUE SET ENVIRONMENT = ?2, VALUEARR = ?2 WHERE JOBID = ?1").Bind(1, damaged.back()).Bind(2, json).Run();
    }
    // Added after the damaged jobs, so its line shows the listing carries on past rows it cannot
    // read.
    const std::string good = queue.Add(test::SmallJobRequest(u"LIN01"), JobSource::Request);
    const std::string listing = ListJobs(dir.File("demo.db"), JobListing::WithRequest);
    for (const std::string& id : damaged)
        EXPECT_NE(listing.find(id + "  damaged: "), std::string::npos) << listing;
    EXPECT_NE(listing.find(good + "  queued"), std::string::npos) << listing;
}

TEST(JobQueue, ListingShowsTheRecipientsOfAJob)
{
    // list is the recipients text given to the request. shown is the notify line expected, or null
    // when no notify line may appear.
    struct Case { const char16_t* list; const char* shown; };
    // The first case uses XML entities, which the listing shows decoded. Msg reads as three Y/N
    // flags, so "YNY" gives message and e-mail and "NYN" gives SMS. The other cases (a plain
    // value, an empty string and cut-off XML) list no recipients.
    const Case cases[] = {
        {u"<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><R1 ID=\"DS\" Name=\"系统管理员\" Mail=\"a@b\" Type=\"1\" Msg=\"YNY\"/>"
         u"<R3 ID=\"A&amp;B\" Name=\"O&apos;Neil &lt;x&gt;\" Type=\"5\" Msg=\"NYN\"/></Root>",
         reinterpret_cast<const char*>(u8"    notify: DS 系统管理员 (message, e-mail); A&B O'Neil <x> (SMS)\n")},
        {u"N", nullptr},
        {u"", nullptr},
        {u"<Root><R1 ID=", nullptr},
    };
    for (const auto& c : cases) {
        TempDir dir;
        DemoDatabase db(dir.File("demo.db"));
        // A fresh folder per case, so each listing holds only that case's job.
        JobQueue(db).Add(test::NotifyingJobRequest(Variant(c.list)), JobSource::Request);
        const std::string listing = ListJobs(dir.File("demo.db"));
        if (c.shown)
            EXPECT_NE(listing.find(c.shown), std::string::npos) << listing;
        else
            EXPECT_EQ(listing.find("notify:"), std::string::npos) << listing;
    }
}

TEST(JobQueue, JobsComeBackInTheOrderTheyWereStored)
{
    TempDir dir;
    DemoDatabase db(dir.File("demo.db"));
    JobQueue queue(db);
    std::vector<std::string> ids;
    // Forty jobs added in quick succession must still come back in the order they were added.
    for (int i = 0; i < 40; ++i)
        ids.push_back(queue.Add(test::SmallJobRequest(u"DS"), JobSource::Request));
    const auto jobs = queue.Jobs();
    ASSERT_EQ(jobs.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(jobs[i].JobId, ids[i]);
    // An unknown id gives an empty result rather than an error.
    EXPECT_FALSE(queue.Find("J9999999"));
}

TEST(JobQueue, ListingShowsControlCharactersOfStoredTextsEscaped)
{
    struct Case {
        const char16_t* user;
        const char* shown;
    };
    const Case cases[] = {
        {u"\x1b[2J\x1b]0;owned\x07" u"DS", "\\x1b[2J\\x1b]0;owned\\x07DS"},
        {u"LIN\x9b" u"31m01", "LIN\\u009b31m01"},
        {u"BS\x08\x7f\r\nX", "BS\\x08\\x7f\\x0d\\x0aX"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.File("demo.db");
        {
            // The block ends this DemoDatabase before ListJobs opens the file on its own.
            DemoDatabase db(path);
            JobQueue(db).Add(test::SmallJobRequest(c.user), JobSource::Request);
        }
        for (const JobListing listing : {JobListing::Summary, JobListing::WithRequest}) {
            const std::string listed = ListJobs(path, listing);
            EXPECT_NE(listed.find(c.shown), std::string::npos) << c.shown << "\n" << listed;
            for (const char raw : {'\x1b', '\x07', '\x08', '\x7f', '\r'})
                EXPECT_EQ(listed.find(raw), std::string::npos) << c.shown << ": raw control character " << int(raw);
            // C2 9B is the UTF-8 form of U+009B, so this catches that character passing through
            // unescaped.
            EXPECT_EQ(listed.find("\xc2\x9b"), std::string::npos) << c.shown;
        }
    }
}

TEST(JobQueue, RecordedReportIsKeptWithTheJobAndListed)
{
    TempDir dir;
    DemoDatabase db(dir.File("demo.db"));
    JobQueue queue(db);
    const std::string id = queue.Add(test::SmallJobRequest(u"DS"), JobSource::Request);
    // RecordReport returns false for an id that is not in the queue.
    EXPECT_FALSE(queue.RecordReport("J9999999", "/tmp/x", 1, EncodeDate(2024, 5, 2))) << "no such job";
    EXPECT_TRUE(queue.RecordReport(id, "/home/ds/Reports/" + id, 42, EncodeDate(2024, 5, 2)));

    const auto job = queue.Find(id);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->ReportFolder, "/home/ds/Reports/" + id);
    EXPECT_EQ(job->ReportRows, 42);
    EXPECT_EQ(job->ReportAt, "2024-05-02 00:00:00");
    EXPECT_EQ(job->State, "finished") << "a job with its report is done";
    EXPECT_NE(ListJobs(dir.File("demo.db")).find("    report: /home/ds/Reports/" + id + " (42 rows)"), std::string::npos);

    // A periodic job runs again: its report leaves it waiting in the queue.
    const Variant small = test::SmallJobRequest(u"DS");
    // Built from the small request's first three elements, plus a fourth array holding 1 and a
    // fifth holding an empty string: the periodic shape the comment above describes.
    const std::string periodic = queue.Add(VarArrayOf({small[0], small[1], small[2], VarArrayOf({Variant(1)}), VarArrayOf({Variant(u"")})}),
                                           JobSource::Request);
    EXPECT_TRUE(queue.RecordReport(periodic, "/home/ds/Reports/" + periodic, 3, EncodeDate(2024, 5, 2)));
    EXPECT_EQ(queue.Find(periodic)->State, "queued");
}

} // namespace
} // namespace kvtr::demodb
