#pragma once
// The value rules of the selection panel: its enumerations, the exit check that puts a range in
// order, the reading of range dates, and the shaping of lookup answers into texts and rows.

#include <platform/runtime/DateTime.h>
#include <platform/classes/PropertyTable.h>

#include <kvtr/Variant.h>

#include <optional>
#include <vector>

namespace kvtr {

enum TSelectStyle { sp_Range, sp_Discrete, sp_UserChoice };
inline constexpr const char* SelectStyleNames[] = {"sp_Range", "sp_Discrete", "sp_UserChoice"};
inline constexpr EnumType SelectStyleType{"TSelectStyle", SelectStyleNames};

enum TValueType { vt_String, vt_Number, vt_Date, vt_Time, vt_Float, vt_OtherMask };
inline constexpr const char* ValueTypeNames[] = {"vt_String", "vt_Number", "vt_Date", "vt_Time", "vt_Float", "vt_OtherMask"};
inline constexpr EnumType ValueTypeType{"TValueType", ValueTypeNames};

enum TDateType { dt_NoneCare, dt_YYYYMMDD, dt_MMDDYYYY, dt_DDMMYYYY, dt_YYMMDD, dt_YYYMMDD };
inline constexpr const char* DateTypeNames[] = {"dt_NoneCare", "dt_YYYYMMDD", "dt_MMDDYYYY", "dt_DDMMYYYY", "dt_YYMMDD", "dt_YYYMMDD"};
inline constexpr EnumType DateTypeType{"TDateType", DateTypeNames};

enum TCheckDuplicate { cd_None, cd_CheckCase, cd_CaseInsensitive };
inline constexpr const char* CheckDuplicateNames[] = {"cd_None", "cd_CheckCase", "cd_CaseInsensitive"};
inline constexpr EnumType CheckDuplicateType{"TCheckDuplicate", CheckDuplicateNames};

/// The range marker and the list marker that open a panel's value row.
inline constexpr char RangeMarker = '\x04';
inline constexpr char ListMarker = '\x05';

/// What the exit check needs to know about the panel.
struct RangeRules {
    TValueType ValueType = vt_String;
    TDateType DateType = dt_NoneCare;
    AnsiString DateSign = "/";
    /// What an empty range edit shows under the panel's edit mask ("" without a mask).
    AnsiString BlankText;
    bool UseDiscard = false;
    AnsiString Discard;
    bool AutoChangeDateSite = true;
};

/// Reads a range text as a date in the order dateType gives, parts separated by sign; a year and
/// month alone ("2004/02") means the first of that month. No date (empty, blank, unreadable,
/// impossible) gives nullopt, which sorts before every date.
std::optional<TDateTime> ReadRangeDate(const AnsiString& text, TDateType dateType, const AnsiString& sign, const AnsiString& blankText);

/// A float text without the blanks an edit mask leaves around and between its digits; the value
/// is kept ("  12. 5 " gives "12.5", " .5" gives "0.5", "7. " gives "7").
AnsiString NormaliseFloatText(const AnsiString& text);

/// Decides whether the begin and final texts of a range must change places. Both texts are
/// already trimmed and non-empty. For vt_Float both are first normalised in place (the caller
/// writes them back).
bool RangeNeedsSwap(const RangeRules& rules, AnsiString& beginText, AnsiString& finalText);

/// The column texts of one lookup record: elements from its lower bound up to index 3, or up to
/// its upper bound with allColumns. A record that is not an array is one column.
std::vector<AnsiString> LookupColumns(const Variant& record, bool allColumns);

/// Joins texts with discard before each one after the first non-empty text.
AnsiString JoinWithDiscard(const std::vector<AnsiString>& texts, const AnsiString& discard);

} // namespace kvtr
