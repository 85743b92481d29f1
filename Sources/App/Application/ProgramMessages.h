// Where the program's messages go: its standard error holds warnings and errors only. Qt's debug
// and information messages are off (QT_LOGGING_RULES turns them on again, "default.debug=true");
// the device framework's lines go to the device log "<application name>DeviceLogger.txt", its
// warnings and errors also to standard error. What the picture readers were told by Qt's picture
// plug-ins, and the colour engine's lines, go to the main log "<application name>Logger.txt".
#ifndef VELQUOR_PROGRAMMESSAGES_H
#define VELQUOR_PROGRAMMESSAGES_H

#include "ZevrinDevice/ZVLog.h"

class QString;

// For the run of program_main: installed by the constructor, taken away again by the destructor, so
// that a test that runs the program in its own process gets its messages back as they were.
class ProgramMessageRouting {
public:
    ProgramMessageRouting();
    ~ProgramMessageRouting();
    ProgramMessageRouting(const ProgramMessageRouting&) = delete;
    ProgramMessageRouting& operator=(const ProgramMessageRouting&) = delete;
};
// The device log's file name for the running application.
QString deviceLogName();
// The sink installProgramMessageRouting gives the device framework.
void routeFrameworkLine(void* context, const char* category, ZVLogLevel level, const char* text);

#endif
