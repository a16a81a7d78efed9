// Jobs submitted through the scripted host (module form, server, work queue) per second, against
// inserting the same work-queue rows into SQLite directly, measured in the same run.
//
//   build/bench/HostSubmitBench        (needs the built module and server in build/bin)

#include "host/HostProgram.h"
#include "host/HostScript.h"

#include "demodb/DemoDatabase.h"
#include "demodb/SqlStatement.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include <sqlite3.h>

namespace {

using namespace kvtr;
using namespace kvtr::host;

constexpr int Jobs = 1000;

double g_hostRate = 0;
double g_directRate = 0;

// Builds a per-process folder path under the temporary directory, for example
// kvtr-bench-host-1234, so parallel runs do not share files. It removes any leftover folder of
// that name but does not create a new one.
std::string TemporaryHome(const char* name)
{
    const auto folder = std::filesystem::temp_directory_path() / (std::string("kvtr-bench-") + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    return folder.string();
}

// KVTR_BIN_DIR overrides the default. Otherwise the path is the bin folder beside the executable's
// folder, so build/bench resolves to build/bin.
std::string LibraryFolder()
{
    if (const char* dir = std::getenv("KVTR_BIN_DIR"))
        return dir;
    return (std::filesystem::path(ExecutableFolder()) / ".." / "bin").lexically_normal().string();
}

// Created once, on first use, and shared by both benchmarks and main. The direct benchmark copies
// a row from this host's database, so it depends on the host benchmark having run first.
HostProgram& Host()
{
    static std::unique_ptr<HostProgram> host = [] {
        HostOptions options;
        options.Home = TemporaryHome("host");
        options.LibraryFolder = LibraryFolder();
        return std::make_unique<HostProgram>(options);
    }();
    return *host;
}

void BM_SubmitThroughScriptedHost(benchmark::State& state)
{
    HostProgram& host = Host();
    const auto script = ParseScript(DemoScript());
    std::ostringstream log;
    int submitted = 0;
    // The steady clock spans the whole loop, so g_hostRate is jobs divided by wall seconds. For
    // example, 1000 jobs in 20 s gives 50 jobs/s.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto result = host.RunScript("KVTR58", script, log);
        // A result without a job means the script ran but submitted nothing. The host's log is
        // reported with the error, and g_hostRate stays 0.
        if (!result.Job) {
            state.SkipWithError(("no job was submitted: " + log.str()).c_str());
            return;
        }
        ++submitted;
        // Clearing the log per job keeps an error message down to the failing run's output.
        log.str({});
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    g_hostRate = submitted / seconds;
    state.counters["jobs/s"] = benchmark::Counter(submitted, benchmark::Counter::kIsRate);
}

// The same rows as the host's last job, written with one prepared statement and one
// transaction per job, as the server stores each job.
void BM_InsertSameRowsDirectly(benchmark::State& state)
{
    demodb::DemoDatabase source(Host().Installation().DatabasePath());
    demodb::SqlStatement last = source.Prepare(
        "SELECT PROGRAM, COMPANY, SUBMITTER, DBNAME, REPORTKIND, GENMODE, RUNAT, ENVIRONMENT, TEXTS, VALUEARR, REQUEST "
        "FROM JOBQUEUE ORDER BY SUBMITTED DESC LIMIT 1");
    // Step returns false when the host's queue holds no row, which happens when the host benchmark
    // was skipped or not selected.
    if (!last.Step()) {
        state.SkipWithError("the host benchmark left no job to copy");
        return;
    }
    // A separate database under its own temporary folder, so these inserts never reach the host's
    // queue.
    demodb::DemoDatabase db(TemporaryHome("direct") + "/demo.db");
    demodb::SqlStatement insert = db.Prepare(
        "INSERT INTO JOBQUEUE (JOBID, JOBKEY, SOURCE, STATE, PROGRAM, COMPANY, SUBMITTER, DBNAME, REPORTKIND, GENMODE, "
        "RUNAT, SUBMITTED, ENVIRONMENT, TEXTS, VALUEARR, REQUEST) "
        "VALUES (?1, ?2, 'Request', 'queued', ?3, ?4, ?5, ?6, ?7, ?8, ?9, datetime('now', 'localtime'), ?10, ?11, ?12, ?13)");
    // Counts rows and numbers their identifiers.
    long long n = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        char id[32];
        // For example, n = 42 gives "D0000042", used for both JOBID and JOBKEY so each row gets a
        // distinct key.
        std::snprintf(id, sizeof id, "D%07lld", ++n);
        // BEGIN IMMEDIATE takes the write lock at the start, so each row pays for a full
        // transaction of its own.
        db.Exec("BEGIN IMMEDIATE");
        insert.Bind(1, id).Bind(2, id);
        // The eleven selected columns bind to ?3 through ?13 in the same order. A NULL column
        // binds as an empty optional, so it stays NULL.
        for (int column = 0; column < 11; ++column)
            insert.Bind(column + 3, last.IsNull(column) ? std::optional<std::string>() : std::optional<std::string>(last.Text(column)));
        insert.Run();
        // Clears the statement's step state so it can run again with the next row's bindings.
        insert.Reset();
        db.Exec("COMMIT");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    g_directRate = static_cast<double>(n) / seconds;
    state.counters["jobs/s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}

// Registration order makes the host benchmark run before the direct one. Real time counts the
// waiting, not just this thread's processor time.
BENCHMARK(BM_SubmitThroughScriptedHost)->Iterations(Jobs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InsertSameRowsDirectly)->Iterations(Jobs)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The last argument 0 keeps a QT_QPA_PLATFORM already set. Offscreen lets the forms run
    // without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // direct / host is the host's time per job over the direct time per row. For example, 5000
    // rows/s against 50 jobs/s means 100 times as long.
    if (g_hostRate > 0 && g_directRate > 0)
        std::printf("\nScripted host: %.1f jobs/s; direct SQLite inserts: %.1f rows/s; the host takes %.1f times as long per job.\n",
                    g_hostRate, g_directRate, g_directRate / g_hostRate);
    // Calls Host(), which builds the host here if no benchmark did, then removes its installation
    // folder.
    std::filesystem::remove_all(Host().Installation().Folder());
    return 0;
}
