#include "host/HostWebReport.h"

#include "webreport/WebReportSite.h"

#include "demodb/DemoDatabase.h"

#include <QStringList>
#include <QTcpSocket>

namespace kvtr::host {

namespace {

bool Answers(const std::string& host, int port)
{
    QTcpSocket probe;
    probe.connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
    return probe.waitForConnected(500);
}

} // namespace

HostWebReport::HostWebReport(const demodb::DemoDatabase& db, const std::string& installation, const std::string& programFolder,
                             std::string& note)
{
    std::string url;
    try {
        url = webreport::SiteUrlOf(db);
    } catch (const std::exception&) {
        return; // a database without a web report site serves no web reports
    }
    const auto site = webreport::ParseSite(url);
    if (!site || !webreport::IsLocalHost(site->Host) || site->Port <= 0)
        return;
    if (Answers(site->Host, site->Port))
        return;
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(QString::fromStdString(programFolder + "/kvtrweb"),
                     QStringList{"--home", QString::fromStdString(installation), "--db", QString::fromStdString(db.Path()),
                                 "--site", QString::fromStdString(url)});
    if (!m_process->waitForStarted(5000) || !m_process->waitForReadyRead(5000)) {
        m_process->kill();
        m_process->waitForFinished(2000);
        m_process.reset();
        // Another host may have started the site in the meantime: then it is served all the same.
        if (!Answers(site->Host, site->Port))
            note = "the web report site did not start on port " + std::to_string(site->Port);
    }
}

HostWebReport::~HostWebReport()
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
