#pragma once
// The texts a condition scheme is made of: the list of saved control properties ("name.property;"
// entries), the value string (one CR LF-ended line per entry), the selection panel's lines and
// their item lists, and the dynamic date rules applied to dates when a scheme is captured.

#include <kvtr/Variant.h>

#include <vector>

namespace kvtr {

/// One entry of a save list, split at its first "." and trimmed; Valid when both parts are non-empty.
struct SaveEntry {
    AnsiString Name;
    AnsiString Property;
    bool Valid = false;
};

/// The entries of a save list, split at ";" (a trailing ";" ends the last entry).
std::vector<SaveEntry> SplitSaveList(const AnsiString& list);
/// The lines of a value string, split at CR LF (the CR LF that ends the last line adds none).
std::vector<AnsiString> SplitValueLines(const AnsiString& values);

/// The separators inside a value string: between a panel line's fields, between a row's strings,
/// after each row.
inline constexpr char FieldSep = '\x03';
inline constexpr char SubItemSep = '\x01';
inline constexpr char RowEnd = '\x04';

/// A value made safe to stand on one line: CR and LF become blanks; with InPanel::Yes the panel
/// separators #1, #3 and #4 do too.
enum class InPanel { No, Yes };
AnsiString LineSafe(const AnsiString& value, InPanel inPanel);

/// A list field: each row's strings joined by #1, each row ended by #4.
AnsiString JoinListField(const std::vector<std::vector<AnsiString>>& rows);
/// The rows of a list field; an empty element adds nothing. complete is false for a field that
/// is not a whole list (text after the last row end, a row without its caption); the rows that
/// could be read are still returned.
std::vector<std::vector<AnsiString>> SplitListField(const AnsiString& field, bool& complete);

/// A dynamic date rule of the scheme dialog: "1"|name|Y/N|amount|unit|anchor|days|"D" for a date
/// field, "0"|name|start half|end half|"D" for a date range panel (fields separated by #3).
struct DateRuleHalf {
    AnsiString Flag = "N";
    AnsiString Amount = "0";
    AnsiString Unit = "0";
    AnsiString Anchor = "0";
    AnsiString Days = "0";
};
struct DateRule {
    bool Range = false;
    AnsiString Name;
    DateRuleHalf Begin;
    DateRuleHalf End;
    AnsiString Kind = "D";
};
DateRule ParseDateRule(const AnsiString& text);
AnsiString FormatDateRule(const DateRule& rule);
/// The date a rule half makes of eight digits: empty stays empty, a half switched off (or all
/// zero) keeps the date, otherwise the date moved by the rule. Raises EConvertError for an
/// amount or day count that is not an integer.
AnsiString ApplyRuleHalf(const AnsiString& digits, const DateRuleHalf& half);

} // namespace kvtr
