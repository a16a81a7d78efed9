#pragma once
// The chart of a main item: how its cost splits into material, labour and overhead, and its
// five largest bought components.

#include "generator/CostReport.h"
#include "generator/ReportPages.h"

#include <QColor>
#include <QLineF>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

namespace kvtr::generator {

/// A text of a chart and the box it is drawn in: as wide and as high as the text in its font.
struct ChartText {
    QString Text;
    QRectF Rect;
    ReportFont Font = ReportFont::Table;
};

/// A piece of the pie, in degrees counter-clockwise from three o'clock (as QPainterPath::arcTo).
struct ChartSlice {
    qreal StartAngle = 0;
    qreal SpanAngle = 0;
    QColor Color;
};

/// Where everything of a main item's chart goes on a page. On the left the cost split: a pie
/// with a key beside it, each part named with its amount and share. On the right the largest
/// components as bars, largest first: the code before the bar, the amount after its end. Every
/// text gets the room it needs; the pie and the bars shrink to leave it.
struct ChartLayout {
    QRectF Area;
    ChartText SplitTitle, ComponentTitle;
    QRectF Pie;                        ///< empty when the main item costs nothing
    std::vector<ChartSlice> Slices;
    std::vector<QRectF> Keys;          ///< the colour of each slice, beside its label
    std::vector<ChartText> SplitLabels;
    std::vector<ChartText> Codes;
    std::vector<QRectF> Bars;
    std::vector<ChartText> Values;
    QLineF Axis;                       ///< where the bars start

    /// Every text of the chart.
    std::vector<ChartText> Texts() const;
};

/// Lays the chart of a main item's cost and largest components out in area (page units).
ChartLayout LayOutCostChart(const UnitCost& cost, const std::vector<ComponentShare>& largest, demodb::Language language, const QRectF& area);
ChartLayout LayOutCostChart(const MainItemSection& section, demodb::Language language, const QRectF& area);

/// Draws the chart as lines, shapes and text, so it is as sharp as the page it is on.
void PaintCostChart(QPainter& painter, const ChartLayout& chart);

/// The chart as an inline SVG picture for the web page: the same shapes and texts as on the
/// page, a few KB. Its texts take the classes of the page's style sheet (bold titles "h").
QString CostChartSvg(const ChartLayout& chart);

/// Runs work on the application's thread: at once when called there (or without an application),
/// else through the application's event loop, waiting until it is done. An exception of work
/// reaches the caller.
void RunOnGuiThread(const std::function<void()>& work);

} // namespace kvtr::generator
