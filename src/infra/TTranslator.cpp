#include "infra/TTranslator.h"

#include "platform/runtime/SysUtils.h"

#include <dlfcn.h>

#include <cstdlib>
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
        return {chosen + "/" + TTranslator::LibraryName};
    std::vector<AnsiString> paths;
    if (const AnsiString module = ModuleFolder(); !module.empty())
        paths.push_back(module + "/" + TTranslator::LibraryName);
    if (const char* bin = std::getenv("KVTR_BIN_DIR"); bin && *bin)
        paths.push_back(AnsiString(bin) + "/" + TTranslator::LibraryName);
    paths.emplace_back(TTranslator::LibraryName);
    return paths;
}

} // namespace

TTranslator::TTranslator()
{
    for (const AnsiString& path : Candidates()) {
        m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (m_handle)
            break;
    }
    if (!m_handle)
        throw ETranslatorError(Format("Load Library %s Error!", {Variant(AnsiString(LibraryName))}));
    m_gbToBig5 = reinterpret_cast<ConvertFunction>(dlsym(m_handle, "GBtoBIG5"));
    m_big5ToGb = reinterpret_cast<ConvertFunction>(dlsym(m_handle, "BIG5toGB"));
    m_getBig5Data = dlsym(m_handle, "GetBIG5Data");
    m_getGbData = dlsym(m_handle, "GetGBData");
    m_saveOrder = dlsym(m_handle, "SaveOrder");
    if (!m_gbToBig5 || !m_big5ToGb) {
        dlclose(m_handle);
        m_handle = nullptr;
        throw ETranslatorError("Get Library Procedure Address Error!");
    }
}

TTranslator::~TTranslator()
{
    if (m_handle)
        dlclose(m_handle);
}

AnsiString TTranslator::Call(ConvertFunction function, const AnsiString& text)
{
    if (!function || text.empty())
        return text;
    // No character grows: the result fits in as many bytes as the text has.
    AnsiString result(text.size(), '\0');
    result.resize(function(text.data(), text.size(), result.data()));
    return result;
}

AnsiString TTranslator::GBToBig5(const AnsiString& text) const
{
    return Call(m_gbToBig5, text);
}

AnsiString TTranslator::Big5ToGB(const AnsiString& text) const
{
    return Call(m_big5ToGb, text);
}

void TTranslator::SetLibraryFolder(const AnsiString& folder)
{
    std::lock_guard lock(FolderMutex());
    ChosenFolder() = folder;
}

} // namespace kvtr
