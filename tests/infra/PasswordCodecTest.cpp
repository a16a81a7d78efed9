/*
 * Checks the password codec end to end. EncodePassword turns each byte into two lower-case hex
 * digits after rotating it right by its position, and DecodePassword reverses that. A pair that is
 * not hex makes decoding return PasswordErrorSentinel and write an alert log entry. The fixture
 * points KVTR_REGISTRY at a temporary INI whose ServerPath is the temporary folder, so the log
 * lands there and TodaysAlertLog can read it back. TearDown removes the variable again.
 */
#include "infra/PasswordCodec.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

using namespace kvtr;

namespace {

// Builds the log name from the local date in YYYYMMDD form and returns the whole file, or an empty
// string when no file exists for today.
std::string TodaysAlertLog(const std::string& base)
{
    const std::time_t now = std::time(nullptr);
    char day[16];
    std::strftime(day, sizeof day, "%Y%m%d", std::localtime(&now));
    std::ifstream in(base + "/Log/Alert_KadmoGenerator_" + day + ".log", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class PasswordCodec : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string registry = "[HKEY_LOCAL_MACHINE\\Software\\VXR\\Quorvel]\nServerPath=" + m_dir.Path() + "\n";
        setenv("KVTR_REGISTRY", m_dir.Write("registry.ini", registry).c_str(), 1);
    }
    void TearDown() override { unsetenv("KVTR_REGISTRY"); }

    test::TempDir m_dir;
};

} // namespace

TEST_F(PasswordCodec, EncodesByRotatingEachByteByItsPosition)
{
    // 'a' (0x61) rotated right by 1 is 0xB0; 'b' (0x62) by 2 is 0x98; the eighth byte is not rotated.
    EXPECT_EQ(EncodePassword("ab"), "b098");
    // Seven rotated bytes fill the first 14 digits, so digits 14 and 15 belong to the eighth byte,
    // which keeps its value 0x41.
    EXPECT_EQ(EncodePassword("AAAAAAAA").substr(14), "41");
    // The empty password is encoded as the sentinel, and decoding that result gives the empty
    // string back rather than the sentinel text.
    EXPECT_EQ(EncodePassword(""), EncodePassword(PasswordEmptySentinel));
    EXPECT_EQ(DecodePassword(EncodePassword("")), "");
}

TEST_F(PasswordCodec, DecodeReversesEncode)
{
    const AnsiString texts[] = {"a", "sa", "P@ssw0rd!", "0123456789abcdefghij", "\xB1\xA8\xB1\xED", std::string("\x00\xFF\x80", 3),
                                "VX_Say_Password_Error"};
    for (const AnsiString& text : texts)
        EXPECT_EQ(DecodePassword(EncodePassword(text)), text);
    EXPECT_EQ(DecodePassword("B098"), "ab"); // upper-case digits read too
    EXPECT_EQ(DecodePassword(""), "");
}

TEST_F(PasswordCodec, AnOddTrailingDigitIsIgnored)
{
    // "sa" encodes to four digits, so the appended fifth digit has no partner and is dropped; a
    // lone digit decodes to nothing.
    EXPECT_EQ(DecodePassword(EncodePassword("sa") + "7"), "sa");
    EXPECT_EQ(DecodePassword("7"), "");
}

TEST_F(PasswordCodec, NonHexPairsGiveTheErrorTextAndAreLoggedWithoutTheSecret)
{
    const AnsiString bad[] = {"zz", "b09g", "b0 8", "b0-1"};
    for (const AnsiString& encoded : bad)
        EXPECT_EQ(DecodePassword(encoded), PasswordErrorSentinel) << encoded;

    const std::string log = TodaysAlertLog(m_dir.Path());
    // The log names the failing place by the encoded form of its tag rather than by the plain
    // words.
    EXPECT_NE(log.find(" on " + EncodePassword("DecodeSQLSa") + " "), std::string::npos);
    EXPECT_NE(log.find("Programer Message: \xE8\xA7\xA3\xE6\x9E\x90 Sa"), std::string::npos); // "解析 Sa" in UTF-8
    EXPECT_NE(log.find("ErrorMessage Count: 1"), std::string::npos);
    // None of the rejected inputs may appear anywhere in the log.
    EXPECT_EQ(log.find("zz"), std::string::npos);
    EXPECT_EQ(log.find("b09g"), std::string::npos);
}
