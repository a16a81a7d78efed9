/*
 * Runs one thread that polls every waiting connection, plus an eventfd used only to wake it, and
 * reads each connection until its request head is whole; it then hands the socket, its bytes and
 * its deadline to the Ready callback. Admit and Stop run on other threads and touch only
 * m_admitted and m_stopping under the mutex, then write to the eventfd. The loop moves admitted
 * sockets into its own list each round, so only the gate's thread ever touches the waiting list. A
 * connection refused with 431 stays polled for a short linger, its further bytes thrown away,
 * until it closes, sends too much or runs out of time.
 */
#include "webreport/RequestGate.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kvtr::webreport {

namespace {

// How long a refused connection is still read (and what it sends thrown away) after its answer,
// so that closing it does not reset the connection before the client has read the answer.
constexpr std::chrono::milliseconds LingerTime{1000};
// The most a refused connection may still send during its linger before it is closed at once.
constexpr std::size_t MaxLingerBytes = 256 * 1024;

// A complete answer that closes the connection; Content-Length counts the body with its added
// newline, so a text "ab" gives 3.
std::string Refusal(int status, const char* reason, const char* text)
{
    const std::string body = std::string(text) + "\n";
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n"
           "Connection: close\r\n"
           "Content-Type: text/plain; charset=utf-8\r\n"
           "Content-Length: " + std::to_string(body.size()) + "\r\n"
           "Cache-Control: no-store\r\n"
           "X-Content-Type-Options: nosniff\r\n"
           "X-Frame-Options: DENY\r\n"
           "Content-Security-Policy: default-src 'none'; frame-ancestors 'none'\r\n"
           "\r\n" + body;
}

// A failed F_GETFL leaves the socket's flags as they were.
void SetNonBlocking(int socket)
{
    const int flags = ::fcntl(socket, F_GETFL, 0);
    if (flags >= 0)
        ::fcntl(socket, F_SETFL, flags | O_NONBLOCK);
}

// A poll timeout rounded up by one millisecond, so poll never returns just before the deadline and
// spins: 2.4 ms left truncates to 2 and gives 3. It is 0 once the moment has passed and is capped
// at 60000.
int MillisecondsUntil(RequestGate::Clock::time_point moment, RequestGate::Clock::time_point now)
{
    if (moment <= now)
        return 0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(moment - now).count() + 1;
    return static_cast<int>(std::min<long long>(left, 60000));
}

} // namespace

// One connection still waiting for its head; only the gate's thread holds these.
struct RequestGate::Waiting {
    int Socket = -1;
    std::string Received;
    Clock::time_point Deadline;
    bool Refused = false;      ///< answered and closing: what it still sends is thrown away
    std::size_t Discarded = 0; ///< bytes thrown away since
};

// The thread starts in the body, after every member that Loop reads has been initialized.
RequestGate::RequestGate(Limits limits, Ready ready)
    : m_limits(limits)
    , m_ready(std::move(ready))
    , m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    m_thread = std::thread([this] { Loop(); });
}

RequestGate::~RequestGate()
{
    // The thread is joined before the eventfd is closed, because the loop polls and reads it.
    Stop();
    if (m_wake >= 0)
        ::close(m_wake);
}

// The gate now owns the socket; after Stop it is closed here instead, and the wake happens outside
// the lock.
void RequestGate::Admit(int socket)
{
    {
        const std::lock_guard lock(m_mutex);
        if (!m_stopping) {
            m_admitted.push_back(socket);
            socket = -1;
        }
    }
    if (socket >= 0)
        ::close(socket);
    else
        Wake();
}

void RequestGate::Stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    Wake();
    // Stop may run on the gate's own thread, for example from the Ready callback, and a thread
    // cannot join itself.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void RequestGate::Wake()
{
    // Adding to the eventfd counter makes it readable, so a blocked poll returns; the write's
    // result is ignored.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
}

// The length includes the final line end. For "GET / HTTP/1.1\r\n\r\n", the '\n' at 15 is followed
// by "\r\n" at 16 and 17, so the result is 18.
std::size_t RequestGate::HeadLength(const std::string& received, std::size_t searchFrom)
{
    // The head ends with an empty line: a line end ("\r\n", or "\n" alone) right after another.
    for (std::size_t at = received.find('\n', searchFrom); at != std::string::npos; at = received.find('\n', at + 1)) {
        // Each check requires the following bytes to be present, so a line end at the very end of
        // received waits for more data.
        if (at + 1 < received.size() && received[at + 1] == '\n')
            return at + 2;
        if (at + 2 < received.size() && received[at + 1] == '\r' && received[at + 2] == '\n')
            return at + 3;
    }
    return 0;
}

// The list is swapped out under the lock, so the lock is held only briefly. A deadline counts from
// the moment the gate takes the connection.
void RequestGate::TakeAdmitted(std::vector<Waiting>& waiting)
{
    std::vector<int> admitted;
    {
        const std::lock_guard lock(m_mutex);
        admitted.swap(m_admitted);
    }
    const auto now = Clock::now();
    for (const int socket : admitted) {
        SetNonBlocking(socket);
        waiting.push_back({socket, {}, now + m_limits.Deadline});
    }
    // Too many at once: the connections that have waited longest go first, so that new clients
    // are still served while someone holds many connections open.
    while (waiting.size() > m_limits.MaxWaiting) {
        ::close(waiting.front().Socket);
        // The list is in arrival order, because new connections are appended and Sweep keeps the
        // order, so the front is the oldest.
        waiting.erase(waiting.begin());
    }
}

// Reads until the socket has nothing more; true keeps the connection polled.
bool RequestGate::Receive(Waiting& connection)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(connection.Socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (n <= 0) {
            ::close(connection.Socket); // the client went away or the connection broke
            return false;
        }
        // After a refusal, bytes are only counted, never kept.
        if (connection.Refused) {
            connection.Discarded += static_cast<std::size_t>(n);
            if (connection.Discarded > MaxLingerBytes) {
                ::close(connection.Socket);
                return false;
            }
            continue;
        }
        const std::size_t before = connection.Received.size();
        connection.Received.append(buffer, static_cast<std::size_t>(n));
        // The search starts up to three bytes back, so an empty line split between two reads is
        // still found without searching the older bytes again.
        const std::size_t head = HeadLength(connection.Received, before < 3 ? 0 : before - 3);
        // A head that is whole but too long is refused, and so is an unfinished one already past
        // the bound. With the default 64 KiB, 70000 bytes without an empty line give 431.
        if (head > m_limits.MaxHeadBytes || (head == 0 && connection.Received.size() > m_limits.MaxHeadBytes)) {
            const std::string answer = Refusal(431, "Request Header Fields Too Large", "The request's header fields are too large.");
            ::send(connection.Socket, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            ::shutdown(connection.Socket, SHUT_WR);
            // Shutting down writing sends the end of the answer while reading goes on; the buffer
            // is freed and the deadline becomes the linger's.
            connection.Refused = true;
            connection.Received = std::string();
            connection.Deadline = Clock::now() + LingerTime;
            continue;
        }
        if (head > 0) {
            // The callback now owns the socket, and any bytes after the head go with it. Returning
            // false drops the connection here without closing it.
            m_ready(connection.Socket, std::move(connection.Received), connection.Deadline);
            return false;
        }
    }
}

void RequestGate::Loop()
{
    std::vector<Waiting> waiting;
    std::vector<pollfd> polled;
    for (;;) {
        // Admitted sockets are taken before the stop check, so those admitted before Stop are
        // closed below with the others.
        TakeAdmitted(waiting);
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping)
                break;
        }
        const auto now = Clock::now();
        // With nothing waiting the timeout is -1, and only a wake ends the poll.
        int timeout = -1;
        // Entry 0 is the eventfd and entry i + 1 is waiting[i]; Sweep relies on this, so waiting
        // must not change between here and Sweep.
        polled.assign(1, pollfd{m_wake, POLLIN, 0});
        for (const Waiting& connection : waiting) {
            polled.push_back({connection.Socket, POLLIN, 0});
            const int left = MillisecondsUntil(connection.Deadline, now);
            timeout = timeout < 0 ? left : std::min(timeout, left);
        }
        // On any failure other than a signal, the short sleep keeps a persistent poll error from
        // spinning the thread.
        if (::poll(polled.data(), polled.size(), timeout) < 0) {
            // Nothing is known about the connections then; the next round asks again.
            if (errno != EINTR)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        std::uint64_t wakes = 0;
        // Reading resets the eventfd counter. It is non-blocking, so the read simply fails when no
        // wake is pending.
        [[maybe_unused]] const ssize_t read = ::read(m_wake, &wakes, sizeof wakes);
        Sweep(waiting, polled);
    }
    // This also closes sockets admitted after the last TakeAdmitted, before Admit saw m_stopping.
    for (const Waiting& connection : waiting)
        ::close(connection.Socket);
    const std::lock_guard lock(m_mutex);
    for (const int socket : m_admitted)
        ::close(socket);
    m_admitted.clear();
}

// Builds a new list in the same order. A connection with any revents, hangups and errors included,
// is read first; when Receive returns false it has already been handed on or closed.
void RequestGate::Sweep(std::vector<Waiting>& waiting, const std::vector<pollfd>& polled)
{
    const auto now = Clock::now();
    std::vector<Waiting> still;
    still.reserve(waiting.size());
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        Waiting& connection = waiting[i];
        if (polled[i + 1].revents != 0 && !Receive(connection))
            continue;
        // A connection still waiting for its head gets a 408 at its deadline; a refused one is
        // only closed once its linger ends.
        if (now >= connection.Deadline) {
            if (!connection.Refused) {
                const std::string answer = Refusal(408, "Request Timeout", "The request did not arrive in time.");
                ::send(connection.Socket, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            }
            ::close(connection.Socket);
            continue;
        }
        still.push_back(std::move(connection));
    }
    waiting.swap(still);
}

} // namespace kvtr::webreport
