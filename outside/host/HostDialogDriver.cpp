/*
 * Sends modal forms down one of two paths: the form whose window handle RunForm registered is run
 * once by the stored action, and every other form goes to the scripted answers.
 */
#include "host/HostDialogDriver.h"

#include "platform/forms/TForm.h"

namespace kvtr::host {

void HostDialogDriver::RunForm(HWND handle, FormAction action)
{
    m_handle = handle;
    m_action = std::move(action);
}

TModalResult HostDialogDriver::RunModal(TForm& form)
{
    if (!m_action || m_handle == 0 || form.Handle() != m_handle)
        return m_answers.RunModal(form);
    FormAction action = std::move(m_action);
    m_action = nullptr;
    TComponentGuard<TForm> guard(&form);
    action(form);
    // If the action destroyed the form, the guard is empty, so the form is not touched and the
    // result is mrCancel.
    if (!guard)
        return mrCancel;
    if (form.ModalResult() == mrNone)
        form.SetModalResult(mrCancel);
    return form.ModalResult();
}

} // namespace kvtr::host
