#include "queuemanager/TQueueManager.h"

#include "queuemanager/ReportViewerWindow.h"

#include "platform/runtime/CodePage.h"
#include "platform/runtime/TIniFile.h"

#include <kvtr/Exception.h>

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <map>

namespace kvtr::queuemanager {

namespace {

// A text argument as UTF-8: wide strings as they are, byte strings in the machine's code page.
std::string TextOf(const Variant& value)
{
    if (value.IsWide())
        return WideToUtf8(value.ToWide());
    if (value.IsString())
        return CodePageToUtf8(AnsiCodePage(), value.ToString());
    return {};
}

bool HasElements(const Variant& array, int high)
{
    return array.IsArray() && array.LowBound() == 0 && array.HighBound() >= high;
}

} // namespace

demodb::Language InterfaceLanguageOf(const std::string& installation)
{
    const TIniFile ini(installation + "/QuorvelC.ini");
    return demodb::LanguageOfCodePage(ini.ReadString("CodePage", "UICodePage", "936"));
}

namespace {

// The open viewers of reports, by installation, user and job.
std::map<std::string, QPointer<ReportViewerWindow>>& OpenViewers()
{
    static std::map<std::string, QPointer<ReportViewerWindow>> viewers;
    return viewers;
}

// Keeps a viewer usable beside a modal form: while the form is open the viewer is a window of the
// form (a modal window never blocks its own windows); when the form goes, the viewer becomes a
// window of its own, where it was.
class BesideModalForm : public QObject {
public:
    BesideModalForm(QWidget* viewer, QWidget* form)
        : QObject(viewer)
        , m_viewer(viewer)
        , m_form(form)
    {
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_form && (event->type() == QEvent::Hide || event->type() == QEvent::Destroy))
            Detach();
        return false;
    }

private:
    void Detach()
    {
        if (m_form)
            m_form->removeEventFilter(this);
        if (!m_viewer || m_viewer->parentWidget() != m_form)
            return;
        const QPoint at = m_viewer->pos();
        const bool shown = m_viewer->isVisible();
        m_viewer->setParent(nullptr, Qt::Window);
        m_viewer->move(at);
        if (shown)
            m_viewer->show();
    }

    QPointer<QWidget> m_viewer;
    QPointer<QWidget> m_form;
};

} // namespace

// The narrowest viewer that still shows a page beside its list of work.
constexpr int MinViewerWidth = 480;

QPoint PlaceBeside(const QRect& form, const QSize& size, const QRect& screen)
{
    const int top = std::clamp(form.top(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()));
    if (form.right() + 1 + size.width() <= screen.right() + 1)
        return {form.right() + 1, top};
    if (form.left() - size.width() >= screen.left())
        return {form.left() - size.width(), top};
    return {std::max(screen.left(), screen.right() + 1 - size.width()), top};
}

ReportViewerWindow* OpenReportViewer(const std::string& installation, const std::string& database, const std::string& userId,
                                     const std::string& jobId, demodb::Language language, bool& found)
{
    const std::string key = installation + "\n" + userId + "\n" + jobId;
    if (!jobId.empty()) {
        if (ReportViewerWindow* open = OpenViewers()[key]) {
            found = open->ShowJob(jobId);
            open->show();
            open->raise();
            open->activateWindow();
            return open;
        }
    }
    auto* window = new ReportViewerWindow(installation, database, userId, language);
    found = !jobId.empty() && window->ShowJob(jobId);
    if (QWidget* form = QApplication::activeModalWidget()) {
        const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
        QSize size = window->size();
        // Where the form stands once it has moved: a shown window's geometry follows a move only
        // when the window system has answered.
        QRect formFrame = form->frameGeometry();
        if (screen) {
            // Beside the form there is room for a narrower viewer; it never covers the form's buttons.
            const QRect area = screen->availableGeometry();
            int room = std::max(area.right() - formFrame.right(), formFrame.left() - area.left());
            if (room < MinViewerWidth && area.width() - formFrame.width() >= MinViewerWidth) {
                // A form in the middle of a narrow screen leaves no room on either side: it moves to
                // the screen's left edge, as a person would move it, and the viewer takes the right.
                const int shift = area.left() - formFrame.left();
                form->move(form->pos() + QPoint(shift, 0));
                formFrame.translate(shift, 0);
                room = area.right() - formFrame.right();
            }
            if (room >= MinViewerWidth && room < size.width())
                size.setWidth(room);
            window->resize(size);
        }
        window->setParent(form, Qt::Window);
        // Placed by the size it will have: never narrower than its layout allows.
        if (screen)
            window->move(PlaceBeside(formFrame, window->size().expandedTo(window->minimumSizeHint()), screen->availableGeometry()));
        new BesideModalForm(window, form);
    }
    window->show();
    window->raise();
    if (!jobId.empty())
        OpenViewers()[key] = window;
    return window;
}

TQueueManager::TQueueManager(std::string installation, std::string database)
    : m_installation(std::move(installation))
    , m_database(std::move(database))
{
    AddMethod("OpenReport", [this](std::vector<Variant>& args) {
        if (args.empty())
            throw EOleError("OpenReport takes one argument");
        return Variant(OpenReport(args[0]));
    });
}

int TQueueManager::OpenReport(const Variant& argument)
{
    if (!HasElements(argument, 1) || !HasElements(argument[0], 2))
        return OpenReportBadArgument;
    const Variant& job = argument[0];
    const std::string jobId = TextOf(job[0]);
    std::string user = TextOf(job[2]);
    if (user.empty())
        user = TextOf(argument[1]);
    if (jobId.empty() || user.empty())
        return OpenReportBadArgument;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return OpenReportNoWindows;
    bool found = false;
    OpenReportViewer(m_installation, m_database, user, jobId, InterfaceLanguageOf(m_installation), found);
    return found ? OpenReportShown : OpenReportNotFound;
}

} // namespace kvtr::queuemanager
