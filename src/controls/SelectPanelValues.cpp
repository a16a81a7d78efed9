/*
 * Holds the value logic of the selection panel: reading range dates, normalising float texts,
 * deciding whether a range's two ends must change places, and turning lookup records into column
 * texts. RangeNeedsSwap branches on the value type. For dates it reads both ends through
 * ReadRangeDate, which completes a year-and-month text, splits the parts and orders them by date
 * type before encoding. All functions are stateless.
 */
#include "SelectPanelValues.h"

#include <platform/runtime/SysUtils.h>

#include <algorithm>

namespace kvtr {

namespace {

int CountOccurrences(const AnsiString& text, const AnsiString& sign)
{
    if (sign.empty())
        return 0;
    int count = 0;
    // Matches do not overlap, because the search resumes after each match: "--" in "---" counts
    // once.
    for (std::size_t at = text.find(sign); at != AnsiString::npos; at = text.find(sign, at + sign.size()))
        ++count;
    return count;
}

/// Completes a year-and-month text with day 01, in the order of the date type.
AnsiString WithFirstDay(const AnsiString& text, TDateType dateType, const AnsiString& sign)
{
    switch (dateType) {
    case dt_MMDDYYYY:
        // Month-first "02/2004" gives "02/01/2004".
        return text.substr(0, 2) + sign + "01" + (text.size() > 2 ? text.substr(2) : AnsiString());
    case dt_DDMMYYYY:
        return "01" + sign + text;
    default:
        return text + sign + "01";
    }
}

bool SplitDateParts(const AnsiString& text, const AnsiString& sign, int parts[3])
{
    std::size_t from = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t at = i < 2 ? text.find(sign, from) : AnsiString::npos;
        // Each part is trimmed, so blanks around the numbers are allowed; the third part runs to
        // the end of the text.
        const AnsiString part = Trim(text.substr(from, at == AnsiString::npos ? AnsiString::npos : at - from));
        if (!TryStrToInt(part, parts[i]))
            return false;
        from = at == AnsiString::npos ? text.size() : at + sign.size();
    }
    return true;
}

AnsiString WithoutBlanks(const AnsiString& text)
{
    AnsiString out;
    out.reserve(text.size());
    for (char c : text)
        if (static_cast<unsigned char>(c) > ' ')
            out += c;
    return out;
}

bool IsExcludedText(const RangeRules& rules, const AnsiString& text)
{
    // A masked edit that holds nothing shows the blank text; after trimming it may have lost
    // its outer blanks, so both forms count as "nothing typed".
    if (!rules.BlankText.empty() && (text == rules.BlankText || text == Trim(rules.BlankText)))
        return true;
    return rules.UseDiscard && Trim(text) == rules.Discard;
}

bool DateGreater(const std::optional<TDateTime>& a, const std::optional<TDateTime>& b)
{
    if (!a)
        return false;
    return !b || *a > *b;
}

} // namespace

std::optional<TDateTime> ReadRangeDate(const AnsiString& text, TDateType dateType, const AnsiString& sign, const AnsiString& blankText)
{
    AnsiString t = Trim(text);
    if (t.empty() || t == Trim(blankText) || dateType == dt_NoneCare)
        return std::nullopt;
    const int signs = CountOccurrences(t, sign);
    // One sign (year and month) or two (a full date) are accepted.
    if (signs == 0 || signs >= 3)
        return std::nullopt;
    if (signs == 1)
        t = WithFirstDay(t, dateType, sign);
    int p[3] = {0, 0, 0};
    if (!SplitDateParts(t, sign, p))
        return std::nullopt;
    int year = p[0], month = p[1], day = p[2];
    switch (dateType) {
    case dt_MMDDYYYY:
        year = p[2], month = p[0], day = p[1];
        break;
    case dt_DDMMYYYY:
        year = p[2], month = p[1], day = p[0];
        break;
    case dt_YYMMDD:
    case dt_YYYMMDD:
        // These types read the first part as a year offset by 1911: "93/05/01" gives 2004-05-01.
        year = p[0] + 1911;
        break;
    default:
        break;
    }
    TDateTime date = 0;
    if (!TryEncodeDate(year, month, day, date))
        return std::nullopt;
    return date;
}

AnsiString NormaliseFloatText(const AnsiString& text)
{
    const std::size_t dot = text.find('.');
    if (dot == AnsiString::npos)
        return WithoutBlanks(text);
    AnsiString whole = WithoutBlanks(text.substr(0, dot));
    const AnsiString fraction = WithoutBlanks(text.substr(dot + 1));
    // An empty fraction drops the dot: "7." gives "7", and "." alone gives "0".
    if (fraction.empty())
        return whole.empty() ? AnsiString("0") : whole;
    // A bare sign before the dot gets a 0: "-.5" gives "-0.5".
    if (whole.empty() || whole == "-" || whole == "+")
        whole += "0";
    return whole + "." + fraction;
}

bool RangeNeedsSwap(const RangeRules& rules, AnsiString& beginText, AnsiString& finalText)
{
    switch (rules.ValueType) {
    case vt_String:
    case vt_Time:
        // An end holding the blank mask text or the discard text counts as unset and never causes
        // a swap.
        if (IsExcludedText(rules, beginText) || IsExcludedText(rules, finalText))
            return false;
        return CompareStr(beginText, finalText) > 0;
    case vt_Number:
        // A text that is not an integer counts as 0: "abc" against "5" does not swap.
        return StrToInt64Def(beginText, 0) > StrToInt64Def(finalText, 0);
    case vt_Date:
        if (!rules.AutoChangeDateSite || IsExcludedText(rules, beginText) || IsExcludedText(rules, finalText))
            return false;
        if (rules.DateType == dt_NoneCare)
            return CompareStr(beginText, finalText) > 0;
        // An unreadable begin date gives false. An unreadable final date against a readable begin
        // date gives true.
        return DateGreater(ReadRangeDate(beginText, rules.DateType, rules.DateSign, rules.BlankText),
            ReadRangeDate(finalText, rules.DateType, rules.DateSign, rules.BlankText));
    case vt_Float:
        beginText = NormaliseFloatText(beginText);
        finalText = NormaliseFloatText(finalText);
        // The normalised texts stay in both arguments even when no swap is needed.
        return StrToFloatDef(beginText, 0) > StrToFloatDef(finalText, 0);
    case vt_OtherMask:
        return false;
    }
    return false;
}

std::vector<AnsiString> LookupColumns(const Variant& record, bool allColumns)
{
    std::vector<AnsiString> columns;
    if (!record.IsArray()) {
        columns.push_back(record.ToString());
        return columns;
    }
    const int low = record.LowBound();
    // Without allColumns the record is cut at index 3, which gives at most four columns when the
    // lower bound is 0.
    const int high = allColumns ? record.HighBound() : std::min(record.HighBound(), 3);
    columns.reserve(static_cast<std::size_t>(std::max(0, high - low + 1)));
    for (int i = low; i <= high; ++i) {
        const Variant& cell = record[i];
        // A lookup answer holds byte strings: they are copied as they are held.
        if (const AnsiString* text = cell.StringPtr())
            columns.push_back(*text);
        else
            columns.push_back(cell.IsArray() ? AnsiString() : cell.ToString());
    }
    return columns;
}

AnsiString JoinWithDiscard(const std::vector<AnsiString>& texts, const AnsiString& discard)
{
    AnsiString joined;
    for (const AnsiString& text : texts)
        joined = joined.empty() ? text : joined + discard + text;
    return joined;
}

} // namespace kvtr
