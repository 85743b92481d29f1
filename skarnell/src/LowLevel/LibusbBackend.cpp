/*
 * Reaches USB devices through libusb: it lists them by vendor and product, opens one by its port
 * path, runs transfers and reports arrivals. Open looks up a path from Devices in a fresh device
 * list and returns a handle that addresses endpoints as pipes 1 to 3. The backend and its handles
 * share one libusb context, created on first use, so handles must be closed before the backend is
 * destroyed. Arrival callbacks need a thread that handles events, which is what HandleEvents is
 * for. Errors leave as kIOReturn codes, translated by ToIOReturn.
 */
#include "LowLevel/LibusbBackend.h"

#include "Utilities/Logging/Loggable.h"

#include <libusb.h>

#include <condition_variable>
#include <cstring>

namespace Korvath::DeviceDriver::Skarnell::LowLevel {

namespace {

// Bus 3 with ports 1 and 4 gives "3-1.4"; a device without port numbers, such as a root hub, gives
// "3-0". The path names a place and not a device: it changes when the device moves to another
// socket.
std::string devicePath(libusb_device* device)
{
    std::uint8_t ports[8];
    const int depth = libusb_get_port_numbers(device, ports, sizeof ports);
    std::string path = std::to_string(libusb_get_bus_number(device));
    if (depth <= 0)
        return path + "-0";
    for (int i = 0; i < depth; ++i)
        path += (i == 0 ? "-" : ".") + std::to_string(ports[i]);
    return path;
}

class LibusbHandle : public UsbHandle {
public:
    // Takes over the open device handle and closes it later. The context is only borrowed from the
    // backend.
    LibusbHandle(libusb_context* context, libusb_device_handle* handle)
        : mContext(context)
        , mHandle(handle)
    {
        findEndpoints();
    }
    ~LibusbHandle() override { Close(); }

    IOReturnCode SetFirstConfiguration() override
    {
        libusb_config_descriptor* config = nullptr;
        int result = libusb_get_config_descriptor(libusb_get_device(mHandle), 0, &config);
        if (result != LIBUSB_SUCCESS)
            return LibusbBackend::ToIOReturn(result);
        // Copied before the descriptor is freed. libusb_set_configuration wants this value, not
        // the index 0 that fetched the descriptor.
        const int value = config->bConfigurationValue;
        libusb_free_config_descriptor(config);
        result = libusb_set_configuration(mHandle, value);
        return LibusbBackend::ToIOReturn(result);
    }

    IOReturnCode ClaimInterface() override
    {
        const int result = libusb_claim_interface(mHandle, 0);
        // Close releases the interface only if this flag is set.
        if (result == LIBUSB_SUCCESS)
            mClaimed = true;
        return LibusbBackend::ToIOReturn(result);
    }

    IOReturnCode Control(std::uint8_t requestType, std::uint8_t request, std::uint16_t value, std::uint16_t index,
        Byte* data, std::uint16_t length, unsigned timeoutMs, std::size_t& transferred) override
    {
        const int result
            = libusb_control_transfer(mHandle, requestType, request, value, index, data, length, timeoutMs);
        // libusb returns either a byte count or a negative error in one number: 18 becomes 18
        // bytes and success, a negative result becomes 0 bytes and its translated code.
        transferred = result > 0 ? static_cast<std::size_t>(result) : 0;
        return result < 0 ? LibusbBackend::ToIOReturn(result) : kIOReturnSuccess;
    }

    IOReturnCode Bulk(int pipe, Byte* data, std::size_t length, unsigned timeoutMs, std::size_t& transferred) override
    {
        transferred = 0;
        const int endpoint = endpointOf(pipe);
        if (endpoint < 0)
            return kIOReturnBadArgument;
        int done = 0;
        const int result = libusb_bulk_transfer(
            mHandle, static_cast<unsigned char>(endpoint), data, static_cast<int>(length), &done, timeoutMs);
        // Set for failures too, because a bulk transfer can move part of the data before it times
        // out. The caller may get kIOReturnTimeout together with a count above 0.
        transferred = done > 0 ? static_cast<std::size_t>(done) : 0;
        return LibusbBackend::ToIOReturn(result);
    }

    // Blocks without a time limit until data arrives, the transfer fails or another thread calls
    // AbortPipe for pipe 3. One pending transfer is tracked per handle.
    IOReturnCode InterruptRead(int pipe, Byte* data, std::size_t length, std::size_t& transferred) override
    {
        transferred = 0;
        const int endpoint = endpointOf(pipe);
        if (endpoint < 0)
            return kIOReturnBadArgument;
        libusb_transfer* transfer = libusb_alloc_transfer(0);
        if (!transfer)
            return kIOReturnError;
        int completed = 0;
        libusb_fill_interrupt_transfer(transfer, mHandle, static_cast<unsigned char>(endpoint), data,
            static_cast<int>(length), &LibusbHandle::done, &completed, 0);
        {
            // Submitting and storing under one lock means that AbortPipe finds either no transfer
            // or one that is already submitted.
            std::lock_guard<std::mutex> lock(mPendingMutex);
            const int submitted = libusb_submit_transfer(transfer);
            if (submitted != LIBUSB_SUCCESS) {
                libusb_free_transfer(transfer);
                return LibusbBackend::ToIOReturn(submitted);
            }
            mPending = transfer;
        }
        // The transfer refers to completed: wait for it whatever happens, cancelling it once when
        // event handling fails.
        bool cancelled = false;
        while (!completed) {
            // Takes the flag's address so that it also returns when another thread has handled the
            // completion; otherwise this thread could wait for an event that has already passed.
            const int handled = libusb_handle_events_completed(mContext, &completed);
            if (handled < 0 && handled != LIBUSB_ERROR_INTERRUPTED && !cancelled) {
                libusb_cancel_transfer(transfer);
                cancelled = true;
            }
        }
        {
            // The pointer is cleared before the transfer is freed below, so AbortPipe cannot
            // cancel freed memory.
            std::lock_guard<std::mutex> lock(mPendingMutex);
            mPending = nullptr;
        }
        transferred = transfer->actual_length > 0 ? static_cast<std::size_t>(transfer->actual_length) : 0;
        IOReturnCode code = kIOReturnError;
        switch (transfer->status) {
        case LIBUSB_TRANSFER_COMPLETED:
            code = kIOReturnSuccess;
            break;
        case LIBUSB_TRANSFER_CANCELLED:
            code = kIOReturnAborted;
            break;
        case LIBUSB_TRANSFER_STALL:
            code = kIOUSBPipeStalled;
            break;
        case LIBUSB_TRANSFER_NO_DEVICE:
            code = kIOReturnNotResponding;
            break;
        case LIBUSB_TRANSFER_TIMED_OUT:
            code = kIOReturnTimeout;
            break;
        case LIBUSB_TRANSFER_OVERFLOW:
            code = kIOReturnOverrun;
            break;
        default:
            code = kIOReturnError;
        }
        libusb_free_transfer(transfer);
        return code;
    }

    IOReturnCode AbortPipe(int pipe) override
    {
        // Bulk and control transfers are synchronous and end by their own timeouts, so only the
        // interrupt pipe has something to cancel. Cancelling is a request: the waiting
        // InterruptRead sees the cancelled status and returns kIOReturnAborted. With no read
        // pending nothing happens, and a later read is not affected.
        if (pipe == 3) {
            std::lock_guard<std::mutex> lock(mPendingMutex);
            if (mPending)
                libusb_cancel_transfer(mPending);
        }
        return kIOReturnSuccess;
    }

    IOReturnCode ClearHalt(int pipe) override
    {
        const int endpoint = endpointOf(pipe);
        if (endpoint < 0)
            return kIOReturnBadArgument;
        return LibusbBackend::ToIOReturn(libusb_clear_halt(mHandle, static_cast<unsigned char>(endpoint)));
    }

    void Close() override
    {
        // Lets the destructor run after an explicit Close without closing twice.
        if (!mHandle)
            return;
        // Releasing needs the handle still open, so it comes before libusb_close.
        if (mClaimed)
            libusb_release_interface(mHandle, 0);
        mClaimed = false;
        libusb_close(mHandle);
        mHandle = nullptr;
    }

private:
    // Runs on whichever thread is handling events; user_data is the address of completed in the
    // waiting InterruptRead.
    static void LIBUSB_CALL done(libusb_transfer* transfer) { *static_cast<int*>(transfer->user_data) = 1; }

    // Falls back to the configuration at index 0, the one SetFirstConfiguration selects, when the
    // device has no active one. If neither can be read, the pipes stay at -1 and their transfers
    // return kIOReturnBadArgument.
    void findEndpoints()
    {
        libusb_config_descriptor* config = nullptr;
        if (libusb_get_active_config_descriptor(libusb_get_device(mHandle), &config) != LIBUSB_SUCCESS
            && libusb_get_config_descriptor(libusb_get_device(mHandle), 0, &config) != LIBUSB_SUCCESS)
            return;
        if (config->bNumInterfaces > 0 && config->interface[0].num_altsetting > 0) {
            const libusb_interface_descriptor& interface = config->interface[0].altsetting[0];
            for (int i = 0; i < interface.bNumEndpoints; ++i) {
                const libusb_endpoint_descriptor& endpoint = interface.endpoint[i];
                const int type = endpoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK;
                const bool in = (endpoint.bEndpointAddress & LIBUSB_ENDPOINT_IN) != 0;
                // The first endpoint of each kind wins. Bulk in 0x81, bulk out 0x02 and interrupt
                // in 0x83 become pipes 1, 2 and 3.
                if (type == LIBUSB_TRANSFER_TYPE_BULK && in && mEndpoints[1] < 0)
                    mEndpoints[1] = endpoint.bEndpointAddress;
                else if (type == LIBUSB_TRANSFER_TYPE_BULK && !in && mEndpoints[2] < 0)
                    mEndpoints[2] = endpoint.bEndpointAddress;
                else if (type == LIBUSB_TRANSFER_TYPE_INTERRUPT && in && mEndpoints[3] < 0)
                    mEndpoints[3] = endpoint.bEndpointAddress;
            }
        }
        libusb_free_config_descriptor(config);
    }

    int endpointOf(int pipe) const { return pipe >= 1 && pipe <= 3 ? mEndpoints[pipe] : -1; }

    libusb_context* mContext;
    libusb_device_handle* mHandle;
    bool mClaimed = false;
    // Indexed by pipe number; slot 0 is unused, and -1 marks a pipe the device does not offer.
    int mEndpoints[4] = { -1, -1, -1, -1 };
    std::mutex mPendingMutex;
    libusb_transfer* mPending = nullptr;
};

int LIBUSB_CALL arrived(libusb_context*, libusb_device*, libusb_hotplug_event, void* user)
{
    (*static_cast<UsbBackend::ArrivalCallback*>(user))();
    // 0 keeps the registration alive; with 1 libusb would remove it after the first arrival.
    return 0;
}

} // namespace

UsbHandle::~UsbHandle() = default;

IOReturnCode LibusbBackend::ToIOReturn(int libusbError)
{
    switch (libusbError) {
    case LIBUSB_SUCCESS:
        return kIOReturnSuccess;
    case LIBUSB_ERROR_TIMEOUT:
        return kIOReturnTimeout;
    case LIBUSB_ERROR_PIPE:
        return kIOUSBPipeStalled;
    case LIBUSB_ERROR_BUSY:
    case LIBUSB_ERROR_ACCESS:
        // Missing access rights and an interface held by another program look the same to the
        // caller.
        return kIOReturnExclusiveAccess;
    case LIBUSB_ERROR_NO_DEVICE:
        return kIOReturnNotResponding;
    case LIBUSB_ERROR_OVERFLOW:
        return kIOReturnOverrun;
    case LIBUSB_ERROR_INTERRUPTED:
        return kIOReturnAborted;
    case LIBUSB_ERROR_INVALID_PARAM:
        return kIOReturnBadArgument;
    default:
        return kIOReturnError;
    }
}

LibusbBackend::LibusbBackend() = default;

LibusbBackend::~LibusbBackend()
{
    // Deregistration comes before the delete, because libusb holds the raw pointer, and the
    // context goes last. No thread may still be handling events at this point.
    for (auto& [id, callback] : mCallbacks) {
        if (mContext)
            libusb_hotplug_deregister_callback(mContext, id);
        delete callback;
    }
    for (ArrivalCallback* callback : mRetired)
        delete callback;
    if (mContext)
        libusb_exit(mContext);
}

libusb_context* LibusbBackend::context()
{
    // Runs once even when several threads arrive together. A failed libusb_init is not tried
    // again: later calls get null, and the public methods then return empty or failing results.
    std::call_once(mInitOnce, [this] {
        const int result = libusb_init(&mContext);
        if (result != LIBUSB_SUCCESS) {
            mContext = nullptr;
            Korvath::Utilities::Logging::ChannelLog log("Skarnell.LowLevel.USBDevice");
            log.Log(1, std::string("libusb_init failed: ") + libusb_error_name(result));
        }
    });
    return mContext;
}

std::vector<UsbDeviceEntry> LibusbBackend::Devices(long vendor, long product)
{
    std::vector<UsbDeviceEntry> found;
    libusb_context* usb = context();
    if (!usb)
        return found;
    libusb_device** list = nullptr;
    // A negative count on failure skips the loop, and list stays null.
    const ssize_t count = libusb_get_device_list(usb, &list);
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor {};
        if (libusb_get_device_descriptor(list[i], &descriptor) != LIBUSB_SUCCESS)
            continue;
        if (descriptor.idVendor == vendor && descriptor.idProduct == product)
            found.push_back({ devicePath(list[i]), descriptor.idVendor, descriptor.idProduct });
    }
    // The 1 also drops the list's reference to each device, so the entries carry copied paths and
    // ids and no device pointers.
    if (list)
        libusb_free_device_list(list, 1);
    return found;
}

IOReturnCode LibusbBackend::Open(
    const std::string& path, std::unique_ptr<UsbHandle>& handle, long& vendor, long& product)
{
    libusb_context* usb = context();
    if (!usb)
        return kIOReturnNotResponding;
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(usb, &list);
    // Stays the answer when no device has this path, for example after it was unplugged.
    IOReturnCode code = kIOReturnNotResponding;
    for (ssize_t i = 0; i < count; ++i) {
        if (devicePath(list[i]) != path)
            continue;
        libusb_device_descriptor descriptor {};
        libusb_get_device_descriptor(list[i], &descriptor);
        libusb_device_handle* opened = nullptr;
        const int result = libusb_open(list[i], &opened);
        code = ToIOReturn(result);
        if (result == LIBUSB_SUCCESS) {
            // The three output arguments change only on success.
            vendor = descriptor.idVendor;
            product = descriptor.idProduct;
            handle = std::make_unique<LibusbHandle>(usb, opened);
        }
        break;
    }
    // An opened handle keeps its own reference to the device and outlives the list.
    if (list)
        libusb_free_device_list(list, 1);
    return code;
}

bool LibusbBackend::HasHotplug()
{
    return context() && libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) != 0;
}

int LibusbBackend::RegisterArrival(long vendor, long product, ArrivalCallback callback)
{
    libusb_context* usb = context();
    if (!usb)
        return 0;
    // Allocated separately because libusb keeps the address, which must stay valid until the
    // callback is deregistered.
    auto* stored = new ArrivalCallback(std::move(callback));
    libusb_hotplug_callback_handle id = 0;
    // Without the enumerate flag, devices that are already plugged in are not reported; Devices
    // finds those.
    const int result
        = libusb_hotplug_register_callback(usb, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, LIBUSB_HOTPLUG_NO_FLAGS,
            static_cast<int>(vendor), static_cast<int>(product), LIBUSB_HOTPLUG_MATCH_ANY, &arrived, stored, &id);
    // 0 is this method's failure value, so it cannot serve as an id.
    if (result != LIBUSB_SUCCESS || id == 0) {
        delete stored;
        return 0;
    }
    std::lock_guard<std::mutex> lock(mCallbacksMutex);
    mCallbacks[id] = stored;
    return id;
}

void LibusbBackend::DeregisterArrival(int id)
{
    libusb_context* usb = context();
    ArrivalCallback* stored = nullptr;
    {
        std::lock_guard<std::mutex> lock(mCallbacksMutex);
        const auto found = mCallbacks.find(id);
        if (found == mCallbacks.end())
            return;
        stored = found->second;
        // Once the entry is gone, a second call with the same id returns early.
        mCallbacks.erase(found);
    }
    if (usb)
        libusb_hotplug_deregister_callback(usb, id);
    // The callback object may still be in use by a running event handler: it is kept until exit.
    std::lock_guard<std::mutex> lock(mCallbacksMutex);
    mRetired.push_back(stored);
}

void LibusbBackend::HandleEvents(int timeoutMs)
{
    libusb_context* usb = context();
    if (!usb)
        return;
    // Splits milliseconds into seconds and microseconds: 1500 becomes 1 s and 500,000 µs.
    timeval tick { timeoutMs / 1000, (timeoutMs % 1000) * 1000 };
    libusb_handle_events_timeout_completed(usb, &tick, nullptr);
}

// Makes a thread waiting in HandleEvents return before its timeout.
void LibusbBackend::InterruptEventHandler()
{
    if (libusb_context* usb = context())
        libusb_interrupt_event_handler(usb);
}

} // namespace Korvath::DeviceDriver::Skarnell::LowLevel
