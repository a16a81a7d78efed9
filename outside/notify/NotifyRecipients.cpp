/*
 * Turns the notification list of a job's JSON environment into recipients. Entries without an Id
 * are dropped. The first three characters of Msg choose the inbox, SMS and mail. A repeated code
 * is merged into its first occurrence, so list order is kept.
 */
#include "notify/NotifyRecipients.h"

#include "demodb/NotifyListing.h"

#include <algorithm>

namespace kvtr::notify {

namespace {

// Position 0 is the inbox, 1 is SMS and 2 is mail. A short string such as "Y" asks only for the
// inbox, and "N" or "" asks for nothing.
bool Asks(const std::string& msg, std::size_t channel)
{
    return channel < msg.size() && msg[channel] == 'Y';
}

// The first entry's non-empty texts win, and a later entry only fills gaps. Channels are OR-ed, so
// "YNN" merged with "NNY" asks for both the inbox and mail.
void Merge(NotifyRecipient& into, const NotifyRecipient& from)
{
    const auto fill = [](std::string& field, const std::string& value) {
        if (field.empty())
            field = value;
    };
    fill(into.Name, from.Name);
    fill(into.Mobile, from.Mobile);
    fill(into.Email, from.Email);
    into.Message = into.Message || from.Message;
    into.Sms = into.Sms || from.Sms;
    into.Mail = into.Mail || from.Mail;
}

} // namespace

std::vector<NotifyRecipient> RecipientsOf(const std::string& environmentJson)
{
    std::vector<NotifyRecipient> recipients;
    for (const demodb::NotifyEntry& entry : demodb::NotifyEntriesOf(environmentJson)) {
        if (entry.Id.empty())
            continue;
        const NotifyRecipient recipient{entry.Id, entry.Name, entry.Mobile, entry.Mail,
                                        Asks(entry.Msg, 0), Asks(entry.Msg, 1), Asks(entry.Msg, 2)};
        const auto same = std::find_if(recipients.begin(), recipients.end(),
                                       [&](const NotifyRecipient& r) { return r.Code == recipient.Code; });
        if (same == recipients.end())
            recipients.push_back(recipient);
        else
            Merge(*same, recipient);
    }
    return recipients;
}

} // namespace kvtr::notify
