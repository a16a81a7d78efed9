#pragma once
// Shared string, date, code-page and variant utilities of the forms and controls.

#include <kvtr/Variant.h>

namespace kvtr {

// --- Separated texts. Separators may be longer than one character; a separator is never matched
// --- at the trail byte of a double-byte character of the machine's code page.

/// The n-th field (from 1) of text split at sep; empty when text has fewer fields.
AnsiString NthField(const AnsiString& text, const AnsiString& sep, int n);
/// Occurrences of sep plus one; 0 for an empty text.
int FieldCount(const AnsiString& text, const AnsiString& sep);
/// Removes and returns the text before the first sep (and the sep); without sep the whole text.
AnsiString CutField(AnsiString& text, const AnsiString& sep);
/// Every occurrence of oldText replaced by newText, unless the two are equal ignoring case;
/// trimmed when trim is TrimResult::Yes.
enum class TrimResult { No, Yes };
AnsiString ReplaceText(const AnsiString& text, const AnsiString& oldText, const AnsiString& newText, TrimResult trim);
/// name, #3, items[0], #3, then items[1..items[0]] each followed by #3, as a wide string.
WideString JoinCounted(const AnsiString& name, const Variant& items);
/// a when flag, else b.
Variant Iif(bool flag, const Variant& a, const Variant& b);
/// True when the variant is unassigned or null.
bool IsEmptyOrNull(const Variant& v);
/// True when text is exactly "127.0.0.1".
bool IsLocalAddress(const AnsiString& text);
/// The user's temporary folder, ending with a separator (at most 260 characters).
AnsiString LongTempPath();
/// The Chinese caption of a dialog button name ("OK" -> "确定"); other names unchanged.
AnsiString ButtonCaption(const AnsiString& name);

// --- Dates. A date is a TDateTime value (days since 1899-12-30). The zero date, "no date", is what
// --- an empty or unreadable date reads as: ZeroDate, a value outside the calendar. The day whose
// --- value is 0 (1899-12-30) is a date like any other.
// --- Kinds: 1 y/m/d, 2 m/d/y, 3 d/m/y, 4 and 5 y/m/d with the year - 1911 in two or three digits.

/// The value of "no date".
inline constexpr double ZeroDate = -1.0e9;
/// True for the zero date and for any value outside 0001-01-01 .. 9999-12-31 (which no text shows).
bool IsZeroDate(double date);
/// The display text of date in kind, parts joined by the first character of sepText; empty for
/// the zero date.
AnsiString FormatDate(int kind, const AnsiString& sepText, double date);
/// The date of a display text of kind split at sep; the zero date when it cannot be read. A day beyond the
/// month's end runs on into the next month.
double ParseDate(const AnsiString& text, int kind, const AnsiString& sep);
/// The date of an eight-digit text YYYYMMDD; the zero date unless it is exactly a valid date.
double DigitsToDate(const AnsiString& text);
/// True for the empty text, else for a valid YYYYMMDD from 17530101 to 99991231 (any valid date in
/// a build without those bounds, Edition.h).
bool IsValidDigitsDate(const AnsiString& text);
/// 28..31 by the Gregorian rule; 0 for a month outside 1..12.
int DaysInMonth(int year, int month);
/// value moved by n months ("M") or days ("D"), as YYYYMMDD; empty for an unreadable value,
/// a zero date, a result outside the calendar or another unit.
AnsiString ShiftDate(const AnsiString& value, const AnsiString& unit, int n);
AnsiString ShiftDate(double value, const AnsiString& unit, int n);
/// The date that one half of a date rule yields from base (YYYYMMDD, or YYYYMM for a year-month).
/// unit "0" weeks, else months; anchor "0" adds days, "1" first day, "2" (or other) last day of the
/// week or month. Raises EConvertError when amount or days (as used) is not an integer.
AnsiString ShiftDateByRule(const AnsiString& base, const AnsiString& amount, const AnsiString& unit,
                           const AnsiString& days, const AnsiString& anchor);

// --- Code pages.

/// The wide text as bytes of codePage; the machine's code page when codePage is not one we convert.
AnsiString WideToCodePage(const WideString& text, int codePage);
/// The bytes of codePage as a wide text; the machine's code page when codePage is not one we convert.
WideString CodePageToWide(const AnsiString& text, int codePage);
/// A copy of v whose wide strings (in arrays, nested arrays and 2-D arrays) become byte strings of codePage.
Variant VariantToCodePage(const Variant& v, int codePage);
/// A copy of v whose wide strings, taken as bytes of the machine's code page, are re-read in codePage.
Variant VariantFromCodePage(const Variant& v, int codePage);

// --- Log.

/// Appends "[YYYY/MM/DD hh:nn:ss:zzz] text" to Log/Alert_<name>_<date> under the log folder;
/// period "M" dates the file by month, "Y" by year, anything else by day; ".log" is added unless
/// name holds a ".". Written as UTF-8. False when the file cannot be written; never raises.
bool WriteAlertLog(const AnsiString& name, const AnsiString& text, const AnsiString& period);

} // namespace kvtr
