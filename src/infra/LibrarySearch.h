#pragma once
// Finding a library that the module loads by its file name (the translator, the downloader).

#include <kvtr/Variant.h>

#include <mutex>
#include <vector>

namespace kvtr {

/// Where a library is looked for: in a folder chosen for it (tests choose one), else beside the
/// module that holds this code, then in $KVTR_BIN_DIR, and last by its bare name (the system's
/// own search).
class LibrarySearch {
public:
    explicit LibrarySearch(const char* fileName)
        : m_fileName(fileName)
    {
    }

    void SetFolder(const AnsiString& folder);
    /// The paths tried, in order.
    std::vector<AnsiString> Candidates() const;
    /// Loads the first candidate that loads (dlopen, symbols resolved now and kept local);
    /// nullptr when none does.
    void* Open() const;

private:
    const char* m_fileName;
    mutable std::mutex m_mutex;
    AnsiString m_folder;
};

} // namespace kvtr
