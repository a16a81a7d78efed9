// The translator library converting 10 MB of GB text to Big5 and back, beside glibc's own
// GB2312-to-Big5 converter on the same bytes, measured in the same run (bytes per second).

#include "infra/TCodeConverter.h"
#include "infra/TTranslator.h"
#include "platform/forms/DialogDriver.h"
#include "platform/forms/ScriptedDialogDriver.h"
#include "reports/TfrmKvtr58.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <iconv.h>
#include <random>
#include <stdexcept>
#include <string>

using namespace kvtr;

namespace {

constexpr size_t TextSize = 10 << 20;

// 10 MB of GB2312 text: common characters (level 1) mixed with ASCII words and line breaks,
// from a fixed seed so every run converts the same bytes.
const std::string& GbText()
{
    static const std::string text = [] {
        std::mt19937 random(58);
        std::uniform_int_distribution<int> kind(0, 9);
        std::uniform_int_distribution<int> lead(0xB0, 0xD6);
        std::uniform_int_distribution<int> trail(0xA1, 0xFE);
        std::uniform_int_distribution<int> letter('a', 'z');
        std::string out;
        out.reserve(TextSize + 8);
        while (out.size() < TextSize) {
            const int k = kind(random);
            if (k < 7) {
                out += static_cast<char>(lead(random));
                out += static_cast<char>(trail(random));
            } else if (k < 9) {
                out += static_cast<char>(letter(random));
            } else {
                out += (random() % 8 == 0) ? "\r\n" : " ";
            }
        }
        return out;
    }();
    return text;
}

TTranslator& Translator()
{
    static TTranslator translator;
    return translator;
}

const std::string& Big5Text()
{
    static const std::string text = Translator().GBToBig5(GbText());
    return text;
}

void TranslatorGbToBig5(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Translator().GBToBig5(GbText()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * GbText().size()));
}
BENCHMARK(TranslatorGbToBig5)->Unit(benchmark::kMillisecond);

void TranslatorBig5ToGb(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Translator().Big5ToGB(Big5Text()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Big5Text().size()));
}
BENCHMARK(TranslatorBig5ToGb)->Unit(benchmark::kMillisecond);

// glibc's direct GB2312 -> Big5 converter (module GBBIG5), one call over the whole text.
std::string IconvConvert(iconv_t cd, const std::string& text)
{
    std::string out(text.size() + 16, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno != EILSEQ)
            throw std::runtime_error("iconv stopped");
        ++in; // a character without a Big5 code: skip it, as the translator writes "?"
        --inLeft;
    }
    out.resize(out.size() - outLeft);
    return out;
}

void IconvGb2312ToBig5(benchmark::State& state)
{
    iconv_t cd = iconv_open("BIG5", "GB2312");
    for (auto _ : state)
        benchmark::DoNotOptimize(IconvConvert(cd, GbText()));
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * GbText().size()));
}
BENCHMARK(IconvGb2312ToBig5)->Unit(benchmark::kMillisecond);

// A Traditional Chinese interface (UICodePage 950) in a temporary installation, and Qt offscreen.
void PrepareTraditionalInterface()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "kvtr-translator-bench";
    std::filesystem::create_directories(home / "client");
    std::ofstream(home / "registry.ini") << "[HKEY_LOCAL_MACHINE\\Software\\VXR\\Quorvel]\nClientPath=" << (home / "client").string() << "/\n";
    std::ofstream(home / "client" / "QuorvelC.ini") << "[CodePage]\nUICodePage=950\n[Server Information]\nComputerName=127.0.0.1\n";
    setenv("KVTR_REGISTRY", (home / "registry.ini").c_str(), 1);
    setenv("KVTR_HOME", home.c_str(), 1);
    if (!QApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "TranslatorBench";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    SetDialogDriver(std::make_shared<ScriptedDialogDriver>());
}

// Building the cost report form (its designed components), the baseline of the conversion below.
void BuildCostReportForm(benchmark::State& state)
{
    PrepareTraditionalInterface();
    for (auto _ : state) {
        auto* form = CreateComponent<TfrmKvtr58>(nullptr);
        form->Free();
    }
}
BENCHMARK(BuildCostReportForm)->Unit(benchmark::kMillisecond);

// Converting every text and font of a freshly built cost report form to Big5.
void ConvertCostReportForm(benchmark::State& state)
{
    PrepareTraditionalInterface();
    for (auto _ : state) {
        state.PauseTiming();
        auto* form = CreateComponent<TfrmKvtr58>(nullptr);
        state.ResumeTiming();
        form->VxConverter->ConvertForm(form, true);
        state.PauseTiming();
        form->Free();
        state.ResumeTiming();
    }
}
BENCHMARK(ConvertCostReportForm)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
