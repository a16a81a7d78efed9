/*
 * Builds the queue runner's announcer. This is a function that turns an ended run into a notice
 * and hands it to the notifier together with the job's environment. It answers the notifier's
 * lines for the run history.
 */
#include "appserver/RunAnnouncer.h"

#include "appserver/QueueSettings.h"

#include "demodb/Installation.h"
#include "notify/RunNotifier.h"

#include <memory>

namespace kvtr::appserver {
namespace {

notify::RunNotice NoticeOf(const EndedRun& ended, demodb::Language language)
{
    const demodb::JobRun& run = ended.Run;
    notify::RunNotice notice;
    notice.JobId = run.JobId;
    notice.RunNo = run.RunNo;
    notice.Program = ended.Job.Program;
    notice.Submitter = ended.Job.Submitter;
    // Only Finished and Empty are told apart; every other state is reported as a failure.
    notice.Kind = run.State == demodb::RunState::Finished ? notify::RunNotice::Outcome::Finished
        : run.State == demodb::RunState::Empty            ? notify::RunNotice::Outcome::Empty
                                                          : notify::RunNotice::Outcome::Failed;
    // A missing row count becomes 0, and a missing folder or error becomes an empty text.
    notice.Rows = run.Rows.value_or(0);
    notice.ReportFolder = run.Folder.value_or("");
    notice.Error = run.Error.value_or("");
    notice.Remarks = ended.Remarks;
    notice.Missed = run.Missed;
    notice.Scheduled = run.Scheduled;
    notice.Language = language;
    return notice;
}

// The notifier keeps a connection of its own to the database, for the inbox.
struct Notifier {
    demodb::DemoDatabase Database{demodb::RegisteredDatabasePath()};
    notify::RunNotifier Sender{Database, notify::MailSettings::Read()};
};

} // namespace

QueueRunner::Announcer RunAnnouncer(const std::string& installation)
{
    // The language is fixed once, when the announcer is made, from the installation's interface
    // code page.
    const demodb::Language language = demodb::LanguageOfCodePage(QueueSettings::Read(installation).InterfaceCodePage);
    // Shared so that every copy of the returned function uses one database connection and one
    // sender.
    auto notifier = std::make_shared<Notifier>();
    return [notifier, language](const EndedRun& ended) {
        return notifier->Sender.Notify(ended.Job.Environment, NoticeOf(ended, language));
    };
}

} // namespace kvtr::appserver
