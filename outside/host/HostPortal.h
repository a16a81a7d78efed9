#pragma once
// The portal stand-in of a demo company that runs the portal: when the integration settings
// switch the portal on and name a service on this machine, the host starts kvtrportal there
// (serving the demo database's users) and stops it when the host ends.

#include "host/LocalServerProcess.h"

#include <string>

namespace kvtr::demodb {
class DemoDatabase;
}

namespace kvtr::host {

class HostPortal {
public:
    /// Starts the stand-in when db's settings ask for a portal on 127.0.0.1 or localhost and
    /// nothing answers there yet; problems go to note (the form then shows the portal's failure).
    HostPortal(const demodb::DemoDatabase& db, const std::string& programFolder, std::string& note);

    bool Running() const { return m_server.Running(); }

private:
    LocalServerProcess m_server;
};

} // namespace kvtr::host
