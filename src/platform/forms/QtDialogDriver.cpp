#include "platform/forms/QtDialogDriver.h"

#include "platform/forms/TForm.h"

#include <QEventLoop>
#include <QWidget>

namespace kvtr {

TModalResult QtDialogDriver::RunModal(TForm& form)
{
    QWidget* window = form.Widget();
    // Modality only takes effect when the window is shown, so the shown form is shown again.
    if (window->windowModality() != Qt::ApplicationModal) {
        window->hide();
        window->setWindowModality(Qt::ApplicationModal);
    }
    if (!window->isVisible())
        window->show();
    window->raise();
    window->activateWindow();
    TComponentGuard<TForm> guard(&form);
    QEventLoop loop;
    form.SetModalLoop(&loop);
    // A form hidden or freed by its own code ends the loop as a cancel would.
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    while (guard && form.ModalResult() == mrNone && form.Visible())
        loop.exec(QEventLoop::AllEvents);
    if (!guard)
        return mrCancel;
    form.SetModalLoop(nullptr);
    return form.ModalResult() != mrNone ? form.ModalResult() : mrCancel;
}

} // namespace kvtr
