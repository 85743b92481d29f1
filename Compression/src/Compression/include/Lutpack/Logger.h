// The logger interface of the library and its console implementation.
#pragma once

#include "LutpackExport.h"

#include <string>

namespace compression {

class LUTPACK_EXPORT ILogger {
public:
    enum LogLevel : int {
        Critical = 0,
        Error = 1,
        Warning = 2,
        Info = 3,
        Debug = 4,
        Verbose = 5,
    };

    virtual ~ILogger() = default;
    virtual void initialize() = 0;
    virtual void log(LogLevel level, const std::string& message) = 0;
    virtual void finalize() = 0;
    virtual void setLevel(LogLevel level) = 0;
    virtual LogLevel getLevel() const = 0;
};

// Writes every message to standard output, one line each; the level is kept but filters nothing.
class LUTPACK_EXPORT ConsoleLogger : public virtual ILogger {
public:
    explicit ConsoleLogger(LogLevel level = Warning)
        : m_level(level)
    {
    }

    void initialize() override;
    void log(LogLevel level, const std::string& message) override;
    void finalize() override { }
    void setLevel(LogLevel level) override { m_level = level; }
    LogLevel getLevel() const override { return m_level; }

    static void print(LogLevel level, const std::string& text);

private:
    LogLevel m_level;
};

} // namespace compression
