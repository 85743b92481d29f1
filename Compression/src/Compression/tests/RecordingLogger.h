// A logger that keeps its lines, so tests can check the exact messages the library gives.
#pragma once

#include "Lutpack/Logger.h"

#include <string>
#include <utility>
#include <vector>

class RecordingLogger : public compression::ILogger {
public:
    void initialize() override { }
    void log(LogLevel level, const std::string& message) override { lines.emplace_back(level, message); }
    void finalize() override { }
    void setLevel(LogLevel level) override { m_level = level; }
    LogLevel getLevel() const override { return m_level; }

    // True when a line at this level begins with the text.
    bool has(LogLevel level, const std::string& start) const
    {
        for (const auto& line : lines)
            if (line.first == level && line.second.rfind(start, 0) == 0)
                return true;
        return false;
    }
    bool hasAny(LogLevel level) const
    {
        for (const auto& line : lines)
            if (line.first == level)
                return true;
        return false;
    }
    std::string all() const
    {
        std::string text;
        for (const auto& line : lines)
            text += std::to_string(int(line.first)) + " " + line.second + "\n";
        return text;
    }

    std::vector<std::pair<LogLevel, std::string>> lines;

private:
    LogLevel m_level = Warning;
};
