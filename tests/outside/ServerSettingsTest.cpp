/*
 * Checks how ServerSettings::Read gets the database path, data code page and database kind. It
 * reads them from the registry file named by KVTR_REGISTRY and from the server ini that file
 * points to. When that file is missing, it falls back to KVTR_HOME and code page 936. The last
 * test builds the server directly with code page 950 and checks that a scheme name and its values
 * in that code page come back byte for byte.
 */
#include "appserver/ServerSettings.h"
#include "appserver/TdmReportCounter.h"

#include "demodb/Installation.h"

#include "platform/runtime/CodePage.h"

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace kvtr::appserver {
namespace {

using test::ScopedEnv;
using test::TempDir;

TEST(ServerSettings, ReadFromTheRegistryAndTheServerIni)
{
    TempDir dir;
    const demodb::Installation installation(dir.File("home"));
    // The installation is set up with "950" in its second and third entries, and the settings are
    // then expected to report data code page 950 with database kind 0.
    installation.Setup({"", "950", "950"});
    ScopedEnv registry("KVTR_REGISTRY", installation.RegistryPath());
    const ServerSettings settings = ServerSettings::Read();
    EXPECT_EQ(settings.DatabasePath, installation.DatabasePath());
    EXPECT_EQ(settings.DataCodePage, 950);
    EXPECT_EQ(settings.DbKind, 0);
}

TEST(ServerSettings, WithoutRegistryTheDatabaseLiesInKvtrHome)
{
    TempDir dir;
    // KVTR_REGISTRY names a file that is never written, so Read must fall back to KVTR_HOME for
    // the database folder.
    ScopedEnv registry("KVTR_REGISTRY", dir.File("missing.ini"));
    ScopedEnv home("KVTR_HOME", dir.File("home"));
    const ServerSettings settings = ServerSettings::Read();
    EXPECT_EQ(settings.DatabasePath, dir.File("home") + "/demo.db");
    EXPECT_EQ(settings.DataCodePage, 936);
}

TEST(ServerSettings, DatabaseKindFollowsMainDBType)
{
    struct Case { const char* type; int kind; };
    // The lowercase "oracle" still gives 1, so MainDBType is not matched case-sensitively; the
    // other names seen here all give kind 0.
    const Case cases[] = {{"oracle", 1}, {"DB2", 2}, {"MSSQL", 0}, {"SQLITE", 0}};
    for (const auto& c : cases) {
        TempDir dir;
        dir.Write("QuorvelS.ini", std::string("[DBE Setting]\nMainDBType=") + c.type + "\n");
        // The registry's ServerPath is the temporary folder, where the ini written on the line
        // above lies; each case gets a fresh folder, so no earlier case's ini is read.
        dir.Write("registry.ini", "[HKEY_LOCAL_MACHINE\\Software\\VXR\\Quorvel]\nServerPath=" + dir.Path() + "\n");
        ScopedEnv registry("KVTR_REGISTRY", dir.File("registry.ini"));
        EXPECT_EQ(ServerSettings::Read().DbKind, c.kind) << c.type;
    }
}

TEST(ServerSettings, Big5ServerKeepsSchemeNamesInBig5)
{
    TempDir dir;
    // The server is built from literal settings (database path, code page 950, kind 0) without
    // reading any registry.
    TdmReportCounter server(ServerSettings{dir.File("demo.db"), 950, 0});
    const std::string name = WideToMultiByte(950, u"月結方案");
    std::vector<Variant> insert{VarArrayOf({Variant(name), Variant("DS"), Variant("20240501"), Variant("KVTR58"), Variant("a.text;"),
                                            Variant(WideToMultiByte(950, u"測試\r\n")), Variant(false)})};
    EXPECT_EQ(server.Invoke("InsertConTable", insert).ToString(), "");
    std::vector<Variant> load{VarArrayOf({Variant("DS"), Variant("KVTR58")})};
    server.Invoke("LoadTable", load);
    std::vector<Variant> provider{Variant("pvdConSave")};
    const Variant records = server.Invoke("AS_GetRecords", provider);
    // A high bound of 0 means exactly one record, the one just inserted.
    ASSERT_EQ(records[1].HighBound(), 0);
    EXPECT_EQ(records[1][0][0].ToString(), name);
    EXPECT_EQ(records[1][0][5].ToString(), WideToMultiByte(950, u"測試\r\n"));
}

} // namespace
} // namespace kvtr::appserver
