// One accepted connection of the daemon: reassembles packets, learns who the peer is from its Ack
// (checked against the kernel's word), keeps its registrations, limits the rate of its commands and
// hands Data packets to the hub. A peer that sends no Ack in time is closed, and so is one that does
// not take its output.
#ifndef ZEVRINDEVICEDAEMON_DEVICECLIENT_H
#define ZEVRINDEVICEDAEMON_DEVICECLIENT_H

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "PeerProcess.h"
#include "RunLoop.h"
#include "ZevrinDevice/Protocol.h"
#include "ZevrinDevice/RefCountable.h"

class DeviceServer;

// The Ack's payload: kind and process id (host order), a NUL-terminated unique id in a field of 1,024
// bytes from offset 8, and a NUL-terminated name from offset 1,032.
struct AckFields {
    uint32_t kind = 0;
    uint32_t processId = 0;
    std::string uid;
    std::string name;
};
// False for a payload shorter than the layout or a string without its NUL inside the payload.
bool parseAck(const uint8_t* payload, size_t length, AckFields& out);

// What the hub's clients hold in memory for their peers, in bytes: the unfinished packets they have
// read, and the output waiting to be sent (bytes shared by several clients counted once).
struct HubMemory {
    size_t input = 0;
    size_t output = 0;
};

// One packet in the wire form of one version, shared by the clients a relay sends it to; counted in
// HubMemory::output while it lives.
class OutputBytes {
public:
    OutputBytes(std::vector<uint8_t> bytes, std::shared_ptr<HubMemory> memory);
    ~OutputBytes();
    OutputBytes(const OutputBytes&) = delete;
    OutputBytes& operator=(const OutputBytes&) = delete;
    const uint8_t* data() const { return mBytes.data(); }
    size_t size() const { return mBytes.size(); }

private:
    std::vector<uint8_t> mBytes;
    std::shared_ptr<HubMemory> mMemory;
};
using SharedOutput = std::shared_ptr<const OutputBytes>;

class DeviceClient final : public RefCountable, private Networking::ISocketWriter {
public:
    // A peer may buffer this much of one packet; one that announces more ends its connection.
    static constexpr size_t kMaxBufferedBytes = Protocol::kMaxReceivedLength;
    // Output the peer does not read, two of the largest packets: beyond this the connection is closed
    // rather than the daemon's memory growing without bound.
    static constexpr size_t kMaxPendingOutput = 2 * kMaxBufferedBytes;
    static constexpr uint32_t kRateLimitPackets = 50;
    static constexpr uint32_t kRateLimitTimestampDifference = 1;
    static constexpr double kRateLimitSeconds = 30.0;
    static constexpr uint32_t kPluginClientKind = 2;
    // A connection that has not introduced itself by then is closed: idle connections would hold the
    // places of the clients that come later. ZVDD_ACK_SECONDS changes it (1 to 60).
    static constexpr double kAckSeconds = 5.0;

    // peerUser and peerInode: the peer's socket as the kernel's table names it.
    DeviceClient(int fd, DeviceServer* server, uid_t peerUser, uint64_t peerInode);

    // A packet for this peer alone, in the version it last used. While the hub holds writes it leaves
    // together with the packets after it when the hub lets go (in the same order), unless what waits
    // would pass the peer's cap.
    void send(const Protocol& packet);
    // The same for a relayed packet already in the wire form of this peer's version.
    void send(const SharedOutput& bytes);
    // What waits goes to the peer now, as far as its socket takes it; the rest waits for it to read.
    void sendPiecesNow();
    // Output not yet taken by the peer, and the unfinished packet read from it.
    size_t pendingOutput() const { return mPieces.size() + mQueuedBytes; }
    size_t bufferedInput() const { return mData.size(); }
    // Closes the connection and tells the hub (once).
    void forceDisconnect();
    // Closes the connection now and tells the hub on the loop's next pass: for callers in the middle of
    // a walk over instances or clients.
    void disconnect();

    int fd() const { return mFd; }
    uint32_t clientType() const { return mClientType; }
    const std::string& name() const { return mName; }
    const std::string& uid() const { return mUid; }
    uint32_t peerProcessId() const { return mPeerProcessId; }
    // The program of the process the Ack named, as it was when the Ack came.
    const PeerProcess::Program& peerProgram() const { return mPeerProgram; }
    uid_t peerUser() const { return mPeerUser; }
    bool acknowledged() const { return mAcknowledged; }
    uint32_t protocolVersion() const { return mProtocolVersion; }
    const std::vector<Protocol::Notification>& notifications() const { return mNotifications; }
    bool connected() const { return mFd >= 0; }

private:
    ~DeviceClient() override;
    void write(const void* bytes, size_t length) override;
    void socketEvent(uint32_t events);
    void socketDataAvailable();
    void handleProtocol(const Protocol& packet);
    void handleAck(const Protocol& packet);
    // program: the named process's, when the Ack is taken.
    bool ackMatchesKernel(const AckFields& ack, PeerProcess::Program& program);
    void ackTimedOut();
    bool rateLimit(uint64_t timestamp);
    void startRateLimiting(const Protocol& packet);
    void rateLimitingCallback();
    void flushOutput();
    void queuePieces();
    void sentOrHeld();
    // False when the connection broke.
    bool sendQueued();
    void consumeQueued(size_t sent);
    void watchWritable();
    void countInput();
    void dropBuffers();

    uint32_t mRateLimitCount = 0;
    uint64_t mRateLimitTimestamp = 0;
    Networking::SocketData mData;
    DeviceServer* mServer;
    uint32_t mClientType = 0;
    std::string mName;
    std::vector<Protocol::Notification> mNotifications;
    uint32_t mProtocolVersion = 1;
    std::string mUid;
    RunLoop::TimerId mRateLimitingTimer = 0;
    RunLoop::TimerId mAckTimer = 0;
    uid_t mPeerUser;
    uint64_t mPeerInode;
    bool mAcknowledged = false;

    int mFd;
    uint32_t mPeerProcessId = 0;
    PeerProcess::Program mPeerProgram;
    std::shared_ptr<HubMemory> mMemory;
    size_t mCountedInput = 0; // of mData, in mMemory
    std::vector<uint8_t> mPieces; // the packet being written
    struct Queued {
        SharedOutput bytes;
        size_t offset;
    };
    std::deque<Queued> mOutput; // what the peer has not taken yet
    size_t mQueuedBytes = 0;
    bool mWantWrite = false;
    bool mWritesHeld = false; // listed with the hub, which sends the pieces when it lets go
    bool mPolledWhenReady = false;
    friend class DeviceServer;
};

#endif
