#include "generator/CostChart.h"

#include "generator/ReportHtml.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>
#include <exception>

namespace kvtr::generator {
namespace {

QImage DrawCostChart(const MainItemSection& section, demodb::Language language, QSize size);

QChart* SplitChart(const MainItemSection& section, demodb::Language language)
{
    auto* series = new QPieSeries;
    const std::pair<ReportText, double> parts[] = {
        {ReportText::Material, section.Cost.Material},
        {ReportText::Labour, section.Cost.Labour},
        {ReportText::Overhead, section.Cost.Overhead},
    };
    for (const auto& [text, amount] : parts)
        if (amount > 0)
            series->append(Text(text, language) + " " + QString::number(amount, 'f', 2), amount);
    series->setLabelsVisible(true);
    auto* chart = new QChart;
    chart->addSeries(series);
    chart->setTitle(Text(ReportText::CostSplit, language));
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

QChart* ComponentChart(const MainItemSection& section, demodb::Language language)
{
    auto* set = new QBarSet(Text(ReportText::Amount, language));
    QStringList codes;
    // Largest at the top: a horizontal bar series draws its first category at the bottom.
    for (auto it = section.Largest.rbegin(); it != section.Largest.rend(); ++it) {
        *set << it->Amount;
        codes << it->Code;
    }
    auto* series = new QHorizontalBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsFormat("@value");
    auto* chart = new QChart;
    chart->addSeries(series);
    auto* categories = new QBarCategoryAxis;
    categories->append(codes);
    chart->addAxis(categories, Qt::AlignLeft);
    series->attachAxis(categories);
    auto* values = new QValueAxis;
    values->setLabelFormat("%.0f");
    chart->addAxis(values, Qt::AlignBottom);
    series->attachAxis(values);
    chart->setTitle(Text(ReportText::LargestComponents, language));
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

} // namespace

QImage RenderCostChart(const MainItemSection& section, demodb::Language language, QSize size)
{
    QImage image;
    // Charts are graphics items, which live on the application's thread only.
    RunOnGuiThread([&] { image = DrawCostChart(section, language, size); });
    return image;
}

void RunOnGuiThread(const std::function<void()>& work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        work();
        return;
    }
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

QImage DrawCostChart(const MainItemSection& section, demodb::Language language, QSize size)
{
    QGraphicsScene scene(0, 0, size.width(), size.height());
    QChart* split = SplitChart(section, language);
    QChart* components = ComponentChart(section, language);
    scene.addItem(split);
    scene.addItem(components);
    const qreal half = size.width() / 2.0;
    split->setGeometry(0, 0, half, size.height());
    components->setGeometry(half, 0, size.width() - half, size.height());

    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(0, 0, size.width(), size.height()), scene.sceneRect());
    painter.end();
    return image; // the scene deletes the charts
}

} // namespace

namespace {

constexpr qreal HalfGap = 10;   // between the two halves of the chart
constexpr qreal TitleGap = 6;
constexpr qreal KeySize = 10;
constexpr qreal KeyGap = 5;     // between a key and its label
constexpr qreal PieGap = 14;    // between the pie and its key
constexpr qreal BarGap = 5;     // between a bar and its code or amount
constexpr qreal MaxRow = 28;    // a bar's row, at most
constexpr qreal MaxPie = 160;   // across: a larger pie tells no more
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
    return {text, QRectF(topLeft, QSizeF(std::ceil(width) + 1, lines.size() * metrics.lineSpacing())), font};
}

// The left half: title, pie and the key of labelled amounts.
void LayOutSplit(ChartLayout& chart, const MainItemSection& section, demodb::Language language, const QRectF& half)
{
    chart.SplitTitle = Placed(Text(ReportText::CostSplit, language), ReportFont::ChartTitle, half.topLeft());
    const QRectF body = half.adjusted(0, chart.SplitTitle.Rect.height() + TitleGap, 0, 0);
    const std::pair<ReportText, double> parts[] = {
        {ReportText::Material, section.Cost.Material},
        {ReportText::Labour, section.Cost.Labour},
        {ReportText::Overhead, section.Cost.Overhead},
    };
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
        if (parts[i].second <= 0)
            continue;
        const QString name = Text(parts[i].first, language);
        const QString share = AmountText(parts[i].second) + " (" + QString::number(parts[i].second / total * 100, 'f', 1) + "%)";
        QString label = name + " " + share;
        if (Placed(label, ReportFont::Table, {}).Rect.width() + KeySize + KeyGap > body.width() / 2)
            label = name + "\n" + share;
        labels.push_back(label);
        colors.push_back(SplitColors[i]);
        labelWidth = std::max(labelWidth, Placed(label, ReportFont::Table, {}).Rect.width());
    }
    const qreal keyWidth = KeySize + KeyGap + labelWidth;
    const qreal diameter = std::max<qreal>(0, std::min({MaxPie, body.height(), body.width() - keyWidth - PieGap}));
    chart.Pie = QRectF(body.left(), body.top() + (body.height() - diameter) / 2, diameter, diameter);
    qreal angle = 90; // from twelve o'clock, clockwise
    for (std::size_t i = 0, part = 0; i < std::size(parts); ++i) {
        if (parts[i].second <= 0)
            continue;
        const qreal span = -360.0 * parts[i].second / total;
        chart.Slices.push_back({angle, span, colors[part++]});
        angle += span;
    }

    const qreal x = chart.Pie.right() + (diameter > 0 ? PieGap : 0);
    std::vector<ChartText> texts;
    qreal height = 0;
    for (const QString& label : labels) {
        texts.push_back(Placed(label, ReportFont::Table, {x + KeySize + KeyGap, 0}));
        height += texts.back().Rect.height() + KeyGap;
    }
    qreal y = body.center().y() - height / 2;
    for (ChartText& text : texts) {
        text.Rect.moveTop(y);
        chart.Keys.push_back(QRectF(x, y + (QFontMetricsF(FontOf(ReportFont::Table)).lineSpacing() - KeySize) / 2, KeySize, KeySize));
        y += text.Rect.height() + KeyGap;
        chart.SplitLabels.push_back(std::move(text));
    }
}

// The right half: title, then a row per component with its code, its bar and its amount.
void LayOutComponents(ChartLayout& chart, const MainItemSection& section, demodb::Language language, const QRectF& half)
{
    chart.ComponentTitle = Placed(Text(ReportText::LargestComponents, language), ReportFont::ChartTitle, half.topLeft());
    const QRectF body = half.adjusted(0, chart.ComponentTitle.Rect.height() + TitleGap, 0, 0);
    const auto& largest = section.Largest;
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
    codeWidth = std::min(codeWidth, body.width() / 3);
    const qreal barLeft = body.left() + codeWidth + BarGap;
    const qreal longest = std::max<qreal>(0, body.right() - valueWidth - BarGap - barLeft);
    const qreal row = std::min(MaxRow, body.height() / static_cast<qreal>(largest.size()));
    const qreal thickness = std::min(row * 0.6, 16.0);
    for (std::size_t i = 0; i < largest.size(); ++i) {
        const qreal middle = body.top() + row * (static_cast<qreal>(i) + 0.5);
        const qreal textTop = middle - metrics.lineSpacing() / 2;
        ChartText code = Placed(metrics.elidedText(largest[i].Code, Qt::ElideMiddle, codeWidth), ReportFont::Table, {});
        code.Rect.moveTopRight(QPointF(barLeft - BarGap, textTop));
        chart.Codes.push_back(std::move(code));
        const qreal length = most > 0 ? longest * std::max(largest[i].Amount, 0.0) / most : 0;
        chart.Bars.push_back(QRectF(barLeft, middle - thickness / 2, length, thickness));
        chart.Values.push_back(Placed(AmountText(largest[i].Amount), ReportFont::Table, {barLeft + length + BarGap, textTop}));
    }
    chart.Axis = QLineF(barLeft, body.top(), barLeft, body.top() + row * static_cast<qreal>(largest.size()));
}

} // namespace

std::vector<ChartText> ChartLayout::Texts() const
{
    std::vector<ChartText> texts{SplitTitle, ComponentTitle};
    for (const auto* group : {&SplitLabels, &Codes, &Values})
        texts.insert(texts.end(), group->begin(), group->end());
    return texts;
}

ChartLayout LayOutCostChart(const MainItemSection& section, demodb::Language language, const QRectF& area)
{
    ChartLayout chart;
    chart.Area = area;
    const qreal half = (area.width() - HalfGap) / 2;
    LayOutSplit(chart, section, language, QRectF(area.left(), area.top(), half, area.height()));
    LayOutComponents(chart, section, language, QRectF(area.right() - half, area.top(), half, area.height()));
    return chart;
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
        painter.drawText(text.Rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text.Text);
    }
    painter.restore();
}

} // namespace kvtr::generator
