/*
 * Runs a client's report job in a separate worker program and records the outcome with the job
 * queue. ReportProgramFor finds that program, and ClientRunSeconds gives the time the run may
 * take. RunReportJobApart starts the worker in a fresh run folder. If the run fails, it discards
 * the folder and records the failure; otherwise it publishes the folder and records the report.
 */
#include "generator/ReportProcess.h"

#include "demodb/DemoDatabase.h"
#include "demodb/Installation.h"
#include "demodb/JobQueue.h"
#include "demodb/ReportPublish.h"
#include "demodb/ReportWorker.h"

#include "platform/runtime/DateTime.h"
#include "platform/runtime/TIniFile.h"
#include "platform/runtime/TRegistry.h"

#include <algorithm>
#include <filesystem>

namespace kvtr::generator {
namespace fs = std::filesystem;

std::optional<std::string> ReportProgramFor(const std::string& library)
{
    std::error_code error;
    // The library's folder is tried before the running program's. A failed read_symlink, or a
    // library path with no folder part, gives an empty folder, and an empty folder is skipped.
    for (const fs::path& folder : {fs::path(library).parent_path(), fs::read_symlink("/proc/self/exe", error).parent_path()}) {
        const fs::path program = folder / "kvtrserver";
        if (!folder.empty() && fs::is_regular_file(program, error))
            return program.string();
    }
    return std::nullopt;
}

int ClientRunSeconds()
{
    constexpr int Default = 120;
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKeyReadOnly("Software\\VXR\\Quorvel"))
        return Default - 2;
    std::string folder = registry.ReadString("ClientPath");
    if (folder.empty())
        return Default - 2;
    if (folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    const int limit = TIniFile(folder + "QuorvelC.ini").ReadInteger("Client Components", "GeneratorTimeLimit", Default);
    // A limit below 1 falls back to 120, and two seconds come off without going below 1: 30 gives
    // 28, 0 gives 118, and 2 gives 1.
    return std::max(1, (limit < 1 ? Default : limit) - 2);
}

JobOutcome RunReportJobApart(const JobParameters& parameters, const Variant& rawParameters, const std::string& program,
                             const std::string& library, int timeLimit)
{
    const std::string installation = demodb::Installation::DefaultFolder();
    const std::string published = ReportFolderOf(installation, parameters.JobId);
    const std::string jobName = fs::path(published).filename().string();
    const std::string folder = demodb::NewRunFolder(installation, jobName, "r");
    demodb::ReportWorker worker(program, library, 4096);
    const demodb::WorkerResult result = worker.Run(rawParameters, folder, timeLimit, nullptr);
    demodb::DemoDatabase db(demodb::RegisteredDatabasePath());
    if (!result.Made) {
        std::error_code ignored;
        fs::remove_all(folder, ignored); // a half-made report is of no use to anyone
        // A run is recorded in the queue only when it has a JobId, on failure and on success
        // alike. ECostError is raised on failure either way.
        if (!parameters.JobId.empty())
            demodb::JobQueue(db).RecordFailure(parameters.JobId, result.Error, Now());
        throw ECostError(result.Error);
    }
    demodb::PublishReport(installation, jobName, folder);
    if (!parameters.JobId.empty())
        demodb::JobQueue(db).RecordReport(parameters.JobId, published, result.Rows, Now());
    return JobOutcome{published, result.Rows, result.MainItems, result.Warning};
}

} // namespace kvtr::generator
