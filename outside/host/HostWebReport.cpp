#include "host/HostWebReport.h"

#include "webreport/WebReportSite.h"

#include "demodb/DemoDatabase.h"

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
    const auto site = webreport::ParseSite(url);
    if (!site || !webreport::IsLocalHost(site->Host) || site->Port <= 0)
        return;
    if (LocalServerProcess::Answers(site->Host, site->Port))
        return;
    const QStringList args{"--home", QString::fromStdString(installation), "--db", QString::fromStdString(db.Path()),
                           "--site", QString::fromStdString(url)};
    // Another host may have started the site in the meantime: then it is served all the same.
    if (!m_server.Start(programFolder + "/kvtrweb", args) && !LocalServerProcess::Answers(site->Host, site->Port))
        note = "the web report site did not start on port " + std::to_string(site->Port);
}

} // namespace kvtr::host
