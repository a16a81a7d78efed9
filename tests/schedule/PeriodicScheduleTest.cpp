/*
 * Checks the date arithmetic of periodic job schedules: the first run day each cycle kind picks
 * from a start day, the later runs ComingRuns lists from a given moment, how a range stops them,
 * and the rule-driven date shifts applied to a run day. Small helpers build cycles and schedules
 * so each test can be a table of cases checked against hand-computed calendar dates. Every
 * schedule built here runs at 08:05, and most cases look from noon or 08:00 on 20240101, so
 * whether that day's run has passed decides where a listing begins.
 */
#include "schedule/PeriodicSchedule.h"

#include "infra/LibStrs.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kvtr;

namespace {

// Cycles are built positionally by aggregate initialisation, so each helper fills only the leading
// fields its kind reads and passes fixed values for the ones before them.
ScheduleCycle Days(int n) { return {CycleKind::Days, n}; }
ScheduleCycle Weeks(int n, int weekday) { return {CycleKind::Weeks, n, weekday}; }
ScheduleCycle MonthDay(int m, int day) { return {CycleKind::Months, m, 0, false, day}; }
ScheduleCycle MonthWeekday(int m, int ordinal, int weekday) { return {CycleKind::Months, m, weekday, true, 1, ordinal}; }
// The hourly step is a double, so the tests below can try fractional, zero and negative steps.
ScheduleCycle Hours(double n) { return {CycleKind::Hours, 1, 0, false, 1, 0, n}; }

// Weekdays run from Sun as 0 to Sat as 6, and ordinals from First as 0 to Last as 4; they reach
// the cycle helpers as plain ints.
enum { Sun, Mon, Tue, Wed, Thu, Fri, Sat };
enum { First, Second, Third, Fourth, Last };

// Overwrites the range's start with the given day and fixes the run time at hour 8, minute 5, the
// time every daily, weekly and monthly run in the expectations carries.
PeriodicSchedule Schedule(ScheduleCycle cycle, const char* start, ScheduleRange range = {})
{
    range.Start = start;
    return PeriodicSchedule{8, 5, cycle, range};
}

// Keeps only the dates, so date-only expectations can be compared.
std::vector<std::string> Dates(const std::vector<RunMoment>& runs)
{
    std::vector<std::string> dates;
    for (const auto& run : runs)
        dates.push_back(run.Date);
    return dates;
}

// Noon falls after the 08:05 run time, so from this moment a run on 20240101 itself is already
// past.
const RunMoment Noon20240101{"20240101", 12, 0};
// Before the run time (08:05) of the first day: that day's run is still to come.
const RunMoment Morning20240101{"20240101", 8, 0};

} // namespace

TEST(PeriodicScheduleTest, FirstRunDateOfEachCycle)
{
    struct Case { const char* what; const char* start; ScheduleCycle cycle; const char* expect; };
    // Weeks(2, Fri) from Wednesday 20240501 passes Friday 0503 and gives 0510, and MonthDay(3, 25)
    // from 20240520 lands in July rather than May; MonthWeekday(2, First, Mon) from 20241115 gives
    // 20241202, since November's first Monday has passed. Days 30 and 31 clamp to the month's last
    // day.
    const Case cases[] = {
        {"days: the start itself", "20240501", Days(3), "20240501"},
        {"week on a later weekday", "20240501", Weeks(1, Fri), "20240503"},
        {"week on an earlier weekday", "20240501", Weeks(1, Mon), "20240506"},
        {"week on the same weekday", "20240501", Weeks(1, Wed), "20240501"},
        {"two weeks on a later weekday", "20240501", Weeks(2, Fri), "20240510"},
        {"two weeks on an earlier weekday", "20240501", Weeks(2, Sun), "20240512"},
        {"two weeks on the same weekday", "20240501", Weeks(2, Wed), "20240508"},
        {"week across the year end", "20241230", Weeks(1, Sat), "20250104"},
        {"month day passed", "20240520", MonthDay(1, 15), "20240615"},
        {"month day still to come", "20240520", MonthDay(1, 25), "20240525"},
        {"month day is the start day", "20240520", MonthDay(1, 20), "20240520"},
        {"day 31 in June", "20240620", MonthDay(1, 31), "20240630"},
        {"day 30 in a leap February", "20240210", MonthDay(1, 30), "20240229"},
        {"day 30 in a common February", "20230210", MonthDay(1, 30), "20230228"},
        {"month day across the year end", "20241215", MonthDay(1, 10), "20250110"},
        {"three months on a coming day", "20240520", MonthDay(3, 25), "20240725"},
        {"last Friday", "20240520", MonthWeekday(1, Last, Fri), "20240531"},
        {"first Monday already past", "20240520", MonthWeekday(1, First, Mon), "20240603"},
        {"fourth Thursday", "20241101", MonthWeekday(1, Fourth, Thu), "20241128"},
        {"last Sunday past at the year end", "20241230", MonthWeekday(1, Last, Sun), "20250126"},
        {"first Monday every two months", "20241115", MonthWeekday(2, First, Mon), "20241202"},
        {"hours have no first run day", "20240501", Hours(2), ""},
        {"a start that is no date", "20240231", Days(1), ""},
        {"an empty start", "", Weeks(1, Fri), ""},
    };
    // Hourly cycles and starts that are not real dates, such as 20240231 or an empty text, give an
    // empty day instead of failing.
    for (const auto& c : cases)
        EXPECT_EQ(FirstRunDate(c.start, c.cycle), c.expect) << c.what;
}

TEST(PeriodicScheduleTest, LaterRunsFollowTheCycle)
{
    struct Case { const char* what; ScheduleCycle cycle; const char* start; std::vector<std::string> expect; };
    // Day 31 clamps per month yet returns in March, so clamping does not carry forward; yearly day
    // 29 from 20240301 first lands in February 2025 as the 28th and gets the 29th back in 2028.
    const Case cases[] = {
        {"every ten days across a leap day", Days(10), "20240225", {"20240225", "20240306", "20240316", "20240326"}},
        {"every two weeks across the year end", Weeks(2, Tue), "20241224", {"20241231", "20250114", "20250128"}},
        {"day 31 clamped in short months", MonthDay(1, 31), "20240115", {"20240131", "20240229", "20240331", "20240430"}},
        {"day 29 yearly from a leap year", MonthDay(12, 29), "20240301", {"20250228", "20260228", "20270228", "20280229"}},
        {"last Friday across the year end", MonthWeekday(1, Last, Fri), "20241201",
         {"20241227", "20250131", "20250228", "20250328"}},
        {"first Monday every two months", MonthWeekday(2, First, Mon), "20241115", {"20241202", "20250203", "20250407"}},
    };
    for (const auto& c : cases) {
        // Each case asks for exactly as many runs as it expects, and noon 20240101 precedes every
        // start here, so listings begin at the first run day.
        const auto runs = ComingRuns(Schedule(c.cycle, c.start), Noon20240101, static_cast<int>(c.expect.size()));
        EXPECT_EQ(Dates(runs), c.expect) << c.what;
        // Comparing whole moments checks that each run is at 08:05 whatever its date.
        for (const auto& run : runs)
            EXPECT_EQ(run, (RunMoment{run.Date, 8, 5})) << c.what << ": every run at the run time";
    }
}

TEST(PeriodicScheduleTest, HourlyRunsStartNowOrOnALaterStartDay)
{
    // 23:00 on the last day of 2024, so hourly steps cross into the next year.
    const RunMoment lateEvening{"20241231", 23, 0};
    // Once the start day is reached, the first hourly run is the moment itself, and 1.5-hour steps
    // then give 00:30 and 02:00.
    EXPECT_EQ(ComingRuns(Schedule(Hours(1.5), "20241231"), lateEvening, 3),
              (std::vector<RunMoment>{{"20241231", 23, 0}, {"20250101", 0, 30}, {"20250101", 2, 0}}));
    EXPECT_EQ(ComingRuns(Schedule(Hours(12), "20240101"), lateEvening, 2),
              (std::vector<RunMoment>{{"20241231", 23, 0}, {"20250101", 11, 0}}))
        << "a start day already past starts now";
    // A start day still to come begins at the 08:05 run time and steps from there.
    EXPECT_EQ(ComingRuns(Schedule(Hours(2), "20250105"), lateEvening, 2),
              (std::vector<RunMoment>{{"20250105", 8, 5}, {"20250105", 10, 5}}));
    // Only the second run is checked: 0.001 hours advances one minute to 23:01, while zero and
    // negative steps put it at midnight of the next day.
    struct Odd { double hours; RunMoment second; };
    const Odd odd[] = {{0.001, {"20241231", 23, 1}}, {0, {"20250101", 0, 0}}, {-3, {"20250101", 0, 0}}};
    for (const auto& o : odd)
        EXPECT_EQ(ComingRuns(Schedule(Hours(o.hours), "20241231"), lateEvening, 2).back(), o.second)
            << o.hours << " hours never repeats at the same moment";
}

TEST(PeriodicScheduleTest, RangeEndsAfterRunsOrOnTheEndDateInclusive)
{
    struct Case { const char* what; ScheduleCycle cycle; const char* start; ScheduleRange range; std::vector<std::string> expect; };
    // Ranges are positional: start (overwritten by Schedule), kind, run count, end date. A count
    // of 0 still yields one run, and an end date before the first run (20240214 against 20240215)
    // or one that is not a date yields none.
    const Case cases[] = {
        {"no end", Days(1), "20240101", {}, {"20240101", "20240102", "20240103", "20240104", "20240105"}},
        {"three runs", Weeks(1, Mon), "20240101", {"", RangeKind::AfterRuns, 3, ""}, {"20240101", "20240108", "20240115"}},
        {"a run count below one is one run", Days(1), "20240101", {"", RangeKind::AfterRuns, 0, ""}, {"20240101"}},
        {"end date inclusive", Days(2), "20240101", {"", RangeKind::EndDate, 1, "20240105"},
         {"20240101", "20240103", "20240105"}},
        {"end before the first run", MonthDay(1, 15), "20240120", {"", RangeKind::EndDate, 1, "20240214"}, {}},
        {"end date that is no date", Days(1), "20240101", {"", RangeKind::EndDate, 1, "2024"}, {}},
    };
    // Reading from 08:00 keeps 20240101's own run, and five runs is more than any bounded case
    // holds.
    for (const auto& c : cases)
        EXPECT_EQ(Dates(ComingRuns(Schedule(c.cycle, c.start, c.range), Morning20240101, 5)), c.expect) << c.what;

    // From noon with 8-hour steps the runs are 12:00 and 20:00, then 04:00, 12:00 and 20:00 on
    // 20240102; asking for nine shows the list stops after the end day's last run.
    const auto hourly = Schedule(Hours(8), "20240101", {"", RangeKind::EndDate, 1, "20240102"});
    EXPECT_EQ(ComingRuns(hourly, Noon20240101, 9).back(), (RunMoment{"20240102", 20, 0}))
        << "hourly runs go on until the end day is over";
}

TEST(PeriodicScheduleTest, TheFirstRunIsTheFirstMomentFromNowOnAsTheServerMakesIt)
{
    // A moment already past is never a run: a job submitted in the afternoon with a morning run
    // time starts the next day, and a start day in the past does not queue the runs it missed.
    struct Case { const char* what; ScheduleCycle cycle; const char* start; ScheduleRange range; std::vector<std::string> expect; };
    // Ten-day steps from 20231215 stay on that grid, so 20231225 is skipped as past and 20240104
    // comes next; weekly Monday would hit 20240101, but its 08:05 has passed at noon.
    const Case cases[] = {
        {"today's run time has passed", Days(1), "20240101", {}, {"20240102", "20240103"}},
        {"a start a month ago", Days(1), "20231201", {}, {"20240102", "20240103"}},
        {"every ten days keeps its step from the start", Days(10), "20231215", {}, {"20240104", "20240114"}},
        {"weekly on today's weekday", Weeks(1, Mon), "20231201", {}, {"20240108", "20240115"}},
        {"monthly on a day still to come", MonthDay(1, 15), "20230301", {}, {"20240115", "20240215"}},
        {"three runs count from the first real one", Days(1), "20231201", {"", RangeKind::AfterRuns, 3, ""},
         {"20240102", "20240103", "20240104"}},
        {"an end day already past", Days(1), "20231201", {"", RangeKind::EndDate, 1, "20231231"}, {}},
    };
    for (const auto& c : cases) {
        // Two runs show the step; a range that ends is asked for more runs than it holds.
        const int count = c.range.Kind == RangeKind::NoEnd ? 2 : 5;
        EXPECT_EQ(Dates(ComingRuns(Schedule(c.cycle, c.start, c.range), Noon20240101, count)), c.expect) << c.what;
    }
    // From 08:00, today's 08:05 is still ahead, so it is the first run.
    EXPECT_EQ(FirstRun(Schedule(Days(1), "20240101"), Morning20240101), (RunMoment{"20240101", 8, 5}))
        << "a run time still to come today is today's";
}

TEST(PeriodicScheduleTest, RuleDateMovesTheRunDayAsTheDateRulesDo)
{
    struct Case { const char* base; const char* amount; const char* unit; const char* anchor; const char* days; const char* expect; };
    // Columns are base, amount, unit, anchor and days. Here unit 1 moves by months and 0 by weeks;
    // anchor 1 snaps to the month's first day or the week's Sunday, 2 to the last day or Saturday.
    // 20240331 minus one month clamps to 20240229, and three days more give 20240303.
    const Case cases[] = {
        {"20240515", "-1", "1", "1", "0", "20240401"},
        {"20240515", "-1", "1", "2", "0", "20240430"},
        {"20240515", "0", "0", "1", "0", "20240512"},
        {"20240515", "0", "0", "2", "0", "20240518"},
        {"20240515", "1", "0", "0", "-2", "20240520"},
        {"20040519", "1", "1", "2", "0", "20040630"},
        {"20040519", "-1", "0", "0", "2", "20040514"},
        {"20240331", "-1", "1", "0", "0", "20240229"},
        {"20240331", "-1", "1", "0", "3", "20240303"},
        {"20250101", "0", "1", "0", "-1", "20241231"},
        {"20241231", "2", "1", "2", "0", "20250228"},
        {"20240515", "0", "0", "0", "0", "20240515"},
        {"202405", "1", "1", "0", "0", "202406"},
        {"202412", "1", "0", "1", "5", "202501"},
        {"", "1", "1", "0", "0", ""},
        {"20240515", "99999999999999999999", "1", "0", "0", ""},
    };
    for (const auto& c : cases) {
        const DateRuleLine line{true, c.amount, c.unit, c.anchor, c.days};
        const std::string base = c.base;
        // Six-digit bases are passed as year-month and keep six digits; an empty base or an amount
        // too large to read gives an empty result.
        EXPECT_EQ(RuleDate(base, line, base.size() == 6), c.expect) << c.base << " " << c.amount << " " << c.anchor;
        // ShiftDateByRule takes days before anchor, the reverse of the case order; it is compared
        // only for full dates with short amounts.
        if (base.size() != 6 && std::string(c.amount).size() < 5) {
            EXPECT_EQ(ShiftDateByRule(c.base, c.amount, c.unit, c.days, c.anchor), c.expect)
                << "the form's own date rules agree: " << c.base << " " << c.amount << " " << c.anchor;
        }
    }
    EXPECT_EQ(RuleDate("20240515", {true, "-1", "1", "1", "0"}, true), "202404") << "a year-month keeps six digits";
    // Amount or days text that is not a whole number throws std::invalid_argument, as 1.5 days
    // shows.
    EXPECT_THROW(RuleDate("20240515", {true, "x", "1", "1", "0"}, false), std::invalid_argument);
    EXPECT_THROW(RuleDate("20240515", {true, "1", "0", "0", "1.5"}, false), std::invalid_argument);
    // With anchor 1 the days column is not read, so even unparsable text there yields 20240601.
    EXPECT_EQ(RuleDate("20240515", {true, "1", "1", "1", "junk"}, false), "20240601") << "days unused by a first day";
}

TEST(PeriodicScheduleTest, RuleTextsAreReadAndGiveTheValuesOfARunDay)
{
    // Fields are split by the \x03 control character: a flag where 1 means single, a name, Y or N
    // for moving, amount, unit, anchor, days, a form letter and a row.
    const auto edit = ParseMovingDateRule("1\x03me02\x03Y\x03-1\x03" "1\x03" "1\x03" "0\x03" "D\x03" "2");
    ASSERT_TRUE(edit);
    EXPECT_FALSE(edit->Panel);
    EXPECT_EQ(edit->Name, "me02");
    EXPECT_EQ(edit->Row, 2);
    // 20250201 minus one month, anchored to the first day, gives 20250101.
    const MovingValue single = MovingDateValue(*edit, "20250201");
    EXPECT_EQ(single.Start, "20250101");
    EXPECT_FALSE(single.End);

    // Panel rules carry a second set of columns for the end, here N with zeros, then M, which
    // marks a year-month value, and the row written twice.
    const auto panel = ParseMovingDateRule("0\x03sp09\x03Y\x03-1\x03" "1\x03" "1\x03" "0\x03N\x03" "0\x03" "0\x03" "0\x03"
                                     "0\x03M\x03" "5\x03" "5");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->Panel);
    EXPECT_TRUE(panel->YearMonth);
    EXPECT_EQ(panel->Row, 5) << "a row appended twice still names the row";
    const MovingValue range = MovingDateValue(*panel, "20250201");
    EXPECT_EQ(range.Start, "202501");
    EXPECT_FALSE(range.End) << "the end does not move";

    // An N rule without a row reads the row as 0 and yields no start.
    const auto still = ParseMovingDateRule("1\x03me02\x03N\x03" "0\x03" "0\x03" "0\x03" "0\x03" "D");
    ASSERT_TRUE(still);
    EXPECT_EQ(still->Row, 0);
    EXPECT_FALSE(MovingDateValue(*still, "20250201").Start);

    // Rejected: an empty text, one cut short after the name, a first field of 2, and a panel text
    // ending after its move flag.
    for (const char* bad : {"", "1\x03me02", "2\x03x\x03Y\x03" "0\x03" "0\x03" "0\x03" "0\x03" "D", "0\x03sp\x03Y"})
        EXPECT_FALSE(ParseMovingDateRule(bad)) << "not a rule: " << bad;
}
