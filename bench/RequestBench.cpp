// Building the condition request of the cost report form and converting it for the server, with
// the main item panel holding 100,000 chosen rows. The time per row should stay within twice
// that of converting the same strings with the bare code-page conversion (the "ratio" counter of
// BuildVersusBare, which runs both in turn so that machine load hits them alike).

#include <controls/TSelectPanel.h>
#include <controls/TYenCheckBox.h>
#include <infra/LibStrs.h>
#include <platform/runtime/SysUtils.h>
#include <reports/TfrmKvtr58.h>

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace kvtr;

namespace {

constexpr int RowCount = 100000;

/// The form, with the conversion it applies before sending made reachable.
class TfrmKvtr58Bench : public TfrmKvtr58 {
public:
    using TfrmKvtr58::TfrmKvtr58;
    using TfrmBaseOpt::RequestToServerText;
};

double BuildNsPerRow = 0;
double BareNsPerRow = 0;

// The thread's processor time in nanoseconds: the machine may be shared, so wall time would
// measure the other processes too.
double ThreadNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

/// The cost report form, set up without a host, its item panel in list mode with RowCount rows.
TfrmKvtr58Bench* PreparedForm()
{
    static TfrmKvtr58Bench* form = [] {
        auto* f = CreateComponent<TfrmKvtr58Bench>(nullptr);
        f->SetModulePath("/opt/kvtr/Kvtr58C.so");
        f->SetupForm();
        f->sp01->SetUserChoice(false);
        Variant answer = VarArrayCreate(0, RowCount - 1);
        for (int i = 0; i < RowCount; ++i)
            answer[i] = VarArrayOf({Variant("ITEM-" + IntToStr(i)), Variant("主件品号 " + IntToStr(i % 977))});
        f->sp01->FillFromLookup(f->sp01->ListBox(), answer, false);
        return f;
    }();
    return form;
}

void CollectStrings(const Variant& v, std::vector<AnsiString>& out)
{
    if (v.IsArray()) {
        for (int i = v.LowBound(); i <= v.HighBound(); ++i)
            CollectStrings(v[i], out);
    } else if (v.Type() == VarType::String) {
        out.push_back(v.ToString());
    }
}

/// The strings of the request as BuildRequest leaves them (before the conversion).
const std::vector<AnsiString>& RequestStrings()
{
    static const std::vector<AnsiString> strings = [] {
        TfrmKvtr58Bench* form = PreparedForm();
        form->BuildRequest();
        std::vector<AnsiString> collected;
        CollectStrings(form->Request, collected);
        return collected;
    }();
    return strings;
}

void BuildAndConvert(benchmark::State& state)
{
    TfrmKvtr58Bench* form = PreparedForm();
    double total = 0;
    for (auto _ : state) {
        const double start = ThreadNanoseconds();
        if (!form->BuildRequest())
            state.SkipWithError("the request was not built");
        form->Request = TfrmKvtr58Bench::RequestToServerText(std::move(form->Request));
        total += ThreadNanoseconds() - start;
        benchmark::DoNotOptimize(form->Request);
    }
    BuildNsPerRow = total / static_cast<double>(state.iterations()) / RowCount;
    state.counters["ns_per_row"] = BuildNsPerRow;
}

void BareConversion(benchmark::State& state)
{
    const std::vector<AnsiString>& strings = RequestStrings();
    double total = 0;
    for (auto _ : state) {
        const double start = ThreadNanoseconds();
        for (const AnsiString& s : strings)
            benchmark::DoNotOptimize(CodePageToWide(s, 936));
        total += ThreadNanoseconds() - start;
    }
    BareNsPerRow = total / static_cast<double>(state.iterations()) / RowCount;
    state.counters["ns_per_row"] = BareNsPerRow;
}

/// The bare conversion and the build with its conversion in turn in each iteration.
void BuildVersusBare(benchmark::State& state)
{
    TfrmKvtr58Bench* form = PreparedForm();
    const std::vector<AnsiString>& strings = RequestStrings();
    double build = 0;
    double bare = 0;
    for (auto _ : state) {
        double start = ThreadNanoseconds();
        for (const AnsiString& s : strings)
            benchmark::DoNotOptimize(CodePageToWide(s, 936));
        bare += ThreadNanoseconds() - start;
        start = ThreadNanoseconds();
        if (!form->BuildRequest())
            state.SkipWithError("the request was not built");
        form->Request = TfrmKvtr58Bench::RequestToServerText(std::move(form->Request));
        build += ThreadNanoseconds() - start;
        benchmark::DoNotOptimize(form->Request);
    }
    const auto rows = static_cast<double>(state.iterations()) * RowCount;
    state.counters["build_ns_per_row"] = build / rows;
    state.counters["bare_ns_per_row"] = bare / rows;
    state.counters["ratio"] = bare > 0 ? build / bare : 0;
}

/// The item panel's value row alone: the part of the build that grows with the list.
void PanelValueRow(benchmark::State& state)
{
    TfrmKvtr58Bench* form = PreparedForm();
    for (auto _ : state)
        benchmark::DoNotOptimize(form->sp01->ValueRow());
}

BENCHMARK(BareConversion)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PanelValueRow)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BuildAndConvert)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BuildVersusBare)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    if (!std::getenv("KVTR_BIN_DIR"))
        setenv("KVTR_BIN_DIR", (QCoreApplication::applicationDirPath() + "/../bin").toLocal8Bit().constData(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (BareNsPerRow > 0)
        std::printf("request build and conversion: %.0f ns per row, bare conversion %.0f ns per row, ratio %.2f (limit 2)\n",
                    BuildNsPerRow, BareNsPerRow, BuildNsPerRow / BareNsPerRow);
    return 0;
}
