// Sets or clears an environment variable for the scope, then puts back what was there.
#ifndef VELQUOR_SCOPEDENV_H
#define VELQUOR_SCOPEDENV_H

#include <cstdlib>
#include <optional>
#include <string>

class ScopedEnv {
public:
    // A null value clears the variable.
    ScopedEnv(std::string name, const char* value)
        : m_name(std::move(name))
    {
        if (const char* old = std::getenv(m_name.c_str()))
            m_old = old;
        if (value)
            ::setenv(m_name.c_str(), value, 1);
        else
            ::unsetenv(m_name.c_str());
    }
    ~ScopedEnv()
    {
        if (m_old)
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

#endif
