/*
 * Works with dates and times as TDateTime: a double counting days from 1899-12-30, with the
 * fraction as the time of day. DaysFromCivil and CivilFromDays convert day counts to calendar
 * dates. Split rounds a value to milliseconds and separates its day from its time, and every
 * decoding routine goes through it. FormatDateTime hands a format to DateTimeWriter, which expands
 * its tokens, while the StrTo functions read text with Scanner through ScanDate and ScanTime. One
 * process-wide Settings object supplies the formats named by tokens such as 'c' and 't', the
 * separators both sides use, and the field order ScanDate expects.
 */
#include "platform/runtime/DateTime.h"

#include "platform/runtime/CodePage.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace kvtr {

namespace {

constexpr long long UnixEpochDays = 25569; // 1970-01-01 counted from 1899-12-30

const char* const ShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const LongMonthNames[12] = {"January", "February", "March", "April", "May", "June", "July", "August",
    "September", "October", "November", "December"};
const char* const ShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const LongDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// shortDateFormat also decides the order in which ScanDate reads a date's numbers. The separators
// are written for '/' and ':' in formats and are expected between numbers when reading.
struct Settings {
    AnsiString shortDateFormat = "yyyy/MM/dd";
    AnsiString longDateFormat = "dddd, mmmm d, yyyy";
    AnsiString longTimeFormat = "hh:nn:ss";
    AnsiString shortTimeFormat = "hh:nn";
    char dateSeparator = '/';
    char timeSeparator = ':';
};

Settings& TheSettings()
{
    static Settings settings;
    return settings;
}

// Days since 1899-12-30 of a proleptic Gregorian date.
long long DaysFromCivil(int y, int m, int d)
{
    // Years are counted from March, so February's leap day ends a year and January and February
    // belong to the year before. Traced for 1899-12-30: era 4, yoe 299, doy 304, doe 109511, and
    // 584388 + 109511 - 719468 + 25569 = 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + UnixEpochDays;
}

void CivilFromDays(long long days, int& year, int& month, int& day)
{
    // The inverse of DaysFromCivil: 0 gives 1899-12-30. The era division rounds down, so negative
    // counts decode as well.
    const long long z = days - UnixEpochDays + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// A value split the way the original runtime does it: the whole value is rounded to
// milliseconds first, then the days are counted toward zero and the rest, always
// positive, is the time of day.
struct Stamp {
    long long day = 0;
    int msec = 0;
};

Stamp Split(TDateTime value)
{
    Stamp s;
    if (!std::isfinite(value) || std::fabs(value) > 1e8)
        return s; // far outside the years 1..9999: treated as the epoch rather than overflowing
    // Example: -1.25 rounds to -108000000 ms and splits as 108000000 into 1 day and 21600000 ms,
    // giving day -1 at 06:00. A value within half a millisecond of midnight rounds into the next
    // day.
    long long ms = std::llrint(value * MSecsPerDay);
    const bool negative = ms < 0;
    if (negative)
        ms = -ms;
    s.day = ms / MSecsPerDay;
    s.msec = static_cast<int>(ms % MSecsPerDay);
    if (negative)
        s.day = -s.day;
    return s;
}

TDateTime Join(long long day, int msec)
{
    const double fraction = static_cast<double>(msec) / MSecsPerDay;
    // Because the time of a negative day is subtracted, Join(-1, 21600000) is -1.25, the value
    // Split took apart.
    return day >= 0 ? static_cast<double>(day) + fraction : static_cast<double>(day) - fraction;
}

AnsiString Padded(int value, int digits)
{
    char buffer[16];
    // digits is a minimum width, not a limit: Padded(5, 2) is '05' and Padded(123, 1) is '123'.
    std::snprintf(buffer, sizeof buffer, "%0*d", digits, value);
    return buffer;
}

int UpperAscii(char c)
{
    // Bytes other than a-z come back as 0..255, so a high byte never equals a letter.
    return c >= 'a' && c <= 'z' ? c - 32 : static_cast<unsigned char>(c);
}

bool StartsWithNoCase(const AnsiString& text, size_t pos, const char* word)
{
    for (size_t i = 0; word[i]; ++i)
        if (pos + i >= text.size() || UpperAscii(text[pos + i]) != UpperAscii(word[i]))
            return false;
    return true;
}

// Length of an am/pm marker at pos, or 0.
size_t AmPmLength(const AnsiString& format, size_t pos)
{
    if (StartsWithNoCase(format, pos, "am/pm"))
        return 5;
    if (StartsWithNoCase(format, pos, "a/p"))
        return 3;
    if (StartsWithNoCase(format, pos, "ampm"))
        return 4;
    return 0;
}

// Searches the whole rest of the format, so in 'hh:nn am/pm' the hour is written 1..12.
// Double-byte characters and quoted text are skipped, and an unclosed quote ends the search,
// matching WriteToken, which copies the rest as text.
bool UsesTwelveHourClock(const AnsiString& format, size_t from)
{
    for (size_t i = from; i < format.size(); ++i) {
        const char c = format[i];
        if (IsAnsiLeadByte(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '\'' || c == '"') {
            const size_t close = format.find(c, i + 1);
            if (close == AnsiString::npos)
                return false;
            i = close;
        } else if (AmPmLength(format, i)) {
            return true;
        }
    }
    return false;
}

class DateTimeWriter {
public:
    explicit DateTimeWriter(TDateTime value)
    {
        const Stamp s = Split(value);
        CivilFromDays(s.day, m_year, m_month, m_day);
        m_hour = s.msec / 3600000;
        m_min = s.msec / 60000 % 60;
        m_sec = s.msec / 1000 % 60;
        m_msec = s.msec % 1000;
        // Day 0 is a Saturday, 6 here. Adding 7 keeps the negative remainders of earlier days in
        // range, so day -1 gives 5, Friday.
        m_weekDay = static_cast<int>(((s.day % 7) + 7 + 6) % 7); // 0 = Sunday
        // Decides whether 'c' appends the time; an exact midnight shows the date alone.
        m_hasTime = s.msec != 0;
    }

    AnsiString Write(const AnsiString& format, int depth = 0)
    {
        AnsiString out;
        int lastToken = 0;
        size_t i = 0;
        while (i < format.size()) {
            const char c = format[i];
            // A lead byte that is the format's last byte has no partner and is handled as an
            // ordinary character.
            if (IsAnsiLeadByte(static_cast<unsigned char>(c)) && i + 1 < format.size()) {
                out.append(format, i, 2); // a double-byte character is text, whatever its bytes look like
                i += 2;
                continue;
            }
            int token = UpperAscii(c);
            if (token >= 'A' && token <= 'Z') {
                // An 'm' run right after an 'h' run (separators and quoted text in between do not
                // count, other letters do) means minutes, so 'hh:mm' writes minutes while 'mm/dd
                // hh' writes a month.
                if (token == 'M' && lastToken == 'H')
                    token = 'N';
                lastToken = token;
            }
            i = WriteToken(format, i, token, depth, out);
        }
        return out;
    }

private:
    size_t Count(const AnsiString& format, size_t i, char c) const
    {
        size_t n = 0;
        // Counts the run of the same letter in any case, so 'YyYy' counts 4.
        while (i + n < format.size() && UpperAscii(format[i + n]) == UpperAscii(c))
            ++n;
        return n;
    }

    void Nested(const AnsiString& format, int depth, AnsiString& out)
    {
        if (depth < 2) // a setting that names itself must not recurse forever
            out += Write(format, depth + 1);
    }

    size_t WriteToken(const AnsiString& format, size_t i, int token, int depth, AnsiString& out)
    {
        // A letter token consumes its whole run; any other character is one token.
        const size_t n = token >= 'A' && token <= 'Z' ? Count(format, i, format[i]) : 1;
        switch (token) {
        case 'Y':
            // One or two y's give the last two digits; three or more give the full year padded to
            // four.
            out += n <= 2 ? Padded(m_year % 100, 2) : Padded(m_year, 4);
            return i + n;
        case 'M':
            if (n <= 2)
                out += Padded(m_month, static_cast<int>(n));
            else
                out += n == 3 ? ShortMonthNames[m_month - 1] : LongMonthNames[m_month - 1];
            return i + n;
        case 'D':
            WriteDay(n, depth, out);
            return i + n;
        case 'H':
            WriteHour(format, i + n, n, out);
            return i + n;
        case 'N':
            // One n or s writes without padding and two or more pad to two; for z, two or more pad
            // to three, so 5 ms is '005'.
            out += Padded(m_min, n >= 2 ? 2 : 1);
            return i + n;
        case 'S':
            out += Padded(m_sec, n >= 2 ? 2 : 1);
            return i + n;
        case 'Z':
            out += Padded(m_msec, n >= 2 ? 3 : 1);
            return i + n;
        case 'T':
            // One t writes shortTimeFormat, two or more longTimeFormat.
            Nested(n == 1 ? TheSettings().shortTimeFormat : TheSettings().longTimeFormat, depth, out);
            return i + n;
        case 'C':
            Nested(TheSettings().shortDateFormat, depth, out);
            if (m_hasTime) {
                out += ' ';
                Nested(TheSettings().longTimeFormat, depth, out);
            }
            return i + n;
        // An 'a' that starts no am/pm marker is written as itself by WriteAmPm.
        case 'A':
            return WriteAmPm(format, i, out);
        // Format separators are replaced by the current settings, so a '/' in a format follows
        // dateSeparator.
        case '/':
            out += TheSettings().dateSeparator;
            return i + 1;
        case ':':
            out += TheSettings().timeSeparator;
            return i + 1;
        case '\'':
        case '"': {
            // Quoted text is copied without its quotes; an unclosed quote copies everything after
            // it.
            const size_t close = format.find(format[i], i + 1);
            const size_t end = close == AnsiString::npos ? format.size() : close;
            out.append(format, i + 1, end - i - 1);
            return close == AnsiString::npos ? end : close + 1;
        }
        default:
            // Other characters, including letters such as 'x' that have no meaning here, are
            // copied one at a time.
            out += format[i];
            return i + 1;
        }
    }

    void WriteDay(size_t n, int depth, AnsiString& out)
    {
        // One or two d's give the day of month, three and four the weekday name, five
        // shortDateFormat, six or more longDateFormat.
        if (n <= 2)
            out += Padded(m_day, static_cast<int>(n));
        else if (n == 3)
            out += ShortDayNames[m_weekDay];
        else if (n == 4)
            out += LongDayNames[m_weekDay];
        else
            Nested(n == 5 ? TheSettings().shortDateFormat : TheSettings().longDateFormat, depth, out);
    }

    void WriteHour(const AnsiString& format, size_t next, size_t n, AnsiString& out)
    {
        int hour = m_hour;
        // With a marker later in the format, hour 0 writes as 12 and 13 as 1.
        if (UsesTwelveHourClock(format, next)) {
            hour %= 12;
            if (hour == 0)
                hour = 12;
        }
        out += Padded(hour, n >= 2 ? 2 : 1);
    }

    size_t WriteAmPm(const AnsiString& format, size_t i, AnsiString& out)
    {
        const bool pm = m_hour >= 12;
        // pm takes the two letters after the slash, so 'AM/PM' writes 'PM' and 'am/pm' writes
        // 'pm'.
        if (StartsWithNoCase(format, i, "am/pm")) {
            // The marker keeps the letter case written in the pattern.
            out.append(format, pm ? i + 3 : i, 2);
            return i + 5;
        }
        if (StartsWithNoCase(format, i, "a/p")) {
            // Writes one letter, the first or the third of the marker.
            out += format[pm ? i + 2 : i];
            return i + 3;
        }
        if (StartsWithNoCase(format, i, "ampm")) {
            // 'ampm' always writes upper case.
            out += pm ? "PM" : "AM";
            return i + 4;
        }
        out += format[i];
        return i + 1;
    }

    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
    int m_hour = 0;
    int m_min = 0;
    int m_sec = 0;
    int m_msec = 0;
    int m_weekDay = 0;
    bool m_hasTime = false;
};

// Reading of date and time texts, one part at a time.
class Scanner {
public:
    // Keeps a reference, so text must outlive the Scanner; each caller below builds one on its own
    // parameter.
    explicit Scanner(const AnsiString& text)
        : m_text(text)
    {
    }

    void SkipBlanks()
    {
        // Only spaces count as blanks.
        while (m_pos < m_text.size() && m_text[m_pos] == ' ')
            ++m_pos;
    }

    bool AtEnd()
    {
        SkipBlanks();
        return m_pos >= m_text.size();
    }

    bool Number(int& value, int* digits = nullptr)
    {
        SkipBlanks();
        size_t n = 0;
        value = 0;
        // At most nine digits are read, so value stays below 10^9 and fits an int; a tenth digit
        // is left for the next read.
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9' && n < 9) {
            value = value * 10 + (m_text[m_pos] - '0');
            ++m_pos;
            ++n;
        }
        if (digits)
            *digits = static_cast<int>(n);
        return n > 0;
    }

    bool Char(char c)
    {
        // Blanks are skipped before each part, so '12 / 5' reads like '12/5'.
        SkipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    bool Word(const char* word)
    {
        SkipBlanks();
        if (!StartsWithNoCase(m_text, m_pos, word))
            return false;
        m_pos += std::char_traits<char>::length(word);
        return true;
    }

    size_t Pos() const { return m_pos; }
    void Reset(size_t pos) { m_pos = pos; }

private:
    const AnsiString& m_text;
    size_t m_pos = 0;
};

enum class DateOrder { MDY, DMY, YMD };

DateOrder OrderOf(const AnsiString& format)
{
    // The first of y, m or d in the format decides, so 'dd/MM/yyyy' gives DMY; a format with none
    // of them counts as YMD.
    for (size_t i = 0; i < format.size(); ++i) {
        if (IsAnsiLeadByte(static_cast<unsigned char>(format[i]))) {
            ++i;
            continue;
        }
        switch (UpperAscii(format[i])) {
        case 'Y': return DateOrder::YMD;
        case 'M': return DateOrder::MDY;
        case 'D': return DateOrder::DMY;
        default: break;
        }
    }
    return DateOrder::YMD;
}

int CurrentYear()
{
    int y, m, d;
    DecodeDate(Date(), y, m, d);
    return y;
}

// A year written with one or two digits lies within 50 years of the current year.
int ExpandYear(int year, int digits)
{
    // Three or more digits are kept as written, so '030' is year 30. With fewer, when the current
    // year minus 50 is 1975, '30' becomes 1930 and then 2030 because it falls below 1975, while
    // '80' stays 1980.
    if (digits > 2)
        return year;
    const int base = CurrentYear() - 50;
    year += base / 100 * 100;
    if (year < base)
        year += 100;
    return year;
}

bool ScanDate(Scanner& s, TDateTime& date)
{
    const char sep = TheSettings().dateSeparator;
    int n1, n2, n3 = 0, d1, d3 = 0;
    // Two numbers with a separator between them are required; a third is optional, and without it
    // the current year is used.
    if (!s.Number(n1, &d1) || !s.Char(sep) || !s.Number(n2))
        return false;
    const bool hasThird = s.Char(sep);
    if (hasThird && !s.Number(n3, &d3))
        return false;
    int y, m, d;
    switch (OrderOf(TheSettings().shortDateFormat)) {
    case DateOrder::MDY:
        m = n1, d = n2, y = hasThird ? ExpandYear(n3, d3) : CurrentYear();
        break;
    case DateOrder::DMY:
        d = n1, m = n2, y = hasThird ? ExpandYear(n3, d3) : CurrentYear();
        break;
    default:
        // In year-first order, two numbers are month and day; with three, d1 gives the first
        // number's digit count for expansion.
        if (hasThird)
            y = ExpandYear(n1, d1), m = n2, d = n3;
        else
            y = CurrentYear(), m = n1, d = n2;
        break;
    }
    // Bad months and days are refused there: DaysInAMonth yields 0 for a month outside 1..12, so
    // every day fails.
    return TryEncodeDate(y, m, d, date);
}

bool ScanTime(Scanner& s, TDateTime& time)
{
    const char sep = TheSettings().timeSeparator;
    int h, n = 0, sec = 0, ms = 0;
    if (!s.Number(h))
        return false;
    if (s.Char(sep)) {
        if (!s.Number(n))
            return false;
        if (s.Char(sep)) {
            if (!s.Number(sec))
                return false;
            // The digits after '.' are a whole count of milliseconds: '.5' is 5 ms, and a value
            // above 999 fails in TryEncodeTime.
            if (s.Char('.') && !s.Number(ms))
                return false;
        }
    }
    // PM is tried before P, and AM before A, so the whole word is consumed and AtEnd finds nothing
    // left.
    const bool pm = s.Word("PM") || s.Word("P");
    const bool am = !pm && (s.Word("AM") || s.Word("A"));
    if (am || pm) {
        if (h < 1 || h > 12)
            return false;
        // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
        h = h % 12 + (pm ? 12 : 0);
    }
    return TryEncodeTime(h, n, sec, ms, time);
}

[[noreturn]] void RaiseConvert(const char* pattern, const AnsiString& text)
{
    throw EConvertError("'" + text + "' " + pattern);
}

} // namespace

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInAMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& date)
{
    // Whole days only; years outside 1..9999 are refused.
    if (year < 1 || year > 9999 || day < 1 || day > DaysInAMonth(year, month))
        return false;
    date = static_cast<double>(DaysFromCivil(year, month, day));
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime date = 0;
    if (!TryEncodeDate(year, month, day, date))
        throw EConvertError("Invalid argument to date encode");
    return date;
}

void DecodeDate(TDateTime date, int& year, int& month, int& day)
{
    CivilFromDays(Split(date).day, year, month, day);
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time)
{
    if (hour < 0 || hour >= 24 || min < 0 || min >= 60 || sec < 0 || sec >= 60 || msec < 0 || msec >= 1000)
        return false;
    // The largest total, 86399999 ms, fits an int, and the result lies in [0, 1).
    time = static_cast<double>(((hour * 60 + min) * 60 + sec) * 1000 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    TDateTime time = 0;
    if (!TryEncodeTime(hour, min, sec, msec, time))
        throw EConvertError("Invalid argument to time encode");
    return time;
}

void DecodeTime(TDateTime time, int& hour, int& min, int& sec, int& msec)
{
    const int ms = Split(time).msec;
    hour = ms / 3600000;
    min = ms / 60000 % 60;
    sec = ms / 1000 % 60;
    msec = ms % 1000;
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time)
{
    // Only the day of date and the time of day of time are used; their other parts are dropped.
    return Join(Split(date).day, Split(time).msec);
}

TDateTime DateOf(TDateTime value)
{
    return static_cast<double>(Split(value).day);
}

TDateTime TimeOf(TDateTime value)
{
    return static_cast<double>(Split(value).msec) / MSecsPerDay;
}

int DayOfWeek(TDateTime date)
{
    // The result runs from 1 for Sunday to 7 for Saturday, so day 0 gives 7.
    const long long day = Split(date).day;
    return static_cast<int>(((day % 7) + 7 + 6) % 7) + 1; // 1899-12-30 was a Saturday
}

TDateTime IncMonth(TDateTime date, int months)
{
    const Stamp s = Split(date);
    int y, m, d;
    CivilFromDays(s.day, y, m, d);
    const long long total = static_cast<long long>(y) * 12 + (m - 1) + months;
    // Months are counted from year 0, so one division carries them into years; the adjustment
    // rounds down for negative totals.
    y = static_cast<int>(total >= 0 ? total / 12 : (total - 11) / 12);
    m = static_cast<int>(total - static_cast<long long>(y) * 12) + 1;
    // A day past the new month's end moves to its last day, so January 31 plus one month gives
    // February 28 or 29; the time of day is kept.
    if (d > DaysInAMonth(y, m))
        d = DaysInAMonth(y, m);
    return Join(DaysFromCivil(y, m, d), s.msec);
}

TDateTime IncDay(TDateTime date, int days)
{
    const Stamp s = Split(date);
    return Join(s.day + days, s.msec);
}

TDateTime Now()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    const time_t seconds = ts.tv_sec;
    localtime_r(&seconds, &local);
    // Local calendar time; nanoseconds are truncated to milliseconds.
    const TDateTime date = static_cast<double>(DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
    const int ms = static_cast<int>(ts.tv_nsec / 1000000);
    return date + static_cast<double>(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec % 60) * 1000 + ms) / MSecsPerDay;
}

TDateTime Date()
{
    return DateOf(Now());
}

TDateTime Time()
{
    return TimeOf(Now());
}

AnsiString FormatDateTime(const AnsiString& format, TDateTime value)
{
    DateTimeWriter writer(value);
    // An empty format means 'c': the short date, plus the long time when the time is not midnight.
    return writer.Write(format.empty() ? AnsiString("c") : format);
}

AnsiString ShortDateFormat() { return TheSettings().shortDateFormat; }
void SetShortDateFormat(const AnsiString& format) { TheSettings().shortDateFormat = format; }
AnsiString LongDateFormat() { return TheSettings().longDateFormat; }
void SetLongDateFormat(const AnsiString& format) { TheSettings().longDateFormat = format; }
AnsiString LongTimeFormat() { return TheSettings().longTimeFormat; }
void SetLongTimeFormat(const AnsiString& format) { TheSettings().longTimeFormat = format; }
AnsiString ShortTimeFormat() { return TheSettings().shortTimeFormat; }
void SetShortTimeFormat(const AnsiString& format) { TheSettings().shortTimeFormat = format; }
char DateSeparator() { return TheSettings().dateSeparator; }
void SetDateSeparator(char separator) { TheSettings().dateSeparator = separator; }
char TimeSeparator() { return TheSettings().timeSeparator; }
void SetTimeSeparator(char separator) { TheSettings().timeSeparator = separator; }

AnsiString DateToStr(TDateTime date)
{
    // 'ddddd' expands to shortDateFormat; TimeToStr's 'tt' expands to longTimeFormat.
    return FormatDateTime("ddddd", date);
}

AnsiString TimeToStr(TDateTime time)
{
    return FormatDateTime("tt", time);
}

AnsiString DateTimeToStr(TDateTime value)
{
    return FormatDateTime("c", value);
}

bool TryStrToDate(const AnsiString& text, TDateTime& date)
{
    Scanner s(text);
    TDateTime value = 0;
    // Trailing spaces are allowed but any other leftover text fails, and date is written only on
    // success.
    if (!ScanDate(s, value) || !s.AtEnd())
        return false;
    date = value;
    return true;
}

TDateTime StrToDate(const AnsiString& text)
{
    TDateTime date = 0;
    if (!TryStrToDate(text, date))
        RaiseConvert("is not a valid date", text);
    return date;
}

bool TryStrToTime(const AnsiString& text, TDateTime& time)
{
    Scanner s(text);
    TDateTime value = 0;
    if (!ScanTime(s, value) || !s.AtEnd())
        return false;
    time = value;
    return true;
}

TDateTime StrToTime(const AnsiString& text)
{
    TDateTime time = 0;
    if (!TryStrToTime(text, time))
        RaiseConvert("is not a valid time", text);
    return time;
}

bool TryStrToDateTime(const AnsiString& text, TDateTime& value)
{
    Scanner s(text);
    TDateTime date = 0;
    TDateTime time = 0;
    // A date may stand alone or be followed by a time; anything after the date that is not a whole
    // time fails.
    if (ScanDate(s, date)) {
        if (s.AtEnd()) {
            value = date;
            return true;
        }
        if (!ScanTime(s, time) || !s.AtEnd())
            return false;
        value = ComposeDateTime(date, time);
        return true;
    }
    // ScanDate may have consumed text before failing, such as the '10' of '10:30', so reading
    // restarts at the beginning for a time alone.
    s.Reset(0);
    if (!ScanTime(s, time) || !s.AtEnd())
        return false;
    value = time;
    return true;
}

TDateTime StrToDateTime(const AnsiString& text)
{
    TDateTime value = 0;
    if (!TryStrToDateTime(text, value))
        RaiseConvert("is not a valid date and time", text);
    return value;
}

} // namespace kvtr
