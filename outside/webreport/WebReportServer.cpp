#include "webreport/WebReportServer.h"

#include "queuemanager/ReportFiles.h"

#include "demodb/DemoDatabase.h"
#include "demodb/JobQueue.h"

#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <strings.h>
#include <sys/socket.h>

namespace kvtr::webreport {

namespace {

constexpr std::streamsize MaxReportBytes = 64 << 20;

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

WebReportServer::WebReportServer(std::string installation, std::string database, std::string sitePath)
    : m_installation(std::move(installation))
    , m_database(std::move(database))
    , m_reportPath(std::move(sitePath) + "/Server/ReportView.aspx")
    , m_server(std::make_unique<httplib::Server>())
{
    m_server->set_payload_max_length(MaxBodyBytes);
    // The library's default shares the port with any other server that asks (SO_REUSEPORT), so a
    // second site would silently answer half of the requests from another installation. Only the
    // address is reused here: a port that is taken cannot be bound.
    m_server->set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    m_server->set_read_timeout(10, 0);
    m_server->set_write_timeout(10, 0);
    m_server->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        const auto mark = request.target.find('?');
        const std::string raw = mark == std::string::npos ? std::string() : request.target.substr(mark + 1);
        const WebAnswer answer = Answer(request.path, request.params, raw);
        response.status = answer.Status;
        response.set_header("Cache-Control", "no-store");
        response.set_header("X-Content-Type-Options", "nosniff");
        // The report is self-contained: its pictures are embedded, it runs no scripts.
        response.set_header("Content-Security-Policy", "default-src 'none'; img-src data:; style-src 'unsafe-inline'");
        response.set_content(answer.Body, "text/html; charset=utf-8");
    });
}

WebReportServer::~WebReportServer()
{
    Stop();
}

int WebReportServer::Bind(int port)
{
    if (port == 0)
        return m_server->bind_to_any_port("127.0.0.1");
    return m_server->bind_to_port("127.0.0.1", port) ? port : -1;
}

void WebReportServer::Run()
{
    m_server->listen_after_bind();
}

void WebReportServer::Stop()
{
    m_server->stop();
}

WebAnswer WebReportServer::Answer(const std::string& path, const std::multimap<std::string, std::string>& query,
                                  const std::string& rawQuery) const
{
    const auto culture = Single(query, "Culture");
    const Culture language = culture ? CultureOf(*culture) : Culture::Chs;
    if (!EqualNoCase(path, m_reportPath))
        return Page(404, language, u8"没有这个网页。", u8"沒有這個網頁。", u8"There is no such page.");
    const auto user = Single(query, "UserID");
    const auto company = Single(query, "CompanyID");
    const auto program = Single(query, "ReportID");
    const auto mainTable = Single(query, "MainTable");
    const auto extName = query.count("ExtName") ? Single(query, "ExtName") : std::optional<std::string>(std::string());
    if (!WellEscaped(rawQuery) || !user || !company || !program || !mainTable || !extName || user->empty() || company->empty())
        return Page(400, language, u8"报表网址的参数不正确。", u8"報表網址的參數不正確。", u8"The report address is malformed.");

    std::optional<demodb::JobRecord> job;
    try {
        const demodb::DemoDatabase db(m_database, demodb::DemoDatabase::Access::ReadOnly);
        for (auto& candidate : demodb::JobQueue(db).Jobs())
            if (EqualNoCase(candidate.Program, *program) && MainTableOf(candidate, *extName) == *mainTable) {
                job = std::move(candidate);
                break;
            }
    } catch (const std::exception&) {
        return Page(500, language, u8"无法读取作业队列。", u8"無法讀取作業佇列。", u8"The work queue cannot be read.");
    }
    if (!job)
        return Page(404, language, u8"找不到这个报表:", u8"找不到這個報表:", u8"There is no such report:", *mainTable);
    if (!EqualNoCase(job->Submitter, *user) || !EqualNoCase(job->Company, *company))
        return Page(403, language, u8"这个报表不属于此用户。", u8"這個報表不屬於此使用者。", u8"This report belongs to another user.");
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
