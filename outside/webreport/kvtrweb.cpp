// kvtrweb [--home DIR] [--db FILE] [--site URL] [--port N]
// The web report site of a demo installation: serves the HTML reports of the work queue's jobs
// at <site path>/Server/ReportView.aspx on 127.0.0.1, and proves at <site path>/Server/Identity
// that it serves the installation DIR. The site defaults to the web report site stored in the
// database, the port to the site's port (0: any free port). It prints "port N" once it listens,
// so that a caller may start it on port 0.

#include "webreport/WebReportServer.h"
#include "webreport/WebReportSite.h"

#include "demodb/DemoDatabase.h"
#include "demodb/Installation.h"

#include <signal.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

int Usage(const std::string& problem)
{
    std::fprintf(stderr, "kvtrweb: %s\nusage: kvtrweb [--home DIR] [--db FILE] [--site URL] [--port N]\n", problem.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string home = kvtr::demodb::Installation::DefaultFolder();
    std::string database;
    std::string site;
    int port = -1;
    for (int i = 1; i < argc; i += 2) {
        const std::string name = argv[i];
        if (i + 1 >= argc)
            return Usage("the option " + name + " needs a value");
        const std::string value = argv[i + 1];
        if (name == "--home")
            home = value;
        else if (name == "--db")
            database = value;
        else if (name == "--site")
            site = value;
        else if (name == "--port") {
            char* end = nullptr;
            const long number = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || number < 0 || number > 65535)
                return Usage("--port takes a number from 0 to 65535");
            port = static_cast<int>(number);
        } else
            return Usage("unknown option " + name);
    }
    const kvtr::demodb::Installation installation(home);
    if (database.empty())
        database = installation.DatabasePath();
    if (site.empty()) {
        try {
            site = kvtr::webreport::SiteUrlOf(kvtr::demodb::DemoDatabase(database, kvtr::demodb::DemoDatabase::Access::ReadOnly));
        } catch (const std::exception& error) {
            return Usage(std::string("cannot read the web report site: ") + error.what());
        }
    }
    const auto address = kvtr::webreport::ParseSite(site);
    if (!address)
        return Usage("the web report site \"" + site + "\" is no http address");

    // Stopping on a signal goes through a thread of its own: the server's stop is not safe to
    // call from a signal handler. The signals are blocked before the server starts its threads,
    // which keep the mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::unique_ptr<kvtr::webreport::WebReportServer> made;
    try {
        made = std::make_unique<kvtr::webreport::WebReportServer>(installation.Folder(), database, address->Path, address->Host);
    } catch (const std::exception& error) {
        return Usage(std::string("cannot start the site: ") + error.what());
    }
    kvtr::webreport::WebReportServer& server = *made;
    const int bound = server.Bind(port < 0 ? address->Port : port);
    if (bound < 0)
        return Usage("cannot listen on port " + std::to_string(port < 0 ? address->Port : port));
    std::printf("port %d\n", bound);
    std::fflush(stdout);
    std::thread watcher([&signals, &server] {
        int received = 0;
        sigwait(&signals, &received);
        server.Stop();
    });
    watcher.detach();
    server.Run();
    return 0;
}
