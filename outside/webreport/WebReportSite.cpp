#include "webreport/WebReportSite.h"

#include "demodb/MasterData.h"

#include <QUrl>

namespace kvtr::webreport {

std::string SiteUrlOf(const demodb::DemoDatabase& db)
{
    // The form asks with one empty key: the first site of the table.
    const auto row = demodb::MasterData(db).Find("CMSMA", "02", {std::string()});
    return row && !row->empty() ? (*row)[0] : std::string();
}

std::optional<SiteAddress> ParseSite(const std::string& url)
{
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme() != QLatin1String("http") || parsed.host().isEmpty() || parsed.hasQuery()
        || parsed.hasFragment())
        return std::nullopt;
    SiteAddress site;
    site.Host = parsed.host().toStdString();
    site.Port = parsed.port(80);
    site.Path = parsed.path().toStdString();
    while (!site.Path.empty() && site.Path.back() == '/')
        site.Path.pop_back();
    return site;
}

bool IsLocalHost(const std::string& host)
{
    return host == "127.0.0.1" || host == "localhost";
}

} // namespace kvtr::webreport
