#pragma once
// The address of the web report site: the CMSMA row of the demo database, as the report form
// looks it up (query code "02"), and its pieces.

#include "demodb/DemoDatabase.h"

#include <optional>
#include <string>

namespace kvtr::webreport {

struct SiteAddress {
    std::string Host;
    int Port = 80;
    std::string Path; ///< the site's path without a trailing "/", "" for the root
};

/// The site address stored for the web report (empty when there is none).
std::string SiteUrlOf(const demodb::DemoDatabase& db);

/// The pieces of an "http://host[:port][/path]" address; none for any other form.
std::optional<SiteAddress> ParseSite(const std::string& url);

/// True for 127.0.0.1 and localhost: a site this machine serves itself.
bool IsLocalHost(const std::string& host);

} // namespace kvtr::webreport
