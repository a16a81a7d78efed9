// TamberWorkCenter.so: the host's application object for a module started on its own (a
// development build run as a program), which creates it by its ProgID "TamberWorkCenter.Manager".

#include "host/HostContext.h"
#include "host/THostApplication.h"

#include "platform/runtime/TRegistry.h"

#include <kvtr/Automation.h>

#include <dlfcn.h>
#include <strings.h>

#include <filesystem>

namespace {

constexpr const char* ManagerProgID = "TamberWorkCenter.Manager";

// The installation that registered this library; the default one when the key names none.
std::string InstallationFolder()
{
    kvtr::TRegistry registry;
    registry.SetRootKey(kvtr::HKEY_CLASSES_ROOT);
    if (registry.OpenKeyReadOnly(ManagerProgID)) {
        const std::string folder = registry.ReadString("Installation");
        if (!folder.empty())
            return folder;
    }
    return kvtr::demodb::Installation::DefaultFolder();
}

// The folder of this library: the module files of the installation lie beside it.
std::string LibraryFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&LibraryFolder), &info) == 0 || !info.dli_fname)
        return {};
    return std::filesystem::absolute(info.dli_fname).parent_path().string();
}

} // namespace

/// Creates the host's application object over the registered installation (nullptr for any
/// other ProgID). Raises when the installation's database cannot be opened.
extern "C" KVTR_API kvtr::IAutomation* KvtrCreateObject(const char* progId)
{
    if (!progId || strcasecmp(progId, ManagerProgID) != 0)
        return nullptr;
    const kvtr::demodb::Installation installation(InstallationFolder());
    return new kvtr::host::THostApplication(kvtr::host::HostContext::OfInstallation(installation, LibraryFolder()));
}
