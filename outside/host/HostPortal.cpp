/*
 * Starts the local portal server when the database's integration settings switch the portal on.
 * The settings are read from table VXRINTMA by key, and only an http address on loopback with an
 * explicit port qualifies.
 */
#include "host/HostPortal.h"

#include "demodb/DemoDatabase.h"
#include "demodb/SqlStatement.h"

#include <QUrl>

namespace kvtr::host {

namespace {

std::string Setting(const demodb::DemoDatabase& db, const char* key)
{
    try {
        demodb::SqlStatement statement = db.Prepare("SELECT MA003 FROM VXRINTMA WHERE MA001 = ?");
        statement.Bind(1, key);
        return statement.Step() ? statement.Text(0) : std::string();
    } catch (const std::exception&) {
        // A failed query, such as a missing table, gives an empty text, so the "Y" check fails and
        // no portal starts.
        return {}; // a database without integration settings runs no portal
    }
}

} // namespace

HostPortal::HostPortal(const demodb::DemoDatabase& db, const std::string& programFolder, std::string& note)
{
    if (Setting(db, "StartupPortal") != "Y")
        return;
    const QUrl url(QString::fromStdString(Setting(db, "Portal WS")));
    const QString host = url.host();
    if (!url.isValid() || url.scheme() != "http" || (host != "127.0.0.1" && host != "localhost") || url.port() <= 0)
        return;
    const int port = url.port();
    // If a server already answers on that port, the host starts nothing and leaves note untouched.
    if (LocalServerProcess::Answers(host.toStdString(), port))
        return;
    if (!m_server.Start(programFolder + "/kvtrportal", QStringList{"--db", QString::fromStdString(db.Path()), "--port", QString::number(port)}))
        note = "the portal stand-in did not start on port " + std::to_string(port);
}

} // namespace kvtr::host
