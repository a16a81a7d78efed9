/*
 * Reads and rewrites the site address stored in the CMSMA table, splits an address into host, port
 * and path, and lets an installation check who answers there. OwnerOfSite sends a fresh random
 * challenge to the site's identity page and compares the reply with SiteIdentity, computed from
 * the installation's own secret and folder. The identity page answers with the same function, so
 * both ends must build the message in exactly the same way.
 */
#include "webreport/WebReportSite.h"

#include "demodb/MasterData.h"

#include <httplib.h>

#include <QByteArray>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QUrl>

#include <chrono>

namespace kvtr::webreport {

namespace {

// Strips trailing newlines, carriage returns and spaces, so a reply of "<digest>\r\n" still equals
// the digest.
std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Sixteen random bytes become 32 hexadecimal digits, inside the 16 to 128 that IsChallenge
// accepts.
std::string NewChallenge()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex().toStdString();
}

} // namespace

std::string SiteUrlOf(const demodb::DemoDatabase& db)
{
    // The form asks with one empty key: the first site of the table.
    const auto row = demodb::MasterData(db).Find("CMSMA", "02", {std::string()});
    // The address is the first column of the row, empty when there is no row.
    return row && !row->empty() ? (*row)[0] : std::string();
}

void RecordSiteUrl(const demodb::DemoDatabase& db, const std::string& from, const std::string& to)
{
    // Every row whose MA002 equals from is changed.
    demodb::SqlStatement update = db.Prepare("UPDATE CMSMA SET MA002 = ?1 WHERE MA002 = ?2");
    update.Bind(1, to).Bind(2, from);
    update.Step();
}

std::optional<SiteAddress> ParseSite(const std::string& url)
{
    // Only a strict http address with a host and without a query or fragment is taken.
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

std::string SiteUrl(const SiteAddress& site)
{
    return "http://" + site.Host + ":" + std::to_string(site.Port) + site.Path;
}

bool IsLocalHost(const std::string& host)
{
    return host == "127.0.0.1" || host == "localhost";
}

std::string IdentityPath(const std::string& sitePath)
{
    return sitePath + "/Server/Identity";
}

bool IsChallenge(const std::string& challenge)
{
    if (challenge.size() < 16 || challenge.size() > 128)
        return false;
    for (const char c : challenge)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

std::string SiteIdentity(const std::string& secret, const std::string& installationFolder, const std::string& challenge)
{
    QMessageAuthenticationCode code(QCryptographicHash::Sha256, QByteArray::fromStdString(secret));
    code.addData(QByteArray::fromStdString(installationFolder));
    // The newline separates the folder from the challenge in the signed message.
    code.addData(QByteArray(1, '\n'));
    code.addData(QByteArray::fromStdString(challenge));
    return code.result().toHex().toStdString();
}

SiteOwner OwnerOfSite(const SiteAddress& site, const demodb::Installation& installation)
{
    httplib::Client client(site.Host, site.Port);
    client.set_connection_timeout(std::chrono::seconds(1));
    client.set_read_timeout(std::chrono::seconds(3));
    client.set_write_timeout(std::chrono::seconds(3));
    const std::string challenge = NewChallenge();
    const auto reply = client.Get((IdentityPath(site.Path) + "?Challenge=" + challenge).c_str());
    // Only a refused connection means nothing is listening; timeouts and other failures count as
    // something else answering.
    if (!reply)
        return reply.error() == httplib::Error::Connection ? SiteOwner::Nobody : SiteOwner::Another;
    if (reply->status != 200)
        return SiteOwner::Another;
    const std::string expected = SiteIdentity(installation.WebReportSecret(), installation.Folder(), challenge);
    return Trimmed(reply->body) == expected ? SiteOwner::ThisInstallation : SiteOwner::Another;
}

} // namespace kvtr::webreport
