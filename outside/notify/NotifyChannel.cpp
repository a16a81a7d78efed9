/*
 * The virtual destructor is defined out of line, so channels can be deleted through a
 * NotifyChannel pointer.
 */
#include "notify/NotifyChannel.h"

namespace kvtr::notify {

NotifyChannel::~NotifyChannel() = default;

} // namespace kvtr::notify
