// The cost report generator over the demo database: main items per second for the report model
// alone and for the whole report (charts, HTML, CSV, PDF); and the roll-up against bill depth,
// which must grow with the number of bill lines, not with the size of the exploded tree.

#include "generator/CostChart.h"
#include "generator/CostReport.h"
#include "generator/ReportCsv.h"
#include "generator/ReportHtml.h"
#include "generator/ReportPdf.h"

#include "demodb/DemoDatabase.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace kvtr;
using namespace kvtr::generator;

namespace {

std::string Scratch()
{
    static const std::string folder = [] {
        const auto path = std::filesystem::temp_directory_path() / ("kvtr-costbench-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return folder;
}

const BomData& DemoBills()
{
    static const BomData data = [] {
        const demodb::DemoDatabase db(Scratch() + "/demo.db");
        return BomData::Load(db);
    }();
    return data;
}

ReportConditions AllMainItems()
{
    ReportConditions conditions;
    conditions.EffectiveDate = "20250101";
    conditions.ApplyLoss = true;
    return conditions;
}

const ReportContext Context{"Demo", "BENCH", "DS", demodb::Language::Chs, "20250101"};

void ReportModel(benchmark::State& state)
{
    const BomData& data = DemoBills();
    int items = 0;
    for (auto _ : state) {
        const CostReport report = BuildCostReport(data, AllMainItems(), Context);
        items += static_cast<int>(report.Sections.size());
        benchmark::DoNotOptimize(report.RowCount());
    }
    state.counters["main_items/s"] = benchmark::Counter(items, benchmark::Counter::kIsRate);
}
BENCHMARK(ReportModel)->Unit(benchmark::kMillisecond);

void WholeReport(benchmark::State& state)
{
    const BomData& data = DemoBills();
    int items = 0;
    for (auto _ : state) {
        const CostReport report = BuildCostReport(data, AllMainItems(), Context);
        std::vector<QImage> charts;
        for (const MainItemSection& section : report.Sections)
            charts.push_back(RenderCostChart(section, report.Language));
        benchmark::DoNotOptimize(WriteReportHtml(report, charts).size());
        benchmark::DoNotOptimize(WriteReportCsv(report).size());
        WriteReportPdf(report, charts, QString::fromStdString(Scratch() + "/report.pdf"));
        items += static_cast<int>(report.Sections.size());
    }
    state.counters["main_items/s"] = benchmark::Counter(items, benchmark::Counter::kIsRate);
}
BENCHMARK(WholeReport)->Unit(benchmark::kMillisecond)->Iterations(2);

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
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Scratch());
    return 0;
}
