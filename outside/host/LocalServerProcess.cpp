#include "host/LocalServerProcess.h"

#include <QTcpSocket>

#include <csignal>
#include <sys/prctl.h>

namespace kvtr::host {

LocalServerProcess::~LocalServerProcess()
{
    Stop();
}

bool LocalServerProcess::Answers(const std::string& host, int port)
{
    QTcpSocket probe;
    probe.connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
    return probe.waitForConnected(500);
}

bool LocalServerProcess::Start(const std::string& program, const QStringList& args)
{
    Stop();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The server must not outlive a host that is killed: it would keep the port and answer for an
    // installation nobody uses any more.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process->start(QString::fromStdString(program), args);
    if (m_process->waitForStarted(5000) && m_process->waitForReadyRead(5000))
        return true;
    Stop();
    return false;
}

void LocalServerProcess::Stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(2000)) {
            m_process->kill();
            m_process->waitForFinished(2000);
        }
    }
    m_process.reset();
}

} // namespace kvtr::host
