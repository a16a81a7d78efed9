/*
 * Holds the two class variables the module registers while it initialises. Finds this library's
 * own file path, and exports GetController, which makes a controller through the registered class.
 */
#include "module/GetController.h"

#include <kvtr/Exception.h>

#include <dlfcn.h>
#include <stdlib.h>

namespace kvtr {

TControllerClass DLLControllerClass = nullptr;
TFormClass frmBaseGeneClass = nullptr;

AnsiString ModuleFileName()
{
    Dl_info info{};
    // dladdr on a function of this library names the file it was loaded from. When realpath fails,
    // that name is kept as it is.
    if (dladdr(reinterpret_cast<const void*>(&ModuleFileName), &info) == 0 || !info.dli_fname)
        return {};
    AnsiString path = info.dli_fname;
    if (char* full = realpath(info.dli_fname, nullptr)) {
        path = full;
        free(full);
    }
    // The original hands over at most 261 characters of the path.
    if (path.size() > 261)
        path.resize(261);
    return path;
}

} // namespace kvtr

extern "C" KVTR_API kvtr::TDLLBaseController* GetController()
{
    if (!kvtr::DLLControllerClass)
        throw kvtr::Exception("VXR DLL Internal Error :\rNot Assign \"DLLControllerClass\" varible");
    return kvtr::DLLControllerClass();
}
