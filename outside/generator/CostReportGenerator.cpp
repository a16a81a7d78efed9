#include "generator/CostReportGenerator.h"

#include "generator/CostChart.h"
#include "generator/ReportJob.h"
#include "generator/ReportProcess.h"

#include "platform/runtime/CodePage.h"

#include <QGuiApplication>

#include <dlfcn.h>

#include <filesystem>

namespace kvtr::generator {
namespace {

// The file of the library this code is part of.
std::string LibraryPath()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&LibraryPath), &info) == 0 || !info.dli_fname)
        return {};
    std::error_code error;
    const auto path = std::filesystem::canonical(info.dli_fname, error);
    return error ? std::string(info.dli_fname) : path.string();
}

} // namespace

CostReportGenerator::CostReportGenerator()
{
    AddMethod("RunJob", [this](std::vector<Variant>& args) { return RunJob(args); });
    AddMethod("RunJobInto", [this](std::vector<Variant>& args) { return RunJobInto(args); });
    AddMethod("GetJobError", [this](std::vector<Variant>&) { return Variant(Utf8ToWide(m_jobError)); });
}

Variant CostReportGenerator::RunJob(std::vector<Variant>& args)
{
    m_jobError.clear();
    try {
        if (args.size() != 1)
            throw ECostError("RunJob takes one argument, the job's parameter array");
        const JobParameters parameters = JobParameters::FromVariant(args[0]);
        // The report is made in a report process when there is one to run: the host's process
        // then never draws a report in another thread, and a run that is too slow is stopped.
        const std::string library = LibraryPath();
        const auto program = ReportProgramFor(library);
        const JobOutcome outcome = program ? RunReportJobApart(parameters, args[0], *program, library, ClientRunSeconds())
                                           : RunReportJob(parameters);
        m_jobError = outcome.Warning;
        if (parameters.ShowsReport())
            ShowReport(parameters, outcome.Folder);
        return Variant(Utf8ToWide(outcome.Folder));
    } catch (const std::exception& e) {
        // The reason alone, once: the client says that the report failed, and it logs both the
        // raised text and GetJobError, keeping one when they are the same text.
        m_jobError = e.what();
        throw ECostError(WideToAnsi(Utf8ToWide(m_jobError)));
    }
}

Variant CostReportGenerator::RunJobInto(std::vector<Variant>& args)
{
    m_jobError.clear();
    try {
        if (args.size() != 2)
            throw ECostError("RunJobInto takes two arguments, the job's parameter array and the folder of the report");
        const JobParameters parameters = JobParameters::FromVariant(args[0]);
        const std::string folder = WideToUtf8(args[1].ToWide());
        const std::string jobName = parameters.JobId.empty() ? std::filesystem::path(folder).filename().string() : parameters.JobId;
        const JobOutcome outcome = MakeReportFiles(parameters, folder, jobName);
        m_jobError = outcome.Warning;
        return VarArrayOf({Variant(outcome.Rows), Variant(outcome.MainItems), Variant(Utf8ToWide(outcome.Warning))});
    } catch (const std::exception& e) {
        m_jobError = e.what();
        throw;
    }
}

void CostReportGenerator::ShowReport(const JobParameters& parameters, const std::string& folder)
{
    // Only a person at a screen looks at it: no window on the offscreen or minimal platforms.
    const QString platform = QGuiApplication::platformName();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || platform == "offscreen" || platform == "minimal")
        return;
    const std::string job = std::filesystem::path(folder).filename().string();
    // The viewer is a window: it is made on the application's thread.
    RunOnGuiThread([&] { OpenViewer(parameters, job, folder); });
}

void CostReportGenerator::OpenViewer(const JobParameters& parameters, const std::string& job, const std::string& folder)
{
    try {
        Variant manager = CreateOleObject("QueueManagerC.Class1");
        const Variant argument = VarArrayOf({VarArrayOf({Variant(Utf8ToWide(job)), Variant(Utf8ToWide(parameters.JobKey)),
                                                         Variant(Utf8ToWide(parameters.UserId)), Variant(parameters.ProductId)}),
                                             Variant(Utf8ToWide(parameters.UserId)), Variant(true)});
        const Variant result = manager.Call("OpenReport", {argument});
        if (result.ToInt() != 0)
            m_jobError = "the report is in " + folder + ", but the report viewer did not open it";
    } catch (const std::exception& e) {
        m_jobError = "the report is in " + folder + ", but the report viewer could not be started: " + e.what();
    }
}

} // namespace kvtr::generator
