// The library's exception: a broken precondition of a core function (a missing logger). Callers of
// the core catch it by this type, so its type information lives in the library alone.
#pragma once

#include "LutpackExport.h"

#include <exception>
#include <string>
#include <utility>

namespace compression {

class LUTPACK_EXPORT Exception : public std::exception {
public:
    explicit Exception(std::string message)
        : m_message(std::move(message))
    {
    }
    ~Exception() override;
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

} // namespace compression
