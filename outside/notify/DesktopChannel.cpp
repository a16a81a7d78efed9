/*
 * Shows a run notice as a desktop notification over the D-Bus session bus. Deliver opens a private
 * connection under a new name to the bus given by DBUS_SESSION_BUS_ADDRESS. Show then asks the
 * server's capabilities to decide whether the body needs HTML escaping, and sends Notify with an
 * urgency taken from the run's outcome. The connection is dropped after every delivery. The result
 * is an empty string on success, otherwise a reason.
 */
#include "notify/DesktopChannel.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusReply>

#include <atomic>

namespace kvtr::notify {

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString AppName = QStringLiteral("kvtr58");

QDBusMessage CallOf(const QString& method)
{
    // The interface has the same name as the service.
    return QDBusMessage::createMethodCall(Service, Path, Service, method);
}

/// Whether the notification server reads the body as markup, in which case "<" and "&" of an
/// error text must be escaped to be shown as they are.
bool ReadsMarkup(const QDBusConnection& bus)
{
    const QDBusReply<QStringList> reply = bus.call(CallOf(QStringLiteral("GetCapabilities")), QDBus::Block,
                                                   DesktopChannel::TimeoutMs);
    // A failed or timed-out reply counts as no markup, so the body goes unescaped.
    return reply.isValid() && reply.value().contains(QStringLiteral("body-markup"));
}

std::string Show(const QDBusConnection& bus, const RunNotice& notice, const std::string& title, const std::string& body)
{
    QString text = QString::fromUtf8(body.data(), static_cast<qsizetype>(body.size()));
    if (ReadsMarkup(bus))
        text = text.toHtmlEscaped();
    QVariantMap hints;
    // A failed run is critical: most servers keep such a notification until it is dismissed.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(notice.Kind == RunNotice::Outcome::Failed ? 2 : 1));
    QDBusMessage notify = CallOf(QStringLiteral("Notify"));
    // Notify's arguments in order: application name, replaces-id 0 (a new notification), no icon,
    // summary, body, no actions, hints, and expire timeout -1 (the server's default).
    notify << AppName << 0u << QString() << QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()))
           << text << QStringList() << hints << -1;
    const QDBusMessage reply = bus.call(notify, QDBus::Block, DesktopChannel::TimeoutMs);
    // Only a method reply counts as shown; an error reply or a timeout gives a reason with the
    // D-Bus error name.
    if (reply.type() == QDBusMessage::ReplyMessage)
        return {};
    return "the desktop did not show it: " + reply.errorMessage().toStdString() + " (" + reply.errorName().toStdString() + ")";
}

} // namespace

std::string DesktopChannel::Deliver(const NotifyRecipient&, const RunNotice& notice, const std::string& title,
                                    const std::string& body)
{
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty())
        return NoSessionBus;
    // Qt hands back the existing connection when a name is reused, so an atomic counter gives each
    // call, from any thread, a name of its own.
    static std::atomic<int> connections = 0;
    const QString name = QStringLiteral("kvtr58-notify-%1").arg(++connections);
    std::string reason;
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(address, name);
        reason = bus.isConnected() ? Show(bus, notice, title, body)
                                   : std::string(NoSessionBus) + " (" + bus.lastError().message().toStdString() + ")";
    }
    QDBusConnection::disconnectFromBus(name);
    return reason;
}

} // namespace kvtr::notify
