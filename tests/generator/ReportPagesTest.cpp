// The report's pages: laid out once, numbered at their foot, headings kept with their rows, column
// titles repeated and whole, charts with room for every text; the viewer shows and prints the
// same pages as the PDF holds.

#include "generator/CostChart.h"
#include "generator/ReportHtml.h"
#include "generator/ReportPages.h"
#include "generator/ReportPdf.h"

#include "queuemanager/ReportViewerWindow.h"

#include "demodb/Installation.h"

#include "support/QtApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPrinter>

#include <algorithm>
#include <filesystem>
#include <numeric>

// How a failed expectation shows a Qt text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace kvtr::generator {
namespace {

using Kind = PageBlock::Kind;
using demodb::Language;

// A report of main items with the given numbers of component rows.
CostReport Report(Language language, const std::vector<int>& rows)
{
    CostReport report;
    report.Language = language;
    report.Company = QStringLiteral("Test Works");
    report.JobId = QStringLiteral("J0000001");
    report.PrintDate = QStringLiteral("06/05/2024");
    report.Conditions = {{Text(ReportText::MainItems, language), QStringLiteral("A ~ Z")},
                         {Text(ReportText::EffectiveDate, language), QStringLiteral("06/01/2024")}};
    // Sections are named M1, M2, and so on. Each has batch 10 and material, labour and overhead
    // costs of 312.9, 40 and 20.
    for (std::size_t s = 0; s < rows.size(); ++s) {
        MainItemSection section{QStringLiteral("M%1").arg(s + 1), QStringLiteral("Gear motor"), QStringLiteral("GM-60"),
                                QStringLiteral("SET"), 10, {312.9, 40, 20}, {}, {}};
        // Rows alternate between level 1 and level 2. Row r gets code 5101-r with four digits, so
        // rows can be told apart and counted in order across pages.
        for (int r = 0; r < rows[s]; ++r)
            section.Lines.push_back({1 + r % 2, QStringLiteral("5101-%1").arg(r, 4, 10, QChar('0')), QStringLiteral("Bolt"),
                                     QStringLiteral("M8"), QStringLiteral("PCS"), 2, 0.05, 4, 8, true, false});
        // Every section has the same two largest components for its chart.
        section.Largest = {{QStringLiteral("5101-0000"), QStringLiteral("Bolt"), 312.9}, {QStringLiteral("5101-0001"), QStringLiteral("Nut"), 12}};
        report.Sections.push_back(section);
    }
    return report;
}

// Gives one text a page. A file that fails to load gives no pages, besides the failed check.
std::vector<QString> PdfPageTexts(const QString& path)
{
    QPdfDocument pdf;
    EXPECT_EQ(pdf.load(path), QPdfDocument::Error::None) << path.toStdString();
    std::vector<QString> pages;
    for (int page = 0; page < pdf.pageCount(); ++page)
        pages.push_back(pdf.getAllText(page).text());
    return pages;
}

// The blocks that make up a main item's top. A page that ends with one of them has split a heading
// from the rows it belongs with.
bool EndsAMainItemsTop(Kind what)
{
    return what == Kind::Heading || what == Kind::ItemLine || what == Kind::CostLine || what == Kind::ColumnTitles;
}

// Nothing on a page runs into its foot, and every page has something on it.
void ExpectPagesHoldTheirBlocks(const ReportLayout& layout)
{
    // Body heights are sums of floating-point rows, so a block bottom may exceed BodyHeight by at
    // most 1e-6.
    for (std::size_t p = 0; p < layout.Pages.size(); ++p) {
        ASSERT_FALSE(layout.Pages[p].Blocks.empty()) << "page " << p;
        for (const PageBlock& block : layout.Pages[p].Blocks)
            EXPECT_LE(block.Rect.bottom(), layout.BodyHeight + 1e-6) << "page " << p << " block " << static_cast<int>(block.What);
    }
}

TEST(ReportPages, EveryPageSaysItsNumberAndThePagesInTheReportsLanguage)
{
    test::EnsureApplication();
    test::TempDir dir;
    struct Case { Language language; const char16_t* pattern; };
    const Case cases[] = {
        {Language::Chs, u"第 %1 页 / 共 %2 页"},
        {Language::Cht, u"第 %1 頁 / 共 %2 頁"},
        {Language::Eng, u"Page %1 of %2"},
    };
    for (const Case& c : cases) {
        // Main items with 40, 60 and 5 rows fill at least three pages. The layout must give the
        // same page count as the PDF, since the PDF is drawn from it.
        const CostReport report = Report(c.language, {40, 60, 5});
        const QString path = QString::fromStdString(dir.File("report.pdf"));
        const int pages = WriteReportPdf(report, path);
        ASSERT_GE(pages, 3);
        EXPECT_EQ(static_cast<int>(LayOutReport(report).Pages.size()), pages);
        const std::vector<QString> texts = PdfPageTexts(path);
        ASSERT_EQ(static_cast<int>(texts.size()), pages);
        for (int page = 0; page < pages; ++page) {
            // For example, page 2 of 4 in English reads "Page 2 of 4".
            const QString number = QString::fromUtf16(c.pattern).arg(page + 1).arg(pages);
            EXPECT_TRUE(texts[static_cast<std::size_t>(page)].contains(number)) << number.toStdString() << " on page " << page + 1;
        }
    }
}

TEST(ReportPages, APrinterOfAnotherResolutionGetsTheSamePagesWithTheTextInTheSamePlaces)
{
    test::EnsureApplication();
    test::TempDir dir;
    const CostReport report = Report(Language::Eng, {40, 3});
    const QString pdf = QString::fromStdString(dir.File("report.pdf"));
    const int pages = WriteReportPdf(report, pdf);
    // A direct print: a printer of 1200 dots per inch (writing a file here) on the PDF's paper.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir.File("printed.pdf")));
    printer.setPageLayout(ReportPageLayout());
    // PaintReport must fill the same number of pages on the 1200 dpi printer as the PDF has.
    EXPECT_EQ(PaintReport(report, printer), pages);

    QPdfDocument written, printed;
    ASSERT_EQ(written.load(pdf), QPdfDocument::Error::None);
    ASSERT_EQ(printed.load(printer.outputFileName()), QPdfDocument::Error::None);
    ASSERT_EQ(printed.pageCount(), pages);
    for (int page = 0; page < pages; ++page) {
        const QPdfSelection a = written.getAllText(page), b = printed.getAllText(page);
        EXPECT_EQ(a.text(), b.text()) << "page " << page + 1;
        const QRectF inA = a.boundingRectangle(), inB = b.boundingRectangle();
        // The text's bounding box on each page may move by at most 1.5 points between the two
        // resolutions.
        for (const qreal difference : {inA.left() - inB.left(), inA.top() - inB.top(), inA.right() - inB.right(), inA.bottom() - inB.bottom()})
            EXPECT_NEAR(difference, 0, 1.5) << "page " << page + 1 << " (points)";
    }
}

TEST(ReportPages, AMainItemsHeadingStartsANewPageUnlessItsFirstRowsFitBelowIt)
{
    test::EnsureApplication();
    int pushed = 0;
    // The first main item's rows move the second one's heading down page 1 and past its foot.
    for (int rows = 20; rows <= 75; ++rows) {
        const ReportLayout layout = LayOutReport(Report(Language::Eng, {rows, 6, 2}));
        ExpectPagesHoldTheirBlocks(layout);
        for (std::size_t p = 0; p < layout.Pages.size(); ++p) {
            const std::vector<PageBlock>& blocks = layout.Pages[p].Blocks;
            EXPECT_FALSE(EndsAMainItemsTop(blocks.back().What)) << rows << " rows: page " << p << " ends with a main item's top";
            for (std::size_t b = 0; b < blocks.size(); ++b) {
                if (blocks[b].What != Kind::Heading)
                    continue;
                // Its item line, cost line, titles and first rows (all of them when fewer than 3) follow on its page.
                const std::size_t rowsKept = blocks[b].Section == 2 ? 2 : 3;
                // The heading, item line, cost line and titles are 4 blocks. For example, a
                // heading at b = 5 with 3 kept rows needs at least 12 blocks on its page.
                ASSERT_GE(blocks.size(), b + 4 + rowsKept) << rows << " rows: main item " << blocks[b].Section;
                const Kind expected[] = {Kind::ItemLine, Kind::CostLine, Kind::ColumnTitles};
                for (std::size_t k = 0; k < std::size(expected); ++k)
                    EXPECT_EQ(blocks[b + 1 + k].What, expected[k]) << rows << " rows";
                for (std::size_t r = 0; r < rowsKept; ++r) {
                    EXPECT_EQ(blocks[b + 4 + r].What, Kind::Row) << rows << " rows";
                    EXPECT_EQ(blocks[b + 4 + r].Section, blocks[b].Section) << rows << " rows";
                }
                // The heading went over although it (and the titles) would have fitted at the foot.
                if (b == 0 && p > 0) {
                    // The room left at the previous page's foot. If it exceeds the height from
                    // this heading to the bottom of its titles plus 14, the top alone would have
                    // fitted. The heading moved on only because its first rows did not fit, and
                    // that case is counted.
                    const qreal room = layout.BodyHeight - layout.Pages[p - 1].Blocks.back().Rect.bottom();
                    pushed += room > blocks[b + 3].Rect.bottom() - blocks[b].Rect.top() + 14;
                }
            }
        }
    }
    // Without any such case the loop proves nothing about the rule, so at least one is required.
    EXPECT_GT(pushed, 0) << "no heading fell at a page's foot: the fixture does not show the rule";
}

TEST(ReportPages, ATableThatGoesOnToTheNextPageRepeatsItsColumnTitlesThere)
{
    test::EnsureApplication();
    // One main item of 150 rows must run over at least three pages.
    const ReportLayout layout = LayOutReport(Report(Language::Chs, {150}));
    ASSERT_GE(layout.Pages.size(), 3u);
    ExpectPagesHoldTheirBlocks(layout);
    const auto titles = std::find_if(layout.Pages[0].Blocks.begin(), layout.Pages[0].Blocks.end(),
                                     [](const PageBlock& block) { return block.What == Kind::ColumnTitles; });
    ASSERT_NE(titles, layout.Pages[0].Blocks.end());
    std::vector<int> rows;
    for (std::size_t p = 0; p < layout.Pages.size(); ++p) {
        const std::vector<PageBlock>& blocks = layout.Pages[p].Blocks;
        for (const PageBlock& block : blocks)
            if (block.What == Kind::Row)
                rows.push_back(block.Row);
        // Pages without rows, such as a page holding only the chart, need no column titles.
        if (p == 0 || std::none_of(blocks.begin(), blocks.end(), [](const PageBlock& block) { return block.What == Kind::Row; }))
            continue;
        EXPECT_EQ(blocks[0].What, Kind::ColumnTitles) << "page " << p + 1;
        EXPECT_EQ(blocks[0].Section, 0) << "page " << p + 1;
        // The repeated titles must be the same texts as on page 1, still marked as section 0.
        EXPECT_EQ(blocks[0].Texts, titles->Texts) << "page " << p + 1;
        EXPECT_EQ(blocks[1].What, Kind::Row) << "page " << p + 1;
    }
    std::vector<int> expected(150);
    std::iota(expected.begin(), expected.end(), 0);
    // Row indices gathered page by page must be exactly 0 to 149. A row lost or drawn twice at a
    // page break would show here.
    EXPECT_EQ(rows, expected) << "every row once, in order";
}

TEST(ReportPages, EnglishColumnTitlesAreBrokenOnlyBetweenWords)
{
    test::EnsureApplication();
    test::TempDir dir;
    CostReport report = Report(Language::Eng, {6});
    // Long names and specifications squeeze the other columns as far as they go.
    for (ReportLine& line : report.Sections[0].Lines) {
        line.Code = QStringLiteral("5101-000000017-A");
        line.Name = QStringLiteral("Hexagon socket head cap screw with nylon insert and zinc flake coating");
        line.Model = QStringLiteral("M8x1.25x40 DIN 912 / ISO 4762 property class 12.9, zinc flake");
        line.Quantity = 12345.125;
        line.UnitCost = 123456.1234;
        line.Amount = 1524036123.45;
    }
    const ReportLayout layout = LayOutReport(report);
    const PageBlock* titles = nullptr;
    for (const PageBlock& block : layout.Pages[0].Blocks)
        if (block.What == Kind::ColumnTitles)
            titles = &block;
    ASSERT_NE(titles, nullptr);
    const ReportText columns[] = {ReportText::Level, ReportText::Component, ReportText::Name, ReportText::Model, ReportText::Unit,
                                  ReportText::Quantity, ReportText::LossRate, ReportText::UnitCost, ReportText::Amount, ReportText::Included};
    ASSERT_EQ(titles->Texts.size(), static_cast<qsizetype>(std::size(columns)));
    for (std::size_t c = 0; c < std::size(columns); ++c) {
        const QString title = Text(columns[c], Language::Eng);
        // A title may be broken only at a space. Joining its lines with spaces must give the title
        // back, so "Quan\ntity" would fail.
        EXPECT_EQ(titles->Texts[static_cast<qsizetype>(c)].split('\n').join(' '), title) << "broken inside a word";
    }
    // The cells of the rows are whole too: the numbers on one line each.
    for (const PageBlock& block : layout.Pages[0].Blocks) {
        if (block.What == Kind::Row) {
            // Index 8 is the Amount column. Its ten-digit value must stay on one line.
            EXPECT_EQ(block.Texts[8], QStringLiteral("1524036123.45"));
        }
    }

    const QString path = QString::fromStdString(dir.File("titles.pdf"));
    WriteReportPdf(report, path);
    const QString page = PdfPageTexts(path).at(0);
    // The words of the titles and the amount must still be found in the PDF's page text.
    for (const char* word : {"Component", "Specification", "Quantity", "standard", "1524036123.45"})
        EXPECT_TRUE(page.contains(QString::fromLatin1(word))) << word << " in " << page.toStdString();
}

// A chart's texts: inside the chart, as large as their text, clear of each other and of the shapes.
void ExpectChartTextsWholeAndApart(const ChartLayout& chart, const std::string& what)
{
    const std::vector<ChartText> texts = chart.Texts();
    // The shapes that no text may cover: the bars, the legend keys and the pie, when it is
    // present.
    std::vector<QRectF> shapes = chart.Bars;
    shapes.insert(shapes.end(), chart.Keys.begin(), chart.Keys.end());
    if (!chart.Pie.isEmpty())
        shapes.push_back(chart.Pie);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const ChartText& text = texts[i];
        const QFontMetricsF metrics(FontOf(text.Font));
        const QStringList lines = text.Text.split('\n');
        for (const QString& line : lines)
            EXPECT_GE(text.Rect.width(), metrics.horizontalAdvance(line)) << what << ": " << text.Text.toStdString() << " is cut";
        // The box must be as tall as its lines at the font's line height. For example, two lines
        // at 12 points need 24.
        EXPECT_GE(text.Rect.height() + 1e-6, lines.size() * metrics.height()) << what << ": " << text.Text.toStdString();
        EXPECT_TRUE(chart.Area.contains(text.Rect)) << what << ": " << text.Text.toStdString() << " outside the chart";
        // Starting at i + 1 checks each pair of texts once.
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(text.Rect.intersects(texts[j].Rect)) << what << ": " << text.Text.toStdString() << " / " << texts[j].Text.toStdString();
        for (const QRectF& shape : shapes)
            EXPECT_FALSE(text.Rect.intersects(shape)) << what << ": " << text.Text.toStdString() << " over a shape";
    }
}

TEST(CostChart, TextsAreWholeAndApartAndTheBarsFollowTheAmounts)
{
    test::EnsureApplication();
    struct Case {
        const char* what;
        Language language;
        UnitCost cost;
        std::vector<ComponentShare> largest;
    };
    // The cases cover amounts from 0.01 to over a million, a single component, codes longer than
    // any column, and a chart with no cost at all.
    const Case cases[] = {
        {"amounts of every size", Language::Eng, {312.9, 40, 20},
         {{"5101-0001", "", 312.9}, {"5101-0002", "", 120.5}, {"P3", "", 12}, {"P4", "", 0.5}, {"5101-000000017-A", "", 0.01}}},
        {"large amounts", Language::Eng, {1234567.89, 234567.1, 99999.99}, {{"A-1", "", 1234567.89}, {"A-2", "", 1}}},
        {"one part only", Language::Chs, {312.9, 0, 0}, {{"P1", "", 312.9}}},
        {"long codes", Language::Cht, {5, 5, 5},
         {{"HEX-SOCKET-HEAD-CAP-SCREW-M8X40-DIN912", "", 9}, {"B", "", 8}, {"C", "", 7}, {"D", "", 6}, {"E", "", 5}}},
        {"nothing to split", Language::Eng, {0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        CostReport report = Report(c.language, {3});
        report.Sections[0].Cost = c.cost;
        report.Sections[0].Largest = c.largest;
        // The chart at the size it has on its page.
        QRectF area;
        const ReportLayout layout = LayOutReport(report);
        for (const ReportPage& page : layout.Pages)
            for (const PageBlock& block : page.Blocks)
                if (block.What == Kind::Chart)
                    area = block.Rect;
        ASSERT_FALSE(area.isEmpty()) << c.what;
        const ChartLayout chart = LayOutCostChart(report.Sections[0], c.language, area);
        ExpectChartTextsWholeAndApart(chart, c.what);

        ASSERT_EQ(chart.Values.size(), c.largest.size()) << c.what;
        ASSERT_EQ(chart.Bars.size(), c.largest.size()) << c.what;
        for (std::size_t i = 0; i < c.largest.size(); ++i) {
            EXPECT_EQ(chart.Values[i].Text, AmountText(c.largest[i].Amount)) << c.what;
            // Bar widths follow the amounts relative to the first bar. For example, 120.5 against
            // 312.9 gives a bar about 0.385 of the first one's width.
            EXPECT_NEAR(chart.Bars[i].width() / chart.Bars[0].width(), c.largest[i].Amount / c.largest[0].Amount, 1e-6) << c.what;
            // The code labels stay left of the axis, clear of the bars.
            EXPECT_LE(chart.Codes[i].Rect.right(), chart.Axis.x1()) << c.what;
        }
        // Only cost parts above zero get a label and a slice. With all three at zero there is no
        // pie.
        const int parts = (c.cost.Material > 0) + (c.cost.Labour > 0) + (c.cost.Overhead > 0);
        EXPECT_EQ(static_cast<int>(chart.SplitLabels.size()), parts) << c.what;
        qreal turned = 0;
        for (const ChartSlice& slice : chart.Slices)
            turned += slice.SpanAngle;
        // The slices' spans are summed and their absolute value taken, so the direction they turn
        // does not matter. They must close the full circle.
        EXPECT_NEAR(std::abs(turned), parts ? 360 : 0, 1e-6) << c.what;
        EXPECT_GE(chart.Pie.width(), parts ? 80 : 0) << c.what << ": the pie is still a pie";
    }
}

TEST(ReportPages, TheViewerShowsAndPrintsThePagesOfTheGeneratorsPdf)
{
    test::EnsureApplication();
    test::TempDir dir;
    const demodb::Installation home(dir.File("home"));
    home.Setup();
    const CostReport report = Report(Language::Chs, {45, 30, 3});
    // The viewer finds a job's report in Reports/<job id> under the installation's folder.
    const std::string folder = home.Folder() + "/Reports/J0000001";
    std::filesystem::create_directories(folder);
    const int pages = WriteReportPdf(report, QString::fromStdString(folder + "/report.pdf"));
    ASSERT_GE(pages, 3);

    const std::string printed = dir.File("printed.pdf");
    // The print prompt is replaced with one that sends the print to a PDF file and accepts. The
    // earlier prompts are kept, so they can be put back after the print.
    const queuemanager::ViewerPrompts saved = queuemanager::SetViewerPrompts({{}, [&](QPrinter& printer, QWidget*) {
                                                                                   printer.setOutputFormat(QPrinter::PdfFormat);
                                                                                   printer.setOutputFileName(QString::fromStdString(printed));
                                                                                   return true;
                                                                               }});
    queuemanager::ReportViewerWindow viewer(home.Folder(), home.DatabasePath(), "DS", Language::Chs);
    ASSERT_TRUE(viewer.ShowJob("J0000001"));
    EXPECT_EQ(viewer.PageCount(), pages);
    // The viewer's text must hold the page label that PageNumberText gives for pages - 1 of pages.
    EXPECT_TRUE(viewer.ReportText().contains(PageNumberText(Language::Chs, pages - 1, pages)));
    EXPECT_TRUE(viewer.Print());
    queuemanager::SetViewerPrompts(saved);

    QPdfDocument paper;
    ASSERT_EQ(paper.load(QString::fromStdString(printed)), QPdfDocument::Error::None);
    EXPECT_EQ(paper.pageCount(), pages);
    QPdfDocument original;
    ASSERT_EQ(original.load(QString::fromStdString(folder + "/report.pdf")), QPdfDocument::Error::None);
    // Page sizes within 1 point show that the viewer prints on the paper size of the generator's
    // PDF.
    EXPECT_NEAR(paper.pagePointSize(0).width(), original.pagePointSize(0).width(), 1) << "printed on the PDF's paper";
    EXPECT_NEAR(paper.pagePointSize(0).height(), original.pagePointSize(0).height(), 1);
}

} // namespace
} // namespace kvtr::generator
