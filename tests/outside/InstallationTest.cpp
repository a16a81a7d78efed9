/*
 * Tests an Installation rooted in a temporary folder. Setup makes the folder, a registry file,
 * client and server ini files, a log folder and a demo database. The tests read these back through
 * TRegistry, TIniFile and DemoDatabase, as any reader of the settings would. Other tests check
 * several things: a second Setup keeps edited files and stored rows, Setup calls running at once
 * on one folder all succeed and leave whole files, and the folder comes from KVTR_HOME, which
 * Activate points the process at. They also check that each installation gets its own web report
 * port and secret. ScopedEnv sets an environment variable only for its scope, which is how the
 * readers are pointed at a given registry file.
 */
#include "demodb/DemoDatabase.h"
#include "demodb/Installation.h"

#include "platform/runtime/TIniFile.h"
#include "platform/runtime/TRegistry.h"

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>
#include <atomic>

namespace kvtr::demodb {
namespace {

using test::ScopedEnv;
using test::TempDir;

// Reads the whole file in binary mode, so line ends are compared exactly as written.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads one string value under root. The "<no key>" marker makes a failed assertion show that the
// key itself was missing, which an empty value would not.
std::string RegistryValue(HKEY root, const std::string& key, const std::string& name)
{
    TRegistry registry;
    registry.SetRootKey(root);
    return registry.OpenKeyReadOnly(key) ? registry.ReadString(name) : "<no key>";
}

TEST(Installation, SetupWritesSettingsThatTheReadersFind)
{
    TempDir dir;
    const Installation installation(dir.File("home"));
    // The options are the libraries folder, then two code pages. The ini checks below trace them:
    // "950" comes back as UICodePage, and "936" as DBCodePage in both files.
    installation.Setup({dir.File("libs"), "950", "936"});
    ASSERT_TRUE(installation.IsSetUp());
    EXPECT_TRUE(std::filesystem::is_directory(installation.LogFolder()));

    // Points TRegistry at the registry file Setup wrote, so the readers below see this
    // installation's values.
    ScopedEnv registry("KVTR_REGISTRY", installation.RegistryPath());
    // Both path values are stored with a trailing slash, so the expectation appends one to
    // Folder().
    const std::string folder = installation.Folder() + "/";
    EXPECT_EQ(RegistryValue(HKEY_LOCAL_MACHINE, "Software\\VXR\\Quorvel", "ClientPath"), folder);
    EXPECT_EQ(RegistryValue(HKEY_LOCAL_MACHINE, "Software\\VXR\\Quorvel", "ServerPath"), folder);
    EXPECT_EQ(RegistryValue(HKEY_LOCAL_MACHINE, "Software\\VXR\\Quorvel", "ProfileType"), "0");
    EXPECT_EQ(RegistryValue(HKEY_LOCAL_MACHINE, "Software\\PLMQ\\Zelvorin", "GoAhead"), "0");
    EXPECT_EQ(RegistryValue(HKEY_CLASSES_ROOT, "ReportCounterS.dmReportCounter", "Library"), "ReportCounterS.so");
    EXPECT_EQ(RegistryValue(HKEY_CLASSES_ROOT, "ReportCounterS.dmReportCounter", "Database"), installation.DatabasePath());

    const TIniFile client(folder + "QuorvelC.ini");
    EXPECT_EQ(client.ReadString("Server Information", "ComputerName", ""), "127.0.0.1");
    EXPECT_EQ(client.ReadString("CodePage", "UICodePage", ""), "950");
    EXPECT_EQ(client.ReadString("CodePage", "DBCodePage", ""), "936");
    // The client's WorkDLLPath section must hold two entries. The server's Build entry is checked
    // by value below.
    EXPECT_EQ(client.ReadSectionValues("WorkDLLPath").size(), 2u);
    const TIniFile server(folder + "QuorvelS.ini");
    EXPECT_EQ(server.ReadString("CodePage", "DBCodePage", ""), "936");
    // The libraries folder given in the options comes back with a slash appended.
    EXPECT_EQ(server.ReadString("WorkDLLPath", "Build", ""), dir.File("libs") + "/");
    // No password of any kind is written.
    EXPECT_FALSE(server.ValueExists("DBE Setting", "XXXXXX"));
    EXPECT_FALSE(server.ValueExists("DBE Setting", "TempPassword"));

    // A fresh open of the file Setup made reports the current schema version, so no upgrade is
    // left pending.
    EXPECT_EQ(DemoDatabase(installation.DatabasePath()).SchemaVersion(), DemoDatabase::CurrentSchemaVersion);
}

TEST(Installation, SetupAgainKeepsFilesAndData)
{
    TempDir dir;
    const Installation installation(dir.File("home"));
    // Default options. The appended ini section and the inserted row below are changes the second
    // Setup must keep.
    installation.Setup();
    std::ofstream(installation.ClientIniPath(), std::ios::app) << "[Mine]\nKept=1\n";
    DemoDatabase(installation.DatabasePath()).Exec("INSERT INTO VXRPH (PH001, PH002) VALUES ('NEW', 'x')");
    // A snapshot of the registry file, so the check after the second Setup shows it is unchanged
    // byte for byte.
    const std::string registry = ReadFile(installation.RegistryPath());

    installation.Setup();
    EXPECT_NE(ReadFile(installation.ClientIniPath()).find("Kept=1"), std::string::npos);
    EXPECT_EQ(ReadFile(installation.RegistryPath()), registry);
    // A count of 1 shows that the row inserted before the second Setup is still there.
    SqlStatement kept = DemoDatabase(installation.DatabasePath()).Prepare("SELECT COUNT(*) FROM VXRPH WHERE PH001 = 'NEW'");
    ASSERT_TRUE(kept.Step());
    EXPECT_EQ(kept.Int(0), 1);
}

TEST(Installation, FolderComesFromKvtrHomeAndActivatePointsTheProcessAtIt)
{
    TempDir dir;
    ScopedEnv home("KVTR_HOME", dir.File("chosen"));
    // Empty at the start, so the value checked at the end can only have come from Activate.
    ScopedEnv registry("KVTR_REGISTRY", "");
    // DefaultFolder follows KVTR_HOME, while an Installation given its own path uses that path
    // instead.
    EXPECT_EQ(Installation::DefaultFolder(), dir.File("chosen"));
    const Installation installation(dir.File("other/./place/"));
    // The path is normalised: "./" and the trailing slash are dropped, so "other/./place/" becomes
    // "other/place".
    EXPECT_EQ(installation.Folder(), dir.File("other/place"));
    installation.Activate();
    EXPECT_EQ(std::string(std::getenv("KVTR_HOME")), dir.File("other/place"));
    // Activate sets the registry path to the folder plus "/registry.ini".
    EXPECT_EQ(std::string(std::getenv("KVTR_REGISTRY")), dir.File("other/place/registry.ini"));
}

TEST(Installation, FolderThatCannotBeMadeRaises)
{
    TempDir dir;
    // A regular file stands where a folder must go, so making "blocker/home" fails, and Setup
    // reports it as EInOutError.
    const std::string blocker = dir.Write("blocker", "a file");
    EXPECT_THROW(Installation(blocker + "/home").Setup(), EInOutError);
}

TEST(Installation, SetupsRunningAtOnceAllSucceedAndLeaveEachFileWhole)
{
    // Six rounds of eight threads, each round on a fresh folder, give the interleavings several
    // chances to show.
    constexpr int rounds = 6;
    constexpr int writers = 8;
    for (int round = 0; round < rounds; ++round) {
        TempDir dir;
        const Installation installation(dir.File("home"));
        const Installation::Options options{dir.File("libs"), "950", "936"};
        // A start barrier: each thread decrements the counter and spins until all eight have
        // arrived, so the Setup calls begin as close together as possible.
        std::atomic<int> waiting{writers};
        // One slot per thread, so threads write distinct elements and need no lock. An empty
        // string means that thread's Setup returned normally.
        std::vector<std::string> failures(writers);
        std::vector<std::thread> threads;
        for (int i = 0; i < writers; ++i) {
            threads.emplace_back([&, i] {
                --waiting;
                while (waiting > 0)
                    std::this_thread::yield();
                try {
                    installation.Setup(options);
                } catch (const std::exception& error) {
                    // The message is kept so the per-round assertion can show which thread failed
                    // and why.
                    failures[static_cast<std::size_t>(i)] = error.what();
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        for (const std::string& failure : failures)
            EXPECT_EQ(failure, "") << "round " << round;
        // Each file must equal exactly the text Installation builds for it, so no writer's output
        // was cut short or mixed with another's.
        EXPECT_EQ(ReadFile(installation.RegistryPath()), installation.RegistryText());
        EXPECT_EQ(ReadFile(installation.ClientIniPath()), installation.ClientIniText(options));
        EXPECT_EQ(ReadFile(installation.ServerIniPath()), installation.ServerIniText(options));
        // Only folders, .ini files and paths containing demo.db may remain. Any other entry is
        // reported by name as left behind.
        for (const auto& entry : std::filesystem::directory_iterator(installation.Folder()))
            EXPECT_TRUE(entry.is_directory() || entry.path().extension() == ".ini" || entry.path().string().find("demo.db") != std::string::npos)
                << "left behind: " << entry.path();
    }
}

// Reads MA002 from the first CMSMA row, or an empty string when the table has no rows.
std::string StoredSite(const Installation& installation)
{
    SqlStatement site = DemoDatabase(installation.DatabasePath()).Prepare("SELECT MA002 FROM CMSMA");
    return site.Step() ? site.Text(0) : std::string();
}

TEST(Installation, ANewInstallationsWebReportSiteTakesAPortOfItsOwnWhenTheDefaultIsTaken)
{
    // The default port is held here, bound as a site binds it (a closed connection still waiting
    // on it does not keep it), or by another program already: taken all the same.
    const int holder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int yes = 1;
    ::setsockopt(holder, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(Installation::DefaultWebReportPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // held is false when another program already has the port. Either way the default is
    // unavailable, and held only chooses the failure message.
    const bool held = ::bind(holder, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && ::listen(holder, 1) == 0;

    TempDir dir;
    const Installation installation(dir.File("home"));
    installation.Setup();
    const std::string site = StoredSite(installation);
    std::smatch port;
    // The stored address must be loopback, a port and the /ReportSite path. Group 1 captures the
    // port.
    ASSERT_TRUE(std::regex_match(site, port, std::regex("http://127\\.0\\.0\\.1:([0-9]+)/ReportSite"))) << site;
    EXPECT_NE(std::stoi(port[1]), Installation::DefaultWebReportPort) << (held ? "held by the test" : "held by another program");
    // Set-up again keeps the address the installation has, whatever holds the default port now.
    ::close(holder);
    // Setup runs again after the default port is released, and must keep the stored address rather
    // than move back to the default.
    installation.Setup();
    EXPECT_EQ(StoredSite(installation), site);
}

TEST(Installation, TheWebReportSecretIsTheInstallationsOwnAndReadableByItsOwnerOnly)
{
    TempDir dir;
    const Installation first(dir.File("first"));
    const Installation second(dir.File("second"));
    first.Setup();
    const std::string secret = first.WebReportSecret();
    // 64 lowercase hex digits, that is 32 bytes of secret.
    EXPECT_TRUE(std::regex_match(secret, std::regex("[0-9a-f]{64}"))) << secret;
    EXPECT_EQ(first.WebReportSecret(), secret) << "kept, not made anew";
    first.Setup();
    EXPECT_EQ(first.WebReportSecret(), secret);
    // An installation set up before the secret existed gets one when it is first asked for.
    EXPECT_FALSE(std::filesystem::exists(second.WebReportKeyPath()));
    // Asking second for its secret makes one, and it must differ from first's.
    EXPECT_NE(second.WebReportSecret(), secret);

    struct stat file {};
    struct stat folder {};
    ASSERT_EQ(::stat(first.WebReportKeyPath().c_str(), &file), 0);
    ASSERT_EQ(::stat(std::filesystem::path(first.WebReportKeyPath()).parent_path().c_str(), &folder), 0);
    // The mode bits are masked with 0777: the key file must be 0600 (owner read and write only)
    // and its folder 0700 (owner only).
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

} // namespace
} // namespace kvtr::demodb
