// Building the condition request of the cost report form and converting it for the server, with
// the main item panel holding 100,000 chosen rows. The time per row should stay within three
// times that of converting the same strings with the bare code-page conversion.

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
    TfrmKvtr58Bench* form = PreparedForm();
    form->BuildRequest();
    std::vector<AnsiString> strings;
    CollectStrings(form->Request, strings);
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
        std::printf("request build and conversion: %.0f ns per row, bare conversion %.0f ns per row, ratio %.2f (limit 3)\n",
                    BuildNsPerRow, BareNsPerRow, BuildNsPerRow / BareNsPerRow);
    return 0;
}
