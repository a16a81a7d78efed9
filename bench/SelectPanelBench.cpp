// Filling a selection panel's item list from one lookup answer of N three-column records.
// The time per record at 100,000 records should stay within twice that at 10,000.

#include <controls/TSelectPanel.h>

#include <platform/runtime/SysUtils.h>
#include <platform/forms/TForm.h>

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cstdlib>
#include <random>

using namespace kvtr;

namespace {

/// N records in random order, one in ten a repeat of an earlier code.
Variant LookupAnswer(int count)
{
    std::mt19937 random(static_cast<unsigned>(count));
    std::vector<int> codes(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        codes[static_cast<std::size_t>(i)] = i % 10 == 9 ? static_cast<int>(random() % static_cast<unsigned>(i)) : i;
    std::shuffle(codes.begin(), codes.end(), random);
    Variant answer = VarArrayCreate(0, count - 1);
    for (int i = 0; i < count; ++i) {
        const int code = codes[static_cast<std::size_t>(i)];
        answer[i] = VarArrayOf({Variant("ITEM-" + IntToStr(code)), Variant("品名 " + IntToStr(code % 977)), Variant("规格 " + IntToStr(code % 31))});
    }
    return answer;
}

void FillPanel(benchmark::State& state, TCheckDuplicate duplicates)
{
    const int count = static_cast<int>(state.range(0));
    const Variant answer = LookupAnswer(count);
    TForm* form = CreateComponent<TForm>(nullptr);
    form->SetBounds(0, 0, 500, 400);
    form->Show();
    for (auto _ : state) {
        state.PauseTiming();
        auto* panel = new TSelectPanel(form);
        panel->SetParent(form);
        panel->SetStyle(sp_Discrete);
        panel->SetCheckDuplicate(duplicates);
        QApplication::processEvents();
        state.ResumeTiming();
        panel->FillFromLookup(panel->ListBox(), answer, false);
        QApplication::processEvents(); // the view takes the new rows
        benchmark::DoNotOptimize(panel->Items()->Count());
        state.PauseTiming();
        panel->Free();
        state.ResumeTiming();
    }
    form->Free();
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["per_record"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void SortedWithoutDuplicates(benchmark::State& state) { FillPanel(state, cd_CaseInsensitive); }
void Unsorted(benchmark::State& state) { FillPanel(state, cd_None); }

BENCHMARK(SortedWithoutDuplicates)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Unsorted)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // The lookup buttons load their pictures from the glyph library beside the other binaries.
    if (!std::getenv("KVTR_BIN_DIR"))
        setenv("KVTR_BIN_DIR", (QCoreApplication::applicationDirPath() + "/../bin").toLocal8Bit().constData(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
