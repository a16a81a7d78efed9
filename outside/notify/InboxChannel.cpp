/*
 * Delivers a run notice by adding the title and body to the recipient's inbox in the demo
 * database, tagged with the job, the run number and the current time; success is an empty string,
 * and any std::exception's text is the reason.
 */
#include "notify/InboxChannel.h"

#include "demodb/Inbox.h"
#include "demodb/VariantJson.h"
#include "platform/runtime/DateTime.h"

namespace kvtr::notify {

InboxChannel::InboxChannel(const demodb::DemoDatabase& db)
    : m_db(db)
{
}

std::string InboxChannel::Deliver(const NotifyRecipient& to, const RunNotice& notice, const std::string& title,
                                  const std::string& body)
{
    try {
        demodb::Inbox(m_db).Add(to.Code, notice.JobId, notice.RunNo, title, body, demodb::DateTimeText(Now()));
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

} // namespace kvtr::notify
