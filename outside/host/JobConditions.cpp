/*
 * Turns a stored job's texts and values, kept as JSON, back into variants and renders each
 * condition as a caption, a control and a value text. ConditionRowsOf pairs element i of the texts
 * array with element i of the values array. ConditionValueText decides by a value's shape whether
 * it is a scalar, a range, a list of chosen rows, a choice or another array, and it recurses
 * through Joined for nested arrays. Byte strings are read in code page 936.
 */
#include "host/JobConditions.h"

#include "demodb/VariantJson.h"

#include "host/HostText.h"

namespace kvtr::host {

namespace {

// The markers the module puts before a range and before a list of chosen rows.
constexpr char16_t RangeMark = 4;
constexpr char16_t ListMark = 5;

// Empty and null give "", and a Boolean gives "Y" or "N". Every other value goes through Utf8Of.
std::string TextOf(const Variant& value)
{
    if (value.IsEmptyOrNull())
        return {};
    if (value.Type() == VarType::Boolean)
        return value.ToBool() ? "Y" : "N";
    return Utf8Of(value, 936);
}

// True only when the array has at least one element and its first element is a wide string of
// exactly the one mark character. An empty array, or a first element that is a byte string, never
// counts.
bool StartsWithMark(const Variant& array, char16_t mark)
{
    if (array.HighBound() < array.LowBound())
        return false;
    const Variant& first = array[array.LowBound()];
    return first.IsWide() && first.ToWide() == WideString(1, mark);
}

// Skips elements whose text is empty, so no doubled separators appear. With firstOfRows, each
// non-empty array element gives only its first item; for example, chosen rows
// [["A01","Alpha"],["B02","Beta"]] give "A01, B02".
std::string Joined(const Variant& array, int from, const char* separator, bool firstOfRows)
{
    std::string text;
    for (int i = from; i <= array.HighBound(); ++i) {
        const Variant& element = array[i];
        const std::string part = firstOfRows && element.IsArray() && element.HighBound() >= element.LowBound()
                                     ? TextOf(element[element.LowBound()])
                                     : ConditionValueText(element);
        if (part.empty())
            continue;
        text += (text.empty() ? "" : separator) + part;
    }
    return text;
}

// An index out of range, or a value that is not an array, gives an empty Variant, which TextOf
// turns into "". Short or missing parts therefore come out blank instead of failing.
Variant Element(const Variant& array, int i)
{
    return array.IsArray() && i >= array.LowBound() && i <= array.HighBound() ? array[i] : Variant();
}

} // namespace

std::string ConditionValueText(const Variant& value)
{
    if (!value.IsArray())
        return TextOf(value);
    const int low = value.LowBound();
    // A range holds the mark, then its from and its to: [mark, "A", "M"] gives "A ~ M". Both ends
    // empty give "", and one empty end still shows the separator, as in " ~ M".
    if (StartsWithMark(value, RangeMark)) {
        const std::string from = TextOf(Element(value, low + 1));
        const std::string to = TextOf(Element(value, low + 2));
        return from.empty() && to.empty() ? std::string() : from + " ~ " + to;
    }
    if (StartsWithMark(value, ListMark))
        return Joined(value, low + 1, ", ", true);
    // A choice: its number and its text; the text says it.
    if (value.HighBound() == low + 1 && !value[low].IsString() && !value[low].IsWide() && !value[low].IsArray())
        return TextOf(value[low + 1]);
    // Any other array joins the texts of all its elements with " / ", each element rendered again
    // by ConditionValueText.
    return Joined(value, low, " / ", false);
}

std::vector<ConditionRow> ConditionRowsOf(const demodb::JobRecord& job)
{
    Variant texts;
    Variant values;
    try {
        texts = demodb::VariantFromJson(job.Texts);
        values = demodb::VariantFromJson(job.Values);
    } catch (const std::exception&) {
        // A job stored by an older server may lack a readable part; it simply shows no conditions.
        return {};
    }
    std::vector<ConditionRow> rows;
    if (!texts.IsArray())
        return rows;
    for (int i = texts.LowBound(); i <= texts.HighBound(); ++i) {
        const Variant& text = texts[i];
        // Each text entry is read as [caption, control]. An entry that is not an array gives blank
        // caption and control. A values array shorter than the texts gives blank values for the
        // extra rows.
        rows.push_back({TextOf(Element(text, text.IsArray() ? text.LowBound() : 0)),
                        TextOf(Element(text, text.IsArray() ? text.LowBound() + 1 : 1)),
                        ConditionValueText(Element(values, i))});
    }
    return rows;
}

} // namespace kvtr::host
