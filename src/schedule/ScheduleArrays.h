#pragma once
// The schedule of a periodic job as a request carries it: the run time text, the cycle array and
// the range array. The option form reads back what it sends with it, and so does the server.

#include "schedule/PeriodicSchedule.h"

#include <kvtr/Variant.h>

namespace kvtr {

/// The schedule that a run time ("08:05"), a cycle array and a range array describe. Counts that
/// are missing, zero or not numbers are read as the form's fields read them when left (1; an hour
/// count of 1), so that what is shown agrees with what is sent.
PeriodicSchedule ScheduleFromArrays(const AnsiString& runTime, const Variant& cycle, const Variant& range);

/// The schedule of a request's schedule array ["Y", run time, cycle, range].
PeriodicSchedule ScheduleFromArray(const Variant& schedule);

} // namespace kvtr
