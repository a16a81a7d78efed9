#pragma once
// The HTTP server of the web report site: the HTTP library's server, except that a connection
// reaches a worker only once a RequestGate has its whole request head, that the rest of the
// request must arrive by the gate's deadline, and that each connection carries one request.

#include "webreport/RequestGate.h"

#include <httplib.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

namespace kvtr::webreport {

class GatedHttpServer : public httplib::Server {
public:
    /// Requests answered at once; more wait for a worker (never for a slow client).
    static constexpr std::size_t WorkerCount = 8;
    /// How long one write of an answer may wait for the client to take it, and the whole answer.
    static constexpr std::chrono::seconds WriteTimeout{10};
    static constexpr std::chrono::seconds AnswerDeadline{60};

    explicit GatedHttpServer(RequestGate::Limits limits);
    ~GatedHttpServer() override;

    /// Ends listening, whether or not listening has begun yet (the library's stop does nothing
    /// before, and listening would then go on).
    void StopListening();

    /// Closes the connections still at the gate and waits for the requests being answered; call
    /// it once listening has ended. Connections that arrive afterwards are closed.
    void Shutdown();

private:
    // Called by the library for each accepted connection: it only passes it to the gate.
    bool process_and_close_socket(socket_t sock) override;
    void Serve(int socket, const std::string& received, RequestGate::Clock::time_point deadline);

    std::mutex m_shutdown;
    std::unique_ptr<httplib::ThreadPool> m_workers;
    RequestGate m_gate; ///< after m_workers: it hands connections to them
};

} // namespace kvtr::webreport
