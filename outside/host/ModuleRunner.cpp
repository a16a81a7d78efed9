/*
 * Loads a report module once, resolves its controller factory, and runs one option form per call
 * to Run: create the controller, hand it the host and the event handler, Execute, show it modally,
 * free the form, and gather what happened into an Outcome.
 */
#include "host/ModuleRunner.h"

#include "platform/forms/TApplication.h"

#include <dlfcn.h>

#include <filesystem>
#include <memory>

namespace kvtr::host {

ModuleRunner::ModuleRunner(const std::string& modulePath)
    : m_path(modulePath)
{
    std::error_code error;
    // The error_code overload makes a path that cannot be examined report "does not exist" instead
    // of throwing a filesystem exception.
    if (!std::filesystem::is_regular_file(modulePath, error))
        throw EModuleError("The module file " + modulePath + " does not exist");
    // The module is never unloaded: its classes and the runtime's objects outlive any one run.
    void* library = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw EModuleError("The module " + modulePath + " cannot be loaded: " + dlerror());
    m_getController = reinterpret_cast<GetControllerProc>(dlsym(library, GetControllerName));
    if (!m_getController)
        throw EModuleError("The module " + modulePath + " has no entry point " + GetControllerName);
}

ModuleRunner::Outcome ModuleRunner::Run(const Variant& hostApp, const Variant& params, const BeforeShow& beforeShow) const
{
    Outcome outcome;
    std::unique_ptr<TDLLBaseController> controller(m_getController());
    controller->HostApp = hostApp;
    // The handler holds outcome by reference, which is why it is cleared before Run returns.
    controller->OnControllerEvent = [&outcome](std::int32_t code, TDLLBaseController* sender) {
        outcome.Events.push_back(code);
        if (code == ControllerFormDestroyed) {
            outcome.ResultCode = sender->ResultCode;
            outcome.ResultValue = sender->ResultValue;
        }
    };
    outcome.ExecuteResult = controller->Execute(params);
    // A form whose initialisation failed has asked to close itself: let it.
    Application->ProcessMessages();
    if (outcome.ExecuteResult == 0 && !controller->FormFreed()) {
        if (beforeShow)
            beforeShow(*controller);
        outcome.Shown = true;
        const Variant modal = controller->ShowModalForm();
        // An empty or null modal result is recorded as 0.
        outcome.ModalResult = modal.IsEmptyOrNull() ? 0 : modal.ToInt();
        Application->ProcessMessages();
    }
    // This also frees a form that was never shown because Execute failed, unless it already freed
    // itself.
    if (!controller->FormFreed()) {
        controller->FreeForm();
        Application->ProcessMessages();
    }
    // Read once more after freeing, replacing any values taken at the destroyed event.
    outcome.ResultCode = controller->ResultCode;
    outcome.ResultValue = controller->ResultValue;
    controller->OnControllerEvent = nullptr;
    return outcome;
}

} // namespace kvtr::host
