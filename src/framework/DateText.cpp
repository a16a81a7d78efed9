/*
 * Builds the edit mask and the blank text of a date field from a kind and a separator, and turns a
 * displayed date back into eight digits. Kinds 2 and 3 put the year last. Kinds 4 and 5 use a two-
 * or three-digit year, to which 1911 is added on the way back.
 */
#include "framework/DateText.h"

#include "infra/LibStrs.h"
#include "platform/runtime/SysUtils.h"

namespace kvtr {

namespace {

AnsiString YearMask(int kind)
{
    if (kind == 4)
        return "99";
    if (kind == 5)
        return "999";
    return "9999";
}

AnsiString YearBlank(int kind)
{
    if (kind == 4)
        return "  ";
    if (kind == 5)
        return "   ";
    return "    ";
}

bool YearLast(int kind)
{
    return kind == 2 || kind == 3;
}

} // namespace

AnsiString DateMaskOf(int kind, const AnsiString& s)
{
    const AnsiString y = YearMask(kind);
    // For kind 2 and "/" this gives "99/99/9999"; for kind 4 it gives "99/99/99".
    const AnsiString body = YearLast(kind) ? "99" + s + "99" + s + y : y + s + "99" + s + "99";
    return body + ";1; ";
}

AnsiString BlankDateTextOf(int kind, const AnsiString& s)
{
    const AnsiString b = YearBlank(kind);
    return YearLast(kind) ? "  " + s + "  " + s + b : b + s + "  " + s + "  ";
}

AnsiString DisplayDateToDigits(const AnsiString& text, int kind, const AnsiString& separator)
{
    const AnsiString trimmed = Trim(text);
    // A field showing only the mask's blanks and separators trims to the same text as the blank
    // form, so it counts as empty.
    if (trimmed.empty() || trimmed == Trim(BlankDateTextOf(kind, separator)))
        return {};
    try {
        AnsiString rest = trimmed;
        int f[3];
        for (int& field : f) {
            field = StrToIntDef(Trim(CutField(rest, separator)), -1);
            // A part that does not parse becomes -1 and ends the conversion with the trimmed text.
            if (field == -1)
                return trimmed;
        }
        int year = 0, month = 0, day = 0;
        switch (kind) {
        case 1: year = f[0]; month = f[1]; day = f[2]; break;
        case 2: year = f[2]; month = f[0]; day = f[1]; break;
        case 3: year = f[2]; month = f[1]; day = f[0]; break;
        case 4:
        // Kind 4 with "99/05/01" gives year 2010, so the result is "20100501".
        case 5: year = f[0] + 1911; month = f[1]; day = f[2]; break;
        default: return {};
        }
        return Format("%d%.2d%.2d", {Variant(year), Variant(month), Variant(day)});
    } catch (const std::exception&) {
        return trimmed;
    }
}

} // namespace kvtr
