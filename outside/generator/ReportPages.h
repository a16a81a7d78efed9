#pragma once
// The cost report laid out on pages, once: what goes on which page and where. The PDF file and a
// printer are painted from this layout, and the viewer shows the PDF's pages, so every one of
// them has the same pages. A report is laid out one main item at a time and each page is handed
// on when it is full, so a report of any length is laid out in the room of a page.

#include "generator/CostReport.h"

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

class QPageLayout;

namespace kvtr::generator {

/// The page of the report: A4 portrait with margins of 15 mm.
QPageLayout ReportPageLayout();

/// Page units are pixels of 96 per inch on the printable area of the page. Fonts are sized in
/// these pixels, so a text measures the same whatever device the page is painted on.
inline constexpr qreal PageUnitsPerInch = 96;

/// The printable area of the page in page units.
QSizeF ReportPageSize();

/// The height of a main item's chart; it is as wide as the printable area.
inline constexpr qreal ChartHeight = 200;

/// Room between a table cell's frame and its text: left and right, above and below.
inline constexpr qreal CellPadding = 3;
inline constexpr qreal CellPaddingV = 2;

enum class ReportFont { Company, Title, Heading, Section, Body, Table, TableBold, ChartTitle, Foot };
QFont FontOf(ReportFont font);

/// One piece of a page, in page units from the top left corner of the printable area.
struct PageBlock {
    enum class Kind {
        Company, Title, PrintLine,
        ConditionsHeading, Condition,              ///< Texts: caption, value
        FailuresHeading, FailureTitles, Failure,   ///< Texts: one per column
        NoItems,
        Heading,      ///< a main item's code and name
        ItemLine,     ///< its specification and quantity
        CostLine,     ///< its material, labour, overhead and total
        ColumnTitles, ///< the titles of its table: at its start and atop every page it continues on
        Row,          ///< a component line; Texts: one per column
        Chart,        ///< its chart, drawn from Cost and Largest (see CostChart.h)
        Note,         ///< a footer or sign-in block printed once, after the last main item
        LevelNote,    ///< under the cost line of a main item listed per level: why it is
    };
    Kind What{};
    int Section = -1;  ///< the main item (Heading to Chart), or the failure or condition
    int Row = -1;      ///< the line within the main item (Row)
    QRectF Rect;
    /// What is printed, already broken into lines ("\n") to fit; cells of a table in column order.
    QStringList Texts;
    /// What a Chart shows of its main item: the cost split and the largest components.
    UnitCost Cost;
    std::vector<ComponentShare> Largest;
};

/// A quick hash of a text, for the tables of measured texts that a report looks up for every
/// cell (Qt's own string hash is made to resist crafted keys, and takes longer).
struct TextHash {
    std::size_t operator()(const QString& text) const noexcept
    {
        return std::hash<std::u16string_view>{}(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
    }
};

/// What was worked out from texts (their widths, their glyphs), kept in bounded memory: a report
/// prints the same codes, names and numbers again and again. When a generation of texts is full
/// it becomes the old one and the one before is let go; a text looked up from the old generation
/// comes into the new one, so the texts in use stay.
template <typename Value>
class KeptTexts {
public:
    explicit KeptTexts(std::size_t generation)
        : m_generation(generation)
    {
    }

    /// The value of text, made by make() when it is not kept.
    template <typename Make>
    const Value& Of(const QString& text, Make&& make)
    {
        if (const auto it = m_new.find(text); it != m_new.end())
            return it->second;
        if (const auto it = m_old.find(text); it != m_old.end())
            return Keep(text, Value(it->second));
        return Keep(text, make());
    }
    void Clear()
    {
        m_new.clear();
        m_old.clear();
    }

private:
    const Value& Keep(const QString& text, Value value)
    {
        if (m_new.size() >= m_generation) {
            m_old = std::move(m_new);
            m_new.clear();
        }
        return m_new.emplace(text, std::move(value)).first->second;
    }

    std::size_t m_generation;
    std::unordered_map<QString, Value, TextHash> m_new, m_old;
};

/// The font a block's texts are printed in; a note's first line and a condition's caption are
/// printed in its bold form.
ReportFont BlockFont(PageBlock::Kind what);

/// How the cells of a column of a main item's table line up.
Qt::Alignment ColumnAlignment(int column);

struct ReportPage {
    std::vector<PageBlock> Blocks;
};

struct ReportLayout {
    QSizeF PageSize;                   ///< the printable area
    qreal BodyHeight = 0;              ///< above the foot of the page
    std::vector<qreal> ColumnWidths;   ///< of a main item's table of components
    std::vector<qreal> FailureWidths;  ///< of the table of main items that cannot be costed
    qreal CaptionWidth = 0;            ///< of the conditions' captions
    /// The footer and sign-in blocks printed on every page, broken into lines, at the foot.
    QString FootNotes;
    QRectF FootNotesRect;
    QRectF PageNumberRect;
    std::vector<ReportPage> Pages;
};

/// The widths of the columns of the main items' tables, measured main item by main item: every
/// column at least as wide as its title's longest word and, unless its cells may take several
/// lines, its widest cell, over all main items of the report. Needs a QGuiApplication.
class ColumnMeasure {
public:
    explicit ColumnMeasure(demodb::Language language);
    ~ColumnMeasure();
    void Add(const MainItemSection& section);
    /// Widths that fill the printable width of the page.
    std::vector<qreal> Widths() const;

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

/// The pages' frame of a report: their size, the columns of its tables and the foot of every
/// page; without pages. columnWidths: of the main items' tables (see ColumnMeasure).
ReportLayout ReportFrame(const CostReport& head, std::vector<qreal> columnWidths);

/// Lays a report out page by page: the conditions and the main items that cannot be costed,
/// then each main item (on a new page when the report asks for it) with its heading, cost line,
/// table and chart, then the footer and sign-in blocks printed once. A main item's heading
/// starts a new page unless its first rows (three, or all when it has fewer) fit below it; a
/// table that goes on to the next page repeats its column titles there. A report has at least
/// one page. Each page is handed on as soon as the next one starts, so only one page is held.
/// Texts are measured in the report's fonts: needs a QGuiApplication.
class ReportPager {
public:
    /// Receives each page, with its index from 0, when nothing more goes on it.
    using PageSink = std::function<void(ReportPage& page, int index)>;

    /// Lays out head's heading, conditions and failures (its sections are not read) on pages
    /// of frame (see ReportFrame). mainItems main items will follow. head and frame must
    /// outlive the pager.
    ReportPager(const CostReport& head, int mainItems, const ReportLayout& frame, PageSink sink);
    ~ReportPager();
    ReportPager(const ReportPager&) = delete;
    ReportPager& operator=(const ReportPager&) = delete;

    /// Lays out the next main item; index counts them from 0.
    void Place(const MainItemSection& section, int index);
    /// Lays out the notes printed once and hands on the last page. Returns the number of pages.
    int Finish();

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

/// The whole report laid out at once with a ReportPager, every page kept: for a report that is
/// known to be small.
ReportLayout LayOutReport(const CostReport& report);

/// The number at the foot of page (from 0) of pages, in the report's language.
QString PageNumberText(demodb::Language language, int page, int pages);

} // namespace kvtr::generator
