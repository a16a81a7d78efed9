/*
 * Keeps the server's time zone and reads the current moment: either the real UTC time or, for
 * tests, a moment read from a file at each call. Moments are converted between UTC and local texts
 * of that zone, and run moments between local texts and date digits.
 */
#include "appserver/ServerClock.h"

#include <QFile>

#include <cstdio>

namespace kvtr::appserver {

ServerClock::ServerClock(const std::string& zone, std::string testClockFile)
    : m_zone(QTimeZone::systemTimeZone())
    , m_testClockFile(std::move(testClockFile))
{
    // An unknown zone name keeps the machine's zone and only sets the flag, so construction never
    // fails on it.
    if (!zone.empty()) {
        const QTimeZone named(QByteArray::fromStdString(zone));
        if (named.isValid())
            m_zone = named;
        else
            m_zoneUnknown = true;
    }
}

QDateTime ServerClock::Now() const
{
    // Any trouble with the test file, such as failing to open it or text that is not ISO 8601,
    // falls back to the real time instead of failing.
    if (m_testClockFile.empty())
        return QDateTime::currentDateTimeUtc();
    QFile file(QString::fromStdString(m_testClockFile));
    if (!file.open(QIODevice::ReadOnly))
        return QDateTime::currentDateTimeUtc();
    const QString text = QString::fromUtf8(file.readAll()).trimmed();
    QDateTime moment = QDateTime::fromString(text, Qt::ISODate);
    if (!moment.isValid())
        return QDateTime::currentDateTimeUtc();
    // A time without an offset is a local time of the server's zone.
    if (moment.timeSpec() == Qt::LocalTime)
        moment = QDateTime(moment.date(), moment.time(), m_zone);
    return moment.toUTC();
}

std::string ServerClock::LocalText(const QDateTime& moment) const
{
    return moment.toTimeZone(m_zone).toString("yyyy-MM-dd HH:mm:ss").toStdString();
}

std::optional<QDateTime> ServerClock::MomentOf(const std::string& localText) const
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // All six fields must be read, so a text without seconds gives none. A month of 13 gets past
    // sscanf but fails the QDate check.
    if (std::sscanf(localText.c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &year, &month, &day, &hour, &minute, &second) != 6)
        return std::nullopt;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, m_zone).toUTC();
}

RunMoment ServerClock::RunMomentOf(const std::string& localText)
{
    RunMoment moment;
    int year = 0, month = 0, day = 0;
    // Only the date part is required. It is padded to the eight digits YYYYMMDD, so month 3
    // becomes 03. Hour and minute keep RunMoment's own values when the time is missing.
    if (std::sscanf(localText.c_str(), "%d-%d-%d %d:%d", &year, &month, &day, &moment.Hour, &moment.Minute) >= 3) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%04d%02d%02d", year, month, day);
        moment.Date = digits;
    }
    return moment;
}

std::string ServerClock::LocalTextOf(const RunMoment& moment)
{
    // Any date that is not exactly eight characters long answers an empty text; seconds are always
    // written as 00.
    if (moment.Date.size() != 8)
        return {};
    char text[32];
    std::snprintf(text, sizeof text, "%s-%s-%s %02d:%02d:00", moment.Date.substr(0, 4).c_str(), moment.Date.substr(4, 2).c_str(),
                  moment.Date.substr(6, 2).c_str(), moment.Hour, moment.Minute);
    return text;
}

} // namespace kvtr::appserver
