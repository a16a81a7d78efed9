#pragma once
// The shape check of a job request before the server stores it.

#include <kvtr/Variant.h>

#include <string>

namespace kvtr::appserver {

/// Checks that a value has the shape of a job request: an array [0..2], or
/// [0..4] for a periodic job, whose element 0 holds the environment rows 1..n
/// (n at least 9, row 2 = n, row 3 = the condition count, rows 1 and 5 the
/// program and the user), elements 1 and 2 the condition texts ([caption, control
/// name] pairs) and values, rows 1..count, and elements 3 and 4 the schedule
/// and the date rules. Answers an empty text when it fits, otherwise what is
/// wrong with it (English). Automation objects are refused anywhere in it.
std::string CheckRequestShape(const Variant& request);

} // namespace kvtr::appserver
