#include "platform/runtime/CodePage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using namespace kvtr;

namespace {

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

std::string Hex(const std::u16string& text)
{
    std::string out;
    char buffer[8];
    for (char16_t c : text) {
        std::snprintf(buffer, sizeof buffer, "%04X ", static_cast<unsigned>(c));
        out += buffer;
    }
    return out;
}

class AnsiCodePageGuard {
public:
    AnsiCodePageGuard() : m_saved(AnsiCodePage()) {}
    ~AnsiCodePageGuard() { SetAnsiCodePage(m_saved); }

private:
    int m_saved;
};

} // namespace

TEST(CodePage, RoundTripsBetweenCodePagesAndUtf16)
{
    struct Case {
        int codePage;
        std::u16string text;
        std::string bytes;
    };
    const Case cases[] = {
        {CP_GB, u"中文abc", "中文abc"}, // narrow literals are GB bytes
        {CP_GB, u"\u20AC1", "\x80" "1"}, // 0x80 is the euro sign in 936
        {CP_GB, u"繁体简体", "\xB7\xB1\xCC\xE5\xBC\xF2\xCC\xE5"},
        {CP_BIG5, u"中文繁體", "\xA4\xA4\xA4\xE5\xC1\x63\xC5\xE9"},
        {CP_BIG5, u"\u20AC", "\xA3\xE1"},
        {CP_LATIN1, u"caf\u00E9 \u20AC \u00FF", "caf\xE9 \x80 \xFF"},
        {CP_OEM_US, u"\u00C7\u2502", "\x80\xB3"},
        {CP_UTF8, u"\u4E2D\U0001F600", "\xE4\xB8\xAD\xF0\x9F\x98\x80"},
        {CP_GB, u"plain ASCII only", "plain ASCII only"},
        {CP_GB, u"", ""},
        {CP_BIG5, u"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(WideToMultiByte(c.codePage, c.text)), Hex(c.bytes)) << c.codePage;
        EXPECT_EQ(Hex(MultiByteToWide(c.codePage, c.bytes)), Hex(c.text)) << c.codePage;
    }
}

TEST(CodePage, CharactersWithoutCodeBecomeQuestionMarks)
{
    struct Case {
        int codePage;
        std::u16string text;
        std::string expect;
    };
    const Case cases[] = {
        {CP_GB, u"a\uD55Cb", "a?b"},                 // Hangul is not in GBK
        {CP_BIG5, u"简體", "?\xC5\xE9"},             // a simplified character has no Big5 code
        {CP_LATIN1, u"x中y", "x?y"},
        {CP_GB, u"\U0001F600!", "?!"},                // one '?' for a whole surrogate pair
        {CP_GB, u"\xD800" "a\xDC00", "?a?"},          // lone surrogates
        {CP_LATIN1, u"\u00E9\U0001F600", "\xE9?"},
        {12345, u"ok\u00E9", "ok?"},                  // an unknown code page keeps ASCII only
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hex(WideToMultiByte(c.codePage, c.text)), Hex(c.expect)) << c.codePage << " " << Hex(c.text);
}

TEST(CodePage, InvalidBytesBecomeQuestionMarksAndTheRestIsKept)
{
    struct Case {
        int codePage;
        std::string bytes;
        std::u16string expect;
    };
    const Case cases[] = {
        {CP_GB, "\xFF" "a", u"?a"},
        {CP_GB, "a\x81", u"a?"},                      // a lead byte cut off at the end
        {CP_GB, "\x81" "1中", u"?1中"},               // a lead byte before an ASCII byte
        {CP_BIG5, "\xA4\xA4\xFF\xA4\xE5", u"中?文"},
        {CP_BIG5, "\xA4\xA4\xA4 x", u"中? x"},          // a lead byte before a blank
        {CP_LATIN1, "a\x81" "b", u"a?b"},             // 0x81 has no character in 1252
        {CP_UTF8, "a\xC3(\xE4\xB8", u"a?(??"},
        {12345, "a\xE9", u"a?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hex(MultiByteToWide(c.codePage, c.bytes)), Hex(c.expect)) << c.codePage << " " << Hex(c.bytes);
}

// Many texts decoded in one go must give each text exactly what decoding it alone gives, also
// where a text ends inside a character or holds bytes without a character.
TEST(CodePage, ManyTextsDecodedTogetherEqualEachDecodedAlone)
{
    std::mt19937 random(11);
    std::vector<std::string> texts = {"", "ITEM-1", "中文", "a\x81", "\x81", "\xFF" "a", "\xA4\xA4\xA4", "\x81" "1中",
                                      "a\x81" "b", "\xC3(\xE4\xB8", "x", "品名 12", ""};
    for (int i = 0; i < 300; ++i) {
        std::string bytes(random() % 9, '\0');
        for (char& b : bytes)
            b = static_cast<char>(random() % 3 == 0 ? 'a' + random() % 26 : 0x80 + random() % 0x80);
        texts.push_back(bytes);
    }
    for (const bool withNul : {false, true}) {
        if (withNul)
            texts.push_back(std::string("a\0\xD6\xD0", 4)); // a NUL byte of the text's own
        const std::vector<std::string_view> views(texts.begin(), texts.end());
        for (const int codePage : {CP_GB, CP_BIG5, CP_LATIN1, CP_UTF8, 12345}) {
            std::vector<std::size_t> starts;
            const std::u16string joined = MultiByteToWideJoined(codePage, views, starts);
            ASSERT_EQ(starts.size(), texts.size() + 1);
            EXPECT_EQ(starts.back(), joined.size());
            for (std::size_t i = 0; i < texts.size(); ++i)
                EXPECT_EQ(Hex(joined.substr(starts[i], starts[i + 1] - starts[i])), Hex(MultiByteToWide(codePage, texts[i])))
                    << codePage << " text " << i << ": " << Hex(texts[i]);
        }
    }
}

TEST(CodePage, LongTextWithManyFailuresConvertsCompletely)
{
    // Every 7th character has no GB code: each must become exactly one '?' and the
    // characters between them must survive, however many failures there are.
    std::u16string text;
    std::string expect;
    for (int i = 0; i < 20000; ++i) {
        if (i % 7 == 0) {
            text += u'\uAC00';
            expect += '?';
        } else if (i % 2) {
            text += u'中';
            expect += "中";
        } else {
            text += static_cast<char16_t>(u'a' + i % 26);
            expect += static_cast<char>('a' + i % 26);
        }
    }
    const std::string bytes = WideToMultiByte(CP_GB, text);
    ASSERT_EQ(bytes.size(), expect.size());
    EXPECT_TRUE(bytes == expect);

    std::u16string back = MultiByteToWide(CP_GB, bytes);
    for (char16_t& c : text)
        if (c == u'\uAC00')
            c = u'?';
    EXPECT_TRUE(back == text);
}

TEST(CodePage, ConversionsAreIndependentAcrossThreads)
{
    std::atomic<int> wrong{0};
    // Each thread converts both ways, one of them through a character without code.
    auto work = [&wrong](int codePage, std::u16string text, std::string bytes, std::u16string back) {
        for (int i = 0; i < 2000; ++i) {
            if (WideToMultiByte(codePage, text) != bytes || MultiByteToWide(codePage, bytes) != back)
                ++wrong;
        }
    };
    std::thread a(work, CP_GB, u"中文\uAC00x", "中文?x", u"中文?x");
    std::thread b(work, CP_BIG5, u"中文繁體", "\xA4\xA4\xA4\xE5\xC1\x63\xC5\xE9", u"中文繁體");
    std::thread c(work, CP_LATIN1, u"d\u00E9j\u00E0", "d\xE9j\xE0", u"d\u00E9j\u00E0");
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(CodePage, Utf8ConversionsHandleSurrogatesAndInvalidInput)
{
    EXPECT_TRUE(Utf8ToWide("\xE4\xB8\xAD\xF0\x9F\x98\x80") == u"\u4E2D\U0001F600");
    EXPECT_EQ(WideToUtf8(u"\u4E2D\U0001F600"), "\xE4\xB8\xAD\xF0\x9F\x98\x80");
    EXPECT_EQ(WideToUtf8(u"a\xD800"), "a?");
    EXPECT_TRUE(Utf8ToWide("\xC0\xAF" "b") == u"??b"); // an overlong form is no character
    EXPECT_TRUE(Utf8ToWide("\xED\xA0\x80") == u"???"); // nor is an encoded surrogate
    EXPECT_EQ(CodePageToUtf8(CP_GB, "中文"), "\xE4\xB8\xAD\xE6\x96\x87");
    EXPECT_EQ(Utf8ToCodePage(CP_BIG5, "\xE4\xB8\xAD\xE6\x96\x87"), "\xA4\xA4\xA4\xE5");
}

TEST(CodePage, AnsiCodePageSettingDrivesTheShorthands)
{
    AnsiCodePageGuard guard;
    ASSERT_TRUE(SetAnsiCodePage(CP_BIG5));
    EXPECT_EQ(AnsiCodePage(), CP_BIG5);
    EXPECT_EQ(WideToAnsi(u"中文"), "\xA4\xA4\xA4\xE5");
    EXPECT_TRUE(AnsiToWide("\xA4\xA4") == u"中");
    EXPECT_TRUE(IsAnsiLeadByte(0xA4));

    ASSERT_TRUE(SetAnsiCodePage(CP_LATIN1));
    EXPECT_EQ(WideToAnsi(u"\u00E9\u4E2D"), "\xE9?");
    EXPECT_FALSE(IsAnsiLeadByte(0xA4));

    EXPECT_FALSE(SetAnsiCodePage(4242));
    EXPECT_EQ(AnsiCodePage(), CP_LATIN1);
    EXPECT_FALSE(IsValidCodePage(1200)); // UTF-16 is not a byte code page
}

// Started by the test below with KVTR_EXPECT_CODEPAGE set, this program only answers
// whether the code page it starts with is the one expected, before any test runs.
const bool childAnswers = [] {
    if (const char* expect = std::getenv("KVTR_EXPECT_CODEPAGE"))
        std::_Exit(AnsiCodePage() == std::atoi(expect) ? 0 : 1);
    return false;
}();

TEST(CodePage, StartingCodePageComesFromTheEnvironment)
{
    struct Case {
        const char* setting;
        const char* expect;
    };
    const Case cases[] = {{"950", "950"}, {"1252", "1252"}, {"abc", "936"}, {"9999", "936"}};
    for (const auto& c : cases) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "KVTR_ANSI_CODEPAGE=", 19) != 0)
                env.emplace_back(*e);
        env.push_back(std::string("KVTR_ANSI_CODEPAGE=") + c.setting);
        env.push_back(std::string("KVTR_EXPECT_CODEPAGE=") + c.expect);
        std::vector<char*> envp;
        for (auto& s : env)
            envp.push_back(s.data());
        envp.push_back(nullptr);
        std::string self = "/proc/self/exe";
        char* argv[] = {self.data(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "setting " << c.setting;
    }
}
