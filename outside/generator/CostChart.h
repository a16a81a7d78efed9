#pragma once
// The chart of a main item: how its cost splits into material, labour and overhead, and its
// five largest bought components.

#include "generator/CostReport.h"

#include <QImage>
#include <QSize>

#include <functional>

namespace kvtr::generator {

/// Draws the chart offscreen with Qt Charts. Needs a QApplication in the process.
/// Drawn on the application's thread; a caller on another thread waits for it there.
QImage RenderCostChart(const MainItemSection& section, demodb::Language language, QSize size = QSize(900, 300));

/// Runs work on the application's thread: at once when called there (or without an application),
/// else through the application's event loop, waiting until it is done. An exception of work
/// reaches the caller.
void RunOnGuiThread(const std::function<void()>& work);

} // namespace kvtr::generator
