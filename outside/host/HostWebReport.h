#pragma once
// The web report site of a demo installation: when the stored web report site is an address on
// this machine, the host makes sure the installation's own site answers there. It uses a site
// that proves to serve this installation, starts kvtrweb when nothing answers, and moves the
// installation's site to a free port of its own (recording the new address where the report
// form looks it up) when another installation's site or another server holds the port. The site
// it started stops when the host ends.

#include "host/LocalServerProcess.h"

#include <string>

namespace kvtr::demodb {
class DemoDatabase;
}

namespace kvtr::host {

class HostWebReport {
public:
    /// Makes db's web report site, when it is on 127.0.0.1 or localhost, the installation's own
    /// (see above); problems go to note.
    HostWebReport(const demodb::DemoDatabase& db, const std::string& installation, const std::string& programFolder, std::string& note);

    bool Running() const { return m_server.Running(); }

private:
    bool Start(const std::string& url, const std::string& installation, const std::string& database, const std::string& programFolder);

    LocalServerProcess m_server;
};

} // namespace kvtr::host
