#pragma once

#include "notify/NotifyChannel.h"

namespace kvtr::notify {

/// SMS: this system has no SMS gateway, so every delivery answers why it was not sent.
class SmsChannel : public NotifyChannel {
public:
    std::string Name() const override { return "SMS"; }
    std::string Deliver(const NotifyRecipient& to, const RunNotice& notice, const std::string& title,
                        const std::string& body) override;
};

} // namespace kvtr::notify
