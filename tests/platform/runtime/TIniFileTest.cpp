/*
 * Exercises the INI reader on one text that holds the awkward cases. These include a UTF-8 byte
 * order mark before a comment line, blanks and quotes around values, a key repeated in other case,
 * a section repeated in other case, and lines without '=' or without a name. Most tests parse it
 * with TIniFile::FromText. Loading from disk is checked with a TempDir, where a missing file, a
 * folder or an empty path loads as empty. A seeded random loop checks that arbitrary bytes still
 * yield only name=value lines.
 */
#include "platform/runtime/TIniFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <random>

using namespace kvtr;

namespace {

// CRLF lines come first and [Numbers] uses bare LF, so both line endings are read.
const char* const ClientIni =
    "\xEF\xBB\xBF; client settings\r\n"
    "[Client Components]\r\n"
    "LangType = CHT \r\n"
    "\r\n"
    "[Server Information]\r\n"
    "ComputerName=  10.0.0.5;10.0.0.6;  \r\n"
    "ServerPort=212\r\n"
    "SupportCallBack=\r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Half=\"open\r\n"
    "serverport=999\r\n"
    "# a comment=not a key\r\n"
    "a line without an equals sign\r\n"
    "=no name\r\n"
    "[WorkDLLPath]\r\n"
    "Path1=Bin\r\n"
    "Path2=\\Lib\\\r\n"
    "Path3=D:\\Pkg\r\n"
    "[server information]\r\n"
    "Extra=from the repeated section\r\n"
    "[Labels]\r\n"
    "Ok=确定\r\n"
    "[Numbers]\r\n"
    "Dec=-17\n"
    "Hex=$1F\n"
    "CHex=0x10\n"
    "Text=abc\n"
    "Empty=\n"
    "Huge=99999999999\n"
    "Partial=12abc\n"
    "One=1\n"
    "Zero=0\n"
    "Word=True\n";

} // namespace

TEST(TIniFileTest, ReadsStringsWithoutRegardToCase)
{
    const TIniFile ini = TIniFile::FromText(ClientIni);
    EXPECT_EQ(ini.ReadString("client components", "LANGTYPE", "ENG"), "CHT");
    // Blanks around a value are trimmed, and blanks inside matching double or single quotes stay
    // while the quotes are removed. A lone opening quote is kept as text.
    EXPECT_EQ(ini.ReadString("Server Information", "ComputerName", ""), "10.0.0.5;10.0.0.6;");
    EXPECT_EQ(ini.ReadString("Server Information", "Quoted", ""), "  spaced  ");
    EXPECT_EQ(ini.ReadString("Server Information", "Single", ""), "x");
    EXPECT_EQ(ini.ReadString("Server Information", "Half", ""), "\"open");
    EXPECT_EQ(ini.ReadString("Labels", "Ok", ""), "确定"); // bytes of the file's code page, unchanged
}

TEST(TIniFileTest, MissingKeysGiveTheDefaultButEmptyValuesDoNot)
{
    const TIniFile ini = TIniFile::FromText(ClientIni);
    // An empty value still counts as present, so the default "0" is not used.
    EXPECT_EQ(ini.ReadString("Server Information", "SupportCallBack", "0"), "");
    EXPECT_EQ(ini.ReadString("Server Information", "Missing", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadString("No Section", "LangType", "ENG"), "ENG");
    // A '#' line is not a key, even though it contains '='.
    EXPECT_EQ(ini.ReadString("Server Information", "# a comment", "none"), "none");
    EXPECT_TRUE(ini.ValueExists("SERVER INFORMATION", "supportcallback"));
    EXPECT_FALSE(ini.ValueExists("Server Information", "Missing"));
    EXPECT_TRUE(ini.SectionExists("workdllpath"));
    EXPECT_FALSE(ini.SectionExists("Nothing"));
}

TEST(TIniFileTest, FirstOccurrenceWins)
{
    const TIniFile ini = TIniFile::FromText(ClientIni);
    // The later "serverport=999" matches the same key regardless of case, but the first value,
    // 212, is read. Keys of the repeated [server information] section are not merged into the
    // first one.
    EXPECT_EQ(ini.ReadInteger("Server Information", "ServerPort", 211), 212);
    EXPECT_EQ(ini.ReadString("Server Information", "Extra", "not read"), "not read");
}

TEST(TIniFileTest, ReadIntegerFallsBackToTheDefaultOnGarbage)
{
    const TIniFile ini = TIniFile::FromText(ClientIni);
    struct Case {
        const char* key;
        int expect;
    };
    // Decimal, '$' hex and '0x' hex parse. Text, empty values, partial numbers and values beyond
    // int range all give the default 5.
    const Case cases[] = {
        {"Dec", -17}, {"Hex", 31},     {"CHex", 16},    {"Text", 5},  {"Empty", 5},
        {"Huge", 5},  {"Partial", 5},  {"Missing", 5},  {"One", 1},   {"Zero", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadInteger("Numbers", c.key, 5), c.expect) << c.key;
    // ReadBool reads an integer and is true when it is nonzero, so the word True gives the default
    // in both calls.
    EXPECT_TRUE(ini.ReadBool("Numbers", "One", false));
    EXPECT_FALSE(ini.ReadBool("Numbers", "Zero", true));
    EXPECT_TRUE(ini.ReadBool("Numbers", "Word", true)); // not a number: the default
    EXPECT_FALSE(ini.ReadBool("Numbers", "Word", false));
}

TEST(TIniFileTest, WholeSectionsKeepFileOrder)
{
    const TIniFile ini = TIniFile::FromText(ClientIni);
    EXPECT_EQ(ini.ReadSection("WorkDLLPath"), (std::vector<AnsiString>{"Path1", "Path2", "Path3"}));
    EXPECT_EQ(ini.ReadSectionValues("workdllpath"),
              (std::vector<AnsiString>{"Path1=Bin", "Path2=\\Lib\\", "Path3=D:\\Pkg"}));
    EXPECT_TRUE(ini.ReadSectionValues("Nothing").empty());
    // Names keep the spelling of their first appearance, and the repeated section is listed once.
    EXPECT_EQ(ini.ReadSections(),
              (std::vector<AnsiString>{"Client Components", "Server Information", "WorkDLLPath", "Labels", "Numbers"}));
}

TEST(TIniFileTest, ReadsAFileAndTreatsAMissingOneAsEmpty)
{
    test::TempDir dir;
    const TIniFile ini(dir.Write("QuorvelC.ini", "[CodePage]\nUICodePage=950\n"));
    EXPECT_EQ(ini.ReadString("CodePage", "UICodePage", "936"), "950");

    // Each of these paths loads as an empty INI rather than failing, so every read returns its
    // default.
    for (const std::string& path : {dir.File("missing.ini"), dir.Path(), std::string()}) {
        const TIniFile missing(path);
        EXPECT_EQ(missing.ReadString("CodePage", "UICodePage", "936"), "936") << path;
        EXPECT_EQ(missing.ReadInteger("Server Information", "ServerPort", 211), 211);
        EXPECT_TRUE(missing.ReadSectionValues("WorkDLLPath").empty());
    }
}

TEST(TIniFileTest, BinaryGarbageNeverCrashes)
{
    // The fixed seed makes every run see the same inputs. Half the bytes are '[', ']', '=' or
    // newline, which produces many half-formed headers and pairs.
    std::mt19937 random(58);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(std::size_t(random() % 512), '\0');
        for (char& c : bytes) {
            const unsigned pick = random() % 8;
            c = pick == 0 ? '[' : pick == 1 ? ']' : pick == 2 ? '=' : pick == 3 ? '\n' : char(random() % 256);
        }
        const TIniFile ini = TIniFile::FromText(bytes);
        for (const AnsiString& section : ini.ReadSections())
            for (const AnsiString& line : ini.ReadSectionValues(section))
                EXPECT_NE(line.find('='), std::string::npos);
        ini.ReadInteger("a", "b", 0);
    }
}
