#include "webreport/GatedHttpServer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kvtr::webreport {

namespace {

using Clock = RequestGate::Clock;

// Waits until the socket is ready for events, at most until the moment; false when it is not.
bool WaitUntil(int socket, short events, Clock::time_point moment)
{
    for (;;) {
        const auto now = Clock::now();
        if (now >= moment)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(moment - now).count() + 1;
        pollfd polled{socket, events, 0};
        const int ready = ::poll(&polled, 1, static_cast<int>(std::min<long long>(left, 60000)));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

void AddressOf(const sockaddr_storage& address, std::string& ip, int& port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

// The connection as the library reads and writes it: first the bytes the gate has read, then
// the socket, every read bounded by the request's deadline and every write by the answer's.
class GatedStream final : public httplib::Stream {
public:
    GatedStream(int socket, const std::string& received, Clock::time_point readDeadline)
        : m_socket(socket)
        , m_received(received)
        , m_readDeadline(readDeadline)
        , m_answerDeadline(Clock::now() + GatedHttpServer::AnswerDeadline)
    {
    }

    bool is_readable() const override
    {
        return m_offset < m_received.size() || WaitUntil(m_socket, POLLIN, m_readDeadline);
    }

    bool is_writable() const override { return WaitUntil(m_socket, POLLOUT, WriteMoment()); }

    ssize_t read(char* ptr, size_t size) override
    {
        if (m_offset < m_received.size()) {
            const std::size_t n = std::min(size, m_received.size() - m_offset);
            std::memcpy(ptr, m_received.data() + m_offset, n);
            m_offset += n;
            return static_cast<ssize_t>(n);
        }
        for (;;) {
            const ssize_t n = ::recv(m_socket, ptr, size, MSG_DONTWAIT);
            if (n >= 0)
                return n;
            if (errno == EINTR)
                continue;
            if ((errno != EAGAIN && errno != EWOULDBLOCK) || !WaitUntil(m_socket, POLLIN, m_readDeadline))
                return -1;
        }
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        for (;;) {
            const ssize_t n = ::send(m_socket, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n >= 0)
                return n;
            if (errno == EINTR)
                continue;
            if ((errno != EAGAIN && errno != EWOULDBLOCK) || !WaitUntil(m_socket, POLLOUT, WriteMoment()))
                return -1;
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage address{};
        socklen_t size = sizeof address;
        if (::getpeername(m_socket, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            AddressOf(address, ip, port);
    }

    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage address{};
        socklen_t size = sizeof address;
        if (::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            AddressOf(address, ip, port);
    }

    socket_t socket() const override { return m_socket; }

private:
    Clock::time_point WriteMoment() const { return std::min(Clock::now() + GatedHttpServer::WriteTimeout, m_answerDeadline); }

    int m_socket;
    const std::string& m_received;
    std::size_t m_offset = 0;
    Clock::time_point m_readDeadline;
    Clock::time_point m_answerDeadline;
};

// Ends a connection after its answer: the answer is sent in full before the socket closes, and
// what the client still sent is read away so that closing does not reset the connection.
void CloseAfterAnswer(int socket)
{
    ::shutdown(socket, SHUT_WR);
    char buffer[4096];
    for (std::size_t drained = 0; drained < 64 * 1024;) {
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0)
            break;
        drained += static_cast<std::size_t>(n);
    }
    ::close(socket);
}

} // namespace

GatedHttpServer::GatedHttpServer(RequestGate::Limits limits)
    : m_workers(std::make_unique<httplib::ThreadPool>(WorkerCount))
    , m_gate(limits, [this](int socket, std::string received, Clock::time_point deadline) {
        m_workers->enqueue([this, socket, received = std::move(received), deadline] { Serve(socket, received, deadline); });
    })
{
    // The library's own workers only pass each connection to the gate.
    new_task_queue = [] { return new httplib::ThreadPool(1); };
}

GatedHttpServer::~GatedHttpServer()
{
    Shutdown();
}

void GatedHttpServer::Shutdown()
{
    const std::lock_guard lock(m_shutdown);
    m_gate.Stop();
    if (m_workers) {
        m_workers->shutdown();
        m_workers.reset();
    }
}

void GatedHttpServer::StopListening()
{
    const socket_t sock = svr_sock_.exchange(INVALID_SOCKET);
    if (sock == INVALID_SOCKET)
        return;
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
}

bool GatedHttpServer::process_and_close_socket(socket_t sock)
{
    m_gate.Admit(sock);
    return true;
}

void GatedHttpServer::Serve(int socket, const std::string& received, Clock::time_point deadline)
{
    GatedStream stream(socket, received, deadline);
    bool closed = false;
    // One request per connection: a kept-alive connection would wait for its next request on a
    // worker, outside the gate.
    process_request(stream, true, closed, [&stream](httplib::Request& request) {
        stream.get_remote_ip_and_port(request.remote_addr, request.remote_port);
        stream.get_local_ip_and_port(request.local_addr, request.local_port);
    });
    CloseAfterAnswer(socket);
}

} // namespace kvtr::webreport
