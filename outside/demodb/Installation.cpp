#include "demodb/Installation.h"

#include "demodb/DemoDatabase.h"
#include "demodb/LanguageFiles.h"

#include <kvtr/Exception.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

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

// Writes a file that is missing, whole: a temporary file renamed into place.
void WriteWhenMissing(const std::string& path, const std::string& text)
{
    if (fs::exists(path))
        return;
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out)
            throw EInOutError("cannot write " + temporary);
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error)
        throw EInOutError("cannot write " + path + ": " + error.message());
}

std::string WorkFolders(const std::string& standard, const std::string& libraryFolder)
{
    std::string text = "[WorkDLLPath]\nPackages=" + standard + "\n";
    if (!libraryFolder.empty())
        text += "Build=" + FolderValue(fs::absolute(libraryFolder).lexically_normal().string()) + "\n";
    return text;
}

} // namespace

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
           "Database=" + DatabasePath() + "\n";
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
    DemoDatabase database(DatabasePath()); // creates and seeds it when missing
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
