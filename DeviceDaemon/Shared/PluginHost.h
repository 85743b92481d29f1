// The plug-in host role of zvdd-server: loads one bundle and runs its entry for one device.
#ifndef ZEVRINDEVICEDAEMON_PLUGINHOST_H
#define ZEVRINDEVICEDAEMON_PLUGINHOST_H

#include <string>

// The bundle's file name followed by "-plugin": the part after the last '/' or '\'.
std::string pluginHostApplicationName(const std::string& bundlePath);
// argc is at least 5. Returns the process's exit code.
int runPluginHost(int argc, char** argv);

#endif
