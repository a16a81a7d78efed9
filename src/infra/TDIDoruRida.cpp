#include "infra/TDIDoruRida.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace kvtr {

namespace {

std::mutex& FolderMutex()
{
    static std::mutex mutex;
    return mutex;
}

AnsiString& ChosenFolder()
{
    static AnsiString folder;
    return folder;
}

// The folder of the module holding this code (Kvtr58C.so, or a program that links the layer).
AnsiString ModuleFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&ModuleFolder), &info) || !info.dli_fname)
        return {};
    const AnsiString path = info.dli_fname;
    const auto slash = path.rfind('/');
    return slash == AnsiString::npos ? AnsiString() : path.substr(0, slash);
}

// The paths tried in order; a bare name last lets the system search its library folders.
std::vector<AnsiString> Candidates()
{
    AnsiString chosen;
    {
        std::lock_guard lock(FolderMutex());
        chosen = ChosenFolder();
    }
    if (!chosen.empty())
        return {chosen + "/" + TDIDoruRida::LibraryName};
    std::vector<AnsiString> paths;
    if (const AnsiString module = ModuleFolder(); !module.empty())
        paths.push_back(module + "/" + TDIDoruRida::LibraryName);
    if (const char* bin = std::getenv("KVTR_BIN_DIR"); bin && *bin)
        paths.push_back(AnsiString(bin) + "/" + TDIDoruRida::LibraryName);
    paths.emplace_back(TDIDoruRida::LibraryName);
    return paths;
}

// The text a downloader left in its error buffer, which it may not have terminated.
AnsiString BufferText(const char* buffer)
{
    return AnsiString(buffer, strnlen(buffer, DIDoruRidaErrorSize));
}

} // namespace

TDIDoruRida::TDIDoruRida()
{
    for (const AnsiString& path : Candidates()) {
        m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (m_handle)
            break;
    }
    if (!m_handle)
        return; // a missing library is a library without entry points
    m_compare = reinterpret_cast<CompareFileToDownFunction>(dlsym(m_handle, "CompareFileToDown"));
    m_download = reinterpret_cast<DIDoruRidaFileExFunction>(dlsym(m_handle, "DIDoruRidaFileEx"));
    m_unzip = reinterpret_cast<UnZipFilesOrDirFunction>(dlsym(m_handle, "UnZipFilesOrDir"));
}

TDIDoruRida::~TDIDoruRida()
{
    if (m_handle)
        dlclose(m_handle);
}

bool TDIDoruRida::CompareFileToDown(const AnsiString& stamp, const AnsiString& localFile) const
{
    if (!m_compare)
        throw EDIDoruRidaError("function DiDoruRida.CompareFileToDown not found!");
    return m_compare(stamp.c_str(), localFile.c_str()) != 0;
}

bool TDIDoruRida::DownloadFile(const AnsiString& source, const AnsiString& localZip, DIDoruRidaOut& out, AnsiString& reason) const
{
    if (!m_download) {
        reason = "function DiDoruRida.DIDoruRidaFile not found!";
        return false;
    }
    char error[DIDoruRidaErrorSize] = {};
    std::int32_t code = 0;
    if (m_download(0, "", "PLMQ", "60", source.c_str(), localZip.c_str(), &out, error, &code, 0) != 0)
        return true;
    reason = BufferText(error);
    return false;
}

bool TDIDoruRida::UnZip(const AnsiString& zip, const AnsiString& folder, AnsiString& reason) const
{
    if (!m_unzip) {
        reason = "function DiDoruRida.UnZipFilesOrDir not found!";
        return false;
    }
    char error[DIDoruRidaErrorSize] = {};
    std::int32_t code = 0;
    if (m_unzip(zip.c_str(), folder.c_str(), error, &code) != 0)
        return true;
    reason = BufferText(error);
    return false;
}

void TDIDoruRida::SetLibraryFolder(const AnsiString& folder)
{
    std::lock_guard lock(FolderMutex());
    ChosenFolder() = folder;
}

} // namespace kvtr
