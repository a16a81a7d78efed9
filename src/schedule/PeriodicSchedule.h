#pragma once
// The run moments of a periodic report job and the dates its moving date conditions take on each
// run. Plain C++ without the form layers: the option form computes the first run and the preview
// with it, the report server the later runs, so that both agree on every date.

#include <optional>
#include <string>
#include <vector>

namespace kvtr {

/// How a periodic job repeats; the values are the cycle kinds the request carries.
enum class CycleKind { Days = 0, Weeks = 1, Months = 2, Hours = 3 };
/// How a periodic job ends; the values are the range kinds the request carries.
enum class RangeKind { NoEnd = 0, AfterRuns = 1, EndDate = 2 };

struct ScheduleCycle {
    CycleKind Kind = CycleKind::Days;
    /// Every N days, N weeks or M months; counts below 1 count as 1.
    int Every = 1;
    /// Weeks, and months on a weekday: 0 Sunday .. 6 Saturday.
    int Weekday = 0;
    /// Months: on the Ordinal-th Weekday rather than on MonthDay.
    bool OnWeekday = false;
    /// Months on a day: 1..31, moved down to the last day of a shorter month.
    int MonthDay = 1;
    /// Months on a weekday: 0..3 the first to the fourth, 4 the last.
    int Ordinal = 0;
    /// Hours: every N hours; a fraction is rounded to whole minutes, at least one.
    double Hours = 1;
};

struct ScheduleRange {
    /// YYYYMMDD.
    std::string Start;
    RangeKind Kind = RangeKind::NoEnd;
    /// AfterRuns: the number of runs.
    int Runs = 1;
    /// EndDate: the last day a run may fall on (YYYYMMDD).
    std::string End;
};

/// A moment in local time, to the minute.
struct RunMoment {
    /// YYYYMMDD.
    std::string Date;
    int Hour = 0;
    int Minute = 0;
    bool operator==(const RunMoment&) const = default;
};

struct PeriodicSchedule {
    /// The time of day of the runs of the days, weeks and months cycles.
    int Hour = 0;
    int Minute = 0;
    ScheduleCycle Cycle;
    ScheduleRange Range;
};

/// The first run day of a days, weeks or months cycle that starts on start (YYYYMMDD); empty for
/// the hours cycle and for a start that is not a date.
std::string FirstRunDate(const std::string& start, const ScheduleCycle& cycle);

/// The first run of the schedule when it is submitted at now: the first moment of the cycle at
/// its run time that is not before now (moments of a start in the past are not run), or for the
/// hours cycle now itself (the start day at the run time when the start lies after now's day).
/// Nothing when the start is not a date or the range ends before the first run.
std::optional<RunMoment> FirstRun(const PeriodicSchedule& schedule, const RunMoment& now);

/// The run after previous, the number-th run (from 1) of the schedule; nothing once the range
/// has ended.
std::optional<RunMoment> NextRun(const PeriodicSchedule& schedule, const RunMoment& previous, int number);

/// The first count runs of the schedule submitted at now (fewer when the range ends sooner).
std::vector<RunMoment> ComingRuns(const PeriodicSchedule& schedule, const RunMoment& now, int count);

// --- Moving date conditions.

/// One line of a date rule: the date := the run day moved by Amount weeks (Unit "0") or months,
/// then moved by Days days (Anchor "0") or replaced by the first ("1") or last day of that week
/// (Sunday to Saturday) or month.
struct DateRuleLine {
    bool Moves = false;
    std::string Amount = "0";
    std::string Unit = "0";
    std::string Anchor = "0";
    std::string Days = "0";
};

/// The rule of one date condition, read from its text (fields separated by the character 3): an
/// edit's rule "1", name, line, "D"/"M", row; a date range panel's rule "0", name, start line,
/// end line, "D"/"M", row.
struct MovingDateRule {
    bool Panel = false;
    std::string Name;
    DateRuleLine Start;
    /// Panels only.
    DateRuleLine End;
    /// A year-month condition (YYYYMM) rather than a date.
    bool YearMonth = false;
    /// The row of the condition in the request; 0 when the text carries none.
    int Row = 0;
};

/// The rule a text holds; nothing when it is not a rule text.
std::optional<MovingDateRule> ParseMovingDateRule(const std::string& text);

/// The value a rule line gives a condition on the run day (YYYYMMDD): YYYYMMDD, or YYYYMM for a
/// year-month condition; empty when the run day is not a date. Throws std::invalid_argument when
/// Amount or Days (as used) is not an integer.
std::string RuleDate(const std::string& runDay, const DateRuleLine& line, bool yearMonth);

/// The value of a date rule on a run day: the edit's value, or the panel's start and end. A line
/// that does not move gives nothing.
struct MovingValue {
    std::optional<std::string> Start;
    std::optional<std::string> End;
};
MovingValue MovingDateValue(const MovingDateRule& rule, const std::string& runDay);

} // namespace kvtr
