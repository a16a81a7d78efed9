// kvtrserver: the report server as a process of its own. It runs the work queue of one
// installation: jobs of the queue at once, jobs with a set time when it comes, periodic jobs at
// each of their run moments.
//   kvtrserver [--home DIR]          serve until stopped (SIGTERM, or kvtrserver --stop)
//   kvtrserver [--home DIR] --once   make what is due now, then exit
//   kvtrserver [--home DIR] --stop   stop the server of the installation
// The installation is DIR, else $KVTR_HOME, else ~/.kvtr58. The server writes its log to
// <installation>/Log/kvtrserver.log.

#include "appserver/QueueRunner.h"
#include "appserver/QueueSettings.h"
#include "demodb/ReportWorker.h"
#include "appserver/RunAnnouncer.h"
#include "demodb/ServerLock.h"

#include "demodb/Installation.h"

#include <QCoreApplication>
#include <QDateTime>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using namespace kvtr;

// Written by the SIGTERM and SIGINT handler and passed to runner.Serve, which serves until it
// turns true; it is atomic so the serving thread sees the handler's write.
std::atomic<bool> stopRequested{false};

void RequestStop(int)
{
    stopRequested = true;
}

const char* const Usage = "usage: kvtrserver [--home DIR] [--once | --stop]\n";

std::string ProgramPath()
{
    // Resolves the running executable through Linux's /proc; canonical throws when it cannot,
    // which main reports as an error with exit code 1.
    return std::filesystem::canonical("/proc/self/exe").string();
}

// The log of a serving server: standard error appended to <installation>/Log/kvtrserver.log.
void WriteToLog(const demodb::Installation& installation)
{
    std::error_code error;
    // The error is ignored: a folder that cannot be made makes the open below fail, and standard
    // error then stays where it was.
    std::filesystem::create_directories(installation.LogFolder(), error);
    const std::string path = (std::filesystem::path(installation.LogFolder()) / "kvtrserver.log").string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
        ::dup2(fd, 2);
        ::close(fd);
    }
}

int Stop(const std::string& home)
{
    // A positive answer is the serving process, 0 means none serves; any other answer exits with
    // 1, while "none" exits with 0.
    const int pid = demodb::ServerLock::ServingProcess(home);
    if (pid <= 0) {
        std::printf("kvtrserver: no server serves %s\n", home.c_str());
        return pid == 0 ? 0 : 1;
    }
    ::kill(pid, SIGTERM);
    // Polls every 100 ms for at most 300 rounds, the 30 s named in the failure message.
    for (int i = 0; i < 300 && demodb::ServerLock::ServingProcess(home) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (demodb::ServerLock::ServingProcess(home) != 0) {
        std::fprintf(stderr, "kvtrserver: the server of %s (process %d) did not stop within 30 s\n", home.c_str(), pid);
        return 1;
    }
    std::printf("kvtrserver: the server of %s (process %d) stopped\n", home.c_str(), pid);
    return 0;
}

int Serve(const demodb::Installation& installation, bool once)
{
    const appserver::QueueSettings settings = appserver::QueueSettings::Read(installation.Folder());
    demodb::ServerLock lock(installation.Folder());
    // Only a serving server takes the lock, so --once may run beside one; a second serving server
    // reports the first and exits with 0.
    if (!once && !lock.TryTake()) {
        std::printf("kvtrserver: a server serves %s already (process %d)\n", installation.Folder().c_str(),
                    demodb::ServerLock::ServingProcess(installation.Folder()));
        return 0;
    }
    appserver::QueueRunner runner(installation.Folder(), settings, ProgramPath());
    runner.SetAnnouncer(appserver::RunAnnouncer(installation.Folder()));
    if (runner.Clock().ZoneUnknown())
        std::fprintf(stderr, "kvtrserver: the time zone \"%s\" is unknown; the machine's zone is used\n", settings.TimeZone.c_str());
    if (once) {
        const int runs = runner.RunDue();
        std::printf("kvtrserver: %d run%s made\n", runs, runs == 1 ? "" : "s");
        return 0;
    }
    // The log path is printed on standard output before WriteToLog redirects standard error to
    // that file; the flush gets the line out at once even when standard output is a pipe.
    const std::string log = (std::filesystem::path(installation.LogFolder()) / "kvtrserver.log").string();
    std::printf("kvtrserver: serving %s (process %d), log %s\n", installation.Folder().c_str(), ::getpid(), log.c_str());
    std::fflush(stdout);
    WriteToLog(installation);
    std::fprintf(stderr, "%s kvtrserver: serving %s (process %d) as %s\n",
                 QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8().constData(), installation.Folder().c_str(), ::getpid(),
                 runner.Owner().c_str());
    // Blocks until RequestStop sets the flag.
    runner.Serve(stopRequested);
    std::fprintf(stderr, "%s kvtrserver: stopped\n", QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8().constData());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string home;
    bool once = false;
    bool stop = false;
    for (int i = 1; i < argc; ++i) {
        // --worker is checked first in every round and returns at once, so arguments after its
        // value are never read.
        if (std::strcmp(argv[i], "--worker") == 0 && i + 1 < argc)
            return kvtr::demodb::RunWorker(argv[i + 1]);
        // A --home with no value after it falls through to the usage text and exit code 2; --help
        // prints it to standard output and exits with 0.
        if (std::strcmp(argv[i], "--home") == 0 && i + 1 < argc) {
            home = argv[++i];
        } else if (std::strcmp(argv[i], "--once") == 0) {
            once = true;
        } else if (std::strcmp(argv[i], "--stop") == 0) {
            stop = true;
        } else {
            std::fputs(Usage, std::strcmp(argv[i], "--help") == 0 ? stdout : stderr);
            return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
        }
    }
    try {
        const kvtr::demodb::Installation installation(home.empty() ? kvtr::demodb::Installation::DefaultFolder() : home);
        // --stop runs before any setup, so stopping never creates or activates an installation.
        if (stop)
            return Stop(installation.Folder());
        if (!installation.IsSetUp()) {
            kvtr::demodb::Installation::Options options;
            // The library folder of a new installation is the folder of this executable.
            options.LibraryFolder = std::filesystem::path(ProgramPath()).parent_path().string();
            installation.Setup(options);
        }
        installation.Activate();
        std::signal(SIGTERM, RequestStop);
        std::signal(SIGINT, RequestStop);
        // A write to a closed pipe then fails as an error instead of ending the process.
        std::signal(SIGPIPE, SIG_IGN);
        QCoreApplication app(argc, argv);
        return Serve(installation, once);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kvtrserver: %s\n", e.what());
        return 1;
    }
}
