/*
 * Sends a device block's open, exchange and close calls down one of two USB routes, chosen by
 * comparing the version word with 0x1004. The chosen route decides which interface pointer in the
 * block's transport fields is filled, used and closed, so the word should stay the same from
 * IOInit_M to IOClose_M. The port-style calls further down fail or do nothing, and the calls
 * without a block argument pass allocatedBlock on.
 */
#include "DeviceBlockTransport.h"

namespace meridel::pod {

namespace {

constexpr uint16_t kTimeoutRouteFrom = 0x1004;
uint16_t versionWord = kTimeoutRouteFrom;

bool timeoutRoute()
{
    return systemVersionWord() >= kTimeoutRouteFrom;
}

} // namespace

uint16_t systemVersionWord()
{
    return versionWord;
}

namespace test {
void setSystemVersionWord(uint16_t word)
{
    versionWord = word;
}
} // namespace test

bool isIOUSBDeviceInterface182()
{
    // For whole numbers this is the same test as timeoutRoute: 0x1003 fails and 0x1004 passes.
    return systemVersionWord() > 0x1003;
}

int IOInit_M(CaldataBlock* block, int index)
{
    if (!block)
        return kPodFailed;
    PodTransportFields& t = block->transport;
    if (timeoutRoute())
        return IOInitExTO(index, &t.masterPort, &t.iterator, &t.interfaceTimeout, gProductID);
    return IOInitEx(index, &t.masterPort, &t.iterator, &t.interfaceOld, gProductID);
}

int IOSendGetData_M(CaldataBlock* block, int, const uint8_t* frame, int length, uint8_t* reply, int* replyLength)
{
    if (!block)
        return kPodFailed;
    const PodTransportFields& t = block->transport;
    // The route is looked up anew here, so a word changed since IOInit_M selects the other
    // pointer.
    UsbDeviceInterface* device = timeoutRoute() ? t.interfaceTimeout : t.interfaceOld;
    if (!device)
        return kPodNotOpen;
    const int status = timeoutRoute() ? mdSendGetUSBDataTO(device, frame, length, reply, replyLength)
                                      : mdSendGetUSBData(device, frame, length, reply, replyLength);
    // Keeps the low 16 bits and extends their sign, so a status of 0xFE03 comes back as -509.
    return static_cast<int16_t>(status);
}

int IOClose_M(CaldataBlock* block)
{
    if (!block)
        return kPodFailed;
    PodTransportFields& t = block->transport;
    // Close before clearing: the call needs the port and the interface that the next lines reset.
    MacUSBClose(t.masterPort, timeoutRoute() ? t.interfaceTimeout : t.interfaceOld);
    t.interfaceOld = nullptr;
    t.interfaceTimeout = nullptr;
    t.masterPort = 0;
    t.iterator = 0;
    return kPodOk;
}

int IOInit(int index)
{
    return IOInit_M(&allocatedBlock, index);
}
int IOSendGetData(int ignored, const uint8_t* frame, int length, uint8_t* reply, int* replyLength)
{
    return IOSendGetData_M(&allocatedBlock, ignored, frame, length, reply, replyLength);
}
int IOClose()
{
    return IOClose_M(&allocatedBlock);
}

int IOSendData_M(CaldataBlock*, const uint8_t*, int)
{
    return kPodFailed;
}
int IOClearBuffer_M(CaldataBlock*)
{
    return kPodFailed;
}
int IOInitExisting_M(CaldataBlock*, int)
{
    return kPodFailed;
}
int IOCloseExisting_M(CaldataBlock*)
{
    return kPodFailed;
}
int IOReturnHandle_M(CaldataBlock*, int* handle)
{
    // The null test makes the handle optional; the result is 0 either way.
    if (handle)
        *handle = 0;
    return 0;
}
void IOSetCommDebug_M(CaldataBlock*, int) { }
void IOSendSerialHeader_M(CaldataBlock*) { }
int IOSendData(const uint8_t* bytes, int length)
{
    return IOSendData_M(&allocatedBlock, bytes, length);
}
int IOClearBuffer()
{
    return IOClearBuffer_M(&allocatedBlock);
}
int IOInitExisting(int handle)
{
    return IOInitExisting_M(&allocatedBlock, handle);
}
int IOCloseExisting()
{
    return IOCloseExisting_M(&allocatedBlock);
}
int IOReturnHandle(int* handle)
{
    return IOReturnHandle_M(&allocatedBlock, handle);
}
void IOSetCommDebug(int on)
{
    IOSetCommDebug_M(&allocatedBlock, on);
}
void IOSendSerialHeader()
{
    IOSendSerialHeader_M(&allocatedBlock);
}

} // namespace meridel::pod
