#pragma once
// The recipients a stored job notifies when it is done, as one line of the job listing.

#include <string>

namespace kvtr::demodb {

/// The recipients of a job's environment (JSON, row 12 the notification list) as UTF-8 text:
/// "DS 系统管理员 (message, e-mail); LIN01 林晓岚 (SMS)". Empty when the job notifies nobody
/// or the list cannot be read.
std::string NotifyListingText(const std::string& environmentJson);

} // namespace kvtr::demodb
