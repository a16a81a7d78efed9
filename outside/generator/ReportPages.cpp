#include "generator/ReportPages.h"

#include "generator/ReportHtml.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kvtr::generator {
namespace {

using Kind = PageBlock::Kind;

constexpr qreal HeadingGap = 14;   // before a heading, except at the top of a page
constexpr qreal LineGap = 3;       // between the lines above a table
constexpr qreal ChartGap = 8;
constexpr qreal ChartHeight = 200;
constexpr qreal FootGap = 10;      // between the body and the foot of a page
constexpr int KeptRows = 3;        // rows that go with a heading onto its page
// A word of a name or specification wider than this may be broken, so that one long word does
// not squeeze every other column.
constexpr qreal LongWord = 90;

QString RightTrimmed(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

/// Where a text may be broken into lines: at spaces and where the script allows, or also inside
/// a word that alone is wider than the line.
enum class Breaks { AtWords, Anywhere };

QStringList BreakLines(const QString& text, const QFont& font, const QFontMetricsF& metrics, qreal width, Breaks breaks)
{
    // Most texts fit on one line: they need no line breaking.
    if (!text.contains('\n') && metrics.horizontalAdvance(text) <= width)
        return {text};
    QStringList lines;
    QTextOption option;
    option.setWrapMode(breaks == Breaks::Anywhere ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WordWrap);
    for (const QString& paragraph : text.split('\n')) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        const qsizetype before = lines.size();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max<qreal>(width, 1));
            lines << RightTrimmed(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        if (lines.size() == before)
            lines << QString();
    }
    return lines;
}

/// The report's fonts and their metrics, made once for a layout: a report measures every cell.
class Fonts {
public:
    Fonts()
    {
        for (int i = 0; i <= static_cast<int>(ReportFont::Foot); ++i) {
            m_fonts.push_back(FontOf(static_cast<ReportFont>(i)));
            m_metrics.emplace_back(m_fonts.back());
        }
    }

    qreal LineHeight(ReportFont font) const { return Metrics(font).lineSpacing(); }

    /// The width of the widest line of text.
    qreal Width(const QString& text, ReportFont font) const
    {
        qreal width = 0;
        for (const QString& line : text.split('\n'))
            width = std::max(width, Metrics(font).horizontalAdvance(line));
        return std::ceil(width);
    }

    qreal WidestWord(const QString& text, ReportFont font) const
    {
        qreal width = 0;
        for (const QString& word : text.split(' ', Qt::SkipEmptyParts))
            width = std::max(width, Width(word, font));
        return width;
    }

    QStringList Break(const QString& text, ReportFont font, qreal width, Breaks breaks) const
    {
        return BreakLines(text, m_fonts[Index(font)], Metrics(font), width, breaks);
    }

private:
    static std::size_t Index(ReportFont font) { return static_cast<std::size_t>(font); }
    const QFontMetricsF& Metrics(ReportFont font) const { return m_metrics[Index(font)]; }

    std::vector<QFont> m_fonts;
    std::vector<QFontMetricsF> m_metrics;
};

// A block of text as wide as the page, broken into lines at words.
PageBlock TextBlock(const Fonts& fonts, Kind what, const QString& text, qreal width, int section = -1)
{
    const ReportFont font = BlockFont(what);
    const QStringList lines = fonts.Break(text, font, width, Breaks::Anywhere);
    return {what, section, -1, QRectF(0, 0, width, lines.size() * fonts.LineHeight(font)), {lines.join('\n')}};
}

/// A table's columns: what their titles say and how their cells may be broken.
struct Column {
    QString Title;
    bool Wraps = false;            ///< the cells may take several lines (names, reasons)
    Qt::Alignment Align = Qt::AlignLeft;
};

// A row of a table: each cell broken into lines that fit its column; as high as its tallest cell.
PageBlock TableRow(const Fonts& fonts, Kind what, int section, int row, const QStringList& cells, const std::vector<qreal>& widths)
{
    const ReportFont font = BlockFont(what);
    // Titles break at spaces only: their columns are at least as wide as their longest word.
    const Breaks breaks = what == Kind::ColumnTitles || what == Kind::FailureTitles ? Breaks::AtWords : Breaks::Anywhere;
    PageBlock block{what, section, row, {}, {}};
    int lines = 1;
    for (int c = 0; c < cells.size(); ++c) {
        const QStringList broken = fonts.Break(cells[c], font, widths[static_cast<std::size_t>(c)] - 2 * CellPadding, breaks);
        lines = std::max(lines, static_cast<int>(broken.size()));
        block.Texts << broken.join('\n');
    }
    const qreal width = std::accumulate(widths.begin(), widths.end(), qreal(0));
    block.Rect = QRectF(0, 0, width, lines * fonts.LineHeight(font) + 2 * CellPaddingV);
    return block;
}

// Column widths that fill width: every column at least as wide as its title's longest word and
// (unless it wraps) its widest cell; the room left goes to the columns that want more.
std::vector<qreal> FitColumns(const Fonts& fonts, const std::vector<Column>& columns, const std::vector<QStringList>& rows, qreal width)
{
    const std::size_t count = columns.size();
    std::vector<qreal> least(count), wanted(count);
    for (std::size_t c = 0; c < count; ++c) {
        qreal cells = 0, words = 0;
        for (const QStringList& row : rows) {
            cells = std::max(cells, fonts.Width(row[static_cast<int>(c)], ReportFont::Table));
            if (columns[c].Wraps)
                words = std::max(words, std::min(LongWord, fonts.WidestWord(row[static_cast<int>(c)], ReportFont::Table)));
        }
        const qreal title = fonts.WidestWord(columns[c].Title, ReportFont::TableBold);
        least[c] = std::max(title, columns[c].Wraps ? words : cells) + 2 * CellPadding;
        wanted[c] = std::max({least[c], fonts.Width(columns[c].Title, ReportFont::TableBold) + 2 * CellPadding, cells + 2 * CellPadding});
    }
    const qreal leastSum = std::accumulate(least.begin(), least.end(), qreal(0));
    const qreal wantedSum = std::accumulate(wanted.begin(), wanted.end(), qreal(0));
    std::vector<qreal> widths(count);
    for (std::size_t c = 0; c < count; ++c) {
        if (leastSum >= width) // cells that cannot be broken are wider than the page: all shrink alike
            widths[c] = least[c] * width / leastSum;
        else if (wantedSum <= width) // everything fits on one line: the room left is shared out
            widths[c] = wanted[c] + (width - wantedSum) * wanted[c] / wantedSum;
        else
            widths[c] = least[c] + (width - leastSum) * (wanted[c] - least[c]) / (wantedSum - leastSum);
    }
    return widths;
}

std::vector<Column> LineColumns(demodb::Language lang)
{
    const auto column = [lang](ReportText title, bool wraps, Qt::Alignment align = Qt::AlignLeft) {
        return Column{Text(title, lang), wraps, align};
    };
    return {column(ReportText::Level, false), column(ReportText::Component, false), column(ReportText::Name, true),
            column(ReportText::Model, true), column(ReportText::Unit, false), column(ReportText::Quantity, false, Qt::AlignRight),
            column(ReportText::LossRate, false, Qt::AlignRight), column(ReportText::UnitCost, false, Qt::AlignRight),
            column(ReportText::Amount, false, Qt::AlignRight), column(ReportText::Included, false, Qt::AlignHCenter)};
}

std::vector<Column> FailureColumns(demodb::Language lang)
{
    return {{Text(ReportText::MainItem, lang), false}, {Text(ReportText::Name, lang), true}, {Text(ReportText::Reason, lang), true}};
}

QStringList RowCells(const ReportLine& line, demodb::Language lang)
{
    return {QString(line.Level - 1, QChar('.')) + QString::number(line.Level), line.Code, line.Name, line.Model, line.Unit,
            QuantityText(line.Quantity), QString::number(line.LossRate * 100, 'f', 1) + "%", UnitCostText(line.UnitCost),
            AmountText(line.Amount), Text(line.Included ? ReportText::Yes : ReportText::No, lang)};
}

QStringList Titles(const std::vector<Column>& columns)
{
    QStringList titles;
    for (const Column& column : columns)
        titles << column.Title;
    return titles;
}

QString NoteText(const NoteBlock& block, ReportText title, demodb::Language lang)
{
    QString text = Text(title, lang);
    if (!block.Number.isEmpty())
        text += " " + block.Number;
    for (const QString& line : block.Lines)
        text += "\n" + line;
    return text;
}

/// Puts blocks on pages one below the other, starting a new page when a block does not fit.
class Pager {
public:
    Pager(ReportLayout& layout, const Fonts& fonts)
        : m_layout(layout)
        , m_fonts(fonts)
    {
        m_layout.Pages.emplace_back();
    }

    const Fonts& Measure() const { return m_fonts; }
    const ReportLayout& Layout() const { return m_layout; }

    bool AtTop() const { return m_y == 0; }
    void NewPage()
    {
        m_layout.Pages.emplace_back();
        m_y = 0;
    }
    /// Starts a new page unless height fits below what is there after gap. A page that is still
    /// empty takes anything: what is taller than a page is cut at its foot.
    void Keep(qreal height, qreal gap)
    {
        if (!AtTop() && m_y + gap + height > m_layout.BodyHeight)
            NewPage();
    }
    void Place(PageBlock block, qreal gap = 0)
    {
        Keep(block.Rect.height(), gap);
        if (!AtTop())
            m_y += gap;
        block.Rect.moveTopLeft(QPointF(0, m_y));
        m_y += block.Rect.height();
        m_layout.Pages.back().Blocks.push_back(std::move(block));
    }
    /// Places the rows of a table under its titles; a row that goes onto the next page has the
    /// titles repeated above it there.
    void PlaceTable(const PageBlock& titles, std::vector<PageBlock> rows)
    {
        for (PageBlock& row : rows) {
            if (!AtTop() && m_y + row.Rect.height() > m_layout.BodyHeight) {
                NewPage();
                Place(titles);
            }
            Place(std::move(row));
        }
    }

private:
    ReportLayout& m_layout;
    const Fonts& m_fonts;
    qreal m_y = 0;
};

qreal HeightOf(const std::vector<PageBlock>& blocks, std::size_t count)
{
    qreal height = 0;
    for (std::size_t i = 0; i < std::min(count, blocks.size()); ++i)
        height += blocks[i].Rect.height();
    return height;
}

void PlaceHeader(Pager& pager, const CostReport& report)
{
    const Fonts& fonts = pager.Measure();
    const ReportLayout& layout = pager.Layout();
    const auto lang = report.Language;
    const qreal width = layout.PageSize.width();
    pager.Place(TextBlock(fonts, Kind::Company, report.Company, width));
    pager.Place(TextBlock(fonts, Kind::Title, report.Title(), width), LineGap);
    QString printLine = Text(ReportText::PrintDate, lang) + ": " + report.PrintDate;
    if (!report.JobId.isEmpty())
        printLine += "    " + Text(ReportText::Job, lang) + ": " + report.JobId;
    pager.Place(TextBlock(fonts, Kind::PrintLine, printLine, width), LineGap);

    PageBlock heading = TextBlock(fonts, Kind::ConditionsHeading, Text(ReportText::Conditions, lang), width);
    std::vector<PageBlock> rows;
    for (int i = 0; i < static_cast<int>(report.Conditions.size()); ++i) {
        const auto& [caption, value] = report.Conditions[static_cast<std::size_t>(i)];
        rows.push_back(TableRow(fonts, Kind::Condition, i, -1, {caption, value}, {layout.CaptionWidth, width - layout.CaptionWidth}));
    }
    pager.Keep(heading.Rect.height() + HeightOf(rows, KeptRows), HeadingGap);
    pager.Place(std::move(heading), HeadingGap);
    for (PageBlock& row : rows)
        pager.Place(std::move(row));
}

void PlaceFailures(Pager& pager, const CostReport& report)
{
    const Fonts& fonts = pager.Measure();
    const ReportLayout& layout = pager.Layout();
    const auto lang = report.Language;
    PageBlock heading = TextBlock(fonts, Kind::FailuresHeading, Text(ReportText::FailedItems, lang) + " ("
                                  + QString::number(report.Failures.size()) + ")", layout.PageSize.width());
    const PageBlock titles = TableRow(fonts, Kind::FailureTitles, -1, -1, Titles(FailureColumns(lang)), layout.FailureWidths);
    std::vector<PageBlock> rows;
    for (int i = 0; i < static_cast<int>(report.Failures.size()); ++i) {
        const FailedItem& failure = report.Failures[static_cast<std::size_t>(i)];
        rows.push_back(TableRow(fonts, Kind::Failure, i, -1, {failure.Item, failure.Name, failure.Reason}, layout.FailureWidths));
    }
    pager.Keep(heading.Rect.height() + titles.Rect.height() + HeightOf(rows, KeptRows), HeadingGap);
    pager.Place(std::move(heading), HeadingGap);
    pager.Place(titles);
    pager.PlaceTable(titles, std::move(rows));
}

void PlaceSection(Pager& pager, const CostReport& report, int index)
{
    const Fonts& fonts = pager.Measure();
    const ReportLayout& layout = pager.Layout();
    const auto lang = report.Language;
    const qreal width = layout.PageSize.width();
    const MainItemSection& section = report.Sections[static_cast<std::size_t>(index)];
    std::vector<PageBlock> top;
    top.push_back(TextBlock(fonts, Kind::Heading, Text(ReportText::MainItem, lang) + " " + section.Code + " " + section.Name, width, index));
    top.push_back(TextBlock(fonts, Kind::ItemLine, Text(ReportText::Model, lang) + ": " + section.Model + "    "
                                                + Text(ReportText::Quantity, lang) + ": " + QuantityText(section.Quantity) + " "
                                                + section.Unit, width, index));
    QStringList costs;
    const std::pair<ReportText, double> totals[] = {{ReportText::Material, section.Cost.Material}, {ReportText::Labour, section.Cost.Labour},
                                                    {ReportText::Overhead, section.Cost.Overhead}, {ReportText::Total, section.Cost.Total()}};
    for (const auto& [text, amount] : totals)
        costs << Text(text, lang) + ": " + AmountText(amount);
    top.push_back(TextBlock(fonts, Kind::CostLine, costs.join("    "), width, index));
    const PageBlock titles = TableRow(fonts, Kind::ColumnTitles, index, -1, Titles(LineColumns(lang)), layout.ColumnWidths);
    std::vector<PageBlock> rows;
    for (int r = 0; r < static_cast<int>(section.Lines.size()); ++r)
        rows.push_back(TableRow(fonts, Kind::Row, index, r, RowCells(section.Lines[static_cast<std::size_t>(r)], lang), layout.ColumnWidths));
    const PageBlock chart{Kind::Chart, index, -1, QRectF(0, 0, width, ChartHeight), {}};

    // The heading goes where its first rows go; a main item without rows keeps its chart with it.
    const qreal kept = HeightOf(top, top.size()) + 3 * LineGap + titles.Rect.height() + HeightOf(rows, KeptRows)
        + (rows.empty() ? ChartGap + ChartHeight : 0);
    if (report.PagePerItem && index > 0 && !pager.AtTop())
        pager.NewPage();
    pager.Keep(kept, HeadingGap);
    pager.Place(std::move(top[0]), HeadingGap);
    pager.Place(std::move(top[1]), LineGap);
    pager.Place(std::move(top[2]), LineGap);
    pager.Place(titles, LineGap);
    pager.PlaceTable(titles, std::move(rows));
    pager.Place(chart, ChartGap);
}

void LayOutFoot(ReportLayout& layout, const CostReport& report, const Fonts& fonts)
{
    const qreal width = layout.PageSize.width();
    const qreal line = fonts.LineHeight(ReportFont::Foot);
    layout.PageNumberRect = QRectF(0, layout.PageSize.height() - line, width, line);
    QStringList notes;
    const std::pair<const NoteBlock*, ReportText> blocks[] = {{&report.Footer, ReportText::Footer}, {&report.SignIn, ReportText::SignIn}};
    for (const auto& [block, title] : blocks)
        if (!block->IsEmpty() && block->EveryPage)
            notes << fonts.Break(NoteText(*block, title, report.Language), ReportFont::Foot, width, Breaks::Anywhere);
    layout.FootNotes = notes.join('\n');
    const qreal notesHeight = notes.size() * line;
    layout.FootNotesRect = QRectF(0, layout.PageNumberRect.top() - notesHeight - (notes.isEmpty() ? 0 : LineGap), width, notesHeight);
    layout.BodyHeight = layout.FootNotesRect.top() - FootGap;
}

void LayOutColumns(ReportLayout& layout, const CostReport& report, const Fonts& fonts)
{
    const qreal width = layout.PageSize.width();
    std::vector<QStringList> rows;
    for (const MainItemSection& section : report.Sections)
        for (const ReportLine& line : section.Lines)
            rows.push_back(RowCells(line, report.Language));
    layout.ColumnWidths = FitColumns(fonts, LineColumns(report.Language), rows, width);
    rows.clear();
    for (const FailedItem& failure : report.Failures)
        rows.push_back({failure.Item, failure.Name, failure.Reason});
    layout.FailureWidths = FitColumns(fonts, FailureColumns(report.Language), rows, width);
    qreal captions = 0;
    for (const auto& [caption, value] : report.Conditions)
        captions = std::max(captions, fonts.Width(caption, ReportFont::TableBold));
    layout.CaptionWidth = std::min(captions + 2 * CellPadding + 16, width * 0.4);
}

} // namespace

QPageLayout ReportPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

QFont FontOf(ReportFont which)
{
    struct Size {
        int Pixels;
        bool Bold;
    };
    // In the order of ReportFont.
    static constexpr Size sizes[] = {{20, true}, {16, true}, {14, true}, {13, true}, {12, false}, {11, false}, {11, true}, {12, true}, {10, false}};
    const Size size = sizes[static_cast<std::size_t>(which)];
    QFont font;
    font.setPixelSize(size.Pixels);
    font.setBold(size.Bold);
    // Unhinted glyph widths are the same on a screen, in a PDF and on a printer.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

ReportFont BlockFont(PageBlock::Kind what)
{
    switch (what) {
    case Kind::Company: return ReportFont::Company;
    case Kind::Title: return ReportFont::Title;
    case Kind::Heading: return ReportFont::Heading;
    case Kind::ConditionsHeading:
    case Kind::FailuresHeading: return ReportFont::Section;
    case Kind::ColumnTitles:
    case Kind::FailureTitles: return ReportFont::TableBold;
    case Kind::Condition:
    case Kind::Failure:
    case Kind::Row:
    case Kind::Chart: return ReportFont::Table;
    case Kind::PrintLine:
    case Kind::Note:
    case Kind::NoItems:
    case Kind::ItemLine:
    case Kind::CostLine: break;
    }
    return ReportFont::Body;
}

Qt::Alignment ColumnAlignment(int column)
{
    static const std::vector<Column> columns = LineColumns(demodb::Language::Eng);
    return column >= 0 && column < static_cast<int>(columns.size()) ? columns[static_cast<std::size_t>(column)].Align : Qt::AlignLeft;
}

ReportLayout LayOutReport(const CostReport& report)
{
    ReportLayout layout;
    layout.PageSize = ReportPageLayout().paintRect(QPageLayout::Inch).size() * PageUnitsPerInch;
    const Fonts fonts;
    LayOutFoot(layout, report, fonts);
    LayOutColumns(layout, report, fonts);

    Pager pager(layout, fonts);
    PlaceHeader(pager, report);
    if (!report.Failures.empty())
        PlaceFailures(pager, report);
    if (report.Sections.empty() && report.Failures.empty())
        pager.Place(TextBlock(fonts, Kind::NoItems, Text(ReportText::NoItems, report.Language), layout.PageSize.width()), HeadingGap);
    for (int i = 0; i < static_cast<int>(report.Sections.size()); ++i)
        PlaceSection(pager, report, i);
    const std::pair<const NoteBlock*, ReportText> notes[] = {{&report.Footer, ReportText::Footer}, {&report.SignIn, ReportText::SignIn}};
    for (int i = 0; i < 2; ++i) {
        const auto& [block, title] = notes[i];
        if (!block->IsEmpty() && !block->EveryPage)
            pager.Place(TextBlock(fonts, Kind::Note, NoteText(*block, title, report.Language), layout.PageSize.width(), i), HeadingGap);
    }
    return layout;
}

QString PageNumberText(demodb::Language language, int page, int pages)
{
    return Text(ReportText::Page, language).arg(page + 1).arg(pages);
}

} // namespace kvtr::generator
