#pragma once
// The web report site: answers "<site path>/Server/ReportView.aspx?UserID=..&CompanyID=..&
// DbName=..&Culture=..&ReportID=..&ExtName=..&MainTable=..&IsPageBreak='N'&SendKey=.." with the
// HTML report of the job that MainTable names, to the user and company that submitted it.

#include <map>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace kvtr::webreport {

struct WebAnswer {
    int Status = 200;
    std::string Body; ///< an HTML page
};

class WebReportServer {
public:
    /// The largest request body taken; longer requests are refused. The request line and the
    /// headers are bounded by the HTTP library (8 KiB each).
    static constexpr std::size_t MaxBodyBytes = 16 * 1024;

    /// A site at sitePath ("/ReportSite", "" for the root) answering from the reports under
    /// installation and the work queue in database.
    WebReportServer(std::string installation, std::string database, std::string sitePath);
    ~WebReportServer();
    WebReportServer(const WebReportServer&) = delete;
    WebReportServer& operator=(const WebReportServer&) = delete;

    /// Binds to 127.0.0.1 at port (0: a free port); returns the port, or -1 when it is taken.
    int Bind(int port);
    /// Answers requests until Stop (from another thread or a signal handler's thread).
    void Run();
    void Stop();

    /// The answer to a report request for a path and its decoded query values. rawQuery is the
    /// query as received: a value with a broken percent escape is refused as malformed.
    WebAnswer Answer(const std::string& path, const std::multimap<std::string, std::string>& query,
                     const std::string& rawQuery) const;

private:
    std::string m_installation;
    std::string m_database;
    std::string m_reportPath;
    std::unique_ptr<httplib::Server> m_server;
};

} // namespace kvtr::webreport
