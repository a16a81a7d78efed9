#pragma once
// The cost report as HTML: the self-contained web page.

#include "generator/CostReport.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

namespace kvtr::generator {

/// The whole web page, UTF-8, with each chart embedded as a data: PNG. The main items that could
/// not be costed are listed with their reasons after the conditions.
QByteArray WriteReportHtml(const CostReport& report, const std::vector<QImage>& charts);

/// Number texts of the report.
QString AmountText(double value);
QString QuantityText(double value);
/// A unit cost: always four decimals, so a column of prices lines up.
QString UnitCostText(double value);

} // namespace kvtr::generator
