#pragma once
// A helper server that the host starts on a port of this machine (the portal stand-in, the web
// report site): it is stopped when the host ends, and it ends with the host even when the host
// is killed.

#include <QProcess>
#include <QStringList>

#include <memory>
#include <string>

namespace kvtr::host {

class LocalServerProcess {
public:
    LocalServerProcess() = default;
    ~LocalServerProcess();
    LocalServerProcess(const LocalServerProcess&) = delete;
    LocalServerProcess& operator=(const LocalServerProcess&) = delete;

    /// Whether something accepts connections at host:port (waits half a second at most).
    static bool Answers(const std::string& host, int port);

    /// Starts program and waits until it writes its first line (it listens then). False, with
    /// nothing left running, when it did not start or said nothing within five seconds.
    bool Start(const std::string& program, const QStringList& args);
    bool Running() const { return m_process && m_process->state() == QProcess::Running; }

private:
    void Stop();

    std::unique_ptr<QProcess> m_process;
};

} // namespace kvtr::host
