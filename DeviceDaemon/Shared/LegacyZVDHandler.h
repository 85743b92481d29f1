// The legacy client watcher: a table of the machine's running processes, polled once a second on a
// thread of its own; each process found ended is reported to the listener unless its name is on the
// ignore list ("pignores" of the framework's resources).
#ifndef ZEVRINDEVICEDAEMON_LEGACYZVDHANDLER_H
#define ZEVRINDEVICEDAEMON_LEGACYZVDHANDLER_H

#include <pthread.h>
#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_set>

class LegacyZVDHandler;

class ILegacyZVDHandler {
public:
    virtual ~ILegacyZVDHandler() = default;
    virtual void legacyHandlerProcessDidDie(LegacyZVDHandler* handler) = 0;
};

class AProcess {
public:
    static constexpr size_t kNameSize = 1024;
    AProcess(int32_t pid, const char* name);
    ~AProcess();
    AProcess(const AProcess&) = delete;
    AProcess& operator=(const AProcess&) = delete;

    // Signal 0: only "no such process" counts as ended (another user's process answers EPERM).
    bool isRunning() const;
    int32_t pid() const { return mPid; }
    const char* name() const { return mName; }

private:
    int32_t mPid;
    char mName[kNameSize];
};

class LegacyZVDHandler {
public:
    virtual bool HandleLaunches() = 0;
    virtual ~LegacyZVDHandler() = default;
    static LegacyZVDHandler* CreateInstance(ILegacyZVDHandler* listener);

protected:
    explicit LegacyZVDHandler(ILegacyZVDHandler* listener)
        : mListener(listener)
    {
    }
    ILegacyZVDHandler* mListener;
};

class LegacyZVDHandlerLinux : public LegacyZVDHandler {
public:
    static constexpr size_t kIgnoredNameBytes = 15;

    // ignoreListPath: the "pignores" property list; empty takes the framework's own.
    explicit LegacyZVDHandlerLinux(ILegacyZVDHandler* listener, const std::string& ignoreListPath = std::string());
    ~LegacyZVDHandlerLinux() override;

    bool HandleLaunches() override;
    bool getIsWatching();
    void setIsWatching(bool watching);
    size_t ignoredNameCount() const { return mIgnoredNames.size(); }
    bool isTracking(pid_t pid);

    // One pass of the watch loop, for the thread and the tests.
    void clearDeadProcesses();
    void updateProcessList();

protected:
    virtual void didFindDeadProcess(AProcess* process);

private:
    static void* _processWatchThread(void* watcher);
    void processWatchThread();
    void loadIgnoredNames(const std::string& path);

    pthread_mutex_t mLock;
    bool mIsWatching = false;
    std::map<int, std::unique_ptr<AProcess>> mProcesses;
    std::unordered_set<std::string> mIgnoredNames;
};

// Logs "Starting ignore handler", makes the watcher and starts it; the watcher lives as long as the
// process.
bool HandleLegacyApplications(ILegacyZVDHandler* listener);

// The framework's resource folder: share/ZevrinDevice beside or above the running executable.
std::string zevrinDeviceResourcePath(const char* name);

#endif
