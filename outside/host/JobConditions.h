#pragma once
// The conditions of a stored job as a person reads them: one row per condition with its
// caption, its control and its value as text.

#include "demodb/JobQueue.h"

#include <string>
#include <vector>

namespace kvtr::host {

struct ConditionRow {
    std::string Caption; ///< UTF-8
    std::string Control;
    std::string Value;   ///< UTF-8: a range as "from ~ to", a list of codes joined by ", "
};

/// The condition rows of a job (its texts and values); a part that cannot be read gives no rows.
std::vector<ConditionRow> ConditionRowsOf(const demodb::JobRecord& job);

/// One value of the value array as text.
std::string ConditionValueText(const Variant& value);

} // namespace kvtr::host
