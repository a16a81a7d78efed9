#pragma once
// The cost report as CSV: a row per main item (level 0) followed by its exploded bill.

#include "generator/CostReport.h"

#include <QByteArray>

namespace kvtr::generator {

/// UTF-8 with a byte-order mark, fields quoted where needed. A text field that a spreadsheet
/// would take for a formula (it starts with =, +, -, @, tab or carriage return) is written
/// with a leading apostrophe. Main items that could not be costed follow after an empty line,
/// as a table of their own: item, name, reason.
QByteArray WriteReportCsv(const CostReport& report);

} // namespace kvtr::generator
