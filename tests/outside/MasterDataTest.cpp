/*
 * Tests MasterData, the lookup and query layer over the demo database, with a fresh DemoDatabase
 * per test through the fixture. Find returns one row by table, query code and key values. List and
 * LookupList return rows filtered by text. HasQuery decides which table and code pairs may be
 * queried. SystemInformation and Phrase read per-company settings and per-user phrases. One test
 * rewinds a file to schema version 1 to check that opening it upgrades it.
 */
#include "demodb/MasterData.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>

namespace kvtr::demodb {
namespace {

using test::TempDir;

// char8_t literals need a cast before they can be compared with the std::string values MasterData
// returns.
std::string U8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

class MasterDataTest : public ::testing::Test {
protected:
    // Members are built in declaration order: the folder, then the database file in it, then
    // MasterData over that database.
    TempDir m_dir;
    DemoDatabase m_db{m_dir.File("demo.db")};
    MasterData m_data{m_db};
};

TEST_F(MasterDataTest, FindAnswersTheRowOfTheKeys)
{
    const auto program = m_data.Find("ADMMB", "01", {"KVTR58"});
    ASSERT_TRUE(program);
    // Values are indexed by column position within the returned row.
    EXPECT_EQ((*program)[0], U8(u8"产品结构成本表"));
    EXPECT_EQ((*program)[4], "Y");
    EXPECT_FALSE(m_data.Find("ADMMB", "01", {"NOPE99"}));

    const auto footer = m_data.Find("CMSMS", "01", {"1", "F002"});
    ASSERT_TRUE(footer);
    EXPECT_EQ((*footer)[1], U8(u8"本表成本以标准成本计算"));
    EXPECT_FALSE(m_data.Find("CMSMS", "01", {"2", "F002"})); // F002 is a footer, not a sign-in

    // An empty key value matches any row: the web report site.
    const auto site = m_data.Find("CMSMA", "02", {""});
    ASSERT_TRUE(site);
    EXPECT_EQ((*site)[0].rfind("http://", 0), 0u);
}

TEST(MasterDataUpgrade, AFileOfTheFirstSchemaGetsTheFooterLookupOnOpening)
{
    TempDir dir;
    {
        // A file as the first version of the schema left it: without the lookup views.
        DemoDatabase old(dir.File("demo.db"));
        // Dropping the view and setting SchemaVersion to 1 makes the file look like the first
        // schema, so the next open must upgrade it.
        old.Exec("DROP VIEW LKP_CMSMS_01; UPDATE KVTRMETA SET VALUE = '1' WHERE NAME = 'SchemaVersion';");
        ASSERT_EQ(old.SchemaVersion(), 1);
    }
    const DemoDatabase db(dir.File("demo.db"));
    EXPECT_EQ(db.SchemaVersion(), DemoDatabase::CurrentSchemaVersion);
    const auto rows = MasterData(db).LookupList("CMSMS", "01", {"2"}, "S003");
    ASSERT_EQ(rows.size(), 1u);
    // The lookup lists number, title and the three lines; the validator keeps the lines first.
    EXPECT_EQ(rows[0], (MasterData::Row{"S003", U8(u8"工程签核"), U8(u8"工程师："), U8(u8"工程主管："), U8(u8"厂长：")}));
    EXPECT_EQ((*MasterData(db).Find("CMSMS", "01", {"2", "S003"}))[1], U8(u8"工程师："));
    // BOMMI has no lookup view, so LookupList must give exactly what List gives for the same
    // arguments.
    EXPECT_EQ(MasterData(db).LookupList("BOMMI", "01", {""}, "5101-0001"), MasterData(db).List("BOMMI", "01", {""}, "5101-0001"))
        << "a table without a lookup view lists its query rows";
}

TEST_F(MasterDataTest, ListFiltersByTextAndRefusesUnknownQueries)
{
    const auto bearings = m_data.List("BOMMI", "01", {""}, U8(u8"轴承"));
    ASSERT_FALSE(bearings.empty());
    for (const auto& row : bearings)
        EXPECT_NE(row[1].find(U8(u8"轴承")), std::string::npos) << row[0];
    // Without a filter text, the demo BOMMI query yields 300 rows.
    EXPECT_EQ(m_data.List("BOMMI", "01", {""}).size(), 300u);
    EXPECT_EQ(m_data.List("VXRMA", "04", {""}, "LIN").size(), 1u);

    // Refused pairs: SQL appended to a table name, SQL as a code, and a real table without a
    // registered query.
    for (const auto& [table, code] : std::map<std::string, std::string>{{"BOMMI; DROP TABLE BOMMI", "01"}, {"BOMMI", "1 OR 1"}, {"PURMA", "01"}})
        EXPECT_FALSE(m_data.HasQuery(table, code)) << table << " " << code;
    // A code without a query yields no rows rather than an error.
    EXPECT_TRUE(m_data.List("BOMMI", "1 OR 1", {""}).empty());
    // Table names match regardless of case.
    EXPECT_TRUE(m_data.HasQuery("bommi", "01"));
}

TEST_F(MasterDataTest, SystemInformationPrefersTheCompanysOwnEntries)
{
    std::map<std::string, std::string> demo, other;
    // Copied into maps so that entries can be looked up by name.
    for (const auto& [name, value] : m_data.SystemInformation("DEMO"))
        demo[name] = value;
    for (const auto& [name, value] : m_data.SystemInformation("HQ02"))
        other[name] = value;
    EXPECT_EQ(demo.at("Sys001"), "1");
    EXPECT_EQ(demo.at("Sys002"), "/");
    EXPECT_EQ(demo.at("SYS181"), "Y");
    // The same setting has different values for companies DEMO and HQ02.
    EXPECT_NE(demo.at("VXR002"), other.at("VXR002"));
    EXPECT_EQ(m_data.Phrase("LIN01"), U8(u8"成本月结用"));
    // An unknown user gets an empty phrase.
    EXPECT_EQ(m_data.Phrase("NOBODY"), "");
}

} // namespace
} // namespace kvtr::demodb
