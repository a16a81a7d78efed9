/*
 * Loads the client settings once, when the object is built. Locate finds the client INI through
 * the registry; when it yields no path, nothing more is read. Otherwise the keys are read in one
 * pass, the conversion modes are derived from the code pages, and the server address is split into
 * ServerList. The WorkDLLPath lines become folders only when that split succeeds. An empty address
 * sets E;000016 instead and leaves the raw section lines in place.
 */
#include "infra/TQuorvelIniC.h"

#include "infra/Edition.h"
#include "platform/runtime/SysUtils.h"
#include "platform/runtime/TIniFile.h"

namespace kvtr {

TQuorvelIniC::TQuorvelIniC()
{
    Load();
}

void TQuorvelIniC::Load()
{
    ClientPath = Locate(dtClient);
    // An empty path means no registered client folder (Locate may have set ErrorCode), and the
    // remaining fields keep their initial values.
    if (ClientPath.empty())
        return;

    const TIniFile ini(IniFileName);
    LangType = ini.ReadString("Client Components", "LangType", "ENG");
    Version = ini.ReadString("ProductVersion", "Version", "");
    ReadCodePages(ini);
    SupportCallBack = IsCallBackOn(ini.ReadString("Server Information", "SupportCallBack", "0"));
    const AnsiString address = Trim(ini.ReadString("Server Information", "ComputerName", "127.0.0.1"));
    const int port = ReadNumber(ini, "Server Information", "ServerPort", 211);
    WorkDLLPath = ini.ReadSectionValues("WorkDLLPath");
    // The earlier build knows neither section: their fields stay empty.
    if constexpr (Edition::HasMessageCenterKeys)
        ReadMessageCenterKeys(ini);
    // A number below 1, such as 0 or -5, falls back to 120 seconds; a value that is not a number
    // already gives 120 through ReadNumber.
    GeneratorTimeLimit = ReadNumber(ini, "Client Components", "GeneratorTimeLimit", DefaultGeneratorTimeLimit);
    if (GeneratorTimeLimit < 1)
        GeneratorTimeLimit = DefaultGeneratorTimeLimit;

    ComputeConversions();
    if (!ParseServerList(address, port)) {
        ErrorCode = "E;000016"; // WorkDLLPath keeps the section's raw lines
        return;
    }
    ResolveWorkDLLPath(ClientPath, "C_PKG");
}

void TQuorvelIniC::ReadMessageCenterKeys(const TIniFile& ini)
{
    CreateGifBeforeSendEF = ini.ReadString("UserDefine", "CreateGifBeforeSendEF", "Y");
    AutoCheckNewMsg = ini.ReadString("TaskMessageCenter Setting", "AutoCheckNewMsg", "1");
    CheckInterval = ini.ReadString("TaskMessageCenter Setting", "CheckInterval", "1");
    PopupMsg = ini.ReadString("TaskMessageCenter Setting", "PopupMsg", "1");
    LoginCheck = ini.ReadString("TaskMessageCenter Setting", "LoginCheck", "0");
}

bool TQuorvelIniC::ParseServerList(AnsiString address, int port)
{
    // One trailing separator is dropped, so "a;b;" gives two entries rather than a third empty
    // one, while "a;;" still gives "a" and one empty entry.
    if (!address.empty() && address.back() == ';')
        address.pop_back();
    if (address.empty())
        return false;

    std::vector<AnsiString> entries;
    std::size_t start = 0;
    // Splits at every ";": "h1;h2" gives "h1" and "h2", and an address without ";" gives a single
    // entry.
    for (std::size_t at = address.find(';'); at != AnsiString::npos; at = address.find(';', start)) {
        entries.push_back(address.substr(start, at - start));
        start = at + 1;
    }
    entries.push_back(address.substr(start));

    // The array has rows 0..1 and columns 0..n-1: row 0 holds each address and row 1 the same port
    // for all, so two entries give a 2 by 2 array.
    VariantArray list(0, 1, 0, static_cast<int>(entries.size()) - 1);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        list.At(0, static_cast<int>(i)) = entries[i];
        list.At(1, static_cast<int>(i)) = port;
    }
    ServerList = std::move(list);
    return true;
}

} // namespace kvtr
