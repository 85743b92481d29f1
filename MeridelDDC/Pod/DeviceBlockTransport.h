// The transport on a pod's device block: the block keeps the handles, and the route (without or
// with time-outs) follows the system version word. The calls without the _M suffix act on the
// library's default block.
#ifndef MERIDEL_POD_DEVICEBLOCKTRANSPORT_H
#define MERIDEL_POD_DEVICEBLOCKTRANSPORT_H

#include "CaldataBlock.h"

#include <cstdint>

namespace meridel::pod {

// Packed BCD (0x1004 for 10.0.4); below 0x1004 the route without time-outs is taken. Linux's
// USB stack always has time-outs, so the word is 0x1004 unless a test sets another.
uint16_t systemVersionWord();
namespace test {
void setSystemVersionWord(uint16_t word);
} // namespace test

int IOInit_M(CaldataBlock* block, int index);
// -509 when the block's interface of the current route is 0; else the exchange's status.
int IOSendGetData_M(
    CaldataBlock* block, int ignored, const uint8_t* frame, int length, uint8_t* reply, int* replyLength);
int IOClose_M(CaldataBlock* block);
int IOInit(int index);
int IOSendGetData(int ignored, const uint8_t* frame, int length, uint8_t* reply, int* replyLength);
int IOClose();

// The serial-port interface of other builds: no port here.
int IOSendData_M(CaldataBlock* block, const uint8_t* bytes, int length);
int IOClearBuffer_M(CaldataBlock* block);
int IOInitExisting_M(CaldataBlock* block, int handle);
int IOCloseExisting_M(CaldataBlock* block);
int IOReturnHandle_M(CaldataBlock* block, int* handle);
void IOSetCommDebug_M(CaldataBlock* block, int on);
void IOSendSerialHeader_M(CaldataBlock* block);
int IOSendData(const uint8_t* bytes, int length);
int IOClearBuffer();
int IOInitExisting(int handle);
int IOCloseExisting();
int IOReturnHandle(int* handle);
void IOSetCommDebug(int on);
void IOSendSerialHeader();

} // namespace meridel::pod

#endif
