/*
 * Builds the ordered list of paths a LibrarySearch tries and loads the first one that dlopen
 * accepts. A folder set by SetFolder replaces the whole list; without it, the module's folder,
 * then $KVTR_BIN_DIR, then the bare name are tried.
 */
#include "infra/LibrarySearch.h"

#include <dlfcn.h>

#include <cstdlib>

namespace kvtr {

namespace {

// The folder of the module holding this code (Kvtr58C.so, or a program that links the layer).
AnsiString ModuleFolder()
{
    // dladdr on a function of this module reports the file that holds it; failure or a missing
    // name gives an empty folder.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&ModuleFolder), &info) || !info.dli_fname)
        return {};
    const AnsiString path = info.dli_fname;
    const auto slash = path.rfind('/');
    return slash == AnsiString::npos ? AnsiString() : path.substr(0, slash);
}

} // namespace

void LibrarySearch::SetFolder(const AnsiString& folder)
{
    std::lock_guard lock(m_mutex);
    m_folder = folder;
}

std::vector<AnsiString> LibrarySearch::Candidates() const
{
    // The folder is copied under the lock, so the search itself runs unlocked.
    AnsiString chosen;
    {
        std::lock_guard lock(m_mutex);
        chosen = m_folder;
    }
    // A chosen folder yields exactly one candidate, with no fallback.
    if (!chosen.empty())
        return {chosen + "/" + m_fileName};
    std::vector<AnsiString> paths;
    if (const AnsiString module = ModuleFolder(); !module.empty())
        paths.push_back(module + "/" + m_fileName);
    if (const char* bin = std::getenv("KVTR_BIN_DIR"); bin && *bin)
        paths.push_back(AnsiString(bin) + "/" + m_fileName);
    paths.emplace_back(m_fileName);
    return paths;
}

void* LibrarySearch::Open() const
{
    for (const AnsiString& path : Candidates())
        if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
            return handle;
    return nullptr;
}

} // namespace kvtr
