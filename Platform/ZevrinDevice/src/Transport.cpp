// The two buses: the in-process hub, and the TCP connection to the device daemon on the loopback.
#include "Transport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "DeviceCenter.h"
#include "ZevrinDevice/TcpTable.h"
#include "ZevrinDevice/ZVDeviceServer.h"
#include "ZevrinDevice/ZVLog.h"

namespace zevrin {

namespace {

// -1 means that nothing was selected and the environment decides; otherwise this is a
// TransportKind value.
std::atomic<int> g_selected { -1 };
std::mutex g_trustedMutex;
// A multiset, so that grants are counted: a user trusted twice stays trusted after one withdrawal.
// Guarded by g_trustedMutex.
std::multiset<uid_t> g_trustedDaemonUsers;
// Until this steady-clock time (in ms) a refused connection is retried quickly: a daemon was just started.
std::atomic<int64_t> g_quickRetriesUntil { 0 };
// Counts the failed attempts made while a daemon just started is awaited, when the usual
// connection error is not logged.
std::atomic<long> g_quietRefusedConnects { 0 };

int64_t steadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Collects the pieces of one packet.
struct ByteWriter : Networking::ISocketWriter {
    void write(const void* bytes, size_t length) override
    {
        const auto* p = static_cast<const uint8_t*>(bytes);
        // A packet without payload is made from a null pointer, as for the Register packets, and
        // adds nothing here.
        if (p)
            out.insert(out.end(), p, p + length);
    }
    std::vector<uint8_t> out;
};

// Joins the centers of this process without a socket. The mutex is held through a whole relay, so
// detach() returns only when no delivery to that client is running, and the client may then go
// away. For the same reason receiveBytes must not send, attach or detach from within a relay: the
// mutex is not recursive and the thread would wait for itself.
class Hub {
public:
    static Hub& instance()
    {
        static auto* hub = new Hub; // never destroyed: clients may leave while the process exits
        return *hub;
    }
    void attach(ZVDeviceCenterObject* client)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_clients.push_back(client);
    }
    void detach(ZVDeviceCenterObject* client)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), client), m_clients.end());
    }
    // Every client, the sender included, in the order they attached; receiving only queues.
    void relay(const std::vector<uint8_t>& packet)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (ZVDeviceCenterObject* c : m_clients)
            c->receiveBytes(packet.data(), packet.size());
    }

private:
    std::mutex m_mutex;
    std::vector<ZVDeviceCenterObject*> m_clients;
};

// Registers its client for its own lifetime and keeps only a reference, so the client must outlive
// it.
class HubTransport final : public Transport {
public:
    explicit HubTransport(ZVDeviceCenterObject& client)
        : m_client(client)
    {
        Hub::instance().attach(&m_client);
    }
    ~HubTransport() override { Hub::instance().detach(&m_client); }
    // The payload gets the same framing as on the TCP connection, so receivers parse one format.
    // The sender gets its own packet back through the relay, before this returns.
    bool sendData(Protocol::Notification notification, const std::vector<uint8_t>& payload) override
    {
        ByteWriter w;
        Protocol::WriteToSocket(&w, payload.data(), uint32_t(payload.size()), 3, Protocol::kProtocolTypeData,
            notification, uint32_t(getpid()));
        Hub::instance().relay(w.out);
        return true;
    }

private:
    ZVDeviceCenterObject& m_client;
};

// Shared by all server transports and guarded by its mutex. send and context belong together and
// are read and replaced as a pair.
struct ServerHook {
    std::mutex mutex;
    ZVDeviceServerSendFunction send = nullptr;
    void* context = nullptr;
    std::vector<ZVDeviceCenterObject*> clients;
};

ServerHook& serverHook()
{
    static auto* hook = new ServerHook; // lives as long as the process
    return *hook;
}

// Used where the center lives inside the daemon: outgoing packets go to the installed send
// function, and incoming ones reach the client through ZVDeviceCenterDeliverServerPacket while
// this object exists.
class ServerTransport final : public Transport {
public:
    explicit ServerTransport(ZVDeviceCenterObject& client)
        : m_client(client)
    {
        std::lock_guard<std::mutex> lock(serverHook().mutex);
        serverHook().clients.push_back(&m_client);
    }
    ~ServerTransport() override
    {
        ServerHook& hook = serverHook();
        std::lock_guard<std::mutex> lock(hook.mutex);
        hook.clients.erase(std::remove(hook.clients.begin(), hook.clients.end(), &m_client), hook.clients.end());
    }
    bool sendData(Protocol::Notification notification, const std::vector<uint8_t>& payload) override
    {
        // The null path marks an ordinary send; forwardData passes a real one.
        return forward(notification, payload, nullptr);
    }
    bool forwardData(
        Protocol::Notification notification, const std::vector<uint8_t>& payload, const std::string& path) override
    {
        return forward(notification, payload, path.c_str());
    }

private:
    bool forward(Protocol::Notification notification, const std::vector<uint8_t>& payload, const char* path)
    {
        ZVDeviceServerSendFunction send = nullptr;
        void* context = nullptr;
        {
            // The pair is copied under the lock and called after its release, so the function may
            // deliver packets back, which takes the same lock. A call that already has its copy
            // can still use the old context after a new function is installed, so that context
            // must stay valid a little longer.
            std::lock_guard<std::mutex> lock(serverHook().mutex);
            send = serverHook().send;
            context = serverHook().context;
        }
        if (!send)
            return false;
        ByteWriter w;
        Protocol::WriteToSocket(&w, payload.data(), uint32_t(payload.size()), 3, Protocol::kProtocolTypeData,
            notification, uint32_t(getpid()));
        // The packet and the path are only lent for the duration of the call; a function that
        // queues them has to copy.
        send(context, w.out.data(), w.out.size(), path);
        return true;
    }

    ZVDeviceCenterObject& m_client;
};

constexpr int kReconnectMilliseconds = 5000;
constexpr int kQuickReconnectMilliseconds = 250;
constexpr int kQuickRetrySeconds = 15;
constexpr size_t kAckIdentifierField = 1024;
// An Ack payload starts with the kind and the process id, 4 bytes each, then the identifier field
// of 1024 bytes, so the name begins at byte 1032.
constexpr size_t kAckNameOffset = 8 + kAckIdentifierField;

// One thread per transport connects, reads and reconnects, while any thread may send. Everything
// about sending is guarded by m_writeMutex. The socket is closed only by the I/O thread, or by the
// destructor once that thread has ended, so the thread can read from its descriptor without the
// lock.
class TcpTransport final : public Transport, private Networking::ISocketWriter {
public:
    explicit TcpTransport(ZVDeviceCenterObject& client)
        : m_client(client)
        , m_stop(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
        , m_port(daemonPort())
    {
        // Started in the constructor's body, when all members that run() uses are initialised.
        m_thread = std::thread([this] { run(); });
    }
    ~TcpTransport() override
    {
        const uint64_t one = 1;
        // Nothing reads the event counter back, so it stays readable and ends every later poll of
        // the thread, not just the current one.
        while (::write(m_stop, &one, sizeof one) < 0 && errno == EINTR) { }
        // The thread polls m_stop and uses m_client, so it must have ended before either goes
        // away.
        m_thread.join();
        closeSocket();
        close(m_stop);
    }

    bool sendData(Protocol::Notification notification, const std::vector<uint8_t>& payload) override
    {
        std::lock_guard<std::mutex> lock(m_writeMutex);
        // Without a connection nothing is collected for later; the caller learns at once that the
        // packet was not sent.
        if (m_socket < 0)
            return false;
        Protocol::WriteToSocket(this, payload.data(), uint32_t(payload.size()), 3, Protocol::kProtocolTypeData,
            notification, uint32_t(getpid()));
        // For the thread that holds sends, true means collected, not sent. A send from another
        // thread is not delayed: it flushes at once and takes the held packets along in front of
        // its own, so the order is kept.
        if (m_held > 0 && m_holder == std::this_thread::get_id())
            return true;
        return flush();
    }
    void holdSends() override
    {
        std::lock_guard<std::mutex> lock(m_writeMutex);
        // Holds nest, and the thread that placed the first one stays the holder until the last is
        // released.
        if (m_held++ == 0)
            m_holder = std::this_thread::get_id();
    }
    void releaseSends() override
    {
        std::lock_guard<std::mutex> lock(m_writeMutex);
        // A release without a hold is ignored, and an inner release only counts down. The
        // outermost one sends what was collected in one go.
        if (m_held == 0 || --m_held > 0)
            return;
        m_holder = std::thread::id();
        if (m_socket >= 0 && !m_out.empty())
            flush();
        m_out.clear();
    }
    bool connected() const override
    {
        std::lock_guard<std::mutex> lock(m_writeMutex);
        return m_socket >= 0;
    }
    // Sends a fresh Ack so that the daemon learns the new identifier and name. Without a
    // connection nothing is needed, since each new connection opens with an Ack built from the
    // current values.
    void identityChanged() override
    {
        std::lock_guard<std::mutex> lock(m_writeMutex);
        if (m_socket >= 0) {
            writeAck();
            flush();
        }
    }

private:
    // Protocol::WriteToSocket ends up here, so its pieces are only collected in m_out; flush()
    // does the sending. Call it with m_writeMutex held.
    void write(const void* bytes, size_t length) override
    {
        const auto* p = static_cast<const uint8_t*>(bytes);
        if (p)
            m_out.insert(m_out.end(), p, p + length);
    }
    // Under m_writeMutex. One send of the collected pieces; false when the connection broke.
    bool flush()
    {
        size_t sent = 0;
        while (sent < m_out.size()) {
            // send may take only part of the data, hence the running offset. MSG_NOSIGNAL turns a
            // broken connection into an error return; without it SIGPIPE could end the process.
            const ssize_t n = send(m_socket, m_out.data() + sent, m_out.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_out.clear();
                return false; // the I/O thread sees the broken connection
            }
            sent += size_t(n);
        }
        m_out.clear();
        return true;
    }
    // Only collects the packet: the caller holds m_writeMutex and calls flush().
    void writeAck()
    {
        const std::string uid = m_client.uniqueIdentifier();
        const std::string name = m_client.sourceName();
        // The extra byte is the name's closing zero: the name "abc" makes 1032 + 3 + 1 = 1036
        // bytes.
        std::vector<uint8_t> ack(kAckNameOffset + name.size() + 1, 0);
        const uint32_t kind = m_client.clientKind();
        const uint32_t pid = uint32_t(getpid());
        std::memcpy(ack.data(), &kind, 4);
        std::memcpy(ack.data() + 4, &pid, 4);
        // At most 1023 bytes are copied, so the zero-filled field always keeps a closing zero. A
        // longer identifier is cut.
        std::memcpy(ack.data() + 8, uid.data(), std::min(uid.size(), kAckIdentifierField - 1));
        std::memcpy(ack.data() + kAckNameOffset, name.data(), name.size());
        Protocol::WriteToSocket(this, ack.data(), uint32_t(ack.size()), 3, Protocol::kProtocolTypeAck,
            Protocol::kProtocolNotificationNone, pid);
    }
    void closeSocket()
    {
        std::lock_guard<std::mutex> lock(m_writeMutex);
        if (m_socket >= 0)
            close(m_socket);
        m_socket = -1;
        m_out.clear(); // held sends of a lost connection never precede the next connection's Ack
    }
    // Whether the socket that took the connection fd belongs to this user or root, as the kernel says.
    // Another user's program on the port would hear every command and answer in the daemon's name.
    bool acceptableDaemon(int fd, bool& logged)
    {
        zv::TcpTable::Entry entry;
        // The daemon's side shows in the table once the handshake has reached it: at once, on the loopback.
        bool named = false;
        // Up to 50 lookups with 2 ms between them, so a missing entry costs about 100 ms plus the
        // lookups. The loop ends at the first entry found.
        for (int attempt = 0; attempt < 50 && !(named = zv::TcpTable::peerOf(fd, entry)); ++attempt)
            poll(nullptr, 0, 2);
        const uid_t own = geteuid();
        if (named && ZVDeviceCenterAcceptsDaemonUser(entry.uid))
            return true;
        // One message for a run of refusals; run() clears the flag once a daemon has been
        // accepted.
        if (!logged) {
            if (named)
                ZVLogError("[ZVDeviceCenter] - refusing the device daemon on 127.0.0.1:%u: its socket belongs to user "
                           "%u, not to this user (%u) or root; working in-process, trying again every 5 s",
                    unsigned(m_port), unsigned(entry.uid), unsigned(own));
            else
                ZVLogError("[ZVDeviceCenter] - refusing the device daemon on 127.0.0.1:%u: the kernel's socket table "
                           "names no user for it; working in-process, trying again every 5 s",
                    unsigned(m_port));
        }
        logged = true;
        return false;
    }
    int connectOnce()
    {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(m_port);
        // The bus has unchecked peers: only the loopback, never an address from outside.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            return -1;
        }
        const int one = 1;
        // Switches off the gathering of small segments, so a short command goes out at once
        // instead of waiting for an earlier one to be acknowledged.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return fd;
    }
    // False when asked to stop while waiting.
    bool wait(int milliseconds)
    {
        // Polls the stop event instead of sleeping, so the destructor does not have to sit out a
        // pause of up to 5 s.
        pollfd p { m_stop, POLLIN, 0 };
        return poll(&p, 1, milliseconds) == 0;
    }
    // Each round connects, checks who owns the daemon's socket, introduces itself, and reads until
    // the connection ends. Failed attempts and lost connections lead to a pause and a new round;
    // the only way out is a failed wait or a stop seen while reading.
    void run()
    {
        bool logged = false;
        bool refusedLogged = false;
        // After a lost connection the program starts the daemon again: it is tried quickly for a while.
        int64_t quickAfterLossUntil = 0;
        for (;;) {
            int fd = connectOnce();
            if (fd >= 0 && !acceptableDaemon(fd, refusedLogged)) {
                close(fd);
                fd = -1;
                logged = true; // the refusal said it
            }
            if (fd < 0) {
                const int64_t now = steadyMilliseconds();
                // There are two quick periods, one set by expectDaemonSoon() and one after a lost
                // connection, and the later end counts. Inside them the pause is 250 ms,
                // afterwards 5 s.
                const bool quick = now < std::max(g_quickRetriesUntil.load(), quickAfterLossUntil);
                // A daemon this program has just started is not there yet: said only should it not come.
                const bool starting = now < g_quickRetriesUntil.load();
                if (starting)
                    ++g_quietRefusedConnects;
                // Logs once per outage. While a started daemon is awaited, logged stays unset, so
                // the message still comes if the period passes without a connection.
                if (!logged && !starting) {
                    ZVLogError("[ZVDeviceCenter] - cannot connect to the device daemon on 127.0.0.1:%u; working "
                               "in-process, trying again %s",
                        unsigned(m_port), quick ? "every 250 ms while it starts, then every 5 s" : "every 5 s");
                    logged = true;
                }
                if (!wait(quick ? kQuickReconnectMilliseconds : kReconnectMilliseconds))
                    return;
                continue;
            }
            logged = false;
            refusedLogged = false;
            {
                // The socket becomes visible to senders and the Ack is collected under one lock.
                // If the lock were released in between, another thread's packet could reach the
                // daemon before the Ack.
                std::lock_guard<std::mutex> lock(m_writeMutex);
                m_socket = fd;
                writeAck();
                // Registers for every value from Command to DeviceClose, so these enumerators have
                // to stay consecutive.
                for (int n = Protocol::kProtocolNotificationCommand; n <= Protocol::kProtocolNotificationDeviceClose;
                     ++n)
                    Protocol::WriteToSocket(this, nullptr, 0, 3, Protocol::kProtocolTypeRegister,
                        Protocol::Notification(n), uint32_t(getpid()));
                flush();
            }
            const bool stopped = !readUntilClosed(fd);
            // The socket goes first, so sends already fail while the devices known through the
            // daemon are dropped.
            closeSocket();
            m_client.dropDevices();
            if (stopped)
                return;
            ZVLogError("[ZVDeviceCenter] - lost the connection to the device daemon; trying again every 250 ms "
                       "for %d s, then every 5 s",
                kQuickRetrySeconds);
            logged = true;
            // The daemon may come back soon, so the next 15 s, 15000 in milliseconds, use the
            // short pause.
            quickAfterLossUntil = steadyMilliseconds() + kQuickRetrySeconds * 1000;
            if (!wait(kQuickReconnectMilliseconds))
                return;
        }
    }
    // False when asked to stop, true when the connection closed.
    bool readUntilClosed(int fd)
    {
        uint8_t buffer[65536];
        for (;;) {
            // Waits without a limit, for data or for the stop event. The stop is looked at first,
            // so bytes still waiting at shutdown are left unread.
            pollfd p[2] = { { fd, POLLIN, 0 }, { m_stop, POLLIN, 0 } };
            if (poll(p, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return true;
            }
            if (p[1].revents)
                return false;
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            // Zero means that the daemon closed its side; any other error ends the connection too,
            // and run() starts over.
            if (n <= 0)
                return true;
            uint32_t refused = 0;
            // TCP keeps no packet borders, so the buffer may hold part of a packet or several. A
            // packet over the cap ends the connection, as the stream cannot be followed past it.
            if (!m_client.receiveBytes(buffer, size_t(n), Protocol::kMaxReceivedLength, &refused)) {
                ZVLogRefusal("[ZVDeviceCenter] - closing the connection to the device daemon",
                    "a packet over the 16 MiB receive cap", refused);
                return true;
            }
        }
    }

    ZVDeviceCenterObject& m_client;
    const int m_stop;
    const uint16_t m_port;
    // Guards m_socket, m_out, m_held and m_holder; mutable because connected() is const and locks
    // it.
    mutable std::mutex m_writeMutex;
    int m_socket = -1;
    std::vector<uint8_t> m_out;
    int m_held = 0;
    // Has a meaning only while m_held is above zero; a default id matches no running thread.
    std::thread::id m_holder;
    std::thread m_thread;
};

} // namespace

// A selection made by selectTransport wins over the environment. An unset or unknown value of the
// variable gives TCP.
TransportKind selectedTransport()
{
    const int selected = g_selected.load();
    if (selected >= 0)
        return TransportKind(selected);
    const char* value = std::getenv("ZV_DEVICE_TRANSPORT");
    if (value && std::strcmp(value, "hub") == 0)
        return TransportKind::Hub;
    if (value && std::strcmp(value, "none") == 0)
        return TransportKind::None;
    return TransportKind::Tcp;
}

void selectTransport(TransportKind kind)
{
    g_selected = int(kind);
}

uint16_t daemonPort()
{
    const char* value = std::getenv("ZV_DEVICE_TEST_PORT");
    if (value && *value) {
        char* end = nullptr;
        const long port = std::strtol(value, &end, 10);
        // The whole text must be a decimal number from 1 to 65535: "80x" stops early and "70000"
        // is too large, and both fall back to 5454 with a log line.
        if (*end == 0 && port > 0 && port < 65536)
            return uint16_t(port);
        ZVLogError("[ZVDeviceCenter] - ZV_DEVICE_TEST_PORT is not a port number; using 5454");
    }
    return 5454;
}

// Opens the quick period for every TCP transport in the process. A pause already running is not
// cut short, so the first quick attempt may come up to 5 s later.
void expectDaemonSoon()
{
    g_quickRetriesUntil = steadyMilliseconds() + kQuickRetrySeconds * 1000;
}

long quietRefusedConnects()
{
    return g_quietRefusedConnects.load();
}

std::unique_ptr<Transport> makeHubTransport(ZVDeviceCenterObject& client)
{
    return std::make_unique<HubTransport>(client);
}

std::unique_ptr<Transport> makeTcpTransport(ZVDeviceCenterObject& client)
{
    return std::make_unique<TcpTransport>(client);
}

std::unique_ptr<Transport> makeServerTransport(ZVDeviceCenterObject& client)
{
    return std::make_unique<ServerTransport>(client);
}

} // namespace zevrin

extern "C" {

void ZVDeviceCenterInstallServerTransport(ZVDeviceServerSendFunction send, void* context)
{
    {
        auto& hook = zevrin::serverHook();
        std::lock_guard<std::mutex> lock(hook.mutex);
        hook.send = send;
        hook.context = context;
    }
    // Runs after the hook's lock is released. A null function selects TCP explicitly, so the
    // environment variable is no longer consulted.
    zevrin::selectTransport(send ? zevrin::TransportKind::Server : zevrin::TransportKind::Tcp);
}

bool ZVDeviceCenterGetDaemonListenerUser(uint16_t port, uid_t* user)
{
    zv::TcpTable::Entry entry;
    if (!zv::TcpTable::listenerOf(port, entry))
        return false;
    // user may be null when the caller only wants to know whether something listens on the port.
    if (user)
        *user = entry.uid;
    return true;
}

bool ZVDeviceCenterAcceptsDaemonUser(uid_t user)
{
    // Root and this process's effective user are always accepted; the list only adds others. The
    // I/O threads ask here too, hence the lock.
    if (user == 0 || user == geteuid())
        return true;
    std::lock_guard<std::mutex> lock(zevrin::g_trustedMutex);
    return zevrin::g_trustedDaemonUsers.count(user) != 0;
}

void ZVDeviceCenterTrustDaemonUser(uid_t user, bool trusted)
{
    std::lock_guard<std::mutex> lock(zevrin::g_trustedMutex);
    auto& users = zevrin::g_trustedDaemonUsers;
    if (trusted)
        users.insert(user);
    else if (auto at = users.find(user); at != users.end())
        users.erase(at);
}

void ZVDeviceCenterDeliverServerPacket(const uint8_t* packet, size_t length)
{
    auto& hook = zevrin::serverHook();
    // Held during the whole delivery, so a ServerTransport being destroyed waits here and no
    // center in the list goes away while it receives.
    std::lock_guard<std::mutex> lock(hook.mutex);
    // Receiving only queues; the centers handle it on their own pass.
    for (ZVDeviceCenterObject* c : hook.clients)
        c->receiveBytes(packet, length);
}

} // extern "C"
