/*
 * Runs the daemon's packet hub: it accepts TCP connections on the loopback, admits or refuses each
 * peer, and relays every data packet it gets to all acknowledged clients and to the daemon's own
 * centers. A connection passes the checks on address, owning user and free room before it becomes
 * a client object, and it hears relayed traffic only after its Ack. The client list is guarded by
 * a recursive lock and holds one reference per client, which the disconnect path gives back.
 * Packets meant for a single plug-in go straight to it, or wait under its path until it registers.
 * Log lines about refusals, and the memory taken by unfinished input and unsent output, are
 * bounded across all clients together.
 */
#include "DeviceServer.h"

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "DeviceClient.h"
#include "DevicePluginInstance.h"
#include "DeviceServiceManager.h"
#include "PeerProcess.h"
#include "RunLoop.h"
#include "ZevrinDevice/TcpTable.h"
#include "ZevrinDevice/ZVDevice.h"
#include "ZevrinDevice/ZVDeviceServer.h"
#include "ZevrinDevice/ZVLibrary.h"
#include "ZevrinDevice/ZVLog.h"

// Uses this, so it works only inside non-static member functions.
#define DEVICESERVER_TRACE(signature) ZVLogRuntime("[DeviceServer] => <%p> - %s\n", static_cast<void*>(this), signature)

DeviceServer::DeviceServer()
{
    DEVICESERVER_TRACE("DeviceServer::DeviceServer()");
}

DeviceServer::~DeviceServer()
{
    DEVICESERVER_TRACE("virtual DeviceServer::~DeviceServer()");
    logHeldRefusals(true);
    if (mListen >= 0) {
        // The descriptor leaves the run loop before it is closed, because the kernel may hand the
        // same number to the next file opened and the loop would then watch the wrong one.
        RunLoop::main().removeDescriptor(mListen);
        close(mListen);
    }
    // Cleared before the delete, so that a later legacyHandlerProcessDidDie loads null rather than
    // a pointer to a manager that is gone.
    mManagerForWatcher = nullptr;
    delete mServiceManager;
}

// Returns true only once the socket is listening and watched. The address argument is ignored, and
// on failure mListen keeps its former value, so the destructor has nothing extra to close.
bool DeviceServer::serve(const char* /*address*/, uint16_t port)
{
    // The bus carries unchecked commands: it is served on the loopback only, never on every interface.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        ZVLogError("[DeviceServer::serve] - cannot make a socket: %s", std::strerror(errno));
        return false;
    }
    const int one = 1;
    // Lets a restarted daemon bind the port while connections of the previous run still linger in
    // TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // listen runs only if bind succeeded, so errno belongs to whichever call failed. It is read
    // for the log before close can overwrite it.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 128) != 0) {
        ZVLogError("[DeviceServer::serve] - cannot serve 127.0.0.1:%u: %s", unsigned(port), std::strerror(errno));
        close(fd);
        return false;
    }
    mListen = fd;
    RunLoop::main().addDescriptor(fd, EPOLLIN, [this](uint32_t) { socketAccepted(); });
    ZVLogInfo("[DeviceServer::serve] - serving 127.0.0.1:%u", unsigned(port));
    return true;
}

namespace {

// Taken from the monotonic clock, so setting the wall clock can neither stretch nor cut short the
// one-second pauses between refusal lines.
double monotonicSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Gathers what a packet writes to a "socket" in memory, so that one serialised form can be queued
// or shared between clients. A null pointer adds nothing, whatever its length.
struct PacketBytes : Networking::ISocketWriter {
    void write(const void* bytes, size_t length) override
    {
        const auto* p = static_cast<const uint8_t*>(bytes);
        if (p)
            out.insert(out.end(), p, p + length);
    }
    std::vector<uint8_t> out;
};

// The caller owns the result and must test it, since an empty pointer means that no packet could
// be made from the bytes. The consumed length is dropped, so each buffer is expected to hold one
// packet.
std::unique_ptr<Protocol> parse(const uint8_t* bytes, size_t length)
{
    size_t used = 0;
    return std::unique_ptr<Protocol>(Protocol::Create(bytes, length, used));
}

// The wire version a client's last version is written in.
uint32_t wireVersion(uint32_t version)
{
    // Versions 1 and 2 keep their own form and everything else takes form 3: 2 gives 2, while 0
    // and 7 both give 3. The result lies in 1 to 3, which relay relies on when it indexes its
    // array of four.
    return version == 1 || version == 2 ? version : 3;
}

SharedOutput wireForm(const Protocol& packet, uint32_t version, const std::shared_ptr<HubMemory>& memory)
{
    PacketBytes bytes;
    bytes.out.reserve(Protocol::layoutForVersion(version).headerSize + packet.GetDataLength());
    packet.WriteToSocket(&bytes, version);
    return std::make_shared<const OutputBytes>(std::move(bytes.out), memory);
}

// The daemon's own centers send through here.
void sendFromDaemon(void* context, const uint8_t* bytes, size_t length, const char* forwardPath)
{
    // The context is the server that run() installed. Bytes that do not parse are dropped without
    // a word; a path selects one plug-in, and a null path means a relay to everyone.
    auto* server = static_cast<DeviceServer*>(context);
    std::unique_ptr<Protocol> packet = parse(bytes, length);
    if (!packet)
        return;
    if (forwardPath)
        server->forwardFromDaemon(*packet, forwardPath);
    else
        server->relayFromDaemon(*packet);
}

} // namespace

// Sends at once if the plug-in for the path is registered. Otherwise the packet is stored as
// version 3 bytes, because the caller's packet object does not outlive the call;
// didReceiveClientRegisteredAsServer parses and sends it later.
void DeviceServer::forwardFromDaemon(const Protocol& packet, const std::string& path)
{
    if (DeviceClient* client = pluginClientForPath(path.c_str())) {
        client->send(packet);
        return;
    }
    PacketBytes bytes;
    packet.WriteToSocket(&bytes, 3);
    mPendingForwards[path].push_back(std::move(bytes.out));
}

// Forgets what waits for a plug-in that is no longer expected, so that a later one on the same
// path does not receive stale packets. A path with nothing waiting is fine.
void DeviceServer::dropPendingForwards(const std::string& path)
{
    mPendingForwards.erase(path);
}

void DeviceServer::run()
{
    // The transport and the relay sink are in place before the manager starts, so packets the
    // daemon sends during start-up already have somewhere to go.
    ZVDeviceCenterInstallServerTransport(&sendFromDaemon, this);
    // Every relayed packet reaches the daemon's own centers too.
    mRelaySink = [](const uint8_t* packet, size_t length) { ZVDeviceCenterDeliverServerPacket(packet, length); };
    setServiceManager(new DeviceServiceManager(this));
    mServiceManager->start();
    // Blocks until the main loop ends. The manager is only stopped after that; the object itself
    // lives until the destructor.
    RunLoop::main().run();
    mServiceManager->stop();
    // The daemon ends after this: what its last bursts held back is told now.
    logHeldRefusals(true);
}

// Takes one connection per call. Each refusal closes the descriptor itself, since no client object
// owns it yet.
void DeviceServer::socketAccepted()
{
    sockaddr_in peer {};
    socklen_t length = sizeof peer;
    const int fd = accept4(mListen, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0)
        return;
    // The length and family are tested first, as the address field means something only for a
    // complete IPv4 address. For any other family the logged text stays "?".
    if (length < sizeof peer || peer.sin_family != AF_INET || peer.sin_addr.s_addr != htonl(INADDR_LOOPBACK)) {
        char text[INET6_ADDRSTRLEN] = "?";
        if (peer.sin_family == AF_INET)
            inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
        logRefusal("not loopback", "[DeviceServer::socketAccepted] - refusing a connection from %s", text);
        close(fd);
        return;
    }
    // Who the peer is, as the kernel says: only this daemon's user, root, and for a root daemon the
    // user it hands its plug-ins to. Another user would hear and command this user's instruments.
    zv::TcpTable::Entry entry;
    if (!zv::TcpTable::peerOf(fd, entry)) {
        logRefusal("unnamed peer",
            "[DeviceServer::socketAccepted] - refusing a connection from port %u: the kernel's socket table names "
            "no user for it",
            unsigned(ntohs(peer.sin_port)));
        close(fd);
        return;
    }
    // A socket no process holds any more (its owner closed it before the accept) shows as root's in
    // the table: whose it was cannot be told, so it is not served.
    if (entry.inode == 0) {
        logRefusal("ownerless peer",
            "[DeviceServer::socketAccepted] - refusing the peer on port %u: no process holds its socket",
            unsigned(ntohs(peer.sin_port)));
        close(fd);
        return;
    }
    if (!servesUser(entry.uid)) {
        logRefusal("user " + std::to_string(entry.uid),
            "[DeviceServer::socketAccepted] - refusing a connection of user %u: this daemon serves %s",
            unsigned(entry.uid), servedUsers().c_str());
        close(fd);
        return;
    }
    // Comes after the user check, because making room may close an existing connection and a peer
    // that is refused anyway must not cause that.
    if (!makeRoomFor(entry.uid)) {
        logRefusal("client count",
            "[DeviceServer::socketAccepted] - refusing a connection of user %u: %zu clients are connected, %zu of "
            "its user, and none can give way (each has its Ack, and no program holds more than %zu)",
            unsigned(entry.uid), connectedCount(nullptr), connectedCount(&entry.uid),
            kMostClientsOfAProgramThatBehaves);
        close(fd);
        return;
    }
    const int one = 1;
    // Small packets go out at once instead of being held back by the kernel to be joined with
    // later ones.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ZVLogDebug("[DeviceServer::socketCreateNewClientSocket]\n");
    auto* client = new DeviceClient(fd, this, entry.uid, entry.inode);
    ZVLogDebug("[DeviceServer::socketAccepted] <%p>\n", static_cast<void*>(client));
    std::lock_guard<std::recursive_mutex> lock(mClientsLock);
    mClients.push_back(client); // the reference of new
}

// A daemon run by user 1000 serves 1000 and 0. A root daemon whose plug-in user is 1000 serves the
// same two, but user 1001 is refused by both. The plug-in user is looked up only when the daemon
// is root.
bool DeviceServer::servesUser(uid_t uid) const
{
    const uid_t own = geteuid();
    if (uid == own || uid == 0)
        return true;
    uid_t seat = 0;
    return own == 0 && pluginUserOfRootDaemon(seat) && seat == uid;
}

// Words the rule of servesUser for the log, so the two must change together.
std::string DeviceServer::servedUsers() const
{
    const uid_t own = geteuid();
    if (own != 0)
        return "user " + std::to_string(own) + " and root only";
    uid_t seat = 0;
    if (pluginUserOfRootDaemon(seat))
        return "root and the plug-ins' user " + std::to_string(seat) + " only";
    return "root only (there is no user for its plug-ins)";
}

// Tells the counts of refusals that were held back. With all false, a reason whose last line is
// under a second old is left for later; with all true every nonzero count is told, for use when
// the counts are about to be lost.
void DeviceServer::logHeldRefusals(bool all)
{
    const double now = monotonicSeconds();
    for (auto& [reason, refusals] : mRefusals) {
        if (refusals.held == 0 || (!all && now - refusals.lastLine < 1.0))
            continue;
        ZVLogError("[DeviceServer] - and %u more of this kind (%s) since the last line", refusals.held, reason.c_str());
        // The summary counts as a line of its own, so the pause of one second for this reason
        // starts again here.
        refusals.lastLine = now;
        refusals.held = 0;
    }
}

// For one reason refused at 0.0, 0.3, 0.6 and 2.0 seconds, the first gets a line and the next two
// are held. At 2.0 the summary tells of 2 more and restarts the pause, so that last refusal is
// itself held, with a count of 1.
void DeviceServer::logRefusal(const std::string& reason, const char* format, ...)
{
    // A flood of refused peers must not flood the log: a line a second per reason, with the count
    // of those held back; a burst that has ended tells its count at the next refusal of any kind.
    logHeldRefusals(false);
    // Reasons can contain a user id, so the map could grow without end. When a new reason meets an
    // overfull map, the held counts are told and everything is forgotten, including the pauses: a
    // known reason may then log again at once.
    if (mRefusals.size() > kMaxRefusalReasons && !mRefusals.count(reason)) {
        logHeldRefusals(true);
        mRefusals.clear();
    }
    Refusals& refusals = mRefusals[reason];
    const double now = monotonicSeconds();
    // A negative lastLine marks a reason that has had no line yet, which therefore logs
    // immediately. The message is formatted only past this point, so held refusals cost little.
    if (refusals.lastLine >= 0 && now - refusals.lastLine < 1.0) {
        ++refusals.held;
        return;
    }
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    // Longer messages are cut at 1023 characters and still end with a terminator.
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (refusals.held)
        ZVLogError("%s (and %u more of this kind since the last line)", text, refusals.held);
    else
        ZVLogError("%s", text);
    refusals.lastLine = now;
    refusals.held = 0;
}

// A null user counts the clients of all users. Clients that have disconnected but are still in the
// list are left out, unlike in clientCount.
size_t DeviceServer::connectedCount(const uid_t* user) const
{
    std::lock_guard<std::recursive_mutex> lock(mClientsLock);
    return size_t(std::count_if(mClients.begin(), mClients.end(),
        [&](const DeviceClient* client) { return client->connected() && (!user || client->peerUser() == *user); }));
}

// Returns true if the newcomer may be admitted, closing at most one existing connection to get
// there. It looks for a victim first among connections without an Ack, then in the program that
// holds the most; false means nobody can fairly give way.
bool DeviceServer::makeRoomFor(uid_t uid)
{
    std::lock_guard<std::recursive_mutex> lock(mClientsLock);
    std::map<uid_t, size_t> ofUser;
    size_t total = 0;
    for (const DeviceClient* client : mClients) {
        if (client->connected()) {
            ++ofUser[client->peerUser()];
            ++total;
        }
    }
    if (total < kMaxClients && ofUser[uid] < kMaxClientsPerUser)
        return true;
    // A user at its own limit can displace only its own connections. If just the total is full,
    // the user with the most connections pays: with 3 for user 0 and 40 for user 1000, a newcomer
    // of user 0 takes a place from user 1000. On a tie the lowest user id is chosen, as the map is
    // ordered by it.
    uid_t from = uid;
    if (ofUser[uid] < kMaxClientsPerUser) {
        from = std::max_element(ofUser.begin(), ofUser.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    }
    DeviceClient* victim = nullptr;
    for (DeviceClient* client : mClients) {
        // Clients are appended as they arrive, so the first match is the one that has gone longest
        // without completing its Ack.
        if (client->connected() && client->peerUser() == from && !client->acknowledged()) {
            victim = client;
            break;
        }
    }
    // Stays 0 when a connection without an Ack was found, which is how the log text below tells
    // the two cases apart.
    size_t held = 0;
    if (!victim) {
        std::map<std::pair<pid_t, uint64_t>, size_t> ofProgram;
        std::pair<pid_t, uint64_t> most {};
        for (const DeviceClient* client : mClients) {
            if (!client->connected() || client->peerUser() != from || !client->acknowledged())
                continue;
            // The start value is part of the key, so a process that got a reused pid is not
            // counted together with the earlier one.
            const std::pair<pid_t, uint64_t> program { client->peerProgram().pid, client->peerProgram().started };
            // Keeps a running maximum. The comparison is strict, so for connections of programs A,
            // A, B, B the answer is A with 2: B only equals it.
            if (++ofProgram[program] > held) {
                held = ofProgram[program];
                most = program;
            }
        }
        // Fewer than that and it could be a program that behaves: the newcomer waits for room.
        if (held <= kMostClientsOfAProgramThatBehaves)
            return false;
        for (DeviceClient* client : mClients) {
            // Runs to the end of the list without a break, so the last match wins. There is at
            // least one, because held is above the threshold here and was counted from these same
            // clients under the same lock.
            if (client->connected() && client->peerUser() == from && client->acknowledged()
                && client->peerProgram().pid == most.first && client->peerProgram().started == most.second)
                victim = client; // the newest
        }
    }
    // Built before the disconnect, while the victim's details are still sure to be there.
    const std::string which = held ? "of the program of process " + std::to_string(victim->peerProgram().pid)
            + ", which holds " + std::to_string(held)
                                   : std::string("without an Ack");
    logRefusal("room",
        "[DeviceServer::socketAccepted] - closing a connection of user %u (%s) for one of user %u: the daemon "
        "holds %zu connections, %zu of that user",
        unsigned(from), which.c_str(), unsigned(uid), total, ofUser[from]);
    victim->disconnect();
    return true;
}

// Counts the other acknowledged connections of the same program. The client asked about is
// excluded, so a caller applying a limit must add it itself.
size_t DeviceServer::connectionsOfProgram(
    const DeviceClient* client, uint32_t pid, const PeerProcess::Program& program) const
{
    // By the pid too: a child whose parent ended since its first Acks is a program of its own now.
    std::lock_guard<std::recursive_mutex> lock(mClientsLock);
    return size_t(std::count_if(mClients.begin(), mClients.end(), [&](const DeviceClient* other) {
        return other != client && other->connected() && other->acknowledged()
            && (other->peerProcessId() == pid || other->peerProgram() == program);
    }));
}

bool DeviceServer::identifierHeldByAnother(const DeviceClient* client, const std::string& identifier) const
{
    std::lock_guard<std::recursive_mutex> lock(mClientsLock);
    for (const DeviceClient* other : mClients) {
        // Only acknowledged clients can hold an identifier, so a peer that merely claimed one
        // before its Ack was checked does not block its rightful user.
        if (other != client && other->connected() && other->acknowledged() && other->uid() == identifier)
            return true;
    }
    return false;
}

size_t DeviceServer::clientCount() const
{
    std::lock_guard<std::recursive_mutex> lock(mClientsLock);
    // Includes clients that have disconnected but have not yet been removed from the list.
    return mClients.size();
}

// Gives the first plug-in client registered under the path, or null. No reference is taken for the
// caller, who must retain the client to keep it beyond the current use.
DeviceClient* DeviceServer::pluginClientForPath(const char* path) const
{
    std::lock_guard<std::recursive_mutex> lock(mClientsLock);
    for (DeviceClient* client : mClients) {
        if (client->clientType() == DeviceClient::kPluginClientKind && client->name() == path)
            return client;
    }
    return nullptr;
}

// A client may speak for a path only if it reports the pid that the manager launched for that path
// and that process really holds the other end of this connection. The pid alone would be just a
// number that matches.
bool DeviceServer::mayRegisterAsPlugin(const DeviceClient* client, const char* path) const
{
    if (!mServiceManager)
        return false;
    const pid_t launched = mServiceManager->launchedProcessForPath(path);
    // The sign is checked before the cast, since a negative pid would turn into a large unsigned
    // value.
    if (launched <= 0 || uint32_t(launched) != client->peerProcessId())
        return false;
    return PeerProcess::processHoldsSocket(launched, PeerProcess::peerSocketInode(client->fd()));
}

// The same proof as in mayRegisterAsPlugin, but for a process launched for any path.
bool DeviceServer::isLaunchedPlugin(const DeviceClient* client) const
{
    const pid_t pid = pid_t(client->peerProcessId());
    return mServiceManager && pid > 0 && mServiceManager->launchedAnywhere(pid)
        && PeerProcess::processHoldsSocket(pid, PeerProcess::peerSocketInode(client->fd()));
}

// Acts only on a process that is still a running child of the manager and is no longer launched
// for any device. In every other case it returns false and leaves the process alone, so no signal
// goes to a pid that belongs to something else.
bool DeviceServer::endUnwantedPlugin(const DeviceClient* client)
{
    const pid_t pid = pid_t(client->peerProcessId());
    if (!mServiceManager || pid <= 0 || mServiceManager->launchedAnywhere(pid) || !mServiceManager->childRunning(pid))
        return false;
    logRefusal("unwanted plug-in",
        "[DeviceServer] - ending plug-in process %d for %s: its hardware is no longer served", int(pid),
        client->name().c_str());
    kill(pid, SIGUSR1);
    // After the signal, the manager is asked to end the child, with kShutdownSeconds (5 seconds)
    // as the time given.
    mServiceManager->endChild(pid, DevicePluginInstance::kShutdownSeconds);
    return true;
}

void DeviceServer::didReceiveClientRegisteredAsServer(DeviceClient* client)
{
    DEVICESERVER_TRACE("void DeviceServer::didReceiveClientRegisteredAsServer(class DeviceClient *)");
    ZVLogDebug("[DeviceServer::didReceiveClientRegisteredAsServer] - %s\n", client->name().c_str());
    // The manager learns of the plug-in's connection before the waiting packets are sent.
    if (mServiceManager)
        mServiceManager->pluginSocketConnected(client);
    auto pending = mPendingForwards.find(client->name());
    if (pending != mPendingForwards.end()) {
        // The packets are moved out and the entry erased before the first send, so each is sent
        // once and nothing that happens during a send can invalidate the iterator. They go out in
        // the order they were queued.
        const std::vector<std::vector<uint8_t>> packets = std::move(pending->second);
        mPendingForwards.erase(pending);
        for (const auto& bytes : packets) {
            if (std::unique_ptr<Protocol> packet = parse(bytes.data(), bytes.size()))
                client->send(*packet);
        }
    }
}

void DeviceServer::didReceiveClientReady(DeviceClient* client)
{
    ZVLogDebug("[DeviceServer::didReceiveClientReady] <%p> - polling the devices for it\n", static_cast<void*>(client));
    if (mServiceManager)
        mServiceManager->pollDevices();
}

void DeviceServer::legacyHandlerProcessDidDie(LegacyZVDHandler*)
{
    // Loads the pointer once and uses that copy, so the null test and the call see the same value.
    if (DeviceServiceManager* manager = mManagerForWatcher.load())
        manager->updateHandlersNeedingUnproxy();
}

// Tells the manager first, while the client's name and uid can still be read, and then drops the
// list's reference. A client already gone from the list is not released a second time.
void DeviceServer::didReceiveClientDisconnect(DeviceClient* client)
{
    DEVICESERVER_TRACE("void DeviceServer::didReceiveClientDisconnect(Networking::Socket *)");
    if (!client)
        return;
    if (!mServiceManager) {
        ZVLogError("mServiceManager: No service manager when one was expected");
        assert(mServiceManager && "No service manager when one was expected");
        return;
    }
    const bool nonUnproxying = __ZVDeviceGetIsRunningZVDD(client->name().c_str());
    ZVLogDebug("[DeviceServer::didReceiveClientDisconnect] <%p>, isNonUnproxyingProcess: %d\n",
        static_cast<void*>(client), nonUnproxying ? 1 : 0);
    // Clients whose name passes the check above are not reported here, so their leaving does not
    // count as a device client going away.
    if (!nonUnproxying)
        mServiceManager->clientSocketDisconnected(client->uid().c_str());
    // Independent of the test above: a plug-in may be reported both as a client and as a plug-in.
    if (client->clientType() == DeviceClient::kPluginClientKind)
        mServiceManager->pluginSocketDisconnected(client->name().c_str());
    std::lock_guard<std::recursive_mutex> lock(mClientsLock);
    for (auto it = mClients.begin(); it != mClients.end(); ++it) {
        if (*it == client) {
            ZVLogDebug("[DeviceServer::didReceiveClientDisconnect] erasing client: <%p>\n", static_cast<void*>(client));
            mClients.erase(it);
            // Gives back the reference taken by new when the client was accepted. It may be the
            // last one, so the client must not be touched after this.
            client->release();
            break;
        }
    }
}

void DeviceServer::handleReceivedProtocolFromClient(DeviceClient* /*client*/, const Protocol* packet)
{
    DEVICESERVER_TRACE("void DeviceServer::handleReceivedProtocolFromClient(DeviceClient *, const Protocol *)");
    // Only data packets are passed on. The sender is not excluded, so it hears its own packet back
    // if it is acknowledged.
    if (packet && packet->type() == Protocol::kProtocolTypeData)
        relay(*packet);
}

// True tells the client to keep its output queued until releaseWrites. The client's own flag makes
// sure it is listed, and retained, once per hold however often it asks.
bool DeviceServer::holdsWritesFor(DeviceClient* client)
{
    if (mWritesHeld == 0)
        return false;
    if (!client->mWritesHeld) {
        client->mWritesHeld = true;
        client->retain();
        mHeldClients.push_back(client);
    }
    return true;
}

void DeviceServer::releaseWrites()
{
    // Holds nest, and only the release that brings the count to 0 sends: with a count of 2 the
    // first call returns with 1 and the second does the work. A call without a hold does nothing.
    if (mWritesHeld == 0 || --mWritesHeld != 0)
        return;
    // A send may end a connection and with it (later) a client: each is held by its reference.
    std::vector<DeviceClient*> held;
    // Swapped out first, so a client held anew during these sends goes into a fresh list rather
    // than the one being walked.
    held.swap(mHeldClients);
    for (DeviceClient* client : held) {
        // Cleared before the send, so that the client can be listed again by a later hold.
        client->mWritesHeld = false;
        client->sendPiecesNow();
        client->release();
    }
    // The daemon's own centers hear the packets after the peers: they handle them on a later pass anyway.
    std::vector<SharedOutput> sinkPackets;
    // Taken out of the member before the sink runs, so a packet relayed from within the sink
    // cannot change the vector being walked.
    sinkPackets.swap(mHeldSinkPackets);
    for (SharedOutput& bytes : sinkPackets) {
        if (mRelaySink)
            mRelaySink(bytes->data(), bytes->size());
        bytes.reset(); // gone once the peers have taken it too
    }
}

// Closes the connections with the largest unfinished packets, one at a time, until the total fits.
// Within the limit it returns without taking the lock.
void DeviceServer::limitInput()
{
    if (mMemory->input <= kMaxTotalInput)
        return;
    std::lock_guard<std::recursive_mutex> lock(mClientsLock);
    while (mMemory->input > kMaxTotalInput) {
        DeviceClient* largest = nullptr;
        for (DeviceClient* client : mClients) {
            // The comparison starts from 0, so a client with nothing buffered is never picked.
            // When no client is left to blame the loop breaks instead of spinning.
            if (client->connected() && client->bufferedInput() > (largest ? largest->bufferedInput() : 0))
                largest = client;
        }
        if (!largest)
            break;
        logRefusal("input total",
            "[DeviceServer] - closing a connection of user %u that holds %zu bytes of an unfinished packet: the "
            "clients' unfinished packets passed %zu bytes",
            unsigned(largest->peerUser()), largest->bufferedInput(), kMaxTotalInput);
        largest->disconnect();
    }
}

void DeviceServer::limitOutput()
{
    if (mMemory->output <= kMaxTotalOutput)
        return;
    // What the peers' sockets take first: held writes go now.
    std::vector<DeviceClient*> held = mHeldClients;
    // Walks a copy and leaves the held list and flags as they are, so releaseWrites still visits
    // these clients later and drops their references.
    for (DeviceClient* client : held) {
        if (mMemory->output <= kMaxTotalOutput)
            return;
        client->sendPiecesNow();
    }
    std::lock_guard<std::recursive_mutex> lock(mClientsLock);
    while (mMemory->output > kMaxTotalOutput) {
        DeviceClient* slowest = nullptr;
        for (DeviceClient* client : mClients) {
            // Works as in limitInput: clients with no waiting output are passed over, and on a tie
            // the one connected earlier is closed.
            if (client->connected() && client->pendingOutput() > (slowest ? slowest->pendingOutput() : 0))
                slowest = client;
        }
        if (!slowest)
            break;
        logRefusal("output total",
            "[DeviceServer] - closing the connection of the peer %s, the slowest reader, with %zu bytes of output "
            "waiting: the clients' output passed %zu bytes",
            slowest->name().c_str(), slowest->pendingOutput(), kMaxTotalOutput);
        slowest->disconnect();
    }
}

void DeviceServer::relayFromDaemon(const Protocol& packet)
{
    if (packet.type() == Protocol::kProtocolTypeData)
        relay(packet);
}

// Sends to a snapshot of the client list. Each client is retained under the lock and released
// after its turn, so the lock is not held by this method during the sends and a client removed
// meanwhile stays valid.
void DeviceServer::relay(const Protocol& packet)
{
    std::vector<DeviceClient*> clients;
    {
        std::lock_guard<std::recursive_mutex> lock(mClientsLock);
        clients = mClients;
        for (DeviceClient* client : clients)
            client->retain();
    }
    // One wire form per version, shared by the clients of that version and the daemon's own centers.
    SharedOutput wire[4];
    // Builds a form on first use only. With clients of versions 1, 3 and 5, two forms are made,
    // because 3 and 5 share slot 3.
    auto wireFor = [&](uint32_t version) -> const SharedOutput& {
        SharedOutput& bytes = wire[wireVersion(version)];
        if (!bytes)
            bytes = wireForm(packet, wireVersion(version), mMemory);
        return bytes;
    };
    // A copy: a write that finds its peer gone must not disturb the walk. A peer whose Ack has not
    // been checked yet hears nothing: it may be anyone's until then.
    for (DeviceClient* client : clients) {
        // Tested at the moment of sending, not when the snapshot was taken, because an earlier
        // send in this walk may have ended this connection.
        if (client->connected() && client->acknowledged())
            client->send(wireFor(client->protocolVersion()));
        client->release();
    }
    if (!mRelaySink)
        return;
    // During a hold the daemon's centers wait as well, keeping the shared version 3 bytes until
    // releaseWrites has served the peers.
    if (mWritesHeld > 0)
        mHeldSinkPackets.push_back(wireFor(3));
    else
        mRelaySink(wireFor(3)->data(), wireFor(3)->size());
}
