#include "demodb/ReportWorker.h"

#include "demodb/VariantJson.h"

#include "platform/runtime/CodePage.h"

#include <kvtr/Automation.h>

#include <QElapsedTimer>

#include <dlfcn.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <new>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace kvtr::demodb {
namespace {

// A request is one line: the JSON of [parameters, folder]; an answer is one line: the JSON of
// [made, rows, main items, warning or error].
std::string AnswerLine(bool made, int rows, int items, const std::string& text)
{
    return VariantToJson(VarArrayOf({Variant(made), Variant(rows), Variant(items), Variant(Utf8ToWide(text))})) + "\n";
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
    if (m_process && m_process->state() == QProcess::Running)
        return true;
    Stop();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const rlim_t bytes = static_cast<rlim_t>(m_memoryLimitMb) << 20;
    m_process->setChildProcessModifier([bytes] {
        // The worker ends with the server, and never grows beyond its share of memory.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_AS, &limit);
    });
    m_process->start(QString::fromStdString(m_program), {"--worker", QString::fromStdString(m_generator)});
    if (!m_process->waitForStarted(10000)) {
        why = "the report process " + m_program + " cannot be started: " + m_process->errorString().toStdString();
        Stop();
        return false;
    }
    return true;
}

void ReportWorker::Stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    m_process.reset();
}

std::string ReportWorker::DeathReason() const
{
    if (m_process->exitStatus() == QProcess::CrashExit)
        return "the report process crashed";
    return "the report process ended with exit code " + std::to_string(m_process->exitCode());
}

WorkerResult ReportWorker::Run(const Variant& parameters, const std::string& folder, int timeLimit,
                               const std::function<bool()>& stillWanted)
{
    WorkerResult result;
    if (!EnsureStarted(result.Error))
        return result;
    const std::string request = VariantToJson(VarArrayOf({parameters, Variant(Utf8ToWide(folder))})) + "\n";
    m_process->write(request.data(), static_cast<qint64>(request.size()));
    QElapsedTimer clock;
    clock.start();
    QByteArray answer;
    while (!answer.endsWith('\n')) {
        if (m_process->state() != QProcess::Running || (!m_process->waitForReadyRead(1000) && m_process->state() != QProcess::Running)) {
            result.Error = DeathReason();
            Stop();
            return result;
        }
        answer += m_process->readAll();
        if (answer.endsWith('\n'))
            break;
        if (clock.elapsed() > static_cast<qint64>(timeLimit) * 1000) {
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
    return ReadAnswer(answer.trimmed().toStdString());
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
        while (std::getline(std::cin, line))
            send(AnswerLine(false, 0, 0, why));
        return 1;
    }
    std::unique_ptr<IAutomation> generatorObject(factory());
    while (std::getline(std::cin, line)) {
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
