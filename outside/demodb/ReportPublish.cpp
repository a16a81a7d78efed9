#include "demodb/ReportPublish.h"

#include <kvtr/Exception.h>

#include <QRandomGenerator>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kvtr::demodb {
namespace fs = std::filesystem;
namespace {

fs::path ReportsFolder(const std::string& installation)
{
    return fs::path(installation) / "Reports";
}

fs::path RunsFolder(const std::string& installation, const std::string& jobName)
{
    return ReportsFolder(installation) / (jobName + ".runs");
}

// Holds an exclusive lock on the job's runs folder while the link is switched and old folders
// are removed, so that two runs of one job never remove each other's folders.
class RunsLock {
public:
    explicit RunsLock(const fs::path& runs)
        : m_fd(::open((runs / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
    {
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~RunsLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RunsLock(const RunsLock&) = delete;
    RunsLock& operator=(const RunsLock&) = delete;

private:
    int m_fd = -1;
};

// Removes what earlier direct runs left: their published folders once replaced (marked done by
// ".done-<folder>" beside them), and folders of runs that stopped before publishing once they
// are a day old.
void RemoveStaleRuns(const fs::path& runs, const fs::path& current)
{
    std::error_code error;
    const auto dayAgo = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (const fs::directory_entry& entry : fs::directory_iterator(runs, error)) {
        const fs::path path = entry.path();
        const std::string name = path.filename().string();
        if (!entry.is_directory(error) || path == current || name.rfind("r-", 0) != 0)
            continue;
        const fs::path mark = runs / (".done-" + name);
        if (fs::exists(mark, error) || entry.last_write_time(error) < dayAgo) {
            fs::remove_all(path, error);
            fs::remove(mark, error);
        }
    }
}

} // namespace

std::string NewRunFolder(const std::string& installation, const std::string& jobName, const std::string& prefix)
{
    const fs::path runs = RunsFolder(installation, jobName);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
    const std::string name = prefix + "-" + stamp + "-" + std::to_string(::getpid()) + "-"
        + std::to_string(QRandomGenerator::global()->bounded(1000000));
    std::error_code error;
    // The job's runs folder exists after its first run: one folder to make then.
    if (!fs::create_directory(runs / name, error) && !error)
        error = std::make_error_code(std::errc::file_exists);
    if (error && error != std::errc::file_exists) {
        error.clear();
        fs::create_directories(runs / name, error);
    }
    if (error)
        throw EInOutError("the report folder " + (runs / name).string() + " cannot be made: " + error.message());
    return (runs / name).string();
}

void PublishReport(const std::string& installation, const std::string& jobName, const std::string& folder)
{
    const fs::path reports = ReportsFolder(installation);
    const fs::path runs = RunsFolder(installation, jobName);
    const fs::path link = reports / jobName;
    const std::string name = fs::path(folder).filename().string();
    // Direct runs clean up after each other under the job's lock; the queue runner's runs are
    // held by one runner each and kept as long as the server settings say.
    const bool direct = name.rfind("r-", 0) == 0;
    std::optional<RunsLock> lock;
    if (direct)
        lock.emplace(runs);
    std::error_code error;
    // A report folder of the layout before run folders becomes one of the runs.
    if (fs::is_directory(fs::symlink_status(link, error))) {
        if (!lock)
            lock.emplace(runs);
        if (fs::is_directory(fs::symlink_status(link, error)))
            fs::rename(link, runs / ("r-earlier-" + std::to_string(::getpid())), error);
        if (error)
            throw EInOutError("the earlier report " + link.string() + " cannot be moved aside: " + error.message());
    }
    const fs::path target = fs::path(folder).parent_path() == runs ? fs::path(jobName + ".runs") / name : fs::relative(folder, reports);
    const fs::path temporary = reports / ("." + jobName + ".link-" + std::to_string(::getpid()));
    fs::create_symlink(target, temporary, error);
    if (error == std::errc::file_exists) {
        // left behind by a process of the same number that was killed
        error.clear();
        fs::remove(temporary, error);
        fs::create_symlink(target, temporary, error);
    }
    if (!error)
        fs::rename(temporary, link, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw EInOutError("the report " + folder + " cannot be made the report of " + jobName + ": " + error.message());
    }
    if (direct) {
        if (FILE* done = std::fopen((runs / (".done-" + name)).c_str(), "w"))
            std::fclose(done);
        RemoveStaleRuns(runs, fs::path(folder));
    }
}

} // namespace kvtr::demodb
