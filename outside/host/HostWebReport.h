#pragma once
// The web report site of a demo installation: when the stored web report site is an address on
// this machine and nothing answers there, the host starts kvtrweb on it (serving the reports of
// the installation's jobs) and stops it when the host ends.

#include "host/LocalServerProcess.h"

#include <string>

namespace kvtr::demodb {
class DemoDatabase;
}

namespace kvtr::host {

class HostWebReport {
public:
    /// Starts the site when db's web report site is on 127.0.0.1 or localhost and nothing
    /// answers there yet; problems go to note.
    HostWebReport(const demodb::DemoDatabase& db, const std::string& installation, const std::string& programFolder, std::string& note);

    bool Running() const { return m_server.Running(); }

private:
    LocalServerProcess m_server;
};

} // namespace kvtr::host
