// The USB adapter cable between the computer and the monitor's video cable: raw I2C primitives
// through its vendor commands, and the DDC/CI operations built on them. The context's device word
// holds the open cable.
#ifndef MERIDEL_ADAPTERCABLE_H
#define MERIDEL_ADAPTERCABLE_H

#include "Capabilities.h"
#include "DdcMessages.h"
#include "UsbTransport.h"

#include <cstdint>

namespace meridel {

constexpr uint32_t kAdapterCableProduct = 5;
constexpr int kNotAcknowledged = -667;
constexpr int kAdapterRefused = -668;
constexpr int kAdapterSilent = -504;

struct EnableCable {
    pod::UsbMasterPort master = 0;
    pod::UsbIterator iterator = 0;
    pod::UsbDeviceInterface* device = nullptr;
};

int ecOpen(VESAMonitorContext* context, int index);
int16_t OpenEnableCable(VESAMonitorContext* context, int index);
int ecClose(VESAMonitorContext* context);
int CloseEnableCable(VESAMonitorContext* context);
int ECSetUSBPassThroughMode(VESAMonitorContext context);
int ecTest(VESAMonitorContext context, uint16_t mode);
int ecI2CStart(VESAMonitorContext context);
int ecI2CStop(VESAMonitorContext context);
int ecI2CWriteByte(VESAMonitorContext context, uint8_t byte);
int ecI2CReadByte(VESAMonitorContext context, uint8_t* byte, bool last);
int ecGetStatus(VESAMonitorContext context, uint8_t* reply, int* length);
int ecGetType(VESAMonitorContext context, int* type);
int ecTakeFreqMeas(VESAMonitorContext context, uint32_t* result);
int ecSetIntTime(VESAMonitorContext context, uint32_t time);
int ecGetIntTime(VESAMonitorContext context, uint32_t* result);
int ecTakePeriodMeas(VESAMonitorContext context, uint8_t count, uint32_t* result);
int ecTakeTransitionMeas(VESAMonitorContext context, uint8_t count, uint32_t* result);

// DDC/CI over the cable.
int SendI2CMessage(VESAMonitorContext context, const uint8_t* message, int length);
// The reply's n payload bytes into buffer (room for 128), checked; n set to 0 on entry.
int GetAB_I2CMessage(VESAMonitorContext context, uint8_t* buffer, int* n);
int GetI2CMessage(VESAMonitorContext context, uint8_t address, uint8_t* buffer, int count);
int LoGetVCPFeatureUtil(VESAMonitorContext context, int code, int* maximum, int* current, int* resultCode);
int LoGetVCPFeatureEx(VESAMonitorContext context, int code, int* maximum, int* current, int* resultCode);
int GetVCPFeatureEx(VESAMonitorContext context, int code, int* maximum, int* current, int* resultCode);
int GetVCPFeature(VESAMonitorContext context, int code, int* maximum, int* current);
int SetVCPFeature(VESAMonitorContext context, int code, int value);
int ResetVCPFeature(VESAMonitorContext context, int code);
int SaveCurrentSetting(VESAMonitorContext context);
int EnableOnScreenControls(VESAMonitorContext context, bool enable);
int GetTiming(VESAMonitorContext context, double* horizontal, double* vertical);
int GetCapabilities(VESAMonitorContext context, uint8_t* buffer, int* length);
int GetEDIDBlock(VESAMonitorContext context, uint8_t offset, uint8_t* block128);

} // namespace meridel

#endif
