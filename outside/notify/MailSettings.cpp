/*
 * Builds the mail settings from the server's INI file and the environment. ServerPath reads the
 * server folder from the registry. Utf8Value reads the [Mail] keys of that folder's INI file and
 * converts them from the machine's ANSI code page to UTF-8. The password never comes from the
 * file; it comes from the environment variable.
 */
#include "notify/MailSettings.h"

#include "platform/runtime/CodePage.h"
#include "platform/runtime/TIniFile.h"
#include "platform/runtime/TRegistry.h"

#include <cstdlib>

namespace kvtr::notify {

namespace {

constexpr const char* Section = "Mail";
constexpr const char* PasswordVariable = "KVTR_SMTP_PASSWORD";

std::string ServerPath()
{
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKeyReadOnly("Software\\VXR\\Quorvel"))
        return {};
    std::string path = registry.ReadString("ServerPath");
    // A folder such as "D:\\Srv" gets a trailing '/', so appending the INI file name gives a path
    // inside that folder.
    if (!path.empty() && path.back() != '/' && path.back() != '\\')
        path += '/';
    return path;
}

std::string Utf8Value(const TIniFile& ini, const char* key)
{
    return CodePageToUtf8(AnsiCodePage(), ini.ReadString(Section, key, ""));
}

} // namespace

MailSettings MailSettings::Read()
{
    const std::string folder = ServerPath();
    // With no registered folder, the settings come from an empty INI text: Server, From and User
    // read as "", and the password is still taken from the environment.
    if (folder.empty())
        return FromIni(TIniFile::FromText(""));
    return FromIni(TIniFile(folder + "QuorvelS.ini"));
}

MailSettings MailSettings::FromIni(const TIniFile& ini)
{
    MailSettings settings;
    settings.Server = Utf8Value(ini, "SmtpServer");
    settings.From = Utf8Value(ini, "SmtpFrom");
    settings.User = Utf8Value(ini, "SmtpUser");
    // An unset variable leaves Password empty.
    if (const char* password = std::getenv(PasswordVariable))
        settings.Password = password;
    return settings;
}

} // namespace kvtr::notify
