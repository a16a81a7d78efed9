/*
 * Covers the demo database from its first opening to a schema upgrade. It checks that a new file
 * is created with its folders and seeded, and that every message code has text in each language
 * with the right number of placeholders. It checks that the bills of materials agree with the item
 * table and that the seed is the same in every file. It also checks that several threads opening
 * one new file all succeed, and that a file of schema version 2 gains its columns. Count and Text
 * run one query and read the first column of its first row.
 */
#include "demodb/DemoDatabase.h"
#include "demodb/DemoItems.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace kvtr::demodb {
namespace {

using test::TempDir;

// Expects a row; without one the EXPECT fails and the value read from the missing row is returned
// anyway.
long long Count(const DemoDatabase& db, const std::string& sql)
{
    SqlStatement query = db.Prepare(sql);
    EXPECT_TRUE(query.Step()) << sql;
    return query.Int(0);
}

// A query with no row gives "<no row>", so an equality check fails with visible text instead of an
// empty string.
std::string Text(const DemoDatabase& db, const std::string& sql)
{
    SqlStatement query = db.Prepare(sql);
    return query.Step() ? query.Text(0) : std::string("<no row>");
}

// Counts each "%s" that does not overlap the one before: the search resumes two characters past a
// match, so "a %s %s" and "%s%s" both give 2.
int Placeholders(const std::string& text)
{
    int n = 0;
    for (std::size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + 2))
        ++n;
    return n;
}

TEST(DemoDatabase, FreshFileIsCreatedWithFolderAndSeeded)
{
    TempDir dir;
    // The file sits two folders deep that do not exist yet, so opening must create them.
    DemoDatabase db(dir.File("deep/folder/demo.db"));
    EXPECT_EQ(db.SchemaVersion(), DemoDatabase::CurrentSchemaVersion);
    // Each item appears once in the item table: the finished, sub-assembly and part counts added
    // together.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM BOMMI"), DemoFinishedCount + DemoSubAssemblyCount + DemoPartCount);
    EXPECT_EQ(Text(db, "SELECT MB005 FROM ADMMB WHERE MB001 = 'KVTR58'"), "Y");
    EXPECT_EQ(Text(db, "SELECT SI003 FROM CMSSI WHERE SI001 = 'DEMO' AND SI002 = 'VXR002'"), reinterpret_cast<const char*>(u8"澄川精工股份有限公司"));
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM JOBQUEUE"), 0);
}

TEST(DemoDatabase, MessageTableHoldsEveryCodeOfTheModuleWithItsArguments)
{
    // arguments is the number of "%s" placeholders the text must hold for that type and id.
    struct MessageCase { const char* type; const char* id; int arguments; };
    const MessageCase cases[] = {
        {"E", "000001", 1}, {"E", "000005", 1}, {"E", "000006", 0}, {"E", "000013", 1}, {"E", "000015", 0},
        {"E", "000016", 0}, {"E", "000030", 1}, {"E", "000036", 0}, {"E", "000037", 0}, {"E", "000038", 0}, {"E", "000039", 3}, {"E", "000040", 0},
        {"E", "100082", 2}, {"I", "000003", 0}, {"I", "000004", 1}, {"I", "000005", 0}, {"I", "000008", 0},
        {"I", "000009", 0}, {"I", "000010", 0}, {"I", "000011", 0}, {"I", "000041", 3}, {"W", "000002", 3}, {"W", "000003", 3},
        {"W", "000004", 1}, {"W", "000014", 0}, {"R", "100235", 0}, {"R", "100236", 0}, {"R", "200235", 0},
    };
    TempDir dir;
    DemoDatabase db(dir.File("demo.db"));
    for (const auto& c : cases) {
        // Every code needs text in each of the three languages.
        for (Language language : {Language::Chs, Language::Cht, Language::Eng}) {
            const auto text = db.MessageText(c.type, c.id, language);
            ASSERT_TRUE(text) << c.type << ";" << c.id;
            EXPECT_FALSE(text->empty()) << c.type << ";" << c.id;
            EXPECT_EQ(Placeholders(*text), c.arguments) << c.type << ";" << c.id << " " << *text;
        }
    }
    // An unknown id yields a result that converts to false.
    EXPECT_FALSE(db.MessageText("E", "999999", Language::Chs));
}

TEST(DemoDatabase, BillsOfMaterialsReferToItemsAndCostsRollUp)
{
    TempDir dir;
    DemoDatabase db(dir.File("demo.db"));
    // Every line names a parent and a component that exist, every non-part item has lines, and no
    // item in the standard cost has a cost of zero or less.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM BOMMD WHERE MD003 NOT IN (SELECT MI001 FROM BOMMI) OR MD001 NOT IN (SELECT MI001 FROM BOMMI)"), 0);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM BOMMI WHERE MI005 <> 'P' AND MI001 NOT IN (SELECT MD001 FROM BOMMD)"), 0);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM BOMMI WHERE MI007 <= 0 AND MI009 = 'Y'"), 0);
    // Some lines were replaced on 2024-01-01, so the effective date changes the structure.
    EXPECT_GT(Count(db, "SELECT COUNT(*) FROM BOMMD WHERE MD007 = '20231231'"), 0);
    // A sub-assembly's cost is at least the material in force, as rolled up from its parts.
    const long long below = Count(db,
        "SELECT COUNT(*) FROM BOMMI p WHERE p.MI005 = 'S' AND p.MI007 + 0.001 < ("
        " SELECT SUM(d.MD004 / p.MI008 * (1 + d.MD005) * c.MI007) FROM BOMMD d JOIN BOMMI c ON c.MI001 = d.MD003"
        " WHERE d.MD001 = p.MI001 AND d.MD007 = '' AND c.MI009 = 'Y')");
    EXPECT_EQ(below, 0);
}

TEST(DemoDatabase, SeedIsTheSameInEveryFileAndReopeningKeepsChanges)
{
    TempDir dir;
    // Joins number, second column and cost of the first 20 items by number into one string, so
    // equal strings mean an equal seed.
    const std::string query = "SELECT group_concat(MI001 || MI002 || MI007, ',') FROM (SELECT * FROM BOMMI ORDER BY MI001 LIMIT 20)";
    std::string first;
    {
        DemoDatabase db(dir.File("a.db"));
        first = Text(db, query);
        // The change is checked after this handle is destroyed at the end of the block and the
        // file reopened.
        db.Exec("UPDATE ADMMB SET MB005 = 'N' WHERE MB001 = 'KVTR58'");
    }
    DemoDatabase other(dir.File("b.db"));
    EXPECT_EQ(Text(other, query), first);
    DemoDatabase reopened(dir.File("a.db"));
    EXPECT_EQ(Text(reopened, "SELECT MB005 FROM ADMMB WHERE MB001 = 'KVTR58'"), "N");
    // The two files hold the same number of messages whether new or reopened.
    EXPECT_EQ(Count(reopened, "SELECT COUNT(*) FROM VXRMSG"), Count(other, "SELECT COUNT(*) FROM VXRMSG"));
}

TEST(DemoDatabase, QueryViewsAnswerInTheColumnOrderTheModuleReads)
{
    TempDir dir;
    DemoDatabase db(dir.File("demo.db"));
    // Program master: element 0 the name, 4 the log flag, 7 the English name.
    SqlStatement program = db.Prepare("SELECT C0, C4, C7 FROM QRY_ADMMB_01 WHERE KEY1 = 'KVTR58'");
    ASSERT_TRUE(program.Step());
    EXPECT_EQ(program.Text(0), reinterpret_cast<const char*>(u8"产品结构成本表"));
    EXPECT_EQ(program.Text(1), "Y");
    EXPECT_EQ(program.Text(2), "BOM Cost Report");
    // Report defaults: element 0 the footer number, 1 its switch, 6 the sign-in number.
    SqlStatement defaults = db.Prepare("SELECT C0, C1, C6, C7 FROM QRY_CMSMT_01 WHERE KEY1 = 'KVTR58'");
    ASSERT_TRUE(defaults.Step());
    // The four columns are joined and compared as one string.
    EXPECT_EQ(defaults.Text(0) + defaults.Text(1) + defaults.Text(2) + defaults.Text(3), "F002YS002Y");
    // The footer numbers of the defaults exist in the footer table.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM QRY_CMSMS_01 WHERE KEY1 = '1' AND KEY2 = 'F002'"), 1);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM QRY_CMSMS_01 WHERE KEY1 = '2' AND KEY2 = 'S002'"), 1);
}

TEST(DemoDatabase, FileThatCannotBeCreatedRaises)
{
    TempDir dir;
    // A plain file named blocker stands where a folder would have to be, so the database path
    // under it cannot be created.
    const std::string blocker = dir.Write("blocker", "not a folder");
    EXPECT_THROW(DemoDatabase(blocker + "/demo.db"), ESqlError);
}

TEST(DemoDatabase, ServersOpeningOneNewFileAtOnceAllSucceedAndSeedItOnce)
{
    // Several server instances start together on a fresh installation, round after round.
    constexpr int rounds = 40;
    constexpr int servers = 8;
    for (int round = 0; round < rounds; ++round) {
        TempDir dir;
        const std::string path = dir.File("demo.db");
        // Each thread counts itself in and spins until all have, so every thread opens the new
        // file at nearly the same moment.
        std::atomic<int> waiting{servers};
        std::vector<std::string> failures(servers);
        std::vector<std::thread> threads;
        for (int i = 0; i < servers; ++i) {
            threads.emplace_back([&, i] {
                --waiting;
                while (waiting > 0)
                    std::this_thread::yield();
                try {
                    DemoDatabase db(path);
                    Count(db, "SELECT COUNT(*) FROM JOBQUEUE");
                } catch (const std::exception& error) {
                    // Each thread writes only its own slot, so no lock is needed; join makes the
                    // writes visible to the checks below.
                    failures[static_cast<std::size_t>(i)] = error.what();
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        for (const std::string& failure : failures)
            EXPECT_EQ(failure, "") << "round " << round;
        DemoDatabase db(path);
        // After the race the file must be in WAL journal mode and hold exactly one schema version
        // row, showing it was seeded once.
        EXPECT_EQ(Text(db, "PRAGMA journal_mode"), "wal");
        EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM KVTRMETA WHERE NAME = 'SchemaVersion'"), 1) << "round " << round;
    }
}

TEST(DemoDatabase, AFileOfTheSecondSchemaGainsTheCostAndReportColumnsOnOpening)
{
    TempDir dir;
    const std::string path = dir.File("demo.db");
    {
        // A file as the second version of the schema left it.
        DemoDatabase old(path);
        // Drops the columns the later schema added and sets the stored version to 2, making a file
        // as that version left it.
        old.Exec("ALTER TABLE BOMMI DROP COLUMN MI012; ALTER TABLE BOMMI DROP COLUMN MI013; ALTER TABLE BOMMD DROP COLUMN MD008;"
                 "ALTER TABLE JOBQUEUE DROP COLUMN REPORTFOLDER; ALTER TABLE JOBQUEUE DROP COLUMN REPORTROWS;"
                 "ALTER TABLE JOBQUEUE DROP COLUMN REPORTAT; UPDATE KVTRMETA SET VALUE = '2' WHERE NAME = 'SchemaVersion';");
    }
    {
        // Only reading it changes nothing and still works.
        const DemoDatabase reader(path, DemoDatabase::Access::ReadOnly);
        EXPECT_FALSE(reader.HasColumn("BOMMD", "MD008"));
    }
    const DemoDatabase db(path);
    EXPECT_EQ(db.SchemaVersion(), DemoDatabase::CurrentSchemaVersion);
    for (const char* column : {"MI012", "MI013"})
        EXPECT_TRUE(db.HasColumn("BOMMI", column)) << column;
    for (const char* column : {"REPORTFOLDER", "REPORTROWS", "REPORTAT"})
        EXPECT_TRUE(db.HasColumn("JOBQUEUE", column)) << column;
    // A line is in the standard cost exactly when its component is.
    EXPECT_GT(Count(db, "SELECT COUNT(*) FROM BOMMD JOIN BOMMI ON MI001 = MD003 WHERE MI009 = 'N'"), 0);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM BOMMD JOIN BOMMI ON MI001 = MD003 WHERE MD008 <> MI009"), 0);
}

TEST(DemoDatabase, MadeItemsCarryLabourAndOverheadBoughtItemsNone)
{
    TempDir dir;
    const DemoDatabase db(dir.File("demo.db"));
    // Sub-assemblies and made items carry positive labour and overhead, parts carry none, and
    // every line's flag matches its component's.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM BOMMI WHERE MI005 IN ('S', 'M') AND (MI012 <= 0 OR MI013 <= 0)"), 0);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM BOMMI WHERE MI005 = 'P' AND (MI012 <> 0 OR MI013 <> 0)"), 0);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM BOMMD JOIN BOMMI ON MI001 = MD003 WHERE MD008 <> MI009"), 0);
}

} // namespace
} // namespace kvtr::demodb
