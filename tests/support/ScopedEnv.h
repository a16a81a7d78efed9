#pragma once
// An environment variable set for one test and restored when the test ends.

#include <optional>
#include <string>

namespace kvtr::test {

class ScopedEnv {
public:
    /// Sets name to value; the old value (or its absence) comes back in the destructor.
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

} // namespace kvtr::test
