#pragma once
// What the client and the server settings readers share: locating the INI file through the
// registry, the code pages and conversion modes, and the library folders.

#include "infra/InfraTypes.h"

#include <kvtr/Variant.h>

#include <vector>

namespace kvtr {

class TIniFile;

class TQuorvelIni {
public:
    virtual ~TQuorvelIni();
    TQuorvelIni(const TQuorvelIni&) = delete;
    TQuorvelIni& operator=(const TQuorvelIni&) = delete;

    AnsiString IniFolder;                 ///< folder the INI file was taken from
    AnsiString ProfileType = "0";         ///< anything but "" or "0" means per-user profiles
    AnsiString ProfileUser = "Default";   ///< the login name when per-user profiles are on
    AnsiString InterfaceCodePage = "936"; ///< "936", "950" or "437" (English)
    AnsiString DataCodePage = "936";
    AnsiString MachineCodePage;           ///< "936", "950", or "437" for any other
    TConvertMode InterfaceConversion = cmNone;
    TConvertMode DataConversion = cmNone;
    bool SupportCallBack = false;
    AnsiString IniFileName;               ///< full path of the INI file used
    AnsiString ErrorCode;                 ///< "E;000015" (no registry key), "E;000016" (no server address)
    std::vector<AnsiString> WorkDLLPath;  ///< folders searched for server libraries, each ending with a separator
    AnsiString Version;

protected:
    TQuorvelIni();

    /// Finds the side's INI file ("QuorvelC.ini" or "QuorvelS.ini") through the registered path.
    /// Returns the installation path (ending with a separator), or empty when the registry key is
    /// missing (ErrorCode set) or the path is not registered; then nothing more is to be read.
    AnsiString Locate(TDesignType side);
    void ComputeConversions();
    /// Replaces the raw "name=value" lines of WorkDLLPath by their resolved folders, or by
    /// base + defaultFolder when the section gave none.
    void ResolveWorkDLLPath(const AnsiString& base, const char* defaultFolder);
    void ReadCodePages(const TIniFile& ini);
    static bool IsCallBackOn(const AnsiString& text);
    /// An integer key: its value, or defaultValue when it is missing; a value that is no number
    /// (or out of range) also gives defaultValue, and the alert log names the file and line.
    static int ReadNumber(const TIniFile& ini, const AnsiString& section, const AnsiString& key, int defaultValue);
};

} // namespace kvtr
