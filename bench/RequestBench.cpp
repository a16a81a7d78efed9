// Building the condition request of the cost report form and converting it for the server, with
// the main item panel holding 100,000 chosen rows. The time per row should stay within three
// times that of converting the same strings with the bare code-page conversion.

#include <controls/TSelectPanel.h>
#include <controls/TYenCheckBox.h>
#include <infra/LibStrs.h>
#include <platform/SysUtils.h>
#include <reports/TfrmKvtr58.h>

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace kvtr;

namespace {

constexpr int RowCount = 100000;

double BuildNsPerRow = 0;
double BareNsPerRow = 0;

/// The cost report form, set up without a host, its item panel in list mode with RowCount rows.
TfrmKvtr58* PreparedForm()
{
    static TfrmKvtr58* form = [] {
        auto* f = CreateComponent<TfrmKvtr58>(nullptr);
        f->SetModulePath("/opt/kvtr/Kvtr58C.so");
        f->SetupForm();
        f->sp01->ChoiceBox()->Click();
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
    TfrmKvtr58* form = PreparedForm();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!form->BuildRequest())
            state.SkipWithError("the request was not built");
        form->Request = VariantFromCodePage(form->Request, 936);
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(form->Request);
    }
    BuildNsPerRow = total / static_cast<double>(state.iterations()) / RowCount;
    state.counters["ns_per_row"] = BuildNsPerRow;
}

void BareConversion(benchmark::State& state)
{
    TfrmKvtr58* form = PreparedForm();
    form->BuildRequest();
    std::vector<AnsiString> strings;
    CollectStrings(form->Request, strings);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const AnsiString& s : strings)
            benchmark::DoNotOptimize(CodePageToWide(s, 936));
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    BareNsPerRow = total / static_cast<double>(state.iterations()) / RowCount;
    state.counters["ns_per_row"] = BareNsPerRow;
}

BENCHMARK(BareConversion)->Unit(benchmark::kMillisecond)->Iterations(5);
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
