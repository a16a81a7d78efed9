// Conversion between GB text and UTF-16: the platform functions against raw iconv calls
// on the same data, measured in the same run.

#include "platform/runtime/CodePage.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <ctime>
#include <iconv.h>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace kvtr;

namespace {

constexpr size_t TextSize = 1 << 20;
constexpr size_t ShortSize = 30;

// About 1 MiB of GB text: common Chinese characters (GB2312 level 1) mixed with ASCII
// words, digits and line breaks, from a fixed seed so every run converts the same bytes.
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

const std::u16string& WideText()
{
    static const std::u16string text = MultiByteToWide(CP_GB, GbText());
    return text;
}

// Pieces of about 30 bytes cut at character boundaries, as the module's captions and values are.
const std::vector<std::string>& ShortTexts()
{
    static const std::vector<std::string> pieces = [] {
        std::vector<std::string> out;
        const std::string& text = GbText();
        size_t at = 0;
        while (out.size() < 10000 && at + ShortSize + 2 < text.size()) {
            size_t end = at;
            while (end - at < ShortSize)
                end += static_cast<unsigned char>(text[end]) >= 0x80 ? 2 : 1;
            out.push_back(text.substr(at, end - at));
            at = end;
        }
        return out;
    }();
    return pieces;
}

const std::vector<std::u16string>& ShortWideTexts()
{
    static const std::vector<std::u16string> pieces = [] {
        std::vector<std::u16string> out;
        for (const auto& s : ShortTexts())
            out.push_back(MultiByteToWide(CP_GB, s));
        return out;
    }();
    return pieces;
}

// The baseline: one descriptor opened once, one iconv call into a buffer that is already there.
class RawIconv {
public:
    RawIconv(const char* to, const char* from)
        : m_cd(iconv_open(to, from))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv_open failed");
    }
    ~RawIconv() { iconv_close(m_cd); }

    size_t Convert(const void* in, size_t inBytes, void* out, size_t outBytes)
    {
        char* inPtr = static_cast<char*>(const_cast<void*>(in));
        char* outPtr = static_cast<char*>(out);
        size_t outLeft = outBytes;
        if (iconv(m_cd, &inPtr, &inBytes, &outPtr, &outLeft) == static_cast<size_t>(-1))
            throw std::runtime_error("raw iconv failed");
        return outBytes - outLeft;
    }

private:
    iconv_t m_cd;
};

// CPU time of this thread: the ratios stay fair on a machine that other work shares.
double Seconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void CheckSame(bool same)
{
    if (!same)
        throw std::runtime_error("the platform and raw iconv disagree");
}

void BM_PlatformGbToUtf16(benchmark::State& state)
{
    const std::string& text = GbText();
    for (auto _ : state)
        benchmark::DoNotOptimize(MultiByteToWide(CP_GB, text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PlatformGbToUtf16)->Unit(benchmark::kMicrosecond);

void BM_RawIconvGbToUtf16(benchmark::State& state)
{
    const std::string& text = GbText();
    RawIconv raw("UTF-16LE", "CP936");
    std::u16string out(text.size(), u'\0');
    for (auto _ : state)
        benchmark::DoNotOptimize(raw.Convert(text.data(), text.size(), out.data(), out.size() * 2));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RawIconvGbToUtf16)->Unit(benchmark::kMicrosecond);

void BM_PlatformUtf16ToGb(benchmark::State& state)
{
    const std::u16string& text = WideText();
    for (auto _ : state)
        benchmark::DoNotOptimize(WideToMultiByte(CP_GB, text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * GbText().size()));
}
BENCHMARK(BM_PlatformUtf16ToGb)->Unit(benchmark::kMicrosecond);

void BM_RawIconvUtf16ToGb(benchmark::State& state)
{
    const std::u16string& text = WideText();
    RawIconv raw("CP936", "UTF-16LE");
    std::string out(text.size() * 2, '\0');
    for (auto _ : state)
        benchmark::DoNotOptimize(raw.Convert(text.data(), text.size() * 2, out.data(), out.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * GbText().size()));
}
BENCHMARK(BM_RawIconvUtf16ToGb)->Unit(benchmark::kMicrosecond);

// Both directions, the platform and the baseline taking turns within each iteration so that
// they see the same machine load; reports the ratio of their times (the target is <= 1.5).
void BM_RoundTripRatio(benchmark::State& state)
{
    const std::string& text = GbText();
    const std::u16string& wide = WideText();
    RawIconv toWide("UTF-16LE", "CP936");
    RawIconv toGb("CP936", "UTF-16LE");
    std::u16string rawWide(text.size(), u'\0');
    std::string rawGb(wide.size() * 2, '\0');
    CheckSame(WideToMultiByte(CP_GB, MultiByteToWide(CP_GB, text)) == text
        && toWide.Convert(text.data(), text.size(), rawWide.data(), rawWide.size() * 2) == wide.size() * 2
        && std::u16string(rawWide.data(), wide.size()) == wide);
    double platformDecode = 0, platformEncode = 0, rawDecode = 0, rawEncode = 0;
    for (auto _ : state) {
        double t0 = Seconds();
        const std::u16string w = MultiByteToWide(CP_GB, text);
        double t1 = Seconds();
        const std::string g = WideToMultiByte(CP_GB, w);
        double t2 = Seconds();
        const size_t wBytes = toWide.Convert(text.data(), text.size(), rawWide.data(), rawWide.size() * 2);
        double t3 = Seconds();
        const size_t gBytes = toGb.Convert(rawWide.data(), wBytes, rawGb.data(), rawGb.size());
        double t4 = Seconds();
        platformDecode += t1 - t0;
        platformEncode += t2 - t1;
        rawDecode += t3 - t2;
        rawEncode += t4 - t3;
        benchmark::DoNotOptimize(gBytes);
        benchmark::DoNotOptimize(g);
    }
    const double mb = static_cast<double>(text.size()) * static_cast<double>(state.iterations()) / 1e6;
    state.counters["decode_ratio"] = platformDecode / rawDecode;
    state.counters["encode_ratio"] = platformEncode / rawEncode;
    state.counters["roundtrip_ratio"] = (platformDecode + platformEncode) / (rawDecode + rawEncode);
    state.counters["platform_decode_MBps"] = mb / platformDecode;
    state.counters["platform_encode_MBps"] = mb / platformEncode;
    state.counters["iconv_decode_MBps"] = mb / rawDecode;
    state.counters["iconv_encode_MBps"] = mb / rawEncode;
}
BENCHMARK(BM_RoundTripRatio)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Many short strings, each converted on its own as the module converts captions and values:
// the platform against one raw iconv call per string on a descriptor opened once.
void BM_ShortStringsRatio(benchmark::State& state)
{
    const auto& pieces = ShortTexts();
    const auto& widePieces = ShortWideTexts();
    RawIconv toWide("UTF-16LE", "CP936");
    RawIconv toGb("CP936", "UTF-16LE");
    char16_t wideBuffer[64];
    char gbBuffer[128];
    double platform = 0, raw = 0;
    size_t count = 0;
    for (auto _ : state) {
        double t0 = Seconds();
        for (size_t i = 0; i < pieces.size(); ++i) {
            benchmark::DoNotOptimize(MultiByteToWide(CP_GB, pieces[i]));
            benchmark::DoNotOptimize(WideToMultiByte(CP_GB, widePieces[i]));
        }
        double t1 = Seconds();
        for (size_t i = 0; i < pieces.size(); ++i) {
            benchmark::DoNotOptimize(toWide.Convert(pieces[i].data(), pieces[i].size(), wideBuffer, sizeof wideBuffer));
            benchmark::DoNotOptimize(toGb.Convert(widePieces[i].data(), widePieces[i].size() * 2, gbBuffer, sizeof gbBuffer));
        }
        double t2 = Seconds();
        platform += t1 - t0;
        raw += t2 - t1;
        count += pieces.size();
    }
    // One conversion is one direction of one string of about 30 bytes.
    state.counters["platform_ns_per_string"] = platform * 1e9 / static_cast<double>(count * 2);
    state.counters["iconv_ns_per_string"] = raw * 1e9 / static_cast<double>(count * 2);
    state.counters["ratio"] = platform / raw;
}
BENCHMARK(BM_ShortStringsRatio)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Text with a character that has no GB code every 16 characters: each becomes '?'
// without restarting the conversion.
void BM_PlatformUtf16ToGbWithFailures(benchmark::State& state)
{
    std::u16string text = WideText().substr(0, 1 << 16);
    for (size_t i = 0; i < text.size(); i += 16)
        text[i] = u'\uAC00';
    for (auto _ : state)
        benchmark::DoNotOptimize(WideToMultiByte(CP_GB, text));
    state.counters["failures"] = static_cast<double>(text.size() / 16);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}
BENCHMARK(BM_PlatformUtf16ToGbWithFailures)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
