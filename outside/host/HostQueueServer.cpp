/*
 * Makes sure some process serves the installation's queue. If another process already holds the
 * installation's lock, nothing is started; otherwise kvtrserver from the program folder is started
 * detached with the installation folder as its home, and its output is discarded. A missing
 * program or a failed start only fills note. After a start, the constructor waits until the server
 * holds the lock.
 */
#include "host/HostQueueServer.h"

#include "demodb/ServerLock.h"

#include <QProcess>

#include <chrono>
#include <filesystem>
#include <thread>

namespace kvtr::host {

HostQueueServer::HostQueueServer(const std::string& installation, const std::string& programFolder, std::string& note)
    : m_installation(installation)
{
    if (ServingProcess() != 0)
        return;
    const std::string program = programFolder + "/kvtrserver";
    if (!std::filesystem::exists(program)) {
        note = "there is no queue server " + program + ": queued jobs wait until one runs";
        return;
    }
    QProcess server;
    server.setProgram(QString::fromStdString(program));
    server.setArguments({"--home", QString::fromStdString(installation)});
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!server.startDetached(&pid)) {
        note = "the queue server " + program + " cannot be started: queued jobs wait until one runs";
        return;
    }
    // It serves once it holds the installation's lock: a job submitted right after is seen.
    for (int i = 0; i < 50 && ServingProcess() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

int HostQueueServer::ServingProcess() const
{
    return demodb::ServerLock::ServingProcess(m_installation);
}

} // namespace kvtr::host
