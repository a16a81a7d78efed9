/*
 * Checks the structure of a job request held in a variant before it is stored, answering the first
 * problem as English text or an empty text when it fits. CheckRequestShape first refuses
 * automation objects anywhere in the request. It then checks the environment, whose row 3 gives
 * the condition count that the conditions check needs. Only a five-element request has its
 * schedule and date rules checked.
 */
#include "appserver/RequestCheck.h"

#include <cmath>

namespace kvtr::appserver {
namespace {

// Accepts integers, and doubles with no fraction below 2e9 in size, so ToInt can read them
// afterwards: 3.0 passes, while 3.5 and 3e9 fail.
bool IsWhole(const Variant& v)
{
    if (v.Type() == VarType::Integer)
        return true;
    return v.Type() == VarType::Double && std::floor(v.ToDouble()) == v.ToDouble() && std::abs(v.ToDouble()) < 2e9;
}

bool IsMoment(const Variant& v)
{
    return v.Type() == VarType::Date || v.Type() == VarType::Double;
}

// Anything that is not a text counts as blank, as does a text made only of spaces and tabs.
bool IsBlankString(const Variant& v)
{
    if (!v.IsString())
        return true;
    const WideString text = v.ToWide();
    return text.find_first_not_of(u" \t") == WideString::npos;
}

// Requires one dimension and the given low bound; the high bound is left to the caller.
bool IsOneDim(const Variant& v, int low)
{
    return v.IsArray() && v.DimCount() == 1 && v.LowBound() == low;
}

std::string Bounds(const Variant& v)
{
    if (!v.IsArray())
        return "not an array";
    if (v.DimCount() != 1)
        return "a two-dimensional array";
    return "an array [" + std::to_string(v.LowBound()) + ".." + std::to_string(v.HighBound()) + "]";
}

// Looks through nested arrays at any depth and visits every cell of a two-dimensional array, so an
// object inside a condition value is also found.
bool HoldsObject(const Variant& v)
{
    if (v.Type() == VarType::Dispatch)
        return true;
    if (!v.IsArray())
        return false;
    const VariantArray& a = v.Array();
    if (a.DimCount() == 2) {
        for (int i = a.LowBound(1); i <= a.HighBound(1); ++i)
            for (int j = a.LowBound(2); j <= a.HighBound(2); ++j)
                if (HoldsObject(a.At(i, j)))
                    return true;
        return false;
    }
    for (int i = a.LowBound(); i <= a.HighBound(); ++i)
        if (HoldsObject(a[i]))
            return true;
    return false;
}

std::string CheckEnvironment(const Variant& env, int& conditionCount)
{
    // Environment rows are numbered from 1. The bounds check comes first so that rows 1 to 9 can
    // then be read without going out of range.
    if (!IsOneDim(env, 1) || env.HighBound() < 9)
        return "element 0 (environment) must be an array of the rows 1..n with n at least 9, but it is " + Bounds(env) + ".";
    const int rows = env.HighBound();
    if (IsBlankString(env[1]))
        return "environment row 1 (program code) must be a text that is not empty.";
    // Row 2 must repeat the high bound: an array [1..10] needs 10 here.
    if (!IsWhole(env[2]) || env[2].ToInt() != rows)
        return "environment row 2 must be the number of environment rows, " + std::to_string(rows) + ".";
    if (!IsWhole(env[3]) || env[3].ToInt() < 0)
        return "environment row 3 must be the number of condition rows.";
    // Set only once rows 1 to 3 have passed; the caller uses it to size the condition arrays.
    conditionCount = env[3].ToInt();
    if (!env[4].IsString() || !env[6].IsString())
        return "environment rows 4 (company) and 6 (database) must be texts.";
    if (IsBlankString(env[5]))
        return "environment row 5 (user) must be a text that is not empty.";
    if (!IsMoment(env[7]))
        return "environment row 7 must be the date and time of packing.";
    // Rows 10 and 11 are optional and are checked only when the array reaches them.
    if (rows >= 10 && (!IsWhole(env[10]) || env[10].ToInt() < 0 || env[10].ToInt() > 2))
        return "environment row 10 (generation mode) must be 0, 1 or 2.";
    if (rows >= 11 && !IsMoment(env[11]))
        return "environment row 11 must be the date and time of generation.";
    return {};
}

std::string CheckConditions(const Variant& texts, const Variant& values, int count, bool periodic)
{
    if (!IsOneDim(texts, 1) || texts.HighBound() != count)
        return "element 1 (condition texts) must be an array [1.." + std::to_string(count) + "], but it is " + Bounds(texts) + ".";
    // Each condition text must be a two-element array based at 0.
    for (int row = 1; row <= count; ++row) {
        const Variant& pair = texts[row];
        if (!IsOneDim(pair, 0) || pair.HighBound() != 1 || !pair[0].IsString() || !pair[1].IsString())
            return "condition text row " + std::to_string(row) + " must be a pair [caption, control name] of texts.";
    }
    // A periodic request whose dates could not be moved carries an empty text instead of the values.
    if (periodic && values.IsString() && values.ToWide().empty())
        return {};
    // Otherwise the values must match the texts row for row: a count of 2 needs an array [1..2]
    // with both rows filled.
    if (!IsOneDim(values, 1) || values.HighBound() != count)
        return "element 2 (condition values) must be an array [1.." + std::to_string(count) + "], but it is " + Bounds(values) + ".";
    for (int row = 1; row <= count; ++row)
        if (values[row].IsEmptyOrNull())
            return "condition value row " + std::to_string(row) + " is not filled.";
    return {};
}

std::string CheckSchedule(const Variant& schedule, const Variant& rules)
{
    if (!IsOneDim(schedule, 0) || schedule.HighBound() != 3)
        return "element 3 (schedule) must be an array [0..3], but it is " + Bounds(schedule) + ".";
    if (!schedule[1].IsString())
        return "schedule element 1 must be the run time as a text hh:mm.";
    const Variant& cycle = schedule[2];
    if (!IsOneDim(cycle, 0) || cycle.HighBound() != 1 || !IsWhole(cycle[0]) || cycle[0].ToInt() < 0 || cycle[0].ToInt() > 3)
        return "schedule element 2 (cycle) must be an array [0..1] whose element 0 is the cycle kind 0 to 3.";
    const Variant& range = schedule[3];
    // Of the range, only the kind in element 1 is checked, and the high bound must be at least 1.
    if (!IsOneDim(range, 0) || range.HighBound() < 1 || !IsWhole(range[1]) || range[1].ToInt() < 0 || range[1].ToInt() > 2)
        return "schedule element 3 (range) must be an array [start date, kind 0 to 2, ...].";
    // The rules array counts its own texts in element 0: [2, a, b] passes, and [0] alone means no
    // rules.
    if (!IsOneDim(rules, 0) || !IsWhole(rules[0]) || rules[0].ToInt() != rules.HighBound())
        return "element 4 (date rules) must be an array [0..n] whose element 0 is n.";
    for (int i = 1; i <= rules.HighBound(); ++i)
        if (!rules[i].IsString())
            return "date rule " + std::to_string(i) + " must be a text.";
    return {};
}

} // namespace

std::string CheckRequestShape(const Variant& request)
{
    // A high bound of 4 marks a periodic job; any other size is refused before any element is
    // read.
    if (!IsOneDim(request, 0) || (request.HighBound() != 2 && request.HighBound() != 4))
        return "the request must be an array [0..2], or [0..4] with a schedule, but it is " + Bounds(request) + ".";
    if (HoldsObject(request))
        return "the request holds an automation object; only values can be stored.";
    const bool periodic = request.HighBound() == 4;
    int count = 0;
    // Each check runs only while no problem has been found, so the answer names the first one.
    std::string problem = CheckEnvironment(request[0], count);
    if (problem.empty())
        problem = CheckConditions(request[1], request[2], count, periodic);
    if (problem.empty() && periodic)
        problem = CheckSchedule(request[3], request[4]);
    return problem;
}

} // namespace kvtr::appserver
