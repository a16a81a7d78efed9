#include "generator/ReportPages.h"

#include "generator/ReportHtml.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <unordered_map>

namespace kvtr::generator {
namespace {

using Kind = PageBlock::Kind;

constexpr qreal HeadingGap = 14;   // before a heading, except at the top of a page
constexpr qreal LineGap = 3;       // between the lines above a table
constexpr qreal ChartGap = 8;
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

// text broken into lines no wider than width.
QStringList BreakLines(const QString& text, const QFont& font, qreal width, Breaks breaks)
{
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
/// The same texts come back again and again (codes, names, quantities and amounts of shared
/// parts, and the same rows in each pass over a report), so their advances are measured once and
/// kept for the thread; the kept advances are let go when there are many, so that a report of
/// any size measures in bounded memory.
class Fonts {
public:
    Fonts()
    {
        for (int i = 0; i <= static_cast<int>(ReportFont::Foot); ++i) {
            m_fonts.push_back(FontOf(static_cast<ReportFont>(i)));
            m_metrics.emplace_back(m_fonts.back());
            // Advances kept for a font that resolves otherwise now (another default family) no longer hold.
            Kept& kept = KeptOf(static_cast<ReportFont>(i));
            if (kept.Font != m_fonts.back().key()) {
                kept.Advances.Clear();
                kept.Font = m_fonts.back().key();
            }
        }
    }

    qreal LineHeight(ReportFont font) const { return Metrics(font).lineSpacing(); }

    /// The width of the widest line of text.
    qreal Width(const QString& text, ReportFont font) const
    {
        if (!text.contains('\n'))
            return std::ceil(Advance(text, font));
        qreal width = 0;
        for (const QString& line : text.split('\n'))
            width = std::max(width, Advance(line, font));
        return std::ceil(width);
    }

    qreal WidestWord(const QString& text, ReportFont font) const
    {
        if (!text.contains(' '))
            return Width(text, font);
        qreal width = 0;
        for (const QString& word : text.split(' ', Qt::SkipEmptyParts))
            width = std::max(width, Width(word, font));
        return width;
    }

    QStringList Break(const QString& text, ReportFont font, qreal width, Breaks breaks) const
    {
        // Most texts fit on one line: they need no line breaking.
        if (!text.contains('\n') && Advance(text, font) <= width)
            return {text};
        return BreakLines(text, m_fonts[Index(font)], width, breaks);
    }

private:
    static constexpr std::size_t KeptAdvances = 32768; // a generation, of each font

    static std::size_t Index(ReportFont font) { return static_cast<std::size_t>(font); }
    const QFontMetricsF& Metrics(ReportFont font) const { return m_metrics[Index(font)]; }

    struct Kept {
        QString Font; // the key of the font they were measured in
        KeptTexts<qreal> Advances{KeptAdvances};
    };

    // Kept per thread: fonts measure alike on every thread, but a table is not shared.
    static Kept& KeptOf(ReportFont font)
    {
        thread_local std::vector<Kept> kept(static_cast<std::size_t>(ReportFont::Foot) + 1);
        return kept[Index(font)];
    }

    // The advance of a line of text, as the font's metrics give it.
    qreal Advance(const QString& line, ReportFont font) const
    {
        return KeptOf(font).Advances.Of(line, [&] { return Metrics(font).horizontalAdvance(line); });
    }

    std::vector<QFont> m_fonts;
    std::vector<QFontMetricsF> m_metrics;
};

// A block of text as wide as the page, broken into lines at words.
PageBlock TextBlock(const Fonts& fonts, Kind what, const QString& text, qreal width, int section = -1)
{
    const ReportFont font = BlockFont(what);
    const QStringList lines = fonts.Break(text, font, width, Breaks::Anywhere);
    PageBlock block{what, section, -1, QRectF(0, 0, width, lines.size() * fonts.LineHeight(font)), {lines.join('\n')}, {}, {}};
    return block;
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
    PageBlock block{what, section, row, {}, {}, {}, {}};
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

/// The widest cell and the widest word of each column of a table, over the rows measured so far.
struct ColumnSpread {
    std::vector<qreal> Cells, Words;
};

void MeasureRow(const Fonts& fonts, const std::vector<Column>& columns, const QStringList& row, ColumnSpread& spread)
{
    spread.Cells.resize(columns.size());
    spread.Words.resize(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const QString& cell = row[static_cast<int>(c)];
        spread.Cells[c] = std::max(spread.Cells[c], fonts.Width(cell, ReportFont::Table));
        if (columns[c].Wraps)
            spread.Words[c] = std::max(spread.Words[c], std::min(LongWord, fonts.WidestWord(cell, ReportFont::Table)));
    }
}

// Column widths that fill width: every column at least as wide as its title's longest word and
// (unless it wraps) its widest cell; the room left goes to the columns that want more.
std::vector<qreal> FitColumns(const Fonts& fonts, const std::vector<Column>& columns, const ColumnSpread& spread, qreal width)
{
    const std::size_t count = columns.size();
    std::vector<qreal> least(count), wanted(count);
    for (std::size_t c = 0; c < count; ++c) {
        const qreal cells = c < spread.Cells.size() ? spread.Cells[c] : 0;
        const qreal words = c < spread.Words.size() ? spread.Words[c] : 0;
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
    return {LevelText(line.Level), line.Code, line.Name, line.Model, line.Unit,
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

/// Puts blocks on pages one below the other, starting a new page when a block does not fit, and
/// hands every page on as soon as the next one is started.
class Pager {
public:
    Pager(const ReportLayout& layout, const Fonts& fonts, ReportPager::PageSink sink)
        : m_layout(layout)
        , m_fonts(fonts)
        , m_sink(std::move(sink))
    {
    }

    const Fonts& Measure() const { return m_fonts; }
    const ReportLayout& Layout() const { return m_layout; }

    bool AtTop() const { return m_y == 0; }
    void NewPage()
    {
        HandOn();
        m_y = 0;
    }
    /// Hands on the page being filled (the last one) and says how many pages there were.
    int Finish()
    {
        HandOn();
        return m_pages;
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
        m_page.Blocks.push_back(std::move(block));
    }
    /// Places the rows of a table under its titles, made one at a time by row(index); a row that
    /// goes onto the next page has the titles repeated above it there.
    void PlaceTable(const PageBlock& titles, std::size_t count, const std::function<PageBlock(std::size_t)>& row)
    {
        for (std::size_t r = 0; r < count; ++r) {
            PageBlock block = row(r);
            if (!AtTop() && m_y + block.Rect.height() > m_layout.BodyHeight) {
                NewPage();
                Place(titles);
            }
            Place(std::move(block));
        }
    }

private:
    void HandOn()
    {
        ReportPage page;
        std::swap(page, m_page);
        if (m_sink)
            m_sink(page, m_pages);
        ++m_pages;
    }

    const ReportLayout& m_layout;
    const Fonts& m_fonts;
    ReportPager::PageSink m_sink;
    ReportPage m_page;
    int m_pages = 0;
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
    pager.PlaceTable(titles, rows.size(), [&](std::size_t r) { return std::move(rows[r]); });
}

void PlaceSection(Pager& pager, const MainItemSection& section, int index, demodb::Language lang, bool pagePerItem)
{
    const Fonts& fonts = pager.Measure();
    const ReportLayout& layout = pager.Layout();
    const qreal width = layout.PageSize.width();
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
    if (section.PerLevel())
        top.push_back(TextBlock(fonts, Kind::LevelNote, PerLevelNote(section, lang), width, index));
    const std::vector<Column> columns = LineColumns(lang);
    const PageBlock titles = TableRow(fonts, Kind::ColumnTitles, index, -1, Titles(columns), layout.ColumnWidths);
    // The rows are made as they are placed: a main item may have many. The first ones are
    // measured beforehand, to keep them with the heading.
    const auto row = [&](std::size_t r) { return TableRow(fonts, Kind::Row, index, static_cast<int>(r), RowCells(section.Lines[r], lang), layout.ColumnWidths); };
    std::vector<PageBlock> first;
    for (std::size_t r = 0; r < std::min<std::size_t>(KeptRows, section.Lines.size()); ++r)
        first.push_back(row(r));
    PageBlock chart{Kind::Chart, index, -1, QRectF(0, 0, width, ChartHeight), {}, section.Cost, section.Largest};

    // The heading goes where its first rows go; a main item without rows keeps its chart with it.
    const qreal kept = HeightOf(top, top.size()) + static_cast<qreal>(top.size()) * LineGap + titles.Rect.height() + HeightOf(first, KeptRows)
        + (first.empty() ? ChartGap + ChartHeight : 0);
    if (pagePerItem && index > 0 && !pager.AtTop())
        pager.NewPage();
    pager.Keep(kept, HeadingGap);
    for (std::size_t i = 0; i < top.size(); ++i)
        pager.Place(std::move(top[i]), i == 0 ? HeadingGap : LineGap);
    pager.Place(titles, LineGap);
    pager.PlaceTable(titles, section.Lines.size(), [&](std::size_t r) { return r < first.size() ? std::move(first[r]) : row(r); });
    pager.Place(std::move(chart), ChartGap);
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

// The widths of the table of main items that failed and of the conditions' captions.
void LayOutHeadColumns(ReportLayout& layout, const CostReport& report, const Fonts& fonts)
{
    const qreal width = layout.PageSize.width();
    ColumnSpread failures;
    const std::vector<Column> columns = FailureColumns(report.Language);
    for (const FailedItem& failure : report.Failures)
        MeasureRow(fonts, columns, {failure.Item, failure.Name, failure.Reason}, failures);
    layout.FailureWidths = FitColumns(fonts, columns, failures, width);
    qreal captions = 0;
    for (const auto& [caption, value] : report.Conditions)
        captions = std::max(captions, fonts.Width(caption, ReportFont::TableBold));
    layout.CaptionWidth = std::min(captions + 2 * CellPadding + 16, width * 0.4);
}

} // namespace

struct ColumnMeasure::Data {
    demodb::Language Language;
    Fonts Measure;
    std::vector<Column> Columns;
    ColumnSpread Spread;
};

ColumnMeasure::ColumnMeasure(demodb::Language language)
    : m_data(std::make_unique<Data>(Data{language, {}, LineColumns(language), {}}))
{
}

ColumnMeasure::~ColumnMeasure() = default;

void ColumnMeasure::Add(const MainItemSection& section)
{
    for (const ReportLine& line : section.Lines)
        MeasureRow(m_data->Measure, m_data->Columns, RowCells(line, m_data->Language), m_data->Spread);
}

std::vector<qreal> ColumnMeasure::Widths() const
{
    return FitColumns(m_data->Measure, m_data->Columns, m_data->Spread, ReportPageSize().width());
}

ReportLayout ReportFrame(const CostReport& head, std::vector<qreal> columnWidths)
{
    const Fonts fonts;
    ReportLayout layout;
    layout.PageSize = ReportPageSize();
    LayOutFoot(layout, head, fonts);
    layout.ColumnWidths = std::move(columnWidths);
    LayOutHeadColumns(layout, head, fonts);
    return layout;
}

struct ReportPager::Data {
    const CostReport& Head;
    const ReportLayout& Frame;
    Fonts Measure;
    std::optional<Pager> Pages;
};

ReportPager::ReportPager(const CostReport& head, int mainItems, const ReportLayout& frame, PageSink sink)
    : m_data(std::make_unique<Data>(Data{head, frame, {}, {}}))
{
    Pager& pager = m_data->Pages.emplace(frame, m_data->Measure, std::move(sink));
    PlaceHeader(pager, head);
    if (!head.Failures.empty())
        PlaceFailures(pager, head);
    if (mainItems == 0 && head.Failures.empty())
        pager.Place(TextBlock(m_data->Measure, Kind::NoItems, Text(ReportText::NoItems, head.Language), frame.PageSize.width()), HeadingGap);
}

ReportPager::~ReportPager() = default;

void ReportPager::Place(const MainItemSection& section, int index)
{
    PlaceSection(*m_data->Pages, section, index, m_data->Head.Language, m_data->Head.PagePerItem);
}

int ReportPager::Finish()
{
    Pager& pager = *m_data->Pages;
    const CostReport& head = m_data->Head;
    const qreal width = m_data->Frame.PageSize.width();
    const std::pair<const NoteBlock*, ReportText> notes[] = {{&head.Footer, ReportText::Footer}, {&head.SignIn, ReportText::SignIn}};
    for (int i = 0; i < 2; ++i) {
        const auto& [block, title] = notes[i];
        if (!block->IsEmpty() && !block->EveryPage)
            pager.Place(TextBlock(m_data->Measure, Kind::Note, NoteText(*block, title, head.Language), width, i), HeadingGap);
    }
    return pager.Finish();
}

QSizeF ReportPageSize()
{
    return ReportPageLayout().paintRect(QPageLayout::Inch).size() * PageUnitsPerInch;
}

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
    case Kind::CostLine:
    case Kind::LevelNote: break;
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
    ColumnMeasure columns(report.Language);
    for (const MainItemSection& section : report.Sections)
        columns.Add(section);
    ReportLayout layout = ReportFrame(report, columns.Widths());
    std::vector<ReportPage> pages;
    ReportPager pager(report, static_cast<int>(report.Sections.size()), layout,
                      [&](ReportPage& page, int) { pages.push_back(std::move(page)); });
    for (int i = 0; i < static_cast<int>(report.Sections.size()); ++i)
        pager.Place(report.Sections[static_cast<std::size_t>(i)], i);
    pager.Finish();
    layout.Pages = std::move(pages);
    return layout;
}

QString PageNumberText(demodb::Language language, int page, int pages)
{
    return Text(ReportText::Page, language).arg(page + 1).arg(pages);
}

} // namespace kvtr::generator
