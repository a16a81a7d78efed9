/*
 * Computes the run moments of a periodic job, and the dates that moving date rules give for a run
 * day, all as YYYYMMDD texts handled through std::chrono calendar types. FirstRun finds the first
 * cycle moment not before now; NextRun steps one cycle on and checks the range using the run's
 * number; ComingRuns chains the two. ParseMovingDateRule splits a rule text into fields, and
 * RuleDate moves the run day by one rule line. An empty string marks an unreadable date or one
 * outside years 1 to 9999, and callers treat it as no run.
 */
#include "schedule/PeriodicSchedule.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <tuple>

namespace kvtr {

namespace {

namespace ch = std::chrono;

// Shifts beyond these lead outside the calendar the system stores (years 1 to 9999) in any case;
// bounding them keeps the arithmetic clear of overflow for any text a rule carries.
constexpr long long Farthest = 4'000'000;
// 120000 months spans 10000 years, the whole stored calendar. The value bounds Every and
// ShiftMonths.
constexpr long long FarthestMonths = 120'000;

// Accepts exactly eight digits that form a valid date in year 1 or later. "20240230" fails ok(),
// while "00010101" passes.
std::optional<ch::year_month_day> ReadDay(const std::string& text)
{
    if (text.size() != 8 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const ch::year_month_day day{ch::year{std::stoi(text.substr(0, 4))},
                                 ch::month{static_cast<unsigned>(std::stoi(text.substr(4, 2)))},
                                 ch::day{static_cast<unsigned>(std::stoi(text.substr(6, 2)))}};
    if (!day.ok() || int(day.year()) < 1)
        return std::nullopt;
    return day;
}

// Returns empty for an invalid date or a year outside 1 to 9999, the sentinel every caller checks.
std::string Digits(const ch::year_month_day& day)
{
    if (!day.ok() || int(day.year()) < 1 || int(day.year()) > 9999)
        return {};
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", int(day.year()), unsigned(day.month()), unsigned(day.day()));
    return text;
}

std::string Digits(ch::sys_days day)
{
    return Digits(ch::year_month_day{day});
}

// Day of the week counted from 1 for Sunday to 7 for Saturday.
int WeekdayNumber(ch::sys_days day)
{
    // c_encoding gives 0 for Sunday through 6 for Saturday, so this returns 1 to 7.
    return static_cast<int>(ch::weekday{day}.c_encoding()) + 1;
}

// Month arithmetic carries into the year: 2024/11 plus 3 months gives 2025/02.
ch::year_month AddMonths(ch::year_month month, long long n)
{
    return month + ch::months{n};
}

bool InCalendar(ch::year_month month)
{
    return int(month.year()) >= 1 && int(month.year()) <= 9999;
}

// Day day of month, moved down to the month's last day when the month is shorter.
std::string DayOfMonth(ch::year_month month, int day)
{
    if (!InCalendar(month))
        return {};
    const ch::year_month_day_last last{month.year(), ch::month_day_last{month.month()}};
    // Days are clamped to 1..31 first; min with the last day then gives 20240229 for day 31 in
    // February 2024.
    const unsigned wanted = static_cast<unsigned>(std::clamp(day, 1, 31));
    return Digits(ch::year_month_day{month.year(), month.month(), std::min(ch::day{wanted}, last.day())});
}

// The ordinal-th (0..3) or, for 4, the last weekday (0 Sunday) of month.
std::string WeekdayOfMonth(ch::year_month month, int ordinal, int weekday)
{
    if (!InCalendar(month))
        return {};
    const ch::weekday wd{static_cast<unsigned>(std::clamp(weekday, 0, 6))};
    // Any ordinal of 4 or more takes the last such weekday. A negative ordinal counts as 0, the
    // first.
    if (ordinal >= 4)
        return Digits(ch::sys_days{ch::year_month_weekday_last{month.year(), month.month(), ch::weekday_last{wd}}});
    const unsigned index = static_cast<unsigned>(std::max(ordinal, 0)) + 1;
    return Digits(ch::sys_days{ch::year_month_weekday{month.year(), month.month(), ch::weekday_indexed{wd, index}}});
}

// w and b are the target and start weekdays, numbered 1 to 7. Example: start on a Wednesday (b=4)
// with Monday wanted (w=2) and every 1 gives d=1, so the run is 7+(2-4)=5 days on, the next
// Monday. Friday wanted (w=6) gives d=0, a shift of 2 days. The start's own weekday with every 1
// gives the start day itself.
std::string FirstWeekRun(ch::sys_days start, int every, int weekday)
{
    const int w = std::clamp(weekday, 0, 6) + 1;
    const int b = WeekdayNumber(start);
    const int d = w < b ? every : every - 1;
    return Digits(start + ch::days{7LL * d + (w - b)});
}

std::string FirstMonthDayRun(const ch::year_month_day& start, int every, int monthDay)
{
    // Example: start 20240315 with every 1. Day 20 is on or after the 15th, so p=0 and the run is
    // 20240320. Day 10 is earlier, so p=1 and the run is 20240410.
    const int p = monthDay >= static_cast<int>(unsigned(start.day())) ? every - 1 : every;
    return DayOfMonth(AddMonths(start.year() / start.month(), p), monthDay);
}

std::string FirstMonthWeekdayRun(const ch::year_month_day& start, const ScheduleCycle& cycle, int every)
{
    const std::string startText = Digits(start);
    // Tries the month every-1 ahead first. If that weekday falls before the start day, it takes
    // the month every ahead instead. Fixed-width date texts compare in date order, and an empty
    // run also compares lower and moves on.
    std::string run = WeekdayOfMonth(AddMonths(start.year() / start.month(), every - 1), cycle.Ordinal, cycle.Weekday);
    if (run < startText)
        run = WeekdayOfMonth(AddMonths(start.year() / start.month(), every), cycle.Ordinal, cycle.Weekday);
    return run;
}

int Every(const ScheduleCycle& cycle)
{
    // Zero or negative counts run every 1.
    return static_cast<int>(std::clamp<long long>(cycle.Every, 1, FarthestMonths));
}

long long MinutesBetweenRuns(double hours)
{
    // Non-finite or non-positive hours fall back to 60 minutes. 1.5 hours gives 90 minutes, and
    // 0.001 hours rounds to 0 and is raised to 1.
    if (!std::isfinite(hours) || hours <= 0)
        return 60;
    return std::clamp<long long>(std::llround(std::min(hours, 1e7) * 60), 1, Farthest);
}

std::optional<RunMoment> AddMinutes(const RunMoment& moment, long long minutes)
{
    const auto day = ReadDay(moment.Date);
    if (!day)
        return std::nullopt;
    const long long total = moment.Hour * 60LL + moment.Minute + minutes;
    // Floor division also holds for negative totals. Adding -1 minute to 00:00 gives dayShift -1
    // and inDay 1439, which is 23:59 the day before. 23:30 plus 90 minutes gives dayShift 1 and
    // 01:00.
    const long long dayShift = total >= 0 ? total / 1440 : -((-total + 1439) / 1440);
    const long long inDay = total - dayShift * 1440;
    const std::string date = Digits(ch::sys_days{*day} + ch::days{dayShift});
    if (date.empty())
        return std::nullopt;
    return RunMoment{date, static_cast<int>(inDay / 60), static_cast<int>(inDay % 60)};
}

// Whether the number-th run (from 1) at moment lies within the schedule's range.
bool Before(const RunMoment& a, const RunMoment& b)
{
    // Date texts are fixed-width digits, so comparing them as text orders them in time.
    return std::tie(a.Date, a.Hour, a.Minute) < std::tie(b.Date, b.Hour, b.Minute);
}

// AfterRuns allows runs numbered 1 to Runs, with a Runs below 1 allowing just one. EndDate
// includes the end day itself. Any other kind has no end.
bool WithinRange(const ScheduleRange& range, const RunMoment& moment, int number)
{
    switch (range.Kind) {
    case RangeKind::AfterRuns:
        return number <= std::max(range.Runs, 1);
    case RangeKind::EndDate:
        // An end that cannot be read ends the job rather than letting it run without end.
        return ReadDay(range.End) && moment.Date <= range.End;
    default:
        return true;
    }
}

// Months recomputes MonthDay in the target month rather than carrying the previous day forward. A
// day-31 job therefore runs on the 30th in April and goes back to the 31st in May. Every kind
// other than Weeks and Months steps by every days.
std::string NextRunDate(const ScheduleCycle& cycle, const ch::year_month_day& previous)
{
    const int every = Every(cycle);
    switch (cycle.Kind) {
    case CycleKind::Weeks:
        return Digits(ch::sys_days{previous} + ch::days{7LL * every});
    case CycleKind::Months:
        return cycle.OnWeekday
            ? WeekdayOfMonth(AddMonths(previous.year() / previous.month(), every), cycle.Ordinal, cycle.Weekday)
            : DayOfMonth(AddMonths(previous.year() / previous.month(), every), cycle.MonthDay);
    default:
        return Digits(ch::sys_days{previous} + ch::days{every});
    }
}

// An integer text as the date rules write them: digits with an optional sign, blanks around.
long long RuleNumber(const std::string& text)
{
    // Only spaces are trimmed. A single leading plus is skipped because from_chars rejects it,
    // while a minus is parsed. Out-of-range and very large values become one past Farthest with
    // their sign, which ShiftDays and ShiftMonths reject, so such counts give empty dates instead
    // of overflowing.
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    if (first == std::string::npos)
        throw std::invalid_argument("'' is not an integer");
    const char* begin = text.data() + first + (text[first] == '+' ? 1 : 0);
    const char* end = text.data() + last + 1;
    long long value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error == std::errc::result_out_of_range)
        return begin[0] == '-' ? -Farthest - 1 : Farthest + 1;
    if (error != std::errc() || stop != end)
        throw std::invalid_argument("'" + text + "' is not an integer");
    return std::clamp(value, -Farthest - 1, Farthest + 1);
}

std::string ShiftDays(const std::string& day, long long n)
{
    const auto read = ReadDay(day);
    if (!read || std::llabs(n) > Farthest)
        return {};
    return Digits(ch::sys_days{*read} + ch::days{n});
}

// Day moved by n months, moved down to the last day of a shorter month.
std::string ShiftMonths(const std::string& day, long long n)
{
    const auto read = ReadDay(day);
    if (!read || std::llabs(n) > FarthestMonths)
        return {};
    return DayOfMonth(AddMonths(read->year() / read->month(), n), static_cast<int>(unsigned(read->day())));
}

// Empty fields are kept and at least one field always comes back, so fields[0] exists even for
// empty text.
std::vector<std::string> SplitFields(const std::string& text)
{
    std::vector<std::string> fields;
    std::string::size_type from = 0;
    for (;;) {
        const auto at = text.find('\x03', from);
        fields.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            return fields;
        from = at + 1;
    }
}

// Reads five consecutive fields: a Y flag marking whether the line moves, then four texts in
// DateRuleLine's order. Callers check the field count first.
DateRuleLine LineAt(const std::vector<std::string>& fields, std::size_t at)
{
    return DateRuleLine{fields[at] == "Y", fields[at + 1], fields[at + 2], fields[at + 3], fields[at + 4]};
}

// A row that is missing, not numeric, only partly numeric or not positive gives 0.
int RowNumber(const std::vector<std::string>& fields, std::size_t at)
{
    if (fields.size() <= at)
        return 0;
    int row = 0;
    const auto& text = fields[at];
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), row);
    return error == std::errc() && stop == text.data() + text.size() && row > 0 ? row : 0;
}

} // namespace

// Hourly cycles get no date here, because FirstRun sets their moment. Days cycles, and any other
// kind, start on the start day itself.
std::string FirstRunDate(const std::string& start, const ScheduleCycle& cycle)
{
    const auto day = ReadDay(start);
    if (!day || cycle.Kind == CycleKind::Hours)
        return {};
    switch (cycle.Kind) {
    case CycleKind::Weeks:
        return FirstWeekRun(ch::sys_days{*day}, Every(cycle), cycle.Weekday);
    case CycleKind::Months:
        return cycle.OnWeekday ? FirstMonthWeekdayRun(*day, cycle, Every(cycle))
                               : FirstMonthDayRun(*day, Every(cycle), cycle.MonthDay);
    default:
        return Digits(*day);
    }
}

std::optional<RunMoment> FirstRun(const PeriodicSchedule& schedule, const RunMoment& now)
{
    RunMoment first{FirstRunDate(schedule.Range.Start, schedule.Cycle), schedule.Hour, schedule.Minute};
    if (schedule.Cycle.Kind == CycleKind::Hours && ReadDay(schedule.Range.Start)) {
        // An hourly job starts at once, unless the user asked for a later start day.
        first = schedule.Range.Start > now.Date ? RunMoment{schedule.Range.Start, schedule.Hour, schedule.Minute} : now;
    }
    // A moment of the cycle that has passed is not run: the first run is the first moment from
    // now on, as the server will make it (a start day in the past does not queue the runs it missed).
    for (int guard = 0; !first.Date.empty() && Before(first, now) && guard < 400000; ++guard) {
        // The guard caps the catch-up at 400000 steps. An unreadable date ends the loop with an
        // empty moment, which then gives nullopt.
        const auto day = ReadDay(first.Date);
        first = day ? RunMoment{NextRunDate(schedule.Cycle, *day), first.Hour, first.Minute} : RunMoment{};
    }
    // The first run is checked against the range as run number 1.
    if (first.Date.empty() || !WithinRange(schedule.Range, first, 1))
        return std::nullopt;
    return first;
}

// Hourly runs add minutes and may cross into another day; other cycles keep the previous time of
// day. number is this run's count from 1, which AfterRuns checks.
std::optional<RunMoment> NextRun(const PeriodicSchedule& schedule, const RunMoment& previous, int number)
{
    std::optional<RunMoment> next;
    if (schedule.Cycle.Kind == CycleKind::Hours) {
        next = AddMinutes(previous, MinutesBetweenRuns(schedule.Cycle.Hours));
    } else if (const auto day = ReadDay(previous.Date)) {
        next = RunMoment{NextRunDate(schedule.Cycle, *day), previous.Hour, previous.Minute};
    }
    if (!next || next->Date.empty() || !WithinRange(schedule.Range, *next, number))
        return std::nullopt;
    return next;
}

// FirstRun counts as run 1, so the k-th NextRun call gets number k+1. Fewer than count runs come
// back once the schedule ends, and a count of 0 or less gives none.
std::vector<RunMoment> ComingRuns(const PeriodicSchedule& schedule, const RunMoment& now, int count)
{
    std::vector<RunMoment> runs;
    std::optional<RunMoment> run = count > 0 ? FirstRun(schedule, now) : std::nullopt;
    while (run) {
        runs.push_back(*run);
        if (static_cast<int>(runs.size()) >= count)
            break;
        run = NextRun(schedule, *run, static_cast<int>(runs.size()) + 1);
    }
    return runs;
}

// Kind "1" is an edit rule: one line at fields 2 to 6, the year-month flag at 7 and the row at 8.
// Kind "0" is a range panel: the start line at 2 to 6, the end line at 7 to 11, the flag at 12 and
// the row at 13. Too few fields or any other kind gives nullopt, and a missing row field gives Row
// 0.
std::optional<MovingDateRule> ParseMovingDateRule(const std::string& text)
{
    const std::vector<std::string> fields = SplitFields(text);
    MovingDateRule rule;
    if (fields[0] == "1" && fields.size() >= 8) {
        rule.Name = fields[1];
        rule.Start = LineAt(fields, 2);
        rule.YearMonth = fields[7] == "M";
        rule.Row = RowNumber(fields, 8);
        return rule;
    }
    if (fields[0] == "0" && fields.size() >= 13) {
        rule.Panel = true;
        rule.Name = fields[1];
        rule.Start = LineAt(fields, 2);
        rule.End = LineAt(fields, 7);
        rule.YearMonth = fields[12] == "M";
        rule.Row = RowNumber(fields, 13);
        return rule;
    }
    return std::nullopt;
}

std::string RuleDate(const std::string& runDay, const DateRuleLine& line, bool yearMonth)
{
    const long long amount = RuleNumber(line.Amount);
    const std::string base = yearMonth ? runDay.substr(0, 6) : runDay;
    // Year-month rules shift the month and keep YYYYMM: 202401 moved by -2 gives 202311.
    if (base.size() < 7)
        return ShiftMonths(base + "01", amount).substr(0, 6);
    // Month unit: anchor "0" adds Days days after the month shift, anchor "1" takes the first of
    // the month, and any other anchor takes its last day.
    if (line.Unit != "0") {
        const std::string moved = ShiftMonths(base, amount);
        if (moved.empty() || line.Anchor == "0")
            return moved.empty() ? moved : ShiftDays(moved, RuleNumber(line.Days));
        const auto day = ReadDay(moved);
        return line.Anchor == "1" ? moved.substr(0, 6) + "01" : DayOfMonth(day->year() / day->month(), 31);
    }
    // Week unit: anchor "0" shifts amount weeks plus Days days. The other anchors move to that
    // week's Sunday ("1") or Saturday. Example: Friday 20240315 gives 20240310 or 20240316.
    if (line.Anchor == "0")
        return ShiftDays(base, amount * 7 + RuleNumber(line.Days));
    const std::string week = ShiftDays(base, amount * 7);
    if (week.empty())
        return {};
    const int weekday = WeekdayNumber(ch::sys_days{*ReadDay(week)});
    return ShiftDays(week, line.Anchor == "1" ? 1 - weekday : 7 - weekday);
}

// The end is moved only for panel rules. A line not flagged Y leaves its value empty, and
// ApplyDateRules then keeps the old date.
MovingValue MovingDateValue(const MovingDateRule& rule, const std::string& runDay)
{
    MovingValue value;
    if (rule.Start.Moves)
        value.Start = RuleDate(runDay, rule.Start, rule.YearMonth);
    if (rule.Panel && rule.End.Moves)
        value.End = RuleDate(runDay, rule.End, rule.YearMonth);
    return value;
}

} // namespace kvtr
