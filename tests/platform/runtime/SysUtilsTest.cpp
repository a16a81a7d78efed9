/*
 * Checks the runtime's text helpers against fixed tables of inputs and expected outputs. The areas
 * covered are Format with its specifiers and error messages, trimming, case changes under several
 * ANSI code pages, comparison, search and replace, number and text conversions, file-name
 * splitting, and folder creation. Cases that depend on the ANSI code page switch it through
 * AnsiCodePageGuard, which puts the former page back when its block ends, so no test leaves its
 * page set for the next one. Folder cases run inside a TempDir and touch nothing outside it.
 */
#include "platform/runtime/SysUtils.h"

#include "platform/runtime/CodePage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kvtr;

namespace {

// Scoped switch of the process-wide ANSI code page. The constructor reads the current page before
// it sets the new one, and the destructor writes the saved page back, so any exit from the block
// restores it, an exception included.
class AnsiCodePageGuard {
public:
    explicit AnsiCodePageGuard(int codePage) : m_saved(AnsiCodePage()) { SetAnsiCodePage(codePage); }
    ~AnsiCodePageGuard() { SetAnsiCodePage(m_saved); }

private:
    // Page that was in force before the guard was built. It is read in the initializer list, so it
    // is captured before SetAnsiCodePage runs.
    int m_saved;
};

} // namespace

TEST(Format, WritesEachKindOfSpecifier)
{
    struct Case {
        const char* format;
        std::vector<Variant> args;
        const char* expect;
    };
    // Each row pairs a format with its arguments and the text it must produce. Precision pads
    // digits but never cuts them: -5 with %.3d gives -005, with the sign outside the count, and
    // 123 with %.1d stays 123. A '*' takes the width from the list, so %*d uses two arguments, 4
    // then 7. %f defaults to two decimals. %e keeps 15 significant digits and a three-digit
    // exponent, while %.3e means three significant digits, giving -1.23E-004. After %1:s and %0:s,
    // a plain %s goes on from index 1 and writes b again.
    const Case cases[] = {
        {"%s-%d", {"ab", 5}, "ab-5"},
        {"Can not Get Message\rType= %s, ID= %s ", {"E", "000015"}, "Can not Get Message\rType= E, ID= 000015 "},
        {"Error %.2d: Code: %d", {1, -3}, "Error 01: Code: -3"},
        {"%.3d|%.1d|%.0d", {-5, 123, 7}, "-005|123|7"},
        {"%5d|%-5d|%05d", {42, 42, 42}, "   42|42   |   42"},
        {"%*d|%-*d|", {4, 7, 3, 1}, "   7|1  |"},
        {"%x %.4x %X %x", {255, 255, 10, -1}, "FF 00FF A FFFFFFFF"},
        {"%u", {-1}, "4294967295"},
        {"%f|%.3f|%.0f", {3.14159, 2.5, 2.5}, "3.14|2.500|3"},
        {"%.2f|%.2f", {0.125, -1.005}, "0.13|-1.00"}, // half away from zero on the decimal digits
        {"%e", {1234.5}, "1.23450000000000E+003"},
        {"%.3e", {-0.000123}, "-1.23E-004"},
        {"%g|%g|%g", {0.1, 123.456, 100.0}, "0.1|123.456|100"},
        {"%n|%.0n|%.1n", {1234567.891, -1234.5, 12.0}, "1,234,567.89|-1,235|12.0"},
        {"%.3s|%-6s|%6s|", {"abcdef", "ab", "ab"}, "abc|ab    |    ab|"},
        {"[%s][%s]", {Variant(), Variant::Null()}, "[][]"},
        {"%s|%s", {u"中文", 7}, "中文|7"}, // a wide string is written in the ANSI code page
        {"%1:s %0:s %s", {"a", "b"}, "b a b"},
        {"100%% %s", {"x"}, "100% x"},
        {"错误：%s。", {"文件"}, "错误：文件。"},
        {"%f", {Variant::FromDate(1.5)}, "1.50"},
        {"no specifiers", {}, "no specifiers"},
        {"%s", {"extra arguments are ignored", 1}, "extra arguments are ignored"},
    };
    // The format is streamed into the failure message so the failing row can be found.
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.format, c.args), c.expect) << c.format;
}

TEST(Format, MismatchesAndMissingArgumentsRaise)
{
    struct Case {
        AnsiString format;
        std::vector<Variant> args;
        AnsiString message;
    };
    // Longer than 31 bytes, so the quoted format in the message has to be cut.
    const AnsiString longFormat = "%d and a long text after the specifier";
    // Two ASCII bytes are followed by two-byte characters at offsets 2, 4, 6 and so on. Offset 30
    // is therefore a lead byte, and cutting at 31 bytes would split a character, so the expected
    // quote stops at 30.
    const AnsiString chinese = "%d" + AnsiString("中中中中中中中中中中中中中中中");
    // A missing argument has its own message, apart from a type mismatch. %d rejects doubles and
    // booleans, %f rejects an int, %x rejects text, and a lone '%' at the end or an unknown letter
    // counts as a mismatch.
    const Case cases[] = {
        {"%d", {"abc"}, "Format '%d' invalid or incompatible with argument"},
        {"%d", {}, "No argument for format '%d'"},
        {"%s %s", {"a"}, "No argument for format '%s %s'"},
        {"%d", {2.5}, "Format '%d' invalid or incompatible with argument"},
        {"%d", {true}, "Format '%d' invalid or incompatible with argument"},
        {"%f", {5}, "Format '%f' invalid or incompatible with argument"},
        {"%x", {"FF"}, "Format '%x' invalid or incompatible with argument"},
        {"%s", {VarArrayOf({1, 2})}, "Format '%s' invalid or incompatible with argument"},
        {"%*d", {"w", 1}, "Format '%*d' invalid or incompatible with argument"},
        {"%q", {1}, "Format '%q' invalid or incompatible with argument"},
        {"50%", {}, "Format '50%' invalid or incompatible with argument"},
        // The message quotes the first 31 bytes, and never half a double-byte character.
        {longFormat, {"x"}, "Format '" + longFormat.substr(0, 31) + "' invalid or incompatible with argument"},
        {chinese, {"x"}, "Format '" + chinese.substr(0, 30) + "' invalid or incompatible with argument"},
    };
    for (const auto& c : cases) {
        // Format must throw EFormatError. A normal return is reported by ADD_FAILURE, and any
        // other exception type escapes the catch and fails the test.
        try {
            Format(c.format, c.args);
            ADD_FAILURE() << "no error for " << c.format;
        } catch (const EFormatError& e) {
            EXPECT_EQ(AnsiString(e.what()), c.message);
        }
    }
}

TEST(SysUtils, TrimRemovesBlanksAndControlCharacters)
{
    struct Case {
        const char* text;
        const char* both;
        const char* left;
        const char* right;
    };
    // Control bytes such as 0x01 and 0x1F are trimmed like blanks, and each side is trimmed on its
    // own. An empty or all-blank string gives an empty result on every side.
    const Case cases[] = {
        {"  a b \t\r\n", "a b", "a b \t\r\n", "  a b"},
        {"\x01x\x1f", "x", "x\x1f", "\x01x"},
        {"", "", "", ""},
        {" \t ", "", "", ""},
        {"\xA1\xA1中 ", "\xA1\xA1中", "\xA1\xA1中 ", "\xA1\xA1中"}, // a full-width blank is text
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Trim(c.text), c.both) << c.text;
        EXPECT_EQ(TrimLeft(c.text), c.left) << c.text;
        EXPECT_EQ(TrimRight(c.text), c.right) << c.text;
    }
}

TEST(SysUtils, CaseChangesLeaveDoubleByteCharactersWhole)
{
    // UpperCase and LowerCase change only ASCII letters, so the Latin-1 bytes 0xE9 and 0xC9 pass
    // through, unlike AnsiUpperCase under CP_LATIN1 further down.
    EXPECT_EQ(UpperCase("abc xyz \xE9"), "ABC XYZ \xE9");
    EXPECT_EQ(LowerCase("ABC \xC9"), "abc \xC9");
    {
        // Under this page a lead byte joins the next byte into one character. The case change must
        // step over that trail byte even when it equals an ASCII letter.
        AnsiCodePageGuard gb(CP_GB);
        // 碼 is B4 61 and 進 is DF 4D: their trail bytes look like "a" and "M".
        EXPECT_EQ(AnsiUpperCase("碼x"), "碼X");
        EXPECT_EQ(AnsiLowerCase("進X"), "進x");
        EXPECT_EQ(AnsiUpperCase("ａα"), "Ａ\xA6\xA1"); // full-width a and Greek alpha
        EXPECT_EQ(AnsiLowerCase("Ａ"), "ａ");
        // Neither byte after 'a' is changed, and the final lead byte has no trail, so the scan
        // must stop at the end of the string.
        EXPECT_EQ(AnsiUpperCase("a\x80\x81"), "A\x80\x81"); // euro sign and a cut-off lead byte
    }
    {
        AnsiCodePageGuard big5(CP_BIG5);
        EXPECT_EQ(AnsiUpperCase("\xA4\x61x"), "\xA4\x61X"); // 兀 ends in "a"
    }
    {
        AnsiCodePageGuard latin(CP_LATIN1);
        // Under CP_LATIN1 the case map reaches past ASCII: 0xE9 becomes 0xC9 and 0xFF becomes
        // 0x9F, while 0xB5 and 0xDF stay as they are.
        EXPECT_EQ(AnsiUpperCase("caf\xE9 \xFF \xB5\xDF"), "CAF\xC9 \x9F \xB5\xDF");
        EXPECT_EQ(AnsiLowerCase("\xC9\x8A"), "\xE9\x9A");
        EXPECT_TRUE(AnsiSameText("caf\xE9", "CAF\xC9"));
    }
}

TEST(SysUtils, ComparisonsAndSearch)
{
    // CompareStr compares raw bytes, so "B" (0x42) sorts before "a" (0x61), and a longer string
    // with the same start sorts after the shorter one.
    EXPECT_LT(CompareStr("a", "b"), 0);
    EXPECT_LT(CompareStr("B", "a"), 0); // byte order
    EXPECT_GT(CompareStr("ab", "a"), 0);
    EXPECT_EQ(CompareStr("中", "中"), 0);
    // CompareText folds case first, so B comes after a.
    EXPECT_GT(CompareText("B", "a"), 0);
    EXPECT_TRUE(SameText("Abc", "aBC"));
    EXPECT_FALSE(SameText("Abc", "aBCd"));

    // Pos gives 1-based byte offsets and finds the trail byte of the first character at offset 2.
    // AnsiPos steps over whole characters and finds the real 'a' at offset 3.
    EXPECT_EQ(Pos("a", "碼a"), 2); // byte-wise: inside the character
    EXPECT_EQ(AnsiPos("a", "碼a"), 3);
    // An empty pattern gives 0, the same as not found.
    EXPECT_EQ(AnsiPos("", "abc"), 0);
    EXPECT_EQ(AnsiPos("x", "abc"), 0);
}

TEST(SysUtils, StringReplaceHonoursFlagsAndCharacterBoundaries)
{
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        ReplaceFlags flags;
        const char* expect;
    };
    // Without ReplaceAll only the first match changes, and an empty pattern leaves the text as it
    // is. Matching resumes after the inserted text, so replacing 'a' with 'aa' in "aaa" gives
    // exactly six a's. A match must begin on a character boundary, so trail bytes that equal 'a'
    // or 'm' are never replaced.
    const Case cases[] = {
        {"a.b.c", ".", "/", ReplaceFlags::ReplaceAll, "a/b/c"},
        {"a.b.c", ".", "/", ReplaceFlags::None, "a/b.c"},
        {"Hello HELLO", "hello", "x", ReplaceFlags::ReplaceAll | ReplaceFlags::IgnoreCase, "x x"},
        {"Hello HELLO", "hello", "x", ReplaceFlags::ReplaceAll, "Hello HELLO"},
        {"abc", "", "x", ReplaceFlags::ReplaceAll, "abc"},
        {"aaa", "a", "aa", ReplaceFlags::ReplaceAll, "aaaaaa"},
        {"碼a", "a", "b", ReplaceFlags::ReplaceAll, "碼b"},
        {"進m進M", "m", "x", ReplaceFlags::ReplaceAll | ReplaceFlags::IgnoreCase, "進x進x"},
        {"line\r\nline\r\n", "\r\n", "", ReplaceFlags::ReplaceAll, "lineline"},
    };
    // Keeps the GB page for the whole loop so the double-byte rows are read as GB characters.
    AnsiCodePageGuard gb(CP_GB);
    for (const auto& c : cases)
        EXPECT_EQ(StringReplace(c.text, c.from, c.to, c.flags), c.expect) << c.text << " " << c.from;
}

TEST(SysUtils, IntegersFromText)
{
    struct Case {
        const char* text;
        int value;
    };
    // Both '$' and '0x' mark hex, and $FFFFFFFF wraps to -1 as a 32-bit pattern. Leading blanks, a
    // '+' or '-' sign and leading zeros are accepted.
    const Case good[] = {{"123", 123}, {" -45", -45}, {"+7", 7}, {"$FF", 255}, {"0x1A", 26}, {"$FFFFFFFF", -1},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}, {"007", 7}};
    for (const auto& c : good) {
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
        EXPECT_EQ(StrToIntDef(c.text, 99), c.value) << c.text;
    }
    // The rejected inputs are values one past either int limit, trailing blanks, an empty string,
    // a bare '$', a fraction, a doubled sign, and hex wider than 32 bits. For each one StrToIntDef
    // returns its default and StrToInt throws EConvertError.
    for (const char* bad : {"2147483648", "-2147483649", "", "12a", "12 ", "abc", "$", "1.5", "--1", "$100000000"}) {
        EXPECT_EQ(StrToIntDef(bad, 99), 99) << bad;
        EXPECT_THROW(StrToInt(bad), EConvertError) << bad;
    }
    try {
        StrToInt("12a");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'12a' is not a valid integer value");
    }
    // The 64-bit versions take INT64_MAX, and one past it falls back to the default.
    EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(StrToInt64Def("9223372036854775808", 5), 5);
}

TEST(SysUtils, NumbersToText)
{
    EXPECT_EQ(IntToStr(-5), "-5");
    EXPECT_EQ(IntToStr(int64_t{1} << 40), "1099511627776");
    // IntToHex pads to the requested digit count but never cuts. For -1 with width 2 it writes all
    // eight digits of an int, and for an int64_t all sixteen.
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
    EXPECT_EQ(IntToHex(int64_t{-1}, 1), "FFFFFFFFFFFFFFFF");

    struct Case {
        double value;
        const char* text;
    };
    // FloatToStr keeps 15 significant digits, so 0.1+0.2 prints as 0.3 and 1/3 as fifteen threes.
    // From 1E15 upward and below 0.00001 it uses exponent form, with no plus sign or padding in
    // the exponent.
    const Case floats[] = {
        {0, "0"}, {0.1, "0.1"}, {-2.5, "-2.5"}, {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.333333333333333"},
        {123456789012345.0, "123456789012345"}, {1e15, "1E15"}, {1e20, "1E20"}, {1.5e-7, "1.5E-7"},
        {0.0001, "0.0001"}, {0.00001, "0.00001"}, {0.000001, "1E-6"}, {2.0 / 3 * 1e-10, "6.66666666666667E-11"},
        {NAN, "NAN"}, {-INFINITY, "-INF"},
    };
    for (const auto& c : floats)
        EXPECT_EQ(FloatToStr(c.value), c.text) << c.text;
}

TEST(SysUtils, FloatsFromText)
{
    struct Case {
        const char* text;
        double value;
    };
    // Blanks around the number, a bare leading or trailing point, a sign and an exponent are all
    // accepted.
    const Case good[] = {{"3.5", 3.5}, {" -1.25e2 ", -125}, {".5", 0.5}, {"5.", 5}, {"+1E-3", 0.001}, {"0", 0}};
    for (const auto& c : good)
        EXPECT_EQ(StrToFloat(c.text), c.value) << c.text;
    // Only a point separates decimals, so "1,5" fails. The words inf and nan, hex, a lone point or
    // 'e', and a second point are rejected as well.
    for (const char* bad : {"1,5", "abc", "", "inf", "nan", "0x10", "1e", "+-1", ".", "1.2.3"}) {
        EXPECT_EQ(StrToFloatDef(bad, 1.5), 1.5) << bad;
        EXPECT_THROW(StrToFloat(bad), EConvertError) << bad;
    }
    try {
        StrToFloat("x1");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'x1' is not a valid floating point value");
    }
}

TEST(SysUtils, QuotedStrDoublesQuotes)
{
    EXPECT_EQ(QuotedStr("it's"), "'it''s'");
    EXPECT_EQ(QuotedStr(""), "''");
}

TEST(SysUtils, FileNameParts)
{
    struct Case {
        const char* name;
        const char* path;
        const char* file;
        const char* ext;
        const char* changed; // ChangeFileExt(name, ".log")
    };
    // The extension is the text from the last dot of the final name only. "/a.b/c" has no
    // extension because its dot lies in a folder, and "x.tar.gz" keeps ".tar" when changed.
    // ChangeFileExt appends when there is no extension, even to a bare folder or an empty name.
    const Case cases[] = {
        {"/a/b/c.txt", "/a/b/", "c.txt", ".txt", "/a/b/c.log"},
        {"/a.b/c", "/a.b/", "c", "", "/a.b/c.log"},
        {"x.tar.gz", "", "x.tar.gz", ".gz", "x.tar.log"},
        {"/a/b/", "/a/b/", "", "", "/a/b/.log"},
        {"", "", "", "", ".log"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
        EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
        EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
        EXPECT_EQ(ChangeFileExt(c.name, ".log"), c.changed) << c.name;
    }
    EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp"), "/tmp/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp/"), "/tmp/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/tmp/"), "/tmp");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/tmp"), "/tmp");
}

TEST(SysUtils, FilesAndFolders)
{
    test::TempDir dir;
    const AnsiString deep = dir.Path() + "/a/b/c";
    EXPECT_FALSE(DirectoryExists(deep));
    // Every missing level is created in one call, and a trailing delimiter is accepted. A folder
    // that already exists also gives true.
    EXPECT_TRUE(ForceDirectories(deep + "/"));
    EXPECT_TRUE(DirectoryExists(deep));
    EXPECT_TRUE(ForceDirectories(deep)); // already there
    EXPECT_FALSE(FileExists(deep));

    // Creates the file under the temporary folder and returns its full path.
    const AnsiString file = dir.Write("a/file.txt", "x");
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(DirectoryExists(file));
    // Creation fails when a part of the path is a file, and it also fails for an empty path.
    EXPECT_FALSE(ForceDirectories(file + "/sub")); // a file is in the way
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists(dir.File("missing")));
    EXPECT_FALSE(ForceDirectories(""));
}
