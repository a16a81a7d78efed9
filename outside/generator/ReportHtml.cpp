#include "generator/ReportHtml.h"

#include <QBuffer>

#include <functional>

namespace kvtr::generator {
namespace {

QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

QString Cell(const QString& text, const char* align = "left")
{
    return QString("<td align=\"%1\">%2</td>").arg(align, Escaped(text));
}

QString NoteHtml(const NoteBlock& block, ReportText title, demodb::Language language)
{
    QString html = "<p class=\"note\"><b>" + Escaped(Text(title, language)) + "</b>";
    if (!block.Number.isEmpty())
        html += " " + Escaped(block.Number);
    for (const QString& line : block.Lines)
        html += "<br/>" + Escaped(line);
    return html + "</p>\n";
}

QString ConditionsHtml(const CostReport& report)
{
    QString html = "<h3>" + Escaped(Text(ReportText::Conditions, report.Language)) + "</h3>\n<table class=\"conditions\">\n";
    for (const auto& [caption, value] : report.Conditions)
        html += "<tr><th align=\"left\">" + Escaped(caption) + "</th>" + Cell(value) + "</tr>\n";
    return html + "</table>\n";
}

// Right after the conditions, so nobody takes the report for complete.
QString FailuresHtml(const CostReport& report)
{
    const auto lang = report.Language;
    QString html = "<h3 class=\"failed\">" + Escaped(Text(ReportText::FailedItems, lang)) + " ("
        + QString::number(report.Failures.size()) + ")</h3>\n"
        "<table class=\"failed\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<tr>";
    for (ReportText column : {ReportText::MainItem, ReportText::Name, ReportText::Reason})
        html += "<th>" + Escaped(Text(column, lang)) + "</th>";
    html += "</tr>\n";
    for (const FailedItem& failure : report.Failures)
        html += "<tr>" + Cell(failure.Item) + Cell(failure.Name) + Cell(failure.Reason) + "</tr>\n";
    return html + "</table>\n";
}

QString LinesHtml(const MainItemSection& section, demodb::Language lang)
{
    QString html = "<table class=\"lines\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">\n<tr>";
    for (ReportText column : {ReportText::Level, ReportText::Component, ReportText::Name, ReportText::Model, ReportText::Unit,
                              ReportText::Quantity, ReportText::LossRate, ReportText::UnitCost, ReportText::Amount,
                              ReportText::Included})
        html += "<th>" + Escaped(Text(column, lang)) + "</th>";
    html += "</tr>\n";
    for (const ReportLine& line : section.Lines) {
        html += "<tr>" + Cell(QString(line.Level - 1, QChar('.')) + QString::number(line.Level))
            + Cell(line.Code) + Cell(line.Name) + Cell(line.Model) + Cell(line.Unit)
            + Cell(QuantityText(line.Quantity), "right") + Cell(QString::number(line.LossRate * 100, 'f', 1) + "%", "right")
            + Cell(UnitCostText(line.UnitCost), "right") + Cell(AmountText(line.Amount), "right")
            + Cell(Text(line.Included ? ReportText::Yes : ReportText::No, lang), "center") + "</tr>\n";
    }
    return html + "</table>\n";
}

QString TotalsHtml(const MainItemSection& section, demodb::Language lang)
{
    const std::pair<ReportText, double> totals[] = {
        {ReportText::Material, section.Cost.Material},
        {ReportText::Labour, section.Cost.Labour},
        {ReportText::Overhead, section.Cost.Overhead},
        {ReportText::Total, section.Cost.Total()},
    };
    QString html = "<table class=\"totals\" cellpadding=\"3\"><tr>";
    for (const auto& [text, amount] : totals)
        html += "<th>" + Escaped(Text(text, lang)) + "</th>" + Cell(AmountText(amount), "right");
    return html + "</tr></table>\n";
}

QString SectionHtml(const MainItemSection& section, int index, bool newPage, demodb::Language lang,
                    const std::function<QString(int)>& imageSource)
{
    QString html = newPage ? "<div style=\"page-break-before: always\">\n" : "<div>\n";
    html += "<h2>" + Escaped(Text(ReportText::MainItem, lang)) + " " + Escaped(section.Code) + " " + Escaped(section.Name)
        + "</h2>\n<p>" + Escaped(Text(ReportText::Model, lang)) + ": " + Escaped(section.Model) + " &nbsp; "
        + Escaped(Text(ReportText::Quantity, lang)) + ": " + Escaped(QuantityText(section.Quantity)) + " "
        + Escaped(section.Unit) + "</p>\n";
    html += TotalsHtml(section, lang);
    html += LinesHtml(section, lang);
    html += "<p><img src=\"" + Escaped(imageSource(index)) + "\" width=\"600\" height=\"200\"/></p>\n";
    return html + "</div>\n";
}

// imageSource gives the src of a main item's chart by its index.
QString ReportBodyHtml(const CostReport& report, const std::function<QString(int)>& imageSource)
{
    const auto lang = report.Language;
    QString html = "<h1>" + Escaped(report.Company) + "</h1>\n<h2>" + Escaped(report.Title()) + "</h2>\n";
    html += "<p>" + Escaped(Text(ReportText::PrintDate, lang)) + ": " + Escaped(report.PrintDate);
    if (!report.JobId.isEmpty())
        html += " &nbsp; " + Escaped(Text(ReportText::Job, lang)) + ": " + Escaped(report.JobId);
    html += "</p>\n" + ConditionsHtml(report);
    if (!report.Failures.empty())
        html += FailuresHtml(report);
    if (report.Sections.empty() && report.Failures.empty())
        html += "<p class=\"empty\">" + Escaped(Text(ReportText::NoItems, lang)) + "</p>\n";
    for (int i = 0; i < static_cast<int>(report.Sections.size()); ++i)
        html += SectionHtml(report.Sections[i], i, report.PagePerItem && i > 0, lang, imageSource);
    if (!report.Footer.IsEmpty())
        html += NoteHtml(report.Footer, ReportText::Footer, lang);
    if (!report.SignIn.IsEmpty())
        html += NoteHtml(report.SignIn, ReportText::SignIn, lang);
    return html;
}

} // namespace

QString AmountText(double value)
{
    return QString::number(value, 'f', 2);
}

QString UnitCostText(double value)
{
    return QString::number(value, 'f', 4);
}

QString QuantityText(double value)
{
    QString text = QString::number(value, 'f', 4);
    while (text.contains('.') && (text.endsWith('0') || text.endsWith('.')))
        text.chop(1);
    return text;
}

QByteArray WriteReportHtml(const CostReport& report, const std::vector<QImage>& charts)
{
    const auto dataUri = [&](int index) {
        if (index >= static_cast<int>(charts.size()))
            return QString();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        charts[index].save(&buffer, "PNG");
        return QString("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    };
    // Column titles break only between words (at spaces): a column is as wide as its title's longest word.
    QString page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"/>\n<meta name=\"generator\" content=\""
        + QString(GeneratorVersion) + "\"/>\n<title>" + Escaped(report.Title()) + " "
        + Escaped(report.JobId) + "</title>\n<style>body{font-family:sans-serif} table.lines{border-collapse:collapse}"
        " th{background:#eef;word-break:keep-all} .note{margin-top:1em} .failed{color:#a00} table.failed{border-collapse:collapse}</style>\n</head><body>\n";
    page += ReportBodyHtml(report, dataUri);
    page += "</body></html>\n";
    return page.toUtf8();
}

} // namespace kvtr::generator
