#include "generator/ReportPdf.h"

#include "generator/ReportHtml.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

namespace kvtr::generator {
namespace {

constexpr int Resolution = 96;

QString EveryPageNotesHtml(const CostReport& report)
{
    QString html;
    const std::pair<const NoteBlock*, ReportText> blocks[] = {{&report.Footer, ReportText::Footer}, {&report.SignIn, ReportText::SignIn}};
    for (const auto& [block, title] : blocks) {
        if (block->IsEmpty() || !block->EveryPage)
            continue;
        html += "<p><b>" + Text(title, report.Language).toHtmlEscaped() + "</b> " + block->Number.toHtmlEscaped();
        for (const QString& line : block->Lines)
            html += "<br/>" + line.toHtmlEscaped();
        html += "</p>";
    }
    return html;
}

void SetUp(QTextDocument& document, qreal width)
{
    QFont font = document.defaultFont();
    font.setPointSizeF(8.5);
    document.setDefaultFont(font);
    document.setTextWidth(width);
}

} // namespace

int PaintReport(const CostReport& report, const std::vector<QImage>& charts, QPagedPaintDevice& device)
{
    const qreal width = device.width();
    const qreal height = device.height();

    QTextDocument notes;
    SetUp(notes, width);
    notes.setHtml(EveryPageNotesHtml(report));
    const qreal lineHeight = QFontMetricsF(notes.defaultFont(), &device).height();
    const qreal footHeight = (notes.isEmpty() ? 0 : notes.size().height()) + lineHeight * 2;

    QTextDocument body;
    SetUp(body, width);
    for (int i = 0; i < static_cast<int>(charts.size()); ++i)
        body.addResource(QTextDocument::ImageResource, QUrl(QString("chart:%1").arg(i)), charts[i]);
    body.setHtml(ReportBodyHtml(report, [](int index) { return QString("chart:%1").arg(index); }, NotesInBody::EveryPageLeftOut));
    const qreal pageHeight = height - footHeight;
    body.setPageSize(QSizeF(width, pageHeight));
    const int pages = body.pageCount();

    QPainter painter(&device);
    if (!painter.isActive())
        throw ECostError("the report cannot be painted on its pages (the file or printer did not open)");
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            device.newPage();
        painter.save();
        painter.translate(0, -page * pageHeight);
        body.drawContents(&painter, QRectF(0, page * pageHeight, width, pageHeight));
        painter.restore();

        painter.save();
        painter.translate(0, pageHeight);
        notes.drawContents(&painter);
        painter.restore();
        painter.setFont(notes.defaultFont());
        painter.drawText(QRectF(0, height - lineHeight * 1.5, width, lineHeight), Qt::AlignCenter,
                         QString("%1 %2 / %3").arg(Text(ReportText::Page, report.Language)).arg(page + 1).arg(pages));
    }
    painter.end();
    return pages;
}

int WriteReportPdf(const CostReport& report, const std::vector<QImage>& charts, const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(Resolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15)));
    writer.setTitle(report.Title() + " " + report.JobId);
    writer.setCreator(QStringLiteral("KVTR58S"));
    const int pages = PaintReport(report, charts, writer);
    if (pages == 0)
        throw ECostError("the PDF file " + path.toStdString() + " could not be written");
    return pages;
}

} // namespace kvtr::generator
