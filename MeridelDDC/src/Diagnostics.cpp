/*
 * Appends diagnostics text to files registered with a level, opening and closing the file each
 * time. A message passes shouldLogFile, is formatted into a fixed buffer where needed, and reaches
 * appendText, which opens the file through openLogFile. The lock in enableMap guards both the
 * levels and the path prefix; it is not recursive, so it must be free whenever a file is opened. A
 * file has to be registered before its first message, because messages for unknown names are
 * dropped. The functions at the end work out the private folder and log to the main file in it.
 */
#include "Diagnostics.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace meridel {

namespace {

constexpr size_t kMaxPrefix = 255;
constexpr size_t kMaxFullPath = 511;
constexpr size_t kFormatBuffer = 1024;

// Guarded by enableMap.lock like the map.
char filePath[kMaxPrefix + 1] = {};

// Joins prefix and name without adding a separator, so a prefix that names a folder must end in a
// slash. A result over 511 characters becomes an empty string, which openLogFile treats as
// failure.
std::string fullPath(const char* file)
{
    std::string path;
    {
        std::lock_guard<std::mutex> hold(enableMap.lock);
        path = filePath;
    }
    path += file;
    if (path.size() > kMaxFullPath)
        return std::string();
    return path;
}

bool folderForFile(const std::string& path);

// Opens for appending (or truncating) without following a link at the last component, so a link
// planted in the folder never redirects our lines.
FILE* openLogFile(const char* file, bool truncate)
{
    const std::string path = fullPath(file);
    // The folder comes first because open can create the file but not the directories above it.
    if (path.empty() || !folderForFile(path))
        return nullptr;
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (truncate ? O_TRUNC : O_APPEND);
    // The mode counts only when this call creates the file; an existing one keeps its own.
    const int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0)
        return nullptr;
    FILE* stream = ::fdopen(fd, truncate ? "w" : "a");
    // Without a stream nothing else owns the descriptor, so it is closed here; otherwise the
    // caller's fclose closes both.
    if (!stream)
        ::close(fd);
    return stream;
}

int appendText(const char* file, const char* text)
{
    FILE* stream = openLogFile(file, false);
    if (!stream)
        return 0;
    std::fputs(text, stream);
    std::fclose(stream);
    return 1;
}

const char* levelText(LogLevel level)
{
    switch (level) {
    case kLogError:
        return "ERROR (Prints all errors)\n\n";
    case kLogWarn:
        return "WARN (Prints all warnings, and errors)\n\n";
    case kLogMessage:
        return "MESSAGE (Prints all messages, warnings, and errors)\n\n";
    case kLogAll:
        return "ALL (Prints all messages, warnings, errors, and undesignated messages)\n\n";
    // Only the exact constants have a text: level 50 ends up here, although shouldLogFile admits
    // errors and warnings for it.
    default:
        return "UNDESIGNATED LOG LEVEL\n\n";
    }
}

int formattedAt(const char* file, LogLevel level, const char* format, va_list arguments)
{
    // Tested ahead of the formatting to spare that work. A filtered message is no failure, hence
    // 1.
    if (!shouldLogFile(file, level))
        return 1;
    return LogVFFPrintf(file, level, format, arguments);
}

bool privateFolder(const std::string& folder)
{
    // EEXIST is also what a plain file or a link of that name gives, so lstat, which does not
    // follow links, decides next.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    // Takes away access for group and others: for mode 0755 the masked bits are 055, and the
    // folder is set to 0700.
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return false;
    return true;
}

// Makes the directory that ends before each slash, starting at index 1 to pass over the root.
// "/s/Zevrin/" makes "/s" and then "/s/Zevrin"; without the final slash the last component would
// not be made.
bool makeParents(const std::string& folder)
{
    for (size_t at = 1; at < folder.size(); ++at) {
        if (folder[at] != '/')
            continue;
        const std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// $XDG_STATE_HOME/Zevrin (else ~/.local/state/Zevrin), without its last slash; empty without a home.
std::string diagnosticsFolderPath()
{
    // A relative value is passed over as if it were unset, and HOME must be absolute too.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return std::string(state) + "/Zevrin";
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/')
        return std::string();
    return std::string(home) + "/.local/state/Zevrin";
}

// A file about to be written in the diagnostics folder needs the folder, private; false when it cannot
// be had. Files elsewhere need nothing.
bool folderForFile(const std::string& path)
{
    const std::string folder = diagnosticsFolderPath();
    // Only files directly in the folder qualify. Comparing with the slash included keeps a sibling
    // such as "Zevrin2" from matching, and a further slash means a subfolder.
    if (folder.empty() || path.compare(0, folder.size() + 1, folder + "/") != 0
        || path.find('/', folder.size() + 1) != std::string::npos)
        return true;
    return makeParents(folder + "/") && privateFolder(folder);
}

} // namespace

// Higher levels admit more: a file registered at 40 takes messages of 10 and 40 but not 70. Level
// 0 turns a file off. The name is looked up as passed, without the prefix.
bool shouldLogFile(const char* file, LogLevel level)
{
    if (!file || level == 0)
        return false;
    std::lock_guard<std::mutex> hold(enableMap.lock);
    const auto found = enableMap.levels.find(file);
    if (found == enableMap.levels.end() || found->second == 0)
        return false;
    return found->second >= level;
}

void LoggingEnable(const char* file, LogLevel level)
{
    if (!file)
        return;
    // Has to run before the level is stored, because InitLogFile writes no header for a name
    // already in the map. For such a name only the level changes and the contents stay.
    InitLogFile(file, level);
    std::lock_guard<std::mutex> hold(enableMap.lock);
    enableMap.levels[file] = level;
}

int InitLogFile(const char* file, LogLevel level)
{
    if (!file)
        return 0;
    {
        std::lock_guard<std::mutex> hold(enableMap.lock);
        if (enableMap.levels.count(file))
            return 1;
        if (level == 0) {
            enableMap.levels[file] = 0;
            return 1;
        }
        enableMap.levels[file] = level;
    }
    // The lock has been released by now: fullPath takes it again, and one thread must not lock a
    // std::mutex twice.
    FILE* stream = openLogFile(file, true);
    if (!stream)
        return 0;
    const std::time_t now = std::time(nullptr);
    char when[64] = {};
    ::ctime_r(&now, when);
    std::fprintf(stream, "File: %s\n", file);
    // ctime_r ends its text with a newline, so this leaves a blank line after the date.
    std::fprintf(stream, "Log File Generated: %s\n", when);
    std::fprintf(stream, "Logging Level: %s", levelText(level));
    std::fclose(stream);
    return 1;
}

int LogMessageFunc(const char* file, const char* text, LogLevel level)
{
    if (!shouldLogFile(file, level))
        return 1;
    return appendText(file, text ? text : "");
}

int LogError(const char* file, const char* text) { return LogMessageFunc(file, text, kLogError); }
int LogWarn(const char* file, const char* text) { return LogMessageFunc(file, text, kLogWarn); }
int LogMessage(const char* file, const char* text) { return LogMessageFunc(file, text, kLogMessage); }

int LogErrorFPrintf(const char* file, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int result = formattedAt(file, kLogError, format, arguments);
    va_end(arguments);
    return result;
}

int LogWarnFPrintf(const char* file, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int result = formattedAt(file, kLogWarn, format, arguments);
    va_end(arguments);
    return result;
}

int LogMsgFPrintf(const char* file, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int result = formattedAt(file, kLogMessage, format, arguments);
    va_end(arguments);
    return result;
}

// Cuts the text off at 1023 characters, the buffer's size less the terminator.
int LogVFFPrintf(const char* file, LogLevel level, const char* format, va_list arguments)
{
    char text[kFormatBuffer];
    std::vsnprintf(text, sizeof text, format, arguments);
    return LogMessageFunc(file, text, level);
}

// Writes rows of 16 bytes as hex and as text, with a dot for bytes that do not print. The bytes 41
// 00 give "41 00 " and "A.".
int LogMemDumpGeneric(const char* file, const void* bytes, size_t length, LogLevel level)
{
    if (!shouldLogFile(file, level))
        return 1;
    const auto* data = static_cast<const unsigned char*>(bytes);
    std::string hex, text;
    int result = 1;
    char line[128];
    for (size_t i = 0; i < length; ++i) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02x ", data[i]);
        hex += digits;
        text += std::isprint(data[i]) ? static_cast<char>(data[i]) : '.';
        if (text.size() == 8)
            hex += ' ';
        if (text.size() == 16) {
            std::snprintf(line, sizeof line, "%s |%s|\n", hex.c_str(), text.c_str());
            // One failed append turns the result to 0 for good, while the remaining rows are still
            // tried.
            result &= appendText(file, line);
            hex.clear();
            text.clear();
        }
    }
    // A full row has 16 * 3 + 1 = 49 characters of hex and a space before the bar; padding to 50
    // puts this row's bar in the same column.
    std::snprintf(line, sizeof line, "%-50s|%-16s|\n", hex.c_str(), text.c_str());
    result &= appendText(file, line);
    return result;
}

int LogErrorMemDump(const char* file, const void* bytes, size_t length)
{
    return LogMemDumpGeneric(file, bytes, length, kLogError);
}
int LogWarnMemDump(const char* file, const void* bytes, size_t length)
{
    return LogMemDumpGeneric(file, bytes, length, kLogWarn);
}
int LogMsgMemDump(const char* file, const void* bytes, size_t length)
{
    return LogMemDumpGeneric(file, bytes, length, kLogMessage);
}

// Null clears the prefix, and anything past 255 characters is cut. Names already registered keep
// their levels, as the map does not contain the prefix.
int LogSetPath(const char* prefix)
{
    std::lock_guard<std::mutex> hold(enableMap.lock);
    std::snprintf(filePath, sizeof filePath, "%s", prefix ? prefix : "");
    return 1;
}

FILE* fopenForDataLogging(const char* path, const char* mode)
{
    return std::fopen(path, mode);
}

std::string diagnosticsFolder()
{
    const std::string folder = diagnosticsFolderPath();
    if (folder.empty())
        return folder;
    // Made only once a file is written: asking for a path must leave no empty folder behind.
    struct stat info { };
    // A folder that does not exist yet still gives a usable path, since folderForFile makes it on
    // the first write; other errors give an empty string.
    if (::lstat(folder.c_str(), &info) != 0)
        return errno == ENOENT ? folder + "/" : std::string();
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return std::string();
    return folder + "/";
}

std::string diagnosticsFilePath(const char* name)
{
    const std::string folder = diagnosticsFolder();
    return folder.empty() ? folder : folder + name;
}

std::string mdDiagnosticsFile() { return diagnosticsFilePath("MDDiagnostics.txt"); }
std::string monDiagnosticsFile() { return diagnosticsFilePath("MonDiagnostics.txt"); }

void mdLog(LogLevel level, const char* format, ...)
{
    // The full path is the key in the map, so the main file must be registered under the string
    // mdDiagnosticsFile returns.
    const std::string file = mdDiagnosticsFile();
    if (file.empty() || !shouldLogFile(file.c_str(), level))
        return;
    va_list arguments;
    va_start(arguments, format);
    LogVFFPrintf(file.c_str(), level, format, arguments);
    va_end(arguments);
}

void mdDump(LogLevel level, const void* bytes, size_t length)
{
    const std::string file = mdDiagnosticsFile();
    if (!file.empty())
        LogMemDumpGeneric(file.c_str(), bytes, length, level);
}

} // namespace meridel
