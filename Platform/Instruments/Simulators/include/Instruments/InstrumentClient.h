// A simulated instrument on the device bus: a client of its own on the framework (its own center,
// named as the server of its hardware path, its own unique id in its receipts), as a plug-in process
// is on the daemon. It hands the framework's commands to the instrument and turns what the instrument
// posts into the framework's status, close and response posts. Works on whichever bus the framework
// has selected (the in-process hub, or the daemon's TCP connection).
#ifndef VELQUOR_INSTRUMENTS_INSTRUMENTCLIENT_H
#define VELQUOR_INSTRUMENTS_INSTRUMENTCLIENT_H

#include "Instruments/SimulatedInstrument.h"
#include "ZevrinDevice/ZVDevice.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace Instruments {

class InstrumentClient final : public InstrumentSink {
public:
    using Maker = std::function<std::unique_ptr<SimulatedInstrument>(InstrumentSink*)>;

    // The family's instrument by its device name (makeSimulatedInstrument); null, with a log line,
    // for a name no family has.
    static std::unique_ptr<InstrumentClient> create(const std::string& name, const std::string& devicePath);
    // An instrument made by maker with this client as its sink, serving devicePath.
    InstrumentClient(const std::string& devicePath, const Maker& maker);
    // Unplugs the instrument (its departure is posted) and leaves the bus. On the pumping thread.
    ~InstrumentClient() override;
    InstrumentClient(const InstrumentClient&) = delete;
    InstrumentClient& operator=(const InstrumentClient&) = delete;

    SimulatedInstrument& instrument() { return *m_instrument; }
    template <typename Family> Family* as() { return dynamic_cast<Family*>(m_instrument.get()); }
    ZVDeviceCenterRef center() const { return m_center; }
    // Delivers the late answers that are due (every command received does so first).
    void tick();

    // InstrumentSink.
    void postStatus(const SimDeviceRecord& record) override;
    void postClose(const std::string& devicePath) override;
    void postResponse(const SimResponse& response) override;
    // Every post leaves at once, so there is nothing to flush; a nested pass here would hand the
    // instrument a second command in the middle of the first.
    void pump() override { }

    // Commands kept for their late or row-by-row answers; older ones are answered no more.
    static constexpr size_t kKeptCommands = 64;

private:
    static void onCommand(void* self, ZVDeviceCommandRef command);
    void receive(ZVDeviceCommandRef command);
    ZVDeviceCommandRef commandFor(const SimCommand& command);

    ZVDeviceCenterRef m_center = nullptr;
    ZVDeviceRef m_record = nullptr;
    std::unique_ptr<SimulatedInstrument> m_instrument;
    uint64_t m_lastHandle = 0;
    std::deque<std::pair<uint64_t, ZVDeviceCommandRef>> m_commands;
};

// The framework value of an instrument's attribute or coded data (an integral number becomes an
// integer). Created, released by the caller.
ZVTypeRef createFrameworkValue(const SimValue& value);

} // namespace Instruments

#endif
