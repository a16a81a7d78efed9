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

/// The same file in pieces, so that a report of any length is written one main item at a time:
/// the byte-order mark and the title row; a main item's rows; the main items that failed.
QByteArray CsvHead(const CostReport& head);
QByteArray CsvSection(const MainItemSection& section);
QByteArray CsvFoot(const CostReport& head);

} // namespace kvtr::generator
