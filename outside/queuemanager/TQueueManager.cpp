#include "queuemanager/TQueueManager.h"

#include "queuemanager/ReportViewerWindow.h"

#include "platform/runtime/CodePage.h"
#include "platform/runtime/TIniFile.h"

#include <kvtr/Exception.h>

#include <QApplication>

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

ReportViewerWindow* OpenReportViewer(const std::string& installation, const std::string& database, const std::string& userId,
                                     const std::string& jobId, demodb::Language language, bool& found)
{
    auto* window = new ReportViewerWindow(installation, database, userId, language);
    found = !jobId.empty() && window->ShowJob(jobId);
    window->show();
    window->raise();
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
