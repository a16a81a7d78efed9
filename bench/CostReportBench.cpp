// The cost report generator on a demo database grown to 1,000 and 10,000 main items (DemoScale):
// the whole report (costs, charts, CSV, HTML, PDF written one main item at a time) beside the
// bare cost model on the same data in the same run, with main items per second, peak memory,
// bytes of output per main item and how the 10,000 run compares to ten runs of 1,000; the time
// the viewer takes to open the 10,000 report; deep and shared bills; and the roll-up against bill
// depth, which must grow with the number of bill lines, not with the size of the exploded tree.

#include "generator/CostReport.h"
#include "generator/ReportStream.h"

#include "demodb/DemoDatabase.h"
#include "demodb/DemoScale.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPdfDocument>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

using namespace kvtr;
using namespace kvtr::generator;

namespace {

constexpr int Sizes[] = {1000, 10000};

std::string Scratch()
{
    static const std::string folder = [] {
        const auto path = std::filesystem::temp_directory_path() / ("kvtr-costbench-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return folder;
}

std::string DatabaseOf(int mainItems)
{
    return Scratch() + "/demo-" + std::to_string(mainItems) + ".db";
}

// The databases are grown in a child process before anything else runs, so that what growing
// them takes is not counted in this process's peak memory.
void GrowDatabases()
{
    Scratch(); // named after this process, not the child
    const pid_t child = fork();
    if (child == 0) {
        for (const int size : Sizes)
            demodb::GrowDemoData(DatabaseOf(size), size);
        _exit(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the demo databases could not be grown\n");
        std::exit(1);
    }
}

// The bills of the database of that size; only one size is held at a time.
const BomData& Bills(int mainItems)
{
    static int held = 0;
    static std::unique_ptr<BomData> data;
    if (held != mainItems) {
        data.reset();
        const demodb::DemoDatabase db(DatabaseOf(mainItems));
        data = std::make_unique<BomData>(BomData::Load(db));
        held = mainItems;
    }
    return *data;
}

ReportConditions GeneratedMainItems()
{
    ReportConditions conditions;
    conditions.Items.Begin = demodb::ScaleMainCode(1);
    conditions.Items.Final = demodb::ScaleMainCode(demodb::ScaleMaxMainItems);
    conditions.EffectiveDate = "20250101";
    conditions.ApplyLoss = true;
    return conditions;
}

const ReportContext Context{"Demo", "BENCH", "DS", demodb::Language::Chs, "20250101"};

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The processor time of this process: on a machine shared with other work, the wall clock says
// as much about the others as about the report.
double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double FileBytes(const std::string& path)
{
    return static_cast<double>(QFile(QString::fromStdString(path)).size());
}

// The baseline: the roll-up of every main item's cost, from a fresh cost model each time.
void CostModel(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    const BomData& data = Bills(size);
    const std::vector<std::string> codes = GeneratedMainItems().Items.Select(data.ItemsWithBill());
    const auto start = std::chrono::steady_clock::now();
    std::int64_t items = 0;
    for (auto _ : state) {
        CostRollUp rollUp(data, GeneratedMainItems().RollUpOptions("20250101"));
        double total = 0;
        for (const std::string& code : codes)
            total += rollUp.Of(code).Total();
        benchmark::DoNotOptimize(total);
        items += static_cast<std::int64_t>(codes.size());
    }
    state.counters["main_items/s"] = static_cast<double>(items) / Seconds(start);
    state.counters["bill_lines"] = static_cast<double>(data.LineCount());
}
BENCHMARK(CostModel)->Arg(Sizes[0])->Arg(Sizes[1])->Unit(benchmark::kMillisecond)->UseRealTime();

// The report's model alone: every main item costed, then its bill exploded into rows one main
// item at a time, as each pass of the writers does.
void ReportModel(benchmark::State& state)
{
    const BomData& data = Bills(static_cast<int>(state.range(0)));
    const auto start = std::chrono::steady_clock::now();
    std::int64_t items = 0, rows = 0;
    for (auto _ : state) {
        CostReportStream stream(data, GeneratedMainItems(), Context);
        stream.ForEachSection([&](const MainItemSection& section, int) { rows += static_cast<std::int64_t>(section.Lines.size()); });
        items += stream.MainItems();
    }
    state.counters["main_items/s"] = static_cast<double>(items) / Seconds(start);
    state.counters["rows/item"] = static_cast<double>(rows) / static_cast<double>(items);
}
BENCHMARK(ReportModel)->Arg(Sizes[0])->Arg(Sizes[1])->Unit(benchmark::kMillisecond)->UseRealTime();

// Seconds per main item of the whole report, by size, for the comparison of the sizes: of the
// wall clock and of the processor.
std::map<int, std::pair<double, double>>& SecondsPerItem()
{
    static std::map<int, std::pair<double, double>> seconds;
    return seconds;
}

// Writes the whole report of the data into folder as a report job does; the report's main items.
int WriteReport(const BomData& data, const ReportConditions& conditions, const std::string& folder, WrittenReport& written)
{
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    CostReportStream stream(data, conditions, Context);
    written = WriteReportFiles(stream, folder);
    QFile summary(QString::fromStdString(folder + "/report.txt"));
    if (summary.open(QIODevice::WriteOnly))
        summary.write(ReportSummary(written.Rows, written.MainItems, static_cast<int>(stream.Head().Failures.size())));
    return written.MainItems;
}

void ReportFileCounters(benchmark::State& state, const std::string& folder, const WrittenReport& written)
{
    const double items = std::max(1, written.MainItems);
    for (const char* kind : {"html", "pdf", "csv"})
        state.counters[std::string(kind) + "_B/item"] = FileBytes(folder + "/report." + kind) / items;
    state.counters["pages"] = written.Pages;
    state.counters["rows/item"] = static_cast<double>(written.Rows) / items;
    state.counters["peak_MB"] = PeakMegabytes();
}

// The whole report: costs, charts, CSV, HTML and PDF files, one run.
void WholeReport(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    const BomData& data = Bills(size);
    const std::string folder = Scratch() + "/report-" + std::to_string(size);
    WrittenReport written;
    double seconds = 0, cpuSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = CpuSeconds();
        WriteReport(data, GeneratedMainItems(), folder, written);
        seconds += Seconds(start);
        cpuSeconds += CpuSeconds() - cpuStart;
    }
    const double runs = static_cast<double>(state.iterations()) * std::max(1, written.MainItems);
    const std::pair<double, double> perItem{seconds / runs, cpuSeconds / runs};
    SecondsPerItem()[size] = perItem;
    state.counters["main_items/s"] = 1 / perItem.first;
    state.counters["main_items/cpu_s"] = 1 / perItem.second;
    ReportFileCounters(state, folder, written);
    // 1.0 when ten times the main items take ten times as long.
    if (size == Sizes[1] && SecondsPerItem().count(Sizes[0])) {
        state.counters["vs_10x1000"] = perItem.first / SecondsPerItem()[Sizes[0]].first;
        state.counters["cpu_vs_10x1000"] = perItem.second / SecondsPerItem()[Sizes[0]].second;
    }
}
BENCHMARK(WholeReport)->Arg(Sizes[0])->Arg(Sizes[1])->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// What the viewer does to show the 10,000 report: open its PDF, count the pages, draw the first
// and the last page at the screen's size.
void ViewerOpensLargeReport(benchmark::State& state)
{
    const QString path = QString::fromStdString(Scratch() + "/report-" + std::to_string(Sizes[1]) + "/report.pdf");
    int pages = 0;
    for (auto _ : state) {
        QPdfDocument pdf;
        if (pdf.load(path) != QPdfDocument::Error::None) {
            state.SkipWithError("the report of WholeReport/10000 is not there");
            return;
        }
        pages = pdf.pageCount();
        for (const int page : {0, pages - 1})
            benchmark::DoNotOptimize(pdf.render(page, (pdf.pagePointSize(page) * 96 / 72).toSize()).sizeInBytes());
    }
    state.counters["pages"] = pages;
}
BENCHMARK(ViewerOpensLargeReport)->Unit(benchmark::kMillisecond)->UseRealTime();

// A chain of depth levels: every stage uses the next one and a bolt.
BomData ChainBills(int depth)
{
    BomData data;
    const auto code = [](int level) { return "L" + std::to_string(100000 + level); };
    data.AddItem({"B", "Bolt", "M8", "PCS", 2, 2, 1, 0, 0});
    for (int level = 0; level < depth; ++level) {
        data.AddItem({code(level), "Stage", "", "PCS", 0, 0, 1, 0.5, 0.25});
        data.AddLine({code(level), 10, code(level + 1), 1, 0, "20200101", "", true});
        data.AddLine({code(level), 20, "B", 1, 0, "20200101", "", true});
    }
    data.AddItem({code(depth), "Blank", "", "PCS", 3, 3, 1, 0, 0});
    return data;
}

// A bill `depth` levels deep with two items per level, each using both items of the level
// below: 4 x depth lines, but 2^depth rows once exploded.
BomData DiamondBills(int depth)
{
    BomData data;
    const auto code = [](int level, int i) { return "L" + std::to_string(level) + "-" + std::to_string(i); };
    for (int level = 0; level <= depth; ++level)
        for (int i = 0; i < 2; ++i)
            data.AddItem({code(level, i), "item", "", "PCS", 1.5, 1.6, 1, level < depth ? 0.1 : 0, 0.05});
    for (int level = 0; level < depth; ++level)
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                data.AddLine({code(level, i), 10 * (j + 1), code(level + 1, j), 1.0 + 0.01 * j, 0.01, "20200101", "", true});
    return data;
}

// Sixteen items each using the next one twice: 131,070 rows per path for the top item, listed
// per level under the default limit of rows.
BomData DoublingBills(int depth)
{
    BomData data;
    const auto code = [](int level) { return "D" + std::to_string(100 + level); };
    for (int level = 0; level < depth; ++level) {
        data.AddItem({code(level), "Gear stage", "", "PCS", 0, 0, 1, 0.1, 0.05});
        for (int line = 1; line <= 2; ++line)
            data.AddLine({code(level), 10 * line, code(level + 1), 1, 0.01, "20200101", "", true});
    }
    data.AddItem({code(depth), "Gear", "", "PCS", 1.5, 1.5, 1, 0, 0});
    return data;
}

// The whole report of the top item of a deep or shared bill.
void DeepBillReport(benchmark::State& state, BomData (*bills)(int), const char* top)
{
    const BomData data = bills(static_cast<int>(state.range(0)));
    ReportConditions conditions = GeneratedMainItems();
    conditions.Items.Begin = conditions.Items.Final = top;
    const std::string folder = Scratch() + "/deep";
    WrittenReport written;
    for (auto _ : state)
        WriteReport(data, conditions, folder, written);
    ReportFileCounters(state, folder, written);
}
BENCHMARK_CAPTURE(DeepBillReport, Chain, ChainBills, "L100000")->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(DeepBillReport, Doubling, DoublingBills, "D100")->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The baseline: one pass over every bill line of the same data, doing a little arithmetic.
void LinePass(benchmark::State& state)
{
    const int depth = static_cast<int>(state.range(0));
    const BomData data = DiamondBills(depth);
    for (auto _ : state) {
        double sum = 0;
        for (int level = 0; level < depth; ++level)
            for (int i = 0; i < 2; ++i)
                for (const BomLine& line : data.LinesOf("L" + std::to_string(level) + "-" + std::to_string(i)))
                    sum += line.Quantity * (1 + line.LossRate);
        benchmark::DoNotOptimize(sum);
    }
    state.SetComplexityN(static_cast<int64_t>(data.LineCount()));
}
BENCHMARK(LinePass)->RangeMultiplier(2)->Range(8, 512)->Complexity(benchmark::oN);

void RollUpByDepth(benchmark::State& state)
{
    const BomData data = DiamondBills(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CostRollUp rollUp(data, {"20250101", true, true, CostBasis::PurchasePrice});
        benchmark::DoNotOptimize(rollUp.Of("L0-0").Total());
    }
    state.SetComplexityN(static_cast<int64_t>(data.LineCount()));
}
BENCHMARK(RollUpByDepth)->RangeMultiplier(2)->Range(8, 512)->Complexity(benchmark::oN);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    GrowDatabases();
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Scratch());
    return 0;
}
