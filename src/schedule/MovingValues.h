#pragma once
// The condition values of one run of a periodic job: the date rules applied to the value array
// for the run day. The option form does it for the first run, the report server for every run.

#include <kvtr/Variant.h>

#include <string>

namespace kvtr {

/// Rewrites the rows of values that the rules of the date rule array (element 0 the count,
/// elements 1..n the rule texts carrying their row) move, for runDay (YYYYMMDD): an edit's row
/// becomes the moved date, a range panel's row [chr(4), start, end] its moved start and end.
/// Rows a rule does not move, and rules naming no row of values, are left alone. Raises what
/// RuleDate raises for a rule whose counts are not numbers.
void ApplyDateRules(Variant& values, const Variant& rules, const std::string& runDay);

} // namespace kvtr
