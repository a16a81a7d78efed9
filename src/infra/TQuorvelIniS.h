#pragma once
// The server settings: QuorvelS.ini in the registered server folder (or the user's profile folder).

#include "infra/TQuorvelIni.h"

#include <cstdint>

namespace kvtr {

class TStrings;

class TQuorvelIniS : public TQuorvelIni {
public:
    /// Reads everything at once; a missing registry key, value, file or key never raises.
    TQuorvelIniS();

    /// Replaces the contents of list with a copy of WorkDLLPath.
    void GetWorkDLLPaths(std::vector<AnsiString>& list) const;
    void GetWorkDLLPaths(TStrings& list) const;

    AnsiString ServerPath;  ///< registered server folder, ending with a separator
    /// Database connection settings, [0..3, 0..7]: rows main, temporary, password control, exchange.
    /// The decoded passwords live here only; they are never logged or shown.
    Variant DBSettings;
    /// The system control service; the main server's name when not set, empty in a build
    /// without these keys.
    AnsiString SystemControlAddress;
    AnsiString OtherSystemControlAddress;
    std::uint8_t DBKind = 0; ///< 1 for an "ORACLE" main database, 2 for "DB2", else 0

private:
    void Load();
    void ReadMainDatabase(const TIniFile& ini);
    void ReadOtherDatabases(const TIniFile& ini);
    void ReadSystemControlKeys(const TIniFile& ini);
};

} // namespace kvtr
