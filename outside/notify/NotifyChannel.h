#pragma once

#include "notify/NotifyRecipients.h"
#include "notify/RunNotice.h"

#include <string>

namespace kvtr::notify {

/// One way of reaching a recipient: the inbox, the desktop, SMS, e-mail.
class NotifyChannel {
public:
    virtual ~NotifyChannel();

    /// What a history line calls the channel ("e-mail", "SMS").
    virtual std::string Name() const = 0;
    /// Sends title and body (UTF-8) about the notice to the recipient.
    /// "" when delivered, else why not; failures are answered, not raised.
    virtual std::string Deliver(const NotifyRecipient& to, const RunNotice& notice, const std::string& title,
                                const std::string& body) = 0;
};

} // namespace kvtr::notify
