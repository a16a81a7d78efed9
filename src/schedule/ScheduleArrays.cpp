/*
 * Turns the variant arrays a request carries into a PeriodicSchedule. ScheduleFromArray takes the
 * run time, cycle and range out of a schedule array, and ScheduleFromArrays parses the run time
 * and passes the arrays to CycleOf and RangeOf. Every read goes through ElementOf and IntOf, so a
 * missing element, a non-array or an unreadable value becomes a default rather than an error.
 */
#include "schedule/ScheduleArrays.h"

#include "platform/runtime/SysUtils.h"

#include <algorithm>

namespace kvtr {

namespace {

// Element index of an array, or the empty variant when there is none.
Variant ElementOf(const Variant& array, int index)
{
    // The bounds come from the array itself, so any index outside LowBound..HighBound, or any
    // non-array, gives an empty Variant that the readers below turn into their defaults.
    if (!array.IsArray() || index < array.LowBound() || index > array.HighBound())
        return Variant();
    return array[index];
}

int IntOf(const Variant& value, int otherwise)
{
    if (value.IsEmptyOrNull() || value.IsArray())
        return otherwise;
    // Strings are trimmed before parsing, so " 3 " reads as 3 and "x" as otherwise; other variants
    // that ToInt cannot convert throw, and the catch below returns otherwise.
    if (value.IsString())
        return StrToIntDef(Trim(value.ToString()), otherwise);
    try {
        return value.ToInt();
    } catch (const std::exception&) {
        return otherwise;
    }
}

// A count as a field left by the user holds it: at least 1.
int CountOf(const Variant& value)
{
    const int count = IntOf(value, 0);
    return count < 1 ? 1 : count;
}

double HoursOf(const Variant& value)
{
    double hours = 0;
    if (value.IsString())
        hours = StrToFloatDef(Trim(value.ToString()), 0);
    else if (!value.IsEmptyOrNull() && !value.IsArray())
        hours = value.ToDouble();
    return hours > 0 ? hours : 1;
}

ScheduleCycle CycleOf(const Variant& cycle)
{
    ScheduleCycle result;
    const Variant detail = ElementOf(cycle, 1);
    // Element 0 picks the kind. Element 1 is the detail: [every, weekday] for weeks, [on-weekday
    // flag, every, ordinal or month day, weekday] for months, and the hour count or day count
    // itself for hours or days. An unknown kind is read as days.
    switch (IntOf(ElementOf(cycle, 0), 0)) {
    case 1:
        result.Kind = CycleKind::Weeks;
        result.Every = CountOf(ElementOf(detail, 0));
        result.Weekday = std::clamp(IntOf(ElementOf(detail, 1), 0), 0, 6);
        break;
    case 2:
        result.Kind = CycleKind::Months;
        result.OnWeekday = IntOf(ElementOf(detail, 0), 0) == 1;
        result.Every = CountOf(ElementOf(detail, 1));
        if (result.OnWeekday) {
            result.Ordinal = std::clamp(IntOf(ElementOf(detail, 2), 0), 0, 4);
            result.Weekday = std::clamp(IntOf(ElementOf(detail, 3), 0), 0, 6);
        } else {
            // CountOf first turns 0 or unparsable text into 1, and the clamp then caps 40 at 31.
            result.MonthDay = std::clamp(CountOf(ElementOf(detail, 2)), 1, 31);
        }
        break;
    case 3:
        result.Kind = CycleKind::Hours;
        result.Hours = HoursOf(detail);
        break;
    default:
        result.Every = CountOf(detail);
        break;
    }
    return result;
}

ScheduleRange RangeOf(const Variant& range)
{
    ScheduleRange result;
    result.Start = ElementOf(range, 0).IsString() ? Trim(ElementOf(range, 0).ToString()) : AnsiString();
    // Kind 1 reads element 2 as the run count, so the text "3" gives 3. Kind 2 reads it as the end
    // date. Any other kind leaves NoEnd.
    switch (IntOf(ElementOf(range, 1), 0)) {
    case 1:
        result.Kind = RangeKind::AfterRuns;
        result.Runs = CountOf(ElementOf(range, 2));
        break;
    case 2:
        result.Kind = RangeKind::EndDate;
        result.End = ElementOf(range, 2).IsString() ? Trim(ElementOf(range, 2).ToString()) : AnsiString();
        break;
    default:
        break;
    }
    return result;
}

} // namespace

PeriodicSchedule ScheduleFromArrays(const AnsiString& runTime, const Variant& cycle, const Variant& range)
{
    PeriodicSchedule schedule;
    AnsiString rest = Trim(runTime);
    const auto colon = rest.find(':');
    // With "08:05" the colon is at 2, which gives 8 and 5. Without a colon, substr(0, npos) takes
    // the whole text as the hour and the minute is 0. Values out of range are clamped, so "25:70"
    // gives 23:59.
    schedule.Hour = std::clamp(StrToIntDef(Trim(rest.substr(0, colon)), 0), 0, 23);
    schedule.Minute = colon == AnsiString::npos ? 0 : std::clamp(StrToIntDef(Trim(rest.substr(colon + 1)), 0), 0, 59);
    schedule.Cycle = CycleOf(cycle);
    schedule.Range = RangeOf(range);
    return schedule;
}

PeriodicSchedule ScheduleFromArray(const Variant& schedule)
{
    // Element 0 is not read.
    const Variant runTime = ElementOf(schedule, 1);
    return ScheduleFromArrays(runTime.IsString() ? runTime.ToString() : AnsiString(), ElementOf(schedule, 2),
                              ElementOf(schedule, 3));
}

} // namespace kvtr
