#pragma once
// The recipients a stored job notifies when it is done: read from its environment, and as one line
// of the job listing.

#include <string>
#include <vector>

namespace kvtr::demodb {

/// One recipient of a notification list as stored (UTF-8); attributes the list leaves out are "".
struct NotifyEntry {
    std::string Id;
    std::string Name;
    std::string Mobile;
    std::string Mail;
    std::string Type; ///< "1" system user, "5" portal user
    std::string Msg;  ///< "Y"/"N" for message, SMS, e-mail
};

/// The recipients of a job's environment (JSON, row 12 the notification XML), in list order.
/// Empty when the job notifies nobody ("N", an empty row) or the environment or the list cannot
/// be read; bad input never raises.
std::vector<NotifyEntry> NotifyEntriesOf(const std::string& environmentJson);

/// The recipients of a job's environment as UTF-8 text:
/// "DS 系统管理员 (message, e-mail); LIN01 林晓岚 (SMS)". Empty when the job notifies nobody
/// or the list cannot be read.
std::string NotifyListingText(const std::string& environmentJson);

} // namespace kvtr::demodb
