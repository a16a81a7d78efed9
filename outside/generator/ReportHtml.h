#pragma once
// The cost report as HTML: the self-contained web page.

#include "generator/CostReport.h"

#include <QByteArray>
#include <QString>

namespace kvtr::generator {

/// The whole web page of a report held in memory, UTF-8: HtmlHead, HtmlSection of every main
/// item and HtmlFoot. Each chart is an inline SVG picture.
QByteArray WriteReportHtml(const CostReport& report);

/// The web page in pieces, so that a report of any length is written one main item at a time.
/// The head: the heading, the conditions and the main items that could not be costed, with their
/// reasons (head's sections are not read; mainItems says how many follow).
QByteArray HtmlHead(const CostReport& head, int mainItems);
/// A main item (index counts them from 0): its heading, totals, rows and chart.
QByteArray HtmlSection(const CostReport& head, const MainItemSection& section, int index);
/// The footer and sign-in blocks and the end of the page.
QByteArray HtmlFoot(const CostReport& head);

/// The level of a row as printed: a dot per level above it (at most 19), then its number. A
/// deep bill's rows keep a short text: their number tells their level.
QString LevelText(int level);

/// Number texts of the report.
QString AmountText(double value);
QString QuantityText(double value);
/// A unit cost: always four decimals, so a column of prices lines up.
QString UnitCostText(double value);

} // namespace kvtr::generator
