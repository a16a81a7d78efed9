/*
 * Tests the client and server INI readers, which share the TQuorvelIni base. Each reader's
 * constructor finds its folder through a registry key read from the file named by KVTR_REGISTRY,
 * and resolves relative paths against KVTR_HOME. It then reads its INI file into public fields:
 * code pages and conversion modes, the server list, library folders, the profile and database
 * settings. Values that are missing, blank or not numbers fall back to defaults, and bad numbers
 * are logged with file and line. The fixture gives each test an empty temporary installation on
 * machine code page 936.
 */
#include "infra/TQuorvelIniC.h"
#include "infra/TQuorvelIniS.h"

#include "infra/Edition.h"
#include "infra/PasswordCodec.h"
#include "platform/runtime/CodePage.h"
#include "platform/classes/TStringList.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <unistd.h>

using namespace kvtr;

namespace {

// Login name of the effective user, which names the per-user profile folder.
std::string Login()
{
    return getpwuid(geteuid())->pw_name;
}

// A temporary installation: KVTR_HOME, the registry stand-in and the two INI files.
class Settings : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("KVTR_HOME", m_dir.Path().c_str(), 1);
        // The file is not written yet, so a test that never calls Register has no registry key at
        // all.
        setenv("KVTR_REGISTRY", m_dir.File("registry.ini").c_str(), 1);
        SetAnsiCodePage(936);
    }
    void TearDown() override
    {
        unsetenv("KVTR_HOME");
        unsetenv("KVTR_REGISTRY");
        SetAnsiCodePage(936);
    }
    void Register(const std::string& values)
    {
        // Replaces the whole registry file, so each call drops the earlier values.
        m_dir.Write("registry.ini", "[HKEY_LOCAL_MACHINE\\Software\\VXR\\Quorvel]\n" + values);
    }
    // Registers client and server folders under the installation and writes their INI files.
    void Install(const std::string& client, const std::string& server = "", const std::string& profileType = "0")
    {
        // Both the client and the server file are written, and an empty string gives an empty
        // file.
        Register("ClientPath=" + Client() + "\nServerPath=" + Server() + "\nProfileType=" + profileType + "\n");
        m_dir.Write("client/QuorvelC.ini", client);
        m_dir.Write("server/QuorvelS.ini", server);
    }
    std::string Client() const { return m_dir.Path() + "/client/"; }
    std::string Server() const { return m_dir.Path() + "/server/"; }

    test::TempDir m_dir;
};

} // namespace

TEST_F(Settings, WithoutTheRegistryKeyOnlyTheMachineCodePageIsKnown)
{
    const TQuorvelIniC client;
    // Without the key the reader reports E;000015 and fills only the code-page fields, taking the
    // interface and data pages from the machine.
    EXPECT_EQ(client.ErrorCode, "E;000015");
    EXPECT_EQ(client.MachineCodePage, "936");
    EXPECT_EQ(client.InterfaceCodePage, "936");
    EXPECT_EQ(client.DataCodePage, "936");
    EXPECT_EQ(client.InterfaceConversion, cmNone);
    EXPECT_EQ(client.DataConversion, cmNone);
    EXPECT_EQ(client.ClientPath, "");
    EXPECT_EQ(client.IniFileName, "");
    EXPECT_EQ(client.ProfileType, "0");
    EXPECT_EQ(client.ProfileUser, "Default");
    EXPECT_TRUE(client.WorkDLLPath.empty());
    EXPECT_TRUE(client.ServerList.IsEmpty());

    // A non-Chinese machine code page is reported as 437.
    SetAnsiCodePage(1252);
    const TQuorvelIniS server;
    EXPECT_EQ(server.ErrorCode, "E;000015");
    EXPECT_EQ(server.MachineCodePage, "437");
    EXPECT_EQ(server.InterfaceCodePage, "437");
    EXPECT_EQ(server.ServerPath, "");
    EXPECT_EQ(server.DBKind, 0);
}

TEST_F(Settings, AnEmptyRegisteredPathStopsWithoutAnError)
{
    Register("ClientPath=\n");
    m_dir.Write("QuorvelC.ini", "[Client Components]\nLangType=CHT\n");
    const TQuorvelIniC client;
    // An empty registered path is not an error, but nothing is read: the INI in the installation
    // folder is ignored, and even ProfileType stays empty, unlike the "0" of the no-key case.
    EXPECT_EQ(client.ErrorCode, "");
    EXPECT_EQ(client.ClientPath, "");
    EXPECT_EQ(client.LangType, "");
    EXPECT_EQ(client.ProfileType, "");
    EXPECT_TRUE(client.WorkDLLPath.empty());
}

TEST_F(Settings, MissingFileGivesEveryClientDefault)
{
    Register("ClientPath=" + Client() + "\n");
    const TQuorvelIniC client;
    EXPECT_EQ(client.ErrorCode, "");
    EXPECT_EQ(client.ClientPath, Client());
    EXPECT_EQ(client.IniFolder, Client());
    EXPECT_EQ(client.IniFileName, Client() + "QuorvelC.ini");
    EXPECT_EQ(client.LangType, "ENG");
    EXPECT_EQ(client.Version, "");
    EXPECT_FALSE(client.SupportCallBack);
    // ServerList is two-dimensional: the first index picks the address (0) or the port (1) and the
    // second picks the entry, so HighBound(2) of 0 means one entry.
    ASSERT_EQ(client.ServerList.DimCount(), 2);
    EXPECT_EQ(client.ServerList.HighBound(2), 0);
    EXPECT_EQ(client.ServerList.At(0, 0), Variant("127.0.0.1"));
    EXPECT_EQ(client.ServerList.At(1, 0), Variant(211));
    EXPECT_EQ(client.WorkDLLPath, std::vector<AnsiString>{Client() + "C_PKG/"});
}

TEST_F(Settings, InstallationPathsAreResolvedAgainstTheInstallationFolder)
{
    struct Case { const char* stored; std::string path; };
    const Case cases[] = {
        {"\\client", m_dir.Path() + "/client/"},
        {"client\\", m_dir.Path() + "/client/"},
        {"\\deep\\client", m_dir.Path() + "/deep/client/"},
    };
    // Leading, trailing and inner backslashes all become / under KVTR_HOME, and a trailing / is
    // added.
    for (const Case& c : cases) {
        Register(std::string("ClientPath=") + c.stored + "\n");
        EXPECT_EQ(TQuorvelIniC().ClientPath, c.path) << c.stored;
    }
    // An absolute path is kept and only gains the trailing /.
    Register("ClientPath=" + m_dir.Path() + "/client\n");
    EXPECT_EQ(TQuorvelIniC().ClientPath, Client());
}

TEST_F(Settings, CodePageCombinationsChooseTheConversionModes)
{
    struct Case { int machine; const char* codePages; const char* machineText; const char* ui; TConvertMode interface, data; };
    // For example, machine 950 with UICodePage 936 and DBCodePage 950 gives cmGBFont for the
    // interface and cmBig5ToGB for the data. An unknown page such as abc is kept as text and
    // converts nothing.
    const Case cases[] = {
        {936, "", "936", "936", cmNone, cmNone},
        {950, "UICodePage=936\nDBCodePage=950\n", "950", "936", cmGBFont, cmBig5ToGB},
        {936, "UICodePage=950\n", "936", "950", cmGBToBig5, cmGBToBig5},
        {950, "", "950", "950", cmGBToBig5, cmGBToBig5},
        {950, "UICodePage=950\nDBCodePage=950\n", "950", "950", cmGBToBig5, cmNone},
        {936, "UICodePage=936\nDBCodePage=950\n", "936", "936", cmNone, cmBig5ToGB},
        {1252, "", "437", "437", cmNone, cmNone},
        {1252, "UICodePage=936\nDBCodePage=950\n", "437", "936", cmNone, cmBig5ToGB},
        {950, "UICodePage=437\nDBCodePage=950\n", "950", "437", cmNone, cmNone},
        {936, "UICodePage=abc\n", "936", "abc", cmNone, cmNone},
    };
    for (const Case& c : cases) {
        SetAnsiCodePage(c.machine);
        // The same [CodePage] section goes into both files, so client and server must agree in
        // every case.
        Install(std::string("[CodePage]\n") + c.codePages, std::string("[CodePage]\n") + c.codePages);
        const TQuorvelIniC client;
        const TQuorvelIniS server;
        for (const TQuorvelIni* reader : {static_cast<const TQuorvelIni*>(&client), static_cast<const TQuorvelIni*>(&server)}) {
            EXPECT_EQ(reader->MachineCodePage, c.machineText) << c.machine << " " << c.codePages;
            EXPECT_EQ(reader->InterfaceCodePage, c.ui) << c.machine << " " << c.codePages;
            EXPECT_EQ(reader->InterfaceConversion, c.interface) << c.machine << " " << c.codePages;
            EXPECT_EQ(reader->DataConversion, c.data) << c.machine << " " << c.codePages;
        }
    }
}

TEST_F(Settings, ServerListSplitsAtEverySemicolon)
{
    struct Case { const char* computer; std::vector<std::string> entries; };
    // Each semicolon ends an entry, and the text after the last one counts only if it is not
    // empty: "a;;" ends "a" and "", and its empty tail is dropped. Entries are trimmed.
    const Case cases[] = {
        {"10.0.0.1;10.0.0.2;", {"10.0.0.1", "10.0.0.2"}},
        {"10.0.0.1;;10.0.0.2", {"10.0.0.1", "", "10.0.0.2"}},
        {" host ", {"host"}},
        {"a;;", {"a", ""}},
    };
    for (const Case& c : cases) {
        Install(std::string("[Server Information]\nComputerName=") + c.computer + "\nServerPort=212\n");
        const TQuorvelIniC client;
        EXPECT_EQ(client.ErrorCode, "") << c.computer;
        ASSERT_EQ(client.ServerList.HighBound(2) + 1, static_cast<int>(c.entries.size())) << c.computer;
        ASSERT_EQ(client.ServerList.HighBound(1), 1);
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(client.ServerList.At(0, int(i)), Variant(c.entries[i])) << c.computer;
            // The single ServerPort value is paired with every address.
            EXPECT_EQ(client.ServerList.At(1, int(i)), Variant(212)) << c.computer;
        }
    }
}

TEST_F(Settings, AnEmptyServerAddressFailsAndKeepsTheRawLibraryLines)
{
    // Each of these yields only blank addresses, and the reader stops with E;000016, leaving the
    // server list empty and the library lines as written in the file.
    for (const char* computer : {"", ";", " ; "}) {
        Install(std::string("[Server Information]\nComputerName=") + computer + "\n[WorkDLLPath]\nP1=Bin\n");
        const TQuorvelIniC client;
        EXPECT_EQ(client.ErrorCode, "E;000016") << computer;
        EXPECT_TRUE(client.ServerList.IsEmpty()) << computer;
        EXPECT_EQ(client.WorkDLLPath, std::vector<AnsiString>{"P1=Bin"}) << computer;
    }
}

TEST_F(Settings, LibraryFoldersAreRelativeRootedOrAbsolute)
{
    // Relative names go under the client folder, and a leading backslash also means under it.
    // Drive-letter and UNC paths keep their backslashes and gain a trailing one, and a / path only
    // gains a trailing /.
    Install("[WorkDLLPath]\nP1=Bin\nP2=\\Lib\\\nP3=D:\\Pkg\nP4=/opt/pkg\nP5=\\\\host\\share\nP6=sub\\dir\n",
            "[WorkDLLPath]\nA=\\Srv\nB=/srv/lib/\n");
    const TQuorvelIniC client;
    const std::vector<AnsiString> clientFolders = {
        Client() + "Bin/", Client() + "Lib/", "D:\\Pkg\\", "/opt/pkg/", "\\\\host\\share\\", Client() + "sub/dir/",
    };
    EXPECT_EQ(client.WorkDLLPath, clientFolders);

    const TQuorvelIniS server;
    const std::vector<AnsiString> serverFolders = {Server() + "Srv/", "/srv/lib/"};
    EXPECT_EQ(server.WorkDLLPath, serverFolders);
    std::vector<AnsiString> copy = {"old"};
    // GetWorkDLLPaths replaces what the target held rather than appending to it, for a vector and
    // a TStringList alike.
    server.GetWorkDLLPaths(copy);
    EXPECT_EQ(copy, serverFolders);
    TStringList lines;
    lines.Add("old");
    server.GetWorkDLLPaths(lines);
    EXPECT_EQ(lines.ToVector(), serverFolders);

    // Empty files give the server default S_PKG/ under the server folder.
    Install("", "");
    EXPECT_EQ(TQuorvelIniS().WorkDLLPath, std::vector<AnsiString>{Server() + "S_PKG/"});
}

TEST_F(Settings, ProfilesReadTheUsersFileWhenItExists)
{
    // ProfileType 1 names the login user but reads the shared file until the user's own file
    // exists.
    Install("[Client Components]\nLangType=CHS\n", "", "1");
    const TQuorvelIniC shared;
    EXPECT_EQ(shared.ProfileType, "1");
    EXPECT_EQ(shared.ProfileUser, Login());
    EXPECT_EQ(shared.IniFolder, Client());
    EXPECT_EQ(shared.LangType, "CHS");

    const std::string profile = Client() + "Profile/" + Login() + "/";
    m_dir.Write("client/Profile/" + Login() + "/QuorvelC.ini", "[Client Components]\nLangType=CHT\n");
    const TQuorvelIniC own;
    EXPECT_EQ(own.IniFolder, profile);
    EXPECT_EQ(own.IniFileName, profile + "QuorvelC.ini");
    EXPECT_EQ(own.LangType, "CHT");
    // Library folders stay under the client folder even when the profile file is read.
    EXPECT_EQ(own.WorkDLLPath, std::vector<AnsiString>{Client() + "C_PKG/"});

    // Without a ProfileType value the shared file is read.
    Register("ClientPath=" + Client() + "\n");
    const TQuorvelIniC none;
    EXPECT_EQ(none.ProfileType, "");
    EXPECT_EQ(none.ProfileUser, "Default");
    EXPECT_EQ(none.LangType, "CHS");
}

TEST_F(Settings, SupportCallBackAcceptsYesInAnyCase)
{
    struct Case { const char* text; bool on; };
    const Case cases[] = {
        {"1", true}, {"y", true}, {"Yes", true}, {"YES", true}, {"true", true},
        {"2", false}, {"0", false}, {"no", false}, {"", false}, {"yes please", false},
    };
    // Only 1, y, yes or true, in any case, turn it on; anything else is off, including a longer
    // text that starts with yes. The client reads it from [Server Information] and the server from
    // [DBPasswordCtrl].
    for (const Case& c : cases) {
        Install(std::string("[Server Information]\nSupportCallBack=") + c.text + "\n",
                std::string("[DBPasswordCtrl]\nSupportCallBack=") + c.text + "\n");
        EXPECT_EQ(TQuorvelIniC().SupportCallBack, c.on) << c.text;
        EXPECT_EQ(TQuorvelIniS().SupportCallBack, c.on) << c.text;
    }
}

TEST_F(Settings, ServerDatabaseSettingsAndDefaults)
{
    // XXXXXX holds the encoded main password and TempPassword an encoded empty one, and the
    // ServerPort value x is not a number.
    Install("", "[DBE Setting]\nXXXXXX=" + EncodePassword("s3cret") + "\nTempPassword=" + EncodePassword("") +
                    "\nEctPassword=" + EncodePassword("ect") + "\nMainServerName=dbhost\nMainCommandTimeOut=60\n"
                    "[DBPasswordCtrl]\nComputerName= pwhost \nServerPort=x\n");
    const TQuorvelIniS server;
    EXPECT_EQ(server.ErrorCode, "");
    const Variant& db = server.DBSettings;
    // DBSettings is a grid of four rows by eight columns, one row per group of settings.
    ASSERT_EQ(db.HighBound(1), 3);
    ASSERT_EQ(db.HighBound(2), 7);
    // Row 0 takes the decoded main password, dbhost and the timeout of 60. The password-control
    // row takes the trimmed pwhost and the default port, because x is no number. The last row
    // keeps the Ect password encoded, and empty Variants fill the unused cells.
    const Variant expected[4][8] = {
        {"Tamber", "sa", "s3cret", "MSSQL", "", "dbhost", 300, 60},
        {"TamberTemp", "sa", "", "PARADOX", "", "PostgreSQL", 300, 3000},
        {"pwhost", 211, 1024, "Chinese_Taiwan_Stroke_BIN", {}, {}, {}, {}},
        {"EDIDATA", "sa", EncodePassword("ect"), {}, {}, {}, {}, {}},
    };
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(db.At(r, c), expected[r][c]) << r << "," << c;
    }
    EXPECT_EQ(server.DBKind, 0);
    EXPECT_EQ(server.Version, "");
}

TEST_F(Settings, MainDatabaseTypeGivesTheKind)
{
    struct Case { const char* type; int kind; };
    // The type is compared without regard to case and only against whole names, so oracle9 falls
    // to the default 0.
    const Case cases[] = {{"oracle", 1}, {"ORACLE", 1}, {"Db2", 2}, {"MSSQL", 0}, {"oracle9", 0}};
    for (const Case& c : cases) {
        Install("", std::string("[DBE Setting]\nMainDBType=") + c.type + "\nSystemControlAddress=ctl\nOtherSystemControlAddress= \n");
        const TQuorvelIniS server;
        EXPECT_EQ(server.DBKind, c.kind) << c.type;
    }
}

TEST_F(Settings, MessageCenterSettingsAreReadOrTakeTheirDefaults)
{
    // Skipped when the edition lacks the message-center keys.
    if constexpr (!Edition::HasMessageCenterKeys)
        GTEST_SKIP() << "the earlier build reads neither section";
    Register("ClientPath=" + Client() + "\n");
    // With no client file every setting takes its default.
    const TQuorvelIniC defaults;
    EXPECT_EQ(defaults.CreateGifBeforeSendEF, "Y");
    EXPECT_EQ(defaults.AutoCheckNewMsg, "1");
    EXPECT_EQ(defaults.CheckInterval, "1");
    EXPECT_EQ(defaults.PopupMsg, "1");
    EXPECT_EQ(defaults.LoginCheck, "0");
    Install("[UserDefine]\nCreateGifBeforeSendEF=N\n[TaskMessageCenter Setting]\nAutoCheckNewMsg=0\nCheckInterval=15\n"
            "PopupMsg=0\nLoginCheck=1\n", "");
    const TQuorvelIniC set;
    EXPECT_EQ(set.CreateGifBeforeSendEF, "N");
    EXPECT_EQ(set.AutoCheckNewMsg, "0");
    EXPECT_EQ(set.CheckInterval, "15");
    EXPECT_EQ(set.PopupMsg, "0");
    EXPECT_EQ(set.LoginCheck, "1");
}

TEST_F(Settings, SystemControlAddressesFallBackToTheMainServerWhenBlank)
{
    if constexpr (!Edition::HasSystemControlKeys)
        GTEST_SKIP() << "the earlier build reads neither address";
    Install("", "[DBE Setting]\nMainServerName=dbhost\n");
    const TQuorvelIniS unset;
    // Unset addresses take MainServerName.
    EXPECT_EQ(unset.SystemControlAddress, "dbhost");
    EXPECT_EQ(unset.OtherSystemControlAddress, "dbhost");
    // A value of only spaces counts as blank.
    Install("", "[DBE Setting]\nSystemControlAddress=ctl\nOtherSystemControlAddress= \n");
    const TQuorvelIniS set;
    EXPECT_EQ(set.SystemControlAddress, "ctl");
    EXPECT_EQ(set.OtherSystemControlAddress, "") << "blank, and no main server to fall back to";
}

TEST_F(Settings, AnUndecodablePasswordIsReplacedByTheErrorText)
{
    Install("", "[DBE Setting]\nXXXXXX=zz\n");
    const TQuorvelIniS server;
    // Row 0, column 2 holds the main password, which here fails to decode.
    EXPECT_EQ(server.DBSettings.At(0, 2), Variant(PasswordErrorSentinel));
}

TEST_F(Settings, GarbageInTheFileGivesDefaults)
{
    using namespace std::string_literals;
    // Lines without = and the broken section header are skipped, the UICodePage key carries stray
    // bytes so it does not match, and the ServerPort value is no number.
    const std::string garbage = "\x00\xFF[broken\nno equals here\n[Client Components\nLangType\n=x\n"s +
                                "[CodePage]\nUICodePage\xFE\xFF=950\n[Server Information]\nServerPort=abc\n";
    Install(garbage);
    const TQuorvelIniC client;
    EXPECT_EQ(client.ErrorCode, "");
    EXPECT_EQ(client.LangType, "ENG");
    EXPECT_EQ(client.InterfaceCodePage, "936");
    EXPECT_EQ(client.ServerList.At(1, 0), Variant(211));
}

TEST_F(Settings, NumbersThatAreNoNumbersGiveTheDefaultAndTheLogSaysWhere)
{
    struct Case {
        const char* value;
        int expected;
    };
    // Letters, a value too large for an int and a lone sign all give the default, while spaces
    // around a number are trimmed.
    const Case cases[] = {
        {"abc", 211},
        {"99999999999", 211},
        {"-", 211},
        {"  212  ", 212},
    };
    for (const Case& c : cases) {
        Install(std::string("; client\r\n[Server Information]\r\nComputerName=10.0.0.1\r\nServerPort=") + c.value + "\r\n",
                std::string("[DBE Setting]\nMainCommandTimeOut=") + c.value + "\n");
        // Removes earlier cases' logs so only this case's entries are read.
        std::filesystem::remove_all(Client() + "Log");
        const TQuorvelIniC client;
        const TQuorvelIniS server;
        EXPECT_EQ(client.ServerList.At(1, 0), Variant(c.expected)) << c.value;
        // The server's timeout defaults to 3000, not to the port's 211.
        EXPECT_EQ(server.DBSettings.At(0, 7), Variant(c.expected == 211 ? 3000 : c.expected)) << c.value;

        std::string log;
        std::error_code none; // no log folder: nothing was logged
        for (const auto& entry : std::filesystem::directory_iterator(Client() + "Log", none)) {
            std::ifstream in(entry.path(), std::ios::binary);
            log.append(std::istreambuf_iterator<char>(in), {});
        }
        // A valid number logs nothing.
        if (c.expected != 211) {
            EXPECT_EQ(log, "") << c.value;
            continue;
        }
        EXPECT_NE(log.find(Client() + "QuorvelC.ini line 4: the value \"" + c.value + "\" of ServerPort"), std::string::npos) << log;
        EXPECT_NE(log.find(Server() + "QuorvelS.ini line 2: the value \"" + c.value + "\" of MainCommandTimeOut"), std::string::npos) << log;
    }
}
