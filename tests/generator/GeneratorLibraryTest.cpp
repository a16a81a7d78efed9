/*
 * These tests load the built generator library with dlopen and drive it through its automation
 * interface, the way the job queue does. Each test gets a fresh demo installation in a temporary
 * folder, with KVTR_HOME and KVTR_REGISTRY pointing at it. Most tests first submit a request
 * through the report counter server, which creates a job record. They then call RunJob with the
 * generator's parameter array. The checks cover the report folder, the job record read back from
 * the demo database and the text of GetJobError. Tests of the settings append a section to the
 * server settings file before the run.
 */
#include "appserver/TdmReportCounter.h"

#include "demodb/Installation.h"
#include "demodb/JobQueue.h"
#include "generator/ReportProcess.h"

#include "platform/runtime/CodePage.h"
#include "platform/runtime/DateTime.h"

#include "support/QtApp.h"
#include "support/ScopedEnv.h"
#include "support/JobRequests.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace kvtr {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::Rows;
using test::TempDir;

// Builds the eleven value rows of the cost report form in their fixed order: the main-item range
// as a marker with the first and last code, the effective date, choices as number/caption pairs,
// Y/N flags, the signature and footer options as six-entry rows, and an empty last row. Tests
// change single rows by index, so the order must stay as it is.
Variant ConditionValues(const char16_t* begin, const char16_t* final)
{
    return Rows({VarArrayOf({Variant(u"\x04"), Variant(begin), Variant(final)}), Variant(u"20250101"),
                 VarArrayOf({Variant(1), Variant(u"标准批量")}), Variant(u"N"), Variant(u"Y"), Variant(u"N"),
                 VarArrayOf({Variant(1), Variant(u"标准进价")}),
                 VarArrayOf({Variant(u"每页打印签核"), Variant(false), Variant(u"S002"), Variant(u"成本会计："), Variant(u""), Variant(u"")}),
                 VarArrayOf({Variant(u"每页打印页脚"), Variant(true), Variant(u"F002"), Variant(u"内部资料"), Variant(u""), Variant(u"")}),
                 VarArrayOf({Variant(1), Variant(u"公历 YYYYMMDD")}), Variant(u"")});
}

// The request of the cost report form, as the server receives it.
Variant MakeRequest(const Variant& values, int outputFlags)
{
    // One fixed moment, 2 January 2025 at 09:00, fills both time fields of the environment row, so
    // the request never depends on the clock.
    const double packed = EncodeDate(2025, 1, 2) + EncodeTime(9, 0, 0, 0);
    // The caller's environment row. Its class name and job kind "R" match what Parameters hands
    // the generator later. outputFlags sits at index 12, and the output-choice test passes 1 | 2 |
    // 4 there.
    Variant env = Rows({Variant(u"KVTR58"), Variant(14), Variant(11), Variant(u"DEMO"), Variant(u"DS"), Variant(u"Demo"),
                        Variant::FromDate(packed), Variant(u"KVTR58S.Class1"), Variant(u"R"), Variant(0), Variant::FromDate(packed),
                        Variant(u""), Variant(outputFlags), Variant(u"")});
    // One caption/control pair for each of the eleven value rows of ConditionValues.
    std::vector<Variant> texts;
    for (int i = 1; i <= 11; ++i)
        texts.push_back(VarArrayOf({Variant(u"caption"), Variant(u"control")}));
    return VarArrayOf({env, Rows(std::move(texts)), values});
}

// The generator's parameter array for a job of kind "R".
Variant Parameters(const Variant& jobId, const Variant& values)
{
    // Twelve entries. Index 0 is the job id, 3 is the user (the time-limit test puts "HANG"
    // there), 5 holds the value rows, 7 is the job kind and 11 is the code page of the run. A
    // shorter array is refused, as the failure test shows with a two-entry one.
    return VarArrayOf({jobId, Variant(u""), Variant(u"DEMO"), Variant(u"DS"), Variant(u"Demo"), values, Variant(1), Variant(u"R"),
                       Variant(u"J00000010001"), Variant(0), Variant(1), Variant(u"936")});
}

// Binary mode keeps the bytes exactly as written, line ends and UTF-8 text included, so they can
// be compared whole. A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// m_dir is declared before the two environment guards. It is therefore made before they point at
// it and removed only after they have restored the old values. The destructor body closes the
// library before any member goes.
class GeneratorLibraryTest : public ::testing::Test {
protected:
    GeneratorLibraryTest()
        : m_home("KVTR_HOME", m_dir.Path())
        , m_registry("KVTR_REGISTRY", m_dir.File("registry.ini"))
    {
        test::EnsureApplication();
        demodb::Installation(m_dir.Path()).Setup();
        // The test run must set KVTR_BIN_DIR to the folder of the built library. RTLD_NOW resolves
        // every symbol at load, so an unresolved one fails here rather than in the middle of a
        // test.
        const std::string library = std::string(std::getenv("KVTR_BIN_DIR")) + "/KVTR58S.so";
        m_library = dlopen(library.c_str(), RTLD_NOW);
        // On failure m_library stays null. Every test then asserts that Generator() gave an object
        // before it uses one.
        EXPECT_NE(m_library, nullptr) << dlerror();
    }
    ~GeneratorLibraryTest() override
    {
        if (m_library)
            dlclose(m_library);
    }

    // Looks up the exported factory GetSvrController and takes ownership of the object it creates.
    // The result is null when the symbol is not found.
    std::unique_ptr<IAutomation> Generator()
    {
        using Factory = IAutomation* (*)();
        auto factory = reinterpret_cast<Factory>(dlsym(m_library, "GetSvrController"));
        if (!factory)
            return nullptr;
        return std::unique_ptr<IAutomation>(factory());
    }

    // Creates the job as a client would: a report counter server over the demo database answers
    // the Request call with the new job's id as text.
    std::string Submit(const Variant& request)
    {
        appserver::TdmReportCounter server(appserver::ServerSettings{m_dir.File("demo.db"), 936, 0});
        std::vector<Variant> args{request};
        return server.Invoke("Request", args).ToString();
    }

    static void RunJob(IAutomation& generator, const Variant& parameters)
    {
        std::vector<Variant> args{parameters};
        generator.Invoke("RunJob", args);
    }

    // GetJobError must answer with a wide string. It is converted to UTF-8 so that tests can
    // compare it with UTF-8 literals.
    static std::string JobError(IAutomation& generator)
    {
        std::vector<Variant> none;
        const Variant error = generator.Invoke("GetJobError", none);
        EXPECT_TRUE(error.IsWide());
        return WideToUtf8(error.ToWide());
    }

    // Opens the database anew on each call, so the record shows what the run wrote. The result is
    // empty when no job has that id.
    std::optional<demodb::JobRecord> Job(const std::string& id)
    {
        demodb::DemoDatabase db(m_dir.File("demo.db"));
        return demodb::JobQueue(db).Find(id);
    }

    TempDir m_dir;
    ScopedEnv m_home;
    ScopedEnv m_registry;
    void* m_library = nullptr;
};

TEST_F(GeneratorLibraryTest, RunJobWritesTheReportIntoTheJobsFolderAndRecordsIt)
{
    const Variant values = ConditionValues(u"5101-0001", u"5101-0003");
    const std::string id = Submit(MakeRequest(values, 1));
    auto generator = Generator();
    ASSERT_TRUE(generator);
    RunJob(*generator, Parameters(Variant(Utf8ToWide(id)), values));
    EXPECT_EQ(JobError(*generator), "");

    const std::string folder = m_dir.Path() + "/Reports/" + id;
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.insert(entry.path().filename().string());
    // Exactly four files are expected. A leftover temporary file from writing the report would
    // make the set differ.
    EXPECT_EQ(files, (std::set<std::string>{"report.csv", "report.html", "report.pdf", "report.txt"})) << "no temporary file is left";

    const auto job = Job(id);
    ASSERT_TRUE(job && job->ReportFolder && job->ReportRows);
    EXPECT_EQ(*job->ReportFolder, folder);
    // More than nine rows means more than three component rows a main item for the three main
    // items in the range 5101-0001 to 5101-0003.
    EXPECT_GT(*job->ReportRows, 3 * 3);
    EXPECT_EQ(ReadFile(folder + "/report.txt"), std::to_string(*job->ReportRows) + " rows, 3 main items\nKVTR58S 7.1.0\n");
    const std::string csv = ReadFile(folder + "/report.csv");
    // A title line, one line for each of the three main items, and one line for each row. For
    // example, 20 rows give 24 lines.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 3 + *job->ReportRows);
    const std::string html = ReadFile(folder + "/report.html");
    EXPECT_NE(html.find(reinterpret_cast<const char*>(u8"澄川精工股份有限公司")), std::string::npos);
    EXPECT_NE(html.find("5101-0003"), std::string::npos);
    // rfind(..., 0) == 0 is true only when the file starts with the PDF header.
    EXPECT_EQ(ReadFile(folder + "/report.pdf").rfind("%PDF-", 0), 0u);
}

// RunReportJobApart runs the job apart from this process with a limit of 1 second. The "HANG" user
// makes the test generator never answer, so the limit is what ends the run.
TEST_F(GeneratorLibraryTest, ClientRunPastItsTimeLimitIsStoppedAndItsJobRecordsWhy)
{
    const Variant values = ConditionValues(u"5101-0001", u"5101-0003");
    const std::string id = Submit(MakeRequest(values, 1));
    Variant parameters = Parameters(Variant(Utf8ToWide(id)), values);
    parameters[3] = Variant(u"HANG"); // the test generator never answers for this user
    const auto program = generator::ReportProgramFor(std::string(std::getenv("KVTR_BIN_DIR")) + "/KVTR58S.so");
    ASSERT_TRUE(program);
    const auto parsed = generator::JobParameters::FromVariant(parameters);
    try {
        generator::RunReportJobApart(parsed, parameters, *program, KVTR_QUEUE_GENERATOR, 1);
        // Reached only if the run returned, which this case must never do.
        FAIL() << "a run past its limit must fail";
    } catch (const generator::ECostError& e) {
        EXPECT_NE(std::string(e.what()).find("longer than 1 s"), std::string::npos) << e.what();
    }
    const auto job = Job(id);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->State, "failed");
    EXPECT_NE(job->Outcome.value_or("").find("longer than 1 s"), std::string::npos);
    // A stopped run leaves no partial report behind.
    EXPECT_FALSE(fs::exists(m_dir.Path() + "/Reports/" + id)) << "no report of a stopped run";
}

// With an empty job id there is no job record. The report goes to a new folder whose name starts
// with "direct-".
TEST_F(GeneratorLibraryTest, DirectRunWithoutJobGoesToItsOwnFolder)
{
    auto generator = Generator();
    ASSERT_TRUE(generator);
    // Texts as byte strings in code page 936, as the module hands them over after a direct query.
    Variant parameters = Parameters(Variant(std::string()), ConditionValues(u"9", u""));
    // The company is handed over as a byte string, not a wide one, to match the comment above.
    parameters[2] = Variant(std::string("DEMO"));
    RunJob(*generator, parameters);
    EXPECT_EQ(JobError(*generator), "");
    std::vector<fs::path> folders;
    // Entries with the extension ".runs" sit beside the report folders and are not reports, so
    // they are left out of the count.
    for (const auto& entry : fs::directory_iterator(m_dir.Path() + "/Reports"))
        if (entry.path().extension() != ".runs")
            folders.push_back(entry.path());
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0].filename().string().rfind("direct-", 0), 0u);
    // The range from "9" to an empty last code selects no main item here, so the report has zero
    // rows and zero main items.
    EXPECT_EQ(ReadFile((folders[0] / "report.txt").string()), "0 rows, 0 main items\nKVTR58S 7.1.0\n");
}

// One generator object serves every case, so each GetJobError call must reflect the latest run
// only. The good run at the end shows that the error is cleared.
TEST_F(GeneratorLibraryTest, FailuresRaiseAndAreToldByGetJobError)
{
    struct Case {
        Variant parameters;
        const char* expected;
    };
    // Index 3 is a Y/N flag. Putting a number/text pair there makes the generator refuse value row
    // 3.
    Variant badRow = ConditionValues(u"", u"");
    badRow[3] = VarArrayOf({Variant(7), Variant(u"")});
    const Case cases[] = {
        {Parameters(Variant(u"../outside"), ConditionValues(u"", u"")), "cannot name a report folder"},
        {Parameters(Variant(u"J1"), badRow), "value row 3 (presentation)"},
        {VarArrayOf({Variant(u"J1"), Variant(u"")}), "12 (or 7 for kind B)"},
    };
    auto generator = Generator();
    ASSERT_TRUE(generator);
    // Each case must raise and leave its reason in GetJobError. The two checks after the loop show
    // that neither the "../outside" id nor the refused run made a folder.
    for (const Case& c : cases) {
        EXPECT_THROW(RunJob(*generator, c.parameters), Exception) << c.expected;
        EXPECT_NE(JobError(*generator).find(c.expected), std::string::npos) << JobError(*generator);
    }
    EXPECT_FALSE(fs::exists(m_dir.Path() + "/outside"));
    EXPECT_FALSE(fs::exists(m_dir.Path() + "/Reports/J1"));

    RunJob(*generator, Parameters(Variant(u""), ConditionValues(u"5101-0001", u"5101-0001")));
    EXPECT_EQ(JobError(*generator), "") << "a run that goes well clears the error";
}

// The demo database with one main item that cannot be costed: its standard batch is 0.
void SpoilBatchOf(const std::string& database, const std::string& item)
{
    demodb::DemoDatabase db(database);
    db.Exec("UPDATE BOMMI SET MI008 = 0 WHERE MI001 = '" + item + "'");
}

// Parameter index 11 sets the code page of the run. The cost failure must then read in the
// matching language, both in GetJobError (UTF-8) and in the raised exception.
TEST_F(GeneratorLibraryTest, ACostFailureIsToldOnceInTheLanguageOfTheRun)
{
    SpoilBatchOf(m_dir.File("demo.db"), "5101-0002");
    struct Case {
        const char16_t* codePage;
        const char8_t* reason;
    };
    const Case cases[] = {
        {u"936", u8"品号 5101-0002 的标准批量为 0，标准批量须大于 0"},
        {u"950", u8"品號 5101-0002 的標準批量為 0，標準批量須大於 0"},
        {u"437", u8"the standard batch of the item 5101-0002 is 0; a standard batch must be greater than 0"},
    };
    auto generator = Generator();
    ASSERT_TRUE(generator);
    for (const Case& c : cases) {
        Variant parameters = Parameters(Variant(u"J1"), ConditionValues(u"5101-0001", u"5101-0003"));
        parameters[11] = Variant(c.codePage);
        const std::string reason = reinterpret_cast<const char*>(c.reason);
        try {
            RunJob(*generator, parameters);
            ADD_FAILURE() << "the report was made";
        } catch (const Exception& e) {
            // A client records the raised text and GetJobError; being the same text, the
            // reason is told once.
            EXPECT_EQ(JobError(*generator), reason);
            // The exception text is in the machine's ANSI code page, not UTF-8. The expected text
            // is converted the same way before the comparison.
            EXPECT_EQ(std::string(e.what()), WideToAnsi(Utf8ToWide(reason))) << "the machine's code page";
        }
    }
    // Without partial reports, one failing main item stops the whole report, so no folder is made.
    EXPECT_FALSE(fs::exists(m_dir.Path() + "/Reports/J1"));
}

TEST_F(GeneratorLibraryTest, PartialReportsListTheMainItemsThatFailed)
{
    // Appending PartialReports=Y under [Work Queue] asks for the report to go on past failed main
    // items.
    std::ofstream(m_dir.File("QuorvelS.ini"), std::ios::app) << "\n[Work Queue]\nPartialReports=Y\n";
    SpoilBatchOf(m_dir.File("demo.db"), "5101-0002");
    const Variant values = ConditionValues(u"5101-0001", u"5101-0003");
    const std::string id = Submit(MakeRequest(values, 1));
    auto generator = Generator();
    ASSERT_TRUE(generator);
    RunJob(*generator, Parameters(Variant(Utf8ToWide(id)), values));

    const auto job = Job(id);
    ASSERT_TRUE(job && job->ReportRows);
    const std::string folder = m_dir.Path() + "/Reports/" + id;
    // The two good main items are reported, and the failed one is counted apart.
    EXPECT_EQ(ReadFile(folder + "/report.txt"),
              std::to_string(*job->ReportRows) + " rows, 2 main items, 1 main items failed\nKVTR58S 7.1.0\n");
    const std::string reason = reinterpret_cast<const char*>(u8"品号 5101-0002 的标准批量为 0，标准批量须大于 0");
    EXPECT_NE(ReadFile(folder + "/report.html").find(reason), std::string::npos);
    // The failed item's code is followed by a comma, so it has its own CSV line, and that line
    // carries the reason.
    EXPECT_NE(ReadFile(folder + "/report.csv").find("5101-0002,"), std::string::npos);
    EXPECT_NE(ReadFile(folder + "/report.csv").find(reason), std::string::npos);
    // The run's outcome names the main item left out, for its history and its notification.
    EXPECT_NE(JobError(*generator).find("5101-0002: " + reason), std::string::npos) << JobError(*generator);
}

TEST_F(GeneratorLibraryTest, OutputChoicesOfTheJobAreHonoured)
{
    const std::string out = m_dir.File("chosen");
    // ReportFolder asks for copies of the outputs in a chosen folder, named KVTR58_<job id> with
    // the format's extension.
    std::ofstream(m_dir.File("QuorvelS.ini"), std::ios::app) << "\n[Report Output]\nReportFolder=" << out << "\nReportFormat=CSV\n";
    const Variant values = ConditionValues(u"5101-0002", u"5101-0002");
    const std::string id = Submit(MakeRequest(values, 1 | 2 | 4));
    auto generator = Generator();
    ASSERT_TRUE(generator);
    RunJob(*generator, Parameters(Variant(Utf8ToWide(id)), values));

    // The print cannot happen without a printer; the run says so and still delivers the files.
    EXPECT_NE(JobError(*generator).find("no printer is configured"), std::string::npos) << JobError(*generator);
    // The copy must be byte for byte the same as the report.csv in the job's own folder.
    EXPECT_EQ(ReadFile(out + "/KVTR58_" + id + ".csv"), ReadFile(m_dir.Path() + "/Reports/" + id + "/report.csv"));
    EXPECT_TRUE(fs::exists(out + "/KVTR58_" + id + ".html"));
    EXPECT_TRUE(fs::exists(m_dir.Path() + "/Reports/" + id + "/report.pdf"));
}

} // namespace
} // namespace kvtr
