#pragma once

#include "notify/NotifyChannel.h"

namespace kvtr::notify {

/// A desktop notification ("org.freedesktop.Notifications" on the session bus) on the desktop of
/// the session the server runs in.
///
/// Needs no event loop in the calling thread and works without a QCoreApplication (Qt D-Bus
/// keeps a thread of its own): each call waits for its answer, at most TimeoutMs. Each delivery
/// connects afresh to the bus that DBUS_SESSION_BUS_ADDRESS names, so a server that outlives a
/// desktop session never holds on to a dead bus.
class DesktopChannel : public NotifyChannel {
public:
    /// The reason answered when there is no session bus to reach.
    static constexpr const char* NoSessionBus = "no desktop session bus";
    static constexpr int TimeoutMs = 5000;

    std::string Name() const override { return "desktop notification"; }
    std::string Deliver(const NotifyRecipient& to, const RunNotice& notice, const std::string& title,
                        const std::string& body) override;
};

} // namespace kvtr::notify
