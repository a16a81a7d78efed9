#pragma once
// Who a stored job notifies, and on which channels.

#include <string>
#include <vector>

namespace kvtr::notify {

/// One person to notify (UTF-8) and the channels the job asked for.
struct NotifyRecipient {
    std::string Code;
    std::string Name;
    std::string Mobile;
    std::string Email;
    bool Message = false; ///< the inbox (and the desktop)
    bool Sms = false;
    bool Mail = false;
};

/// The recipients of a job's stored environment (JSON; row 12 the notification list), in list
/// order. A list entry without a code addresses nobody and is left out; a code listed twice is one
/// recipient with the channels of both entries. "N", an empty row or a list that cannot be read
/// give no recipients.
std::vector<NotifyRecipient> RecipientsOf(const std::string& environmentJson);

} // namespace kvtr::notify
