#pragma once

#include <string>

namespace kvtr {
class TIniFile;
}

namespace kvtr::notify {

/// How the server sends e-mail: section "[Mail]" of the server settings (QuorvelS.ini), keys
/// SmtpServer, SmtpFrom and SmtpUser. The password is never kept in a file: it comes from the
/// environment variable KVTR_SMTP_PASSWORD. Texts are UTF-8.
struct MailSettings {
    std::string Server;   ///< "smtp://host:port" (STARTTLS when offered) or "smtps://host:port"
    std::string From;     ///< "reports@example.com" or "Report server <reports@example.com>"
    std::string User;     ///< login name; "" sends without logging in
    std::string Password; ///< never logged and never part of a reason
    int TimeoutSeconds = 20;

    /// The settings of QuorvelS.ini in the registry's ServerPath; empty ones when there is none.
    static MailSettings Read();
    /// The settings of an INI file (its texts in the machine's code page) and the environment.
    static MailSettings FromIni(const TIniFile& ini);
};

} // namespace kvtr::notify
