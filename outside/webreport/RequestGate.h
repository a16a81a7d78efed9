#pragma once
// The door of the web report site: every new connection waits here, on one thread, until its
// request head (request line and header lines) has arrived whole. A head that grows past its
// bound is answered 431, one that does not arrive in time 408; only whole heads go on to the
// workers, so clients that send slowly or without end occupy no worker and keep no one waiting.

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct pollfd;

namespace kvtr::webreport {

class RequestGate {
public:
    using Clock = std::chrono::steady_clock;

    struct Limits {
        /// The request line and all header lines together, with the empty line that ends them.
        std::size_t MaxHeadBytes = 64 * 1024;
        /// From the connection's arrival to the end of its whole request (head and body).
        std::chrono::milliseconds Deadline{10000};
        /// Connections waiting for their heads at once; beyond it the longest waiting is dropped.
        std::size_t MaxWaiting = 256;
    };

    /// Called on the gate's thread for a connection whose head arrived whole: the socket (now
    /// the receiver's, non-blocking), the bytes read so far (the head and whatever followed it)
    /// and the moment by which the rest of the request must have arrived.
    using Ready = std::function<void(int socket, std::string received, Clock::time_point deadline)>;

    RequestGate(Limits limits, Ready ready);
    ~RequestGate();
    RequestGate(const RequestGate&) = delete;
    RequestGate& operator=(const RequestGate&) = delete;

    /// Takes a newly accepted connection (closed at once once the gate has stopped).
    void Admit(int socket);
    /// Closes every waiting connection and ends the gate's thread; nothing is admitted afterwards.
    void Stop();

    const Limits& Bounds() const { return m_limits; }

    /// The length of the head at the start of received (up to and with the empty line that ends
    /// it), 0 while the head is not whole.
    static std::size_t HeadLength(const std::string& received, std::size_t searchFrom = 0);

private:
    struct Waiting;
    void Loop();
    void TakeAdmitted(std::vector<Waiting>& waiting);
    /// Reads what the connection sent; false when it is done with (handed on or gone).
    bool Receive(Waiting& connection);
    /// Reads from the connections polled ready and ends those whose time is up; polled[i + 1]
    /// is waiting[i].
    void Sweep(std::vector<Waiting>& waiting, const std::vector<pollfd>& polled);
    void Wake();

    Limits m_limits;
    Ready m_ready;
    std::mutex m_mutex;
    std::vector<int> m_admitted;
    bool m_stopping = false;
    int m_wake = -1;
    std::thread m_thread;
};

} // namespace kvtr::webreport
