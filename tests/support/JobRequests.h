#pragma once
// Requests as the cost report form sends them, for the tests of the work queue and of what reads it.

#include <kvtr/Variant.h>

#include <vector>

namespace kvtr::test {

/// The items as a variant array from 1.
Variant Rows(std::vector<Variant> items);

/// A small cost report job in wide strings: nine environment rows and one condition, the effective
/// date 2024-05-01.
Variant SmallJobRequest(const char16_t* user, const char16_t* company = u"DEMO", const char16_t* kind = u"R");

/// The small job of DS with twelve environment rows, row 12 the notification list.
Variant NotifyingJobRequest(const Variant& list);

} // namespace kvtr::test
