// The library's diagnostics files: plain text, each registered with a level; a line is appended
// only when the file's level admits the message's level. Every line is one open-append-close.
#ifndef MERIDEL_DIAGNOSTICS_H
#define MERIDEL_DIAGNOSTICS_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

namespace meridel {

using LogLevel = int32_t;
constexpr LogLevel kLogError = 10;
constexpr LogLevel kLogWarn = 40;
constexpr LogLevel kLogMessage = 70;
constexpr LogLevel kLogAll = 99999;

// File name (as registered) to level; one of the library's three static objects.
struct LogEnableMap {
    std::mutex lock;
    std::map<std::string, LogLevel> levels;
};
extern LogEnableMap enableMap;

bool shouldLogFile(const char* file, LogLevel level);
void LoggingEnable(const char* file, LogLevel level);
int InitLogFile(const char* file, LogLevel level);
int LogMessageFunc(const char* file, const char* text, LogLevel level);
int LogError(const char* file, const char* text);
int LogWarn(const char* file, const char* text);
int LogMessage(const char* file, const char* text);
int LogErrorFPrintf(const char* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
int LogWarnFPrintf(const char* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
int LogMsgFPrintf(const char* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
int LogVFFPrintf(const char* file, LogLevel level, const char* format, va_list arguments)
    __attribute__((format(printf, 3, 0)));
int LogMemDumpGeneric(const char* file, const void* bytes, size_t length, LogLevel level);
int LogErrorMemDump(const char* file, const void* bytes, size_t length);
int LogWarnMemDump(const char* file, const void* bytes, size_t length);
int LogMsgMemDump(const char* file, const void* bytes, size_t length);
int LogSetPath(const char* prefix);
FILE* fopenForDataLogging(const char* path, const char* mode);

// The private folder of the diagnostics files: $XDG_STATE_HOME/Zevrin/ (else ~/.local/state/Zevrin/),
// mode 0700, made when the first file in it is written; empty when there is no home or the path is
// taken by something not a folder of ours.
std::string diagnosticsFolder();
// diagnosticsFolder() + name; empty when the folder is unusable.
std::string diagnosticsFilePath(const char* name);
// The library's main diagnostics file ("MDDiagnostics.txt") and the display report ("MonDiagnostics.txt").
std::string mdDiagnosticsFile();
std::string monDiagnosticsFile();

// A formatted line for the main diagnostics file at the level.
void mdLog(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void mdDump(LogLevel level, const void* bytes, size_t length);

} // namespace meridel

#endif
