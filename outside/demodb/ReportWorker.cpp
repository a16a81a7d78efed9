#include "demodb/ReportWorker.h"

#include "demodb/VariantJson.h"

#include "platform/runtime/CodePage.h"

#include <kvtr/Automation.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <new>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kvtr::demodb {
namespace {

// A request is one line: the JSON of [parameters, folder]; an answer is one line: the JSON of
// [made, rows, main items, warning or error].
std::string AnswerLine(bool made, int rows, int items, const std::string& text)
{
    return VariantToJson(VarArrayOf({Variant(made), Variant(rows), Variant(items), Variant(Utf8ToWide(text))})) + "\n";
}

// The next request line from standard input, read in blocks rather than through the stream
// library's character-wise reading of a synchronised stdin; false at its end.
bool ReadLine(std::string& line)
{
    static std::string pending;
    for (;;) {
        if (const auto end = pending.find('\n'); end != std::string::npos) {
            line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return true;
        }
        char buffer[65536];
        const ssize_t n = ::read(0, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        pending.append(buffer, static_cast<std::size_t>(n));
    }
}

WorkerResult ReadAnswer(const std::string& line)
{
    WorkerResult result;
    try {
        const Variant answer = VariantFromJson(line);
        if (!answer.IsArray() || answer.LowBound() != 0 || answer.HighBound() != 3)
            throw std::runtime_error("not an answer");
        result.Made = answer[0].ToBool();
        result.Rows = answer[1].ToInt();
        result.MainItems = answer[2].ToInt();
        (result.Made ? result.Warning : result.Error) = WideToUtf8(answer[3].ToWide());
    } catch (const std::exception&) {
        result = WorkerResult{};
        result.Error = "the report process gave an answer that cannot be read";
    }
    return result;
}

} // namespace

ReportWorker::ReportWorker(std::string program, std::string generator, int memoryLimitMb)
    : m_program(std::move(program))
    , m_generator(std::move(generator))
    , m_memoryLimitMb(memoryLimitMb)
{
}

ReportWorker::~ReportWorker()
{
    Stop();
}

bool ReportWorker::EnsureStarted(std::string& why)
{
    if (m_pid > 0)
        return true;
    // One socket both ways: writing to a worker that died gives an error, never SIGPIPE.
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        why = std::string("the report process cannot be connected: ") + std::strerror(errno);
        return false;
    }
    const rlim_t bytes = static_cast<rlim_t>(m_memoryLimitMb) << 20;
    std::vector<char*> argv{m_program.data(), const_cast<char*>("--worker"), m_generator.data(), nullptr};
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The worker ends with its parent, and never grows beyond its share of memory.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_AS, &limit);
        ::dup2(ends[1], 0);
        ::dup2(ends[1], 1);
        ::execv(m_program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(ends[1]);
    if (pid < 0) {
        ::close(ends[0]);
        why = std::string("the report process cannot be started: ") + std::strerror(errno);
        return false;
    }
    m_pid = pid;
    m_socket = ends[0];
    return true;
}

void ReportWorker::Stop()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
}

std::string ReportWorker::DeathReason()
{
    int status = 0;
    const pid_t ended = ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    Stop();
    if (ended > 0 && WIFSIGNALED(status))
        return "the report process crashed (signal " + std::to_string(WTERMSIG(status)) + ")";
    if (ended > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 127)
        return "the report process " + m_program + " could not be started";
    if (ended > 0 && WIFEXITED(status))
        return "the report process ended with exit code " + std::to_string(WEXITSTATUS(status));
    return "the report process ended";
}

WorkerResult ReportWorker::Run(const Variant& parameters, const std::string& folder, int timeLimit,
                               const std::function<bool()>& stillWanted)
{
    WorkerResult result;
    if (!EnsureStarted(result.Error))
        return result;
    const std::string request = VariantToJson(VarArrayOf({parameters, Variant(Utf8ToWide(folder))})) + "\n";
    for (std::size_t sent = 0; sent < request.size();) {
        const ssize_t n = ::send(m_socket, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            result.Error = DeathReason();
            return result;
        }
        sent += static_cast<std::size_t>(n);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeLimit);
    std::string answer;
    while (answer.empty() || answer.back() != '\n') {
        pollfd wait{m_socket, POLLIN, 0};
        const int ready = ::poll(&wait, 1, 1000);
        if (ready > 0) {
            char buffer[4096];
            const ssize_t n = ::read(m_socket, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                result.Error = DeathReason();
                return result;
            }
            answer.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            result.Error = "the report took longer than " + std::to_string(timeLimit) + " s and was stopped";
            Stop();
            return result;
        }
        if (stillWanted && !stillWanted()) {
            result.Error = "the run was taken over by another runner and was stopped";
            Stop();
            return result;
        }
    }
    answer.pop_back();
    result = ReadAnswer(answer);
    // A generator that failed may have left its process short of memory or in a bad state: the
    // next report gets a fresh one.
    if (!result.Made)
        Stop();
    return result;
}

int RunWorker(const std::string& generator)
{
    // Answers go through a descriptor of their own: whatever the generator prints on standard
    // output lands on standard error and cannot be taken for an answer.
    FILE* answers = fdopen(::dup(1), "w");
    ::dup2(2, 1);
    if (!answers)
        return 1;
    const auto send = [answers](const std::string& text) {
        std::fputs(text.c_str(), answers);
        std::fflush(answers);
    };
    void* handle = dlopen(generator.c_str(), RTLD_NOW);
    const auto factory = handle ? reinterpret_cast<IAutomation* (*)()>(dlsym(handle, "GetSvrController")) : nullptr;
    std::string line;
    if (!factory) {
        const std::string why = "the generator " + generator + " cannot be loaded: " + (handle ? "no GetSvrController" : dlerror());
        while (ReadLine(line))
            send(AnswerLine(false, 0, 0, why));
        return 1;
    }
    std::unique_ptr<IAutomation> generatorObject(factory());
    while (ReadLine(line)) {
        std::string answer;
        try {
            const Variant request = VariantFromJson(line);
            std::vector<Variant> args{request[0], request[1]};
            const Variant made = generatorObject->Invoke("RunJobInto", args);
            answer = AnswerLine(true, made[0].ToInt(), made[1].ToInt(), WideToUtf8(made[2].ToWide()));
        } catch (const std::bad_alloc&) {
            answer = AnswerLine(false, 0, 0, "the report ran out of memory");
        } catch (const std::exception& e) {
            std::vector<Variant> none;
            std::string why;
            try {
                why = WideToUtf8(generatorObject->Invoke("GetJobError", none).ToWide());
            } catch (const std::exception&) {
                // a generator without GetJobError: the exception's text says it all
            }
            // The automation layer hands on a failed allocation as an error of its own with the same text.
            if (why.empty() && std::string(e.what()) == "std::bad_alloc")
                why = "the report ran out of memory";
            answer = AnswerLine(false, 0, 0, why.empty() ? e.what() : why);
        }
        send(answer);
    }
    return 0;
}

} // namespace kvtr::demodb
