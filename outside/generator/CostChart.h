#pragma once
// The chart of a main item: how its cost splits into material, labour and overhead, and its
// five largest bought components.

#include "generator/CostReport.h"

#include <QImage>
#include <QSize>

namespace kvtr::generator {

/// Draws the chart offscreen with Qt Charts. Needs a QApplication in the process.
QImage RenderCostChart(const MainItemSection& section, demodb::Language language, QSize size = QSize(900, 300));

} // namespace kvtr::generator
