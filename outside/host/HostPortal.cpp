#include "host/HostPortal.h"

#include "demodb/DemoDatabase.h"
#include "demodb/SqlStatement.h"

#include <QStringList>
#include <QTcpSocket>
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
        return {}; // a database without integration settings runs no portal
    }
}

bool Answers(const QString& host, quint16 port)
{
    QTcpSocket probe;
    probe.connectToHost(host, port);
    return probe.waitForConnected(500);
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
    const auto port = static_cast<quint16>(url.port());
    if (Answers(host, port))
        return;
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(QString::fromStdString(programFolder + "/kvtrportal"),
                     QStringList{"--db", QString::fromStdString(db.Path()), "--port", QString::number(port)});
    if (!m_process->waitForStarted(5000) || !m_process->waitForReadyRead(5000)) {
        note = "the portal stand-in did not start on port " + std::to_string(port);
        m_process->kill();
        m_process->waitForFinished(2000);
        m_process.reset();
    }
}

HostPortal::~HostPortal()
{
    if (!m_process)
        return;
    m_process->terminate();
    if (!m_process->waitForFinished(2000)) {
        m_process->kill();
        m_process->waitForFinished(2000);
    }
}

} // namespace kvtr::host
