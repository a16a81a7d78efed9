#pragma once
// The cost report as HTML: the self-contained web page, and the text laid out for print.

#include "generator/CostReport.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <vector>

namespace kvtr::generator {

/// The body of the report in the HTML that QTextDocument and browsers both read; the main
/// items that could not be costed are listed with their reasons after the conditions. imageSource
/// gives the src of a main item's chart by section index. With notes = EveryPageLeftOut the
/// footer and sign-in blocks printed on every page are left for the page painter.
enum class NotesInBody { All, EveryPageLeftOut };
QString ReportBodyHtml(const CostReport& report, const std::function<QString(int)>& imageSource, NotesInBody notes);

/// The whole web page, UTF-8, with each chart embedded as a data: PNG.
QByteArray WriteReportHtml(const CostReport& report, const std::vector<QImage>& charts);

/// Number texts of the report.
QString AmountText(double value);
QString QuantityText(double value);
/// A unit cost: always four decimals, so a column of prices lines up.
QString UnitCostText(double value);

} // namespace kvtr::generator
