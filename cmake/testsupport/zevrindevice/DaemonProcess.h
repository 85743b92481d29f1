// Runs the real zvdd-server for a test (ZVDD_SERVER_PATH names it): a private folder for its state
// (and so its log), its output in files, bounded waits on its exit and on lines of its log.
#ifndef VELQUOR_TESTSUPPORT_DAEMONPROCESS_H
#define VELQUOR_TESTSUPPORT_DAEMONPROCESS_H

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../ReachableMirror.h"
#include "../TestFolder.h"
#include "ZevrinDevice/ZVDeviceCenter.h"
#include "ZevrinDevice/ZVHardware.h"

extern char** environ;

namespace daemontest {

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The processes (other than this one) whose environment holds the entry "NAME=value".
inline std::vector<pid_t> processesWith(const std::string& entry)
{
    std::vector<pid_t> found;
    std::error_code ignored;
    for (const auto& folder : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string name = folder.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos || pid_t(std::stoi(name)) == getpid())
            continue;
        std::string environment = readFile(folder.path().string() + "/environ");
        std::replace(environment.begin(), environment.end(), '\0', '\n');
        if (("\n" + environment).find("\n" + entry + "\n") != std::string::npos)
            found.push_back(pid_t(std::stoi(name)));
    }
    return found;
}

// Polls the condition every few milliseconds up to a bounded total.
inline bool waitUntil(const std::function<bool()>& done, int milliseconds = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return done();
        poll(nullptr, 0, 5);
    }
    return true;
}

// The descriptor of the simulated colorimeter "/sim/lm3/1", as the program's simulation writes it.
inline ZVHardwareDescriptor simulatedColorimeter()
{
    ZVHardwareDescriptor d {};
    d.vendor = 0x9E10;
    d.product = 0x2030;
    std::strcpy(d.deviceClass, "USB");
    std::strcpy(d.name, "lm3");
    std::strcpy(d.serial, "SIM-LM3-1");
    std::strcpy(d.path, "/sim/lm3/1");
    return d;
}

// A port nobody listens on right now.
inline uint16_t freeLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// A connected loopback socket, or -1. from: the source address (127.0.0.1 when null).
inline int connectTo(uint16_t port, const char* from = nullptr)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (from) {
        sockaddr_in source {};
        source.sin_family = AF_INET;
        inet_pton(AF_INET, from, &source.sin_addr);
        if (bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
            close(fd);
            return -1;
        }
    }
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

class DaemonProcess {
public:
    // A test run as root runs the daemon as nobody: a root daemon gives its plug-ins to the console
    // user, and a test machine has none. What nobody needs of a build it cannot enter is placed in
    // the test's folder.
    static constexpr uid_t kNobody = 65534;

    DaemonProcess()
    {
        // In the build's short folder, not the test's TMPDIR: the daemon's user must reach it, and a
        // socket path there stays short. Removed in every case, by the run's last test when killed.
        m_folder = m_place.path();
        m_port = freeLoopbackPort();
        mkdir((m_folder + "/run").c_str(), 0700);
        mkdir((m_folder + "/state").c_str(), 0700);
        mkdir((m_folder + "/tmp").c_str(), 0700);
        if (geteuid() == 0) {
            m_uid = kNobody;
            for (const char* sub : { "", "/run", "/state", "/tmp" }) {
                if (chown((m_folder + sub).c_str(), kNobody, kNobody) != 0)
                    m_uid = 0;
            }
        }
        m_otherUser = m_uid;
        if (m_otherUser != 0) {
            m_mirror = std::make_unique<ReachableMirror>(m_folder + "/mirror");
            m_program = m_mirror->placeBuild(ZVDD_SERVER_PATH);
        }
    }
    // As root only: the daemon itself runs as root and hands its plug-ins to nobody, as a root
    // daemon hands them to the seat's user. Call before start.
    bool runAsRootWithPluginsAsNobody()
    {
        if (m_otherUser == 0)
            return false;
        m_uid = 0;
        m_rootDaemon = true;
        return true;
    }
    // The path the daemon sees for a path a test gave it: its place in the test's folder when the
    // daemon's user could not reach it where it is.
    std::string placedPath(const std::string& path) const
    {
        const bool placed = m_mirror && !path.empty() && path[0] == '/' && !othersCanReach(path)
            && access(path.c_str(), F_OK) == 0;
        return placed ? m_folder + "/mirror" + path : path;
    }
    // A file the daemon or its plug-ins open by a name the test gives them another way (a scene's
    // profile): placed where their user reaches it, and that path.
    std::string reachable(const std::string& path) { return m_mirror ? m_mirror->place(path) : path; }
    // The folder of the lock files the daemon and its plug-ins share (ZV_LOCK_FOLDER).
    std::string lockFolder() const { return m_folder + "/locks"; }
    // The private runtime folder the daemon gets as XDG_RUNTIME_DIR (its hardware folder, its locks).
    std::string runtimeFolder() const { return m_folder + "/run"; }
    ~DaemonProcess()
    {
        stop();
        if (m_trusted)
            ZVDeviceCenterTrustDaemonUser(m_uid, false);
        if (m_folder.empty())
            return;
        // The folder goes in every case; a failed test keeps the end of the daemon's log in its output.
        if (::testing::Test::HasFailure()) {
            const std::string all = log();
            std::cerr << "--- end of " << logPath() << " ---\n"
                      << (all.size() > 8192 ? all.substr(all.size() - 8192) : all) << "\n--- stderr ---\n"
                      << standardError() << std::endl;
        }
        m_place.remove();
    }
    // The program path comes first; null entries are not possible, so count 0 cannot be asked for.
    bool start(std::vector<std::string> args, std::vector<std::string> extraEnvironment = {})
    {
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("XDG_STATE_HOME=", 0) == 0 || entry.rfind("ZV_DEVICE_TEST_PORT=", 0) == 0
                || entry.rfind("XDG_RUNTIME_DIR=", 0) == 0 || entry.rfind("TMPDIR=", 0) == 0)
                continue;
            environment.push_back(entry);
        }
        environment.push_back("XDG_STATE_HOME=" + m_folder + "/state");
        environment.push_back("XDG_RUNTIME_DIR=" + runtimeFolder());
        // The test's own temporary folder is closed to another user (a wrapper such as umockdev-run
        // makes its folder there); what the daemon leaves goes with the test's folder.
        environment.push_back("TMPDIR=" + m_folder + "/tmp");
        environment.push_back("ZV_DEVICE_TEST_PORT=" + std::to_string(m_port));
        environment.push_back("ZVDD_SETTLE_SECONDS=0");
        environment.push_back("ZV_LOG_LEVEL=1");
        environment.push_back("ZV_LOCK_FOLDER=" + lockFolder());
        if (m_rootDaemon)
            environment.push_back("ZVDD_PLUGIN_USER=" + std::to_string(kNobody));
        if (m_mirror) {
            for (std::string& a : args)
                a = m_mirror->place(a);
            for (std::string& e : extraEnvironment)
                e = m_mirror->placeEntry(e);
            const char* old = std::getenv("LD_LIBRARY_PATH");
            const std::string path = m_mirror->libraryPath();
            if (!path.empty())
                extraEnvironment.push_back(
                    "LD_LIBRARY_PATH=" + path + (old && *old ? std::string(":") + old : std::string()));
        }
        // An extra entry replaces a default of the same name (getenv takes the first one).
        for (const std::string& e : extraEnvironment) {
            const std::string name = e.substr(0, e.find('=') + 1);
            environment.erase(std::remove_if(environment.begin(), environment.end(),
                                  [&](const std::string& d) { return d.rfind(name, 0) == 0; }),
                environment.end());
            environment.push_back(e);
        }
        const int out = open((m_folder + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int err = open((m_folder + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        std::string program = m_program;
        if (!m_wrapper.empty()) {
            program = m_wrapper[0];
            args.insert(args.begin(), m_wrapper.begin(), m_wrapper.end());
        }
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : environment)
            envp.push_back(&e[0]);
        envp.push_back(nullptr);
        const uid_t uid = m_uid;
        // The test's own centers talk to a daemon of this user: a client accepts only its own user's.
        if (!m_trusted && uid != 0 && uid != geteuid()) {
            ZVDeviceCenterTrustDaemonUser(uid, true);
            m_trusted = true;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(out, 1);
            dup2(err, 2);
            if (uid != 0 && (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0))
                _exit(126);
            execve(program.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        close(out);
        close(err);
        m_pid = pid > 0 ? pid : -1;
        return m_pid > 0;
    }
    // The server role under a wrapper program (its arguments, then the daemon's path as the last one).
    bool startServerUnder(std::vector<std::string> wrapper, std::vector<std::string> extraEnvironment = {})
    {
        m_wrapper = std::move(wrapper);
        if (m_mirror) {
            for (std::string& a : m_wrapper)
                a = m_mirror->place(a);
        }
        return start({ m_program }, std::move(extraEnvironment))
            && waitForLog("[DeviceServer::serve] - serving 127.0.0.1:") && waitForLog("running with bonjour off");
    }
    // The server role, serving once its log says so.
    bool startServer(std::vector<std::string> extraEnvironment = {})
    {
        return start({ "zvdd-server" }, std::move(extraEnvironment))
            && waitForLog("[DeviceServer::serve] - serving 127.0.0.1:") && waitForLog("running with bonjour off");
    }
    // The exit status in waitpid's form, or -1 when the process did not end in time.
    int waitForExit(int milliseconds = 10000)
    {
        if (m_pid <= 0)
            return m_status;
        waitUntil(
            [this] {
                const pid_t done = waitpid(m_pid, &m_status, WNOHANG);
                if (done == m_pid)
                    m_pid = -1;
                return m_pid <= 0;
            },
            milliseconds);
        return m_pid <= 0 ? m_status : -1;
    }
    void signal(int number)
    {
        if (m_pid > 0)
            kill(m_pid, number);
    }
    void stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            if (waitForExit(10000) == -1) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &m_status, 0);
                m_pid = -1;
            }
        }
    }
    bool running() const { return m_pid > 0 && kill(m_pid, 0) == 0; }
    pid_t pid() const { return m_pid; }
    // The daemon's resident memory now and at its peak so far, in KiB (-1 when it cannot be read).
    long residentKiB() const { return statusKiB("VmRSS:"); }
    long peakResidentKiB() const { return statusKiB("VmHWM:"); }
    // The daemon's user: nobody when the test runs as root (and the daemon is not root's), else the test's.
    uid_t user() const { return m_uid != 0 ? m_uid : geteuid(); }
    uint16_t port() const { return m_port; }
    const std::string& folder() const { return m_folder; }
    std::string logPath() const { return m_folder + "/state/Velquor/zvdd-server.log"; }
    // The file moved aside at the log's size cap, then the current one.
    std::string log() const { return readFile(logPath() + ".1") + readFile(logPath()); }
    std::string standardOutput() const { return readFile(m_folder + "/stdout"); }
    std::string standardError() const { return readFile(m_folder + "/stderr"); }
    bool waitForLog(const std::string& text, int milliseconds = 10000) const
    {
        return waitUntil([&] { return log().find(text) != std::string::npos; }, milliseconds);
    }
    size_t countInLog(const std::string& text) const
    {
        const std::string all = log();
        size_t count = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size()))
            ++count;
        return count;
    }

private:
    long statusKiB(const char* field) const
    {
        const std::string status = readFile("/proc/" + std::to_string(m_pid) + "/status");
        const size_t at = status.find(field);
        return m_pid <= 0 || at == std::string::npos ? -1 : std::atol(status.c_str() + at + std::strlen(field));
    }

    VelquorTest::TestFolder m_place { "zvdd-test", VelquorTest::TestFolder::Place::Short };
    std::string m_folder;
    std::string m_program = ZVDD_SERVER_PATH;
    std::unique_ptr<ReachableMirror> m_mirror;
    std::vector<std::string> m_wrapper;
    uid_t m_uid = 0;
    uid_t m_otherUser = 0;
    bool m_rootDaemon = false;
    bool m_trusted = false;
    uint16_t m_port = 0;
    pid_t m_pid = -1;
    int m_status = -1;
};

} // namespace daemontest

#endif
