/*
 * Tests the cost report from its conditions to each writer. Values packs the eleven value rows
 * that ReportConditions::FromValues reads, and Build turns them into a CostReport with
 * BuildCostReport over the hand-costed bills of BillFixture and a fixed run date of 20240610. The
 * report is then checked directly or through WriteReportHtml, WriteReportCsv, LayOutReport and
 * WriteReportPdf. Tests that lay out pages or draw charts call EnsureApplication first, because
 * those writers measure their texts.
 */
#include "generator/CostChart.h"
#include "generator/CostReport.h"
#include "generator/ReportCsv.h"
#include "generator/ReportHtml.h"
#include "generator/ReportPages.h"
#include "generator/ReportPdf.h"

#include "BillFixture.h"
#include "GeneratedBills.h"

#include "support/QtApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPdfWriter>
#include <QXmlStreamReader>

#include <map>

// How a failed expectation shows a Qt text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace kvtr::generator {
namespace {

// Builds the value rows with defaults a test can override. Row 3 picks the presentation: 1 reports
// per standard batch, 2 per unit. Row 4 turns loss on with "Y". Row 6 asks for a new page per main
// item. Row 7 holds the cost basis: with 1, A's P2 and P1 are priced at their purchase prices 10
// and 4.
Variant Values(Variant items, const char16_t* date = u"20240601", int quantities = 1, const char16_t* loss = u"N",
               const char16_t* included = u"Y", const char16_t* page = u"N", int basis = 1)
{
    // The array is indexed from 1 to 11, so a row number used by the tests is its own index.
    VariantArray values(1, 11);
    values[1] = std::move(items);
    values[2] = Variant(date);
    values[3] = VarArrayOf({Variant(quantities), Variant(u"")});
    values[4] = Variant(loss);
    values[5] = Variant(included);
    values[6] = Variant(page);
    values[7] = VarArrayOf({Variant(basis), Variant(u"")});
    // Row 8 is the header and row 9 the footer; "<Lin>" lets the HTML test check escaping.
    values[8] = VarArrayOf({Variant(u"every page"), Variant(false), Variant(u"S1"), Variant(u"Checked by: <Lin>"), Variant(u""), Variant(u"")});
    values[9] = VarArrayOf({Variant(u"every page"), Variant(true), Variant(u"F1"), Variant(u"Internal use"), Variant(u""), Variant(u"")});
    // Row 10 picks the date type; with MMDDYYYY the print date 20240605 in row 11 appears as
    // 06/05/2024.
    values[10] = VarArrayOf({Variant(2), Variant(u"MMDDYYYY")});
    values[11] = Variant(u"20240605");
    return Variant(std::move(values));
}

Variant Range(const char16_t* begin, const char16_t* final)
{
    // The leading marker is followed by the first and last code; an empty code leaves that end
    // open.
    return VarArrayOf({Variant(u"\x04"), Variant(begin), Variant(final)});
}

CostReport Build(const Variant& values)
{
    ReportContext context{QStringLiteral("Test Works"), QStringLiteral("J0000001"), QStringLiteral("DS"), demodb::Language::Eng, "20240610"};
    return BuildCostReport(test::BillFixture(), ReportConditions::FromValues(values), context);
}

// Each case gives a selection and the main item codes expected in order, one section per selected
// item that has a bill.
TEST(CostReport, SelectsMainItemsByRangeOrList)
{
    struct Case {
        Variant items;
        std::vector<QString> expected;
    };
    const Case cases[] = {
        {Range(u"", u""), {"A", "B", "S"}},
        {Range(u"B", u""), {"B", "S"}},
        {Range(u"S", u"A"), {"A", "B", "S"}}, // an inverted range is read in order
        {Range(u"C", u"D"), {}},
        {VarArrayOf({Variant(u"\x05"), VarArrayOf({Variant(u"S"), Variant(u"Gearbox")}), VarArrayOf({Variant(u"P1")}),
                     VarArrayOf({Variant(u"A")}), VarArrayOf({Variant(u"S")})}),
         {"S", "A"}}, // bought items have no bill to report; each item once, in list order
        {VarArrayOf({Variant(u"\x05")}), {}},
    };
    // The items are printed when a case fails, because the expected lists alone do not show which
    // selection broke.
    for (const Case& c : cases) {
        const CostReport report = Build(Values(c.items));
        std::vector<QString> codes;
        for (const MainItemSection& section : report.Sections)
            codes.push_back(section.Code);
        EXPECT_EQ(codes, c.expected) << c.items.Debug();
    }
}

TEST(CostReport, ExplodesTheBillPerStandardBatchOrPerUnit)
{
    // Loss on, reported per standard batch: A's batch of 10 becomes the section quantity.
    const CostReport batch = Build(Values(Range(u"A", u"A"), u"20240601", 1, u"Y"));
    ASSERT_EQ(batch.Sections.size(), 1u);
    const MainItemSection& a = batch.Sections[0];
    EXPECT_EQ(a.Quantity, 10);
    struct Row {
        int level;
        const char* code;
        double quantity;
        bool made;
    };
    // Per batch of 10 with loss: S 21, in it P1 21 and P2 46.2; P1 33; P2 5. P3 is outside
    // the standard cost and P4 out of date.
    const Row rows[] = {{1, "S", 21, true}, {2, "P1", 21, false}, {2, "P2", 46.2, false}, {1, "P1", 33, false}, {1, "P2", 5, false}};
    // Lines follow a depth-first walk, so S's components sit at level 2 right after S and before
    // A's own P1.
    ASSERT_EQ(a.Lines.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(a.Lines[i].Level, rows[i].level) << i;
        EXPECT_EQ(a.Lines[i].Code, rows[i].code) << i;
        EXPECT_NEAR(a.Lines[i].Quantity, rows[i].quantity, 1e-9) << i;
        EXPECT_EQ(a.Lines[i].Made, rows[i].made) << i;
    }
    // Per unit, material is 2.1 x (4 + 2.2 x 10) + 3.3 x 4 + 0.5 x 10 = 72.8, labour 2 + 2.1 x 0.5
    // = 3.05 and overhead 1 + 2.1 x 0.25 = 1.525; a batch is ten times that.
    EXPECT_NEAR(a.Cost.Total(), 10 * (72.8 + 3.05 + 1.525), 1e-9);
    // P2: 46.2 + 5 at 10; P1: 21 + 33 at 4.
    ASSERT_EQ(a.Largest.size(), 2u);
    EXPECT_EQ(a.Largest[0].Code, "P2");
    // P2 comes first because (46.2 + 5) x 10 = 512 beats P1's (21 + 33) x 4 = 216.
    EXPECT_NEAR(a.Largest[0].Amount, 512, 1e-9);
    EXPECT_NEAR(a.Largest[1].Amount, 216, 1e-9);

    // Presentation 2 reports one unit, so every quantity and the total shrink tenfold: S becomes
    // 2.1.
    const CostReport unit = Build(Values(Range(u"A", u"A"), u"20240601", 2, u"Y"));
    EXPECT_EQ(unit.Sections[0].Quantity, 1);
    EXPECT_NEAR(unit.Sections[0].Lines[0].Quantity, 2.1, 1e-9);
    EXPECT_NEAR(unit.Sections[0].Cost.Total(), 72.8 + 3.05 + 1.525, 1e-9);
}

// Each case spoils one row of otherwise valid values; the error text must name that row's number
// and meaning.
TEST(CostReport, ConditionsThatCannotBeReadNameTheirRow)
{
    struct Case {
        int row;
        Variant value;
        const char* expected;
    };
    const Case cases[] = {
        {1, Variant(u"A"), "value row 1 (main items)"},
        {2, Variant(u"2024-06"), "value row 2 (effective date)"},
        {3, VarArrayOf({Variant(3), Variant(u"")}), "value row 3 (presentation)"},
        {4, Variant(u"maybe"), "value row 4 (loss rate)"},
        {7, Variant(u""), "value row 7 (cost basis)"},
    };
    for (const Case& c : cases) {
        Variant values = Values(Range(u"", u""));
        values[c.row] = c.value;
        // Reaching ADD_FAILURE means the bad row was accepted; the expected text is shown as the
        // reason.
        try {
            ReportConditions::FromValues(values);
            ADD_FAILURE() << c.expected;
        } catch (const ECostError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    // A blank effective date means the day of the run; dates may come with separators.
    Variant values = Values(Range(u"", u""), u"");
    // With a blank date the run date passed to RollUpOptions becomes the effective date.
    EXPECT_EQ(ReportConditions::FromValues(values).RollUpOptions("20240610").Date, "20240610");
    values[2] = Variant(u"2024/06/01");
    EXPECT_EQ(ReportConditions::FromValues(values).EffectiveDate, "20240601");
}

// The charts of a web page: one per main item, in the page itself.
std::vector<QString> ChartsOf(const QString& html)
{
    // Scans for each opening tag; the 6 is the length of "</svg>", so each piece ends with its
    // closing tag.
    std::vector<QString> charts;
    for (qsizetype at = html.indexOf("<svg"); at >= 0; at = html.indexOf("<svg", at + 1))
        charts.push_back(html.mid(at, html.indexOf("</svg>", at) + 6 - at));
    return charts;
}

TEST(CostReport, HtmlIsSelfContainedAndEscapesTheTexts)
{
    kvtr::test::EnsureApplication(); // the charts measure their texts
    // The range A to B selects A and B, giving two charts.
    const CostReport report = Build(Values(Range(u"A", u"B")));
    const QString html = QString::fromUtf8(WriteReportHtml(report));
    const std::vector<QString> charts = ChartsOf(html);
    ASSERT_EQ(charts.size(), 2u);
    for (const QString& chart : charts) {
        // Reading every token shows that each chart is well-formed XML on its own, so it can be
        // embedded inline.
        QXmlStreamReader xml(chart);
        while (!xml.atEnd())
            xml.readNext();
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " in " << chart.toStdString();
        EXPECT_LT(chart.toUtf8().size(), 4096) << "a chart is a few shapes and texts, not a picture";
    }
    // A's chart: material, labour and overhead as slices, and the two bought components (P2 for
    // 450, P1 for 200 a batch) as bars with their amounts.
    EXPECT_EQ(charts[0].count("<path"), 3) << charts[0].toStdString();
    EXPECT_EQ(charts[0].count("<rect"), 3 + 2) << "three keys of the slices, two bars";
    for (const char* text : {">Cost split<", ">Five largest components<", ">P2<", ">450.00<", ">P1<", ">200.00<"})
        EXPECT_TRUE(charts[0].contains(QLatin1String(text))) << text;

    EXPECT_TRUE(html.contains("Test Works"));
    EXPECT_TRUE(html.contains("06/05/2024")) << "print date in the chosen date type";
    // The header text is escaped, and the raw form must not leak anywhere in the page.
    EXPECT_TRUE(html.contains("Checked by: &lt;Lin&gt;"));
    EXPECT_FALSE(html.contains("<Lin>"));
    EXPECT_TRUE(html.contains("Internal use"));
    EXPECT_FALSE(html.contains("src=\"http")) << "nothing is fetched from elsewhere";
    EXPECT_FALSE(html.contains("<img")) << "nothing is fetched from elsewhere";
}

TEST(CostReport, EmptySelectionStillPrintsTheConditions)
{
    // No item falls between X and Y, so there are no rows, but the conditions are still printed.
    const CostReport report = Build(Values(Range(u"X", u"Y")));
    EXPECT_EQ(report.RowCount(), 0);
    const QString html = QString::fromUtf8(WriteReportHtml(report));
    EXPECT_TRUE(html.contains("No main item matches the conditions."));
    EXPECT_TRUE(html.contains("range: X ~ Y"));
    const QByteArray csv = WriteReportCsv(report);
    // A report with no sections still gets its header row, ended by a single newline.
    EXPECT_EQ(csv.count('\n'), 1) << "the header row only";
}

TEST(CostReport, CsvQuotesFieldsAndDisarmsFormulas)
{
    BomData data = test::BillFixture();
    // Adding P1 again replaces its master data with a name that starts a formula and a model that
    // holds a comma.
    data.AddItem({"P1", "=HYPERLINK(\"x\")", "M8, zinc", "PCS", 4, 5, 1, 0, 0});
    ReportContext context{"W", "J1", "DS", demodb::Language::Eng, "20240610"};
    const CostReport report = BuildCostReport(data, ReportConditions::FromValues(Values(Range(u"B", u"B"))), context);
    const QByteArray bytes = WriteReportCsv(report);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "a spreadsheet reads it as UTF-8";
    const QString csv = QString::fromUtf8(bytes);
    // B's row: one bracket of batch 1 taking 2 P1 at 4, so material and total are 8 with no labour
    // or overhead.
    EXPECT_TRUE(csv.contains("B,0,B,Bracket,BR-1,PCS,1,,8.0000,8.00,,8.00,0.00,0.00\r\n")) << csv.toStdString();
    // The formula name gets a leading apostrophe and is quoted, with inner quotes doubled; the
    // model is quoted for its comma.
    EXPECT_TRUE(csv.contains("B,1,P1,\"'=HYPERLINK(\"\"x\"\")\",\"M8, zinc\",PCS,2,0.0000,4.0000,8.00,Y,,,\r\n")) << csv.toStdString();
}

// A and S both take P2, which has no price; B is costed.
BomData FixtureWithoutP2Price()
{
    BomData data = test::BillFixture();
    // Purchase price 0 with standard cost 12: the purchase-price basis of row 7 finds no price for
    // P2.
    data.AddItem({"P2", "Gear", "z32", "PCS", 0, 12, 1, 0, 0});
    return data;
}

CostReport BuildWithFailures(const BomData& data, FailedItems onFailedItem, demodb::Language language = demodb::Language::Eng)
{
    // The sixth field of the context chooses how a main item that cannot be costed is handled.
    ReportContext context{"W", "J1", "DS", language, "20240610", onFailedItem};
    return BuildCostReport(data, ReportConditions::FromValues(Values(Range(u"", u""))), context);
}

TEST(CostReport, AMainItemThatCannotBeCostedStopsTheReportUnlessFailuresAreListed)
{
    const BomData data = FixtureWithoutP2Price();
    try {
        // With StopReport the first failure ends the build, and its reason is the error text.
        BuildWithFailures(data, FailedItems::StopReport);
        ADD_FAILURE() << "the report was made";
    } catch (const ECostError& e) {
        EXPECT_EQ(std::string(e.what()), "the item P2 has no standard purchase price");
    }

    const CostReport report = BuildWithFailures(data, FailedItems::ListInReport);
    ASSERT_EQ(report.Sections.size(), 1u);
    EXPECT_EQ(report.Sections[0].Code, "B");
    // B uses only P1, so P2's failure under A and S does not touch B's total of 2 x 4 = 8.
    EXPECT_NEAR(report.Sections[0].Cost.Total(), 8, 1e-9) << "a shared component that failed elsewhere leaves B as it is";
    ASSERT_EQ(report.Failures.size(), 2u);
    EXPECT_EQ(report.Failures[0].Item, "A");
    EXPECT_EQ(report.Failures[0].Name, "Gear motor");
    EXPECT_EQ(report.Failures[0].Reason, "the item P2 has no standard purchase price");
    EXPECT_EQ(report.Failures[1].Item, "S");
    // The summary counts only the main items that were costed and adds a count of those that
    // failed.
    EXPECT_EQ(report.SummaryText(), QByteArray::number(report.RowCount()) + " rows, 1 main items, 2 main items failed\nKVTR58S 7.1.0\n");

    // The reasons are in the report's language.
    const CostReport chinese = BuildWithFailures(data, FailedItems::ListInReport, demodb::Language::Cht);
    ASSERT_EQ(chinese.Failures.size(), 2u);
    EXPECT_EQ(chinese.Failures[0].Reason, QString::fromUtf16(u"品號 P2 沒有標準進價"));
}

TEST(CostReport, AReportForATraditionalInterfaceShowsTheMasterDataInTraditional)
{
    // Reinterprets a UTF-8 literal as plain chars, the form BomData takes its texts in.
    const auto utf8 = [](const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); };
    BomData data;
    data.AddItem({"A", utf8(u8"直流无刷马达"), "BL-150", utf8(u8"台"), 0, 0, 1, 0, 0});
    data.AddItem({"P", utf8(u8"输出轴组件"), utf8(u8"OS-936 铜"), "PCS", 4, 5, 1, 0, 0});
    data.AddItem({"Q", "\xF0\x9F\x94\xA9 bolt", "M8", "PCS", 1, 1, 1, 0, 0}); // no GB form: kept whole
    data.AddLine({"A", 10, "P", 2, 0, "20200101", "", true});
    data.AddLine({"A", 20, "Q", 1, 0, "20200101", "", true});
    struct Case { demodb::Language language; const char16_t* main; const char16_t* component; const char16_t* model; };
    const Case cases[] = {
        {demodb::Language::Cht, u"直流無刷馬達", u"輸出軸組件", u"OS-936 銅"},
        {demodb::Language::Chs, u"直流无刷马达", u"输出轴组件", u"OS-936 铜"},
    };
    // The same master data, in simplified characters, is shown in traditional characters for Cht
    // and unchanged for Chs.
    for (const Case& c : cases) {
        const ReportContext context{QStringLiteral("Works"), QStringLiteral("J1"), QStringLiteral("DS"), c.language, "20240610"};
        const CostReport report = BuildCostReport(data, ReportConditions::FromValues(Values(Range(u"A", u"A"))), context);
        ASSERT_EQ(report.Sections.size(), 1u);
        const MainItemSection& section = report.Sections[0];
        EXPECT_EQ(section.Name, QString::fromUtf16(c.main));
        ASSERT_EQ(section.Lines.size(), 2u);
        EXPECT_EQ(section.Lines[0].Name, QString::fromUtf16(c.component));
        EXPECT_EQ(section.Lines[0].Model, QString::fromUtf16(c.model));
        EXPECT_EQ(section.Lines[1].Name, QString::fromUtf8("\xF0\x9F\x94\xA9 bolt"));
        // The largest components carry the converted name too, not only the lines.
        EXPECT_EQ(section.Largest[0].Name, QString::fromUtf16(c.component));
    }
}

TEST(CostReport, EveryWriterListsTheMainItemsThatFailedWithTheirReasons)
{
    kvtr::test::EnsureApplication(); // the pages measure their texts
    BomData data = FixtureWithoutP2Price();
    // Adding A again with a name in angle brackets lets the failure table check escaping in each
    // writer.
    data.AddItem({"A", "Gear <motor>", "GM-60", "SET", 0, 0, 10, 2, 1});
    const CostReport report = BuildWithFailures(data, FailedItems::ListInReport);

    const QString html = QString::fromUtf8(WriteReportHtml(report));
    EXPECT_TRUE(html.contains("Main items that cannot be costed (2)")) << html.toStdString();
    EXPECT_TRUE(html.contains("<td align=\"left\">A</td><td align=\"left\">Gear &lt;motor&gt;</td>"
                              "<td align=\"left\">the item P2 has no standard purchase price</td>"));
    EXPECT_TRUE(html.contains("<h2>Main item B Bracket</h2>"));
    EXPECT_FALSE(html.contains("No main item matches")) << "main items were selected, they failed";

    // The pages list them too, after the conditions and before the main items.
    std::vector<QStringList> printed;
    QString heading;
    const ReportLayout layout = LayOutReport(report);
    // Only the first page is searched, since the failures come before the main items.
    for (const PageBlock& block : layout.Pages.at(0).Blocks) {
        if (block.What == PageBlock::Kind::FailuresHeading)
            heading = block.Texts.join(' ');
        if (block.What == PageBlock::Kind::Failure)
            printed.push_back(block.Texts);
    }
    EXPECT_EQ(heading, "Main items that cannot be costed (2)");
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[1].mid(0, 2), (QStringList{"S", "Gearbox"}));

    const QString csv = QString::fromUtf8(WriteReportCsv(report));
    // The failure table comes last in the CSV, after a blank line, and its texts are not
    // HTML-escaped.
    EXPECT_TRUE(csv.endsWith("\r\n\r\nMain items that cannot be costed,Name,Reason\r\n"
                             "A,Gear <motor>,the item P2 has no standard purchase price\r\n"
                             "S,Gearbox,the item P2 has no standard purchase price\r\n"))
        << csv.toStdString();

    // Without failures the report and its summary look as they always did.
    const CostReport whole = BuildWithFailures(test::BillFixture(), FailedItems::ListInReport);
    EXPECT_TRUE(whole.Failures.empty());
    EXPECT_FALSE(QString::fromUtf8(WriteReportHtml(whole)).contains("cannot be costed"));
    // With no failures the summary has no failed count.
    EXPECT_EQ(whole.SummaryText(), QByteArray::number(whole.RowCount()) + " rows, 3 main items\nKVTR58S 7.1.0\n");
}

CostReport BuildWithLimit(const BomData& data, Variant items, std::uint64_t maxRows)
{
    // The last field of the context is the row limit for one main item's bill.
    const ReportContext context{"W", "J1", "DS", demodb::Language::Eng, "20240610", FailedItems::StopReport, maxRows};
    return BuildCostReport(data, ReportConditions::FromValues(Values(std::move(items), u"20240601", 1, u"Y")), context);
}

TEST(CostReport, AMainItemWhoseBillPassesTheRowLimitIsListedPerLevelWithTheSameFigures)
{
    kvtr::test::EnsureApplication(); // the pages measure their texts
    // D00 uses D01 twice and a bolt, D01 uses D02 twice and a bolt ...: 3 x 1023 rows per path.
    const BomData data = test::DoublingBills(10);
    // D00's bill has exactly 3069 rows when listed path by path: a limit of 3069 keeps them, 3068
    // turns the section to one row per component and level.
    const CostReport byPath = BuildWithLimit(data, Range(u"D00", u"D00"), 3069);
    const CostReport byLevel = BuildWithLimit(data, Range(u"D00", u"D00"), 3068);
    const MainItemSection& path = byPath.Sections.at(0);
    const MainItemSection& level = byLevel.Sections.at(0);
    EXPECT_FALSE(path.PerLevel());
    EXPECT_EQ(path.Lines.size(), 3069u);
    ASSERT_TRUE(level.PerLevel());
    EXPECT_EQ(level.RowLimit, 3068u);

    // Each component once per level, level 1 first: the next stage, then the bolt.
    ASSERT_EQ(level.Lines.size(), 20u);
    for (std::size_t i = 0; i < level.Lines.size(); ++i) {
        // Two rows per level, level 1 first: even indices are the next stage D01, D02 and so on,
        // odd ones the bolt B.
        EXPECT_EQ(level.Lines[i].Level, static_cast<int>(i / 2 + 1)) << i;
        EXPECT_EQ(level.Lines[i].Code, i % 2 ? QString("B") : QString("D%1").arg(i / 2 + 1, 2, 10, QChar('0'))) << i;
    }
    // The same figures: the main item's costs, each component's quantity and amount on each
    // level, the largest components.
    EXPECT_EQ(level.Cost.Material, path.Cost.Material);
    EXPECT_EQ(level.Cost.Labour, path.Cost.Labour);
    EXPECT_EQ(level.Cost.Overhead, path.Cost.Overhead);
    // Sums the path rows by level and code, which must give the per-level row's quantity and
    // amount.
    std::map<std::pair<int, QString>, std::pair<double, double>> sums;
    for (const ReportLine& row : path.Lines) {
        sums[{row.Level, row.Code}].first += row.Quantity;
        sums[{row.Level, row.Code}].second += row.Amount;
    }
    ASSERT_EQ(sums.size(), level.Lines.size());
    for (const ReportLine& row : level.Lines) {
        const auto& [quantity, amount] = sums[{row.Level, row.Code}];
        // The tolerances scale with the value, because amounts grow with each doubling level.
        EXPECT_NEAR(row.Quantity, quantity, quantity * 1e-12) << row.Level << " " << row.Code.toStdString();
        EXPECT_NEAR(row.Amount, amount, amount * 1e-12) << row.Level << " " << row.Code.toStdString();
    }
    // Two uses of the next stage, 1 unit at 2 % loss and 2 at 5 %: the rate is their weighted mean.
    EXPECT_NEAR(level.Lines[0].LossRate, (1.02 * 0.02 + 2.1 * 0.05) / (1.02 + 2.1), 1e-12);
    ASSERT_EQ(level.Largest.size(), path.Largest.size());
    for (std::size_t i = 0; i < level.Largest.size(); ++i) {
        EXPECT_EQ(level.Largest[i].Code, path.Largest[i].Code);
        EXPECT_NEAR(level.Largest[i].Amount, path.Largest[i].Amount, path.Largest[i].Amount * 1e-12);
    }

    // A note says so on the pages and in the web page.
    const QString note = PerLevelNote(level, demodb::Language::Eng);
    EXPECT_TRUE(note.contains("more than 3068 rows")) << note.toStdString();
    EXPECT_TRUE(QString::fromUtf8(WriteReportHtml(byLevel)).contains("<p class=\"note\">" + note.toHtmlEscaped() + "</p>"));
    EXPECT_FALSE(QString::fromUtf8(WriteReportHtml(byPath)).contains("once per level"));
    QString printed;
    const ReportLayout layout = LayOutReport(byLevel);
    for (const PageBlock& block : layout.Pages.at(0).Blocks)
        if (block.What == PageBlock::Kind::LevelNote)
            printed = block.Texts.join(' ').replace('\n', ' ');
    EXPECT_EQ(printed.simplified(), note.simplified());
    // Title row, then one row for the main item, then its 20 per-level rows.
    EXPECT_EQ(WriteReportCsv(byLevel).count('\n'), 1 + 1 + 20) << "title row, main item, its rows";
}

TEST(CostReport, UnderTheDefaultLimitOnlyTheBillsWithTooManyPathsAreListedPerLevel)
{
    // Sixteen levels of doubling: D00 has 3 x 65535 rows per path, D15 three.
    const BomData data = test::DoublingBills(16);
    const CostReport report = BuildWithLimit(data, Range(u"D00", u"D15"), DefaultMaxReportRows);
    ASSERT_EQ(report.Sections.size(), 16u);
    for (int k = 0; k < 16; ++k) {
        const MainItemSection& section = report.Sections[static_cast<std::size_t>(k)];
        // Rows per path for D(k): three for each item on each path below it, 3 x (2^(16-k) - 1);
        // D00 gives 196605 and D15 gives 3.
        const std::uint64_t paths = 3 * ((1ULL << (16 - k)) - 1);
        EXPECT_EQ(section.PerLevel(), paths > DefaultMaxReportRows) << k;
        // A per-level section has two rows for each of its 16 - k levels.
        EXPECT_EQ(section.Lines.size(), section.PerLevel() ? 2u * (16 - k) : paths) << k;
    }
    // Listing the deep bills per level keeps the whole report small, not the hundreds of thousands
    // of rows of a path listing.
    EXPECT_LT(report.RowCount(), 20000);
}

TEST(CostReport, ADeepBillIsExplodedWithoutRunningOutOfStackAndItsLevelTextsStayShort)
{
    const BomData data = test::ChainBills(20000);
    CostReport report;
    // OnSmallStack runs the build with little stack, so an explosion that recursed per level would
    // fail here.
    test::OnSmallStack([&] { report = BuildWithLimit(data, Range(u"L00000", u"L00000"), 1000000); });
    ASSERT_EQ(report.Sections.size(), 1u);
    const MainItemSection& section = report.Sections[0];
    EXPECT_FALSE(section.PerLevel());
    // Each of the 20000 levels adds a bolt at 2 plus 0.5 labour and 0.25 overhead, and the bottom
    // adds a blank at 3.
    EXPECT_EQ(section.Cost.Total(), 3 + 2.0 * 20000 + 0.75 * 20000);
    // Down the chain first, then the bolts of each stage on the way back up.
    ASSERT_EQ(section.Lines.size(), 40000u);
    struct Row {
        std::size_t index;
        const char* code;
        int level;
    };
    // Index 19999 is the last stage at level 20000; its bolt follows at 20000, and the level-1
    // bolt comes last at 39999.
    const Row rows[] = {{0, "L00001", 1}, {19998, "L19999", 19999}, {19999, "L20000", 20000}, {20000, "B", 20000}, {39999, "B", 1}};
    for (const Row& row : rows) {
        EXPECT_EQ(section.Lines[row.index].Code, row.code) << row.index;
        EXPECT_EQ(section.Lines[row.index].Level, row.level) << row.index;
    }
    // Dots before the level number mark its depth, but for level 20000 there are only 19, so the
    // text stays short.
    EXPECT_EQ(LevelText(3), "..3");
    EXPECT_EQ(LevelText(20000), QString(19, '.') + "20000");
}

TEST(CostReport, PdfStartsANewPageForEachMainItemWhenAsked)
{
    kvtr::test::EnsureApplication();
    kvtr::test::TempDir dir;
    for (const char16_t* page : {u"N", u"Y"}) {
        // The range B to S selects B and S, so one PDF page without new pages and two with them.
        const CostReport report = Build(Values(Range(u"B", u"S"), u"20240601", 1, u"N", u"Y", page));
        const QString path = QString::fromStdString(dir.File("report.pdf"));
        const int pages = WriteReportPdf(report, path);
        EXPECT_EQ(pages, page == std::u16string_view(u"Y") ? 2 : 1);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // A PDF file starts with the bytes %PDF-, so this checks that a real file was written.
        EXPECT_TRUE(file.read(5) == "%PDF-");
    }
}

} // namespace
} // namespace kvtr::generator
