#include "infra/TQuorvelIni.h"

#include "infra/InstallPaths.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/SysUtils.h"
#include "platform/runtime/TIniFile.h"

#include <filesystem>

namespace kvtr {

TQuorvelIni::TQuorvelIni()
{
    const int codePage = AnsiCodePage();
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
        ErrorCode = "E;000015";
        return {};
    }
    ProfileType = registry.ProfileType;
    const AnsiString path = ResolveInstallPath(side == dtClient ? registry.ClientPath : registry.ServerPath);
    if (path.empty())
        return {};

    IniFolder = path;
    if (!ProfileType.empty() && ProfileType != "0") {
        const AnsiString user = LoginName();
        if (!user.empty())
            ProfileUser = user;
        IniFolder = IncludeTrailingSeparator(JoinPath(JoinPath(path, "Profile"), ProfileUser));
    }
    IniFileName = IniFolder + iniName;
    std::error_code error;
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
        line = ResolveStoredFolder(equals == AnsiString::npos ? line : line.substr(equals + 1), base);
    }
}

bool TQuorvelIni::IsCallBackOn(const AnsiString& text)
{
    const AnsiString upper = UpperCase(text);
    return upper == "1" || upper == "Y" || upper == "YES" || upper == "TRUE";
}

} // namespace kvtr
