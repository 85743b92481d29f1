#include "DeviceClient.h"

#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "DeviceServer.h"
#include "PeerProcess.h"
#include "ZevrinDevice/ZVLog.h"

namespace {

constexpr size_t kAckIdentifierOffset = 8;
constexpr size_t kAckIdentifierField = 1024;
constexpr size_t kAckNameOffset = kAckIdentifierOffset + kAckIdentifierField;
// Queued packets that leave in one send: a status and the response behind it wake the peer once.
constexpr size_t kPiecesPerSend = 64;

double ackSeconds()
{
    const char* value = std::getenv("ZVDD_ACK_SECONDS");
    if (value && *value) {
        char* end = nullptr;
        const long seconds = std::strtol(value, &end, 10);
        if (*end == 0 && seconds >= 1 && seconds <= 60)
            return double(seconds);
    }
    return DeviceClient::kAckSeconds;
}

const char* notificationName(int32_t notification)
{
    const char* name = Protocol::notificationName(notification);
    return name ? name : "?";
}

} // namespace

bool parseAck(const uint8_t* payload, size_t length, AckFields& out)
{
    if (!payload || length <= kAckNameOffset)
        return false;
    const auto* identifier = reinterpret_cast<const char*>(payload + kAckIdentifierOffset);
    const auto* name = reinterpret_cast<const char*>(payload + kAckNameOffset);
    if (!memchr(identifier, 0, kAckIdentifierField) || !memchr(name, 0, length - kAckNameOffset))
        return false;
    std::memcpy(&out.kind, payload, 4);
    std::memcpy(&out.processId, payload + 4, 4);
    out.uid = identifier;
    out.name = name;
    return true;
}

OutputBytes::OutputBytes(std::vector<uint8_t> bytes, std::shared_ptr<HubMemory> memory)
    : mBytes(std::move(bytes))
    , mMemory(std::move(memory))
{
    if (mMemory)
        mMemory->output += mBytes.size();
}

OutputBytes::~OutputBytes()
{
    if (mMemory)
        mMemory->output -= mBytes.size();
}

DeviceClient::DeviceClient(int fd, DeviceServer* server, uid_t peerUser, uint64_t peerInode)
    : mServer(server)
    , mPeerUser(peerUser)
    , mPeerInode(peerInode)
    , mFd(fd)
    , mMemory(server ? server->memory() : nullptr)
{
    RunLoop::main().addDescriptor(mFd, EPOLLIN | EPOLLRDHUP, [this](uint32_t events) { socketEvent(events); });
    // Without a reference: the destructor cancels it.
    mAckTimer = RunLoop::main().addTimer(ackSeconds(), [this] { ackTimedOut(); });
    ZVLogDebug("DeviceClient::socketConnected <%p> of user %u\n", static_cast<void*>(this), unsigned(peerUser));
}

DeviceClient::~DeviceClient()
{
    if (mAckTimer)
        RunLoop::main().cancelTimer(mAckTimer);
    if (mRateLimitingTimer)
        RunLoop::main().cancelTimer(mRateLimitingTimer);
    if (mFd >= 0) {
        RunLoop::main().removeDescriptor(mFd);
        close(mFd);
    }
    dropBuffers();
    mServer = nullptr;
}

void DeviceClient::forceDisconnect()
{
    if (mFd < 0)
        return;
    RunLoop::main().removeDescriptor(mFd);
    close(mFd);
    mFd = -1;
    dropBuffers();
    ZVLogDebug("DeviceClient::socketDisconnected <%p>\n", static_cast<void*>(this));
    if (mServer)
        mServer->didReceiveClientDisconnect(this);
}

void DeviceClient::disconnect()
{
    if (mFd < 0)
        return;
    RunLoop::main().removeDescriptor(mFd);
    close(mFd);
    mFd = -1;
    dropBuffers();
    retain();
    RunLoop::main().addTimer(0, [this] {
        ZVLogDebug("DeviceClient::socketDisconnected <%p>\n", static_cast<void*>(this));
        if (mServer)
            mServer->didReceiveClientDisconnect(this);
        release();
    });
}

void DeviceClient::socketEvent(uint32_t events)
{
    // The hub may drop its reference while this event is handled.
    retain();
    if (events & EPOLLOUT)
        flushOutput();
    if (mFd >= 0 && (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)))
        socketDataAvailable();
    release();
}

void DeviceClient::socketDataAvailable()
{
    uint8_t buffer[65536];
    const ssize_t n = recv(mFd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    if (n <= 0) {
        forceDisconnect();
        return;
    }
    // While limited, what the peer sends is read and dropped: the loop is level-triggered.
    if (mRateLimitingTimer)
        return;
    // The buffer grows up to the packet it is reading, not past it.
    uint32_t announced = 0;
    const bool known = Protocol::announcedLength(mData, announced) && announced <= kMaxBufferedBytes;
    mData.append(buffer, size_t(n), known ? announced : 0);
    // Refused before it is buffered; what the framing refuses outright it names itself.
    const bool overCap = Protocol::announcedLength(mData, announced) && announced > kMaxBufferedBytes
        && announced <= Protocol::kMaxLength;
    if (overCap || mData.size() > kMaxBufferedBytes) {
        // The rest of such a packet could not be told from new ones: the connection ends.
        ZVLogRefusal("[DeviceClient] - refusing a packet and closing its connection",
            "a packet over the 16 MiB receive cap", overCap ? announced : mData.size());
        forceDisconnect();
        return;
    }
    DeviceServer* server = mServer;
    if (server)
        server->holdWrites();
    while (mFd >= 0 && !mRateLimitingTimer) {
        const bool buffered = !mData.empty();
        Protocol* packet = Protocol::Create(mData);
        if (!packet) {
            // Bytes that are no packet (the framing has said why) leave the stream out of step.
            if (buffered && mData.empty())
                forceDisconnect();
            break;
        }
        handleProtocol(*packet);
        delete packet;
    }
    if (server)
        server->releaseWrites();
    // What is left is the start of a packet: all clients' together have a cap.
    countInput();
    if (server && mFd >= 0)
        server->limitInput();
}

void DeviceClient::handleProtocol(const Protocol& packet)
{
    mProtocolVersion = packet.version();
    if (packet.notification() == Protocol::kProtocolNotificationCommand
        && packet.type() == Protocol::kProtocolTypeData) {
        // Version 1 and 2 peers carry no time stamp: they are counted by the daemon's clock.
        const uint64_t timestamp = packet.version() == 3 ? packet.timestamp() : uint64_t(ZevrinDevice::GetSeconds());
        if (rateLimit(timestamp)) {
            startRateLimiting(packet);
            return;
        }
    }
    switch (packet.type()) {
    case Protocol::kProtocolTypeAck:
        handleAck(packet);
        break;
    case Protocol::kProtocolTypeRegister:
        ZVLogDebug("<%p> - kProtocolTypeRegister: { notif: %s }\n", static_cast<void*>(this),
            notificationName(packet.notification()));
        if (std::find(mNotifications.begin(), mNotifications.end(), packet.notification()) == mNotifications.end())
            mNotifications.push_back(packet.notification());
        // A client's last registration: it hears the bus from now on, so the devices posted before it
        // came (the daemon's proxies among them) post again. Once a connection: every poll reaches
        // every client, and a peer repeating the registration must not make them hear it over and over.
        if (packet.notification() == Protocol::kProtocolNotificationDeviceClose && !mPolledWhenReady) {
            mPolledWhenReady = true;
            mServer->didReceiveClientReady(this);
        }
        break;
    case Protocol::kProtocolTypeUnregister: {
        ZVLogDebug("<%p> - kProtocolTypeUnregister: { notif: %s }\n", static_cast<void*>(this),
            notificationName(packet.notification()));
        for (auto it = mNotifications.begin(); it != mNotifications.end(); ++it) {
            if (*it == packet.notification()) {
                mNotifications.erase(it);
                break;
            }
        }
        break;
    }
    case Protocol::kProtocolTypeData:
        // Only a peer that has said who it is, and been checked, reaches the bus.
        if (!mAcknowledged) {
            mServer->logRefusal("data before ack",
                "[DeviceClient::handleProtocol] <%p> - ignoring a Data packet of a peer of user %u that sent no Ack",
                static_cast<void*>(this), unsigned(mPeerUser));
            break;
        }
        mServer->handleReceivedProtocolFromClient(this, &packet);
        break;
    default:
        break;
    }
}

void DeviceClient::handleAck(const Protocol& packet)
{
    const uint32_t length = packet.GetDataLength();
    AckFields ack;
    if (!parseAck(packet.payload(), length, ack)) {
        // Paced: a peer sending these without end must not rotate the daemon's history away.
        if (mServer)
            mServer->logRefusal("malformed ack",
                "[DeviceClient::handleProtocol] <%p> - ignoring a malformed Ack of %u bytes",
                static_cast<void*>(this), unsigned(length));
        return;
    }
    PeerProcess::Program program;
    if (!ackMatchesKernel(ack, program)) {
        forceDisconnect();
        return;
    }
    if (!mAcknowledged) {
        mAcknowledged = true;
        if (mAckTimer)
            RunLoop::main().cancelTimer(mAckTimer);
        mAckTimer = 0;
    }
    const uint32_t kind = ack.kind;
    const uint32_t pid = ack.processId;
    mClientType = kind;
    mPeerProcessId = pid;
    mPeerProgram = program;
    mUid = ack.uid;
    mName = ack.name;
    ZVLogDebug("<%p> - kProtocolTypeAck: { type: %u, pid: %u, uid: %s, name: %s }\n", static_cast<void*>(this),
        unsigned(kind), unsigned(pid), mUid.c_str(), mName.c_str());
    if (kind != kPluginClientKind)
        return;
    if (!mServer->mayRegisterAsPlugin(this, mName.c_str())) {
        if (mServer->endUnwantedPlugin(this)) {
            forceDisconnect();
            return;
        }
        // A plug-in of ours may say hello before it knows its hardware path; its next Ack names it.
        if (mName.empty() && mServer->isLaunchedPlugin(this)) {
            ZVLogDebug("[DeviceClient::handleProtocol] <%p> - a plug-in process's Ack without its path; waiting for "
                       "the next\n",
                static_cast<void*>(this));
            return;
        }
        mServer->logRefusal("plug-in ack",
            "[DeviceClient::handleProtocol] <%p> - an Ack as plug-in process for %s from a process the daemon did "
            "not launch; not taken",
            static_cast<void*>(this), mName.c_str());
        // An ordinary client: the plug-in's commands must not reach it, nor its end end the plug-in's.
        mClientType = 0;
        return;
    }
    mServer->didReceiveClientRegisteredAsServer(this);
}

bool DeviceClient::ackMatchesKernel(const AckFields& ack, PeerProcess::Program& program)
{
    // The Ack names a process: it must be one that holds the peer's socket. A daemon of a user cannot
    // look into root's processes; root could claim any process anyway.
    const PeerProcess::Holding holding = PeerProcess::socketHolding(pid_t(ack.processId), mPeerInode);
    if (holding != PeerProcess::Holding::Holds && !(holding == PeerProcess::Holding::CannotTell && mPeerUser == 0)) {
        if (mServer)
            mServer->logRefusal("ack process",
                "[DeviceClient::handleAck] <%p> - refusing the Ack of a peer of user %u: process %u does not hold "
                "its connection",
                static_cast<void*>(this), unsigned(mPeerUser), unsigned(ack.processId));
        return false;
    }
    // Forked children hold their parent's sockets: the cap is the program's, children and all.
    program = PeerProcess::programOf(pid_t(ack.processId), getpid());
    const size_t held = mServer ? mServer->connectionsOfProgram(this, ack.processId, program) : 0;
    if (held + 1 > DeviceServer::kMaxClientsPerProcess) {
        mServer->logRefusal("connections per process",
            "[DeviceClient::handleAck] <%p> - refusing the Ack of process %u of user %u: the program of process %d "
            "holds %zu connections already",
            static_cast<void*>(this), unsigned(ack.processId), unsigned(mPeerUser), int(program.pid), held);
        return false;
    }
    if (mServer && ack.uid != mUid && mServer->identifierHeldByAnother(this, ack.uid)) {
        mServer->logRefusal("ack identifier",
            "[DeviceClient::handleAck] <%p> - refusing the Ack of process %u of user %u: another connection holds "
            "its identifier",
            static_cast<void*>(this), unsigned(ack.processId), unsigned(mPeerUser));
        return false;
    }
    return true;
}

void DeviceClient::ackTimedOut()
{
    mAckTimer = 0;
    if (mAcknowledged || mFd < 0)
        return;
    if (mServer)
        mServer->logRefusal("no ack",
            "[DeviceClient] <%p> - closing a connection of user %u that sent no Ack within %g s",
            static_cast<void*>(this), unsigned(mPeerUser), ackSeconds());
    disconnect();
}

bool DeviceClient::rateLimit(uint64_t timestamp)
{
    if (mRateLimitingTimer)
        return true;
    const int32_t difference = int32_t(uint32_t(timestamp) - uint32_t(mRateLimitTimestamp));
    ZVLogDebug("[DeviceClient::rateLimit] { <%p>, %s } - count: %d of %d, timestamp diff: %d of %d",
        static_cast<void*>(this), mName.c_str(), int(mRateLimitCount), int(kRateLimitPackets), int(difference),
        int(kRateLimitTimestampDifference));
    mRateLimitTimestamp = timestamp;
    if (difference != 0) {
        mRateLimitCount = 0;
        return false;
    }
    ++mRateLimitCount;
    return mRateLimitCount > kRateLimitPackets;
}

void DeviceClient::startRateLimiting(const Protocol& packet)
{
    if (mServer)
        mServer->logRefusal("rate limit",
            "[DeviceClient::handleProtocol] <%p> - Dropping packet from %s with PID %d due to rate limiting",
            static_cast<void*>(this), mName.c_str(), int(packet.processId()));
    Protocol::WriteToSocket(this, nullptr, 0, 3, Protocol::kProtocolTypeRateLimitStart,
        Protocol::kProtocolNotificationStatus, uint32_t(getpid()));
    sendPiecesNow();
    // The timer holds a reference: the client may leave meanwhile.
    retain();
    mRateLimitingTimer = RunLoop::main().addTimer(kRateLimitSeconds, [this] { rateLimitingCallback(); });
    mData.clear();
}

void DeviceClient::rateLimitingCallback()
{
    mRateLimitingTimer = 0;
    if (mFd >= 0) {
        Protocol::WriteToSocket(this, nullptr, 0, 3, Protocol::kProtocolTypeRateLimitStop,
            Protocol::kProtocolNotificationStatus, uint32_t(getpid()));
        sendPiecesNow();
    }
    release();
}

void DeviceClient::send(const Protocol& packet)
{
    if (mFd < 0)
        return;
    packet.WriteToSocket(this, mProtocolVersion);
    sentOrHeld();
}

void DeviceClient::send(const SharedOutput& bytes)
{
    if (mFd < 0 || !bytes || bytes->size() == 0)
        return;
    queuePieces();
    mOutput.push_back(Queued { bytes, 0 });
    mQueuedBytes += bytes->size();
    sentOrHeld();
}

void DeviceClient::sentOrHeld()
{
    const bool held = mServer && mServer->holdsWritesFor(this);
    // Held output past the peer's cap goes now, as far as its socket takes it.
    if (!held || pendingOutput() > kMaxPendingOutput)
        sendPiecesNow();
    if (mServer)
        mServer->limitOutput();
}

void DeviceClient::write(const void* bytes, size_t length)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    if (p && length)
        mPieces.insert(mPieces.end(), p, p + length);
}

void DeviceClient::queuePieces()
{
    if (mPieces.empty())
        return;
    auto bytes = std::make_shared<const OutputBytes>(std::move(mPieces), mMemory);
    mPieces = std::vector<uint8_t>();
    mQueuedBytes += bytes->size();
    mOutput.push_back(Queued { std::move(bytes), 0 });
}

void DeviceClient::sendPiecesNow()
{
    if (mFd < 0) {
        dropBuffers();
        return;
    }
    queuePieces();
    if (!sendQueued()) {
        // Closed under the relay's walk: the hub finds out on the loop's next pass.
        disconnect();
        return;
    }
    const size_t pending = pendingOutput();
    if (pending > kMaxPendingOutput) {
        if (mServer)
            mServer->logRefusal("does not read",
                "[DeviceClient] <%p> - the peer %s does not read; closing its connection with %zu bytes of output "
                "waiting (the cap is %zu)",
                static_cast<void*>(this), mName.c_str(), pending, kMaxPendingOutput);
        disconnect();
        return;
    }
    watchWritable();
}

bool DeviceClient::sendQueued()
{
    while (!mOutput.empty()) {
        iovec parts[kPiecesPerSend];
        size_t count = 0;
        for (auto it = mOutput.begin(); it != mOutput.end() && count < kPiecesPerSend; ++it, ++count) {
            parts[count].iov_base = const_cast<uint8_t*>(it->bytes->data()) + it->offset;
            parts[count].iov_len = it->bytes->size() - it->offset;
        }
        msghdr message {};
        message.msg_iov = parts;
        message.msg_iovlen = count;
        const ssize_t n = sendmsg(mFd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (n <= 0)
            return false;
        consumeQueued(size_t(n));
    }
    return true;
}

void DeviceClient::consumeQueued(size_t sent)
{
    mQueuedBytes -= sent;
    while (sent > 0 && !mOutput.empty()) {
        Queued& front = mOutput.front();
        const size_t left = front.bytes->size() - front.offset;
        if (sent < left) {
            front.offset += sent;
            return;
        }
        sent -= left;
        mOutput.pop_front();
    }
}

void DeviceClient::watchWritable()
{
    const bool want = mFd >= 0 && !mOutput.empty();
    if (want == mWantWrite || mFd < 0)
        return;
    mWantWrite = want;
    RunLoop::main().modifyDescriptor(mFd, want ? EPOLLIN | EPOLLRDHUP | EPOLLOUT : EPOLLIN | EPOLLRDHUP);
}

void DeviceClient::flushOutput()
{
    if (mFd < 0)
        return;
    if (!sendQueued()) {
        forceDisconnect();
        return;
    }
    watchWritable();
}

void DeviceClient::countInput()
{
    const size_t now = mData.size();
    if (mMemory)
        mMemory->input = mMemory->input - mCountedInput + now;
    mCountedInput = now;
}

void DeviceClient::dropBuffers()
{
    mData.clear();
    countInput();
    mPieces = std::vector<uint8_t>();
    mOutput.clear();
    mQueuedBytes = 0;
}
