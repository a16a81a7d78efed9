/*
 * Splits and builds the texts a condition scheme is made of: save lists into name and property
 * entries, value strings into CR LF lines, panel list fields into rows of strings, and date rules
 * into their #3-separated fields. SplitTerminated does the splitting for the line-like forms, so a
 * trailing separator never adds an empty last piece, while SplitAll keeps every piece inside a
 * row. JoinListField and SplitListField round-trip rows whose first string is non-empty and whose
 * values hold no separator or line break, since LineSafe blanks those. ParseDateRule and
 * FormatDateRule use the same field order, and ApplyRuleHalf passes a half's fields on to
 * ShiftDateByRule.
 */
#include "framework/ValueString.h"

#include "infra/LibStrs.h"
#include "platform/runtime/SysUtils.h"

namespace kvtr {

namespace {

// The pieces of text between separators; a separator at the very end opens no further piece.
std::vector<AnsiString> SplitTerminated(const AnsiString& text, const AnsiString& sep)
{
    std::vector<AnsiString> pieces;
    std::size_t start = 0;
    // Loops only while text remains, so "a;b;" gives "a" and "b", "a;;b" gives "a", "" and "b",
    // and an empty text gives no pieces at all.
    while (start < text.size()) {
        std::size_t end = text.find(sep, start);
        if (end == AnsiString::npos)
            end = text.size();
        pieces.push_back(text.substr(start, end - start));
        // After a last piece with no separator, start lands past the end and the loop condition
        // stops it.
        start = end + sep.size();
    }
    return pieces;
}

std::vector<AnsiString> SplitAll(const AnsiString& text, char sep)
{
    std::vector<AnsiString> pieces;
    std::size_t start = 0;
    // Unlike SplitTerminated every piece counts: "a" gives ["a"], "a#1" gives ["a", ""], and an
    // empty text gives [""], so a row always has a first element.
    for (;;) {
        const std::size_t end = text.find(sep, start);
        pieces.push_back(text.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start));
        if (end == AnsiString::npos)
            return pieces;
        start = end + 1;
    }
}

} // namespace

std::vector<SaveEntry> SplitSaveList(const AnsiString& list)
{
    std::vector<SaveEntry> entries;
    // Invalid entries are still added in their place; a piece with no dot leaves both parts empty.
    for (const AnsiString& piece : SplitTerminated(list, ";")) {
        SaveEntry entry;
        const AnsiString text = Trim(piece);
        // Only the first dot splits, so "Edit.Font.Size" gives Name "Edit" and Property
        // "Font.Size".
        const std::size_t dot = text.find('.');
        if (dot != AnsiString::npos) {
            entry.Name = Trim(text.substr(0, dot));
            entry.Property = Trim(text.substr(dot + 1));
        }
        entry.Valid = !entry.Name.empty() && !entry.Property.empty();
        entries.push_back(entry);
    }
    return entries;
}

std::vector<AnsiString> SplitValueLines(const AnsiString& values)
{
    return SplitTerminated(values, "\r\n");
}

AnsiString LineSafe(const AnsiString& value, InPanel inPanel)
{
    AnsiString safe = value;
    for (char& c : safe) {
        const bool lineBreak = c == '\r' || c == '\n';
        const bool panelSep = c == SubItemSep || c == FieldSep || c == RowEnd;
        // Outside a panel the separators #1, #3 and #4 pass through unchanged; only line breaks
        // are always blanked.
        if (lineBreak || (inPanel == InPanel::Yes && panelSep))
            c = ' ';
    }
    return safe;
}

AnsiString JoinListField(const std::vector<std::vector<AnsiString>>& rows)
{
    AnsiString field;
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0)
                field += SubItemSep;
            field += LineSafe(row[i], InPanel::Yes);
        }
        field += RowEnd;
    }
    return field;
}

std::vector<std::vector<AnsiString>> SplitListField(const AnsiString& field, bool& complete)
{
    // A field counts as whole only when empty or ending in a row end; text after the last #4 still
    // becomes a row below but leaves complete false.
    complete = field.empty() || field.back() == RowEnd;
    std::vector<std::vector<AnsiString>> rows;
    for (const AnsiString& element : SplitTerminated(field, AnsiString(1, RowEnd))) {
        if (element.empty())
            continue;
        std::vector<AnsiString> row = SplitAll(element, SubItemSep);
        // A row whose first string is empty, as in "#1x#4", is dropped and marks the field
        // incomplete.
        if (row.front().empty()) {
            complete = false;
            continue;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

DateRule ParseDateRule(const AnsiString& text)
{
    const AnsiString sep(1, FieldSep);
    const auto field = [&](int n) { return NthField(text, sep, n); };
    DateRule rule;
    // Only "0" marks a range; "1", any other text or a missing field read as a single date.
    rule.Range = field(1) == "0";
    rule.Name = Trim(field(2));
    // Each half takes five fields, so a single rule's kind sits in field 8 and a range's in field
    // 13 (2 + 5 + 5 + 1).
    rule.Begin = {field(3), field(4), field(5), field(6), field(7)};
    if (rule.Range) {
        rule.End = {field(8), field(9), field(10), field(11), field(12)};
        rule.Kind = field(13);
    } else {
        rule.Kind = field(8);
    }
    return rule;
}

AnsiString FormatDateRule(const DateRule& rule)
{
    const AnsiString sep(1, FieldSep);
    const auto half = [&](const DateRuleHalf& h) {
        return h.Flag + sep + h.Amount + sep + h.Unit + sep + h.Anchor + sep + h.Days;
    };
    // Writes the fields in the order ParseDateRule reads them back.
    AnsiString text = AnsiString(rule.Range ? "0" : "1") + sep + rule.Name + sep + half(rule.Begin);
    if (rule.Range)
        text += sep + half(rule.End);
    return text + sep + rule.Kind;
}

AnsiString ApplyRuleHalf(const AnsiString& digits, const DateRuleHalf& half)
{
    if (digits.empty() || half.Flag != "Y")
        return digits;
    // The zero test ignores Unit, so a switched-on half with amount, anchor and days all "0" keeps
    // the date whatever its unit.
    if (half.Amount == "0" && half.Anchor == "0" && half.Days == "0")
        return digits;
    return ShiftDateByRule(digits, half.Amount, half.Unit, half.Days, half.Anchor);
}

} // namespace kvtr
