// Filling a selection panel's item list from one lookup answer of N three-column records.
// The time per record at 100,000 records should stay within twice that at 10,000, and the sorted
// fill without duplicates within twice a bare QTreeWidget taking the same records unsorted, their
// texts decoded beforehand (the "ratio" counter of SortedVersusRawTree).

#include <controls/TSelectPanel.h>

#include <platform/runtime/CodePage.h>
#include <platform/runtime/SysUtils.h>
#include <platform/forms/TForm.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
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

// The thread's processor time in seconds: the machine may be shared, so wall time would measure
// the other processes too.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// The panel's part: a new list panel on form, filled from answer while the clock runs.
double TimedPanelFill(TForm* form, const Variant& answer, TCheckDuplicate duplicates)
{
    auto* panel = new TSelectPanel(form);
    panel->SetParent(form);
    panel->SetStyle(sp_Discrete);
    panel->SetCheckDuplicate(duplicates);
    QApplication::processEvents();
    const double start = ThreadSeconds();
    panel->FillFromLookup(panel->ListBox(), answer, false);
    QApplication::processEvents(); // the view takes the new rows
    const double elapsed = ThreadSeconds() - start;
    benchmark::DoNotOptimize(panel->Items()->Count());
    panel->Free();
    return elapsed;
}

using RecordTexts = std::vector<std::array<QString, 3>>;

/// The records' texts as Qt strings, decoded from the form's code page.
RecordTexts Decoded(const Variant& answer)
{
    RecordTexts texts;
    for (int i = answer.LowBound(); i <= answer.HighBound(); ++i) {
        const Variant& record = answer[i];
        std::array<QString, 3> row;
        for (int c = 0; c < 3; ++c) {
            const WideString text = MultiByteToWide(CP_GB, record[record.LowBound() + c].ToString());
            row[static_cast<std::size_t>(c)] = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
        }
        texts.push_back(std::move(row));
    }
    return texts;
}

/// The bare Qt part: the same records in a QTreeWidget on the same form, all items built first
/// and added in one call, in the order they came. The texts come decoded already (decoding runs
/// before the clock), unless decode: then they are decoded from the records while the clock
/// runs, as a plain Qt program given the records would have to.
double TimedRawTreeFill(TForm* form, const Variant& answer, const RecordTexts& texts, bool decode)
{
    auto* tree = new QTreeWidget(form->Widget());
    tree->setGeometry(8, 16, 484, 376);
    tree->setRootIsDecorated(false);
    tree->setHeaderHidden(true);
    tree->setColumnCount(3);
    tree->show();
    QApplication::processEvents();
    const double start = ThreadSeconds();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(texts.size()));
    if (decode) {
        for (const std::array<QString, 3>& row : Decoded(answer))
            items.append(new QTreeWidgetItem({row[0], row[1], row[2]}));
    } else {
        for (const std::array<QString, 3>& row : texts)
            items.append(new QTreeWidgetItem({row[0], row[1], row[2]}));
    }
    tree->addTopLevelItems(items);
    QApplication::processEvents();
    const double elapsed = ThreadSeconds() - start;
    benchmark::DoNotOptimize(tree->topLevelItemCount());
    delete tree;
    return elapsed;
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

void RawTree(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const Variant answer = LookupAnswer(count);
    const RecordTexts texts = Decoded(answer);
    TForm* form = CreateComponent<TForm>(nullptr);
    form->SetBounds(0, 0, 500, 400);
    form->Show();
    for (auto _ : state)
        state.SetIterationTime(TimedRawTreeFill(form, answer, texts, false));
    form->Free();
    state.SetItemsProcessed(state.iterations() * count);
}

/// The sorted fill without duplicates and the bare tree in turn in the same iterations, so that
/// machine load hits them alike (processor time of the thread). "ratio" is panel time / time of
/// the tree given the texts decoded; "ratio_decoding" compares with the tree that decodes them.
void SortedVersusRawTree(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const Variant answer = LookupAnswer(count);
    const RecordTexts texts = Decoded(answer);
    TForm* form = CreateComponent<TForm>(nullptr);
    form->SetBounds(0, 0, 500, 400);
    form->Show();
    double panel = 0;
    double raw = 0;
    double rawDecoding = 0;
    for (auto _ : state) {
        const double panelOnce = TimedPanelFill(form, answer, cd_CaseInsensitive);
        const double rawOnce = TimedRawTreeFill(form, answer, texts, false);
        rawDecoding += TimedRawTreeFill(form, answer, texts, true);
        panel += panelOnce;
        raw += rawOnce;
        state.SetIterationTime(panelOnce + rawOnce);
    }
    form->Free();
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["panel_ms"] = 1000 * panel / iterations;
    state.counters["tree_ms"] = 1000 * raw / iterations;
    state.counters["tree_decoding_ms"] = 1000 * rawDecoding / iterations;
    state.counters["ratio"] = raw > 0 ? panel / raw : 0;
    state.counters["ratio_decoding"] = rawDecoding > 0 ? panel / rawDecoding : 0;
}

BENCHMARK(SortedWithoutDuplicates)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Unsorted)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RawTree)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(SortedVersusRawTree)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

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
