// The framework's log, shared by the programs, the daemon and the plug-ins. Lines below the current
// level are dropped; the rest go to standard error, or to the sink a program installs.
#ifndef ZEVRINDEVICE_ZVLOG_H
#define ZEVRINDEVICE_ZVLOG_H

#include <stdarg.h>

#include "ZVBase.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int ZVLogLevel;
enum {
    kZVLogLevelRuntime = 0,
    kZVLogLevelDebug = 1,
    kZVLogLevelInfo = 2,
    kZVLogLevelWarning = 3,
    kZVLogLevelError = 4
};

// A named log (the category shown in its lines). One object per name for the run: it need not be
// released. Null for an empty or missing name.
typedef struct ZVLogObject* ZVLogRef;
ZV_API ZVTypeID ZVLogGetTypeID(void);
ZV_API ZVLogRef ZVLogCreate(const char* category);

// The level from which lines are written; kZVLogLevelInfo unless the environment variable ZV_LOG_LEVEL
// holds a level number. Values outside the range are clamped.
ZV_API ZVLogLevel ZVLogGetLevel(void);
ZV_API void ZVLogSetLevel(ZVLogLevel level);

// printf formats. A null log writes under the framework's own category. A trailing line end of the
// text is dropped: every call makes one line.
ZV_API void ZVLogWithLevel(ZVLogRef log, ZVLogLevel level, const char* format, ...) ZV_PRINTF(3, 4);
ZV_API void ZVLogWithLevelV(ZVLogRef log, ZVLogLevel level, const char* format, va_list arguments);
ZV_API void ZVLogRuntime(const char* format, ...) ZV_PRINTF(1, 2);
ZV_API void ZVLogDebug(const char* format, ...) ZV_PRINTF(1, 2);
ZV_API void ZVLogInfo(const char* format, ...) ZV_PRINTF(1, 2);
ZV_API void ZVLogWarning(const char* format, ...) ZV_PRINTF(1, 2);
ZV_API void ZVLogError(const char* format, ...) ZV_PRINTF(1, 2);

// One error line for input refused from outside: "<what>: <reason> (<size> bytes)". Lines of one what
// and reason come at most once a second, so that a peer cannot fill the log; the next line that comes
// counts the ones held back in between. what and reason are fixed texts of the caller.
ZV_API void ZVLogRefusal(const char* what, const char* reason, unsigned long long size);
// The clock in seconds that paces refusal lines (null: the monotonic clock), and forgetting which lines
// were paced; for tests.
typedef double (*ZVLogClock)(void* context);
ZV_API void ZVLogSetRefusalClock(ZVLogClock clock, void* context);
ZV_API void ZVLogResetRefusals(void);

// Where the lines go instead of standard error: the sink gets the category, the level and the text
// without its line end, one call at a time. Null restores standard error.
typedef void (*ZVLogSink)(void* context, const char* category, ZVLogLevel level, const char* text);
ZV_API void ZVLogSetSink(ZVLogSink sink, void* context);

// The name every line carries; null (the start) means the program's own short name. Set it before the
// first line.
ZV_API extern const char* ZEVRIN_DEVICE_APP_NAME;

// Lines go to the file at path instead of standard error (appended; the folder is made, private). Null
// picks "<application name>.log" in the programs' log folder ($XDG_STATE_HOME/Velquor, else
// ~/.local/state/Velquor). False, with standard error kept, when the file cannot be opened.
// A file that has grown to the size cap is moved to "<path>.1" (replacing the one before) and a new
// one begun.
ZV_API bool ZVLogSetOutputFile(const char* path);
// Closes the log file: lines go to standard error again.
ZV_API void ZVLogCloseOutputFile(void);
// The log file's size cap in bytes; kZVLogDefaultFileCap unless the environment variable
// ZV_LOG_MAX_BYTES holds a number. 0 keeps the file growing.
enum { kZVLogDefaultFileCap = 8 << 20 };
ZV_API unsigned long long ZVLogGetFileCap(void);
ZV_API void ZVLogSetFileCap(unsigned long long bytes);
// The framework's version, the build revision and the kernel release, one line.
ZV_API void ZVLogBuildInformationForPlatform(const void* bundle);

#ifdef __cplusplus
}
#endif

#endif
