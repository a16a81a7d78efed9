/*
 * Checks the LibStrs helpers against tables of inputs and expected answers. The areas covered are
 * splitting and cutting fields, replacing text, captions and variant helpers, formatting, reading
 * and shifting dates, converting between wide text and code pages, and writing alert logs. Dates
 * are compared through Digits, which turns the no-date value into the word zero. The code-page
 * tests change the process's ANSI code page and set 936 back at their end. The LogFolder fixture
 * sends logs into a temporary Client folder through KVTR_REGISTRY and KVTR_HOME.
 */
#include "infra/LibStrs.h"

#include "infra/Edition.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/DateTime.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace kvtr;

namespace {

double MakeDate(int y, int m, int d)
{
    return EncodeDate(y, m, d);
}

AnsiString Digits(double date)
{
    // FormatDate gives an empty text for ZeroDate, so the word zero keeps "no date" apart from any
    // text that a date formats to.
    return IsZeroDate(date) ? AnsiString("zero") : FormatDate(1, "", date);
}

std::string Today(const char* pattern)
{
    const std::time_t now = std::time(nullptr);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, pattern, std::localtime(&now));
    return buffer;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Points the registry stand-in at a temporary file whose client path is a temporary folder.
class LogFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string registry = "[HKEY_LOCAL_MACHINE\\Software\\VXR\\Quorvel]\nClientPath=" + m_dir.Path() + "/Client\n";
        setenv("KVTR_REGISTRY", m_dir.Write("registry.ini", registry).c_str(), 1);
        setenv("KVTR_HOME", m_dir.Path().c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("KVTR_REGISTRY");
        unsetenv("KVTR_HOME");
    }
    std::string LogPath(const std::string& name) const { return m_dir.Path() + "/Client/Log/" + name; }

    test::TempDir m_dir;
};

} // namespace

TEST(Fields, SplitCountAndCut)
{
    // NthField counts from 1. A number past the last field, the number 0, and an empty field
    // between two separators all give an empty text, and an empty separator leaves the whole text
    // as one field.
    struct Case { const char* text; const char* sep; int n; const char* field; };
    const Case cases[] = {
        {"A;B;C", ";", 1, "A"},      {"A;B;C", ";", 3, "C"},  {"A;B;C", ";", 4, ""},
        {"", ";", 1, ""},            {"A;;C", ";", 2, ""},    {"A<>B<>C", "<>", 2, "B"},
        {"ABC", "", 1, "ABC"},       {"A;B", ";", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NthField(c.text, c.sep, c.n), c.field) << c.text << " " << c.n;

    // A trailing separator ends an empty last field, so "A;B;" holds three fields, while an empty
    // text holds none.
    EXPECT_EQ(FieldCount("A;B;", ";"), 3);
    EXPECT_EQ(FieldCount("", ";"), 0);
    EXPECT_EQ(FieldCount("A", ";"), 1);

    AnsiString text = "one\x03two\x03three";
    // CutField returns the first field and removes both it and its separator from the argument;
    // when no separator is left, it takes the whole text and leaves the argument empty.
    EXPECT_EQ(CutField(text, "\x03"), "one");
    EXPECT_EQ(text, "two\x03three");
    AnsiString last = "only";
    EXPECT_EQ(CutField(last, ";"), "only");
    EXPECT_EQ(last, "");
}

TEST(Fields, SeparatorIsNotMatchedInsideADoubleByteCharacter)
{
    // A backslash is the trail byte of the GB character C5 5C.
    const AnsiString text = "\xC5\x5C" "A\\B";
    // Stepping over the two-byte character means only the second backslash splits the text, which
    // gives two fields; this relies on a double-byte ANSI code page.
    EXPECT_EQ(FieldCount(text, "\\"), 2);
    EXPECT_EQ(NthField(text, "\\", 1), "\xC5\x5C" "A");
}

TEST(Fields, ReplaceTextRemovesAndTrims)
{
    // With TrimResult::Yes the spaces at both ends go once the line break is removed; with
    // TrimResult::No they stay.
    EXPECT_EQ(ReplaceText(" a\r\nb ", "\r\n", "", TrimResult::Yes), "ab");
    EXPECT_EQ(ReplaceText(" a;b; ", ";", "", TrimResult::No), " ab ");
    // Equal ignoring case: nothing is replaced.
    EXPECT_EQ(ReplaceText("abc", "B", "b", TrimResult::No), "abc");
}

TEST(Small, CaptionsAddressesJoinAndIif)
{
    EXPECT_EQ(ButtonCaption("NoToAll"), "全否(&o)");
    EXPECT_EQ(ButtonCaption("OK"), "确定");
    EXPECT_EQ(ButtonCaption("Maybe"), "Maybe");
    EXPECT_TRUE(IsLocalAddress("127.0.0.1"));
    // Only the exact text matches: a leading space or a host name is not a local address.
    EXPECT_FALSE(IsLocalAddress(" 127.0.0.1"));
    EXPECT_FALSE(IsLocalAddress("localhost"));

    // The first element is the count. The name, the count and that many following elements are
    // joined, each ended by \x03, narrow and wide texts alike, so the fourth element is dropped.
    const WideString joined = JoinCounted("N", VarArrayOf({2, "a", u"b", "unused"}));
    EXPECT_EQ(joined, u"N\x03" u"2\x03" u"a\x03" u"b\x03");
    // A count beyond the array stops at its end.
    EXPECT_EQ(JoinCounted("N", VarArrayOf({5, "a"})), u"N\x03" u"5\x03" u"a\x03");

    EXPECT_EQ(Iif(true, 1, "x"), Variant(1));
    EXPECT_EQ(Iif(false, 1, "x"), Variant("x"));
    EXPECT_TRUE(IsEmptyOrNull(Variant()));
    EXPECT_TRUE(IsEmptyOrNull(Variant::Null()));
    EXPECT_FALSE(IsEmptyOrNull(Variant("")));
    EXPECT_EQ(LongTempPath().back(), '/');
}

TEST(Dates, FormatDateOfEveryKind)
{
    struct Case { int kind; const char* sep; int y, m, d; const char* text; };
    // Only the first character of the separator is used. Kind 2 puts the month first and kind 3
    // the day. Kinds 4 and 5 write the year less 1911, so 2004 becomes 93, which kind 5 pads to
    // 093. Kind 6 gives an empty text.
    const Case cases[] = {
        {1, "", 2004, 5, 7, "20040507"},   {1, "/-", 2004, 5, 7, "2004/05/07"},
        {2, "-", 2004, 5, 7, "05-07-2004"}, {3, ".", 2004, 5, 7, "07.05.2004"},
        {4, "/", 2004, 5, 7, "93/05/07"},   {5, "/", 2004, 5, 7, "093/05/07"},
        {4, "/", 2015, 1, 2, "104/01/02"},  {1, "/", 1753, 1, 1, "1753/01/01"},
        {6, "/", 2004, 5, 7, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDate(c.kind, c.sep, MakeDate(c.y, c.m, c.d)), c.text) << c.kind << " " << c.text;
    EXPECT_EQ(FormatDate(1, "/", ZeroDate), "");
}

TEST(Dates, ParseDateOfEveryKind)
{
    struct Case { const char* text; int kind; const char* sep; const char* digits; };
    // Spaces around the parts are allowed, and a day past the month's end rolls forward, as
    // 2003/02/29 becomes the first of March. A month outside 1 to 12, a missing or non-digit part,
    // a blank text, kinds 0 and 6, an empty separator, and an answer past 9999/12/31 all give no
    // date.
    const Case cases[] = {
        {"2004/05/07", 1, "/", "20040507"},   {"05-07-2004", 2, "-", "20040507"},
        {"07.05.2004", 3, ".", "20040507"},   {"93/05/07", 4, "/", "20040507"},
        {"093/05/07", 5, "/", "20040507"},    {" 2004 / 5 / 7 ", 1, "/", "20040507"},
        {"2004/02/31", 1, "/", "20040302"},   {"2003/02/29", 1, "/", "20030301"},
        {"2004/12/32", 1, "/", "20050101"},   {"2004/13/01", 1, "/", "zero"},
        {"2004/00/01", 1, "/", "zero"},       {"2004/05", 1, "/", "zero"},
        {"2004/x/07", 1, "/", "zero"},        {"", 1, "/", "zero"},
        {"   ", 1, "/", "zero"},              {"2004/05/07", 0, "/", "zero"},
        {"2004/05/07", 6, "/", "zero"},       {"10000/01/01", 1, "/", "zero"},
        {"9999/12/32", 1, "/", "zero"},       {"2004/05/07", 1, "", "zero"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Digits(ParseDate(c.text, c.kind, c.sep)), c.digits) << c.text << " kind " << c.kind;
}

TEST(Dates, EightDigitTextsAndTheirBounds)
{
    struct Case { const char* text; const char* date; bool valid; };
    // Unlike ParseDate, eight-digit text never rolls over, so an impossible day such as February
    // 30 is no date. The year 1900 is not a leap year while 2000 is. An empty text is no date yet
    // still counts as valid.
    const Case cases[] = {
        {"20040507", "20040507", true}, {"20040229", "20040229", true}, {"20030229", "zero", false},
        {"20040230", "zero", false},    {"19000229", "zero", false},    {"20000229", "20000229", true},
        {"17530101", "17530101", true}, {"99991231", "99991231", true},
        {"00000101", "zero", false},    {"20041301", "zero", false},    {"20040500", "zero", false},
        {"2004057", "zero", false},     {"200405070", "zero", false},   {"2004-5-7", "zero", false},
        {"+2040507", "zero", false},    {"", "zero", true},             {"18991230", "18991230", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Digits(DigitsToDate(c.text)), c.date) << c.text;
        EXPECT_EQ(IsValidDigitsDate(c.text), c.valid) << c.text;
    }
}

TEST(Dates, EightDigitDatesBefore1753AreNotStored)
{
    // With the bound, earlier dates still convert, but IsValidDigitsDate rejects them; the first
    // valid day is 17530101.
    if constexpr (!Edition::HasDigitsDateBounds)
        GTEST_SKIP() << "the earlier build takes any date of the calendar";
    struct Case { const char* text; const char* date; };
    const Case cases[] = {{"17521231", "17521231"}, {"00010101", "00010101"}, {"16000229", "16000229"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Digits(DigitsToDate(c.text)), c.date) << "a date of the calendar: " << c.text;
        EXPECT_FALSE(IsValidDigitsDate(c.text)) << c.text;
    }
    EXPECT_TRUE(IsValidDigitsDate("17530101"));
}

TEST(Dates, DaysInMonthFollowsTheGregorianRule)
{
    struct Case { int year, month, days; };
    const Case cases[] = {
        {1900, 2, 28}, {2000, 2, 29}, {2004, 2, 29}, {2003, 2, 28}, {2004, 4, 30},
        {2004, 12, 31}, {2004, 1, 31}, {2004, 13, 0}, {2004, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST(Dates, ShiftDateByMonthsAndDays)
{
    struct Case { const char* value; const char* unit; int n; const char* result; };
    // A month shift keeps the day when the target month has it and otherwise takes the month's
    // last day, so 20040331 plus one month gives 20040430. Units are read in either case. The unit
    // Y gives an empty text, and so do a shift past 99991231 or before 00010101 and any text that
    // is not eight digits.
    const Case cases[] = {
        {"20040131", "M", 1, "20040229"},  {"20041115", "M", 2, "20050115"},
        {"20040315", "M", -3, "20031215"}, {"20040331", "m", 1, "20040430"},
        {"20041215", "M", 12, "20051215"}, {"20040115", "M", -1, "20031215"},
        {"20040228", "D", 1, "20040229"},  {"20041231", "d", 1, "20050101"},
        {"20040301", "D", -1, "20040229"}, {"99991231", "D", 1, ""},
        {"00010101", "M", -1, ""},         {"20040131", "Y", 1, ""},
        {"", "M", 1, ""},                  {"2004013", "M", 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShiftDate(c.value, c.unit, c.n), c.result) << c.value << " " << c.unit << " " << c.n;
    // ShiftDate also takes a date value; ZeroDate and the no-date result of parsing an empty text
    // both give an empty text.
    EXPECT_EQ(ShiftDate(MakeDate(2004, 1, 31), "M", 1), "20040229");
    EXPECT_EQ(ShiftDate(ZeroDate, "M", 1), "");
    EXPECT_EQ(ShiftDate(ParseDate("", 1, "/"), "D", 1), "") << "an empty date is no date";
}

TEST(Dates, TheDayWhoseValueIsZeroIsADate)
{
    // 1899-12-30 is the origin of the date values, not "no date".
    EXPECT_EQ(DigitsToDate("18991230"), 0.0);
    EXPECT_EQ(ParseDate("1899/12/30", 1, "/"), 0.0);
    EXPECT_EQ(FormatDate(1, "/", 0.0), "1899/12/30");
    struct Case { const char* value; const char* unit; int n; const char* result; };
    const Case cases[] = {
        {"18991230", "D", 1, "18991231"}, {"18991230", "M", 1, "19000130"},
        {"18991231", "D", -1, "18991230"}, {"18991130", "M", 1, "18991230"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShiftDate(c.value, c.unit, c.n), c.result) << c.value << " " << c.unit << " " << c.n;
    EXPECT_EQ(ShiftDate(0.0, "D", 1), "18991231");
    // One month brings 19000130, and anchor 2 then moves to that month's last day.
    EXPECT_EQ(ShiftDateByRule("18991230", "1", "1", "0", "2"), "19000131");
    EXPECT_EQ(ShiftDateByRule("18991230", "0", "0", "1", "0"), "18991231");
    EXPECT_EQ(ShiftDateByRule("18991230", "0", "0", "0", "1"), "18991224") << "the Sunday of its week";
}

TEST(Dates, ShiftDateByRuleWithEveryUnitAndAnchor)
{
    // 20040519 is a Wednesday.
    struct Case { const char* base; const char* amount; const char* unit; const char* days; const char* anchor; const char* result; };
    // Unit 0 counts weeks and unit 1 months, and the days are added after that. Anchor 1 moves to
    // the Sunday, or first day, of the week or month; anchor 2 moves to its Saturday or last day;
    // anchor 0 stays put. For example, two weeks take 20040519 to 20040602, whose Sunday is
    // 20040530. A six-digit base moves by months under unit 0 and unit 1 alike. A base of another
    // length, or a result past 99991231, gives an empty text.
    const Case cases[] = {
        {"20040519", "1", "1", "0", "2", "20040630"},  {"20040519", "0", "0", "0", "1", "20040516"},
        {"20040519", "0", "0", "0", "2", "20040522"},  {"20040519", "-1", "0", "2", "0", "20040514"},
        {"20040519", "1", "1", "0", "1", "20040601"},  {"20040519", "1", "1", "3", "0", "20040622"},
        {"20040131", "1", "1", "0", "2", "20040229"},  {"20040131", "1", "1", "-1", "0", "20040228"},
        {"20040519", "-2", "1", "0", "2", "20040331"}, {"20040519", "2", "0", "0", "1", "20040530"},
        {"20040516", "0", "0", "0", "1", "20040516"},  {"20040522", "0", "0", "0", "2", "20040522"},
        {"20041229", "1", "0", "0", "2", "20050108"},  {"20040519", "0", "0", "0", "0", "20040519"},
        {"200405", "1", "0", "0", "0", "200406"},       {"200412", "1", "1", "5", "2", "200501"},
        {"200401", "-1", "1", "0", "0", "200312"},      {"", "1", "1", "0", "0", ""},
        {"20041340", "1", "1", "0", "0", ""},          {"20040519x", "1", "0", "0", "0", ""},
        {"99991231", "1", "0", "0", "0", ""},          {"99991215", "1", "1", "0", "2", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShiftDateByRule(c.base, c.amount, c.unit, c.days, c.anchor), c.result)
            << c.base << " amount " << c.amount << " unit " << c.unit << " days " << c.days << " anchor " << c.anchor;
}

TEST(Dates, ShiftDateByRuleRaisesForNonNumericCounts)
{
    // An amount or a days count that is not a number, an empty days text among them, raises
    // EConvertError instead of giving an empty text.
    EXPECT_THROW(ShiftDateByRule("20040519", "x", "0", "0", "0"), EConvertError);
    EXPECT_THROW(ShiftDateByRule("20040519", "1", "0", "two", "0"), EConvertError);
    EXPECT_THROW(ShiftDateByRule("20040519", "1", "1", "", "0"), EConvertError);
}

TEST(CodePages, ConversionsAndTheFallbackForUnknownCodePages)
{
    const WideString text = u"报表";
    EXPECT_EQ(WideToCodePage(text, 936), "\xB1\xA8\xB1\xED");
    EXPECT_EQ(CodePageToWide("\xB1\xA8\xB1\xED", 936), text);
    EXPECT_EQ(CodePageToWide(WideToCodePage(u"報表", 950), 950), u"報表");
    // An unknown code page falls back to the machine's.
    EXPECT_EQ(WideToCodePage(text, 12345), WideToAnsi(text));
    EXPECT_EQ(CodePageToWide("\xB1\xA8", 12345), AnsiToWide("\xB1\xA8"));
}

TEST(CodePages, VariantToCodePageWalksNestedAndTwoDimensionalArrays)
{
    // Bounds of 0 to 1 in each dimension make a two-by-two grid.
    VariantArray grid(0, 1, 0, 1);
    grid.At(0, 0) = u"報";
    grid.At(0, 1) = 7;
    grid.At(1, 0) = VarArrayOf({u"表"}); // nested arrays of a 2-D array are not entered
    grid.At(1, 1) = "bytes";
    const Variant original = VarArrayOf({u"報表", 5, VarArrayOf({u"報", VarArrayOf({u"表"})}), Variant(grid), Variant::Null()});

    // Wide strings become byte strings of the code page at any depth of nested one-dimensional
    // arrays and in the cells of the grid; numbers, byte strings and Null are kept as they are.
    const Variant converted = VariantToCodePage(original, 950);
    const AnsiString big5 = WideToMultiByte(950, u"報表");
    EXPECT_EQ(converted[0], Variant(big5));
    EXPECT_EQ(converted[0].Type(), VarType::String);
    EXPECT_EQ(converted[1], Variant(5));
    EXPECT_EQ(converted[2][0], Variant(WideToMultiByte(950, u"報")));
    EXPECT_EQ(converted[2][1][0], Variant(WideToMultiByte(950, u"表")));
    EXPECT_EQ(converted[3].At(0, 0), Variant(WideToMultiByte(950, u"報")));
    EXPECT_EQ(converted[3].At(0, 1), Variant(7));
    EXPECT_EQ(converted[3].At(1, 0), Variant(VarArrayOf({u"表"})));
    EXPECT_EQ(converted[3].At(1, 1), Variant("bytes"));
    EXPECT_TRUE(converted[4].IsNull());
    // The argument is left as it was.
    EXPECT_EQ(original[0], Variant(u"報表"));

    EXPECT_EQ(VariantToCodePage(Variant(u"報表"), 950), Variant(big5));
    EXPECT_EQ(VariantToCodePage(Variant("\xB1\xA8"), 936), Variant("\xB1\xA8"));
    EXPECT_TRUE(VariantToCodePage(Variant(), 950).IsEmpty());
}

TEST(CodePages, VariantFromCodePageRereadsWideStringsAsBytesOfTheCodePage)
{
    // A GB text that reached a Western machine as its bytes read in the machine's code page.
    ASSERT_TRUE(SetAnsiCodePage(1252));
    const AnsiString gb = "\xB1\xA8\xB1\xED";
    const WideString asMachineText = AnsiToWide(gb);
    ASSERT_EQ(asMachineText, u"\u00B1\u00A8\u00B1\u00ED");
    VariantArray grid(1, 1, 1, 2);
    grid.At(1, 1) = asMachineText;
    grid.At(1, 2) = 3;
    const Variant original = VarArrayOf({asMachineText, VarArrayOf({asMachineText}), Variant(grid)});

    // Each wide string is turned back into the machine's bytes, and those bytes are read as code
    // page 936, giving a wide string again; a byte string is read the same way.
    const Variant read = VariantFromCodePage(original, 936);
    EXPECT_EQ(read[0], Variant(u"报表"));
    EXPECT_EQ(read[0].Type(), VarType::OleStr);
    EXPECT_EQ(read[1][0], Variant(u"报表"));
    EXPECT_EQ(read[2].At(1, 1), Variant(u"报表"));
    EXPECT_EQ(read[2].At(1, 2), Variant(3));
    EXPECT_EQ(VariantFromCodePage(Variant(gb), 936), Variant(u"报表"));
    SetAnsiCodePage(936);
}

TEST_F(LogFolder, AlertLogFileNamesFollowThePeriod)
{
    struct Case { const char* name; const char* period; std::string file; };
    // D stamps the day, M the month and Y the year, and an unknown period such as W stamps the
    // day. A name with a dot gets no .log added. Each name is written twice, so the second write
    // must append to the file that the first one made.
    const Case cases[] = {
        {"libstrs", "D", "Alert_libstrs_" + Today("%Y%m%d") + ".log"},
        {"libstrs", "M", "Alert_libstrs_" + Today("%Y%m") + ".log"},
        {"libstrs", "Y", "Alert_libstrs_" + Today("%Y") + ".log"},
        {"other", "W", "Alert_other_" + Today("%Y%m%d") + ".log"},
        {"x.txt", "M", "Alert_x.txt_" + Today("%Y%m")},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteAlertLog(c.name, "first", c.period)) << c.file;
        ASSERT_TRUE(WriteAlertLog(c.name, "second", c.period)) << c.file;
        const std::string text = ReadFile(LogPath(c.file));
        EXPECT_NE(text.find("] first\n"), std::string::npos) << c.file;
        EXPECT_NE(text.find("] second\n"), std::string::npos) << c.file;
    }
}

TEST_F(LogFolder, AlertLogLinesAreStampedAndWrittenAsUtf8)
{
    ASSERT_TRUE(WriteAlertLog("libstrs", "报表", "D"));
    const std::string text = ReadFile(LogPath("Alert_libstrs_" + Today("%Y%m%d") + ".log"));
    // "[YYYY/MM/DD hh:nn:ss:zzz] " then the text in UTF-8.
    ASSERT_GE(text.size(), 26u);
    EXPECT_EQ(text.substr(0, 11), "[" + Today("%Y/%m/%d"));
    EXPECT_EQ(text[24], ']');
    // The text is written as UTF-8 whatever the ANSI code page is.
    EXPECT_EQ(text.substr(26), "\xE6\x8A\xA5\xE8\xA1\xA8\n");
}

TEST_F(LogFolder, AnUnwritableLogFolderGivesFalse)
{
    // A file where the Log folder should be makes the folder impossible to create.
    std::filesystem::create_directories(m_dir.Path() + "/Client");
    m_dir.Write("Client/Log", "not a folder");
    EXPECT_FALSE(WriteAlertLog("libstrs", "lost", "D"));
}
