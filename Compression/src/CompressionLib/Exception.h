// The library's exception: a broken precondition of a core function (a missing logger).
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace compression {

class Exception : public std::exception {
public:
    explicit Exception(std::string message)
        : m_message(std::move(message))
    {
    }
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

} // namespace compression
