// The portal call through the web-service library Tolvane.so against a small HTTP service of the
// test's own: where the reply file lies, a reply file planted before the call, and replies that
// never end.

#include "jobs/PortalUsers.h"

#include "infra/Edition.h"
#include "support/QtApp.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kvtr;
namespace fs = std::filesystem;

namespace {

constexpr std::int64_t MiB = std::int64_t(1) << 20;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Answers one request after another on a port of the loopback interface: the header lines given,
/// then the body, or, when endless, a body that goes on until the client hangs up (at most 256 MiB,
/// after which it waits for the hang-up). Notes what the temporary folder held while it answered.
class TestService {
public:
    TestService(std::string headers, std::string body, bool endless, std::string watchedFolder = {})
        : m_headers(std::move(headers))
        , m_body(std::move(body))
        , m_endless(endless)
        , m_watched(std::move(watchedFolder))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_listener, 4) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~TestService()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listener);
    }

    std::string Address() const { return m_port ? "http://127.0.0.1:" + std::to_string(m_port) + "/portal/ws" : ""; }
    /// Bytes of the body the client had taken when it hung up.
    std::int64_t Sent() const { return m_sent; }
    /// Names and modes of what the watched folder held while the last request was answered.
    std::vector<std::pair<std::string, unsigned>> Seen() const
    {
        const std::lock_guard lock(m_mutex);
        return m_seen;
    }

private:
    bool Wait(int fd, short events)
    {
        pollfd p{fd, events, 0};
        while (!m_stop) {
            if (::poll(&p, 1, 50) > 0)
                return true;
        }
        return false;
    }
    void Serve()
    {
        while (Wait(m_listener, POLLIN)) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            Answer(client);
            ::close(client);
        }
    }
    void Answer(int client)
    {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && Wait(client, POLLIN)) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        if (!m_watched.empty()) {
            const std::lock_guard lock(m_mutex);
            m_seen.clear();
            for (const auto& entry : fs::directory_iterator(m_watched))
                m_seen.emplace_back(entry.path().filename().string(), static_cast<unsigned>(entry.symlink_status().permissions()));
        }
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n" + m_headers
                                 + (m_endless ? "" : "Content-Length: " + std::to_string(m_body.size()) + "\r\n") + "\r\n";
        Send(client, head);
        m_sent = 0;
        if (!m_endless) {
            Send(client, m_body);
            return;
        }
        const std::string chunk(64 * 1024, 'x');
        while (m_sent < 256 * MiB && Send(client, chunk))
            m_sent += static_cast<std::int64_t>(chunk.size());
        // Everything offered: wait until the client hangs up.
        while (Wait(client, POLLIN) && ::recv(client, buffer, sizeof buffer, 0) > 0) {
        }
    }
    bool Send(int client, const std::string& bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size() && Wait(client, POLLOUT)) {
            const ssize_t n = ::send(client, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        return done == bytes.size();
    }

    std::string m_headers;
    std::string m_body;
    bool m_endless = false;
    std::string m_watched;
    int m_listener = -1;
    unsigned short m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<std::int64_t> m_sent{0};
    mutable std::mutex m_mutex;
    std::vector<std::pair<std::string, unsigned>> m_seen;
    std::thread m_thread;
};

const std::string OkReply = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Response><Status code=\"0\" Description=\"\"/>"
                            "<Record><Field name=\"Id\" value=\"P1\"/><Field name=\"Name\" value=\"Pat\"/></Record></Response>";

class PortalCallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if constexpr (!Edition::HasCompletionNotice)
            GTEST_SKIP() << "the earlier build notifies nobody and never calls the portal";
        test::EnsureApplication();
        fs::create_directories(Temp);
        // A time limit far above what a refused reply may take: the call must end on the bound.
        Home.Write("QuorvelC.ini", "[WebService]\nTimeoutMs=40000\n");
        Home.Write("registry.ini", "[HKEY_LOCAL_MACHINE\\Software\\VXR\\Quorvel]\nClientPath=" + Home.Path() + "\n");
    }
    /// TolvaneFx of the built library, called directly with a reply file of the test's choice.
    const char* CallLibrary(const std::string& address, const std::string& replyFile)
    {
        using Function = const char* (*)(const char*, const char*, const char*, const char*);
        const char* bin = std::getenv("KVTR_BIN_DIR");
        void* library = dlopen((std::string(bin ? bin : ".") + "/Tolvane.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(library, nullptr) << dlerror();
        auto call = library ? reinterpret_cast<Function>(dlsym(library, "TolvaneFx")) : nullptr;
        return call ? call(address.c_str(), "PORTAL.getAllUser", "<Request/>", replyFile.c_str()) : "no library";
    }

    test::TempDir Home;
    std::string Temp = Home.File("tmp");
    test::ScopedEnv RegistryEnv{"KVTR_REGISTRY", Home.File("registry.ini")};
};

TEST_F(PortalCallTest, ReplyFileLiesInAPrivateFolderOfTheCallAndIsGoneAfterwards)
{
    const TestService service("", OkReply, false, Temp);
    ASSERT_FALSE(service.Address().empty());
    AnsiString error;
    EXPECT_EQ(CallPortal(service.Address(), "<Request/>", Temp, error), OkReply);
    EXPECT_EQ(error, "");
    // While the portal answered, the temporary folder held one folder that only this user may enter.
    const auto seen = service.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first.rfind("~Orvan-", 0), 0u) << seen[0].first;
    EXPECT_EQ(seen[0].second, 0700u) << seen[0].first;
    EXPECT_TRUE(fs::is_empty(Temp));
}

TEST_F(PortalCallTest, FileOrLinkAlreadyAtTheReplyPathIsNeverWrittenThrough)
{
    const TestService service("", OkReply, false);
    const std::string victim = Home.Write("victim.ini", "keep me");
    const std::string folder = Home.File("shared");
    fs::create_directories(folder);
    struct Case { const char* name; std::function<void(const std::string&)> plant; };
    const Case cases[] = {
        {"link to a file of the user", [&](const std::string& path) { fs::create_symlink(victim, path); }},
        {"link to a file yet to come", [&](const std::string& path) { fs::create_symlink(Home.File("new.ini"), path); }},
        {"file of someone else", [&](const std::string& path) { std::ofstream(path) << "planted"; }},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = folder + "/~Orvan_" + std::to_string(++n) + ".tmp";
        c.plant(path);
        const char* failure = CallLibrary(service.Address(), path);
        ASSERT_NE(failure, nullptr) << c.name;
        EXPECT_NE(std::string(failure).find("cannot create the reply file"), std::string::npos) << c.name << ": " << failure;
        EXPECT_EQ(ReadFile(victim), "keep me") << c.name;
        EXPECT_FALSE(fs::exists(Home.File("new.ini"))) << c.name;
    }
    EXPECT_EQ(ReadFile(folder + "/~Orvan_3.tmp"), "planted");

    // A new name: the reply is written, readable by this user only.
    const std::string fresh = folder + "/~Orvan_fresh.tmp";
    EXPECT_EQ(CallLibrary(service.Address(), fresh), nullptr);
    EXPECT_EQ(ReadFile(fresh), OkReply);
    EXPECT_EQ(fs::status(fresh).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(PortalCallTest, EndlessReplyIsRefusedAsSoonAsItPassesTheBound)
{
    struct Case { const char* name; const char* headers; };
    const Case cases[] = {
        {"no length given", ""},
        {"3 GB announced", "Content-Length: 3000000000\r\n"},
    };
    for (const Case& c : cases) {
        const TestService service(c.headers, {}, true);
        AnsiString error;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(CallPortal(service.Address(), "<Request/>", Temp, error), "") << c.name;
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(error, "the reply is longer than 8 MiB") << c.name;
        // The call hung up soon after the bound (what the sockets buffer comes on top), long before
        // its time limit.
        EXPECT_LT(service.Sent(), 48 * MiB) << c.name;
        EXPECT_LT(took, std::chrono::seconds(20)) << c.name;
        EXPECT_TRUE(fs::is_empty(Temp)) << c.name;
    }
}

} // namespace
