/*
 * Loads the server settings once, when the object is built, into DBSettings, a 4 by 8 variant
 * array that exists before Load runs. After Locate finds the server INI, the main database row is
 * read first: its server name is the fallback for the system control addresses, and its type, read
 * back afterwards, selects DBKind. The other rows follow, then the conversion modes and the
 * library folders. When Locate yields no path, the array stays as created and nothing else is
 * read. GetWorkDLLPaths hands out copies of the resolved folders.
 */
#include "infra/TQuorvelIniS.h"

#include "infra/Edition.h"
#include "infra/PasswordCodec.h"
#include "platform/runtime/SysUtils.h"
#include "platform/runtime/TIniFile.h"
#include "platform/classes/TStrings.h"

namespace kvtr {

namespace {

// Both section names are used by several readers; the password control keys sit in a section of
// their own.
const char* const DBE = "DBE Setting";
const char* const PasswordCtrl = "DBPasswordCtrl";

} // namespace

TQuorvelIniS::TQuorvelIniS()
    : DBSettings(VariantArray(0, 3, 0, 7))
{
    // DBSettings is built in the initializer list because every reader writes into its cells.
    Load();
}

void TQuorvelIniS::GetWorkDLLPaths(std::vector<AnsiString>& list) const
{
    list = WorkDLLPath;
}

void TQuorvelIniS::GetWorkDLLPaths(TStrings& list) const
{
    // BeginUpdate and EndUpdate wrap the clear and the adds, so the list is refilled as one update
    // rather than one per line.
    list.BeginUpdate();
    list.Clear();
    for (const AnsiString& folder : WorkDLLPath)
        list.Add(folder);
    list.EndUpdate();
}

void TQuorvelIniS::Load()
{
    ServerPath = Locate(dtServer);
    if (ServerPath.empty())
        return;

    const TIniFile ini(IniFileName);
    Version = ini.ReadString("ProductVersion", "Version", "");
    ReadCodePages(ini);
    ReadMainDatabase(ini);
    ReadOtherDatabases(ini);
    WorkDLLPath = ini.ReadSectionValues("WorkDLLPath");

    // The type is compared in upper case, so "oracle" or "Oracle" gives 1 and "db2" gives 2;
    // "MSSQL" (the default) or any other type gives 0.
    const AnsiString dbType = UpperCase(DBSettings.At(0, 3).ToString());
    DBKind = dbType == "ORACLE" ? 1 : dbType == "DB2" ? 2 : 0;

    ComputeConversions();
    // Unlike the client, the server resolves its folders unconditionally, because it has no server
    // address to check.
    ResolveWorkDLLPath(ServerPath, "S_PKG");
}

void TQuorvelIniS::ReadMainDatabase(const TIniFile& ini)
{
    Variant& db = DBSettings;
    db.At(0, 1) = ini.ReadString(DBE, "MainUserName", "sa");
    db.At(0, 2) = DecodePassword(ini.ReadString(DBE, "XXXXXX", ""));
    db.At(0, 0) = ini.ReadString(DBE, "MainAlias", "Tamber");
    db.At(0, 3) = ini.ReadString(DBE, "MainDBType", "MSSQL");
    db.At(0, 4) = ini.ReadString(DBE, "MainDBName", "");
    // This must be read before the system control keys below, which fall back to it.
    db.At(0, 5) = ini.ReadString(DBE, "MainServerName", "");
    // The earlier build reads neither address: both stay empty.
    if constexpr (Edition::HasSystemControlKeys)
        ReadSystemControlKeys(ini);
    // The timeouts fall back to 300 and 3000 when they are missing or not numbers, and they are
    // stored as integers while the other cells hold strings.
    db.At(0, 6) = ReadNumber(ini, DBE, "MainConnectionTimeOut", 300);
    db.At(0, 7) = ReadNumber(ini, DBE, "MainCommandTimeOut", 3000);
}

void TQuorvelIniS::ReadSystemControlKeys(const TIniFile& ini)
{
    // The name is taken before the reads. An address that is empty or only blanks is replaced by
    // it; any other address is kept as read, without trimming.
    const AnsiString serverName = DBSettings.At(0, 5).ToString();
    SystemControlAddress = ini.ReadString(DBE, "SystemControlAddress", "");
    if (Trim(SystemControlAddress).empty())
        SystemControlAddress = serverName;
    OtherSystemControlAddress = ini.ReadString(DBE, "OtherSystemControlAddress", "");
    if (Trim(OtherSystemControlAddress).empty())
        OtherSystemControlAddress = serverName;
}

void TQuorvelIniS::ReadOtherDatabases(const TIniFile& ini)
{
    Variant& db = DBSettings;
    db.At(1, 0) = ini.ReadString(DBE, "TempAlias", "TamberTemp");
    db.At(1, 1) = ini.ReadString(DBE, "TempUserName", "sa");
    db.At(1, 2) = DecodePassword(ini.ReadString(DBE, "TempPassword", ""));
    db.At(1, 3) = ini.ReadString(DBE, "TempDBType", "PARADOX");
    db.At(1, 4) = ini.ReadString(DBE, "TempDBName", "");
    db.At(1, 5) = ini.ReadString(DBE, "TempDriverName", "PostgreSQL");
    db.At(1, 6) = ReadNumber(ini, DBE, "TempConnectionTimeOut", 300);
    db.At(1, 7) = ReadNumber(ini, DBE, "TempCommandTimeOut", 3000);
    // Row 2 uses columns 0..2 for the password control host and its two ports, and column 3 for
    // the database collation. Row 2 from column 4 on, and row 3 from column 3 on, stay as created.
    db.At(2, 0) = Trim(ini.ReadString(PasswordCtrl, "ComputerName", ""));
    db.At(2, 1) = ReadNumber(ini, PasswordCtrl, "ServerPort", 211);
    db.At(2, 2) = ReadNumber(ini, PasswordCtrl, "ClientSocketPort", 1024);
    // On the server, SupportCallBack comes from the password control section rather than from
    // Server Information as on the client.
    SupportCallBack = IsCallBackOn(ini.ReadString(PasswordCtrl, "SupportCallBack", "0"));
    db.At(2, 3) = ini.ReadString(DBE, "DataBaseCodeOrder", "Chinese_Taiwan_Stroke_BIN");
    db.At(3, 0) = ini.ReadString(DBE, "EctAlias", "EDIDATA");
    db.At(3, 1) = ini.ReadString(DBE, "EctUserName", "sa");
    db.At(3, 2) = ini.ReadString(DBE, "EctPassword", ""); // kept as stored
}

} // namespace kvtr
