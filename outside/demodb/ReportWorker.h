#pragma once
// The process that makes the reports of the queue runner: a child program that loads the
// generator library and makes one report after another, so that a generator that crashes,
// hangs or eats memory takes down only that process, never the server.

#include <kvtr/Variant.h>

#include <functional>
#include <optional>
#include <string>

namespace kvtr::demodb {

/// What a report run gave.
struct WorkerResult {
    bool Made = false;
    int Rows = 0;
    int MainItems = 0;
    std::string Warning; ///< what the generator could not do besides (a copy, a print)
    std::string Error;   ///< why the report was not made
};

class ReportWorker {
public:
    /// program: the server program (run with --worker); generator: the library it loads.
    ReportWorker(std::string program, std::string generator, int memoryLimitMb);
    ~ReportWorker();
    ReportWorker(const ReportWorker&) = delete;
    ReportWorker& operator=(const ReportWorker&) = delete;

    /// Makes the report of a parameter array into folder, within timeLimit seconds. While it
    /// runs, stillWanted is called about once a second: when it answers false the run is
    /// stopped. A worker that crashed, hung or ran out of memory is stopped and replaced.
    WorkerResult Run(const Variant& parameters, const std::string& folder, int timeLimit, const std::function<bool()>& stillWanted);

private:
    bool EnsureStarted(std::string& why);
    void Stop();
    /// Waits for the worker that closed its end and says how it ended.
    std::string DeathReason();

    std::string m_program;
    std::string m_generator;
    int m_memoryLimitMb;
    int m_pid = -1;
    int m_socket = -1;
};

/// The worker's side: loads the generator and answers requests on standard input until it
/// closes. Returns the process's exit code.
int RunWorker(const std::string& generator);

} // namespace kvtr::demodb
