#pragma once
// The address of the web report site: the CMSMA row of the demo database, as the report form
// looks it up (query code "02"), and its pieces; the identity by which an installation knows its
// own site.

#include "demodb/DemoDatabase.h"
#include "demodb/Installation.h"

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

/// Stores `to` as the web report site in place of `from` (the address SiteUrlOf gave).
void RecordSiteUrl(const demodb::DemoDatabase& db, const std::string& from, const std::string& to);

/// The pieces of an "http://host[:port][/path]" address; none for any other form.
std::optional<SiteAddress> ParseSite(const std::string& url);

/// "http://host:port/path" of a site address.
std::string SiteUrl(const SiteAddress& site);

/// True for 127.0.0.1 and localhost: a site this machine serves itself.
bool IsLocalHost(const std::string& host);

/// The page that proves which installation a site serves: <site path>/Server/Identity, asked
/// with "?Challenge=" and a fresh random challenge.
std::string IdentityPath(const std::string& sitePath);

/// True for a challenge the identity page answers: 16 to 128 hexadecimal digits.
bool IsChallenge(const std::string& challenge);

/// The identity page's answer to a challenge: HMAC-SHA-256, keyed with the installation's web
/// report secret, of the installation folder and the challenge, in hexadecimal. Only a site that
/// knows the secret gives the right answer, and the answer reveals neither the secret nor the
/// folder; a fresh challenge each time makes an earlier answer useless.
std::string SiteIdentity(const std::string& secret, const std::string& installationFolder, const std::string& challenge);

enum class SiteOwner { Nobody, ThisInstallation, Another };

/// Who answers at a site's address: nothing, the installation's own site, or something else
/// (another installation's site, another server).
SiteOwner OwnerOfSite(const SiteAddress& site, const demodb::Installation& installation);

} // namespace kvtr::webreport
