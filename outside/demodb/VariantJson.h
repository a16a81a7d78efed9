#pragma once
// Variants as JSON text, so that a stored request can be read by a person and
// read back by a program.
//
// Mapping: Null -> null; Boolean -> true/false; Integer -> 12; Double -> 12.5
// (always with a "." or an exponent); strings -> JSON strings (byte strings are
// decoded from the code page given, so both kinds come back as wide strings);
// a zero-based one-dimensional array -> [...]; any other bounds ->
// {"low":1,"items":[...]}; a two-dimensional array ->
// {"low":[l1,l2],"rows":[[...],...]}; a date-time ->
// {"date":"2024-05-01 10:30:00","serial":45413.4375}; Empty -> {"empty":true};
// an automation object -> {"object":true} (read back as Empty).

#include <kvtr/Variant.h>

#include <string>

namespace kvtr::demodb {

/// The JSON text (UTF-8) of a value; byte strings are read in narrowCodePage.
std::string VariantToJson(const Variant& value, int narrowCodePage = 936);

/// The value of a JSON text written by VariantToJson (any JSON is accepted).
/// Raises EConvertError for text that is not JSON and for arrays or objects nested
/// deeper than MaxVariantDepth.
Variant VariantFromJson(const std::string& json);

/// "YYYY-MM-DD hh:mm:ss" of a date-time serial (days since 1899-12-30).
std::string DateTimeText(double serial);

} // namespace kvtr::demodb
