/*
 * Holds the settings shared by the ini readers: code pages and their conversions, the ini's
 * location, work library folders and checked numbers. The constructor sets defaults from the
 * system code page. ReadCodePages does not recompute the conversions, so ComputeConversions must
 * run after it.
 */
#include "infra/TQuorvelIni.h"

#include "infra/AlertLog.h"
#include "infra/InstallPaths.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/SysUtils.h"
#include "platform/runtime/TIniFile.h"

#include <filesystem>
#include <limits>

namespace kvtr {

TQuorvelIni::TQuorvelIni()
{
    const int codePage = AnsiCodePage();
    // Only the GB and Big5 code pages are kept as they are; any other system code page is stored
    // as "437".
    MachineCodePage = (codePage == CP_GB || codePage == CP_BIG5) ? std::to_string(codePage) : "437";
    InterfaceCodePage = MachineCodePage;
    ComputeConversions();
}

TQuorvelIni::~TQuorvelIni() = default;

AnsiString TQuorvelIni::Locate(TDesignType side)
{
    const char* iniName = side == dtClient ? "QuorvelC.ini" : "QuorvelS.ini";
    const QuorvelRegistry registry = ReadQuorvelRegistry();
    if (!registry.Opened) {
        // Only this failure sets ErrorCode; an unresolved install path returns empty and leaves
        // ErrorCode unchanged.
        ErrorCode = "E;000015";
        return {};
    }
    ProfileType = registry.ProfileType;
    const AnsiString path = ResolveInstallPath(side == dtClient ? registry.ClientPath : registry.ServerPath);
    if (path.empty())
        return {};

    IniFolder = path;
    // Any ProfileType other than empty or "0" looks for the ini under Profile/<user>; with no
    // login name, the earlier ProfileUser stays.
    if (!ProfileType.empty() && ProfileType != "0") {
        const AnsiString user = LoginName();
        if (!user.empty())
            ProfileUser = user;
        IniFolder = IncludeTrailingSeparator(JoinPath(JoinPath(path, "Profile"), ProfileUser));
    }
    IniFileName = IniFolder + iniName;
    std::error_code error;
    // A missing profile copy falls back to the install folder; the error_code overload keeps a
    // filesystem error from raising.
    if (!std::filesystem::is_regular_file(IniFileName, error)) {
        IniFolder = path;
        IniFileName = path + iniName;
    }
    return path;
}

void TQuorvelIni::ReadCodePages(const TIniFile& ini)
{
    InterfaceCodePage = ini.ReadString("CodePage", "UICodePage", MachineCodePage);
    DataCodePage = ini.ReadString("CodePage", "DBCodePage", "936");
}

void TQuorvelIni::ComputeConversions()
{
    // Traced: interface 936 on a 950 machine gives cmGBFont. Interface 950 with data 936 gives
    // cmGBToBig5 for data, and interface 936 with data 950 gives cmBig5ToGB. Interface 437 gives
    // cmNone for both.
    if (InterfaceCodePage == "950")
        InterfaceConversion = cmGBToBig5;
    else if (InterfaceCodePage != "936")
        InterfaceConversion = cmNone;
    else if (MachineCodePage == "950")
        InterfaceConversion = cmGBFont;
    else
        InterfaceConversion = cmNone;

    if (InterfaceCodePage == "950" && DataCodePage == "936")
        DataConversion = cmGBToBig5;
    else if (InterfaceCodePage != "936")
        DataConversion = cmNone;
    else if (DataCodePage == "950")
        DataConversion = cmBig5ToGB;
    else
        DataConversion = cmNone;
}

void TQuorvelIni::ResolveWorkDLLPath(const AnsiString& base, const char* defaultFolder)
{
    if (WorkDLLPath.empty()) {
        WorkDLLPath.push_back(ResolveStoredFolder(defaultFolder, base));
        return;
    }
    for (AnsiString& line : WorkDLLPath) {
        const std::size_t equals = line.find('=');
        // A line such as "Work1=lib" keeps only the text after the first '='; a line without '='
        // is used whole.
        line = ResolveStoredFolder(equals == AnsiString::npos ? line : line.substr(equals + 1), base);
    }
}

int TQuorvelIni::ReadNumber(const TIniFile& ini, const AnsiString& section, const AnsiString& key, int defaultValue)
{
    const int line = ini.LineOf(section, key);
    // A missing key gives the default silently; only a value that is present but not a number,
    // such as "12a", is reported.
    if (line == 0)
        return defaultValue;
    const AnsiString text = Trim(ini.ReadString(section, key, ""));
    int value = 0;
    if (TryStrToInt(text, value))
        return value;
    WriteAlert(Format("%s line %d: the value \"%s\" of %s in [%s] is not a whole number from %d to %d; %d is used",
                      {Variant(ini.FileName()), Variant(line), Variant(text), Variant(key), Variant(section),
                       Variant(std::numeric_limits<int>::min()), Variant(std::numeric_limits<int>::max()), Variant(defaultValue)}));
    return defaultValue;
}

bool TQuorvelIni::IsCallBackOn(const AnsiString& text)
{
    const AnsiString upper = UpperCase(text);
    // The check ignores case: "yes" and "True" are on, while "on", "0" and an empty text are off.
    return upper == "1" || upper == "Y" || upper == "YES" || upper == "TRUE";
}

} // namespace kvtr
