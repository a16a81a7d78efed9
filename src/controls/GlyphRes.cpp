/*
 * Opens the glyph library lazily with dlopen and forwards GetMaxBmpID and LoadBmp to its entry
 * points. A single process-wide GlyphLibrary record, guarded by one mutex, holds the handle, the
 * resolved functions, the chosen folder and whether the failure dialog has been shown. The first
 * call of either function opens the library. SetGlyphLibraryFolder clears the record, so the next
 * call opens the library again from the new folder and the dialog may show once more.
 */
#include "GlyphRes.h"

#include "infra/AlertLog.h"
#include "platform/forms/Dialogs.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace kvtr {

namespace {

using GetMaxBmpIDFunction = int (*)();
using LoadBmpFunction = bool (*)(TBitmap*, int);

constexpr const char* LibraryName = "GlyphRes.so";

struct GlyphLibrary {
    void* Handle = nullptr;
    GetMaxBmpIDFunction GetMax = nullptr;
    LoadBmpFunction Load = nullptr;
    AnsiString Folder;
    bool FailureShown = false;
};

GlyphLibrary& Library()
{
    static GlyphLibrary library;
    return library;
}

std::mutex& LibraryMutex()
{
    static std::mutex mutex;
    return mutex;
}

AnsiString FolderOf(const AnsiString& path)
{
    const auto slash = path.rfind('/');
    return slash == AnsiString::npos ? AnsiString(".") : path.substr(0, slash);
}

// The module holding this code (Kvtr58C.so, or a test program that links the layer).
AnsiString ModuleFolder()
{
    Dl_info info{};
    // dladdr on a function of this module gives the path of the shared object that holds it,
    // wherever that object is installed.
    if (dladdr(reinterpret_cast<void*>(&GetMaxBmpID), &info) && info.dli_fname)
        return FolderOf(info.dli_fname);
    return {};
}

std::vector<AnsiString> SearchFolders(const AnsiString& chosen)
{
    // A chosen folder is the only one searched.
    if (!chosen.empty())
        return {chosen};
    std::vector<AnsiString> folders;
    if (AnsiString module = ModuleFolder(); !module.empty())
        folders.push_back(module);
    // Programs built beside the libraries (tests, tools) find them through the build's bin folder.
    if (const char* bin = std::getenv("KVTR_BIN_DIR"); bin && *bin)
        folders.emplace_back(bin);
    return folders;
}

void OpenLibrary(GlyphLibrary& library)
{
    AnsiString errors;
    for (const AnsiString& folder : SearchFolders(library.Folder)) {
        const AnsiString path = folder + "/" + LibraryName;
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // Each failed folder adds its dlerror text, so the final exception tells why every
            // folder failed.
            errors += AnsiString(errors.empty() ? "" : "; ") + dlerror();
            continue;
        }
        auto getMax = reinterpret_cast<GetMaxBmpIDFunction>(dlsym(handle, "GetMaxBmpID"));
        auto load = reinterpret_cast<LoadBmpFunction>(dlsym(handle, "LoadBmp"));
        // A library that is found but lacks an entry point raises at once; later folders are not
        // tried.
        if (!getMax || !load) {
            dlclose(handle);
            throw EGlyphLibraryError(path + ": the entry points GetMaxBmpID and LoadBmp are missing");
        }
        library.Handle = handle;
        library.GetMax = getMax;
        library.Load = load;
        return;
    }
    throw EGlyphLibraryError(AnsiString("Cannot load ") + LibraryName + (errors.empty() ? AnsiString() : ": " + errors));
}

GlyphLibrary& LoadedLibrary()
{
    // The lock covers both the check and the open, so concurrent first calls open the library
    // once. The entry point is called after the lock is released.
    std::lock_guard lock(LibraryMutex());
    GlyphLibrary& library = Library();
    if (!library.Handle)
        OpenLibrary(library);
    return library;
}

} // namespace

int GetMaxBmpID()
{
    return LoadedLibrary().GetMax();
}

bool LoadBmp(TBitmap* bitmap, int id)
{
    return LoadedLibrary().Load(bitmap, id);
}

void ReportGlyphFailure(const AnsiString& reason)
{
    bool show = false;
    {
        std::lock_guard lock(LibraryMutex());
        // exchange sets the flag and returns its old value, so only the first caller after a reset
        // gets show = true.
        show = !std::exchange(Library().FailureShown, true);
    }
    WriteAlert("Glyph button: 读取 BMP 发生错误: " + reason);
    if (show)
        MessageDlg("读取 BMP 发生错误", mtError, TMsgDlgButtons{mbOK});
}

void SetGlyphLibraryFolder(const AnsiString& folder)
{
    std::lock_guard lock(LibraryMutex());
    GlyphLibrary& library = Library();
    // The library stays loaded for the life of the process (pictures already handed out refer to
    // nothing in it, but a later folder simply takes over).
    library.Handle = nullptr;
    library.GetMax = nullptr;
    library.Load = nullptr;
    library.Folder = folder;
    library.FailureShown = false;
}

} // namespace kvtr
