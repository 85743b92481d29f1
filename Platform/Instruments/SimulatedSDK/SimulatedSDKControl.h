// Scripting the SDK stand-ins from a test: a file of "key=value" lines in the simulation's runtime
// folder that the stand-in of that family rereads on every call, and its message thread watches.
//   position=<SensorPosition>  positionCode=<n>  modes=<AvailableMeasurementModes>  samples=<n>
//   IsPhoto=<text>  identifier=<text>  patch=<page>,<row>,<column>  button=<counter>
//   error.<Function>=<code>  error.Calibrate.<mode>=<code>
#ifndef INSTRUMENTS_SIMULATEDSDKCONTROL_H
#define INSTRUMENTS_SIMULATEDSDKCONTROL_H

#include <cstdlib>
#include <fstream>
#include <string>

#include <stdio.h>

namespace Instruments {

// "Ateliox" or "Pocketa".
inline std::string simulatedSDKScriptPath(const std::string& family)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return std::string(runtime ? runtime : "/tmp") + "/Velquor-SDK-" + family;
}

// Written whole (temporary file + rename), readable by the daemon's user.
inline bool writeSimulatedSDKScript(const std::string& family, const std::string& text)
{
    const std::string path = simulatedSDKScriptPath(family);
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << text;
        if (!out)
            return false;
    }
    return ::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace Instruments

#endif
