#pragma once
// Folder values as the settings store them, mapped to this machine's paths.
//
// A stored folder may use "\" or "/" as its separator. A value that starts with a drive letter and
// colon ("D:\Pkg") or a network share ("\\host\share") is kept as written; a value that starts with
// "/" is an absolute POSIX path; a value that starts with a single "\" or has no leading separator
// lies under a base folder. Resolved folders always end with a separator: "\" for the kept Windows
// forms, "/" otherwise (where every "\" has become "/").

#include <kvtr/Variant.h>

namespace kvtr {

/// The folder that holds the installation, the demo database and the logs of a demo run: the
/// environment variable KVTR_HOME, else "~/.kvtr58". Ends with "/".
AnsiString InstallationFolder();

/// True when the last character is "\" or "/".
bool EndsWithSeparator(const AnsiString& path);
/// True for "X:" followed by anything, or a share "\\host" / "//host".
bool IsWindowsPathForm(const AnsiString& path);
/// Appends the path's own kind of separator when it does not end with one.
AnsiString IncludeTrailingSeparator(const AnsiString& path);
/// Joins a folder and a relative name with one separator between them.
AnsiString JoinPath(const AnsiString& folder, const AnsiString& name);

/// A stored folder value resolved against base (which ends with a separator): kept Windows forms and
/// absolute POSIX paths stay, "\x" and "x" become base + "x"; the result ends with a separator.
AnsiString ResolveStoredFolder(const AnsiString& value, const AnsiString& base);

/// The folder of the running program, ending with "/"; empty when it cannot be found.
AnsiString ProgramFolder();

/// The user's temporary folder ($TMPDIR, else /tmp), ending with "/".
AnsiString TempFolder();

/// The values of the registry key "Software\VXR\Quorvel" under the local machine root.
struct QuorvelRegistry {
    bool Opened = false;     ///< false when the key is missing or cannot be read
    AnsiString ClientPath;   ///< as stored; empty when missing
    AnsiString ServerPath;   ///< as stored; empty when missing
    AnsiString ProfileType;  ///< as stored; empty when missing
};
QuorvelRegistry ReadQuorvelRegistry();

/// A registered installation path resolved against InstallationFolder(), ending with a separator;
/// empty for an empty value.
AnsiString ResolveInstallPath(const AnsiString& stored);

/// The registered client installation folder, else the server one (resolved); empty when neither is set.
AnsiString RegisteredInstallFolder();

/// The login name of the process's user; empty when it cannot be found.
AnsiString LoginName();

} // namespace kvtr
