// Growing the demo database to many generated main items: the same rows for the same count,
// growth in steps, the shape of the bills, and the host's --scale option end to end.

#include "demodb/DemoDatabase.h"
#include "demodb/DemoScale.h"
#include "generator/BomData.h"
#include "generator/CostRollUp.h"

#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kvtr::demodb {
namespace {

using test::TempDir;

long long Count(const DemoDatabase& db, const std::string& sql)
{
    SqlStatement statement = db.Prepare(sql);
    return statement.Step() ? statement.Int(0) : -1;
}

// The items and bill lines whose codes begin with one of the prefixes (all when none are
// given), in key order, with reals in hexadecimal: two dumps are equal only when the stored
// values are the same to the last bit.
std::string Dump(const DemoDatabase& db, const std::string& prefixes = "")
{
    const std::string items = prefixes.empty() ? "1" : "substr(MI001, 1, 4) " + prefixes;
    const std::string lines = prefixes.empty() ? "1" : "substr(MD001, 1, 4) " + prefixes;
    std::string dump;
    for (const std::string& sql : {"SELECT * FROM BOMMI WHERE " + items + " ORDER BY MI001",
                                   "SELECT * FROM BOMMD WHERE " + lines + " ORDER BY MD001, MD002"}) {
        SqlStatement rows = db.Prepare(sql);
        while (rows.Step()) {
            for (int c = 0; c < rows.ColumnCount(); ++c) {
                char real[64];
                std::snprintf(real, sizeof real, "%a", rows.Double(c));
                dump += (rows.IsReal(c) ? std::string(real) : rows.Text(c)) + "|";
            }
            dump += '\n';
        }
    }
    return dump;
}

const std::string GeneratedPrefixes = "IN ('5901', '3901', '3902', '3903', '1901', '1902', '1903')";
const std::string MadePrefixes = "IN ('5901', '3901', '3902', '3903')";

TEST(DemoScale, TwoFreshDatabasesGrownToOneCountHoldTheSameRows)
{
    TempDir dir;
    const ScaleSummary first = GrowDemoData(dir.File("a.db"), 200);
    const ScaleSummary second = GrowDemoData(dir.File("b.db"), 200);
    EXPECT_EQ(first.MainItems, 200);
    EXPECT_EQ(second.MainItems, first.MainItems);
    EXPECT_EQ(second.SubAssemblies, first.SubAssemblies);
    EXPECT_EQ(second.BoughtParts, first.BoughtParts);
    EXPECT_EQ(second.BillLines, first.BillLines);
    const std::string dump = Dump(DemoDatabase(dir.File("a.db")));
    EXPECT_EQ(Dump(DemoDatabase(dir.File("b.db"))), dump);
}

TEST(DemoScale, GrowingInStepsAddsOnlyWhatIsMissingAndEndsWithTheRowsOfOneGrowth)
{
    TempDir dir;
    const ScaleSummary once = GrowDemoData(dir.File("once.db"), 300);
    const ScaleSummary small = GrowDemoData(dir.File("steps.db"), 120);
    long long itemsBefore = 0, linesBefore = 0;
    {
        DemoDatabase db(dir.File("steps.db"));
        itemsBefore = Count(db, "SELECT COUNT(*) FROM BOMMI");
        linesBefore = Count(db, "SELECT COUNT(*) FROM BOMMD");
    }
    const ScaleSummary more = GrowDemoData(dir.File("steps.db"), 300);
    EXPECT_EQ(small.MainItems, 120);
    EXPECT_EQ(more.MainItems, 180);
    // The pools below the main items are shared: the second step reuses what the first made.
    EXPECT_LT(more.SubAssemblies + more.BoughtParts, once.SubAssemblies + once.BoughtParts);
    EXPECT_EQ(small.SubAssemblies + more.SubAssemblies, once.SubAssemblies);
    EXPECT_EQ(small.BoughtParts + more.BoughtParts, once.BoughtParts);
    EXPECT_EQ(small.BillLines + more.BillLines, once.BillLines);

    DemoDatabase steps(dir.File("steps.db"));
    EXPECT_EQ(Count(steps, "SELECT COUNT(*) FROM BOMMI") - itemsBefore, more.MainItems + more.SubAssemblies + more.BoughtParts);
    EXPECT_EQ(Count(steps, "SELECT COUNT(*) FROM BOMMD") - linesBefore, more.BillLines);
    EXPECT_EQ(Dump(steps), Dump(DemoDatabase(dir.File("once.db"))));
}

TEST(DemoScale, GrowingToACountReachedAlreadyAddsNothing)
{
    TempDir dir;
    GrowDemoData(dir.File("demo.db"), 150);
    const std::string before = Dump(DemoDatabase(dir.File("demo.db")));
    for (int count : {150, 80, 0}) {
        const ScaleSummary again = GrowDemoData(dir.File("demo.db"), count);
        EXPECT_EQ(again.MainItems + again.SubAssemblies + again.BoughtParts + again.BillLines, 0) << count;
    }
    EXPECT_EQ(Dump(DemoDatabase(dir.File("demo.db"))), before);
}

TEST(DemoScale, SeededItemsAreKeptAndNoGeneratedCodeIsASeededOne)
{
    TempDir dir;
    const std::string seeded = Dump(DemoDatabase(dir.File("demo.db")));
    GrowDemoData(dir.File("demo.db"), 100);
    DemoDatabase db(dir.File("demo.db"));
    EXPECT_EQ(Dump(db, "NOT " + GeneratedPrefixes), seeded);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM BOMMI WHERE MI001 LIKE '5901-%'"), 100);
    EXPECT_EQ(Count(db, "SELECT MIN(MI001) = '5901-00001' AND MAX(MI001) = '5901-00100' FROM BOMMI WHERE MI001 LIKE '5901-%'"), 1);
}

TEST(DemoScale, CountsOutsideTheCodeRangeAreRefused)
{
    TempDir dir;
    for (int count : {-1, ScaleMaxMainItems + 1})
        EXPECT_THROW(GrowDemoData(dir.File("demo.db"), count), Exception) << count;
}

// The shape of a grown database, read back as the report reads it: every bill line with its
// dates, every item with its batch and prices.
class GrownBills : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<TempDir>();
        GrowDemoData(s_dir->File("demo.db"), MainItems);
    }
    static void TearDownTestSuite() { s_dir.reset(); }
    static DemoDatabase Open() { return DemoDatabase(s_dir->File("demo.db")); }

    /// Components of every parent, whatever the lines' dates.
    static std::map<std::string, std::vector<std::string>> Bills(const DemoDatabase& db)
    {
        std::map<std::string, std::vector<std::string>> bills;
        SqlStatement lines = db.Prepare("SELECT MD001, MD003 FROM BOMMD");
        while (lines.Step())
            bills[lines.Text(0)].push_back(lines.Text(1));
        return bills;
    }

    static constexpr int MainItems = 400;
    static inline std::unique_ptr<TempDir> s_dir;
};

TEST_F(GrownBills, MainItemsHaveBillsAndAreNoComponentOfAnother)
{
    DemoDatabase db = Open();
    EXPECT_EQ(Count(db, "SELECT COUNT(DISTINCT MD001) FROM BOMMD WHERE MD001 LIKE '5901-%'"), MainItems);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM BOMMD WHERE MD003 LIKE '5901-%'"), 0);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM BOMMI WHERE MI001 LIKE '5901-%' AND MI005 <> 'M'"), 0);
    // About 8 to 15 lines a bill, counting the lines of replaced and planned components.
    const long long lines = Count(db, "SELECT COUNT(*) FROM BOMMD WHERE MD001 LIKE '5901-%'");
    EXPECT_GE(lines, 8LL * MainItems);
    EXPECT_LE(lines, 15LL * MainItems);
    EXPECT_EQ(Count(db, "SELECT MIN(n) >= 6 AND MAX(n) <= 20 FROM (SELECT COUNT(*) AS n FROM BOMMD WHERE MD001 LIKE '5901-%' GROUP BY MD001)"), 1);
}

TEST_F(GrownBills, BillsReachThreeLevelsAndMoreWithoutCycles)
{
    DemoDatabase db = Open();
    const auto bills = Bills(db);
    std::map<std::string, int> depth;   // levels of bills below an item; 0 for a bought item
    std::set<std::string> open;         // items on the path being explored
    std::string cycle;
    std::function<int(const std::string&)> levels = [&](const std::string& code) {
        if (const auto done = depth.find(code); done != depth.end())
            return done->second;
        if (!open.insert(code).second) {
            cycle = code;
            return 0;
        }
        int deepest = 0;
        if (const auto bill = bills.find(code); bill != bills.end())
            for (const std::string& component : bill->second)
                deepest = std::max(deepest, 1 + levels(component));
        open.erase(code);
        return depth[code] = deepest;
    };
    std::map<int, int> mainItemsByDepth;
    for (const auto& [code, components] : bills)
        if (code.rfind("5901-", 0) == 0)
            ++mainItemsByDepth[levels(code)];
    EXPECT_EQ(cycle, "");
    // Main item > sub-assembly > sub-sub-assembly > bought part at least; a machined part
    // adds a level below some of them.
    ASSERT_FALSE(mainItemsByDepth.empty());
    EXPECT_EQ(mainItemsByDepth.begin()->first, 3);
    EXPECT_EQ(mainItemsByDepth.rbegin()->first, 4);
    EXPECT_GT(mainItemsByDepth[4], MainItems / 2);
}

TEST_F(GrownBills, SubAssembliesAreSharedByManyMainItems)
{
    DemoDatabase db = Open();
    // Users of each sub-assembly among the main items.
    const char* users = "SELECT MD003, COUNT(DISTINCT MD001) AS n FROM BOMMD WHERE MD001 LIKE '5901-%' AND MD003 LIKE '3901-%' GROUP BY MD003";
    EXPECT_GE(Count(db, std::string("SELECT MAX(n) FROM (") + users + ")"), 20);
    EXPECT_GT(Count(db, std::string("SELECT COUNT(*) FROM (") + users + ") WHERE n >= 2"),
              Count(db, std::string("SELECT COUNT(*) FROM (") + users + ") WHERE n = 1"));
    // Sub-sub-assemblies are shared among sub-assemblies as well.
    EXPECT_GE(Count(db, "SELECT MAX(n) FROM (SELECT COUNT(DISTINCT MD001) AS n FROM BOMMD WHERE MD003 LIKE '3902-%' GROUP BY MD003)"), 5);
}

TEST_F(GrownBills, EveryItemCanBeCostedOnAnyDayAndBasis)
{
    DemoDatabase db = Open();
    const std::string generated = "substr(MI001, 1, 4) " + GeneratedPrefixes;
    // A made item with no line in force on the day is costed as bought: every item has a
    // purchase price and a standard cost, and every made item a batch to divide its lines by.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM BOMMI WHERE " + generated + " AND (MI006 <= 0 OR MI007 <= 0 OR MI008 <= 0)"), 0);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM BOMMI WHERE " + generated + " AND typeof(MI008) NOT IN ('real', 'integer')"), 0);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM BOMMD WHERE MD003 NOT IN (SELECT MI001 FROM BOMMI)"), 0);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM BOMMD WHERE MD004 <= 0 OR MD005 < 0 OR MD005 >= 0.2"), 0);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM BOMMI WHERE " + generated + " AND MI005 <> 'P' AND MI001 NOT IN (SELECT MD001 FROM BOMMD)"), 0);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM BOMMI WHERE " + generated + " AND MI005 = 'P' AND MI001 IN (SELECT MD001 FROM BOMMD)"), 0);
    // A line counts in the standard cost exactly when its component does, as in the seed.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM BOMMD d JOIN BOMMI c ON c.MI001 = d.MD003 WHERE d.MD008 <> c.MI009"), 0);
    // A made item's standard cost is at least its material in force on 2025-01-01.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM BOMMI p WHERE substr(p.MI001, 1, 4) " + MadePrefixes + " AND p.MI007 + 0.001 < ("
                        " SELECT SUM(d.MD004 / p.MI008 * (1 + d.MD005) * c.MI007) FROM BOMMD d JOIN BOMMI c ON c.MI001 = d.MD003"
                        " WHERE d.MD001 = p.MI001 AND d.MD006 <= '20250101' AND (d.MD007 = '' OR d.MD007 >= '20250101') AND c.MI009 = 'Y')"),
              0);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM BOMMI WHERE " + generated + " AND MI005 <> 'P' AND MI012 + MI013 <= 0"), 0);
}

TEST_F(GrownBills, TheReportGeneratorCostsEveryGeneratedMainItem)
{
    // The generator's own model, on days before, between and after the lines' changes, with both
    // bases and with and without the loss rates: no main item fails to be costed.
    const DemoDatabase db = Open();
    const generator::BomData data = generator::BomData::Load(db);
    for (const char* day : {"20230601", "20250101", "20300101"})
        for (const generator::CostBasis basis : {generator::CostBasis::PurchasePrice, generator::CostBasis::StandardCost})
            for (const bool loss : {false, true}) {
                generator::CostOptions options;
                options.Date = day;
                options.ApplyLoss = loss;
                options.Basis = basis;
                generator::CostRollUp rollUp(data, options);
                for (int n = 1; n <= MainItems; ++n) {
                    const std::string code = ScaleMainCode(n);
                    try {
                        EXPECT_GT(rollUp.Of(code).Total(), 0) << code << " on " << day;
                    } catch (const std::exception& e) {
                        ADD_FAILURE() << code << " on " << day << ": " << e.what();
                    }
                }
            }
}

TEST_F(GrownBills, LinesCarryLossRatesAndPastAndFutureChanges)
{
    DemoDatabase db = Open();
    const long long lines = Count(db, "SELECT COUNT(*) FROM BOMMD WHERE substr(MD001, 1, 4) " + MadePrefixes);
    const long long lossy = Count(db, "SELECT COUNT(*) FROM BOMMD WHERE MD005 > 0 AND substr(MD001, 1, 4) " + MadePrefixes);
    EXPECT_GT(lossy, lines / 4);
    EXPECT_LT(lossy, lines);
    struct DateCase { const char* what; const char* where; };
    const DateCase cases[] = {
        {"ended", "MD007 <> '' AND MD007 < '20250101'"},
        {"replacing an ended one", "MD006 > '20230101' AND MD006 <= '20250101'"},
        {"in force until a planned change", "MD007 > '20280101'"},
        {"planned", "MD006 > '20280101'"},
    };
    for (const DateCase& c : cases)
        EXPECT_GT(Count(db, std::string("SELECT COUNT(*) FROM BOMMD WHERE MD001 LIKE '5901-%' AND ") + c.where), MainItems / 50) << c.what;
    // On any day from the last first line on, every made item has lines in force: each change
    // replaces a line by another.
    for (const char* day : {"20230201", "20250101", "20290601"})
        EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM BOMMI WHERE substr(MI001, 1, 4) " + MadePrefixes + " AND MI001 NOT IN (SELECT MD001 "
                                "FROM BOMMD WHERE MD006 <= '" + day + "' AND (MD007 = '' OR MD007 >= '" + day + "'))"),
                  0)
            << day;
}

TEST_F(GrownBills, ItemNamesAreChineseTextInUtf8)
{
    DemoDatabase db = Open();
    SqlStatement names = db.Prepare("SELECT MI001, MI002, MI010 FROM BOMMI WHERE MI001 IN ('5901-00001', '3901-00001', '3902-00001', '1901-00001')");
    int seen = 0;
    while (names.Step()) {
        ++seen;
        const std::string name = names.Text(1);
        const QString text = QString::fromUtf8(name);
        EXPECT_EQ(text.toUtf8().toStdString(), name) << names.Text(0);
        EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; }))
            << names.Text(0) << " " << name;
        EXPECT_FALSE(names.Text(2).empty()) << names.Text(0);
    }
    EXPECT_EQ(seen, 4);
    // Names combine a series with a product, so main items do not all share a few names.
    EXPECT_GE(Count(db, "SELECT COUNT(DISTINCT MI002) FROM BOMMI WHERE MI001 LIKE '5901-%'"), 40);
}

// The host program: kvtrhost --home DIR --scale N, run as a child process.
test::ProgramRun RunHost(const std::vector<std::string>& args)
{
    const char* bin = std::getenv("KVTR_BIN_DIR");
    QProcess process;
    test::StartProgram(process, std::string(bin ? bin : ".") + "/kvtrhost", args);
    return test::FinishProgram(process);
}

TEST(DemoScaleHost, ScaleOptionMakesTheInstallationAndGrowsItsDatabaseOnce)
{
    TempDir home;
    const test::ProgramRun first = RunHost({"--home", home.Path(), "--scale", "50"});
    ASSERT_EQ(first.Exit, 0) << first.Err;
    EXPECT_NE(first.Out.find("added 50 main items"), std::string::npos) << first.Out;
    {
        DemoDatabase db(home.File("demo.db"));
        EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM BOMMI WHERE MI001 LIKE '5901-%'"), 50);
        EXPECT_EQ(Count(db, "SELECT COUNT(DISTINCT MD001) FROM BOMMD WHERE MD001 LIKE '5901-%'"), 50);
    }
    const test::ProgramRun again = RunHost({"--home", home.Path(), "--scale", "50"});
    ASSERT_EQ(again.Exit, 0) << again.Err;
    EXPECT_NE(again.Out.find("added 0 main items, 0 sub-assemblies, 0 bought parts, 0 bill lines"), std::string::npos) << again.Out;
    // The same count gives the same rows as the library gives.
    TempDir other;
    GrowDemoData(other.File("demo.db"), 50);
    EXPECT_EQ(Dump(DemoDatabase(home.File("demo.db")), GeneratedPrefixes), Dump(DemoDatabase(other.File("demo.db")), GeneratedPrefixes));
}

TEST(DemoScaleHost, ScaleOptionRefusesCountsThatAreNoNumberOfMainItems)
{
    TempDir home;
    for (const char* count : {"0", "-5", "ten", "100000", "12x"}) {
        const test::ProgramRun run = RunHost({"--home", home.Path(), "--scale", count});
        EXPECT_EQ(run.Exit, 1) << count;
        EXPECT_NE(run.Err.find("--scale"), std::string::npos) << count << ": " << run.Err;
    }
    const test::ProgramRun missing = RunHost({"--home", home.Path(), "--scale"});
    EXPECT_EQ(missing.Exit, 1);
    EXPECT_FALSE(std::filesystem::exists(home.File("demo.db")));
}

} // namespace
} // namespace kvtr::demodb
