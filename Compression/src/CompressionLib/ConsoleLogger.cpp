/*
 * Writes log messages to standard output, one printf call per message, with a label for the level.
 * The level picks a whole format string, and the message goes in as its argument.
 */
#include "Lutpack/Logger.h"

#include <cstdio>

namespace compression {

namespace {

// Each format holds exactly one %s. The labels are padded to one width, so that messages line up.
// Values outside the enumeration fall through to the last return.
const char* levelFormat(ILogger::LogLevel level)
{
    switch (level) {
    case ILogger::Critical:
        return "Critical : %s\n";
    case ILogger::Error:
        return "Error    : %s\n";
    case ILogger::Warning:
        return "Warning  : %s\n";
    case ILogger::Info:
        return "Info     : %s\n";
    case ILogger::Debug:
        return "Debug    : %s\n";
    case ILogger::Verbose:
        return "Verbose  : %s\n";
    }
    return "Unknown  : %s\n";
}

const char* levelName(ILogger::LogLevel level)
{
    switch (level) {
    case ILogger::Critical:
        return "Critical";
    case ILogger::Error:
        return "Error";
    case ILogger::Warning:
        return "Warning";
    case ILogger::Info:
        return "Info";
    case ILogger::Debug:
        return "Debug";
    case ILogger::Verbose:
        return "Versbose";
    }
    return "Unknown";
}

} // namespace

void ConsoleLogger::print(LogLevel level, const std::string& text)
{
    // One call per line, so lines of concurrent calls never mix within a line.
    std::printf(levelFormat(level), text.c_str());
}

void ConsoleLogger::initialize()
{
    std::printf("Console logger: %s level\n", levelName(m_level));
}

// Prints whatever the level is; m_level is not consulted here.
void ConsoleLogger::log(LogLevel level, const std::string& message)
{
    print(level, message);
}

} // namespace compression
