#pragma once
// The installation folder of a demo: registry stand-in, client and server
// settings, log folder and demo database, all under one folder.

#include <string>

namespace kvtr::demodb {

/// The database the report application server uses, and so the one that holds the work queue:
/// the value "Database" of the registry key HKEY_CLASSES_ROOT\ReportCounterS.dmReportCounter,
/// else demo.db of $KVTR_HOME, else demo.db of the default installation folder.
std::string RegisteredDatabasePath();

/// One installation folder. The layout:
///
///     registry.ini   the registry stand-in (point KVTR_REGISTRY at it; see Activate)
///     QuorvelC.ini   client settings (the folder is both ClientPath and ServerPath)
///     QuorvelS.ini   server settings
///     Log/           logs of the module and the stand-ins
///     C_PKG/ S_PKG/  default work folders for client and server libraries
///     MultiLanguage/ the language files, a folder per language (CHS, CHT, ENG)
///     WebReport/     the secret by which the installation knows its own web report site
///     demo.db        the demo database
class Installation {
public:
    /// Choices of a set-up. The code pages go into both INI files.
    struct Options {
        /// Folder of the built libraries (Kvtr58C.so, KVTR58S.so ...), listed as
        /// a work folder of both sides; empty: only C_PKG/S_PKG.
        std::string LibraryFolder;
        std::string UICodePage = "936";
        std::string DBCodePage = "936";
    };

    /// The port of the web report site of a new installation, unless something listens on it.
    static constexpr int DefaultWebReportPort = 8058;

    /// $KVTR_HOME, else ~/.kvtr58.
    static std::string DefaultFolder();

    /// A port for a web report site on 127.0.0.1: DefaultWebReportPort when nothing is bound to
    /// it, else the first free port after it (else any free port).
    static int FreeWebReportPort();

    /// The folder is made absolute; nothing is written until Setup.
    explicit Installation(const std::string& folder = DefaultFolder());

    /// Creates what is missing: the folders, the registry file, the two INI files,
    /// the web report secret and the seeded demo database. A new database records its
    /// web report site on a port of its own when the default port is taken (another
    /// installation's site answers there). Existing files are kept as they are, so
    /// running it again changes nothing and keeps a person's edits. Files are
    /// written whole (to a temporary name of their own, then linked into place),
    /// so set-ups of several processes at once all succeed. Raises EInOutError
    /// when a file cannot be written and ESqlError when the database cannot be made.
    void Setup(const Options& options) const;
    void Setup() const { Setup(Options()); }

    /// True when the registry file and the demo database exist.
    bool IsSetUp() const;

    /// Points this process at the installation: KVTR_HOME := the folder and
    /// KVTR_REGISTRY := its registry file (for the module, the server and the
    /// child processes started later).
    void Activate() const;

    const std::string& Folder() const { return m_folder; }
    std::string RegistryPath() const;
    std::string ClientIniPath() const;
    std::string ServerIniPath() const;
    std::string LogFolder() const;
    std::string LanguageFolder() const;
    std::string DatabasePath() const;
    std::string WebReportKeyPath() const;

    /// The installation's web report secret, made when it is missing (readable by its owner
    /// only). It never leaves the installation: the site proves it knows it without showing it.
    /// Raises EInOutError when it can be neither read nor made.
    std::string WebReportSecret() const;

    /// The texts Setup writes, for a person to compare with the files.
    std::string RegistryText() const;
    std::string ClientIniText(const Options& options) const;
    std::string ServerIniText(const Options& options) const;

private:
    std::string m_folder;
};

} // namespace kvtr::demodb
