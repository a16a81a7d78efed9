#pragma once
// The display forms of dates on the condition forms: five kinds of part order and year, and the
// separator of the installation. Eight-digit texts YYYYMMDD are how dates travel.

#include <kvtr/Variant.h>

namespace kvtr {

/// The edit mask of a date field: "9999/99/99;1; " for kind 1 and "/".
AnsiString DateMaskOf(int kind, const AnsiString& separator);
/// What an empty date field shows under that mask: "    /  /  " for kind 1 and "/".
AnsiString BlankDateTextOf(int kind, const AnsiString& separator);
/// The eight digits of a display text; empty for an empty or blank field; the trimmed text itself
/// when a part is not a number (it then fails the validity test). No range check is made.
AnsiString DisplayDateToDigits(const AnsiString& text, int kind, const AnsiString& separator);

} // namespace kvtr
