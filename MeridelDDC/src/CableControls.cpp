/*
 * Reads and writes monitor controls over the adapter cable and keeps one process-wide table of
 * connections. The readers turn each control code into an index and fill the caller's record
 * there, without touching the table. The connection functions work on the table's selected
 * descriptor and answer 0 while there is none. A write through DMC_SetControl is checked against
 * the selected descriptor's records, so these must be filled before it can succeed.
 */
#include "CableControls.h"

#include "AdapterCable.h"

namespace meridel {

namespace {

constexpr int kPhotometryReads = 4;
// Each code in these three lists must have an index: the readers use the answer of
// DMC_GetIndexForControl as a subscript without testing it.
const DMC_CONTROL kPhotometry[] = { 0x10, 0x12, 0x16, 0x18, 0x1A, 0x6C, 0x6E, 0x70 };
const DMC_CONTROL kGeometry[] = { 0x20, 0x30, 0x22, 0x32, 0x26, 0x24, 0x40, 0x41, 0x42, 0x43, 0x44 };
const DMC_CONTROL kImage[] = { 0x38, 0x39, 0x28, 0x29, 0x3A, 0x3C, 0x46, 0x48, 0x4A, 0x4C, 0x56 };

DMCConnectionTable table;

DigitalMonitorControl* recordFor(DMCConnectionDescriptor& descriptor, DMC_CONTROL code)
{
    // A negative index means the code has no record, which callers see as null.
    const DMC_CONTROL_INDEX place = DMC_GetIndexForControl(code);
    return place < 0 ? nullptr : &descriptor.controls.mccs[place];
}

DMCConnectionDescriptor* selected()
{
    // Callers can change the table directly, so both numbers are checked on each use; a count over
    // the capacity selects nothing.
    if (table.current < 0 || table.current >= table.count || table.count > kMaxConnections)
        return nullptr;
    return &table.descriptors[table.current];
}

template <size_t N> int readOnce(VESAMonitorContext context, DigitalMonitorMCCS* out, const DMC_CONTROL (&codes)[N])
{
    if (!out)
        return 1;
    for (DMC_CONTROL code : codes)
        DMC_GetControl(context, code, &out->mccs[DMC_GetIndexForControl(code)]);
    return 1;
}

} // namespace

int DMC_GetControl(VESAMonitorContext context, DMC_CONTROL code, DigitalMonitorControl* out)
{
    if (!out)
        return 1;
    // Result starts at -1 so that a call that leaves it alone can't pass for the success code 0.
    int maximum = 0, current = 0, result = -1;
    // A failed read is a failed read, whatever its result code says.
    const bool ok = GetVCPFeatureEx(context, code, &maximum, &current, &result) == 0;
    fillControlRecord(*out, code, maximum, current, ok, result);
    return 1;
}

int FindUSBPhotometry(VESAMonitorContext context, DigitalMonitorMCCS* out)
{
    if (!out)
        return 1;
    for (DMC_CONTROL code : kPhotometry) {
        DigitalMonitorControl& record = out->mccs[DMC_GetIndexForControl(code)];
        for (int read = 0; read < kPhotometryReads; ++read) {
            DMC_GetControl(context, code, &record);
            // Stops at the first valid read; after four failures the record keeps what the last
            // one left.
            if (record.valid)
                break;
        }
    }
    return 1;
}

int FindUSBGeometry(VESAMonitorContext context, DigitalMonitorMCCS* out)
{
    return readOnce(context, out, kGeometry);
}
int FindUSBImage(VESAMonitorContext context, DigitalMonitorMCCS* out)
{
    return readOnce(context, out, kImage);
}

int SetUsbValue(VESAMonitorContext context, DMC_CONTROL code, int value)
{
    SetVCPFeature(context, code, value);
    return 1;
}

int GetUsbValue(VESAMonitorContext context, DMC_CONTROL code, int* current)
{
    int maximum = 0, value = 0, result = -1;
    // Both the call and its result code must report 0 before the caller's value is replaced;
    // current may be null.
    if (GetVCPFeatureEx(context, code, &maximum, &value, &result) == 0 && result == 0 && current)
        *current = value;
    return 1;
}

DMCConnectionTable& dmcConnectionTable()
{
    return table;
}

int DMC_Open()
{
    // With count 0, DMC_SetCurrentConnection refuses even index 0 until a caller raises the count.
    // Descriptor 0 is already made writable here, but its control records are left as they were.
    table.count = 0;
    table.current = -1;
    table.descriptors[0].kind = kWritableConnectionKind;
    table.descriptors[0].words[2] = 0;
    return 1;
}

int DMC_SetCurrentConnection(int index)
{
    if (index < 0 || index >= table.count || index >= kMaxConnections)
        return 0;
    table.current = static_cast<int16_t>(index);
    return 1;
}

int DMC_GetCurrentDescriptor(DMCDescriptorCopy* out)
{
    DMCConnectionDescriptor* descriptor = selected();
    if (!descriptor || !out)
        return 0;
    out->lastWord = descriptor->words[2];
    out->controls = descriptor->controls;
    return 1;
}

int DMC_IsValid(VESAMonitorContext, DMC_CONTROL code)
{
    DMCConnectionDescriptor* descriptor = selected();
    if (!descriptor)
        return 0;
    const DigitalMonitorControl* record = recordFor(*descriptor, code);
    return record ? record->valid : 0;
}

// Checks run from selection to record, range and kind, and the monitor is written only when all
// pass. The stored record is not updated here, so its current value can lag behind the monitor.
int DMC_SetControl(VESAMonitorContext context, DMC_CONTROL code, int value, bool raw)
{
    DMCConnectionDescriptor* descriptor = selected();
    if (!descriptor)
        return 0;
    const DigitalMonitorControl* record = recordFor(*descriptor, code);
    if (!record || !record->valid)
        return 0;
    int rawValue = value;
    if (!raw) {
        // A scaled value is converted through the record's range, while a raw one must lie within
        // minimum..maximum, ends included: with 0..100, 100 is written and 101 is refused.
        if (!scaledToRaw(*record, value, rawValue))
            return 0;
    } else if (value < record->minimum || value > record->maximum) {
        return 0;
    }
    if (descriptor->kind != kWritableConnectionKind)
        return 0;
    return SetVCPFeature(context, code, rawValue) == 0 ? 1 : 0;
}

} // namespace meridel
