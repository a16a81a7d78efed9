/*
 * Checks where alert logs are written and what they hold. The fixture points TMPDIR into a
 * temporary folder. Register writes a registry file and names it in KVTR_REGISTRY, so each test
 * picks the log folder through the client and server paths in that file. LogTexts reads the day's
 * log back with the time stamps cut off, so the tests can compare the plain texts that WriteAlert
 * and LogException produce. TearDown clears both variables so that no later test sees them.
 */
#include "infra/AlertLog.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

using namespace kvtr;

namespace {

// Gives the local day as eight digits, the stamp that the day's log file name carries.
std::string Today()
{
    const std::time_t now = std::time(nullptr);
    char day[16];
    std::strftime(day, sizeof day, "%Y%m%d", std::localtime(&now));
    return day;
}

// The texts of the lines of a log, without their time stamps.
std::vector<std::string> LogTexts(const std::string& base)
{
    std::ifstream in(base + "Log/Alert_KadmoGenerator_" + Today() + ".log", std::ios::binary);
    std::vector<std::string> texts;
    for (std::string line; std::getline(in, line);) {
        // A line is cut after its first "] " only when it opens with '['; any other line is kept
        // whole.
        const std::size_t stamp = line.find("] ");
        texts.push_back(line[0] == '[' && stamp != std::string::npos ? line.substr(stamp + 2) : line);
    }
    return texts;
}

class AlertLog : public ::testing::Test {
protected:
    void SetUp() override { setenv("TMPDIR", (m_dir.Path() + "/tmp").c_str(), 1); }
    void TearDown() override
    {
        unsetenv("KVTR_REGISTRY");
        unsetenv("TMPDIR");
    }
    void Register(const std::string& values)
    {
        const std::string text = "[HKEY_LOCAL_MACHINE\\Software\\VXR\\Quorvel]\n" + values;
        setenv("KVTR_REGISTRY", m_dir.Write("registry.ini", text).c_str(), 1);
    }
    // Folder paths end with a slash, which is the form AlertLogBase returns.
    std::string Folder(const std::string& name) const { return m_dir.Path() + "/" + name + "/"; }

    test::TempDir m_dir;
};

} // namespace

TEST_F(AlertLog, FolderPrefersClientThenServerThenTemporary)
{
    Register("ClientPath=" + Folder("client") + "\nServerPath=" + Folder("server") + "\n");
    EXPECT_EQ(AlertLogBase(), Folder("client"));
    // An empty ClientPath falls through to ServerPath, and a ServerPath given without its trailing
    // slash comes back with one.
    Register("ClientPath=\nServerPath=" + m_dir.Path() + "/server\n");
    EXPECT_EQ(AlertLogBase(), Folder("server"));
    Register("ProfileType=0\n");
    EXPECT_EQ(AlertLogBase(), Folder("tmp"));
    // A registry file that does not exist also leads to the TMPDIR folder.
    setenv("KVTR_REGISTRY", Folder("missing").c_str(), 1);
    EXPECT_EQ(AlertLogBase(), Folder("tmp"));
}

TEST_F(AlertLog, TheFirstAlertCreatesTheFileAndLaterOnesAppend)
{
    Register("ServerPath=" + Folder("server") + "\n");
    ASSERT_TRUE(WriteAlert("one"));
    ASSERT_TRUE(WriteAlert("two"));
    EXPECT_EQ(LogTexts(Folder("server")), (std::vector<std::string>{"one", "two"}));
}

TEST_F(AlertLog, AnUnwritableFolderGivesFalse)
{
    // A plain file named server stands where the log folder would have to be made.
    m_dir.Write("server", "a file, not a folder");
    Register("ServerPath=" + Folder("server") + "\n");
    EXPECT_FALSE(WriteAlert("lost"));
    LogException(nullptr, "nowhere", "nothing"); // must not raise either
}

TEST_F(AlertLog, ExceptionBlocksNameTheClassCodeAndMessage)
{
    Register("ClientPath=" + Folder("client") + "\n");
    const std::string dashes = "----------------------------------";
    const EConvertError convert("100% wrong");
    const std::system_error os(std::error_code(13, std::generic_category()), "open");
    const std::filesystem::filesystem_error io("copy", std::error_code(2, std::generic_category()));

    LogException(&convert, "Decode", " check the file ");
    // A place made only of spaces counts as none, so the heading is the dashes twice with no name,
    // as it is for an empty place.
    LogException(&os, "  ", "");
    LogException(&io, "", "");
    LogException(nullptr, "Only", "");

    // The programmer message comes back trimmed, and its line is left out when the message is
    // empty. A std::system_error is logged as EWin32Error and a filesystem_error as EInOutError,
    // each with its code and its what() text. A null exception writes only the heading.
    const std::vector<std::string> expected = {
        dashes + " on Decode " + dashes, "\xE8\xAE\xAF\xE6\x81\xAF\xE4\xBF\xA1\xE6\x81\xAF:", // "讯息信息:"
        "Exception is EConvertError", "Message 01: 100% wrong", "ErrorMessage Count: 1",
        "Programer Message: check the file",
        dashes + dashes, "\xE8\xAE\xAF\xE6\x81\xAF\xE4\xBF\xA1\xE6\x81\xAF:",
        "EWin32Error Error 01: Code: 13, Message: " + std::string(os.what()), "ErrorMessage Count: 1",
        dashes + dashes, "\xE8\xAE\xAF\xE6\x81\xAF\xE4\xBF\xA1\xE6\x81\xAF:",
        "EInOutError Error 01: Code: 2, Message: " + std::string(io.what()), "ErrorMessage Count: 1",
        dashes + " on Only " + dashes,
    };
    EXPECT_EQ(LogTexts(Folder("client")), expected);
}
