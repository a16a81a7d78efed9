/*
 * Lays out, draws and exports a main item's cost chart: on the left a pie of material, labour and
 * overhead with a labelled key, on the right a bar per largest component. LayOutCostChart measures
 * every text with the report fonts and computes all boxes, slices and bars once into a
 * ChartLayout. PaintCostChart draws that layout with QPainter, and CostChartSvg writes the same
 * geometry as SVG, so the page and the web picture match. RunOnGuiThread lets callers on other
 * threads run work on the application's thread and wait for it.
 */
#include "generator/CostChart.h"

#include "generator/ReportHtml.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <exception>

namespace kvtr::generator {

void RunOnGuiThread(const std::function<void()>& work)
{
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking queued call to the thread that is already running would wait on itself forever,
    // so that case runs work directly.
    if (!app || QThread::currentThread() == app->thread()) {
        work();
        return;
    }
    // An exception cannot leave the queued lambda through the event loop, so it is caught there,
    // stored, and rethrown here once the blocking call has returned.
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        app,
        [&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

namespace {

constexpr qreal HalfGap = 10;   // between the two halves of the chart
constexpr qreal TitleGap = 6;
constexpr qreal KeySize = 10;
constexpr qreal KeyGap = 5;     // between a key and its label
constexpr qreal PieGap = 14;    // between the pie and its key
constexpr qreal BarGap = 5;     // between a bar and its code or amount
constexpr qreal MaxRow = 28;    // a bar's row, at most
constexpr qreal MaxPie = 160;   // across: a larger pie tells no more
// Indexed by part: material, labour, overhead.
const QColor SplitColors[] = {QColor(0x4e, 0x79, 0xa7), QColor(0xf2, 0x8e, 0x2b), QColor(0x59, 0xa1, 0x4f)};
const QColor BarColor(0x4e, 0x79, 0xa7);

// A text placed with its top left corner at a point, in a box that holds it whole.
ChartText Placed(const QString& text, ReportFont font, QPointF topLeft)
{
    const QFontMetricsF metrics(FontOf(font));
    qreal width = 0;
    const QStringList lines = text.split('\n');
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    // The width is rounded up plus one so the box holds the text whole; the height is lines times
    // line spacing, e.g. two lines at 14 give 28.
    return {text, QRectF(topLeft, QSizeF(std::ceil(width) + 1, lines.size() * metrics.lineSpacing())), font};
}

// The left half: title, pie and the key of labelled amounts.
void LayOutSplit(ChartLayout& chart, const UnitCost& cost, demodb::Language language, const QRectF& half)
{
    chart.SplitTitle = Placed(Text(ReportText::CostSplit, language), ReportFont::ChartTitle, half.topLeft());
    const QRectF body = half.adjusted(0, chart.SplitTitle.Rect.height() + TitleGap, 0, 0);
    const std::pair<ReportText, double> parts[] = {
        {ReportText::Material, cost.Material},
        {ReportText::Labour, cost.Labour},
        {ReportText::Overhead, cost.Overhead},
    };
    // Negative amounts count as 0 in the total; when nothing is left, only the title is laid out
    // and Pie stays an empty rectangle.
    double total = 0;
    for (const auto& [text, amount] : parts)
        total += std::max(amount, 0.0);
    if (total <= 0)
        return;

    // The labels first: when one line is too wide for the half, the share goes on a line of its own.
    std::vector<QString> labels;
    std::vector<QColor> colors;
    qreal labelWidth = 0;
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        // Parts of 0 or less get no label, key or slice; colors keeps each part's own colour, so
        // labour stays orange even when material is missing.
        if (parts[i].second <= 0)
            continue;
        const QString name = Text(parts[i].first, language);
        const QString share = AmountText(parts[i].second) + " (" + QString::number(parts[i].second / total * 100, 'f', 1) + "%)";
        QString label = name + " " + share;
        // If the one-line label plus its key takes more than half the body width, name and share
        // go on two lines.
        if (Placed(label, ReportFont::Table, {}).Rect.width() + KeySize + KeyGap > body.width() / 2)
            label = name + "\n" + share;
        labels.push_back(label);
        colors.push_back(SplitColors[i]);
        labelWidth = std::max(labelWidth, Placed(label, ReportFont::Table, {}).Rect.width());
    }
    const qreal keyWidth = KeySize + KeyGap + labelWidth;
    // The pie is as large as MaxPie, the body height and the width left beside the key allow,
    // never negative; e.g. a 300 by 200 body with a 120-wide key gives min(160, 200, 166) = 160.
    const qreal diameter = std::max<qreal>(0, std::min({MaxPie, body.height(), body.width() - keyWidth - PieGap}));
    chart.Pie = QRectF(body.left(), body.top() + (body.height() - diameter) / 2, diameter, diameter);
    qreal angle = 90; // from twelve o'clock, clockwise
    for (std::size_t i = 0, part = 0; i < std::size(parts); ++i) {
        if (parts[i].second <= 0)
            continue;
        // A negative span turns clockwise from twelve o'clock; e.g. material 60 of 100 spans -216
        // degrees and the next slice starts at -126.
        const qreal span = -360.0 * parts[i].second / total;
        chart.Slices.push_back({angle, span, colors[part++]});
        angle += span;
    }

    // Without a pie the key starts at the body's left edge with no gap.
    const qreal x = chart.Pie.right() + (diameter > 0 ? PieGap : 0);
    std::vector<ChartText> texts;
    qreal height = 0;
    for (const QString& label : labels) {
        // Labels are first placed at y 0 only to measure them; the block's total height then
        // centres it vertically.
        texts.push_back(Placed(label, ReportFont::Table, {x + KeySize + KeyGap, 0}));
        height += texts.back().Rect.height() + KeyGap;
    }
    qreal y = body.center().y() - height / 2;
    for (ChartText& text : texts) {
        text.Rect.moveTop(y);
        // Each key square is centred on the first line of its label; keys and slices are both
        // pushed only for positive parts, so Keys[i] matches Slices[i].
        chart.Keys.push_back(QRectF(x, y + (QFontMetricsF(FontOf(ReportFont::Table)).lineSpacing() - KeySize) / 2, KeySize, KeySize));
        y += text.Rect.height() + KeyGap;
        chart.SplitLabels.push_back(std::move(text));
    }
}

// The right half: title, then a row per component with its code, its bar and its amount.
void LayOutComponents(ChartLayout& chart, const std::vector<ComponentShare>& largest, demodb::Language language, const QRectF& half)
{
    chart.ComponentTitle = Placed(Text(ReportText::LargestComponents, language), ReportFont::ChartTitle, half.topLeft());
    const QRectF body = half.adjusted(0, chart.ComponentTitle.Rect.height() + TitleGap, 0, 0);
    if (largest.empty())
        return;
    const QFontMetricsF metrics(FontOf(ReportFont::Table));
    // A code gets at most a third of the half; a longer one is shortened in its middle.
    qreal codeWidth = 0, valueWidth = 0;
    double most = 0;
    for (const ComponentShare& share : largest) {
        codeWidth = std::max(codeWidth, Placed(share.Code, ReportFont::Table, {}).Rect.width());
        valueWidth = std::max(valueWidth, Placed(AmountText(share.Amount), ReportFont::Table, {}).Rect.width());
        most = std::max(most, share.Amount);
    }
    // Codes get at most a third of the half; a longer code is elided in its middle when placed
    // below.
    codeWidth = std::min(codeWidth, body.width() / 3);
    const qreal barLeft = body.left() + codeWidth + BarGap;
    // The longest bar fills what is left between the codes and the widest amount, never negative.
    const qreal longest = std::max<qreal>(0, body.right() - valueWidth - BarGap - barLeft);
    // Rows share the body height equally up to MaxRow, and bars are 60% of a row up to 16; e.g.
    // five components in 100 give rows of 20 and bars 12 thick.
    const qreal row = std::min(MaxRow, body.height() / static_cast<qreal>(largest.size()));
    const qreal thickness = std::min(row * 0.6, 16.0);
    for (std::size_t i = 0; i < largest.size(); ++i) {
        const qreal middle = body.top() + row * (static_cast<qreal>(i) + 0.5);
        const qreal textTop = middle - metrics.lineSpacing() / 2;
        ChartText code = Placed(metrics.elidedText(largest[i].Code, Qt::ElideMiddle, codeWidth), ReportFont::Table, {});
        code.Rect.moveTopRight(QPointF(barLeft - BarGap, textTop));
        chart.Codes.push_back(std::move(code));
        // Lengths are proportional to the largest amount, which gets the full longest length;
        // negative amounts get none.
        const qreal length = most > 0 ? longest * std::max(largest[i].Amount, 0.0) / most : 0;
        chart.Bars.push_back(QRectF(barLeft, middle - thickness / 2, length, thickness));
        chart.Values.push_back(Placed(AmountText(largest[i].Amount), ReportFont::Table, {barLeft + length + BarGap, textTop}));
    }
    // The axis runs down the bars' left edge over all rows.
    chart.Axis = QLineF(barLeft, body.top(), barLeft, body.top() + row * static_cast<qreal>(largest.size()));
}

} // namespace

std::vector<ChartText> ChartLayout::Texts() const
{
    // Titles first, then key labels, codes and amounts; both painting and SVG draw texts in this
    // order.
    std::vector<ChartText> texts{SplitTitle, ComponentTitle};
    for (const auto* group : {&SplitLabels, &Codes, &Values})
        texts.insert(texts.end(), group->begin(), group->end());
    return texts;
}

ChartLayout LayOutCostChart(const UnitCost& cost, const std::vector<ComponentShare>& largest, demodb::Language language, const QRectF& area)
{
    ChartLayout chart;
    chart.Area = area;
    // Each half is (width - gap) / 2 and the right half is aligned to the area's right edge; e.g.
    // 500 wide gives 245 each, the right one starting 255 in.
    const qreal half = (area.width() - HalfGap) / 2;
    LayOutSplit(chart, cost, language, QRectF(area.left(), area.top(), half, area.height()));
    LayOutComponents(chart, largest, language, QRectF(area.right() - half, area.top(), half, area.height()));
    return chart;
}

ChartLayout LayOutCostChart(const MainItemSection& section, demodb::Language language, const QRectF& area)
{
    return LayOutCostChart(section.Cost, section.Largest, language, area);
}

void PaintCostChart(QPainter& painter, const ChartLayout& chart)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = chart.Pie.center();
    for (const ChartSlice& slice : chart.Slices) {
        QPainterPath path(centre);
        path.arcTo(chart.Pie, slice.StartAngle, slice.SpanAngle);
        path.closeSubpath();
        painter.fillPath(path, slice.Color);
        painter.strokePath(path, QPen(Qt::white, 1));
    }
    // Bounded by both sizes so a key is only coloured when its slice exists.
    for (std::size_t i = 0; i < chart.Keys.size() && i < chart.Slices.size(); ++i)
        painter.fillRect(chart.Keys[i], chart.Slices[i].Color);
    for (const QRectF& bar : chart.Bars)
        painter.fillRect(bar, BarColor);
    if (!chart.Axis.isNull()) {
        painter.setPen(QPen(Qt::darkGray, 0.8));
        painter.drawLine(chart.Axis);
    }
    painter.setPen(Qt::black);
    for (const ChartText& text : chart.Texts()) {
        painter.setFont(FontOf(text.Font));
        // TextDontClip keeps text visible even if the font draws slightly outside the measured
        // box.
        painter.drawText(text.Rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text.Text);
    }
    painter.restore();
}

namespace {

QString Number(qreal value)
{
    // One decimal keeps the SVG small while staying finer than the page units.
    return QString::number(value, 'f', 1);
}

QString Colour(const QColor& color)
{
    return color.name(QColor::HexRgb);
}

QString SvgRect(const QRectF& rect, const QColor& color)
{
    return QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>")
        .arg(Number(rect.x()), Number(rect.y()), Number(rect.width()), Number(rect.height()), Colour(color));
}

// A slice as a path from the centre along its arc; a slice of the whole pie as a circle (an
// arc cannot end where it starts).
QString SvgSlice(const QRectF& pie, const ChartSlice& slice)
{
    // An arc that ends where it starts draws nothing, so a slice of the whole pie becomes a
    // circle.
    if (std::abs(slice.SpanAngle) >= 359.99)
        return QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\"/>")
            .arg(Number(pie.center().x()), Number(pie.center().y()), Number(pie.width() / 2), Colour(slice.Color));
    const qreal r = pie.width() / 2;
    const QPointF c = pie.center();
    // Angles turn counter-clockwise from three o'clock with y growing downwards, as in Qt.
    const auto at = [&](qreal degrees) {
        const qreal radians = qDegreesToRadians(degrees);
        // y is subtracted because y grows downwards while angles turn counter-clockwise.
        return QPointF(c.x() + r * std::cos(radians), c.y() - r * std::sin(radians));
    };
    const QPointF from = at(slice.StartAngle), to = at(slice.StartAngle + slice.SpanAngle);
    // The large-arc flag is set past 180 degrees; a negative Qt span (clockwise on screen) sets
    // the sweep flag, which in y-down SVG coordinates also turns clockwise.
    return QStringLiteral("<path d=\"M%1 %2L%3 %4A%5 %5 0 %6 %7 %8 %9Z\" fill=\"%10\" stroke=\"#fff\"/>")
        .arg(Number(c.x()), Number(c.y()), Number(from.x()), Number(from.y()), Number(r))
        .arg(std::abs(slice.SpanAngle) > 180 ? 1 : 0)
        .arg(slice.SpanAngle < 0 ? 1 : 0)
        .arg(Number(to.x()), Number(to.y()), Colour(slice.Color));
}

// A text with its box's top at the top of its first line: SVG places a line by its baseline.
QString SvgText(const ChartText& text)
{
    const QFontMetricsF metrics(FontOf(text.Font));
    // Titles take class "h" so the page's style sheet can make them bold.
    const QString style = text.Font == ReportFont::ChartTitle ? QStringLiteral(" class=\"h\"") : QString();
    QString svg;
    const QStringList lines = text.Text.split('\n');
    for (int i = 0; i < lines.size(); ++i)
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\"%3>%4</text>")
                   .arg(Number(text.Rect.left()), Number(text.Rect.top() + metrics.ascent() + i * metrics.lineSpacing()), style,
                        lines[i].toHtmlEscaped());
    return svg;
}

} // namespace

QString CostChartSvg(const ChartLayout& chart)
{
    const QRectF area = chart.Area;
    // The viewBox starts at the area's top left, so page coordinates of the layout are written
    // unchanged.
    QString svg = QStringLiteral("<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" viewBox=\"%3 %4 %1 %2\">")
                      .arg(Number(area.width()), Number(area.height()), Number(area.left()), Number(area.top()));
    for (const ChartSlice& slice : chart.Slices)
        svg += SvgSlice(chart.Pie, slice);
    for (std::size_t i = 0; i < chart.Keys.size() && i < chart.Slices.size(); ++i)
        svg += SvgRect(chart.Keys[i], chart.Slices[i].Color);
    for (const QRectF& bar : chart.Bars)
        svg += SvgRect(bar, BarColor);
    if (!chart.Axis.isNull())
        svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"#808080\"/>")
                   .arg(Number(chart.Axis.x1()), Number(chart.Axis.y1()), Number(chart.Axis.x2()), Number(chart.Axis.y2()));
    for (const ChartText& text : chart.Texts())
        svg += SvgText(text);
    return svg + QStringLiteral("</svg>");
}

} // namespace kvtr::generator
