#pragma once

#include "notify/MailSettings.h"
#include "notify/NotifyChannel.h"

namespace kvtr::notify {

/// E-mail through the SMTP server of the settings: a plain UTF-8 text message with the title as
/// its subject. TLS is used whenever the server offers it, and required before a password is sent.
/// Names, titles and addresses never reach a header unencoded, so a line break in them cannot add
/// a header or an SMTP command.
class MailChannel : public NotifyChannel {
public:
    explicit MailChannel(MailSettings settings);

    std::string Name() const override { return "e-mail"; }
    std::string Deliver(const NotifyRecipient& to, const RunNotice& notice, const std::string& title,
                        const std::string& body) override;

private:
    /// Why the settings cannot send mail; "" when they can.
    std::string SettingsProblem() const;
    std::string Send(const std::string& fromAddress, const std::string& toAddress, const std::string& message) const;

    MailSettings m_settings;
};

} // namespace kvtr::notify
