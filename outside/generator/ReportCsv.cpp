/*
 * Builds the CSV bytes of a cost report from three pieces that WriteReportCsv joins in order:
 * CsvHead gives the byte-order mark and title row, CsvSection gives one main item's summary row
 * and its bill rows, and CsvFoot gives the failed items. Every text cell passes through Field.
 * Number cells come from the text helpers of the HTML writer, so both formats show the same
 * figures. Rows end in CR LF.
 */
#include "generator/ReportCsv.h"

#include "generator/ReportHtml.h"

#include <QStringList>

namespace kvtr::generator {
namespace {

// The apostrophe goes in before quoting, so it lands inside the quotes: =A1,B becomes '=A1,B, then
// "'=A1,B". Inner quotes are doubled: a"b becomes "a""b".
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

QByteArray CsvHead(const CostReport& head)
{
    QStringList titles;
    for (ReportText column : {ReportText::MainItem, ReportText::Level, ReportText::Component, ReportText::Name, ReportText::Model,
                              ReportText::Unit, ReportText::Quantity, ReportText::LossRate, ReportText::UnitCost,
                              ReportText::Amount, ReportText::Included, ReportText::Material, ReportText::Labour,
                              ReportText::Overhead})
        titles << Field(Text(column, head.Language));
    // Only the head carries the byte-order mark, so pieces joined in order hold it once, at the
    // start.
    return QByteArray("\xEF\xBB\xBF") + (titles.join(',') + "\r\n").toUtf8();
}

QByteArray CsvSection(const MainItemSection& section)
{
    // Unit cost is total over quantity, e.g. 250 over 4 gives 62.5000. A zero or negative quantity
    // gives 0 instead of a division.
    const double unit = section.Quantity > 0 ? section.Cost.Total() / section.Quantity : 0;
    // Level 0 with the item's own code as component marks the summary row. Only this row fills
    // material, labour and overhead.
    QString csv = QStringList{Field(section.Code), "0", Field(section.Code), Field(section.Name), Field(section.Model),
                              Field(section.Unit), QuantityText(section.Quantity), "", UnitCostText(unit),
                              AmountText(section.Cost.Total()), "", AmountText(section.Cost.Material),
                              AmountText(section.Cost.Labour), AmountText(section.Cost.Overhead)}
                      .join(',')
        + "\r\n";
    // Each bill row starts with its main item's code, so rows stay groupable after sorting. The
    // loss rate is a fraction with four decimals, not a percent.
    for (const ReportLine& line : section.Lines)
        csv += QStringList{Field(section.Code), QString::number(line.Level), Field(line.Code), Field(line.Name),
                           Field(line.Model), Field(line.Unit), QuantityText(line.Quantity),
                           QString::number(line.LossRate, 'f', 4), UnitCostText(line.UnitCost),
                           AmountText(line.Amount), line.Included ? "Y" : "N", "", "", ""}
                   .join(',')
            + "\r\n";
    return csv.toUtf8();
}

// The main items that could not be costed follow as a table of their own, after an empty line.
QByteArray CsvFoot(const CostReport& head)
{
    // Without failures nothing at all is written, not even the separating empty line.
    if (head.Failures.empty())
        return {};
    const auto lang = head.Language;
    QString csv = "\r\n" + QStringList{Field(Text(ReportText::FailedItems, lang)), Field(Text(ReportText::Name, lang)),
                                         Field(Text(ReportText::Reason, lang))}.join(',') + "\r\n";
    for (const FailedItem& failure : head.Failures)
        csv += QStringList{Field(failure.Item), Field(failure.Name), Field(failure.Reason)}.join(',') + "\r\n";
    return csv.toUtf8();
}

QByteArray WriteReportCsv(const CostReport& report)
{
    QByteArray csv = CsvHead(report);
    for (const MainItemSection& section : report.Sections)
        csv += CsvSection(section);
    return csv + CsvFoot(report);
}

} // namespace kvtr::generator
