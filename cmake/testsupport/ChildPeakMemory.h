// Runs a call in a child process of the test and reports how far the child's peak resident memory
// (getrusage) rose above what the child started with, so that what a reader allocates is measured
// apart from the test process's own memory. A child that does not finish in time is killed.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

// Under AddressSanitizer the shadow memory and the quarantine of freed blocks say nothing about
// what a reader allocates: the tests still check the refusal, not the figure.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPeakMemoryMeaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPeakMemoryMeaningful = false;
#else
constexpr bool kPeakMemoryMeaningful = true;
#endif
#else
constexpr bool kPeakMemoryMeaningful = true;
#endif

struct ChildPeakMemory {
    // The child ran to its end: result and peak growth are valid.
    bool finished = false;
    int result = -1;
    long peakGrowthKiB = 0;
};

inline ChildPeakMemory runInChild(const std::function<int()>& call, unsigned timeoutSeconds = 60)
{
    ChildPeakMemory run;
    int fds[2];
    if (pipe(fds) != 0)
        return run;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return run;
    }
    if (pid == 0) {
        close(fds[0]);
        alarm(timeoutSeconds);
        rusage before {};
        getrusage(RUSAGE_SELF, &before);
        const long report[2] = { long(call()), 0 };
        rusage after {};
        getrusage(RUSAGE_SELF, &after);
        const long out[2] = { report[0], after.ru_maxrss - before.ru_maxrss };
        const bool written = write(fds[1], out, sizeof out) == ssize_t(sizeof out);
        close(fds[1]);
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    long in[2] = { 0, 0 };
    size_t got = 0;
    while (got < sizeof in) {
        const ssize_t n = read(fds[0], reinterpret_cast<char*>(in) + got, sizeof in - got);
        if (n <= 0)
            break;
        got += size_t(n);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.finished = got == sizeof in && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.result = int(in[0]);
    run.peakGrowthKiB = in[1];
    return run;
}

// Under AddressSanitizer the address space is mostly shadow memory: a limit on it says nothing
// about a reader, and the sanitizer cannot run under one.
constexpr bool kAddressLimitMeaningful = kPeakMemoryMeaningful;

// The call in a child whose address space may grow by at most moreBytes past what it has when
// the call starts: an allocation beyond that fails there, as it would on a machine without the
// memory. A result of -1000 says the limit could not be set.
inline ChildPeakMemory runInChildUnderAddressLimit(
    const std::function<int()>& call, unsigned long moreBytes, unsigned timeoutSeconds = 60)
{
    return runInChild(
        [&call, moreBytes] {
            long pages = 0;
            if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(statm, "%ld", &pages) != 1)
                    pages = 0;
                std::fclose(statm);
            }
            const long pageSize = sysconf(_SC_PAGESIZE);
            if (pages <= 0 || pageSize <= 0)
                return -1000;
            rlimit limit {};
            limit.rlim_cur = rlim_t(pages) * rlim_t(pageSize) + rlim_t(moreBytes);
            limit.rlim_max = limit.rlim_cur;
            if (setrlimit(RLIMIT_AS, &limit) != 0)
                return -1000;
            return call();
        },
        timeoutSeconds);
}
