#include "webreport/WebReportServer.h"

#include "webreport/GatedHttpServer.h"
#include "webreport/WebReportSite.h"

#include "queuemanager/ReportFiles.h"

#include "demodb/DemoDatabase.h"
#include "demodb/Installation.h"
#include "demodb/JobQueue.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <strings.h>
#include <vector>

#include <sys/socket.h>

namespace kvtr::webreport {

namespace {

constexpr std::streamsize MaxReportBytes = 64 << 20;

// Every answer, the library's own error pages included: never kept, never taken for another type,
// never shown inside another site's frame. The report is self-contained: its pictures are
// embedded, it runs no scripts.
const httplib::Headers AnswerHeaders = {
    {"Cache-Control", "no-store"},
    {"X-Content-Type-Options", "nosniff"},
    {"X-Frame-Options", "DENY"},
    {"Content-Security-Policy", "default-src 'none'; img-src data:; style-src 'unsafe-inline'; frame-ancestors 'none'"},
};

enum class Culture { Chs, Cht, Eng };

Culture CultureOf(const std::string& name)
{
    if (strcasecmp(name.c_str(), "en") == 0)
        return Culture::Eng;
    if (strcasecmp(name.c_str(), "zh-CHS") == 0)
        return Culture::Chs;
    return Culture::Cht;
}

std::string HtmlEscape(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// A small page for a refused or failed request, in the request's language when it names one.
WebAnswer Page(int status, Culture culture, const char8_t* chs, const char8_t* cht, const char8_t* eng, const std::string& detail = {})
{
    const char* text = reinterpret_cast<const char*>(culture == Culture::Eng ? eng : culture == Culture::Chs ? chs : cht);
    std::string body = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + std::to_string(status)
                       + "</title></head><body><h1>" + std::to_string(status) + "</h1><p>" + text;
    if (!detail.empty())
        body += " " + HtmlEscape(detail);
    body += "</p></body></html>\n";
    return {status, body};
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Every "%" starts an escape of two hexadecimal digits.
bool WellEscaped(const std::string& raw)
{
    for (std::size_t i = 0; i < raw.size(); ++i)
        if (raw[i] == '%' && (i + 2 >= raw.size() || !IsHex(raw[i + 1]) || !IsHex(raw[i + 2])))
            return false;
    return true;
}

bool HasControlCharacter(const std::string& text)
{
    for (const unsigned char c : text)
        if (c < 0x20 || c == 0x7f)
            return true;
    return false;
}

// The one value of a key; none when the key is missing, repeated or holds a control character.
std::optional<std::string> Single(const std::multimap<std::string, std::string>& query, const char* key)
{
    if (query.count(key) != 1)
        return std::nullopt;
    const std::string& value = query.find(key)->second;
    if (HasControlCharacter(value))
        return std::nullopt;
    return value;
}

// MainTable runs the program code, the job identifier, the job key (the identifier's first
// eight characters and "0001") and the report's extension name together.
std::string MainTableOf(const demodb::JobRecord& job, const std::string& extName)
{
    return job.Program + job.JobId + job.JobId.substr(0, 8) + "0001" + extName;
}

// The job identifiers a MainTable can hold between the program code and the extension name:
// one of eight characters or more (its key adds twelve), or a shorter one (its key repeats it).
std::vector<std::string> JobIdsIn(const std::string& mainTable, const std::string& program, const std::string& extName)
{
    std::vector<std::string> ids;
    if (mainTable.size() < program.size() + extName.size() + 12 || !EqualNoCase(mainTable.substr(0, program.size()), program)
        || mainTable.compare(mainTable.size() - extName.size(), extName.size(), extName) != 0)
        return ids;
    const std::string middle = mainTable.substr(program.size(), mainTable.size() - program.size() - extName.size());
    if (middle.size() >= 20)
        ids.push_back(middle.substr(0, middle.size() - 12));
    if (middle.size() < 20 && middle.size() % 2 == 0)
        ids.push_back(middle.substr(0, (middle.size() - 4) / 2));
    return ids;
}

// The job a MainTable names, looked up by its identifier.
std::optional<demodb::JobRecord> JobOf(const std::string& database, const std::string& program, const std::string& mainTable,
                                       const std::string& extName)
{
    const demodb::DemoDatabase db(database, demodb::DemoDatabase::Access::ReadOnly);
    const demodb::JobQueue queue(db);
    for (const std::string& id : JobIdsIn(mainTable, program, extName)) {
        auto job = queue.Find(id);
        if (job && EqualNoCase(job->Program, program) && MainTableOf(*job, extName) == mainTable)
            return job;
    }
    return std::nullopt;
}

// Compares a token from a request with the job's in a time that does not depend on where they
// differ, so that the token cannot be guessed one character at a time. A job without a token
// (a file from before tokens) has no web report.
bool SameToken(const std::string& given, const std::string& kept)
{
    if (kept.empty() || given.size() != kept.size())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < kept.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ kept[i]);
    return difference == 0;
}

std::optional<std::string> ReadReport(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::streamsize size = in.tellg();
    if (size < 0 || size > MaxReportBytes)
        return std::nullopt;
    in.seekg(0);
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), size);
    if (in.gcount() != size)
        return std::nullopt;
    return text;
}

} // namespace

WebReportServer::WebReportServer(std::string installation, std::string database, std::string sitePath, std::string hostName,
                                 RequestGate::Limits limits)
    : m_installation(demodb::Installation(installation).Folder())
    , m_database(std::move(database))
    , m_reportPath(sitePath + "/Server/ReportView.aspx")
    , m_identityPath(IdentityPath(sitePath))
    , m_hostName(std::move(hostName))
    , m_secret(demodb::Installation(m_installation).WebReportSecret())
    , m_server(std::make_unique<GatedHttpServer>(limits))
{
    m_server->set_payload_max_length(MaxBodyBytes);
    // The library's default shares the port with any other server that asks (SO_REUSEPORT), so a
    // second site would silently answer half of the requests from another installation. Only the
    // address is reused here: a port that is taken cannot be bound.
    m_server->set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    m_server->set_default_headers(AnswerHeaders);
    m_server->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        if (request.get_header_value_count("Host") == 1 && IsOwnHost(request.get_header_value("Host")))
            return httplib::Server::HandlerResponse::Unhandled;
        const WebAnswer answer = Page(421, Culture::Eng, u8"此网站不回应这个地址。", u8"此網站不回應這個位址。",
                                      u8"This site does not answer for that address.");
        response.status = answer.Status;
        response.set_content(answer.Body, answer.ContentType.c_str());
        return httplib::Server::HandlerResponse::Handled;
    });
    m_server->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        const auto mark = request.target.find('?');
        const std::string raw = mark == std::string::npos ? std::string() : request.target.substr(mark + 1);
        const WebAnswer answer = Answer(request.path, request.params, raw);
        response.status = answer.Status;
        response.set_content(answer.Body, answer.ContentType.c_str());
    });
}

WebReportServer::~WebReportServer()
{
    Stop();
}

int WebReportServer::Bind(int port)
{
    if (port == 0)
        m_port = m_server->bind_to_any_port("127.0.0.1");
    else
        m_port = m_server->bind_to_port("127.0.0.1", port) ? port : -1;
    return m_port;
}

bool WebReportServer::IsOwnHost(const std::string& host) const
{
    if (m_port <= 0)
        return false;
    const std::string port = ":" + std::to_string(m_port);
    for (const std::string& name : {std::string("127.0.0.1"), std::string("localhost"), m_hostName})
        if (!name.empty() && (EqualNoCase(host, name + port) || (m_port == 80 && EqualNoCase(host, name))))
            return true;
    return false;
}

void WebReportServer::Run()
{
    m_server->listen_after_bind();
}

void WebReportServer::Stop()
{
    m_server->StopListening();
}

WebAnswer WebReportServer::Answer(const std::string& path, const std::multimap<std::string, std::string>& query,
                                  const std::string& rawQuery) const
{
    const auto culture = Single(query, "Culture");
    const Culture language = culture ? CultureOf(*culture) : Culture::Chs;
    if (EqualNoCase(path, m_identityPath)) {
        const auto challenge = Single(query, "Challenge");
        if (!challenge || !IsChallenge(*challenge))
            return Page(400, language, u8"报表网址的参数不正确。", u8"報表網址的參數不正確。", u8"The report address is malformed.");
        return {200, SiteIdentity(m_secret, m_installation, *challenge) + "\n", "text/plain; charset=utf-8"};
    }
    if (!EqualNoCase(path, m_reportPath))
        return Page(404, language, u8"没有这个网页。", u8"沒有這個網頁。", u8"There is no such page.");
    const auto user = Single(query, "UserID");
    const auto company = Single(query, "CompanyID");
    const auto program = Single(query, "ReportID");
    const auto mainTable = Single(query, "MainTable");
    const auto extName = query.count("ExtName") ? Single(query, "ExtName") : std::optional<std::string>(std::string());
    const auto token = query.count("Token") ? Single(query, "Token") : std::optional<std::string>(std::string());
    if (!WellEscaped(rawQuery) || !user || !company || !program || !mainTable || !extName || !token || user->empty()
        || company->empty())
        return Page(400, language, u8"报表网址的参数不正确。", u8"報表網址的參數不正確。", u8"The report address is malformed.");

    std::optional<demodb::JobRecord> job;
    try {
        job = JobOf(m_database, *program, *mainTable, *extName);
    } catch (const std::exception&) {
        return Page(500, language, u8"无法读取作业队列。", u8"無法讀取作業佇列。", u8"The work queue cannot be read.");
    }
    // A job that does not exist, belongs to someone else or is asked for without its token gets
    // one and the same answer: nobody learns from it which jobs there are.
    const bool granted = job && EqualNoCase(job->Submitter, *user) && EqualNoCase(job->Company, *company);
    if (!SameToken(*token, job ? job->ReportToken : std::string()) || !granted)
        return Page(404, language, u8"找不到这个报表:", u8"找不到這個報表:", u8"There is no such report:", *mainTable);
    // A report is served once it is recorded with its job, never while it is being made.
    const auto file = job->ReportFolder ? queuemanager::ReportFileOf(m_installation, job->JobId, queuemanager::ReportFormat::Html)
                                        : std::nullopt;
    if (!file)
        return Page(404, language, u8"这个作业的报表尚未产生:", u8"這個作業的報表尚未產生:", u8"The report of this job is not ready yet:", job->JobId);
    std::error_code error;
    const auto size = std::filesystem::file_size(*file, error);
    if (!error && size > static_cast<std::uintmax_t>(MaxReportBytes))
        return Page(413, language, u8"这个作业的报表太大，无法在网页上显示，请在报表查看中打开:", u8"這個作業的報表太大，無法在網頁上顯示，請在報表檢視中開啟:",
                    u8"The report of this job is too large to show on the web; open it in the report viewer:",
                    job->JobId + " (" + std::to_string(size >> 20) + " MB)");
    const auto report = ReadReport(*file);
    if (!report)
        return Page(500, language, u8"这个作业的报表无法读取:", u8"這個作業的報表無法讀取:", u8"The report of this job cannot be read:", job->JobId);
    return {200, *report};
}

} // namespace kvtr::webreport
