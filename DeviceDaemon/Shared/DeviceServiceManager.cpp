#include "DeviceServiceManager.h"

#include <signal.h>
#include <sys/epoll.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdlib>

#include "DeviceClient.h"
#include "DeviceServer.h"
#include "RunLoop.h"
#include "ZevrinDevice/ZVLog.h"

#include "ZevrinDevice/ZVLibrary.h"

DeviceServiceManager::DeviceServiceManager(DeviceServer* server)
    : mServer(server)
{
    installSignalHandling();
}

DeviceServiceManager::~DeviceServiceManager()
{
    if (mSignalFd >= 0) {
        RunLoop::main().removeDescriptor(mSignalFd);
        close(mSignalFd);
    }
}

void DeviceServiceManager::installSignalHandling()
{
    signal(SIGPIPE, SIG_IGN);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGCHLD);
    // Blocked, so both reach the daemon only as a readable descriptor on its loop.
    const int blocked = sigprocmask(SIG_BLOCK, &set, nullptr);
    mSignalFd = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (blocked != 0 || mSignalFd < 0) {
        ZVLogError("Assertion failed: signalfd >= 0");
        std::abort();
    }
    if (!RunLoop::main().addDescriptor(mSignalFd, EPOLLIN, [this](uint32_t) { handleSignal(); })) {
        ZVLogError("Assertion failed: signal source added to the run loop");
        std::abort();
    }
}

void DeviceServiceManager::handleSignal()
{
    signalfd_siginfo info {};
    for (;;) {
        const ssize_t n = read(mSignalFd, &info, sizeof info);
        if (n < 0 && errno == EINTR)
            continue;
        if (n != ssize_t(sizeof info))
            return;
        if (info.ssi_signo == SIGCHLD) {
            reapChildren();
        } else if (info.ssi_signo == SIGTERM && !mStopping) {
            // Only the first SIGTERM acts; later ones are read and dropped.
            mStopping = true;
            prepareForSuspend();
            RunLoop::main().stop();
        }
    }
}

void DeviceServiceManager::reapChildren()
{
    // Several children may end under one SIGCHLD: reap until none is left.
    for (;;) {
        int status = 0;
        const pid_t pid = waitpid(-1, &status, WNOHANG);
        if (pid <= 0)
            return;
        mChildStatus[pid] = status;
        for (auto it = mLaunched.begin(); it != mLaunched.end(); ++it) {
            if (it->second == pid) {
                mLaunched.erase(it);
                break;
            }
        }
    }
}

int DeviceServiceManager::childStatus(pid_t pid) const
{
    auto it = mChildStatus.find(pid);
    return it == mChildStatus.end() ? -1 : it->second;
}

pid_t DeviceServiceManager::launchedProcessForPath(const char* path) const
{
    auto it = path ? mLaunched.find(path) : mLaunched.end();
    return it == mLaunched.end() ? -1 : it->second;
}

void DeviceServiceManager::start()
{
    prepareForResume();
}

void DeviceServiceManager::stop()
{
    prepareForSuspend();
}

void DeviceServiceManager::prepareForSuspend()
{
    ZVLogDebug("[DeviceServiceManager] - prepareForSuspend\n");
    ZVLogDebug("[DeviceServiceManager] - prepareForSuspend completed\n");
}

void DeviceServiceManager::prepareForResume()
{
    ZVLogDebug("[DeviceServiceManager] - prepareForResume\n");
    if (ZVGetBonjourEnabled())
        ZVLogInfo("[DeviceServiceManager] - starting up bonjour\n");
    else
        ZVLogInfo("[DeviceServiceManager] - running with bonjour off\n");
}

void DeviceServiceManager::pluginSocketConnected(DeviceClient* client)
{
    ZVLogDebug("[DeviceServiceManager::pluginSocketConnected] %s\n", client->name().c_str());
}

void DeviceServiceManager::pluginSocketDisconnected(const char* path)
{
    ZVLogDebug("[DeviceServiceManager::pluginSocketDisconnected] %s\n", path);
}

void DeviceServiceManager::clientSocketDisconnected(const char* uid)
{
    ZVLogDebug("[DeviceServiceManager::clientSocketDisconnected] - %s\n", uid);
}

void DeviceServiceManager::updateHandlersNeedingUnproxy()
{
    // Takes no action: whether a dead legacy process should lead to an unproxy pass is open.
}
