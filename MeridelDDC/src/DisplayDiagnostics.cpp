// The display diagnostics report, "MonDiagnostics.txt".
#include "Controllers.h"
#include "Diagnostics.h"
#include "MonitorWorld.h"

#include <cstring>

namespace meridel {

// Writes one section per monitor, querying the monitor as it goes. Returns 1 when the list is
// done, which includes an empty list, or at a null entry; returns 0 when a monitor has no
// controller or adapter, with the sections written so far left in the file.
int CMonitorWorldBase::GenerateDisplayDiagnostics(char*)
{
    // Goes to the main diagnostics file and is dropped unless that file admits messages.
    mdLog(kLogMessage, "\nGenerating Display Diagnostics file\n");
    const std::string report = monDiagnosticsFile();
    // Points into report, which therefore must stay alive and unchanged until the last write.
    const char* file = report.c_str();
    // The first registration truncates the file; a later report in the same process is appended to
    // the earlier one.
    LoggingEnable(file, kLogAll);
    LogMsgFPrintf(file, "  Displays Found:          %d\n", static_cast<int>(m_monitors.size()));
    LogMsgFPrintf(file, "  Displays Adapters Found: %d\n", static_cast<int>(m_adapters.size()));
    int number = 0;
    for (CVesaMonitor* monitor : m_monitors) {
        if (!monitor)
            return 1;
        LogMessage(file, "-------------------------------\n");
        // Displays are numbered from 0.
        LogMsgFPrintf(file, "\n   Display %d:\n", number++);
        std::string name;
        if (!monitor->GetNameFromEDID(name) || name.empty())
            name = "Unsupported Monitor";
        LogMsgFPrintf(file, "   Name:           %s\n", name.c_str());
        // The placeholder doubles as the mark for a missing name, in which case no serial number
        // is printed.
        if (name != "Unsupported Monitor")
            LogMsgFPrintf(file, "   Serial Number:  %s\n", monitor->GetSerialNumberFromEDID().c_str());
        CDigitalController* controller = monitor->GetController();
        if (!controller)
            return 0;
        monitor->ProcessMonitorProfileFile();
        // Read after the profile has been processed, so that the value put back at the end of the
        // section includes any change made by that step.
        const bool softDdc = monitor->softDdcAllowed;
        if (!softDdc)
            LogMessage(file, "   DDC not currently supported for this model.\n");
        if (monitor->RunningDigital())
            monitor->GetCapabilitiesString();
        LogMessage(file, "   DDC Support:    ");
        // Each case completes the line begun above, so each text must bring its own newline.
        switch (controller->SupportsDDC(monitor->context)) {
        case 0:
            LogMessage(file, "Not supported\n");
            break;
        case 1:
            LogMessage(file, "Enabled\n");
            LogMsgFPrintf(file, "   DDC Connection type: %s\n", controller->GetControllerType());
            break;
        case 2:
            LogMessage(file, "Disabled - Display failed GET command\n");
            break;
        case 3:
            LogMessage(file, "Disabled - Display failed SET command\n");
            break;
        case 4:
            LogMessage(file, "Disabled - Display failed GETRANGE command\n");
            break;
        default:
            LogMessage(file, "Disabled - Unknown command failure\n");
            break;
        }
        CDisplayAdapter* adapter = monitor->GetDisplayAdapter();
        if (!adapter)
            return 0;
        if (!adapter->GetDeviceName())
            LogMessage(file, "   Connected on:   Unknown Adapter\n");
        else
            LogMsgFPrintf(file, "   Connected on:   %s\n", adapter->GetDeviceNameForPrinting());
        static const char* const kTechnologies[] = { " CRT\n", " LCD\n", " Projector (rear)\n", " Projector (front)\n" };
        const int technology = monitor->displayTechnology;
        // The range check keeps the index inside the table: 1 prints " LCD", while -1 or 4 prints
        // " Unknown". The newline is part of the texts.
        LogMsgFPrintf(file, "   Display Technology:   %s",
            technology >= 0 && technology <= 3 ? kTechnologies[technology] : " Unknown\n");
        LogMsgFPrintf(file, "   XML Monitor Profile Enabled: %s\n", monitor->MDFValid() ? "yes" : "no");
        if (monitor->forcedNonDigital())
            LogMsgFPrintf(file, "   Digital Operations disabled: %s\n", monitor->forcedNonDigitalReason().c_str());
        if (monitor->RunningDigital()) {
            // Called before the table below is read, as the entries are taken from
            // monitor->controls.
            monitor->GetOSDControls();
            LogMessage(file, "   Digital Monitor Controls:\n");
            // place is an index into controls.mccs and not a VCP code: brightness is at 12,
            // whereas its MCCS code is 0x10.
            static const struct {
                int place;
                const char* label;
            } kEntries[] = { { 12, "Brightness" }, { 14, "Contrast" }, { 17, "Red Gain" }, { 19, "Green Gain" },
                { 20, "Blue Gain" }, { 67, "Red Bias" }, { 68, "Green Bias" }, { 69, "Blue Bias" } };
            for (const auto& e : kEntries) {
                const DigitalMonitorControl& c = monitor->controls.mccs[size_t(e.place)];
                // Numbers are printed only for a valid entry, as current/maximum, for example
                // "Brightness: 50/100".
                if (c.valid)
                    LogMsgFPrintf(file, "     %s: %d/%d\n", e.label, c.sControlValue, c.maximum);
                else
                    LogMsgFPrintf(file, "     %s control not available\n", e.label);
            }
        } else {
            LogMessage(file, "   DDC Support disabled, control values unknown\n");
        }
        LogMessage(file, "\nExtended Information:\n");
        if (monitor->edidValid) {
            LogMessage(file, "   EDID Dump:\n");
            // 128 bytes are the EDID base block, which fills eight rows of 16.
            LogMsgMemDump(file, monitor->GetEDIDPointer(), 128);
        } else {
            LogMessage(file, "   Error: No valid EDID information\n");
        }
        const uint8_t* caps = monitor->GetCapabilitiesStringBuffer();
        const int length = monitor->GetCapabilitiesStringLength();
        // A monitor forced out of digital operation still gets its dump if some text was read. The
        // null test has to stand before caps[0].
        if (monitor->capabilitiesValid || (monitor->forcedNonDigital() && caps && caps[0] != 0)) {
            LogMessage(file, "\n   Capabilities Dump:\n");
            // A text that did not parse has no recorded length: dump what was read.
            const size_t n = length > 0 ? static_cast<size_t>(length)
                                        : strnlen(reinterpret_cast<const char*>(caps), CVesaMonitorBase::kRawCapabilitiesSize);
            LogMsgMemDump(file, caps, n);
        } else {
            LogMessage(file, "\n   Warning: No valid Monitor Capability information\n");
        }
        // Restores the value saved before the capability and DDC queries, so the report does not
        // leave this setting changed for later callers.
        monitor->softDdcAllowed = softDdc;
        if (!softDdc)
            LogMessage(file, "   DDC not currently supported for this model.\n");
    }
    return 1;
}

} // namespace meridel
