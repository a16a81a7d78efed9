/*
 * Sets an environment variable for one scope and restores its earlier value, or removes it if it
 * had none.
 */
#include "support/ScopedEnv.h"

#include <cstdlib>

namespace kvtr::test {

ScopedEnv::ScopedEnv(const char* name, const std::string& value)
    : m_name(name)
{
    if (const char* old = std::getenv(name))
        m_old = old;
    setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv()
{
    if (m_old)
        setenv(m_name.c_str(), m_old->c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

} // namespace kvtr::test
