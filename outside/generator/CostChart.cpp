#include "generator/CostChart.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QThread>
#include <QPainter>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QValueAxis>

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

} // namespace kvtr::generator
