#include "appserver/RunAnnouncer.h"

namespace kvtr::appserver {

QueueRunner::Announcer RunAnnouncer(const std::string& installation)
{
    (void)installation;
    return [](const EndedRun&) { return std::vector<std::string>(); };
}

} // namespace kvtr::appserver
