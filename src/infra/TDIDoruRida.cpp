/*
 * Binds the downloader library through dlopen and dlsym. One shared LibrarySearch finds the file,
 * and each instance opens it and looks up its three entry points. Each wrapper checks its own
 * pointer before calling. A nonzero return counts as success; otherwise the library's error buffer
 * becomes the reason.
 */
#include "infra/TDIDoruRida.h"

#include "infra/LibrarySearch.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace kvtr {

namespace {

LibrarySearch& Search()
{
    // Created on first use and shared by every instance, so a folder set by SetLibraryFolder
    // affects only constructions made after it.
    static LibrarySearch search(TDIDoruRida::LibraryName);
    return search;
}

// The text a downloader left in its error buffer, which it may not have terminated.
AnsiString BufferText(const char* buffer)
{
    // strnlen stops at the buffer's size, so an unterminated buffer is read only up to its end.
    return AnsiString(buffer, strnlen(buffer, DIDoruRidaErrorSize));
}

} // namespace

TDIDoruRida::TDIDoruRida()
{
    m_handle = Search().Open();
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
    // Zeroed first, so a failure that writes no message gives an empty reason.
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
    Search().SetFolder(folder);
}

} // namespace kvtr
