/*
 * Turns the value rows of a report request into ReportConditions. Rows 1 to 7 hold the report's
 * own choices in a fixed order. When there are enough rows, the last four hold the sign-in and
 * footer blocks, the date type and the print date. Each reader converts text through the request's
 * code page and raises ECostError naming the row when a value does not fit. Main items are then
 * picked from sorted candidates by a range or a list, and eight-digit dates are formatted for
 * printing.
 */
#include "generator/ReportConditions.h"

#include "platform/runtime/CodePage.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace kvtr::generator {
namespace {

constexpr char RangeMarker = '\x04';
constexpr char ListMarker = '\x05';

std::string Utf8(const Variant& value, int codePage)
{
    return VariantText(value, codePage).trimmed().toStdString();
}

const Variant& Row(const Variant& values, int row, const char* what)
{
    // Rows are addressed by the array's own indices, so row 1 is values[1] whatever the low bound
    // is.
    if (row < values.LowBound() || row > values.HighBound())
        throw ECostError(std::string("the request has no value row ") + std::to_string(row) + " (" + what + ")");
    return values[row];
}

[[noreturn]] void Refuse(int row, const char* what, const std::string& found)
{
    throw ECostError("value row " + std::to_string(row) + " (" + what + ") does not hold what the report needs: " + found);
}

ItemSelection ReadSelection(const Variant& value, int codePage)
{
    if (!value.IsArray() || value.HighBound() < value.LowBound())
        Refuse(1, "main items", value.Debug());
    const int low = value.LowBound();
    // The range marker is accepted only when at least two more elements follow it; with fewer, it
    // fails the list test below and is refused. In a list, each later element, or the first
    // element of a nested array, is a code, and empty codes are skipped.
    const std::string marker = Utf8(value[low], codePage);
    ItemSelection selection;
    if (marker == std::string(1, RangeMarker) && value.HighBound() >= low + 2) {
        selection.Begin = Utf8(value[low + 1], codePage);
        selection.Final = Utf8(value[low + 2], codePage);
        return selection;
    }
    if (marker != std::string(1, ListMarker))
        Refuse(1, "main items", value.Debug());
    selection.SelectionKind = ItemSelection::Kind::List;
    for (int i = low + 1; i <= value.HighBound(); ++i) {
        const Variant& row = value[i];
        const std::string code = Utf8(row.IsArray() ? row[row.LowBound()] : row, codePage);
        if (!code.empty())
            selection.Codes.push_back(code);
    }
    return selection;
}

// A row of the form [index, text]: the index, 1 or 2.
int ReadChoice(const Variant& value, int row, const char* what)
{
    // An array row gives its first element and a scalar row gives itself; a value that will not
    // convert to an integer, or any integer but 1 or 2, is refused before the callers cast it to
    // an enumeration.
    const Variant& index = value.IsArray() && value.HighBound() >= value.LowBound() ? value[value.LowBound()] : value;
    int choice = 0;
    try {
        choice = index.ToInt();
    } catch (const Exception&) {
        Refuse(row, what, value.Debug());
    }
    if (choice != 1 && choice != 2)
        Refuse(row, what, value.Debug());
    return choice;
}

bool ReadSwitch(const Variant& value, int row, const char* what, int codePage)
{
    const std::string text = Utf8(value, codePage);
    // After trimming, only a single Y or N in either case is accepted, so "Yes" or an empty value
    // is refused.
    if (text == "Y" || text == "y")
        return true;
    if (text == "N" || text == "n")
        return false;
    Refuse(row, what, value.Debug());
}

std::string ReadDate(const Variant& value, int row, const char* what, int codePage)
{
    std::string text = Utf8(value, codePage);
    // Slashes are dropped first, so a date written with slashes reads as its eight digits; an
    // empty value passes as "no date", and anything else must be exactly eight digits.
    text.erase(std::remove(text.begin(), text.end(), '/'), text.end());
    const bool digits = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!text.empty() && (text.size() != 8 || !digits))
        Refuse(row, what, value.Debug());
    return text;
}

// [caption, every page, number, line 1, line 2, line 3]; anything else leaves the block empty.
NoteBlock ReadNote(const Variant& value, int codePage)
{
    NoteBlock block;
    if (!value.IsArray() || value.HighBound() - value.LowBound() < 5)
        return block;
    const int low = value.LowBound();
    block.Caption = VariantText(value[low], codePage);
    // The flag is true for a Boolean true, or for a value whose text is exactly "True".
    block.EveryPage = value[low + 1].Type() == VarType::Boolean ? value[low + 1].ToBool() : Utf8(value[low + 1], codePage) == "True";
    block.Number = VariantText(value[low + 2], codePage).trimmed();
    for (int i = low + 3; i <= low + 5; ++i)
        if (const QString line = VariantText(value[i], codePage).trimmed(); !line.isEmpty())
            block.Lines.push_back(line);
    return block;
}

} // namespace

std::vector<std::string> ItemSelection::Select(const std::vector<std::string>& candidates) const
{
    std::vector<std::string> chosen;
    // Range bounds compare as strings byte by byte, so "10" falls before "9", and an empty bound
    // leaves that side open.
    if (SelectionKind == Kind::Range) {
        // An inverted range is read in order rather than matching nothing.
        const bool swap = !Begin.empty() && !Final.empty() && Final < Begin;
        const std::string& low = swap ? Final : Begin;
        const std::string& high = swap ? Begin : Final;
        for (const std::string& code : candidates)
            if ((low.empty() || code >= low) && (high.empty() || code <= high))
                chosen.push_back(code);
        return chosen;
    }
    std::set<std::string> seen;
    // binary_search needs the candidates sorted ascending. Codes keep the order they were given
    // in, and a code given twice is taken once.
    for (const std::string& code : Codes)
        if (std::binary_search(candidates.begin(), candidates.end(), code) && seen.insert(code).second)
            chosen.push_back(code);
    return chosen;
}

ReportConditions ReportConditions::FromValues(const Variant& values, int codePage)
{
    if (!values.IsArray())
        throw ECostError("the request carries no value rows");
    ReportConditions c;
    c.Items = ReadSelection(Row(values, 1, "main items"), codePage);
    c.EffectiveDate = ReadDate(Row(values, 2, "effective date"), 2, "effective date", codePage);
    c.Quantities = static_cast<QuantityBasis>(ReadChoice(Row(values, 3, "presentation"), 3, "presentation"));
    c.ApplyLoss = ReadSwitch(Row(values, 4, "loss rate"), 4, "loss rate", codePage);
    c.IncludedOnly = ReadSwitch(Row(values, 5, "standard cost components"), 5, "standard cost components", codePage);
    c.PagePerItem = ReadSwitch(Row(values, 6, "page per main item"), 6, "page per main item", codePage);
    c.Basis = static_cast<CostBasis>(ReadChoice(Row(values, 7, "cost basis"), 7, "cost basis"));

    // The rows every report shares follow the report's own, counted from the end.
    const int last = values.HighBound();
    // The shared rows are read only when the high bound is at least 11, so last - 3 is at least 8
    // and never falls on rows 1 to 7.
    if (last - 3 > 7) {
        c.SignIn = ReadNote(values[last - 3], codePage);
        c.Footer = ReadNote(values[last - 2], codePage);
        const Variant& dateType = values[last - 1];
        if (dateType.IsArray() && dateType.HighBound() >= dateType.LowBound()) {
            const int type = dateType[dateType.LowBound()].ToInt();
            // A type outside 1 to 5 becomes 1; an empty or non-array row leaves DateType at its
            // default.
            c.DateType = type >= 1 && type <= 5 ? type : 1;
        }
        c.PrintDate = ReadDate(values[last], last, "print date", codePage);
    }
    return c;
}

CostOptions ReportConditions::RollUpOptions(const std::string& today) const
{
    // An empty effective date takes the today passed in; Language is not set here, so it keeps the
    // CostOptions default.
    return CostOptions{EffectiveDate.empty() ? today : EffectiveDate, ApplyLoss, IncludedOnly, Basis};
}

QString FormatDate(const std::string& date, int dateType)
{
    // Text that is not exactly eight digits is returned as it is. Types 4 and 5 put the year less
    // 1911 first, padded to two digits for type 4 and three for type 5: a year of 2000 prints as
    // 89 or 089.
    if (date.size() != 8 || !std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return QString::fromStdString(date);
    const std::string y = date.substr(0, 4), m = date.substr(4, 2), d = date.substr(6, 2);
    char republic[16];
    std::snprintf(republic, sizeof republic, dateType == 4 ? "%02d" : "%03d", std::stoi(y) - 1911);
    std::string text;
    switch (dateType) {
    case 2: text = m + "/" + d + "/" + y; break;
    case 3: text = d + "/" + m + "/" + y; break;
    case 4:
    case 5: text = std::string(republic) + "/" + m + "/" + d; break;
    default: text = y + "/" + m + "/" + d; break;
    }
    return QString::fromStdString(text);
}

QString VariantText(const Variant& value, int codePage)
{
    // OLE strings are taken as UTF-16, narrow strings are converted through the code page first,
    // numbers and booleans use their text, and any other type gives empty text.
    switch (value.Type()) {
    case VarType::OleStr: {
        const WideString wide = value.ToWide();
        return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
    }
    case VarType::String: {
        const WideString wide = MultiByteToWide(codePage, value.ToString());
        return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
    }
    case VarType::Integer:
    case VarType::Double:
    case VarType::Boolean:
        return QString::fromStdString(value.ToString());
    default:
        return {};
    }
}

} // namespace kvtr::generator
