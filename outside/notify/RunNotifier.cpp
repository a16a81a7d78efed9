/*
 * Sends a run notice to each recipient of a job. The recipients come from the environment JSON,
 * and the title and body are built once. Each recipient's inbox, SMS and mail channels are then
 * tried in turn, and every failure is collected as a history line. The desktop is tried once after
 * the loop, and its failure is reported only when no inbox delivery succeeded. Replace may swap
 * any channel before Notify uses it.
 */
#include "notify/RunNotifier.h"

#include "notify/DesktopChannel.h"
#include "notify/InboxChannel.h"
#include "notify/MailChannel.h"
#include "notify/NotifyRecipients.h"
#include "notify/RunNoticeText.h"
#include "notify/SmsChannel.h"

namespace kvtr::notify {

namespace {

struct Message {
    // A reference to the caller's notice, valid only during the Notify call.
    const RunNotice& Notice;
    std::string Title;
    std::string Body;
};

/// Delivers on one channel; "" when delivered, else the history line.
std::string Deliver(NotifyChannel& channel, const NotifyRecipient& to, const Message& message)
{
    std::string reason;
    try {
        reason = channel.Deliver(to, message.Notice, message.Title, message.Body);
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
        reason = "unknown failure";
    }
    // A failure reads, for example, "e-mail to LIN01 not sent: timeout".
    return reason.empty() ? reason : channel.Name() + " to " + to.Code + " not sent: " + reason;
}

} // namespace

RunNotifier::RunNotifier(const demodb::DemoDatabase& db, MailSettings mail)
    : m_inbox(std::make_unique<InboxChannel>(db))
    , m_desktop(std::make_unique<DesktopChannel>())
    , m_sms(std::make_unique<SmsChannel>())
    , m_mail(std::make_unique<MailChannel>(std::move(mail)))
{
}

RunNotifier::~RunNotifier() = default;

std::unique_ptr<NotifyChannel>& RunNotifier::Slot(Channel which)
{
    switch (which) {
    case Channel::Desktop:
        return m_desktop;
    case Channel::Sms:
        return m_sms;
    case Channel::Mail:
        return m_mail;
    case Channel::Inbox:
        // Inbox, and any value not listed above, resolves to the inbox slot.
        break;
    }
    return m_inbox;
}

void RunNotifier::Replace(Channel which, std::unique_ptr<NotifyChannel> channel)
{
    // A null channel is ignored, so no slot becomes empty; Notify dereferences every slot.
    if (channel)
        Slot(which) = std::move(channel);
}

std::vector<std::string> RunNotifier::Notify(const std::string& environmentJson, const RunNotice& notice)
{
    const std::vector<NotifyRecipient> recipients = RecipientsOf(environmentJson);
    // With no recipients, no title or body is built and no channel is called.
    if (recipients.empty())
        return {};
    const Message message{notice, NoticeTitle(notice), NoticeBody(notice)};
    std::vector<std::string> lines;
    const auto attempt = [&](NotifyChannel& channel, const NotifyRecipient& to) {
        std::string line = Deliver(channel, to, message);
        if (line.empty())
            return true;
        lines.push_back(std::move(line));
        return false;
    };
    const NotifyRecipient* desktopFor = nullptr;
    bool inInbox = false;
    for (const NotifyRecipient& to : recipients) {
        if (to.Message) {
            // attempt is called before the ||, so every inbox is tried even after one has
            // succeeded.
            inInbox = attempt(*m_inbox, to) || inInbox;
            // The single desktop notification is addressed to the first recipient who asks for
            // messages.
            desktopFor = desktopFor ? desktopFor : &to;
        }
        // SMS and mail results only add history lines; the returned flag is not used.
        if (to.Sms)
            attempt(*m_sms, to);
        if (to.Mail)
            attempt(*m_mail, to);
    }
    // One desktop notification per run, not one per recipient: the desktop is the server's.
    if (desktopFor) {
        if (std::string line = Deliver(*m_desktop, *desktopFor, message); !line.empty() && !inInbox)
            lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace kvtr::notify
