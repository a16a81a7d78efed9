// The report's files written one main item at a time are the report made whole in memory: the
// same figures in the same order, the same pages with the same breaks.

#include "generator/ReportCsv.h"
#include "generator/ReportHtml.h"
#include "generator/ReportPages.h"
#include "generator/ReportPdf.h"
#include "generator/ReportStream.h"

#include "GeneratedBills.h"

#include "support/QtApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPdfDocument>
#include <QPdfSelection>

#include <vector>

namespace kvtr::generator {
namespace {

QByteArray ReadFile(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return file.readAll();
}

std::vector<QString> PdfPageTexts(const std::string& path)
{
    QPdfDocument pdf;
    EXPECT_EQ(pdf.load(QString::fromStdString(path)), QPdfDocument::Error::None) << path;
    std::vector<QString> pages;
    for (int page = 0; page < pdf.pageCount(); ++page)
        pages.push_back(pdf.getAllText(page).text());
    return pages;
}

ReportConditions Conditions(bool pagePerItem)
{
    ReportConditions conditions;
    conditions.Items.Begin = "M";
    conditions.Items.Final = "M-9999";
    conditions.EffectiveDate = "20240601";
    conditions.ApplyLoss = true;
    conditions.PagePerItem = pagePerItem;
    conditions.Footer = {"every page", true, "F1", {"Internal use"}};
    conditions.SignIn = {"every page", false, "S1", {"Checked by: Lin"}};
    return conditions;
}

TEST(ReportStream, TheFilesWrittenMainItemByMainItemAreTheReportMadeWhole)
{
    kvtr::test::EnsureApplication();
    // Twelve main items of about three pages each; two of them use a part without a price, and
    // the last one a part whose long texts widen the columns of every main item's table.
    BomData data = test::GeneratedBills(12);
    data.AddItem({"P-0099", "Unpriced gear", "z40", "PCS", 0, 0, 1, 0, 0});
    data.AddLine({"M-0004", 900, "P-0099", 1, 0, "20200101", "", true});
    data.AddLine({"M-0009", 900, "P-0099", 1, 0, "20200101", "", true});
    data.AddItem({"P-0098-LONG-CODE", "Hexagon socket head cap screw with nylon insert", "M8x1.25x40 DIN 912 class 12.9", "PCS", 1, 1, 1, 0, 0});
    data.AddLine({"M-0012", 900, "P-0098-LONG-CODE", 1, 0, "20200101", "", true});
    struct Case {
        bool pagePerItem;
        demodb::Language language;
    };
    for (const Case& c : {Case{false, demodb::Language::Eng}, Case{true, demodb::Language::Chs}}) {
        SCOPED_TRACE(c.pagePerItem ? "a new page for each main item" : "main items one after another");
        const ReportContext context{"Test Works", "J0000001", "DS", c.language, "20240610", FailedItems::ListInReport};
        const CostReport whole = BuildCostReport(data, Conditions(c.pagePerItem), context);
        ASSERT_EQ(whole.Sections.size(), 10u);
        ASSERT_EQ(whole.Failures.size(), 2u);

        kvtr::test::TempDir dir;
        CostReportStream stream(data, Conditions(c.pagePerItem), context);
        const WrittenReport written = WriteReportFiles(stream, dir.Path());
        EXPECT_EQ(written.MainItems, 10);
        EXPECT_EQ(written.Rows, whole.RowCount());
        EXPECT_EQ(ReadFile(dir.File("report.csv")), WriteReportCsv(whole));
        EXPECT_EQ(ReadFile(dir.File("report.html")), WriteReportHtml(whole));

        // The pages of the whole report, painted from the layout that holds them all.
        const ReportLayout layout = LayOutReport(whole);
        EXPECT_EQ(written.Pages, static_cast<int>(layout.Pages.size()));
        WriteReportPdf(whole, QString::fromStdString(dir.File("whole.pdf")));
        const std::vector<QString> streamed = PdfPageTexts(dir.File("report.pdf"));
        const std::vector<QString> reference = PdfPageTexts(dir.File("whole.pdf"));
        ASSERT_EQ(streamed.size(), reference.size());
        for (std::size_t page = 0; page < streamed.size(); ++page)
            EXPECT_EQ(streamed[page].toStdString(), reference[page].toStdString()) << "page " << page + 1;
        EXPECT_TRUE(streamed.back().contains(PageNumberText(c.language, written.Pages - 1, written.Pages)));

        // The fixture shows the rules: tables go on over pages, and with a page per main item
        // every main item starts one.
        int headingsAtTop = 0, repeatedTitles = 0;
        for (const ReportPage& page : layout.Pages) {
            headingsAtTop += page.Blocks.front().What == PageBlock::Kind::Heading;
            repeatedTitles += page.Blocks.front().What == PageBlock::Kind::ColumnTitles;
        }
        EXPECT_GT(repeatedTitles, 5);
        if (c.pagePerItem) {
            EXPECT_EQ(headingsAtTop, 9) << "every main item but the first, which follows the conditions";
        }
    }
}

} // namespace
} // namespace kvtr::generator
