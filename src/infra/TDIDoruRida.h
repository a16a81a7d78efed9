#pragma once
// The binding of the downloader library DIDoruRida.so.

#include <kvtr/DIDoruRida.h>
#include <kvtr/Exception.h>
#include <kvtr/Variant.h>

namespace kvtr {

/// The library lacks the comparison: "function DiDoruRida.CompareFileToDown not found!".
KVTR_DECLARE_EXCEPTION(EDIDoruRidaError, Exception)

/// Loads the downloader when created and frees it when destroyed. Each of its three entry points
/// may be missing (so may the whole library): the comparison then raises, the other two fail with
/// a reason.
class TDIDoruRida {
public:
    /// The library's file name, as loaded by name.
    static constexpr const char* LibraryName = "DIDoruRida.so";

    /// Loads the library: from the chosen folder when one is set, else beside the module that holds
    /// this code, then in the folder named by KVTR_BIN_DIR, then by the system's search.
    TDIDoruRida();
    ~TDIDoruRida();
    TDIDoruRida(const TDIDoruRida&) = delete;
    TDIDoruRida& operator=(const TDIDoruRida&) = delete;

    bool Loaded() const { return m_handle != nullptr; }

    /// True when the local file must be replaced by the server's copy of that stamp.
    bool CompareFileToDown(const AnsiString& stamp, const AnsiString& localFile) const;
    /// Fetches source to localZip; false with the reason on failure. progress may be null.
    bool DownloadFile(const AnsiString& source, const AnsiString& localZip, DIDoruRidaOut& out, AnsiString& reason) const;
    /// Unpacks zip into folder; false with the reason on failure.
    bool UnZip(const AnsiString& zip, const AnsiString& folder, AnsiString& reason) const;

    /// Loads the library from this folder only (an empty folder restores the default search).
    static void SetLibraryFolder(const AnsiString& folder);

private:
    void* m_handle = nullptr;
    CompareFileToDownFunction m_compare = nullptr;
    DIDoruRidaFileExFunction m_download = nullptr;
    UnZipFilesOrDirFunction m_unzip = nullptr;
};

} // namespace kvtr
