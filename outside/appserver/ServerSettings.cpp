/*
 * Assembles the server settings. The database path always comes from the registered path. The code
 * page and database kind come from the settings file found through a registry value, and keep
 * their defaults when that value is absent.
 */
#include "appserver/ServerSettings.h"

#include "demodb/Installation.h"

#include "platform/runtime/CodePage.h"
#include "platform/runtime/TIniFile.h"
#include "platform/runtime/TRegistry.h"


namespace kvtr::appserver {
namespace {

// Changes ASCII letters only.
std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string RegistryValue(HKEY root, const std::string& key, const std::string& name)
{
    TRegistry registry;
    registry.SetRootKey(root);
    if (!registry.OpenKeyReadOnly(key))
        return {};
    return registry.ReadString(name);
}

} // namespace

ServerSettings ServerSettings::Read()
{
    ServerSettings settings;
    settings.DatabasePath = demodb::RegisteredDatabasePath();

    std::string serverPath = RegistryValue(HKEY_LOCAL_MACHINE, "Software\\VXR\\Quorvel", "ServerPath");
    if (serverPath.empty())
        return settings;
    if (serverPath.back() != '/' && serverPath.back() != '\\')
        serverPath += '/';
    const TIniFile ini(serverPath + "QuorvelS.ini");
    // A code page the platform does not accept falls back to 936, as does a missing key.
    const int codePage = ini.ReadInteger("CodePage", "DBCodePage", 936);
    settings.DataCodePage = IsValidCodePage(codePage) ? codePage : 936;
    const std::string kind = Upper(ini.ReadString("DBE Setting", "MainDBType", "MSSQL"));
    // The kind is compared after upper-casing, so oracle and Oracle both give 1. Any other kind,
    // the default MSSQL included, gives 0.
    settings.DbKind = kind == "ORACLE" ? 1 : kind == "DB2" ? 2 : 0;
    return settings;
}

} // namespace kvtr::appserver
