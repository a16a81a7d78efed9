#pragma once
// The queue runner's notifications: tells the recipients of a job how its run ended.

#include "appserver/QueueRunner.h"

#include <string>

namespace kvtr::appserver {

/// The announcer of the runner of an installation.
QueueRunner::Announcer RunAnnouncer(const std::string& installation);

} // namespace kvtr::appserver
