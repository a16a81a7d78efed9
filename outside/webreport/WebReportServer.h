#pragma once
// The web report site: answers "<site path>/Server/ReportView.aspx?UserID=..&CompanyID=..&
// DbName=..&Culture=..&ReportID=..&ExtName=..&MainTable=..&IsPageBreak='N'&SendKey=..&Token=.."
// with the HTML report of the job that MainTable names, when Token is the job's report token and
// the user and company are the job's; and "<site path>/Server/Identity?Challenge=.." with the
// proof of the installation it serves (see SiteIdentity).

#include "webreport/RequestGate.h"

#include <map>
#include <memory>
#include <string>

namespace kvtr::webreport {

class GatedHttpServer;

struct WebAnswer {
    int Status = 200;
    std::string Body; ///< an HTML page, or the identity as plain text
    std::string ContentType = "text/html; charset=utf-8";
};

class WebReportServer {
public:
    /// The largest request body taken; longer requests are refused. The request head (request
    /// line and header lines together) is bounded by the gate's limits (64 KiB by default), each
    /// line by the HTTP library (8 KiB).
    static constexpr std::size_t MaxBodyBytes = 16 * 1024;

    /// A site at sitePath ("/ReportSite", "" for the root) answering from the reports under
    /// installation and the work queue in database. It answers requests addressed to
    /// 127.0.0.1, localhost or hostName (the host of its configured address) at its port.
    WebReportServer(std::string installation, std::string database, std::string sitePath, std::string hostName = "127.0.0.1",
                    RequestGate::Limits limits = {});
    ~WebReportServer();
    WebReportServer(const WebReportServer&) = delete;
    WebReportServer& operator=(const WebReportServer&) = delete;

    /// Binds to 127.0.0.1 at port (0: a free port); returns the port, or -1 when it is taken.
    int Bind(int port);
    /// Answers requests until Stop (from another thread or a signal handler's thread).
    void Run();
    void Stop();

    /// The answer to a request for a path and its decoded query values. rawQuery is the query as
    /// received: a value with a broken percent escape is refused as malformed.
    WebAnswer Answer(const std::string& path, const std::multimap<std::string, std::string>& query,
                     const std::string& rawQuery) const;

    /// Whether a request's Host header value names this site ("127.0.0.1:port", "localhost:port",
    /// the host name with the port; without the port when it is 80). Any other name is refused,
    /// so that a page of another site cannot reach the reports through a name that leads here.
    bool IsOwnHost(const std::string& host) const;

private:
    std::string m_installation;
    std::string m_database;
    std::string m_reportPath;
    std::string m_identityPath;
    std::string m_hostName;
    std::string m_secret;
    int m_port = -1;
    std::unique_ptr<GatedHttpServer> m_server; ///< last: its workers use the members above
};

} // namespace kvtr::webreport
