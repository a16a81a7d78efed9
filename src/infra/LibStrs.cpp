/*
 * Holds the string, date, code page and log helpers the module shares. Field splitting goes
 * through FindSeparator, which steps over double-byte characters of the machine's code page so a
 * separator byte inside one is never taken as a match; NthField, FieldCount, CutField and
 * ReplaceText all use it. Dates are day-count doubles checked against the 0001 to 9999 calendar by
 * InCalendar; ShiftDate and ShiftDateByRule move them by months, weeks or days and return digit
 * texts, empty when the result leaves the calendar. The code page converters fall back to the
 * default conversion for an invalid page and convert the strings of variant arrays in place
 * through WalkStrings.
 */
#include "infra/LibStrs.h"

#include "infra/Edition.h"
#include "infra/InstallPaths.h"
#include "infra/LogFile.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/SysUtils.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace kvtr {

namespace {

constexpr char FieldMark = '\x03';

// Position of sep in text from start, skipping matches that would begin on the trail byte of a
// double-byte character of the machine's code page; npos when absent or sep is empty.
std::size_t FindSeparator(const AnsiString& text, const AnsiString& sep, std::size_t start = 0)
{
    if (sep.empty())
        return AnsiString::npos;
    std::size_t i = start;
    while (i + sep.size() <= text.size()) {
        if (text.compare(i, sep.size(), sep) == 0)
            return i;
        // A lead byte makes the scan skip its trail byte, so a match that would start inside that
        // character is never tried; a lead byte in the last position advances by one.
        i += (IsAnsiLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
    }
    return AnsiString::npos;
}

bool IsAllDigits(const AnsiString& text)
{
    if (text.empty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// Whether a date lies within 0001-01-01 .. 9999-12-31, the calendar dates can be shown in.
bool InCalendar(double date)
{
    static const double first = EncodeDate(1, 1, 1);
    static const double last = EncodeDate(9999, 12, 31);
    // Comparing against last + 1 admits any time of day on the calendar's last day.
    return date >= first && date < last + 1;
}

bool ValidDayOfMonth(std::int64_t year, int month, int day)
{
    // Takes a 64-bit year so callers can pass a computed year before narrowing it; the range check
    // comes first.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1
        && day <= DaysInMonth(static_cast<int>(year), month);
}

AnsiString EightDigits(double date)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(date, year, month, day);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", year, month, day);
    return buffer;
}

// date moved by n days as YYYYMMDD; empty outside the calendar.
AnsiString ShiftDays(double date, std::int64_t n)
{
    const double day = std::floor(date);
    // The calendar spans about 3.65 million days, so a larger shift is rejected before the
    // addition.
    if (std::abs(static_cast<double>(n)) > 4.0e6)
        return {};
    const double shifted = day + static_cast<double>(n);
    if (!InCalendar(shifted))
        return {};
    return EightDigits(shifted);
}

AnsiString ShiftMonths(double date, std::int64_t n)
{
    int y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    if (std::abs(n) > 200000)
        return {};
    // Counting in months absorbs year changes: for year Y, month 11 and n = 1, total is 12Y + 12,
    // giving year Y + 1 and month 0, which the next step turns into month 12 of year Y.
    const std::int64_t total = std::int64_t(y) * 12 + m + n;
    std::int64_t year = total / 12;
    int month = static_cast<int>(total % 12);
    if (month == 0) {
        month = 12;
        --year;
    }
    if (year < 1 || year > 9999)
        return {};
    int day = d;
    // The day is clamped to the target month, so day 31 moved into a 30-day month becomes 30, and
    // into February 28 or 29.
    while (day > 1 && !ValidDayOfMonth(year, month, day))
        --day;
    return EightDigits(EncodeDate(static_cast<int>(year), month, day));
}

template<typename Convert>
void WalkStrings(Variant& v, const Convert& convert)
{
    if (!v.IsArray())
        return;
    VariantArray& array = v.Array();
    if (array.DimCount() == 2) {
        // Elements of a two-dimensional array are converted in place; nested arrays are left alone.
        for (int i = array.LowBound(1); i <= array.HighBound(1); ++i) {
            for (int j = array.LowBound(2); j <= array.HighBound(2); ++j) {
                Variant& item = array.At(i, j);
                if (item.Type() == VarType::OleStr)
                    item = convert(item);
            }
        }
        return;
    }
    // One-dimensional arrays are walked recursively, so strings in nested arrays are converted
    // too.
    for (int i = array.LowBound(); i <= array.HighBound(); ++i) {
        Variant& item = array[i];
        if (item.IsArray())
            WalkStrings(item, convert);
        else if (item.Type() == VarType::OleStr)
            item = convert(item);
    }
}

} // namespace

// --- Separated texts

AnsiString NthField(const AnsiString& text, const AnsiString& sep, int n)
{
    // Fields count from 1; asking for field 3 of "a;b" returns empty, as do n below 1 and an empty
    // text.
    if (n < 1 || text.empty())
        return {};
    std::size_t start = 0;
    for (int field = 1; field < n; ++field) {
        const std::size_t at = FindSeparator(text, sep, start);
        if (at == AnsiString::npos)
            return {};
        start = at + sep.size();
    }
    const std::size_t end = FindSeparator(text, sep, start);
    return text.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start);
}

int FieldCount(const AnsiString& text, const AnsiString& sep)
{
    if (text.empty())
        return 0;
    int count = 1;
    // The count is the number of separators plus one: "a;;b" gives 3 and "a;" gives 2.
    for (std::size_t at = FindSeparator(text, sep); at != AnsiString::npos; at = FindSeparator(text, sep, at + sep.size()))
        ++count;
    return count;
}

AnsiString CutField(AnsiString& text, const AnsiString& sep)
{
    const std::size_t at = FindSeparator(text, sep);
    // Without a separator the whole text is returned and text is left empty, so repeated calls
    // consume it field by field.
    if (at == AnsiString::npos) {
        AnsiString whole;
        whole.swap(text);
        return whole;
    }
    AnsiString field = text.substr(0, at);
    text.erase(0, at + sep.size());
    return field;
}

AnsiString ReplaceText(const AnsiString& text, const AnsiString& oldText, const AnsiString& newText, TrimResult trim)
{
    AnsiString result = text;
    // The search is case-sensitive, but a replacement equal to the old text ignoring case leaves
    // the text untouched.
    if (!oldText.empty() && !SameText(oldText, newText)) {
        result.clear();
        std::size_t start = 0;
        for (std::size_t at = FindSeparator(text, oldText); at != AnsiString::npos;
             at = FindSeparator(text, oldText, start)) {
            result.append(text, start, at - start);
            result += newText;
            start = at + oldText.size();
        }
        result.append(text, start, AnsiString::npos);
    }
    // Trimming applies to the result whether or not anything was replaced.
    return trim == TrimResult::Yes ? kvtr::Trim(result) : result;
}

WideString JoinCounted(const AnsiString& name, const Variant& items)
{
    // The result is name, then each item, each followed by the #3 mark; a scalar gives
    // "name#3value#3".
    const WideString mark(1, char16_t(FieldMark));
    WideString result = AnsiToWide(name) + mark;
    if (!items.IsArray())
        return result + items.ToWide() + mark;
    const VariantArray& array = items.Array();
    result += array[array.LowBound()].ToWide() + mark;
    // The count comes from the caller's data: never read past the array's end.
    const int count = StrToIntDef(array[array.LowBound()].ToString(), 0);
    for (int i = 1; i <= count && array.LowBound() + i <= array.HighBound(); ++i)
        result += array[array.LowBound() + i].ToWide() + mark;
    return result;
}

Variant Iif(bool flag, const Variant& a, const Variant& b)
{
    return flag ? a : b;
}

bool IsEmptyOrNull(const Variant& v)
{
    return v.IsEmptyOrNull();
}

bool IsLocalAddress(const AnsiString& text)
{
    return text == "127.0.0.1";
}

AnsiString LongTempPath()
{
    AnsiString path = TempFolder();
    // A temporary folder longer than 260 characters is replaced by "/tmp/".
    if (path.size() > 260)
        path = "/tmp/";
    return path;
}

AnsiString ButtonCaption(const AnsiString& name)
{
    struct Caption { const char* name; const char* caption; };
    static const Caption captions[] = {
        {"Yes", "是(&Y)"},        {"No", "否(&N)"},         {"OK", "确定"},
        {"Cancel", "取消"},       {"Abort", "中断(&A)"},    {"Retry", "重试(&R)"},
        {"Ignore", "忽略(&I)"},   {"All", "全部(&A)"},      {"NoToAll", "全否(&o)"},
        {"YesToAll", "全是(&A)"}, {"Help", "帮助(&H)"},
    };
    // A name with no entry is returned unchanged as its own caption.
    for (const Caption& c : captions) {
        if (name == c.name)
            return c.caption;
    }
    return name;
}

// --- Dates

bool IsZeroDate(double date)
{
    // Any date outside the calendar counts as a zero date, not only the value 0.
    return !InCalendar(date);
}

AnsiString FormatDate(int kind, const AnsiString& sepText, double date)
{
    if (IsZeroDate(date))
        return {};
    int y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    // Only the first character of the separator is used; with none the fields run together, so
    // kind 1 for year 5, month 3, day 7 gives "00050307".
    const AnsiString sep = sepText.empty() ? AnsiString() : sepText.substr(0, 1);
    const char* s = sep.c_str();
    char buffer[64];
    switch (kind) {
    case 1: std::snprintf(buffer, sizeof buffer, "%.4d%s%.2d%s%.2d", int(y), s, int(m), s, int(d)); break;
    case 2: std::snprintf(buffer, sizeof buffer, "%.2d%s%.2d%s%.4d", int(m), s, int(d), s, int(y)); break;
    case 3: std::snprintf(buffer, sizeof buffer, "%.2d%s%.2d%s%.4d", int(d), s, int(m), s, int(y)); break;
    // Kinds 4 and 5 count years from 1911, padding that year to two and three digits.
    case 4: std::snprintf(buffer, sizeof buffer, "%.2d%s%.2d%s%.2d", int(y) - 1911, s, int(m), s, int(d)); break;
    case 5: std::snprintf(buffer, sizeof buffer, "%.3d%s%.2d%s%.2d", int(y) - 1911, s, int(m), s, int(d)); break;
    default: return {};
    }
    return buffer;
}

double ParseDate(const AnsiString& text, int kind, const AnsiString& sep)
{
    if (kvtr::Trim(text).empty() || kind < 1 || kind > 5)
        return ZeroDate;
    AnsiString rest = text;
    int f[3];
    for (int& field : f)
        field = StrToIntDef(kvtr::Trim(CutField(rest, sep)), -1);
    if (f[0] <= 0 || f[1] <= 0 || f[2] <= 0)
        return ZeroDate;
    std::int64_t year = 0;
    int month = 0, day = 0;
    switch (kind) {
    case 1: year = f[0]; month = f[1]; day = f[2]; break;
    case 2: year = f[2]; month = f[0]; day = f[1]; break;
    case 3: year = f[2]; month = f[1]; day = f[0]; break;
    // Kinds 4 and 5 read alike, both adding 1911 to the first field.
    default: year = std::int64_t(f[0]) + 1911; month = f[1]; day = f[2]; break;
    }
    if (month > 12 || year > 9999)
        return ZeroDate;
    // The day is added to the month's first day, not checked against the month, so month 4 with
    // day 31 gives the first day of month 5.
    const double date = EncodeDate(static_cast<int>(year), month, 1) + (day - 1.0);
    // A day count that runs past the calendar's end cannot be shown or stored.
    return InCalendar(date) ? date : ZeroDate;
}

double DigitsToDate(const AnsiString& text)
{
    // Only exactly eight ASCII digits in YYYYMMDD order are read; anything else is the zero date.
    if (text.size() != 8 || !IsAllDigits(text))
        return ZeroDate;
    const int year = std::stoi(text.substr(0, 4));
    const int month = std::stoi(text.substr(4, 2));
    const int day = std::stoi(text.substr(6, 2));
    if (!ValidDayOfMonth(year, month, day))
        return ZeroDate;
    return EncodeDate(year, month, day);
}

bool IsValidDigitsDate(const AnsiString& text)
{
    // An empty text counts as a valid date.
    if (text.empty())
        return true;
    if (IsZeroDate(DigitsToDate(text)))
        return false;
    // The dates the system stores; the earlier build takes any date of the calendar.
    return !Edition::HasDigitsDateBounds || (text >= "17530101" && text <= "99991231");
}

int DaysInMonth(int year, int month)
{
    return DaysInAMonth(year, month);
}

AnsiString ShiftDate(double value, const AnsiString& unit, int n)
{
    if (IsZeroDate(value))
        return {};
    if (SameText(unit, "M"))
        return ShiftMonths(value, n);
    if (SameText(unit, "D"))
        return ShiftDays(value, n);
    return {};
}

AnsiString ShiftDate(const AnsiString& value, const AnsiString& unit, int n)
{
    return ShiftDate(DigitsToDate(value), unit, n);
}

AnsiString ShiftDateByRule(const AnsiString& base, const AnsiString& amount, const AnsiString& unit,
                           const AnsiString& days, const AnsiString& anchor)
{
    // StrToInt raises for a non-integer amount before any date is looked at.
    const std::int64_t count = StrToInt(amount);
    // A base shorter than seven characters is read as YYYYMM: "01" is appended, the months moved,
    // and the result cut back to six digits.
    if (base.size() < 7)
        return ShiftDate(base + "01", "M", static_cast<int>(count)).substr(0, 6);
    // Any unit but "0" moves by months; anchor "0" then adds the day count, "1" takes the month's
    // first day, and any other anchor its last.
    if (unit != "0") {
        const AnsiString moved = ShiftDate(base, "M", static_cast<int>(count));
        if (moved.empty())
            return {};
        if (anchor == "0")
            return ShiftDays(DigitsToDate(moved), StrToInt(days));
        const AnsiString yearMonth = moved.substr(0, 6);
        if (anchor == "1")
            return yearMonth + "01";
        char last[4];
        // The last day is the length of the moved month, as two digits.
        std::snprintf(last, sizeof last, "%02d", DaysInMonth(std::stoi(moved.substr(0, 4)), std::stoi(moved.substr(4, 2))));
        return yearMonth + last;
    }
    // Unit "0" moves by weeks: amount times 7 days.
    const double start = DigitsToDate(base);
    if (IsZeroDate(start))
        return {};
    if (anchor == "0")
        return ShiftDays(start, count * 7 + StrToInt(days));
    const AnsiString weekDay = ShiftDays(start, count * 7);
    if (weekDay.empty())
        return {};
    const double target = DigitsToDate(weekDay);
    const int dayOfWeek = DayOfWeek(target);
    // Anchor "1" moves to the day of the week whose DayOfWeek is 1, any other anchor to the one
    // whose DayOfWeek is 7; from DayOfWeek 4 that is 3 days back or 3 forward.
    return ShiftDays(target, anchor == "1" ? 1 - dayOfWeek : 7 - dayOfWeek);
}

// --- Code pages

AnsiString WideToCodePage(const WideString& text, int codePage)
{
    // An invalid code page falls back to the default ANSI conversion.
    if (!IsValidCodePage(codePage))
        return WideToAnsi(text);
    return WideToMultiByte(codePage, text);
}

WideString CodePageToWide(const AnsiString& text, int codePage)
{
    if (!IsValidCodePage(codePage))
        return AnsiToWide(text);
    return MultiByteToWide(codePage, text);
}

Variant VariantToCodePage(const Variant& v, int codePage)
{
    // Empty and null values are returned as they are.
    if (v.IsEmptyOrNull())
        return v;
    Variant result = v;
    try {
        // A single string is converted directly; arrays have their strings converted in place, and
        // other types pass through unchanged.
        if (result.IsString())
            return Variant(WideToCodePage(result.ToWide(), codePage));
        WalkStrings(result, [codePage](const Variant& item) { return Variant(WideToCodePage(item.ToWide(), codePage)); });
    } catch (const std::exception& error) {
        WriteAlertLog("libstrs", AnsiString("LINE[2735] ") + error.what(), "D");
    }
    return result;
}

Variant VariantFromCodePage(const Variant& v, int codePage)
{
    if (v.IsEmptyOrNull())
        return v;
    Variant result = v;
    try {
        if (result.IsString())
            return Variant(CodePageToWide(result.ToString(), codePage));
        WalkStrings(result, [codePage](const Variant& item) { return Variant(CodePageToWide(item.ToString(), codePage)); });
    } catch (const std::exception& error) {
        WriteAlertLog("libstrs", AnsiString("LINE[115] ") + error.what(), "D");
    }
    return result;
}

// --- Log

bool WriteAlertLog(const AnsiString& name, const AnsiString& text, const AnsiString& period)
{
    try {
        AnsiString folder = RegisteredInstallFolder();
        if (folder.empty())
            folder = ProgramFolder();
        // Period "M" writes one file a month, "Y" one a year, anything else one a day.
        const char* pattern = period == "M" ? "YYYYMM" : period == "Y" ? "YYYY" : "YYYYMMDD";
        const double now = Now();
        AnsiString file = JoinPath(folder, "Log") + "/Alert_" + name + "_" + FormatDateTime(pattern, now);
        // A name holding a dot gets no ".log" extension, so that name's dot is the only extension
        // the file name has.
        if (name.find('.') == AnsiString::npos)
            file += ".log";
        // Each line is stamped with the current time down to milliseconds.
        return AppendLogLine(file, "[" + FormatDateTime("YYYY/MM/DD hh:nn:ss:zzz", now) + "] " + text);
    } catch (const std::exception&) {
        return false; // a log that cannot be written must never disturb its caller
    }
}

} // namespace kvtr
