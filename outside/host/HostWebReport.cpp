#include "host/HostWebReport.h"

#include "webreport/WebReportSite.h"

#include "demodb/DemoDatabase.h"
#include "demodb/Installation.h"

namespace kvtr::host {

HostWebReport::HostWebReport(const demodb::DemoDatabase& db, const std::string& installation, const std::string& programFolder,
                             std::string& note)
{
    std::string url;
    try {
        url = webreport::SiteUrlOf(db);
    } catch (const std::exception&) {
        return; // a database without a web report site serves no web reports
    }
    auto site = webreport::ParseSite(url);
    if (!site || !webreport::IsLocalHost(site->Host) || site->Port <= 0)
        return;
    const demodb::Installation home(installation);
    try {
        webreport::SiteOwner owner = webreport::OwnerOfSite(*site, home);
        if (owner == webreport::SiteOwner::Nobody && Start(url, home.Folder(), db.Path(), programFolder))
            return;
        // Another host of the installation may have started the site in the meantime.
        if (owner == webreport::SiteOwner::Nobody)
            owner = webreport::OwnerOfSite(*site, home);
        if (owner == webreport::SiteOwner::ThisInstallation)
            return;
        // The port is another's: the installation's site moves to a port of its own, and the
        // report form finds it there, as it looks the site up where it is recorded. A free port
        // may be taken by someone else before the site binds it: then the next free one is tried.
        std::string moved;
        for (int attempt = 0; attempt < 3 && moved.empty(); ++attempt) {
            site->Port = demodb::Installation::FreeWebReportPort();
            if (site->Port > 0 && Start(webreport::SiteUrl(*site), home.Folder(), db.Path(), programFolder))
                moved = webreport::SiteUrl(*site);
        }
        if (moved.empty()) {
            note = "the web report site did not start on " + url + " nor on another port";
            return;
        }
        webreport::RecordSiteUrl(db, url, moved);
        note = "the web report site moved from " + url + " (another server answers there) to " + moved;
    } catch (const std::exception& error) {
        note = std::string("the web report site could not be checked: ") + error.what();
    }
}

bool HostWebReport::Start(const std::string& url, const std::string& installation, const std::string& database,
                          const std::string& programFolder)
{
    const QStringList args{"--home", QString::fromStdString(installation), "--db", QString::fromStdString(database), "--site",
                           QString::fromStdString(url)};
    return m_server.Start(programFolder + "/kvtrweb", args);
}

} // namespace kvtr::host
