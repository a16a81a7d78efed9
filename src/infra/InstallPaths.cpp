/*
 * Maps stored folder values and the process environment to this machine's paths. The separator
 * helpers decide per path whether it has a Windows form (drive letter or share), which keeps
 * backslashes, or a POSIX form, which gets forward slashes; JoinPath and ResolveStoredFolder build
 * on them. RegisteredInstallFolder reads the Quorvel registry key and resolves its client path,
 * else its server path, against InstallationFolder, while the remaining functions read environment
 * variables, the password database or /proc.
 */
#include "infra/InstallPaths.h"

#include "platform/runtime/TRegistry.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace kvtr {

namespace {

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

AnsiString ToPosixSeparators(AnsiString path)
{
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    return path;
}

AnsiString HomeFolder()
{
    // HOME is taken when set and non-empty, then the password entry's home folder, then "/tmp".
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/tmp";
}

} // namespace

AnsiString InstallationFolder()
{
    // Backslashes in KVTR_HOME become slashes before the trailing separator is added.
    if (const char* home = std::getenv("KVTR_HOME"); home && *home)
        return IncludeTrailingSeparator(ToPosixSeparators(home));
    return IncludeTrailingSeparator(HomeFolder()) + ".kvtr58/";
}

bool EndsWithSeparator(const AnsiString& path)
{
    return !path.empty() && IsSeparator(path.back());
}

bool IsWindowsPathForm(const AnsiString& path)
{
    if (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':')
        return true;
    // A path starting with two separators of either kind counts as a share, so "//x" is treated as
    // a Windows form too.
    return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
}

AnsiString IncludeTrailingSeparator(const AnsiString& path)
{
    if (EndsWithSeparator(path))
        return path;
    // "/opt/app" becomes "/opt/app/" and "D:\Pkg" becomes "D:\Pkg\".
    return path + (IsWindowsPathForm(path) ? '\\' : '/');
}

AnsiString JoinPath(const AnsiString& folder, const AnsiString& name)
{
    if (folder.empty())
        return name;
    std::size_t skip = 0;
    // Leading separators of name are skipped, so JoinPath("/base", "/Log") gives "/base/Log", not
    // "/base//Log".
    while (skip < name.size() && IsSeparator(name[skip]))
        ++skip;
    return IncludeTrailingSeparator(folder) + name.substr(skip);
}

AnsiString ResolveStoredFolder(const AnsiString& value, const AnsiString& base)
{
    if (IsWindowsPathForm(value))
        return IncludeTrailingSeparator(value);
    if (!value.empty() && value[0] == '/')
        return IncludeTrailingSeparator(value);
    // With base "/home/u/.kvtr58/", both "\Data" and "Data" give "/home/u/.kvtr58/Data/"; with
    // base "D:\Pkg\" they give "D:\Pkg\Data\".
    const AnsiString rest = (!value.empty() && value[0] == '\\') ? value.substr(1) : value;
    if (IsWindowsPathForm(base))
        return IncludeTrailingSeparator(IncludeTrailingSeparator(base) + rest);
    // The whole joined text is converted, so a stored "a\b" under a POSIX base becomes "a/b".
    return IncludeTrailingSeparator(ToPosixSeparators(IncludeTrailingSeparator(base) + rest));
}

AnsiString ProgramFolder()
{
    std::error_code error;
    // The error_code overload reports failure through error instead of throwing.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || exe.empty())
        return {};
    return IncludeTrailingSeparator(exe.parent_path().string());
}

AnsiString TempFolder()
{
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp)
        return IncludeTrailingSeparator(tmp);
    return "/tmp/";
}

QuorvelRegistry ReadQuorvelRegistry()
{
    QuorvelRegistry values;
    try {
        TRegistry registry;
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        // A missing key leaves Opened false and every value empty.
        if (!registry.OpenKeyReadOnly("Software\\VXR\\Quorvel"))
            return values;
        values.Opened = true;
        values.ClientPath = registry.ReadString("ClientPath");
        values.ServerPath = registry.ReadString("ServerPath");
        values.ProfileType = registry.ReadString("ProfileType");
        registry.CloseKey();
    } catch (const std::exception&) {
        values = {}; // an unreadable registry counts as a missing key
    }
    return values;
}

AnsiString ResolveInstallPath(const AnsiString& stored)
{
    if (stored.empty())
        return {};
    return ResolveStoredFolder(stored, InstallationFolder());
}

AnsiString RegisteredInstallFolder()
{
    const QuorvelRegistry registry = ReadQuorvelRegistry();
    const AnsiString client = ResolveInstallPath(registry.ClientPath);
    // The server path is used only when the client path resolves empty.
    return client.empty() ? ResolveInstallPath(registry.ServerPath) : client;
}

AnsiString LoginName()
{
    // The password database comes first; LOGNAME and then USER are the fallbacks.
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name && *entry->pw_name)
        return entry->pw_name;
    for (const char* variable : {"LOGNAME", "USER"}) {
        if (const char* name = std::getenv(variable); name && *name)
            return name;
    }
    return {};
}

} // namespace kvtr
