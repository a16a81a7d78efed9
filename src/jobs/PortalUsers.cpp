#include "jobs/PortalUsers.h"

#include "jobs/NotifyList.h"
#include "platform/runtime/CodePage.h"

#include <pugixml.hpp>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace kvtr {

namespace {

/// The longest reply read; a longer one is refused rather than parsed.
constexpr std::size_t MaxReply = 8u << 20;
constexpr const char* LibraryName = "Tolvane.so";
constexpr const char* Operation = "PORTAL.getAllUser";

/// TolvaneFx(address, operation, request, reply file): nullptr on success, else the error text.
using TolvaneFunction = const char* (*)(const char*, const char*, const char*, const char*);

AnsiString ThisFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&ThisFolder), &info) || !info.dli_fname)
        return {};
    const AnsiString path = info.dli_fname;
    const auto slash = path.rfind('/');
    return slash == AnsiString::npos ? AnsiString() : path.substr(0, slash);
}

void* OpenLibrary()
{
    std::vector<AnsiString> paths;
    if (const AnsiString folder = ThisFolder(); !folder.empty())
        paths.push_back(folder + "/" + LibraryName);
    if (const char* bin = std::getenv("KVTR_BIN_DIR"); bin && *bin)
        paths.push_back(AnsiString(bin) + "/" + LibraryName);
    paths.emplace_back(LibraryName);
    for (const AnsiString& path : paths)
        if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
            return handle;
    return nullptr;
}

// "~Orvan_" + YYYYMMDDHHNNSSZZZ + ".tmp". The name need not be unique: it lies in a folder of
// this call's own.
AnsiString ReplyFileName()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
    char name[64];
    std::snprintf(name, sizeof name, "~Orvan_%s%03d.tmp", stamp, static_cast<int>(millis));
    return name;
}

/// A folder of one call under the temporary folder, made by mkdtemp (only this user may enter
/// it), so that nobody else can plant or read the reply file; removed with its content at the end.
class ReplyFolder {
public:
    explicit ReplyFolder(const AnsiString& tempFolder)
    {
        AnsiString pattern = tempFolder;
        if (!pattern.empty() && pattern.back() != '/')
            pattern += '/';
        pattern += "~Orvan-XXXXXX";
        if (mkdtemp(pattern.data()))
            m_path = pattern;
        else
            m_error = "cannot make a folder for the reply in " + tempFolder + ": " + std::strerror(errno);
    }
    ~ReplyFolder()
    {
        std::error_code error;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, error); // what cannot be removed lies in a private folder
    }
    ReplyFolder(const ReplyFolder&) = delete;
    ReplyFolder& operator=(const ReplyFolder&) = delete;

    const AnsiString& Path() const { return m_path; }
    const AnsiString& Error() const { return m_error; }

private:
    AnsiString m_path;
    AnsiString m_error;
};

/// The reply file's text; reading stops once it is longer than MaxReply (ParsePortalReply refuses it).
AnsiString ReadReply(const AnsiString& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    AnsiString text;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > MaxReply)
            break;
    }
    ::close(fd);
    return text;
}

} // namespace

AnsiString PortalRequest(const AnsiString& user, const AnsiString& company, const AnsiString& machineCodePage)
{
    const char* language = machineCodePage == "936" ? "zh_CN" : machineCodePage == "950" ? "zh_TW" : "ch_US";
    return AnsiString("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Request>   <Access>     <Authentication user=\"")
        + XmlAttributeText(user) + "\" password=\"\"/> " + "    <Connection application=\"ORVAN\" source=\"\"/> "
        + "    <Organization name=\"" + XmlAttributeText(company) + "\"/> " + "    <Locale language=\"" + language + "\"/> "
        + "  </Access> " + "  <RequestContent/> " + "</Request>";
}

AnsiString CallPortal(const AnsiString& address, const AnsiString& request, const AnsiString& tempFolder, AnsiString& error)
{
    error.clear();
    void* handle = OpenLibrary();
    if (!handle)
        return {};
    auto call = reinterpret_cast<TolvaneFunction>(dlsym(handle, "TolvaneFx"));
    if (!call) {
        dlclose(handle);
        return {};
    }
    const ReplyFolder folder(tempFolder);
    if (folder.Path().empty()) {
        error = folder.Error();
        return {};
    }
    const AnsiString file = folder.Path() + "/" + ReplyFileName();
    const std::string body = CodePageToUtf8(AnsiCodePage(), request);
    const char* failure = call(address.c_str(), Operation, body.c_str(), file.c_str());
    if (failure)
        error = *failure ? failure : "unknown error";
    AnsiString reply = ReadReply(file);
    // The library stays loaded: its network code may keep threads of its own.
    if (!error.empty())
        return {};
    return reply;
}

bool ParsePortalReply(const AnsiString& reply, std::vector<PortalUser>& users, AnsiString& error)
{
    users.clear();
    error.clear();
    if (reply.size() > MaxReply) {
        error = "the reply is too long";
        return false;
    }
    pugi::xml_document doc;
    // The bytes are read as they are; a UTF-8 reply has its values converted below, any other is
    // taken as text in the machine's code page.
    const pugi::xml_parse_result parsed = doc.load_buffer(reply.data(), reply.size(), pugi::parse_default | pugi::parse_declaration,
                                                          pugi::encoding_utf8);
    if (!parsed || !doc.document_element()) {
        error = AnsiString("the reply is no XML document (") + parsed.description() + ")";
        return false;
    }
    AnsiString encoding = doc.child("xml").attribute("encoding").value();
    for (char& c : encoding)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool utf8 = encoding == "UTF-8" || encoding == "UTF8";
    auto text = [utf8](const pugi::xml_attribute& a) {
        return utf8 ? Utf8ToCodePage(AnsiCodePage(), a.value()) : AnsiString(a.value());
    };
    const pugi::xml_node status = doc.select_node("//Status[@code]").node();
    if (AnsiString(status.attribute("code").value()) != "0") {
        error = text(doc.select_node("//Status[@Description]").node().attribute("Description"));
        if (!status)
            error = "the reply has no status";
        return false;
    }
    for (const pugi::xpath_node& record : doc.select_nodes("//Record")) {
        PortalUser user;
        for (const pugi::xml_node field : record.node().children("Field")) {
            const AnsiString name = field.attribute("name").value();
            if (name == "Id")
                user.first = text(field.attribute("value"));
            else if (name == "Name")
                user.second = text(field.attribute("value"));
        }
        users.push_back(user);
    }
    return true;
}

} // namespace kvtr
