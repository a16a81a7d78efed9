#include "platform/forms/QtDialogDriver.h"

#include "platform/forms/TForm.h"
#include "platform/runtime/CodePage.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace kvtr {

namespace {

QString ScreenText(const AnsiString& bytes)
{
    return QString::fromStdString(CodePageToUtf8(AnsiCodePage(), bytes));
}

class QtProgressReport : public ProgressReport {
public:
    QtProgressReport(const AnsiString& caption, const AnsiString& text)
        : m_dialog(ScreenText(text), QStringLiteral("Cancel"), 0, 0)
    {
        m_dialog.setWindowTitle(ScreenText(caption));
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setMinimumDuration(400);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
    }

    bool Update(std::int64_t done, std::int64_t total) override
    {
        // The bar counts kilobytes so that large files stay within its integer range.
        if (total > 0) {
            m_dialog.setMaximum(static_cast<int>(std::min<std::int64_t>(total / 1024 + 1, std::numeric_limits<int>::max())));
            m_dialog.setValue(static_cast<int>(std::min<std::int64_t>(done / 1024, m_dialog.maximum())));
        } else {
            m_dialog.setMaximum(0);
            m_dialog.setValue(0);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return !m_dialog.wasCanceled();
    }

private:
    QProgressDialog m_dialog;
};

} // namespace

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

std::unique_ptr<ProgressReport> QtDialogDriver::BeginProgress(const AnsiString& caption, const AnsiString& text)
{
    return std::make_unique<QtProgressReport>(caption, text);
}

} // namespace kvtr
