#pragma once
// Loads a report module by path and runs its option form through the controller contract.

#include <kvtr/Exception.h>
#include <kvtr/TDLLBaseController.h>

#include <functional>
#include <string>
#include <vector>

namespace kvtr::host {

/// The module file is missing, cannot be loaded or lacks its entry point.
KVTR_DECLARE_EXCEPTION(EModuleError, Exception)

class ModuleRunner {
public:
    /// What one run of the form gave.
    struct Outcome {
        std::int32_t ExecuteResult = -1;  ///< 0: the form was initialised
        bool Shown = false;               ///< the form was shown modally
        int ModalResult = 0;
        std::int32_t ResultCode = 0;      ///< valid after notification 304
        Variant ResultValue;
        std::vector<std::int32_t> Events; ///< notifications in order
    };
    /// Called with the controller after Execute succeeded, just before the form is shown.
    using BeforeShow = std::function<void(TDLLBaseController& controller)>;

    /// Loads the library (it stays loaded for the life of the process). Raises EModuleError.
    explicit ModuleRunner(const std::string& modulePath);

    const std::string& ModulePath() const { return m_path; }

    /// GetController, hand over hostApp and the event handler, Execute(params), show the form
    /// modally through the installed dialog driver, and read ResultCode and ResultValue once
    /// the form is gone. A form that is still there after it was shown is freed.
    Outcome Run(const Variant& hostApp, const Variant& params, const BeforeShow& beforeShow = {}) const;

private:
    std::string m_path;
    GetControllerProc m_getController = nullptr;
};

} // namespace kvtr::host
