// The daemon's listening socket and the hub of its clients: accepts loopback connections of the users
// it serves (as the kernel names each peer), relays every Data packet to every client whose Ack was
// taken, and reports clients that come and go to the service manager.
#ifndef ZEVRINDEVICEDAEMON_DEVICESERVER_H
#define ZEVRINDEVICEDAEMON_DEVICESERVER_H

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "DeviceClient.h"
#include "LegacyZVDHandler.h"
#include "ZevrinDevice/Protocol.h"

class DeviceServiceManager;

class DeviceServer : public ILegacyZVDHandler {
public:
    static constexpr size_t kMaxClients = 256;
    // What one program (a process and the children it forked) may hold of them once it has said who
    // it is, so that no program holding acknowledged connections locks the others out.
    static constexpr size_t kMaxClientsPerProcess = 64;
    // What all connections of one user (as the kernel names the peer) may hold, with an Ack or not:
    // less than the whole, so that however a user's processes hide which program they belong to
    // (an exec, a parent gone, a parent closed to the daemon), root and the other served user find room.
    static constexpr size_t kMaxClientsPerUser = kMaxClients - kMaxClientsPerProcess;
    // At its user's share, a program gives up an acknowledged connection to a newcomer only when it
    // holds more than this: the programs as shipped hold one each, and one that holds a few behaves.
    // A share filled by such programs refuses the newcomer instead.
    static constexpr size_t kMostClientsOfAProgramThatBehaves = kMaxClientsPerProcess / 2;
    // What all clients together may hold for their peers: the unfinished packets of three peers at
    // their cap, and the output of two peers at theirs. Past a cap the clients holding the most are
    // closed, so that the reading ones keep their connections.
    static constexpr size_t kMaxTotalInput = 3 * DeviceClient::kMaxBufferedBytes;
    static constexpr size_t kMaxTotalOutput = 2 * DeviceClient::kMaxPendingOutput;

    DeviceServer();
    ~DeviceServer() override;
    DeviceServer(const DeviceServer&) = delete;
    DeviceServer& operator=(const DeviceServer&) = delete;

    // Listens on the loopback address only, whatever the address asked for. False, with a log line
    // naming the reason, when the port cannot be served (the daemon then ends).
    bool serve(const char* address, uint16_t port);
    // Creates and starts the service manager, runs the main loop, stops the manager.
    void run();

    void didReceiveClientRegisteredAsServer(DeviceClient* client);
    void didReceiveClientDisconnect(DeviceClient* client);
    void didReceiveClientReady(DeviceClient* client);
    void handleReceivedProtocolFromClient(DeviceClient* client, const Protocol* packet);
    // Whether an Ack of kind 2 naming path may come from the peer process of client.
    bool mayRegisterAsPlugin(const DeviceClient* client, const char* path) const;
    // Ends the peer process of client when it is a plug-in process of this daemon that no instance
    // wants any more (its hardware went while it ran); true when it was one.
    bool endUnwantedPlugin(const DeviceClient* client);
    // Whether the peer process of client is a plug-in process an instance of this daemon counts.
    bool isLaunchedPlugin(const DeviceClient* client) const;
    // Whether the programs of the user (as the kernel names a peer's) are served: this daemon's own
    // user's, root's, and a root daemon's plug-in user's.
    bool servesUser(uid_t uid) const;
    // Whether another connection's Ack named the identifier: the daemon ends a client's registrations
    // by it when that connection goes.
    bool identifierHeldByAnother(const DeviceClient* client, const std::string& identifier) const;
    // The acknowledged connections other than client whose Ack named process pid or a process of
    // program (the process with the children it forked).
    size_t connectionsOfProgram(const DeviceClient* client, uint32_t pid, const PeerProcess::Program& program) const;
    // An error line for a refused peer, at most one a second per reason (the count of those held back
    // comes with the next).
    void logRefusal(const std::string& reason, const char* format, ...) ZV_PRINTF(3, 4);

    // Packets the daemon's own device center sends, relayed as if a client sent them; and the sink
    // that hears every relayed packet (the daemon's own center).
    void relayFromDaemon(const Protocol& packet);
    void setRelaySink(std::function<void(const uint8_t* packet, size_t length)> sink) { mRelaySink = std::move(sink); }

    // A command for the plug-in process serving path: written to it alone, or kept until that process
    // has identified itself (it connects while its launch still waits).
    void forwardFromDaemon(const Protocol& packet, const std::string& path);
    void dropPendingForwards(const std::string& path);

    // On the legacy watcher's thread.
    void legacyHandlerProcessDidDie(LegacyZVDHandler* handler) override;

    DeviceServiceManager* serviceManager() const { return mServiceManager; }
    void setServiceManager(DeviceServiceManager* manager)
    {
        mServiceManager = manager;
        mManagerForWatcher = manager;
    }
    size_t clientCount() const;
    // The connections not closed yet, of the user or (null) of all.
    size_t connectedCount(const uid_t* user) const;
    // The one client whose Ack named path as a plug-in process, or null.
    DeviceClient* pluginClientForPath(const char* path) const;

    // Between these, writes to clients wait, so that the packets of one read reach each client in
    // one send: a status and the response behind it wake the peer once. Nested pairs count.
    void holdWrites() { ++mWritesHeld; }
    void releaseWrites();
    // True (and the client listed) when its writes are to wait for releaseWrites.
    bool holdsWritesFor(DeviceClient* client);

    const std::shared_ptr<HubMemory>& memory() const { return mMemory; }
    // Past the cap of all clients' unfinished packets: closes the clients holding the largest ones.
    void limitInput();
    // Past the cap of all clients' output: held writes go now, then the clients with the most output
    // waiting (the slowest readers) are closed.
    void limitOutput();

private:
    void socketAccepted();
    // Room for one more connection of user uid while that user, or the daemon, holds all it may: the
    // user's own connections give way (with the daemon full and the user below its share, those of
    // the user holding the most), first the oldest without an Ack, else the newest of the program
    // holding the most of them when it holds more than kMostClientsOfAProgramThatBehaves. However
    // many programs hoard, none that holds a few loses one. False when there is none to close.
    bool makeRoomFor(uid_t uid);
    void relay(const Protocol& packet);
    std::string servedUsers() const;
    // The counts held back of the reasons whose second has passed (all: of every reason), each as a line.
    void logHeldRefusals(bool all);

    struct Refusals {
        double lastLine = -1;
        unsigned held = 0;
    };
    static constexpr size_t kMaxRefusalReasons = 64;
    std::map<std::string, Refusals> mRefusals;

    std::vector<DeviceClient*> mClients;
    DeviceServiceManager* mServiceManager = nullptr;
    // What the legacy watcher's thread may read of it.
    std::atomic<DeviceServiceManager*> mManagerForWatcher { nullptr };
    mutable std::recursive_mutex mClientsLock;
    int mListen = -1;
    std::function<void(const uint8_t*, size_t)> mRelaySink;
    std::map<std::string, std::vector<std::vector<uint8_t>>> mPendingForwards;
    int mWritesHeld = 0;
    std::vector<DeviceClient*> mHeldClients; // each with a reference
    std::vector<SharedOutput> mHeldSinkPackets; // for mRelaySink, in relay order
    std::shared_ptr<HubMemory> mMemory = std::make_shared<HubMemory>();
};

#endif
