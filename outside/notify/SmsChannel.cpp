/*
 * Each delivery fails with a reason that names the mobile number, or says there is none.
 */
#include "notify/SmsChannel.h"

namespace kvtr::notify {

std::string SmsChannel::Deliver(const NotifyRecipient& to, const RunNotice&, const std::string&, const std::string&)
{
    return "no SMS gateway is configured" + (to.Mobile.empty() ? std::string(" (and no mobile number)") : " (" + to.Mobile + ")");
}

} // namespace kvtr::notify
