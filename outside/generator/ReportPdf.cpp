#include "generator/ReportPdf.h"

#include "generator/CostChart.h"
#include "generator/ReportPages.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace kvtr::generator {
namespace {

using Kind = PageBlock::Kind;

const QColor TitleShade(0xee, 0xee, 0xff);
const QColor FailedColour(0xaa, 0x00, 0x00);
constexpr int DrawFlags = Qt::AlignTop | Qt::TextDontClip;

// The cells of a table's row, each in its column, framed.
void PaintCells(QPainter& painter, const PageBlock& block, const std::vector<qreal>& widths, bool shaded, bool mainItemTable)
{
    qreal x = block.Rect.left();
    painter.setFont(FontOf(BlockFont(block.What)));
    for (int c = 0; c < block.Texts.size() && c < static_cast<int>(widths.size()); ++c) {
        const QRectF cell(x, block.Rect.top(), widths[static_cast<std::size_t>(c)], block.Rect.height());
        if (shaded)
            painter.fillRect(cell, TitleShade);
        painter.setPen(QPen(Qt::gray, 0.5));
        painter.drawRect(cell);
        painter.setPen(Qt::black);
        // Titles are centred; the cells of a main item's table line up as their column says.
        const Qt::Alignment align = shaded ? Qt::AlignHCenter : mainItemTable ? ColumnAlignment(c) : Qt::AlignLeft;
        painter.drawText(cell.adjusted(CellPadding, CellPaddingV, -CellPadding, -CellPaddingV), DrawFlags | align, block.Texts[c]);
        x += cell.width();
    }
}

void PaintCondition(QPainter& painter, const PageBlock& block, qreal captionWidth)
{
    const QRectF caption(block.Rect.left(), block.Rect.top(), captionWidth, block.Rect.height());
    painter.setFont(FontOf(ReportFont::TableBold));
    painter.drawText(caption.adjusted(CellPadding, CellPaddingV, -CellPadding, -CellPaddingV), DrawFlags, block.Texts.value(0));
    painter.setFont(FontOf(ReportFont::Table));
    painter.drawText(block.Rect.adjusted(captionWidth + CellPadding, CellPaddingV, -CellPadding, -CellPaddingV), DrawFlags, block.Texts.value(1));
}

// A note: its first line (title and number) in bold.
void PaintNote(QPainter& painter, const PageBlock& block)
{
    const QString text = block.Texts.value(0);
    const qsizetype split = text.indexOf('\n');
    QFont font = FontOf(BlockFont(block.What));
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(block.Rect, DrawFlags, text.left(split));
    if (split < 0)
        return;
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(block.Rect.adjusted(0, QFontMetricsF(font).lineSpacing(), 0, 0), DrawFlags, text.mid(split + 1));
}

void PaintBlock(QPainter& painter, const CostReport& report, const ReportLayout& layout, const PageBlock& block)
{
    painter.setPen(Qt::black);
    switch (block.What) {
    case Kind::ColumnTitles:
    case Kind::Row:
        PaintCells(painter, block, layout.ColumnWidths, block.What == Kind::ColumnTitles, true);
        return;
    case Kind::FailureTitles:
    case Kind::Failure:
        PaintCells(painter, block, layout.FailureWidths, block.What == Kind::FailureTitles, false);
        return;
    case Kind::Condition:
        PaintCondition(painter, block, layout.CaptionWidth);
        return;
    case Kind::Chart:
        PaintCostChart(painter, LayOutCostChart(report.Sections.at(static_cast<std::size_t>(block.Section)), report.Language, block.Rect));
        return;
    case Kind::Note:
        PaintNote(painter, block);
        return;
    case Kind::FailuresHeading:
        painter.setPen(FailedColour);
        break;
    default:
        break;
    }
    painter.setFont(FontOf(BlockFont(block.What)));
    painter.drawText(block.Rect, DrawFlags | Qt::AlignLeft, block.Texts.value(0));
}

void PaintFoot(QPainter& painter, const CostReport& report, const ReportLayout& layout, int page)
{
    painter.setPen(Qt::black);
    painter.setFont(FontOf(ReportFont::Foot));
    if (!layout.FootNotes.isEmpty())
        painter.drawText(layout.FootNotesRect, DrawFlags | Qt::AlignLeft, layout.FootNotes);
    painter.drawText(layout.PageNumberRect, DrawFlags | Qt::AlignHCenter,
                     PageNumberText(report.Language, page, static_cast<int>(layout.Pages.size())));
}

} // namespace

int PaintReport(const CostReport& report, QPagedPaintDevice& device)
{
    const ReportLayout layout = LayOutReport(report);
    QPainter painter(&device);
    if (!painter.isActive())
        throw ECostError("the report cannot be painted on its pages (the file or printer did not open)");
    // The page is laid out in page units; the device's printable area may have another
    // resolution or (on a printer with other paper) another size.
    const qreal scale = std::min(device.width() / layout.PageSize.width(), device.height() / layout.PageSize.height());
    const int pages = static_cast<int>(layout.Pages.size());
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            device.newPage();
        painter.save();
        painter.scale(scale, scale);
        for (const PageBlock& block : layout.Pages[static_cast<std::size_t>(page)].Blocks)
            PaintBlock(painter, report, layout, block);
        PaintFoot(painter, report, layout, page);
        painter.restore();
    }
    painter.end();
    return pages;
}

int WriteReportPdf(const CostReport& report, const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(static_cast<int>(PageUnitsPerInch));
    writer.setPageLayout(ReportPageLayout());
    writer.setTitle(report.Title() + " " + report.JobId);
    writer.setCreator(QStringLiteral("KVTR58S"));
    return PaintReport(report, writer);
}

} // namespace kvtr::generator
