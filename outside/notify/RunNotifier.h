#pragma once

#include "notify/MailSettings.h"
#include "notify/NotifyChannel.h"
#include "notify/RunNotice.h"

#include "demodb/DemoDatabase.h"

#include <memory>
#include <string>
#include <vector>

namespace kvtr::notify {

/// Tells the recipients of a job what happened to one of its runs, on the channels each of them
/// asked for: a message goes to the recipient's inbox and is shown once per run on the server's
/// desktop; SMS; e-mail.
///
/// The desktop notification is a courtesy on top of the inbox: when at least one inbox took the
/// message, a desktop that could not show it (a server without a desktop session is usual) is
/// not reported. Everything runs in the calling thread and may block it for the channels' time
/// limits (see DesktopChannel and MailSettings::TimeoutSeconds); no event loop is needed.
class RunNotifier {
public:
    enum class Channel { Inbox, Desktop, Sms, Mail };

    RunNotifier(const demodb::DemoDatabase& db, MailSettings mail);
    ~RunNotifier();
    RunNotifier(const RunNotifier&) = delete;
    RunNotifier& operator=(const RunNotifier&) = delete;

    /// Puts another channel in the place of one of the built-in ones.
    void Replace(Channel which, std::unique_ptr<NotifyChannel> channel);

    /// Sends the notice to every recipient of the job's environment (JSON, as stored with the
    /// job) and answers the lines for the run's history: one per delivery that failed or was
    /// skipped ("SMS to LIN01 not sent: ..."); empty when everything went through or nobody is
    /// to be notified. Never raises: a channel that raises counts as a failed delivery.
    std::vector<std::string> Notify(const std::string& environmentJson, const RunNotice& notice);

private:
    std::unique_ptr<NotifyChannel>& Slot(Channel which);

    std::unique_ptr<NotifyChannel> m_inbox;
    std::unique_ptr<NotifyChannel> m_desktop;
    std::unique_ptr<NotifyChannel> m_sms;
    std::unique_ptr<NotifyChannel> m_mail;
};

} // namespace kvtr::notify
