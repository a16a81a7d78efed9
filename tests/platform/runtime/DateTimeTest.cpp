/*
 * Tests TDateTime, a double counting days from 1899-12-30 with the time of day as its fraction.
 * The tests cover leap years, encoding and decoding across years 1 to 9999, millisecond rounding,
 * negative dates, day of week, IncMonth clamping, formatting and parsing under the global short
 * date format and separator, and Now. The DateTimeSettings fixture captures those two settings
 * when it is built and puts them back in TearDown. At composes a date and a time, and Ymd formats
 * down to milliseconds so that rounding shows.
 */
#include "platform/runtime/DateTime.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace kvtr;

namespace {

// Restores the format settings a test changes.
class DateTimeSettings : public ::testing::Test {
protected:
    // The settings are global, so without this restore, tests that change the separator or format
    // would alter the results of later tests.
    void TearDown() override
    {
        SetShortDateFormat(m_shortDate);
        SetDateSeparator(m_separator);
    }

private:
    // Captured when the fixture is built, before the test body changes anything.
    AnsiString m_shortDate = ShortDateFormat();
    char m_separator = DateSeparator();
};

TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0)
{
    return ComposeDateTime(EncodeDate(y, m, d), EncodeTime(h, n, s, ms));
}

AnsiString Ymd(TDateTime value)
{
    return FormatDateTime("yyyy/mm/dd hh:nn:ss.zzz", value);
}

} // namespace

// Years divisible by 4 are leap, except centuries not divisible by 400: 1900 and 2100 are not,
// 1600 and 2000 are. Month 0 or 13 gives 0 days instead of raising.
TEST(DateTime, LeapYearsAndMonthLengths)
{
    struct Case {
        int year;
        bool leap;
    };
    const Case cases[] = {{1900, false}, {2000, true}, {2004, true}, {2100, false}, {2023, false}, {1600, true}};
    for (const Case& c : cases)
        EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
    EXPECT_EQ(DaysInAMonth(1900, 2), 28);
    EXPECT_EQ(DaysInAMonth(2000, 2), 29);
    EXPECT_EQ(DaysInAMonth(2004, 4), 30);
    EXPECT_EQ(DaysInAMonth(2004, 13), 0);
    EXPECT_EQ(DaysInAMonth(2004, 0), 0);
}

// Day 0 is 1899-12-30, so 1900-01-01 is day 2 and earlier dates are negative.
TEST(DateTime, DaysCountFromTheEpoch)
{
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(1899, 12, 29), -1.0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDate(2004, 5, 7), 38114.0);
    EXPECT_EQ(EncodeDate(1, 1, 1), -693593.0);
    EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465.0);
}

// Walks every valid day from 0001-01-01 to 9999-12-31, each expected to be one more than the last.
// ASSERT stops at the first mismatch instead of reporting millions.
TEST(DateTime, EveryDayOfYearsOneToTenThousandDecodesToItself)
{
    double expected = EncodeDate(1, 1, 1);
    for (int y = 1; y <= 9999; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= DaysInAMonth(y, m); ++d) {
                TDateTime date = 0;
                ASSERT_TRUE(TryEncodeDate(y, m, d, date));
                ASSERT_EQ(date, expected) << y << "-" << m << "-" << d;
                int yy, mm, dd;
                DecodeDate(date, yy, mm, dd);
                ASSERT_TRUE(yy == y && mm == m && dd == d) << y << "-" << m << "-" << d;
                expected += 1;
            }
}

// 1900 is not a leap year, years 0 and 10000 are out of range, and the out-parameter keeps its 123
// on failure.
TEST(DateTime, InvalidDatesAndTimesRaise)
{
    struct Case {
        int y, m, d;
    };
    const Case cases[] = {{2003, 2, 29}, {1900, 2, 29}, {0, 1, 1}, {10000, 1, 1}, {2004, 13, 1}, {2004, 4, 31}, {2004, 1, 0}};
    for (const Case& c : cases) {
        TDateTime date = 123;
        EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, date)) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(date, 123); // untouched on failure
        EXPECT_THROW(EncodeDate(c.y, c.m, c.d), EConvertError);
    }
    try {
        EncodeDate(2003, 2, 29);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Invalid argument to date encode");
    }
    // Hour 24, minute 60 and millisecond 1000 are each one past the allowed range.
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
}

// Day 38114 is 2004-05-07. The fraction .9999999999 is about 8.6 microseconds before midnight and
// rounds to the next day.
TEST(DateTime, TimeOfDayRoundsToMilliseconds)
{
    int h, n, s, ms;
    DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, ms);
    EXPECT_TRUE(h == 23 && n == 59 && s == 59 && ms == 999);
    // Just short of midnight rounds up to the next day, never to "24:00".
    EXPECT_EQ(Ymd(38114.9999999999), "2004/05/08 00:00:00.000");
    EXPECT_EQ(Ymd(At(2004, 5, 7, 13, 4, 5, 6)), "2004/05/07 13:04:05.006");
}

TEST(DateTime, NegativeDatesKeepTheTimeOfDayCountingForward)
{
    // -1.25 is 1899-12-29 06:00: the fraction is the time of day whatever the sign.
    EXPECT_EQ(Ymd(-1.25), "1899/12/29 06:00:00.000");
    // The date part truncates toward zero, so -0.5 is day 0 at 12:00. Likewise -1.25 splits into
    // day -1 and a positive time of 0.25.
    EXPECT_EQ(Ymd(-0.5), "1899/12/30 12:00:00.000");
    EXPECT_EQ(At(1899, 12, 29, 6), -1.25);
    EXPECT_EQ(At(1899, 12, 28, 18), -2.75);
    EXPECT_EQ(DateOf(-1.25), -1.0);
    EXPECT_EQ(TimeOf(-1.25), 0.25);
    // Adding whole days keeps the 06:00. 1.25 is 1899-12-31 06:00, so three days back gives
    // 1899-12-28 06:00, which is serial -2.75.
    EXPECT_EQ(Ymd(IncDay(-1.25, 2)), "1899/12/31 06:00:00.000");
    EXPECT_EQ(Ymd(IncDay(1.25, -3)), "1899/12/28 06:00:00.000");
    EXPECT_EQ(Ymd(IncMonth(-1.25, 1)), "1900/01/29 06:00:00.000");
    EXPECT_EQ(DayOfWeek(-1.25), 6); // a Friday
}

// Days run 1 for Sunday to 7 for Saturday, and the time of day never changes the result.
TEST(DateTime, DayOfWeekStartsOnSunday)
{
    EXPECT_EQ(DayOfWeek(0), 7); // 1899-12-30 was a Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(2004, 5, 16)), 1);
    EXPECT_EQ(DayOfWeek(EncodeDate(2004, 5, 19) + 0.9), 4);
    EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1)), 2); // a Monday
}

// A day past the end of the target month clamps to its last day. Steps may cross years, for
// example -13 months from January 2004 gives December 2002, and the time of day is kept.
TEST(DateTime, IncMonthClampsToTheMonthEnd)
{
    struct Case {
        TDateTime from;
        int months;
        const char* expect;
    };
    const Case cases[] = {
        {At(2004, 1, 31), 1, "2004/02/29 00:00:00.000"},
        {At(2003, 1, 31), 1, "2003/02/28 00:00:00.000"},
        {At(2004, 3, 31), -1, "2004/02/29 00:00:00.000"},
        {At(2004, 3, 31), 1, "2004/04/30 00:00:00.000"},
        {At(2004, 12, 15), 1, "2005/01/15 00:00:00.000"},
        {At(2004, 1, 15), -13, "2002/12/15 00:00:00.000"},
        {At(2004, 1, 31, 10, 30), 1, "2004/02/29 10:30:00.000"},
        {At(2000, 2, 29), 12, "2001/02/28 00:00:00.000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ymd(IncMonth(c.from, c.months)), c.expect) << Ymd(c.from) << " " << c.months;
}

// Tokens match regardless of case, m right after an hour is minutes, am/pm switches to a 12-hour
// clock, and quoted text is copied as it is. "c" and an empty pattern both give the short date
// plus the long time.
TEST_F(DateTimeSettings, FormatDateTimePatterns)
{
    const TDateTime value = At(2004, 5, 7, 13, 4, 5, 6);
    struct Case {
        const char* pattern;
        const char* expect;
    };
    const Case cases[] = {
        {"YYYY/MM/DD hh:nn:ss:zzz", "2004/05/07 13:04:05:006"},
        {"YYYYMMDD", "20040507"},
        {"YYYYMMDDHHNNSSZZZ", "20040507130405006"},
        {"hh:nn:ss", "13:04:05"},
        {"yy-m-d h:n:s z", "04-5-7 13:4:5 6"},
        {"hh:mm", "13:04"}, // m right after an hour means minutes
        {"mm hh", "05 13"},
        {"h:mm am/pm", "1:04 pm"},
        {"hh AMPM", "01 PM"},
        {"'Date:' yyyy \"at\" hh", "Date: 2004 at 13"},
        {"ddd dddd mmm mmmm", "Fri Friday May May"},
        {"yyyy進mm碼", "2004進05碼"}, // trail bytes M and a of these characters are not tokens
        {"c", "2004/05/07 13:04:05"},
        {"", "2004/05/07 13:04:05"},
        {"ddddd", "2004/05/07"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(c.pattern, value), c.expect) << c.pattern;
    // A value with no time of day prints the date alone under "c".
    EXPECT_EQ(FormatDateTime("c", EncodeDate(2004, 5, 7)), "2004/05/07");
    // Midnight on a 12-hour clock shows as 12.
    EXPECT_EQ(FormatDateTime("h:nn a/p", At(2004, 5, 7, 0, 15)), "12:15 a");

    // A '/' in a pattern prints as the current date separator. DateToStr uses the short date
    // format together with that separator.
    SetDateSeparator('-');
    EXPECT_EQ(FormatDateTime("yyyy/mm/dd", value), "2004-05-07");
    SetShortDateFormat("dd/MM/yyyy");
    EXPECT_EQ(DateToStr(value), "07-05-2004");
}

// Fields are read in the order the short date format gives. Single-digit parts and surrounding
// blanks are accepted, while a wrong separator, trailing text or missing separators are rejected.
TEST_F(DateTimeSettings, StrToDateFollowsTheShortDateFormat)
{
    struct Case {
        const char* format;
        const char* text;
        TDateTime expect;
    };
    const Case cases[] = {
        {"yyyy/MM/dd", "2004/5/7", EncodeDate(2004, 5, 7)},
        {"yyyy/MM/dd", " 2004/05/07 ", EncodeDate(2004, 5, 7)},
        {"MM/dd/yyyy", "5/7/2004", EncodeDate(2004, 5, 7)},
        {"dd/MM/yyyy", "7/5/2004", EncodeDate(2004, 5, 7)},
        {"yyyy/MM/dd", "0001/01/01", EncodeDate(1, 1, 1)},
    };
    for (const auto& c : cases) {
        SetShortDateFormat(c.format);
        EXPECT_EQ(StrToDate(c.text), c.expect) << c.format << " " << c.text;
    }
    SetShortDateFormat("yyyy/MM/dd");
    int year, m, d;
    DecodeDate(Date(), year, m, d);
    EXPECT_EQ(StrToDate("5/7"), EncodeDate(year, 5, 7)); // two parts: this year

    for (const char* bad : {"2004/2/30", "abc", "", "2004/05/07x", "2004-05-07", "20040507"}) {
        TDateTime date = 0;
        EXPECT_FALSE(TryStrToDate(bad, date)) << bad;
    }
    try {
        StrToDate("2004/2/30");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'2004/2/30' is not a valid date");
    }
}

// A date alone gets time 0 and a time alone gets date 0. A time on a date before the epoch follows
// the negative rule: 1899/12/29 06:00 is -1.25.
TEST_F(DateTimeSettings, StrToDateTimeReadsDateTimeOrBoth)
{
    EXPECT_EQ(StrToDateTime("2004/05/07 13:04:05"), At(2004, 5, 7, 13, 4, 5));
    EXPECT_EQ(StrToDateTime("2004/05/07"), EncodeDate(2004, 5, 7));
    EXPECT_EQ(StrToDateTime("13:04"), EncodeTime(13, 4, 0, 0));
    EXPECT_EQ(StrToDateTime("1899/12/29 06:00"), -1.25);
    EXPECT_EQ(StrToTime("1:30 PM"), EncodeTime(13, 30, 0, 0));
    EXPECT_EQ(StrToTime("12:00:01.5 AM"), EncodeTime(0, 0, 1, 5));
    try {
        StrToDateTime("2004/05/07 25:00");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'2004/05/07 25:00' is not a valid date and time");
    }
    // A 24-hour hour combined with PM is refused rather than read as 13.
    EXPECT_THROW(StrToTime("13:04 PM"), EConvertError);
}

// Now is compared with the C library's local time of the same moment, within a few seconds.
TEST(DateTime, NowIsTheLocalClock)
{
    const time_t before = std::time(nullptr);
    const TDateTime now = Now();
    tm local{};
    localtime_r(&before, &local);
    int y, m, d;
    DecodeDate(now, y, m, d);
    // The two clocks are read a moment apart; allow the date to roll over at midnight.
    const TDateTime expected = At(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
        local.tm_sec % 60);
    // 5 / SecsPerDay is five seconds expressed in days.
    EXPECT_NEAR(now, expected, 5.0 / SecsPerDay);
    // Date carries no fraction, and Time lies in [0, 1).
    EXPECT_EQ(Date(), DateOf(Date()));
    EXPECT_GE(Time(), 0.0);
    EXPECT_LT(Time(), 1.0);
}
