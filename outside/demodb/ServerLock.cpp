/*
 * Keeps one serving process per installation by an advisory flock on a pid file. TryTake takes an
 * exclusive lock and keeps the descriptor open until the object is destroyed. ServingProcess can
 * be called from any process: it probes the same file with a non-blocking shared lock and reads
 * the number only when that probe is refused.
 */
#include "demodb/ServerLock.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace kvtr::demodb {

ServerLock::ServerLock(const std::string& installation)
    : m_path(PathOf(installation))
{
}

ServerLock::~ServerLock()
{
    // Closing this descriptor is what gives up the lock TryTake took.
    if (m_fd >= 0)
        ::close(m_fd);
}

std::string ServerLock::PathOf(const std::string& installation)
{
    return (std::filesystem::path(installation) / "kvtrserver.pid").string();
}

bool ServerLock::TryTake()
{
    m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0)
        return false;
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Truncating first drops the digits of a longer number an earlier server left; a failed write
    // is only reported, because the lock alone decides who serves.
    if (::ftruncate(m_fd, 0) != 0 || ::write(m_fd, pid.data(), pid.size()) != static_cast<ssize_t>(pid.size()))
        std::fprintf(stderr, "kvtrserver: the process number cannot be written to %s\n", m_path.c_str());
    return true;
}

int ServerLock::ServingProcess(const std::string& installation)
{
    const std::string path = PathOf(installation);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int pid = 0;
    // The lock, not the file, tells whether a server serves: a server that died left the file.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        char text[32] = {};
        if (::pread(fd, text, sizeof text - 1, 0) > 0)
            pid = std::atoi(text);
        // A held lock with no readable number still means a server runs, so -1 is answered instead
        // of the 0 that means none.
        if (pid <= 0)
            pid = -1;
    }
    ::close(fd);
    return pid;
}

} // namespace kvtr::demodb
