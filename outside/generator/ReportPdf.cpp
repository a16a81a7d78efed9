#include "generator/ReportPdf.h"

#include "generator/CostChart.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPdfWriter>
#include <QRawFont>
#include <QTextLayout>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kvtr::generator {
namespace {

using Kind = PageBlock::Kind;

const QColor TitleShade(0xee, 0xee, 0xff);
const QColor FailedColour(0xaa, 0x00, 0x00);
constexpr int DrawFlags = Qt::AlignTop | Qt::TextDontClip;

// The report's fonts, made once: every block of every page sets one. They are never destroyed,
// so none outlives the application's fonts at the end of the process.
const QFont& Font(ReportFont font)
{
    static const std::vector<QFont>* fonts = [] {
        auto* all = new std::vector<QFont>;
        for (int i = 0; i <= static_cast<int>(ReportFont::Foot); ++i)
            all->push_back(FontOf(static_cast<ReportFont>(i)));
        return all;
    }();
    return (*fonts)[static_cast<std::size_t>(font)];
}

} // namespace

/// Lines of text laid out into glyphs once: a report prints the same codes, names, units and
/// numbers on page after page, and shaping a text takes longer than drawing it. The glyphs of a
/// whole table row are drawn together, one run for each font that draws them. Lines not used
/// for a while are let go, so a report of any size paints in bounded memory.
class GlyphCache {
public:
    /// A line in a font: its glyphs placed from the top left of its line, and its width.
    struct Line {
        QList<QGlyphRun> Runs;
        qreal Width = 0;
    };

    const Line& Of(const QString& text, ReportFont font)
    {
        return m_lines[static_cast<std::size_t>(font)].Of(text, [&] { return LayOut(text, font); });
    }

private:
    static constexpr std::size_t KeptLines = 8192; // a generation, of each font

    static Line LayOut(const QString& text, ReportFont font)
    {
        QTextLayout layout(text, Font(font));
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        Line laid;
        if (line.isValid()) {
            laid.Width = line.naturalTextWidth();
            laid.Runs = layout.glyphRuns();
        }
        return laid;
    }

    std::vector<KeptTexts<Line>> m_lines = std::vector<KeptTexts<Line>>(static_cast<std::size_t>(ReportFont::Foot) + 1, KeptTexts<Line>(KeptLines));
};

namespace {

// The glyphs of a row that one font draws.
struct GlyphBatch {
    QRawFont Font;
    QList<quint32> Glyphs;
    QList<QPointF> Positions;
};

// The texts of a row's cells, each within its cell as painted text would be: from its top, on
// the left, the right or in the middle, a line spacing apart.
void PaintCellTexts(QPainter& painter, GlyphCache& glyphs, const PageBlock& block, const QVarLengthArray<QRectF, 16>& cells,
                    bool shaded, bool mainItemTable)
{
    const ReportFont font = BlockFont(block.What);
    const qreal spacing = QFontMetricsF(Font(font)).lineSpacing();
    QVarLengthArray<GlyphBatch, 4> batches;
    for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
        const QRectF room = cells[c].adjusted(CellPadding, CellPaddingV, -CellPadding, -CellPaddingV);
        // Titles are centred; the cells of a main item's table line up as their column says.
        const Qt::Alignment align = shaded ? Qt::AlignHCenter : mainItemTable ? ColumnAlignment(c) : Qt::AlignLeft;
        const QStringList lines = block.Texts[c].split('\n');
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].isEmpty())
                continue;
            const GlyphCache::Line& line = glyphs.Of(lines[i], font);
            const qreal x = align & Qt::AlignRight ? room.right() - line.Width
                : align & Qt::AlignHCenter         ? room.left() + (room.width() - line.Width) / 2
                                                   : room.left();
            const QPointF origin(x, room.top() + i * spacing);
            for (const QGlyphRun& run : line.Runs) {
                auto batch = std::find_if(batches.begin(), batches.end(), [&](const GlyphBatch& b) { return b.Font == run.rawFont(); });
                if (batch == batches.end()) {
                    batches.append({run.rawFont(), {}, {}});
                    batch = batches.end() - 1;
                }
                batch->Glyphs.append(run.glyphIndexes());
                for (const QPointF& at : run.positions())
                    batch->Positions.append(origin + at);
            }
        }
    }
    for (const GlyphBatch& batch : batches) {
        QGlyphRun run;
        run.setRawFont(batch.Font);
        run.setGlyphIndexes(batch.Glyphs);
        run.setPositions(batch.Positions);
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
}

// The cells of a row of a table, each in its column.
QVarLengthArray<QRectF, 16> CellsOf(const PageBlock& block, const std::vector<qreal>& widths)
{
    const int count = std::min(static_cast<int>(block.Texts.size()), static_cast<int>(widths.size()));
    QVarLengthArray<QRectF, 16> cells;
    qreal x = block.Rect.left();
    for (int c = 0; c < count; ++c) {
        cells.append(QRectF(x, block.Rect.top(), widths[static_cast<std::size_t>(c)], block.Rect.height()));
        x += cells.back().width();
    }
    return cells;
}

bool IsTitles(Kind what)
{
    return what == Kind::ColumnTitles || what == Kind::FailureTitles;
}

// Rows of a table one below the other on a page (its titles among them), framed cell by cell.
// The frames of all of them are drawn at once as the lines of one grid, then their texts: a
// page changes pens twice a table, not twice a cell, and its file holds a line a row, not a
// frame a cell.
void PaintTable(QPainter& painter, GlyphCache& glyphs, const PageBlock* first, const PageBlock* last, const std::vector<qreal>& widths,
                bool mainItemTable)
{
    for (const PageBlock* row = first; row <= last; ++row)
        if (IsTitles(row->What))
            for (const QRectF& cell : CellsOf(*row, widths))
                painter.fillRect(cell, TitleShade);
    const QVarLengthArray<QRectF, 16> columns = CellsOf(*first, widths);
    if (!columns.isEmpty()) {
        const qreal left = columns.front().left(), right = columns.back().right();
        const qreal top = first->Rect.top(), bottom = last->Rect.bottom();
        QVarLengthArray<QLineF, 128> grid;
        for (const PageBlock* row = first; row <= last; ++row)
            grid.append(QLineF(left, row->Rect.top(), right, row->Rect.top()));
        grid.append(QLineF(left, bottom, right, bottom));
        grid.append(QLineF(left, top, left, bottom));
        for (const QRectF& cell : columns)
            grid.append(QLineF(cell.right(), top, cell.right(), bottom));
        // Square ends close the corners as the frame of a rectangle does.
        painter.setPen(QPen(Qt::gray, 0.5, Qt::SolidLine, Qt::SquareCap));
        painter.drawLines(grid.data(), static_cast<int>(grid.size()));
    }
    painter.setPen(Qt::black);
    for (const PageBlock* row = first; row <= last; ++row)
        PaintCellTexts(painter, glyphs, *row, CellsOf(*row, widths), IsTitles(row->What), mainItemTable);
}

void PaintCondition(QPainter& painter, const PageBlock& block, qreal captionWidth)
{
    const QRectF caption(block.Rect.left(), block.Rect.top(), captionWidth, block.Rect.height());
    painter.setFont(Font(ReportFont::TableBold));
    painter.drawText(caption.adjusted(CellPadding, CellPaddingV, -CellPadding, -CellPaddingV), DrawFlags, block.Texts.value(0));
    painter.setFont(Font(ReportFont::Table));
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

void PaintBlock(QPainter& painter, GlyphCache& glyphs, demodb::Language language, const ReportLayout& layout, const PageBlock& block)
{
    painter.setPen(Qt::black);
    switch (block.What) {
    case Kind::ColumnTitles:
    case Kind::Row:
        PaintTable(painter, glyphs, &block, &block, layout.ColumnWidths, true);
        return;
    case Kind::FailureTitles:
    case Kind::Failure:
        PaintTable(painter, glyphs, &block, &block, layout.FailureWidths, false);
        return;
    case Kind::Condition:
        PaintCondition(painter, block, layout.CaptionWidth);
        return;
    case Kind::Chart:
        PaintCostChart(painter, LayOutCostChart(block.Cost, block.Largest, language, block.Rect));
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
    painter.setFont(Font(BlockFont(block.What)));
    painter.drawText(block.Rect, DrawFlags | Qt::AlignLeft, block.Texts.value(0));
}

// Two rows of one table, the second right below the first.
bool SameTable(const PageBlock& above, const PageBlock& below)
{
    const auto table = [](Kind what) { return what == Kind::ColumnTitles || what == Kind::Row ? 1 : what == Kind::FailureTitles || what == Kind::Failure ? 2 : 0; };
    return table(above.What) != 0 && table(above.What) == table(below.What) && above.Section == below.Section
        && std::abs(above.Rect.bottom() - below.Rect.top()) < 1e-6;
}

void PaintFoot(QPainter& painter, demodb::Language language, const ReportLayout& layout, int page, int pages)
{
    painter.setPen(Qt::black);
    painter.setFont(Font(ReportFont::Foot));
    if (!layout.FootNotes.isEmpty())
        painter.drawText(layout.FootNotesRect, DrawFlags | Qt::AlignLeft, layout.FootNotes);
    painter.drawText(layout.PageNumberRect, DrawFlags | Qt::AlignHCenter, PageNumberText(language, page, pages));
}

} // namespace

ReportPainter::ReportPainter(QPagedPaintDevice& device, const ReportLayout& frame, demodb::Language language, int pages)
    : m_device(device)
    , m_frame(frame)
    , m_language(language)
    , m_pages(pages)
    , m_glyphs(std::make_unique<GlyphCache>())
{
    if (!m_painter.begin(&device))
        throw ECostError("the report cannot be painted on its pages (the file or printer did not open)");
    // The page is laid out in page units; the device's printable area may have another
    // resolution or (on a printer with other paper) another size.
    m_scale = std::min(device.width() / frame.PageSize.width(), device.height() / frame.PageSize.height());
}

void ReportPainter::Paint(const ReportPage& page, int index)
{
    if (index > 0)
        m_device.newPage();
    m_painter.save();
    m_painter.scale(m_scale, m_scale);
    const std::vector<PageBlock>& blocks = page.Blocks;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        // The rows of a table that follow each other are painted together.
        const bool mainItemTable = blocks[b].What == Kind::ColumnTitles || blocks[b].What == Kind::Row;
        const bool failureTable = blocks[b].What == Kind::FailureTitles || blocks[b].What == Kind::Failure;
        if (!mainItemTable && !failureTable) {
            PaintBlock(m_painter, *m_glyphs, m_language, m_frame, blocks[b]);
            continue;
        }
        std::size_t last = b;
        while (last + 1 < blocks.size() && SameTable(blocks[last], blocks[last + 1]))
            ++last;
        PaintTable(m_painter, *m_glyphs, &blocks[b], &blocks[last], mainItemTable ? m_frame.ColumnWidths : m_frame.FailureWidths, mainItemTable);
        b = last;
    }
    PaintFoot(m_painter, m_language, m_frame, index, m_pages);
    m_painter.restore();
}

ReportPainter::~ReportPainter() = default;

void ReportPainter::End()
{
    m_painter.end();
}

int PaintReport(const CostReport& report, QPagedPaintDevice& device)
{
    const ReportLayout layout = LayOutReport(report);
    const int pages = static_cast<int>(layout.Pages.size());
    ReportPainter painter(device, layout, report.Language, pages);
    for (int page = 0; page < pages; ++page)
        painter.Paint(layout.Pages[static_cast<std::size_t>(page)], page);
    painter.End();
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
