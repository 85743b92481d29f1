// Control records filled over the USB adapter cable, and the process-wide table of connection
// descriptors with its selected connection. Nothing in the library fills that table: its count
// stays 0 unless a caller sets one up through dmcConnectionTable().
#ifndef MERIDEL_CABLECONTROLS_H
#define MERIDEL_CABLECONTROLS_H

#include "ControlTable.h"
#include "DdcMessages.h"

#include <cstdint>

namespace meridel {

// One read into out; a failed read or a nonzero result code leaves the record invalid. 1.
int DMC_GetControl(VESAMonitorContext context, DMC_CONTROL code, DigitalMonitorControl* out);
// Photometry reads each control up to four times while it stays invalid; geometry and image once. 1.
int FindUSBPhotometry(VESAMonitorContext context, DigitalMonitorMCCS* table);
int FindUSBGeometry(VESAMonitorContext context, DigitalMonitorMCCS* table);
int FindUSBImage(VESAMonitorContext context, DigitalMonitorMCCS* table);
// 1 whatever the write or read did; current is left as it was after a failed read.
int SetUsbValue(VESAMonitorContext context, DMC_CONTROL code, int value);
int GetUsbValue(VESAMonitorContext context, DMC_CONTROL code, int* current);

constexpr int kMaxConnections = 4;
constexpr int32_t kWritableConnectionKind = 2;

struct DMCConnectionDescriptor {
    int32_t kind = 0;
    int32_t words[3] = {};
    DigitalMonitorMCCS controls;
};

struct DMCConnectionTable {
    uint16_t word = 0;
    uint16_t count = 0; // 0..4
    DMCConnectionDescriptor descriptors[kMaxConnections];
    int16_t current = -1; // -1: none selected
};

// What DMC_GetCurrentDescriptor hands out: the descriptor's last header word and its records.
struct DMCDescriptorCopy {
    int32_t lastWord = 0;
    DigitalMonitorMCCS controls;
};

DMCConnectionTable& dmcConnectionTable();

int DMC_Open();
// 1 and selected when 0 <= index < count, else 0.
int DMC_SetCurrentConnection(int index);
// 1 with the selected descriptor copied; 0 when none is selected.
int DMC_GetCurrentDescriptor(DMCDescriptorCopy* out);
int DMC_IsValid(VESAMonitorContext context, DMC_CONTROL code);
// value in thousandths of the range unless raw; 1 when written.
int DMC_SetControl(VESAMonitorContext context, DMC_CONTROL code, int value, bool raw);

} // namespace meridel

#endif
