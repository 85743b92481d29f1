// The daemon's service manager: signals, sleep and wake, and (as the plug-in handlers arrive) the
// matching of attached hardware to plug-in bundles.
#ifndef ZEVRINDEVICEDAEMON_DEVICESERVICEMANAGER_H
#define ZEVRINDEVICEDAEMON_DEVICESERVICEMANAGER_H

#include <sys/types.h>

#include <map>
#include <string>

class DeviceClient;
class DeviceServer;

class DeviceServiceManager {
public:
    explicit DeviceServiceManager(DeviceServer* server);
    ~DeviceServiceManager();
    DeviceServiceManager(const DeviceServiceManager&) = delete;
    DeviceServiceManager& operator=(const DeviceServiceManager&) = delete;

    void start();
    void stop();
    void prepareForSuspend();
    void prepareForResume();

    void pluginSocketConnected(DeviceClient* client);
    void pluginSocketDisconnected(const char* path);
    void clientSocketDisconnected(const char* uid);
    void updateHandlersNeedingUnproxy();

    // The process launched for the hardware path and still running, or -1.
    pid_t launchedProcessForPath(const char* path) const;
    // The exit status of a reaped child (waitpid's form), or -1 while unknown.
    int childStatus(pid_t pid) const;

private:
    void installSignalHandling();
    void handleSignal();
    void reapChildren();

    DeviceServer* mServer;
    int mSignalFd = -1;
    bool mStopping = false;
    std::map<pid_t, int> mChildStatus;
    std::map<std::string, pid_t> mLaunched;
};

#endif
