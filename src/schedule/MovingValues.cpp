/*
 * Applies the moving date rules in rules to the rows of values for one run day. Element 0 of rules
 * is skipped; elements that are not strings, rules that do not parse, and rows outside values are
 * all left out. An edit row takes the moved start. A panel row needs elements 1 and 2 and takes
 * the moved start and end. Any date a rule does not move keeps its old value.
 */
#include "schedule/MovingValues.h"

#include "schedule/PeriodicSchedule.h"

#include <optional>

namespace kvtr {

void ApplyDateRules(Variant& values, const Variant& rules, const std::string& runDay)
{
    if (!rules.IsArray() || !values.IsArray())
        return;
    for (int i = std::max(1, rules.LowBound()); i <= rules.HighBound(); ++i) {
        if (!rules[i].IsString())
            continue;
        const std::optional<MovingDateRule> rule = ParseMovingDateRule(rules[i].ToString());
        if (!rule || rule->Row < values.LowBound() || rule->Row > values.HighBound())
            continue;
        const MovingValue moved = MovingDateValue(*rule, runDay);
        Variant& value = values[rule->Row];
        if (!rule->Panel) {
            if (moved.Start)
                value = AnsiString(*moved.Start);
        } else if (value.IsArray() && value.LowBound() <= 1 && value.HighBound() >= 2) {
            if (moved.Start)
                value[1] = AnsiString(*moved.Start);
            if (moved.End)
                value[2] = AnsiString(*moved.End);
        }
    }
}

} // namespace kvtr
