#pragma once

#include <string>

// Receives the lines of the log streams it is attached to. Both calls arrive on the writer's
// thread while the stream holds its lock, so an observer must not write into that same stream.
class ILogMessageObserver {
public:
    virtual ~ILogMessageObserver() = default;

    // One log line, UTF-8 encoded, without time stamp or line break.
    virtual void update(const std::string& text) = 0;
    virtual void updateStatus(int code) = 0;
};
