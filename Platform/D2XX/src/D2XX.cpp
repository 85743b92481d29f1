// The D2XX calls over libftdi1 (a real bridge) or the simulated bridges. A handle carries its
// back end; the device list is the one the last FT_CreateDeviceInfoList built.
#include "D2XX/Simulation.h"
#include "D2XX/ftd2xx.h"

#include <Instruments/VirtualScene.h>

#include <libftdi1/ftdi.h>
#include <libusb-1.0/libusb.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace D2XX {

namespace {

// Guards the simulation switch, the bridges, the wanted IDs and the device list. The helpers in
// this namespace expect it held already and do not lock it. It is taken before a bridge's own
// mutex (buildList asks bridges questions while holding it), so code running under a bridge's lock
// must not take it.
std::mutex g_mutex;
int g_forced = -1; // -1: the environment decides
// Shared ownership: an open handle or a list entry keeps a bridge alive after it has left this
// vector.
std::vector<std::shared_ptr<SimulatedBridge>> g_bridges;
// Both stay 0 until FT_SetVIDPID is called, and the simulated list is empty until they match the
// bridge's own IDs.
DWORD g_vid = 0, g_pid = 0;

// One listed device: a simulated bridge, or a real device and its channel.
struct ListEntry {
    // Set for a simulated bridge, in which case device stays null; FT_Open picks the back end by
    // testing this pointer.
    std::shared_ptr<SimulatedBridge> bridge;
    // Carries one libusb reference. The struct has no destructor, so copying an entry into the
    // list moves no count, and releaseList is the place that gives the reference back.
    libusb_device* device = nullptr;
    int channel = 0;
    FT_DEVICE_LIST_INFO_NODE node {};
};
std::vector<ListEntry> g_list;

// A real bridge: libftdi's context and a reader thread that keeps the receive queue filled, so a
// queue query is a cheap local call.
struct HardwareDevice {
    // Freed by hand, in FT_Close or on the failed path of FT_Open, since this struct has no
    // destructor.
    ftdi_context* ctx = nullptr;
    std::thread reader;
    // Set by FT_Close and looked at between two USB reads, so the reader ends after the read in
    // progress.
    std::atomic<bool> stop { false };
    // Guards fifo, which the reader fills and the calling thread empties; cv is signalled when
    // bytes arrive.
    std::mutex m;
    std::condition_variable cv;
    std::deque<uint8_t> fifo;
    ULONG readTimeoutMs = 0;
};

// What an FT_HANDLE points to. FT_Open fills exactly one of the two members, so the calls test
// bridge and otherwise go straight to hw. A handle keeps its back end even if the simulation
// switch changes while it is open.
struct Handle {
    std::shared_ptr<SimulatedBridge> bridge;
    std::unique_ptr<HardwareDevice> hw;
};

// The references must go back before the clear, because the entries do not return them when they
// are destroyed.
void releaseList()
{
    for (ListEntry& e : g_list)
        if (e.device)
            libusb_unref_device(e.device);
    g_list.clear();
}

// A control of the scene display as a whole number within its range; absent or malformed: none.
std::optional<int> sceneControl(const Instruments::SceneDisplay& d, const char* key, int low, int high)
{
    for (const auto& c : d.controls) {
        // The first entry with the key decides: if it is malformed, a later one with the same key
        // is not tried.
        if (c.first != key)
            continue;
        int value = 0;
        const char* begin = c.second.c_str();
        const char* end = begin + c.second.size();
        const auto read = std::from_chars(begin, end, value);
        // The whole text must be the number. For "75x" the parse stops before the end and for
        // "+75" it fails at the sign, so both count as absent, as does a number outside the range.
        if (read.ec != std::errc() || read.ptr != end || value < low || value > high)
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

// A monitor met in a scene an earlier start left holds what that scene shows: the controls and the
// active preset's tables written there (writeMonitorToScene read backwards), so that what it answers
// is what is seen. A scene display without them shows the monitor as delivered.
void takeSceneState(const Instruments::SceneDisplay& d, MonitorState& m)
{
    // The controls come before the tables because the tables depend on them: the contrast gives
    // the gain to divide out, and the preset says which pipeline receives the entries.
    if (const auto b = sceneControl(d, "vcp:10", 0, 100))
        m.brightness = *b;
    if (const auto c = sceneControl(d, "vcp:12", 25, 100))
        m.contrast = *c;
    if (const auto p = sceneControl(d, "preset", 1, 2))
        m.preset = *p;
    if (!d.pipeline)
        return;
    const Instruments::ScenePipeline& shown = *d.pipeline;
    // All three channels are measured before anything is copied, so a table of the wrong length
    // leaves the delivered pipeline whole and not half replaced.
    for (size_t c = 0; c < 3; ++c)
        if (shown.preLut[c].size() != kPreLutSize || shown.postLut[c].size() != kPostLutSize)
            return;
    MonitorPipeline& active = m.presets[m.preset == 2 ? 1 : 0];
    // The contrast is at least 25 here, so the gain is at least a third and the division below
    // cannot meet zero. At contrast 60 the gain is 0.8: a full entry was written to the scene as
    // 0.8, and 0.8 / 0.8 * 16383 gives 16383 again.
    const double contrastGain = m.contrast / 75.0;
    // Rounds to the nearest step and does not cut, so a value that was divided out as a double
    // returns to the integer it came from.
    auto encode = [](double v, double top) { return uint16_t(std::lround(std::clamp(v, 0.0, 1.0) * top)); };
    for (size_t c = 0; c < 3; ++c) {
        for (size_t i = 0; i < kPreLutSize; ++i)
            active.preLut[c][i] = encode(shown.preLut[c][i], 4094);
        // A post-table entry the gain clipped reads back at the top.
        for (size_t i = 0; i < kPostLutSize; ++i)
            active.postLut[c][i] = encode(shown.postLut[c][i] / contrastGain, 16383);
    }
    for (size_t i = 0; i < 9; ++i) {
        // Coefficients are 13-bit two's complement with 1024 for 1.0. So 1.0 becomes 0x400, and
        // -0.5 becomes -512, then -512 + 8192 = 7680, or 0x1E00.
        const long v = std::lround(std::clamp(shown.matrix[i], -4.0, 4.0) * 1024.0);
        active.matrix[i] = uint16_t((v < 0 ? v + 0x2000 : v) & 0x1FFF);
    }
    m.uniformity = shown.uniformity;
}

// Bridges for the scene's edition displays: one per display, kept (with its monitor's state) while
// the display stays in the scene.
void addSceneBridges()
{
    std::string error;
    Instruments::Scene scene;
    const std::string path = Instruments::sceneFilePath();
    // Without a readable scene there are no displays to stand behind, so the bridges go too. One
    // that is still open lives on through its handle.
    if (path.empty() || !Instruments::readSceneFile(path, scene, error)) {
        g_bridges.clear();
        return;
    }
    std::vector<std::shared_ptr<SimulatedBridge>> kept;
    for (const Instruments::SceneDisplay& d : scene.displays) {
        if (!d.identity || d.identity->manufacturer != "ODV")
            continue;
        std::shared_ptr<SimulatedBridge> bridge;
        // The display number is the identity: a bridge found again keeps its monitor's state, and
        // the scene is not read into it a second time.
        for (const auto& b : g_bridges)
            if (b->sceneDisplay() == d.number)
                bridge = b;
        if (!bridge) {
            bridge = std::make_shared<SimulatedBridge>(d.identity->serialText, d.number);
            // changeMonitor runs the function at once and raises no change callback, so capturing
            // d by reference is enough and seeding the monitor does not write the scene back.
            bridge->changeMonitor([&d](MonitorState& m) { takeSceneState(d, m); });
            // The callback outlives this scene object, so it captures the number by value and not
            // the display.
            const int number = d.number;
            bridge->setOnChange([number](const MonitorState& state) { writeMonitorToScene(number, state); });
        }
        kept.push_back(bridge);
    }
    // Bridges whose display has left the scene are dropped here, because they were not carried
    // into kept.
    g_bridges = kept;
}

// Expects g_mutex held. A forced choice wins over the environment in both directions, so a test
// can also switch the simulation off.
bool simulated()
{
    if (g_forced >= 0)
        return g_forced == 1;
    return Instruments::simulationEnabled();
}

// The high byte of the USB release number tells FTDI chips apart; the low byte is masked off, so
// 0x0700 and 0x0701 both give FT_DEVICE_2232H.
ULONG typeOf(uint16_t bcdDevice)
{
    switch (bcdDevice & 0xFF00) {
    case 0x0200:
        return FT_DEVICE_AM;
    case 0x0400:
        return FT_DEVICE_BM;
    case 0x0500:
        return FT_DEVICE_2232C;
    case 0x0600:
        return FT_DEVICE_232R;
    case 0x0700:
        return FT_DEVICE_2232H;
    case 0x0800:
        return FT_DEVICE_4232H;
    case 0x0900:
        return FT_DEVICE_232H;
    default:
        return FT_DEVICE_UNKNOWN;
    }
}

// Each channel of a multi-channel chip is listed and opened as a device of its own; an unknown
// type counts as one channel.
int channelsOf(ULONG type)
{
    return type == FT_DEVICE_2232H || type == FT_DEVICE_2232C ? 2 : type == FT_DEVICE_4232H ? 4 : 1;
}

FT_STATUS listHardware()
{
    // This context serves the enumeration alone; FT_Open makes another for the device it opens.
    ftdi_context* ctx = ftdi_new();
    if (!ctx)
        return FT_INSUFFICIENT_RESOURCES;
    ftdi_device_list* devices = nullptr;
    const int found = ftdi_usb_find_all(ctx, &devices, int(g_vid), int(g_pid));
    if (found < 0) {
        ftdi_free(ctx);
        // No USB access at all reads as no device, as the vendor library does.
        return FT_OK;
    }
    for (ftdi_device_list* d = devices; d; d = d->next) {
        libusb_device_descriptor descriptor {};
        // A device that will not give its descriptor is left out, and the rest of the bus is still
        // listed.
        if (libusb_get_device_descriptor(d->dev, &descriptor) != 0)
            continue;
        // Zero-filled, so a device whose strings cannot be read is listed with blank ones.
        char description[64] = { 0 }, serial[16] = { 0 };
        ftdi_usb_get_strings2(ctx, d->dev, nullptr, 0, description, sizeof description, serial, sizeof serial);
        const ULONG type = typeOf(descriptor.bcdDevice);
        const int channels = channelsOf(type);
        // A two-channel chip takes two consecutive list positions, and those positions are the
        // numbers FT_Open accepts.
        for (int c = 0; c < channels; ++c) {
            ListEntry e;
            // One reference for each entry, not for each chip, so that releaseList can give back
            // one for each entry.
            e.device = libusb_ref_device(d->dev);
            e.channel = c;
            e.node.Type = type;
            // Vendor in the high half, product in the low half: 0x0403 and 0x7A58 give 0x04037A58.
            e.node.ID = (ULONG(descriptor.idVendor) << 16) | descriptor.idProduct;
            // Bus 1, port 3 gives 0x13. The channels of one chip share this value and differ in
            // the letter added to their strings.
            e.node.LocId = (DWORD(libusb_get_bus_number(d->dev)) << 4) | libusb_get_port_number(d->dev);
            // Serial "X1" is listed as "X1A" and "X1B" on a two-channel chip and stays "X1" on a
            // single one. snprintf cuts a longer text to the field and terminates it.
            std::snprintf(e.node.SerialNumber, sizeof e.node.SerialNumber, "%s%s", serial,
                channels > 1 ? std::string(1, char('A' + c)).c_str() : "");
            std::snprintf(e.node.Description, sizeof e.node.Description, "%s%s", description,
                channels > 1 ? (std::string(" ") + char('A' + c)).c_str() : "");
            g_list.push_back(e);
        }
    }
    ftdi_list_free(&devices);
    ftdi_free(ctx);
    return FT_OK;
}

// Runs on the handle's own thread from FT_Open until FT_Close sets stop.
void readerLoop(HardwareDevice* hw)
{
    unsigned char buffer[4096];
    while (!hw->stop) {
        // The USB read happens without the lock, so FT_Read and FT_GetQueueStatus can use the
        // queue while it waits. A result of 0 means nothing arrived, and the loop goes round
        // again.
        const int n = ftdi_read_data(hw->ctx, buffer, sizeof buffer);
        if (n > 0) {
            std::lock_guard<std::mutex> lock(hw->m);
            hw->fifo.insert(hw->fifo.end(), buffer, buffer + n);
            // Wakes an FT_Read that is waiting for its count to fill up, or a queue query in its
            // short wait.
            hw->cv.notify_all();
        } else if (n < 0) {
            // A failing device returns at once, so the pause keeps this thread from spinning until
            // the handle is closed.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

// libftdi reports errors as negative numbers; zero and positive results are success.
FT_STATUS ftdiStatus(int result)
{
    return result < 0 ? FT_IO_ERROR : FT_OK;
}

// The device list as the bus shows it now; FT_Open numbers devices the same way.
FT_STATUS buildList()
{
    // The old entries go first, so a failed or empty listing leaves an empty list and not a stale
    // one.
    releaseList();
    if (!simulated())
        return listHardware();
    // When a test forces the simulation the scene is not consulted, and the bridges are exactly
    // those the test added.
    if (g_forced != 1)
        addSceneBridges();
    if (g_vid != kBridgeVendor || g_pid != kBridgeProduct)
        return FT_OK;
    for (std::size_t i = 0; i < g_bridges.size(); ++i) {
        ListEntry e;
        e.bridge = g_bridges[i];
        // The opened flag mirrors heldElsewhere, which also makes FT_Open refuse the bridge;
        // handles opened through this interface do not set it.
        e.node.Flags = e.bridge->heldElsewhere() ? FT_FLAGS_OPENED : 0;
        // Reported as a two-channel type, yet a simulated bridge takes one list entry and its
        // serial gets no channel letter.
        e.node.Type = FT_DEVICE_2232H;
        e.node.ID = (ULONG(kBridgeVendor) << 16) | kBridgeProduct;
        e.node.LocId = DWORD(0x100 + i);
        std::snprintf(e.node.SerialNumber, sizeof e.node.SerialNumber, "%s", e.bridge->usbSerial().c_str());
        std::snprintf(e.node.Description, sizeof e.node.Description, "Ordvane Monitor Bridge");
        g_list.push_back(e);
    }
    return FT_OK;
}

} // namespace

// Acts from the next time the list is built; open handles and the bridges already added are not
// touched.
void setSimulation(bool on)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_forced = on ? 1 : 0;
}

void followEnvironment()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_forced = -1;
}

bool simulationActive()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return simulated();
}

// The bridge gets no change callback here, so commands sent to it do not reach the scene even when
// a display number is given. It appears in the next list that is built with simulation forced on
// and the matching IDs set.
std::shared_ptr<SimulatedBridge> addSimulatedBridge(const std::string& serialText, int sceneDisplay)
{
    auto bridge = std::make_shared<SimulatedBridge>(serialText, sceneDisplay);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_bridges.push_back(bridge);
    return bridge;
}

void removeSimulatedBridges()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_bridges.clear();
    // The list holds shares of the bridges as well, so it has to be emptied for them to go; open
    // handles still keep theirs.
    releaseList();
}

std::vector<std::shared_ptr<SimulatedBridge>> simulatedBridges()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_bridges;
}

// The function passed to the writer reports whether it altered the scene, so each branch tracks
// real differences and not mere assignments. It does not take g_mutex, since it is called from
// whichever thread wrote to the bridge.
bool writeMonitorToScene(int sceneDisplay, const MonitorState& state)
{
    Instruments::SceneWriter writer;
    return writer.updateWhenChanged([&](Instruments::Scene& scene) {
        Instruments::SceneDisplay& d = scene.displayForUpdate(sceneDisplay);
        bool changed = false;
        if (state.showsAsDelivered()) {
            // The scene display's own luminance and profile are this monitor as delivered.
            const auto ours = [](const std::pair<std::string, std::string>& c) {
                return c.first == "vcp:10" || c.first == "vcp:12" || c.first == "preset";
            };
            // remove_if moves our three controls to the tail and keeps the order of the others; a
            // tail that is not empty means there was something to remove.
            const auto kept = std::remove_if(d.controls.begin(), d.controls.end(), ours);
            changed = kept != d.controls.end() || d.pipeline.has_value();
            d.controls.erase(kept, d.controls.end());
            d.pipeline.reset();
            return changed;
        }
        auto setControl = [&](const std::string& key, const std::string& value) {
            for (auto& c : d.controls)
                if (c.first == key) {
                    // Once true, changed stays true: a later control with an equal value must not
                    // hide an earlier difference.
                    changed = changed || c.second != value;
                    c.second = value;
                    return;
                }
            d.controls.emplace_back(key, value);
            changed = true;
        };
        setControl("vcp:10", std::to_string(state.brightness));
        setControl("vcp:12", std::to_string(state.contrast));
        // The preset the monitor shows, which no command reads back.
        setControl("preset", std::to_string(state.preset));
        // What the active preset's tables do, on the light model's 0..1 scale. The panel's
        // contrast is a gain on the signal after the post-LUT: above 75 the brightest levels clip.
        const MonitorPipeline& active = state.active();
        // Contrast 75 gives 1.0. At 90 the gain is 1.2, so an entry of 14000 comes to about 1.025
        // and is held at 1.0; at 60 the gain is 0.8 and the brightest level ends at 0.8.
        const double contrastGain = state.contrast / 75.0;
        Instruments::ScenePipeline pipeline;
        for (size_t c = 0; c < 3; ++c) {
            // 4094 stands for full scale, so an entry above it, such as 4095, is held at 1.0.
            for (uint16_t v : active.preLut[c])
                pipeline.preLut[c].push_back(std::min(1.0, v / 4094.0));
            for (uint16_t v : active.postLut[c])
                pipeline.postLut[c].push_back(std::min(1.0, v / 16383.0 * contrastGain));
        }
        for (size_t i = 0; i < 9; ++i) {
            // Bit 12 is the sign. 0x1E00 is 7680, and 7680 - 8192 = -512 gives -0.5, the reverse
            // of the encoding in takeSceneState.
            const int v = active.matrix[i] & 0x1FFF;
            pipeline.matrix[i] = std::clamp((v & 0x1000 ? v - 0x2000 : v) / 1024.0, -4.0, 4.0);
        }
        pipeline.uniformity = state.uniformity;
        if (!d.pipeline || !(*d.pipeline == pipeline)) {
            d.pipeline = pipeline;
            changed = true;
        }
        return changed;
    });
}

} // namespace D2XX

using namespace D2XX;

extern "C" {

// Stored for the next listing; a list that already exists is not filtered again.
FT_STATUS FT_SetVIDPID(DWORD dwVID, DWORD dwPID)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_vid = dwVID;
    g_pid = dwPID;
    return FT_OK;
}

FT_STATUS FT_CreateDeviceInfoList(LPDWORD lpdwNumDevs)
{
    if (!lpdwNumDevs)
        return FT_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(g_mutex);
    // The count is written even when the listing fails, so the caller then reads 0 and not an old
    // number.
    const FT_STATUS status = buildList();
    *lpdwNumDevs = DWORD(g_list.size());
    return status;
}

// Copies the list as last built without looking at the bus. The count passed in is not read, so
// pDest must have room for all entries of that list. Any FT_Open in between has rebuilt it.
FT_STATUS FT_GetDeviceInfoList(FT_DEVICE_LIST_INFO_NODE* pDest, LPDWORD lpdwNumDevs)
{
    if (!pDest || !lpdwNumDevs)
        return FT_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(g_mutex);
    for (std::size_t i = 0; i < g_list.size(); ++i)
        pDest[i] = g_list[i].node;
    *lpdwNumDevs = DWORD(g_list.size());
    return FT_OK;
}

FT_STATUS FT_Open(int deviceNumber, FT_HANDLE* pHandle)
{
    if (!pHandle)
        return FT_INVALID_PARAMETER;
    *pHandle = nullptr;
    std::lock_guard<std::mutex> lock(g_mutex);
    // The bus is listed afresh, so the number refers to what is plugged in now, which can differ
    // from the list the caller saw.
    const FT_STATUS listed = buildList();
    if (listed != FT_OK)
        return listed;
    if (deviceNumber < 0 || std::size_t(deviceNumber) >= g_list.size())
        return FT_DEVICE_NOT_FOUND;
    // Points into g_list and holds good because g_mutex stays locked until the return.
    const ListEntry& e = g_list[std::size_t(deviceNumber)];
    auto handle = std::make_unique<Handle>();
    if (e.bridge) {
        if (e.bridge->heldElsewhere())
            return FT_DEVICE_NOT_OPENED;
        handle->bridge = e.bridge;
        // Paired with the noteHandle(-1) in FT_Close; openHandles reports the balance.
        e.bridge->noteHandle(1);
        *pHandle = handle.release();
        return FT_OK;
    }
    auto hw = std::make_unique<HardwareDevice>();
    hw->ctx = ftdi_new();
    if (!hw->ctx)
        return FT_INSUFFICIENT_RESOURCES;
    // Lets libftdi take the device from the kernel's serial driver while it is in use. It has to
    // be set before the open, which is where the driver is detached.
    hw->ctx->module_detach_mode = AUTO_DETACH_SIO_MODULE;
    // The channel must be chosen before the device is opened: entry channel 0 is interface A, 1 is
    // B, and so on.
    if (ftdi_set_interface(hw->ctx, ftdi_interface(INTERFACE_A + e.channel)) < 0
        || ftdi_usb_open_dev(hw->ctx, e.device) < 0) {
        ftdi_free(hw->ctx);
        return FT_DEVICE_NOT_OPENED;
    }
    // The thread keeps this plain pointer. Moving the unique_ptr into the handle does not move the
    // object, so it stays valid until FT_Close.
    HardwareDevice* raw = hw.get();
    // Started last, once nothing can fail for the device any more; the error returns above
    // therefore have no thread to stop.
    hw->reader = std::thread(readerLoop, raw);
    handle->hw = std::move(hw);
    *pHandle = handle.release();
    return FT_OK;
}

// Deletes the handle, so the caller must not use it again or have another call running on it.
FT_STATUS FT_Close(FT_HANDLE ftHandle)
{
    auto* handle = static_cast<Handle*>(ftHandle);
    if (!handle)
        return FT_INVALID_HANDLE;
    if (handle->bridge)
        handle->bridge->noteHandle(-1);
    if (handle->hw) {
        handle->hw->stop = true;
        // The reader uses the context, so it must have ended before the context is closed and
        // freed.
        if (handle->hw->reader.joinable())
            handle->hw->reader.join();
        ftdi_usb_close(handle->hw->ctx);
        ftdi_free(handle->hw->ctx);
    }
    delete handle;
    return FT_OK;
}

FT_STATUS FT_ResetDevice(FT_HANDLE ftHandle)
{
    auto* handle = static_cast<Handle*>(ftHandle);
    if (!handle)
        return FT_INVALID_HANDLE;
    if (handle->bridge) {
        handle->bridge->resetDevice();
        return FT_OK;
    }
    const FT_STATUS status = ftdiStatus(ftdi_usb_reset(handle->hw->ctx));
    std::lock_guard<std::mutex> lock(handle->hw->m);
    // Bytes received before the reset are thrown away whether or not the USB request succeeded.
    handle->hw->fifo.clear();
    return status;
}

FT_STATUS FT_SetChars(FT_HANDLE ftHandle, UCHAR EventChar, UCHAR EventCharEnabled, UCHAR ErrorChar,
    UCHAR ErrorCharEnabled)
{
    auto* handle = static_cast<Handle*>(ftHandle);
    if (!handle)
        return FT_INVALID_HANDLE;
    // The simulated bridge has no event or error characters, so the setting is accepted without
    // effect.
    if (handle->bridge)
        return FT_OK;
    if (ftdi_set_event_char(handle->hw->ctx, EventChar, EventCharEnabled) < 0)
        return FT_IO_ERROR;
    return ftdiStatus(ftdi_set_error_char(handle->hw->ctx, ErrorChar, ErrorCharEnabled));
}

FT_STATUS FT_SetTimeouts(FT_HANDLE ftHandle, ULONG ReadTimeout, ULONG WriteTimeout)
{
    auto* handle = static_cast<Handle*>(ftHandle);
    if (!handle)
        return FT_INVALID_HANDLE;
    // Simulated reads and writes do not wait, so the timeouts matter to a real device alone. The
    // write limit goes to libftdi, the read limit is applied in FT_Read.
    if (handle->hw) {
        handle->hw->readTimeoutMs = ReadTimeout;
        handle->hw->ctx->usb_write_timeout = int(WriteTimeout);
    }
    return FT_OK;
}

FT_STATUS FT_SetLatencyTimer(FT_HANDLE ftHandle, UCHAR ucLatency)
{
    auto* handle = static_cast<Handle*>(ftHandle);
    if (!handle)
        return FT_INVALID_HANDLE;
    if (handle->bridge)
        return ucLatency >= 2 ? FT_OK : FT_INVALID_PARAMETER;
    return ftdiStatus(ftdi_set_latency_timer(handle->hw->ctx, ucLatency));
}

FT_STATUS FT_SetBitMode(FT_HANDLE ftHandle, UCHAR ucMask, UCHAR ucEnable)
{
    auto* handle = static_cast<Handle*>(ftHandle);
    if (!handle)
        return FT_INVALID_HANDLE;
    // The pin mask is not passed on: the simulated bridge takes its directions from the MPSSE
    // commands themselves.
    if (handle->bridge) {
        handle->bridge->setBitMode(ucEnable);
        return FT_OK;
    }
    return ftdiStatus(ftdi_set_bitmode(handle->hw->ctx, ucMask, ucEnable == 0x02 ? (unsigned char)BITMODE_MPSSE : ucEnable));
}

FT_STATUS FT_Write(FT_HANDLE ftHandle, LPVOID lpBuffer, DWORD dwBytesToWrite, LPDWORD lpdwBytesWritten)
{
    auto* handle = static_cast<Handle*>(ftHandle);
    if (!handle)
        return FT_INVALID_HANDLE;
    if (!lpBuffer || !lpdwBytesWritten)
        return FT_INVALID_PARAMETER;
    const auto* bytes = static_cast<const uint8_t*>(lpBuffer);
    if (handle->bridge) {
        handle->bridge->write(bytes, dwBytesToWrite);
        *lpdwBytesWritten = dwBytesToWrite;
        return FT_OK;
    }
    DWORD done = 0;
    // libftdi may take part of the data, so the loop sends the rest until all is out or a call
    // makes no progress. The caller learns the count even when the result is an error.
    while (done < dwBytesToWrite) {
        const int n = ftdi_write_data(handle->hw->ctx, bytes + done, int(dwBytesToWrite - done));
        if (n <= 0)
            break;
        done += DWORD(n);
    }
    *lpdwBytesWritten = done;
    return done == dwBytesToWrite ? FT_OK : FT_IO_ERROR;
}

FT_STATUS FT_Read(FT_HANDLE ftHandle, LPVOID lpBuffer, DWORD dwBytesToRead, LPDWORD lpdwBytesReturned)
{
    auto* handle = static_cast<Handle*>(ftHandle);
    if (!handle)
        return FT_INVALID_HANDLE;
    // A null buffer is accepted when no bytes are asked for.
    if ((!lpBuffer && dwBytesToRead) || !lpdwBytesReturned)
        return FT_INVALID_PARAMETER;
    auto* out = static_cast<uint8_t*>(lpBuffer);
    // Returns what is queued at once, without the timeout that applies to a real device.
    if (handle->bridge) {
        *lpdwBytesReturned = DWORD(handle->bridge->read(out, dwBytesToRead));
        return FT_OK;
    }
    HardwareDevice& hw = *handle->hw;
    std::unique_lock<std::mutex> lock(hw.m);
    // A read timeout of 0 waits for the bytes; bounded so a dead bridge cannot hang the caller.
    const auto wait = std::chrono::milliseconds(hw.readTimeoutMs ? hw.readTimeoutMs : 5000);
    // The wait gives up the lock, which lets readerLoop add bytes, and ends when the full count is
    // there or the time is up.
    hw.cv.wait_for(lock, wait, [&] { return hw.fifo.size() >= dwBytesToRead; });
    // After a timeout the bytes that did arrive are handed over with FT_OK, so a caller must
    // compare the returned count with what it asked for.
    const DWORD count = DWORD(std::min<std::size_t>(dwBytesToRead, hw.fifo.size()));
    std::copy_n(hw.fifo.begin(), count, out);
    hw.fifo.erase(hw.fifo.begin(), hw.fifo.begin() + count);
    *lpdwBytesReturned = count;
    return FT_OK;
}

FT_STATUS FT_GetQueueStatus(FT_HANDLE ftHandle, DWORD* dwRxBytes)
{
    auto* handle = static_cast<Handle*>(ftHandle);
    if (!handle)
        return FT_INVALID_HANDLE;
    if (!dwRxBytes)
        return FT_INVALID_PARAMETER;
    if (handle->bridge) {
        *dwRxBytes = DWORD(handle->bridge->queued());
        return FT_OK;
    }
    HardwareDevice& hw = *handle->hw;
    std::unique_lock<std::mutex> lock(hw.m);
    // A caller that polls an empty queue pauses here for a moment and gives the reader the lock.
    // No condition is needed: whatever ends the wait, the size is read afterwards under the lock.
    if (hw.fifo.empty())
        hw.cv.wait_for(lock, std::chrono::microseconds(10));
    *dwRxBytes = DWORD(hw.fifo.size());
    return FT_OK;
}

} // extern "C"
