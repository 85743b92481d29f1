// Running an outside reader on our bytes as a test oracle: argument list, no shell.
#ifndef MERIDEL_TESTS_OUTSIDETOOL_H
#define MERIDEL_TESTS_OUTSIDETOOL_H

#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace meridel::testing {

inline bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    size_t from = 0;
    while (from <= all.size()) {
        const size_t colon = all.find(':', from);
        const std::string folder = all.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
        if (colon == std::string::npos)
            break;
        from = colon + 1;
    }
    return false;
}

// Standard output of the program (standard error joined to it); exitCode -1 when it did not run.
// With privateDev the child first gets a mount namespace of its own with an empty /dev holding one
// placeholder "i2c-0", for a tool that refuses to start on a machine without i2c-dev nodes.
inline std::string runTool(const std::vector<std::string>& arguments, int& exitCode, bool privateDev = false)
{
    exitCode = -1;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return std::string();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeFds[1], 1);
        ::dup2(pipeFds[1], 2);
        ::close(pipeFds[0]);
        if (privateDev) {
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                || ::mount("none", "/dev", "tmpfs", 0, "mode=0755") != 0)
                ::_exit(126);
            const int fd = ::open("/dev/i2c-0", O_CREAT | O_WRONLY, 0600);
            if (fd >= 0)
                ::close(fd);
        }
        std::vector<char*> argv;
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        exitCode = WEXITSTATUS(status);
    return out;
}

} // namespace meridel::testing

#endif
