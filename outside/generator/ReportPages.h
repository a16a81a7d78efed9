#pragma once
// The cost report laid out on pages, once: what goes on which page and where. The PDF file and a
// printer are painted from this layout, and the viewer shows the PDF's pages, so every one of
// them has the same pages.

#include "generator/CostReport.h"

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <vector>

class QPageLayout;

namespace kvtr::generator {

/// The page of the report: A4 portrait with margins of 15 mm.
QPageLayout ReportPageLayout();

/// Page units are pixels of 96 per inch on the printable area of the page. Fonts are sized in
/// these pixels, so a text measures the same whatever device the page is painted on.
inline constexpr qreal PageUnitsPerInch = 96;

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
        Chart,        ///< its chart, drawn from the main item (see CostChart.h)
        Note,         ///< a footer or sign-in block printed once, after the last main item
    };
    Kind What{};
    int Section = -1;  ///< the main item (Heading to Chart), or the failure or condition
    int Row = -1;      ///< the line within the main item (Row)
    QRectF Rect;
    /// What is printed, already broken into lines ("\n") to fit; cells of a table in column order.
    QStringList Texts;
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

/// Lays the report out: the conditions and the main items that cannot be costed, then each main
/// item (on a new page when the report asks for it) with its heading, cost line, table and
/// chart, then the footer and sign-in blocks printed once. A main item's heading starts a new
/// page unless its first rows (three, or all when it has fewer) fit below it; a table that
/// goes on to the next page repeats its column titles there. A report has at least one page.
/// Texts are measured in the report's fonts: needs a QGuiApplication.
ReportLayout LayOutReport(const CostReport& report);

/// The number at the foot of page (from 0) of pages, in the report's language.
QString PageNumberText(demodb::Language language, int page, int pages);

} // namespace kvtr::generator
