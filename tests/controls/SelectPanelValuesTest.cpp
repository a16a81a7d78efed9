#include <controls/SelectPanelValues.h>

#include <platform/runtime/DateTime.h>

#include <gtest/gtest.h>

namespace kvtr {
namespace {

struct DateCase {
    const char* text;
    TDateType type;
    const char* sign;
    int year, month, day; // year 0: no date
};

TEST(ReadRangeDate, ReadsEveryDateOrderAndCompletesYearMonthTexts)
{
    const DateCase cases[] = {
        {"2004/03/01", dt_YYYYMMDD, "/", 2004, 3, 1},
        {" 2004/ 3/ 9 ", dt_YYYYMMDD, "/", 2004, 3, 9},
        {"2004/02", dt_YYYYMMDD, "/", 2004, 2, 1},
        {"02/2004", dt_MMDDYYYY, "/", 2004, 2, 1},
        {"12/25/2003", dt_MMDDYYYY, "/", 2003, 12, 25},
        {"25.12.2003", dt_DDMMYYYY, ".", 2003, 12, 25},
        {"12.2003", dt_DDMMYYYY, ".", 2003, 12, 1},
        {"93/05/07", dt_YYMMDD, "/", 2004, 5, 7},
        {"093/05", dt_YYYMMDD, "/", 2004, 5, 1},
        {"2004-02-30", dt_YYYYMMDD, "-", 0, 0, 0},   // impossible date
        {"2004/02/01/03", dt_YYYYMMDD, "/", 0, 0, 0}, // three separators
        {"20040201", dt_YYYYMMDD, "/", 0, 0, 0},     // no separator
        {"2004/ab/01", dt_YYYYMMDD, "/", 0, 0, 0},   // not a number
        {"", dt_YYYYMMDD, "/", 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto date = ReadRangeDate(c.text, c.type, c.sign, "");
        if (c.year == 0) {
            EXPECT_FALSE(date.has_value()) << c.text;
        } else {
            ASSERT_TRUE(date.has_value()) << c.text;
            EXPECT_EQ(*date, EncodeDate(c.year, c.month, c.day)) << c.text;
        }
    }
    // The (trimmed) blank text of a mask reads as no date.
    EXPECT_FALSE(ReadRangeDate("    /  /  ", dt_YYYYMMDD, "/", "    /  /  ").has_value());
}

TEST(NormaliseFloatText, RemovesMaskBlanksAndKeepsTheValue)
{
    const std::pair<const char*, const char*> cases[] = {
        {"  12. 5 ", "12.5"}, {"1.05", "1.05"}, {"  7.  ", "7"}, {"   .25", "0.25"}, {"- 3.5", "-3.5"}, {" 42 ", "42"}, {"abc", "abc"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(NormaliseFloatText(text), expected) << text;
}

TEST(LookupColumns, TakesTheFirstFourUnlessAllColumnsAndJoinsWithDiscard)
{
    const Variant record = VarArrayOf({"A1", "B", "C", "D", "E"});
    EXPECT_EQ(LookupColumns(record, false), (std::vector<AnsiString>{"A1", "B", "C", "D"}));
    EXPECT_EQ(LookupColumns(record, true).size(), 5u);
    EXPECT_EQ(LookupColumns(Variant("X"), false), std::vector<AnsiString>{"X"});
    // Cells that are not byte strings give their text; an array in a cell gives an empty one.
    EXPECT_EQ(LookupColumns(VarArrayOf({Variant(7), VarArrayOf({"x"}), Variant(u"w")}), false), (std::vector<AnsiString>{"7", "", "w"}));
    // No separator goes in front of the first non-empty text; later empty columns keep theirs.
    EXPECT_EQ(JoinWithDiscard({"", "A", "", "C"}, "|"), "A||C");
    EXPECT_EQ(JoinWithDiscard({"A", "B"}, " - "), "A - B");
}

} // namespace
} // namespace kvtr
