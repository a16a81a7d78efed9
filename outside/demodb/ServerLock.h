#pragma once
// One queue-serving kvtrserver per installation: it holds a lock on <installation>/kvtrserver.pid
// (with its process number inside) for as long as it serves.

#include <string>

namespace kvtr::demodb {

class ServerLock {
public:
    explicit ServerLock(const std::string& installation);
    ~ServerLock();
    ServerLock(const ServerLock&) = delete;
    ServerLock& operator=(const ServerLock&) = delete;

    /// Takes the lock and writes this process's number; false when another process holds it.
    bool TryTake();

    /// The process serving the installation, 0 when none does.
    static int ServingProcess(const std::string& installation);
    static std::string PathOf(const std::string& installation);

private:
    std::string m_path;
    int m_fd = -1;
};

} // namespace kvtr::demodb
