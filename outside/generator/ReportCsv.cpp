#include "generator/ReportCsv.h"

#include "generator/ReportHtml.h"

#include <QStringList>

namespace kvtr::generator {
namespace {

QString Field(const QString& text)
{
    QString value = text;
    if (!value.isEmpty() && QString("=+-@\t\r").contains(value.front()))
        value.prepend('\'');
    if (value.contains(',') || value.contains('"') || value.contains('\n') || value.contains('\r')) {
        value.replace("\"", "\"\"");
        value = "\"" + value + "\"";
    }
    return value;
}

} // namespace

QByteArray WriteReportCsv(const CostReport& report)
{
    const auto lang = report.Language;
    QStringList header;
    for (ReportText column : {ReportText::MainItem, ReportText::Level, ReportText::Component, ReportText::Name, ReportText::Model,
                              ReportText::Unit, ReportText::Quantity, ReportText::LossRate, ReportText::UnitCost,
                              ReportText::Amount, ReportText::Included, ReportText::Material, ReportText::Labour,
                              ReportText::Overhead})
        header << Field(Text(column, lang));
    QString csv = header.join(',') + "\r\n";
    for (const MainItemSection& section : report.Sections) {
        const double unit = section.Quantity > 0 ? section.Cost.Total() / section.Quantity : 0;
        csv += QStringList{Field(section.Code), "0", Field(section.Code), Field(section.Name), Field(section.Model),
                           Field(section.Unit), QuantityText(section.Quantity), "", UnitCostText(unit),
                           AmountText(section.Cost.Total()), "", AmountText(section.Cost.Material),
                           AmountText(section.Cost.Labour), AmountText(section.Cost.Overhead)}
                   .join(',')
            + "\r\n";
        for (const ReportLine& line : section.Lines)
            csv += QStringList{Field(section.Code), QString::number(line.Level), Field(line.Code), Field(line.Name),
                               Field(line.Model), Field(line.Unit), QuantityText(line.Quantity),
                               QString::number(line.LossRate, 'f', 4), UnitCostText(line.UnitCost),
                               AmountText(line.Amount), line.Included ? "Y" : "N", "", "", ""}
                       .join(',')
                + "\r\n";
    }
    // The main items that could not be costed follow as a table of their own, after an empty line.
    if (!report.Failures.empty()) {
        csv += "\r\n" + QStringList{Field(Text(ReportText::FailedItems, lang)), Field(Text(ReportText::Name, lang)),
                                     Field(Text(ReportText::Reason, lang))}.join(',') + "\r\n";
        for (const FailedItem& failure : report.Failures)
            csv += QStringList{Field(failure.Item), Field(failure.Name), Field(failure.Reason)}.join(',') + "\r\n";
    }
    return QByteArray("\xEF\xBB\xBF") + csv.toUtf8();
}

} // namespace kvtr::generator
