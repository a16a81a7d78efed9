#include "platform/runtime/CodePage.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iconv.h>

namespace kvtr {

namespace {

// Windows' number for UTF-32, the wide side of every iconv descriptor here.
constexpr int CP_UTF32 = 12000;
const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);
// Code points pass through iconv in chunks of this many.
constexpr size_t ChunkSize = 2048;

const char* IconvName(int codePage)
{
    switch (codePage) {
    case CP_GB: return "CP936"; // glibc's CP936 is GBK with 0x80 as the euro sign, as on Windows
    case CP_BIG5: return "CP950";
    case CP_LATIN1: return "CP1252";
    case CP_OEM_US: return "CP437";
    case CP_UTF8: return "UTF-8";
    // glibc's own character set: a code page converts to and from it in one step. Going
    // to UTF-16 directly takes two steps, and glibc recovers from a character that fails
    // in the second step by converting the whole buffer again, thousands of times slower.
    case CP_UTF32: return "WCHAR_T";
    default: return nullptr;
    }
}

// iconv descriptors are expensive to open and not safe to share between threads,
// so each thread keeps the ones it has used, keyed by (from, to).
class ConverterCache {
public:
    ~ConverterCache()
    {
        for (auto& e : m_entries)
            if (e.cd != NoConverter)
                iconv_close(e.cd);
    }

    iconv_t Get(int from, int to)
    {
        for (int i = 0; i < m_count; ++i)
            if (m_entries[i].from == from && m_entries[i].to == to)
                return m_entries[i].cd;
        iconv_t cd = iconv_open(IconvName(to), IconvName(from));
        Entry& slot = m_entries[m_next];
        if (slot.cd != NoConverter)
            iconv_close(slot.cd);
        slot = {from, to, cd};
        m_next = (m_next + 1) % Capacity;
        if (m_count < Capacity)
            ++m_count;
        return cd;
    }

private:
    static constexpr int Capacity = 16;
    struct Entry {
        int from = 0;
        int to = 0;
        iconv_t cd = NoConverter;
    };
    Entry m_entries[Capacity];
    int m_count = 0;
    int m_next = 0;
};

iconv_t Converter(int from, int to)
{
    thread_local ConverterCache cache;
    return cache.Get(from, to);
}

bool IsAscii(const char* p, size_t n)
{
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ull)
            return false;
    }
    for (; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    return true;
}

bool IsAscii(const char16_t* p, size_t n)
{
    char16_t any = 0;
    for (size_t i = 0; i < n; ++i)
        any |= p[i];
    return any < 0x80;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool IsTrailByte(int codePage, unsigned char b)
{
    if (codePage == CP_GB)
        return b >= 0x40 && b <= 0xFE && b != 0x7F;
    return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE);
}

// Length of a structurally valid UTF-8 sequence at p, or 0.
size_t Utf8SequenceLength(const unsigned char* p, size_t n, char32_t* code = nullptr)
{
    const unsigned char b = p[0];
    size_t len;
    char32_t c;
    if (b < 0x80) {
        if (code)
            *code = b;
        return 1;
    }
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
        c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        c = b & 0x07;
    } else {
        return 0;
    }
    if (n < len)
        return 0;
    for (size_t i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are not characters.
    if ((len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    if (code)
        *code = c;
    return len;
}

// How many bytes make up the character iconv refused at p: a whole character when it is
// well formed (it merely has no code in the target), else one byte, so that what follows
// is read again on its own.
size_t RefusedLength(int from, const char* p, size_t n)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    if ((from == CP_GB || from == CP_BIG5) && n >= 2 && b[0] >= 0x81 && b[0] <= 0xFE && IsTrailByte(from, b[1]))
        return 2;
    return 1;
}

void AppendUtf16(const char32_t* p, size_t n, WideString& out, size_t& used)
{
    for (size_t i = 0; i < n; ++i) {
        if (out.size() - used < 2)
            out.resize(out.size() * 2 + 2);
        const char32_t c = p[i];
        if (c < 0x10000) {
            out[used++] = static_cast<char16_t>(c);
        } else {
            out[used++] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out[used++] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
}

// Bytes of a code page to UTF-16 through iconv. A byte sequence that is no character
// becomes '?' and the conversion goes on after it with the same descriptor: resetting or
// reopening it for each failure would cost far more than the conversion.
WideString Decode(iconv_t cd, int from, const AnsiString& bytes)
{
    WideString out(bytes.size(), u'\0'); // every byte yields at most one UTF-16 unit here
    size_t used = 0;
    char32_t chunk[ChunkSize];
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    bool refused = false;
    while (inLeft > 0) {
        char* chunkEnd = reinterpret_cast<char*>(chunk);
        size_t chunkLeft = sizeof chunk;
        const size_t rc = iconv(cd, &in, &inLeft, &chunkEnd, &chunkLeft);
        const int error = errno;
        AppendUtf16(chunk, static_cast<size_t>(reinterpret_cast<char32_t*>(chunkEnd) - chunk), out, used);
        if (rc != static_cast<size_t>(-1) || error == E2BIG)
            continue;
        refused = true;
        const size_t skip = error == EINVAL ? inLeft : std::min(inLeft, RefusedLength(from, in, inLeft));
        const char32_t question = U'?';
        AppendUtf16(&question, 1, out, used);
        in += skip;
        inLeft -= skip;
    }
    out.resize(used);
    if (refused) // leave no half-read state behind for the next caller of this descriptor
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return out;
}

// The next code point of text at i (a lone surrogate stands for itself: iconv refuses it).
char32_t NextCodePoint(const WideString& text, size_t& i)
{
    const char16_t c = text[i++];
    if (IsHighSurrogate(c) && i < text.size() && IsLowSurrogate(text[i]))
        return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i++] - 0xDC00);
    return c;
}

// UTF-16 to bytes of a code page through iconv; a character without code becomes '?'.
AnsiString Encode(iconv_t cd, const WideString& text)
{
    AnsiString out(text.size() * 2 + 8, '\0'); // double-byte code pages: two bytes per unit at most
    size_t used = 0;
    char32_t chunk[ChunkSize];
    bool refused = false;
    for (size_t i = 0; i < text.size();) {
        size_t count = 0;
        while (count < ChunkSize && i < text.size())
            chunk[count++] = NextCodePoint(text, i);
        char* in = reinterpret_cast<char*>(chunk);
        size_t inLeft = count * sizeof(char32_t);
        while (inLeft > 0) {
            if (out.size() - used < 16)
                out.resize(out.size() * 2);
            char* const base = out.data();
            char* outPtr = base + used;
            size_t outLeft = out.size() - used;
            const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
            const int error = errno;
            used = static_cast<size_t>(outPtr - base);
            if (rc != static_cast<size_t>(-1))
                break;
            if (error == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            refused = true;
            out[used++] = '?';
            in += sizeof(char32_t);
            inLeft -= sizeof(char32_t);
        }
    }
    out.resize(used);
    if (refused)
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return out;
}

int InitialAnsiCodePage()
{
    if (const char* env = std::getenv("KVTR_ANSI_CODEPAGE")) {
        char* end = nullptr;
        const long value = std::strtol(env, &end, 10);
        if (end != env && *end == '\0' && IsValidCodePage(static_cast<int>(value)))
            return static_cast<int>(value);
    }
    return CP_GB;
}

std::atomic<int> g_ansiCodePage{0};

} // namespace

int AnsiCodePage()
{
    int cp = g_ansiCodePage.load(std::memory_order_relaxed);
    if (cp == 0) {
        int expected = 0;
        g_ansiCodePage.compare_exchange_strong(expected, InitialAnsiCodePage());
        cp = g_ansiCodePage.load(std::memory_order_relaxed);
    }
    return cp;
}

bool SetAnsiCodePage(int codePage)
{
    if (!IsValidCodePage(codePage))
        return false;
    g_ansiCodePage.store(codePage, std::memory_order_relaxed);
    return true;
}

bool IsValidCodePage(int codePage)
{
    return codePage != CP_UTF32 && IconvName(codePage) != nullptr;
}

bool IsLeadByte(int codePage, unsigned char byte)
{
    return (codePage == CP_GB || codePage == CP_BIG5) && byte >= 0x81 && byte <= 0xFE;
}

bool IsAnsiLeadByte(unsigned char byte)
{
    return IsLeadByte(AnsiCodePage(), byte);
}

WideString MultiByteToWide(int codePage, const AnsiString& bytes)
{
    WideString result;
    if (codePage == CP_UTF8)
        return Utf8ToWide(bytes);
    const bool valid = IsValidCodePage(codePage);
    if (IsAscii(bytes.data(), bytes.size()) || !valid) {
        result.resize(bytes.size());
        for (size_t i = 0; i < bytes.size(); ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            result[i] = b < 0x80 ? b : u'?';
        }
        return result;
    }
    const iconv_t cd = Converter(codePage, CP_UTF32);
    return cd == NoConverter ? result : Decode(cd, codePage, bytes);
}

namespace {

// Decodes the texts that are not ASCII in one converter run, each followed by a NUL byte: a
// stateless code page turns the NUL into U+0000 whatever comes before it (a lead byte cut off
// at a text's end becomes one '?' either way), so the run splits back into the texts at the
// U+0000s; ends receives where each text's units end in the run. False when that cannot be
// relied on (a text holding a NUL byte of its own).
bool DecodeRun(int codePage, const std::vector<std::string_view>& texts, const std::vector<bool>& ascii, WideString& run, std::vector<std::size_t>& ends)
{
    AnsiString joined;
    std::size_t size = 0;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (!ascii[i])
            size += texts[i].size() + 1;
    joined.reserve(size);
    std::size_t count = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (ascii[i])
            continue;
        if (texts[i].find('\0') != std::string_view::npos)
            return false;
        joined.append(texts[i]);
        joined.push_back('\0');
        ++count;
    }
    const iconv_t cd = Converter(codePage, CP_UTF32);
    if (cd == NoConverter)
        return false;
    run = Decode(cd, codePage, joined);
    ends.clear();
    ends.reserve(count);
    for (std::size_t at = run.find(u'\0'); at != WideString::npos; at = run.find(u'\0', at + 1))
        ends.push_back(at);
    return ends.size() == count && (count == 0 || ends.back() + 1 == run.size());
}

} // namespace

WideString MultiByteToWideJoined(int codePage, const std::vector<std::string_view>& texts, std::vector<std::size_t>& starts)
{
    std::vector<bool> ascii(texts.size());
    std::size_t size = 0;
    bool anyConverted = false;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ascii[i] = IsAscii(texts[i].data(), texts[i].size());
        anyConverted = anyConverted || !ascii[i];
        size += texts[i].size(); // every byte yields at most one UTF-16 unit
    }
    WideString run;
    std::vector<std::size_t> ends;
    const bool together = anyConverted && codePage != CP_UTF8 && IsValidCodePage(codePage) && DecodeRun(codePage, texts, ascii, run, ends);
    WideString out;
    out.reserve(size);
    starts.assign(1, 0);
    std::size_t piece = 0;
    std::size_t from = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (ascii[i]) {
            out.append(texts[i].begin(), texts[i].end());
        } else if (together) {
            out.append(run, from, ends[piece] - from);
            from = ends[piece++] + 1;
        } else {
            out += MultiByteToWide(codePage, AnsiString(texts[i]));
        }
        starts.push_back(out.size());
    }
    return out;
}

AnsiString WideToMultiByte(int codePage, const WideString& text)
{
    AnsiString result;
    if (codePage == CP_UTF8)
        return WideToUtf8(text);
    const bool valid = IsValidCodePage(codePage);
    if (IsAscii(text.data(), text.size()) || !valid) {
        result.resize(text.size());
        size_t n = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            const char16_t c = text[i];
            if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
                ++i; // one '?' for the whole character
            result[n++] = c < 0x80 ? static_cast<char>(c) : '?';
        }
        result.resize(n);
        return result;
    }
    const iconv_t cd = Converter(CP_UTF32, codePage);
    return cd == NoConverter ? result : Encode(cd, text);
}

WideString AnsiToWide(const AnsiString& bytes)
{
    return MultiByteToWide(AnsiCodePage(), bytes);
}

AnsiString WideToAnsi(const WideString& text)
{
    return WideToMultiByte(AnsiCodePage(), text);
}

WideString Utf8ToWide(const std::string& utf8)
{
    WideString result;
    result.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        if (p[i] < 0x80) {
            result.push_back(p[i++]);
            continue;
        }
        char32_t c = 0;
        const size_t len = Utf8SequenceLength(p + i, n - i, &c);
        if (len == 0) {
            result.push_back(u'?');
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            result.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            result.push_back(static_cast<char16_t>(c));
        }
        i += len;
    }
    return result;
}

std::string WideToUtf8(const WideString& text)
{
    std::string result;
    result.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
            result.push_back('?'); // a lone surrogate is no character
            continue;
        }
        if (c < 0x80) {
            result.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            result.push_back(static_cast<char>(0xC0 | (c >> 6)));
            result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            result.push_back(static_cast<char>(0xE0 | (c >> 12)));
            result.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            result.push_back(static_cast<char>(0xF0 | (c >> 18)));
            result.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return result;
}

std::string CodePageToUtf8(int codePage, const AnsiString& bytes)
{
    return WideToUtf8(MultiByteToWide(codePage, bytes));
}

AnsiString Utf8ToCodePage(int codePage, const std::string& utf8)
{
    return WideToMultiByte(codePage, Utf8ToWide(utf8));
}

} // namespace kvtr
