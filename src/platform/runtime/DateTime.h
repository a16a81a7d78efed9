#pragma once
// Date-time values (days since 1899-12-30, the fraction is the time of day) and their texts.

#include <kvtr/Variant.h>

namespace kvtr {

/// Days since 1899-12-30. For a negative value the fraction still counts forward from
/// midnight: -1.25 is 1899-12-29 06:00.
using TDateTime = double;

inline constexpr int HoursPerDay = 24;
inline constexpr int MinsPerDay = 24 * 60;
inline constexpr int SecsPerDay = MinsPerDay * 60;
inline constexpr int MSecsPerDay = SecsPerDay * 1000;

bool IsLeapYear(int year);
/// 28..31; 0 for a month outside 1..12.
int DaysInAMonth(int year, int month);

/// Years 1..9999. EncodeDate raises EConvertError "Invalid argument to date encode".
bool TryEncodeDate(int year, int month, int day, TDateTime& date);
TDateTime EncodeDate(int year, int month, int day);
void DecodeDate(TDateTime date, int& year, int& month, int& day);

/// EncodeTime raises EConvertError "Invalid argument to time encode".
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
void DecodeTime(TDateTime time, int& hour, int& min, int& sec, int& msec);

/// The date part of date with the time of day of time; right for dates before 1899-12-30 too.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);
/// The day part (whole days) and the time of day (0 <= fraction < 1) of a value.
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);

/// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime date);
/// Moves by whole months; a day beyond the new month's end becomes its last day. Keeps the time.
TDateTime IncMonth(TDateTime date, int months = 1);
/// Moves by whole days, keeping the time of day (also across 1899-12-30).
TDateTime IncDay(TDateTime date, int days = 1);

/// The local date and time, today's date, the time of day.
TDateTime Now();
TDateTime Date();
TDateTime Time();

/// Text of a date-time by a pattern of tokens, without regard to case:
/// yyyy yy m mm mmm mmmm d dd ddd dddd ddddd dddddd h hh n nn s ss z zzz t tt c,
/// am/pm a/p ampm (12-hour clock), "/" the date separator, ":" the time separator,
/// text in '...' or "..." as written. "m" right after an hour token means minutes.
AnsiString FormatDateTime(const AnsiString& format, TDateTime value);

/// Format settings of the runtime (used on the user-interface thread only).
AnsiString ShortDateFormat();   ///< default "yyyy/MM/dd"
void SetShortDateFormat(const AnsiString& format);
AnsiString LongDateFormat();    ///< default "dddd, mmmm d, yyyy"
void SetLongDateFormat(const AnsiString& format);
AnsiString LongTimeFormat();    ///< default "hh:nn:ss"
void SetLongTimeFormat(const AnsiString& format);
AnsiString ShortTimeFormat();   ///< default "hh:nn"
void SetShortTimeFormat(const AnsiString& format);
char DateSeparator();           ///< default '/'
void SetDateSeparator(char separator);
char TimeSeparator();           ///< default ':'
void SetTimeSeparator(char separator);

/// ShortDateFormat / LongTimeFormat / both ("c").
AnsiString DateToStr(TDateTime date);
AnsiString TimeToStr(TDateTime time);
AnsiString DateTimeToStr(TDateTime value);

/// Reads a date in the order of ShortDateFormat, parts separated by DateSeparator
/// (two parts: the current year); raises EConvertError "'x' is not a valid date".
TDateTime StrToDate(const AnsiString& text);
bool TryStrToDate(const AnsiString& text, TDateTime& date);
/// "h:n[:s[.z]] [AM|PM]"; raises EConvertError "'x' is not a valid time".
TDateTime StrToTime(const AnsiString& text);
bool TryStrToTime(const AnsiString& text, TDateTime& time);
/// A date, a time, or a date followed by a time;
/// raises EConvertError "'x' is not a valid date and time".
TDateTime StrToDateTime(const AnsiString& text);
bool TryStrToDateTime(const AnsiString& text, TDateTime& value);

} // namespace kvtr
