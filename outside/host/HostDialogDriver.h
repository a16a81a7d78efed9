#pragma once
// The dialog driver of scripted runs: the option form, found by its window handle, runs the
// script; every other dialog and modal form is answered by the scripted driver.

#include "platform/forms/DialogDriver.h"
#include "platform/forms/ScriptedDialogDriver.h"
#include "platform/runtime/Types.h"

#include <functional>

namespace kvtr::host {

class HostDialogDriver : public DialogDriver {
public:
    using FormAction = std::function<void(TForm& form)>;

    /// The answers for the dialogs the script expects, and the record of every dialog shown.
    ScriptedDialogDriver& Answers() { return m_answers; }

    /// When the form with this window handle is shown modally, action runs it once; the form
    /// then ends with the modal result the action left (mrCancel when none).
    void RunForm(HWND handle, FormAction action);

    TModalResult RunModal(TForm& form) override;

private:
    ScriptedDialogDriver m_answers;
    HWND m_handle = 0;
    FormAction m_action;
};

} // namespace kvtr::host
