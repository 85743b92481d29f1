// What the daemon reads of its peers besides the framing: the Ack, the kernel's TCP table, and the
// /proc lines that tell which program a peer's process belongs to.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "Shared/DeviceClient.h"
#include "Shared/PeerProcess.h"

namespace {

std::string ack(uint32_t kind, uint32_t pid, const std::string& uid, const std::string& name)
{
    std::string payload(1032, '\0');
    std::memcpy(&payload[0], &kind, 4);
    std::memcpy(&payload[4], &pid, 4);
    std::memcpy(&payload[8], uid.data(), std::min<size_t>(uid.size(), 1024));
    return payload + name;
}

} // namespace

TEST(AckPayload, MalformedAcksAreRefused)
{
    struct Case {
        const char* what;
        std::string payload;
    };
    const Case cases[] = {
        { "empty", "" },
        { "the 12 bytes of a short Ack", std::string(12, '\2') },
        { "exactly the fixed part", ack(2, 1, "u", "") },
        { "name without its NUL", ack(2, 1, "u", "/sim/lm3/1") },
        { "unique id filling its field", ack(2, 1, std::string(1024, 'u'), std::string("n\0", 2)) },
    };
    for (const Case& c : cases) {
        AckFields fields;
        EXPECT_FALSE(parseAck(reinterpret_cast<const uint8_t*>(c.payload.data()), c.payload.size(), fields)) << c.what;
    }
    EXPECT_FALSE(parseAck(nullptr, 2000, *std::make_unique<AckFields>()));
}

TEST(AckPayload, AWellFormedAckGivesItsFields)
{
    const std::string payload = ack(2, 4321, "zv-1-abc", std::string("/sim/lm3/1\0trailing", 19));
    AckFields fields;
    ASSERT_TRUE(parseAck(reinterpret_cast<const uint8_t*>(payload.data()), payload.size(), fields));
    EXPECT_EQ(fields.kind, 2u);
    EXPECT_EQ(fields.processId, 4321u);
    EXPECT_EQ(fields.uid, "zv-1-abc");
    EXPECT_EQ(fields.name, "/sim/lm3/1");
}

TEST(TcpTable, FindsThePeersSocketAndNothingElse)
{
    const std::string heading
        = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
    const std::string line
        = "   1: 0100007F:1F4A 0100007F:D431 01 00000000:00000000 00:00000000 00000000  1000 0 98765 "
          "1 0000000000000000 20 4 30 10 -1\n";
    EXPECT_EQ(PeerProcess::inodeFromTcpTable(heading + line, "0100007F:1F4A", "0100007F:D431"), 98765u);
    struct Case {
        const char* what;
        std::string table;
    };
    const Case cases[] = {
        { "empty", "" },
        { "heading only", heading },
        { "the ends swapped", heading + "   1: 0100007F:D431 0100007F:1F4A 01 0:0 0:0 0 0 0 55 1\n" },
        { "a cut line", heading + "   1: 0100007F:1F4A 0100007F:D431 01\n" },
        { "inode not a number", heading + "   1: 0100007F:1F4A 0100007F:D431 01 0:0 0:0 0 0 0 12x 1\n" },
        { "inode 0", heading + "   1: 0100007F:1F4A 0100007F:D431 01 0:0 0:0 0 0 0 0 1\n" },
        { "the line where the heading belongs", line },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PeerProcess::inodeFromTcpTable(c.table, "0100007F:1F4A", "0100007F:D431"), 0u) << c.what;
}

TEST(ProcStat, TheParentAndStartTimeComeFromTheFieldsAfterTheLastParenthesis)
{
    // 52 fields as a kernel writes them: pid, (name), state, parent ... start time is the 22nd.
    const auto line = [](const std::string& name) {
        return "4242 (" + name
            + ") S 4200 4242 4242 0 -1 4194560 100 0 0 0 1 2 0 0 20 0 1 0 987654321 1000 10 "
              "18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 17 3 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    };
    struct Good {
        const char* what;
        std::string name;
    };
    const Good good[] = {
        { "a plain name", "cat" },
        { "a name with spaces and parentheses", ") S 1 (x" },
        { "a name with a line break", "a\nb) R 7" },
    };
    for (const Good& g : good) {
        pid_t parent = 0;
        uint64_t started = 0;
        ASSERT_TRUE(PeerProcess::parseStat(line(g.name), parent, started)) << g.what;
        EXPECT_EQ(parent, 4200) << g.what;
        EXPECT_EQ(started, 987654321u) << g.what;
    }
    struct Bad {
        const char* what;
        std::string text;
    };
    const Bad bad[] = {
        { "empty", "" },
        { "no name", "4242 S 4200 1 1" },
        { "cut before the start time", "4242 (cat) S 4200 4242 4242 0 -1 4194560 100 0 0 0 1 2 0 0 20 0 1 0" },
        { "a parent that is no number", "4242 (cat) S x 4242 4242 0 -1 1 1 0 0 0 1 2 0 0 20 0 1 0 9 1\n" },
        { "a parent past a pid", "4242 (cat) S 4294967296 1 1 0 -1 1 1 0 0 0 1 2 0 0 20 0 1 0 9 1\n" },
        { "a start time past 64 bits", "1 (c) S 1 1 1 0 -1 1 1 0 0 0 1 2 0 0 20 0 1 0 99999999999999999999 1\n" },
        { "a state of two letters", "4242 (cat) SS 4200 1 1 0 -1 1 1 0 0 0 1 2 0 0 20 0 1 0 9 1\n" },
    };
    for (const Bad& b : bad) {
        pid_t parent = 0;
        uint64_t started = 0;
        EXPECT_FALSE(PeerProcess::parseStat(b.text, parent, started)) << b.what;
    }
}

TEST(ProcStatus, TheEffectiveUserIsTheSecondOfTheUidLine)
{
    const std::string head = "Name:\tcat\nUmask:\t0022\nState:\tS (sleeping)\nTgid:\t9\nPid:\t9\nPPid:\t1\n";
    uid_t user = 0;
    ASSERT_TRUE(PeerProcess::parseStatusUser(head + "Uid:\t1000\t65534\t65534\t65534\nGid:\t0\n", user));
    EXPECT_EQ(user, 65534u);
    struct Bad {
        const char* what;
        std::string text;
    };
    const Bad bad[] = {
        { "empty", "" },
        { "no Uid line", head },
        { "one user only", head + "Uid:\t1000\n" },
        { "cut in the effective user", head + "Uid:\t1000\t655" },
        { "a user past 32 bits", head + "Uid:\t1\t4294967296\t1\t1\n" },
        { "a user that is no number", head + "Uid:\t1\tx\t1\t1\n" },
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(PeerProcess::parseStatusUser(b.text, user)) << b.what;
    }
}

namespace {

// A process of the test's that waits until the test lets go: a forked child, a grandchild forked by
// such a child, a child that has run cat, or (as root) a child that has become nobody.
class WaitingProcess {
public:
    enum Kind { Forked, ForkedTwice, RunsAnotherProgram, OfAnotherUser };
    explicit WaitingProcess(Kind kind)
    {
        int hold[2];
        int tell[2];
        if (pipe2(hold, O_CLOEXEC) != 0 || pipe2(tell, O_CLOEXEC) != 0)
            return;
        m_child = fork();
        if (m_child == 0) {
            close(hold[1]);
            pid_t target = getpid();
            if (kind == ForkedTwice) {
                target = fork();
                if (target == 0) {
                    char c;
                    while (read(hold[0], &c, 1) > 0) { }
                    _exit(0);
                }
            }
            if (kind == OfAnotherUser && (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(1);
            (void)!write(tell[1], &target, sizeof target);
            if (kind == RunsAnotherProgram) {
                dup2(hold[0], 0);
                execl("/bin/cat", "cat", static_cast<char*>(nullptr));
                _exit(1);
            }
            char c;
            while (read(hold[0], &c, 1) > 0) { }
            if (kind == ForkedTwice)
                waitpid(target, nullptr, 0);
            _exit(0);
        }
        close(hold[0]);
        close(tell[1]);
        m_hold = hold[1];
        pollfd p { tell[0], POLLIN, 0 };
        if (m_child > 0 && poll(&p, 1, 10000) == 1 && read(tell[0], &m_target, sizeof m_target) != sizeof m_target)
            m_target = -1;
        close(tell[0]);
        if (kind == RunsAnotherProgram && !runs(m_target, "/bin/cat"))
            m_target = -1;
    }
    ~WaitingProcess()
    {
        if (m_hold >= 0)
            close(m_hold);
        if (m_child > 0)
            waitpid(m_child, nullptr, 0);
    }
    WaitingProcess(const WaitingProcess&) = delete;
    WaitingProcess& operator=(const WaitingProcess&) = delete;
    pid_t pid() const { return m_target; }

private:
    // Whether pid runs program, within a bounded wait (an exec has its own pace).
    static bool runs(pid_t pid, const char* program)
    {
        char wanted[PATH_MAX];
        if (pid <= 0 || !realpath(program, wanted))
            return false;
        const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
        for (int i = 0; i < 2000; ++i) {
            char target[PATH_MAX];
            const ssize_t n = readlink(exe.c_str(), target, sizeof target - 1);
            if (n > 0 && std::string(target, size_t(n)) == wanted)
                return true;
            poll(nullptr, 0, 5);
        }
        return false;
    }
    pid_t m_child = -1;
    pid_t m_target = -1;
    int m_hold = -1;
};

} // namespace

// A fork without exec is its parent's program, however deep; an exec, another user, or a pid that is
// gone is a program of its own.
TEST(PeerProgram, AForkWithoutExecBelongsToItsParentsProgram)
{
    const PeerProcess::Program test = PeerProcess::programOf(getpid());
    // The test runs under another program (ctest, a shell): it is the top of its own.
    ASSERT_EQ(test.pid, getpid());
    ASSERT_NE(test.started, 0u);
    struct Case {
        const char* what;
        WaitingProcess::Kind kind;
        bool testsProgram;
    };
    const Case cases[] = {
        { "a forked child", WaitingProcess::Forked, true },
        { "a grandchild forked by a forked child", WaitingProcess::ForkedTwice, true },
        { "a child that runs another program", WaitingProcess::RunsAnotherProgram, false },
        { "a child that became another user", WaitingProcess::OfAnotherUser, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.kind == WaitingProcess::OfAnotherUser && geteuid() != 0)
            continue; // becoming another user needs root
        WaitingProcess process(c.kind);
        ASSERT_GT(process.pid(), 0);
        const PeerProcess::Program program = PeerProcess::programOf(process.pid());
        if (c.testsProgram) {
            EXPECT_EQ(program, test);
        } else {
            EXPECT_EQ(program.pid, process.pid());
            EXPECT_NE(program.started, 0u);
        }
    }
    // Below the launcher (the daemon, for its plug-in processes), a child is a program of its own.
    {
        WaitingProcess child(WaitingProcess::Forked);
        ASSERT_GT(child.pid(), 0);
        EXPECT_EQ(PeerProcess::programOf(child.pid(), getpid()).pid, child.pid());
    }
    // Gone and reaped: it is only its pid.
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    EXPECT_EQ(PeerProcess::programOf(gone), (PeerProcess::Program { gone, 0 }));
}
