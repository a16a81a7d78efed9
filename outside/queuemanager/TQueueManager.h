#pragma once
// The queue manager's automation object "QueueManagerC.Class1": opens the report viewer on a
// job's report for the module and for the host.

#include "demodb/DemoDatabase.h"

#include <kvtr/Automation.h>

#include <string>

class QPoint;
class QRect;
class QSize;

namespace kvtr::queuemanager {

class ReportViewerWindow;

/// OpenReport's answers.
enum OpenReportResult {
    OpenReportShown = 0,      ///< the viewer shows the job's report
    OpenReportNotFound = 1,   ///< the viewer opened, with a message in place of the missing report
    OpenReportBadArgument = 2,///< the argument is not [[job, key, user, product], user, flag]: nothing opened
    OpenReportNoWindows = 3,  ///< the process has no window system: nothing opened
};

/// Opens a viewer window (not modal) for userId, showing jobId's report when jobId is not empty.
/// The window frees itself when closed. found tells whether the report was there. A job's report
/// has one viewer: asking again shows the report afresh in it and raises it. While a modal form is
/// open the viewer opens beside it and stays usable (the form's own window, not blocked by it);
/// when the form goes, the viewer stays as a window of its own.
///
/// Where a window of size opens beside a form on a screen: right of it, else left of it, else
/// as far right as the screen allows.
ReportViewerWindow* OpenReportViewer(const std::string& installation, const std::string& database, const std::string& userId,
                                     const std::string& jobId, demodb::Language language, bool& found);

QPoint PlaceBeside(const QRect& form, const QSize& size, const QRect& screen);

/// The interface language of an installation's client settings (UICodePage of QuorvelC.ini).
demodb::Language InterfaceLanguageOf(const std::string& installation);

class TQueueManager : public AutomationObject {
public:
    /// A queue manager over the reports of installation and the work queue in database.
    TQueueManager(std::string installation, std::string database);

    /// OpenReport([[job identifier, job key, user, product id], user, True]).
    int OpenReport(const Variant& argument);

private:
    std::string m_installation;
    std::string m_database;
};

} // namespace kvtr::queuemanager
