#pragma once
// The report server's clock: the current moment and the local times of its time zone, in which
// run moments are kept.

#include "schedule/PeriodicSchedule.h"

#include <QDateTime>
#include <QTimeZone>

#include <optional>
#include <string>

namespace kvtr::appserver {

class ServerClock {
public:
    /// zone: an IANA name, empty for the machine's zone; testClockFile: empty for the real time,
    /// else a file whose text is the time to use (read at every call).
    ServerClock(const std::string& zone, std::string testClockFile);

    /// True when the zone named could not be found (the machine's zone is used then).
    bool ZoneUnknown() const { return m_zoneUnknown; }

    QDateTime Now() const;
    /// "YYYY-MM-DD hh:mm:ss" of a moment in the server's zone.
    std::string LocalText(const QDateTime& moment) const;
    std::string LocalNow() const { return LocalText(Now()); }

    /// The moment of a local text; a local time that falls into a daylight-saving gap is the
    /// first moment after the gap. None for a text that is no moment.
    std::optional<QDateTime> MomentOf(const std::string& localText) const;

    static RunMoment RunMomentOf(const std::string& localText);
    static std::string LocalTextOf(const RunMoment& moment);

private:
    QTimeZone m_zone;
    bool m_zoneUnknown = false;
    std::string m_testClockFile;
};

} // namespace kvtr::appserver
