#include "demodb/Installation.h"

#include "demodb/DemoDatabase.h"
#include "demodb/LanguageFiles.h"

#include "platform/runtime/TRegistry.h"

#include <kvtr/Exception.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvtr::demodb {
namespace {

namespace fs = std::filesystem;

// A folder value of the settings: ends with a separator, as the readers expect.
std::string FolderValue(const std::string& folder)
{
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

void MakeFolder(const std::string& folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        throw EInOutError("cannot create the folder " + folder + ": " + error.message());
}

// Writes text to a new temporary file beside path, with a name no other writer uses; returns it.
std::string WriteTemporary(const std::string& path, const std::string& text, mode_t mode)
{
    std::string name = path + ".XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0)
        throw EInOutError("cannot write " + path + ": " + std::strerror(errno));
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const std::string reason = std::strerror(errno);
            ::close(fd);
            ::unlink(name.c_str());
            throw EInOutError("cannot write " + path + ": " + reason);
        }
        written += static_cast<std::size_t>(n);
    }
    ::fchmod(fd, mode); // mkstemp makes the file private; settings are readable like any file
    ::close(fd);
    return name;
}

// Writes a file that is missing, whole. Several set-ups may run at once (hosts started together
// on a new installation): each writes its own temporary file and links it into place only while
// the file is still missing, so the file appears whole, once, and is never replaced afterwards.
void WriteWhenMissing(const std::string& path, const std::string& text, mode_t mode = 0644)
{
    if (fs::exists(path))
        return;
    const std::string temporary = WriteTemporary(path, text, mode);
    int error = ::link(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
    // A file system without hard links: renaming is whole too, the last writer's copy stays.
    if (error == EPERM || error == EOPNOTSUPP)
        error = ::rename(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
    ::unlink(temporary.c_str());
    if (error != 0 && error != EEXIST)
        throw EInOutError("cannot write " + path + ": " + std::strerror(error));
}

std::string WorkFolders(const std::string& standard, const std::string& libraryFolder)
{
    std::string text = "[WorkDLLPath]\nPackages=" + standard + "\n";
    if (!libraryFolder.empty())
        text += "Build=" + FolderValue(fs::absolute(libraryFolder).lexically_normal().string()) + "\n";
    return text;
}

// A new random secret: 32 bytes as 64 hexadecimal digits.
std::string NewSecret()
{
    unsigned char bytes[32];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw EInOutError(std::string("cannot make the web report secret: ") + std::strerror(errno));
        got += static_cast<std::size_t>(n);
    }
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char b : bytes) {
        text += hex[b >> 4];
        text += hex[b & 15];
    }
    return text;
}

std::string ReadSmallFile(const std::string& path)
{
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[256];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0 && text.size() < 4096;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Whether a server could listen on 127.0.0.1 at port now. The address is bound the way the web
// report site binds it (address reuse, no port sharing), so a port in TIME_WAIT counts as free.
bool LocalPortIsFree(int port)
{
    const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (sock < 0)
        return false;
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool free = ::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(sock);
    return free;
}

// Any port the system has free on 127.0.0.1 now; 0 when none.
int AnyFreeLocalPort()
{
    const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (sock < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(sock);
    return port;
}

std::string WebReportSiteOf(int port)
{
    return "http://127.0.0.1:" + std::to_string(port) + "/ReportSite";
}

// A new database names the seed's web report site on the default port. When another
// installation's site (or anything else) listens there, this installation's site gets a port of
// its own, so that the report form never opens another installation's reports.
void ClaimWebReportPort(const DemoDatabase& database)
{
    if (LocalPortIsFree(Installation::DefaultWebReportPort))
        return;
    SqlStatement update = database.Prepare("UPDATE CMSMA SET MA002 = ?1 WHERE MA002 = ?2");
    update.Bind(1, WebReportSiteOf(Installation::FreeWebReportPort())).Bind(2, WebReportSiteOf(Installation::DefaultWebReportPort));
    update.Step();
}

} // namespace

std::string RegisteredDatabasePath()
{
    TRegistry registry;
    registry.SetRootKey(HKEY_CLASSES_ROOT);
    if (registry.OpenKeyReadOnly("ReportCounterS.dmReportCounter")) {
        const std::string path = registry.ReadString("Database");
        if (!path.empty())
            return path;
    }
    return Installation().DatabasePath();
}

std::string Installation::DefaultFolder()
{
    if (const char* home = std::getenv("KVTR_HOME"); home && *home)
        return home;
    const char* user = std::getenv("HOME");
    return std::string(user && *user ? user : ".") + "/.kvtr58";
}

Installation::Installation(const std::string& folder)
    : m_folder(fs::absolute(folder).lexically_normal().string())
{
    while (m_folder.size() > 1 && m_folder.back() == '/')
        m_folder.pop_back();
}

std::string Installation::RegistryPath() const { return m_folder + "/registry.ini"; }
std::string Installation::ClientIniPath() const { return m_folder + "/QuorvelC.ini"; }
std::string Installation::ServerIniPath() const { return m_folder + "/QuorvelS.ini"; }
std::string Installation::LogFolder() const { return m_folder + "/Log"; }
std::string Installation::LanguageFolder() const { return m_folder + "/MultiLanguage"; }
std::string Installation::DatabasePath() const { return m_folder + "/demo.db"; }
std::string Installation::WebReportKeyPath() const { return m_folder + "/WebReport/site.key"; }

int Installation::FreeWebReportPort()
{
    // Ports next to the default, where a person looks for the sites of the installations; the
    // system's own choice only when all of them are taken.
    for (int port = DefaultWebReportPort; port < DefaultWebReportPort + 100; ++port)
        if (LocalPortIsFree(port))
            return port;
    return AnyFreeLocalPort();
}

std::string Installation::WebReportSecret() const
{
    std::string secret = ReadSmallFile(WebReportKeyPath());
    if (!secret.empty())
        return secret;
    MakeFolder(fs::path(WebReportKeyPath()).parent_path().string());
    ::chmod(fs::path(WebReportKeyPath()).parent_path().c_str(), 0700);
    WriteWhenMissing(WebReportKeyPath(), NewSecret() + "\n", 0600);
    secret = ReadSmallFile(WebReportKeyPath());
    if (secret.empty())
        throw EInOutError("cannot read the web report secret " + WebReportKeyPath());
    return secret;
}

std::string Installation::RegistryText() const
{
    const std::string folder = FolderValue(m_folder);
    return "; Registry of the demo installation in " + m_folder + ".\n"
           "; Written once by the set-up; edit freely, it is not overwritten.\n"
           "\n"
           "[HKEY_LOCAL_MACHINE\\Software\\VXR\\Quorvel]\n"
           "ClientPath=" + folder + "\n"
           "ServerPath=" + folder + "\n"
           "ProfileType=0\n"
           "\n"
           "; Automatic download of newer module files: off in the demo.\n"
           "[HKEY_LOCAL_MACHINE\\Software\\PLMQ\\Zelvorin]\n"
           "GoAhead=0\n"
           "\n"
           "[HKEY_CLASSES_ROOT\\ReportCounterS.dmReportCounter]\n"
           "Library=ReportCounterS.so\n"
           "Database=" + DatabasePath() + "\n"
           "\n"
           "; The host's application object, for a module started on its own.\n"
           "[HKEY_CLASSES_ROOT\\TamberWorkCenter.Manager]\n"
           "Library=TamberWorkCenter.so\n"
           "Installation=" + m_folder + "\n"
           "\n"
           "; The queue manager: the report viewer of the jobs' reports.\n"
           "[HKEY_CLASSES_ROOT\\QueueManagerC.Class1]\n"
           "Library=QueueManagerC.so\n"
           "Installation=" + m_folder + "\n";
}

std::string Installation::ClientIniText(const Options& options) const
{
    return "; Client settings of the demo installation.\n"
           "[Client Components]\n"
           "LangType=" + std::string(options.UICodePage == "950" ? "CHT" : options.UICodePage == "437" ? "ENG" : "CHS") + "\n"
           "\n"
           "[ProductVersion]\n"
           "Version=7.1.0\n"
           "\n"
           "[CodePage]\n"
           "UICodePage=" + options.UICodePage + "\n"
           "DBCodePage=" + options.DBCodePage + "\n"
           "\n"
           "; 127.0.0.1: the report application server is created inside the client process.\n"
           "[Server Information]\n"
           "ComputerName=127.0.0.1\n"
           "ServerPort=211\n"
           "SupportCallBack=0\n"
           "\n"
           + WorkFolders("C_PKG", options.LibraryFolder) +
           "\n"
           "[UserDefine]\n"
           "CreateGifBeforeSendEF=N\n"
           "\n"
           "; How long the web-service caller waits for the portal, in milliseconds.\n"
           "[WebService]\n"
           "TimeoutMs=15000\n"
           "\n"
           "[TaskMessageCenter Setting]\n"
           "AutoCheckNewMsg=0\n"
           "CheckInterval=5\n"
           "PopupMsg=1\n"
           "LoginCheck=0\n";
}

std::string Installation::ServerIniText(const Options& options) const
{
    // The demo database is an SQLite file and needs no account: no password is written.
    return "; Server settings of the demo installation.\n"
           "[ProductVersion]\n"
           "Version=7.1.0\n"
           "\n"
           "[CodePage]\n"
           "UICodePage=" + options.UICodePage + "\n"
           "DBCodePage=" + options.DBCodePage + "\n"
           "\n"
           "[DBE Setting]\n"
           "MainAlias=Demo\n"
           "MainUserName=demo\n"
           "MainDBType=SQLITE\n"
           "MainDBName=" + DatabasePath() + "\n"
           "MainServerName=127.0.0.1\n"
           "TempAlias=DemoTemp\n"
           "TempDBType=SQLITE\n"
           "DataBaseCodeOrder=BINARY\n"
           "\n"
           "[DBPasswordCtrl]\n"
           "ComputerName=127.0.0.1\n"
           "ServerPort=211\n"
           "SupportCallBack=0\n"
           "\n"
           + WorkFolders("S_PKG", options.LibraryFolder);
}

void Installation::Setup(const Options& options) const
{
    for (const std::string& folder : {m_folder, LogFolder(), m_folder + "/C_PKG", m_folder + "/S_PKG"})
        MakeFolder(folder);
    WriteWhenMissing(RegistryPath(), RegistryText());
    WriteWhenMissing(ClientIniPath(), ClientIniText(options));
    WriteWhenMissing(ServerIniPath(), ServerIniText(options));
    for (const LanguageFile& file : LanguageFiles()) {
        const std::string path = LanguageFolder() + "/" + std::string(file.Path);
        MakeFolder(fs::path(path).parent_path().string());
        WriteWhenMissing(path, std::string(file.Text.begin(), file.Text.end()));
    }
    WebReportSecret();
    const bool newDatabase = !fs::exists(DatabasePath());
    DemoDatabase database(DatabasePath()); // creates and seeds it when missing
    if (newDatabase)
        ClaimWebReportPort(database);
}

bool Installation::IsSetUp() const
{
    return fs::exists(RegistryPath()) && fs::exists(DatabasePath());
}

void Installation::Activate() const
{
    setenv("KVTR_HOME", m_folder.c_str(), 1);
    setenv("KVTR_REGISTRY", RegistryPath().c_str(), 1);
}

} // namespace kvtr::demodb
