#pragma once
// The client settings: QuorvelC.ini in the registered client folder (or the user's profile folder).

#include "infra/TQuorvelIni.h"

namespace kvtr {

class TQuorvelIniC : public TQuorvelIni {
public:
    /// Reads everything at once; a missing registry key, value, file or key never raises.
    TQuorvelIniC();

    AnsiString ClientPath;  ///< registered client folder, ending with a separator
    /// Application servers: a [0..1, 0..n-1] array of [address, port] per entry; empty when none.
    Variant ServerList;
    AnsiString LangType;
    /// The sections "UserDefine" and "TaskMessageCenter Setting"; empty in a build without them.
    AnsiString CreateGifBeforeSendEF;
    AnsiString AutoCheckNewMsg;
    AnsiString CheckInterval;
    AnsiString PopupMsg;
    AnsiString LoginCheck;
    /// Seconds a report generator run in process may take before it is abandoned
    /// ("GeneratorTimeLimit" of "Client Components"; a value below 1 means the default).
    int GeneratorTimeLimit = DefaultGeneratorTimeLimit;
    static constexpr int DefaultGeneratorTimeLimit = 120;

private:
    void Load();
    void ReadMessageCenterKeys(const TIniFile& ini);
    bool ParseServerList(AnsiString address, int port);
};

} // namespace kvtr
