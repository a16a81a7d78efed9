#pragma once
// The queue server of the host's installation: when no kvtrserver serves the installation, the
// host starts one. It is not the host's child in spirit: it keeps serving periodic and timed jobs
// after the host has closed, until it is stopped (kvtrserver --stop).

#include <string>

namespace kvtr::host {

class HostQueueServer {
public:
    /// Starts kvtrserver of programFolder for installation unless one serves it already;
    /// problems go to note.
    HostQueueServer(const std::string& installation, const std::string& programFolder, std::string& note);

    /// The process that serves the installation, 0 when none does.
    int ServingProcess() const;

private:
    std::string m_installation;
};

} // namespace kvtr::host
