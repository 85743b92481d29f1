// What the daemon's attribution of an Ack to a program costs: the walk up a chain of forked
// processes (0, 1, 4 and 16 below the bench, the last as deep as the walk goes), against the scan of
// the named process's descriptors that each Ack costs already.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "Shared/PeerProcess.h"

namespace {

// depth processes forked one below the other, each holding a pipe until the chain is let go.
class ForkedChain {
public:
    explicit ForkedChain(int depth)
    {
        int hold[2];
        int tell[2];
        if (pipe2(hold, O_CLOEXEC) != 0 || pipe2(tell, O_CLOEXEC) != 0)
            return;
        m_hold = hold[1];
        if (depth == 0) {
            m_deepest = getpid();
        } else {
            m_first = fork();
            if (m_first == 0) {
                close(hold[1]);
                for (int level = 1; level < depth; ++level) {
                    const pid_t next = fork();
                    if (next != 0) {
                        char c;
                        while (read(hold[0], &c, 1) > 0) { }
                        waitpid(next, nullptr, 0);
                        _exit(0);
                    }
                }
                const pid_t self = getpid();
                (void)!write(tell[1], &self, sizeof self);
                char c;
                while (read(hold[0], &c, 1) > 0) { }
                _exit(0);
            }
            pollfd p { tell[0], POLLIN, 0 };
            if (poll(&p, 1, 10000) != 1 || read(tell[0], &m_deepest, sizeof m_deepest) != sizeof m_deepest)
                m_deepest = -1;
        }
        close(hold[0]);
        close(tell[0]);
        close(tell[1]);
    }
    ~ForkedChain()
    {
        close(m_hold);
        if (m_first > 0)
            waitpid(m_first, nullptr, 0);
    }
    pid_t deepest() const { return m_deepest; }

private:
    pid_t m_first = -1;
    pid_t m_deepest = -1;
    int m_hold = -1;
};

void BM_ProgramOfAForkedChain(benchmark::State& state)
{
    ForkedChain chain(int(state.range(0)));
    if (chain.deepest() <= 0) {
        state.SkipWithError("the chain could not be forked");
        return;
    }
    const pid_t top = PeerProcess::programOf(getpid()).pid;
    for (auto _ : state) {
        const PeerProcess::Program program = PeerProcess::programOf(chain.deepest());
        benchmark::DoNotOptimize(program);
        if (state.range(0) <= PeerProcess::kMaxAncestors && program.pid != top) {
            state.SkipWithError("the chain's program is not the bench's");
            return;
        }
    }
}
BENCHMARK(BM_ProgramOfAForkedChain)->Arg(0)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

// The scan every Ack already costs: the named process's descriptors, for a process holding 64 sockets.
void BM_SocketHoldingOf64Descriptors(benchmark::State& state)
{
    int fds[64];
    for (int& fd : fds)
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(PeerProcess::socketHolding(getpid(), 1));
    for (int fd : fds)
        close(fd);
}
BENCHMARK(BM_SocketHoldingOf64Descriptors)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
