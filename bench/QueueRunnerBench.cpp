// Runs per second of the work queue's runner (claim, report process, record, publish) on 1,000
// queued jobs with a trivial generator, against inserting the same job rows into SQLite with one
// transaction each, measured in the same run. Goal: the runner reaches at least 30 % of the rate.
//
//   build/bench/QueueRunnerBench       (needs build/bin/kvtrserver and the trivial test generator)

#include "appserver/QueueRunner.h"
#include "appserver/QueueSettings.h"

#include "demodb/Installation.h"
#include "demodb/JobQueue.h"
#include "demodb/SqlStatement.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using namespace kvtr;

// Both the jobs queued for one runner pass and the number of insert iterations.
constexpr int Jobs = 1000;

// These stay 0 when a benchmark is skipped or not selected, and main then prints no comparison.
double g_runRate = 0;
double g_insertRate = 0;

std::string BinFolder()
{
    if (const char* dir = std::getenv("KVTR_BIN_DIR"))
        return dir;
    // /proc/self/exe resolves to the running executable on Linux, so build/bench leads to
    // build/bin.
    return (std::filesystem::canonical("/proc/self/exe").parent_path() / ".." / "bin").lexically_normal().string();
}

std::string TrivialGenerator()
{
    return (std::filesystem::path(BinFolder()) / ".." / "tests" / "generators" / "QueueTestGenerator.so").lexically_normal().string();
}

demodb::Installation& Home()
{
    // Set up once and shared by both benchmarks and main. The appended [Work Queue] section points
    // Generator at the trivial generator, so the timing covers the runner's own steps. Append mode
    // keeps what Setup wrote.
    static demodb::Installation installation = [] {
        const auto folder = std::filesystem::temp_directory_path() / ("kvtr-bench-queue-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        demodb::Installation home(folder.string());
        demodb::Installation::Options options;
        options.LibraryFolder = BinFolder();
        home.Setup(options);
        home.Activate();
        std::ofstream(home.ServerIniPath(), std::ios::app) << "\n[Work Queue]\nGenerator=" << TrivialGenerator() << "\n";
        return home;
    }();
    return installation;
}

Variant Request()
{
    // These are 1-based arrays. Environment slots not assigned here stay empty.
    VariantArray env(1, 12);
    env[1] = Variant(u"KVTR58");
    env[4] = Variant(u"DEMO");
    env[5] = Variant(u"DS");
    env[6] = Variant(u"DEMO");
    env[9] = Variant(u"R");
    env[10] = Variant(0);
    env[12] = Variant(u"");
    VariantArray texts(1, 1), values(1, 1);
    texts[1] = VarArrayOf({Variant(u"选择有效日期"), Variant(u"me02")});
    values[1] = Variant(u"20240501");
    return VarArrayOf({Variant(env), Variant(texts), Variant(values)});
}

void BM_RunQueuedJobs(benchmark::State& state)
{
    demodb::DemoDatabase db(Home().DatabasePath());
    const Variant request = Request();
    // The runner reads its settings and queue from the same installation, and starts kvtrserver
    // from the bin folder.
    appserver::QueueRunner runner(Home().Folder(), appserver::QueueSettings::Read(Home().Folder()), BinFolder() + "/kvtrserver");
    for (auto _ : state) {
        // Queuing the jobs is left out of the benchmark's time. The rate uses only the
        // steady-clock span around RunDue.
        state.PauseTiming();
        for (int i = 0; i < Jobs; ++i)
            demodb::JobQueue(db).Add(request, demodb::JobSource::Request);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const int runs = runner.RunDue();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Any count other than Jobs means jobs were left over or extra rows were queued. Skipping
        // leaves g_runRate at 0.
        if (runs != Jobs) {
            state.SkipWithError(("the runner made " + std::to_string(runs) + " runs of " + std::to_string(Jobs)).c_str());
            return;
        }
        // For example, 1000 runs in 4 s gives 250 runs/s.
        g_runRate = runs / seconds;
    }
    state.counters["runs/s"] = g_runRate;
}

// The rows of the jobs, stored with one transaction each as the server stores a job.
void BM_InsertSameRows(benchmark::State& state)
{
    // A separate file, insert.db, so these rows never enter the queue the runner reads. It is
    // removed with the home folder.
    demodb::DemoDatabase db(Home().Folder() + "/insert.db");
    const Variant request = Request();
    demodb::JobQueue queue(db);
    int n = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        queue.Add(request, demodb::JobSource::Request);
        ++n;
    }
    g_insertRate = n / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["rows/s"] = g_insertRate;
}

// One iteration is enough, since that iteration already queues and runs all Jobs.
BENCHMARK(BM_RunQueuedJobs)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InsertSameRows)->Iterations(Jobs)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // For example, 250 runs/s against 1000 rows/s prints 25.0 %, below the 30 % goal.
    if (g_runRate > 0 && g_insertRate > 0)
        std::printf("\nRunner: %.1f runs/s; SQLite inserts, one transaction each: %.1f rows/s; the runner reaches %.1f %% (goal 30 %%).\n",
                    g_runRate, g_insertRate, 100 * g_runRate / g_insertRate);
    // Calls Home(), which sets up the installation here if no benchmark did, then removes it
    // together with insert.db.
    std::filesystem::remove_all(Home().Folder());
    return 0;
}
