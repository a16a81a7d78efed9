/*
 * Builds the report's web page from pieces that are each UTF-8 on their own, so they can be
 * written one after another. HtmlHead writes the head and style sheet, the heading, the conditions
 * and the failed items. HtmlSection writes one main item's heading, totals, per-level note, bill
 * rows and inline SVG chart. HtmlFoot adds the footer and sign-in blocks and closes the page.
 * WriteReportHtml joins them over all sections, and the number texts defined here are shared with
 * the CSV writer.
 */
#include "generator/ReportHtml.h"

#include "generator/CostChart.h"
#include "generator/ReportPages.h"

#include <algorithm>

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
    // The bold title is the report's own text in its language, followed by the block's number if
    // any and a line break before each line.
    QString html = "<p class=\"note\"><b>" + Escaped(Text(title, language)) + "</b>";
    if (!block.Number.isEmpty())
        html += " " + Escaped(block.Number);
    for (const QString& line : block.Lines)
        html += "<br/>" + Escaped(line);
    return html + "</p>\n";
}

QString ConditionsHtml(const CostReport& report)
{
    // One row per caption and value, in the order the report holds them.
    QString html = "<h3>" + Escaped(Text(ReportText::Conditions, report.Language)) + "</h3>\n<table class=\"conditions\">\n";
    for (const auto& [caption, value] : report.Conditions)
        html += "<tr><th align=\"left\">" + Escaped(caption) + "</th>" + Cell(value) + "</tr>\n";
    return html + "</table>\n";
}

// Right after the conditions, so nobody takes the report for complete.
QString FailuresHtml(const CostReport& report)
{
    const auto lang = report.Language;
    // The heading carries the count, e.g. "(3)" for three failed items.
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

// Appends text with the characters that mean something in HTML escaped.
void AppendEscaped(QString& html, const QString& text)
{
    // Appends runs between special characters rather than single characters. For a<b the run a is
    // added, then &lt;, then from becomes 2 and b is added after the loop. It writes straight into
    // html, with no temporary string per cell.
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const char* entity = c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : c == '"' ? "&quot;" : nullptr;
        if (!entity)
            continue;
        html += QStringView(text).mid(from, i - from);
        html += QLatin1String(entity);
        from = i + 1;
    }
    html += QStringView(text).mid(from);
}

// The rows take most of a large report's page: their cells are lined up by the page's style
// sheet (numbers to the right) and written without the end tags HTML lets a table cell leave out.
QString LinesHtml(const MainItemSection& section, demodb::Language lang)
{
    QString html;
    // About 128 characters per row plus 512 for the table head, so a long bill seldom regrows the
    // string.
    html.reserve(static_cast<qsizetype>(section.Lines.size()) * 128 + 512);
    // The style sheet of HtmlHead right-aligns columns six onward (the numbers) and centres column
    // ten (included).
    html += "<table class=\"lines\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">\n<tr>";
    for (ReportText column : {ReportText::Level, ReportText::Component, ReportText::Name, ReportText::Model, ReportText::Unit,
                              ReportText::Quantity, ReportText::LossRate, ReportText::UnitCost, ReportText::Amount,
                              ReportText::Included})
        html += "<th>" + Escaped(Text(column, lang)) + "</th>";
    html += "</tr>\n";
    const QString yes = Escaped(Text(ReportText::Yes, lang)), no = Escaped(Text(ReportText::No, lang));
    // Rows omit </td> and </tr>; the next <tr> or </table> closes them.
    const QLatin1String cell("<td>");
    for (const ReportLine& line : section.Lines) {
        html += QLatin1String("<tr><td>");
        // Not escaped: LevelText yields only dots and digits.
        html += LevelText(line.Level);
        for (const QString* text : {&line.Code, &line.Name, &line.Model, &line.Unit}) {
            html += cell;
            AppendEscaped(html, *text);
        }
        // The loss rate is shown as a percent with one decimal: 0.025 gives 2.5%. Number texts
        // need no escaping.
        for (const QString& number : {QuantityText(line.Quantity), QString::number(line.LossRate * 100, 'f', 1) + '%',
                                      UnitCostText(line.UnitCost), AmountText(line.Amount)}) {
            html += cell;
            html += number;
        }
        html += cell;
        html += line.Included ? yes : no;
        html += '\n';
    }
    return html + "</table>\n";
}

QString TotalsHtml(const MainItemSection& section, demodb::Language lang)
{
    // The total comes last, after its three parts.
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

QString ChartHtml(const MainItemSection& section, demodb::Language lang)
{
    // The chart of the pages, at their size.
    static const QRectF area(QPointF(0, 0), QSizeF(ReportPageSize().width(), ChartHeight));
    // The SVG sits inline in the paragraph, so the page needs no picture files.
    return "<p>" + CostChartSvg(LayOutCostChart(section, lang, area)) + "</p>\n";
}

} // namespace

QString AmountText(double value)
{
    // Two decimals, no grouping: 1234.5 gives 1234.50.
    return QString::number(value, 'f', 2);
}

QString UnitCostText(double value)
{
    return QString::number(value, 'f', 4);
}

QString QuantityText(double value)
{
    // Zeros and then the point are chopped only while a point remains: 2.5000 gives 2.5, and
    // 100.0000 gives 100, which then stops since no point is left.
    QString text = QString::number(value, 'f', 4);
    while (text.contains('.') && (text.endsWith('0') || text.endsWith('.')))
        text.chop(1);
    return text;
}

QString LevelText(int level)
{
    // Level 3 gives ..3 and level 1 gives 1. Level 25 gives 19 dots then 25, and zero or negative
    // levels get no dots.
    return QString(std::clamp(level - 1, 0, 19), QChar('.')) + QString::number(level);
}

QByteArray HtmlHead(const CostReport& head, int mainItems)
{
    const auto lang = head.Language;
    // Column titles break only between words (at spaces): a column is as wide as its title's longest word.
    QString html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"/>\n<meta name=\"generator\" content=\""
        + QString(GeneratorVersion) + "\"/>\n<title>" + Escaped(head.Title()) + " "
        + Escaped(head.JobId) + "</title>\n<style>body{font-family:sans-serif} table.lines{border-collapse:collapse}"
        " th{background:#eef;word-break:keep-all} .note{margin-top:1em} .failed{color:#a00} table.failed{border-collapse:collapse}"
        " table.lines td:nth-child(n+6){text-align:right} table.lines td:nth-child(10){text-align:center}"
        " svg.chart text{font:11px sans-serif} svg.chart text.h{font-weight:bold;font-size:12px}</style>\n</head><body>\n";
    html += "<h1>" + Escaped(head.Company) + "</h1>\n<h2>" + Escaped(head.Title()) + "</h2>\n";
    html += "<p>" + Escaped(Text(ReportText::PrintDate, lang)) + ": " + Escaped(head.PrintDate);
    // The job part is added to the date line only when the report has a job identifier.
    if (!head.JobId.isEmpty())
        html += " &nbsp; " + Escaped(Text(ReportText::Job, lang)) + ": " + Escaped(head.JobId);
    html += "</p>\n" + ConditionsHtml(head);
    if (!head.Failures.empty())
        html += FailuresHtml(head);
    // The no-items note appears only when there are neither sections nor failures. A report whose
    // items all failed shows the failures table instead.
    if (mainItems == 0 && head.Failures.empty())
        html += "<p class=\"empty\">" + Escaped(Text(ReportText::NoItems, lang)) + "</p>\n";
    return html.toUtf8();
}

QByteArray HtmlSection(const CostReport& head, const MainItemSection& section, int index)
{
    const auto lang = head.Language;
    // With PagePerItem, every item except the first starts a new printed page, so the first stays
    // with the head.
    QString html = head.PagePerItem && index > 0 ? "<div style=\"page-break-before: always\">\n" : "<div>\n";
    html += "<h2>" + Escaped(Text(ReportText::MainItem, lang)) + " " + Escaped(section.Code) + " " + Escaped(section.Name)
        + "</h2>\n<p>" + Escaped(Text(ReportText::Model, lang)) + ": " + Escaped(section.Model) + " &nbsp; "
        + Escaped(Text(ReportText::Quantity, lang)) + ": " + Escaped(QuantityText(section.Quantity)) + " "
        + Escaped(section.Unit) + "</p>\n";
    html += TotalsHtml(section, lang);
    // The per-level note is added only when the section reports PerLevel.
    if (section.PerLevel())
        html += "<p class=\"note\">" + Escaped(PerLevelNote(section, lang)) + "</p>\n";
    html += LinesHtml(section, lang);
    html += ChartHtml(section, lang);
    return (html + "</div>\n").toUtf8();
}

QByteArray HtmlFoot(const CostReport& head)
{
    QString html;
    // The footer comes before the sign-in block, and a block with no lines is left out entirely.
    if (!head.Footer.IsEmpty())
        html += NoteHtml(head.Footer, ReportText::Footer, head.Language);
    if (!head.SignIn.IsEmpty())
        html += NoteHtml(head.SignIn, ReportText::SignIn, head.Language);
    return (html + "</body></html>\n").toUtf8();
}

QByteArray WriteReportHtml(const CostReport& report)
{
    // The section count lets the head decide on the no-items note without reading the sections.
    QByteArray page = HtmlHead(report, static_cast<int>(report.Sections.size()));
    for (int i = 0; i < static_cast<int>(report.Sections.size()); ++i)
        page += HtmlSection(report, report.Sections[static_cast<std::size_t>(i)], i);
    return page + HtmlFoot(report);
}

} // namespace kvtr::generator
