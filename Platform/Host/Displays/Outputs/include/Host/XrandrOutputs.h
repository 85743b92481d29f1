// The X server's active outputs as XRandR gives them, without Qt: the one reading of the display
// list, shared by the program's display registry and the Qt-free monitor libraries, so both
// number the displays the same way.
#ifndef VELQUOR_HOST_XRANDROUTPUTS_H
#define VELQUOR_HOST_XRANDROUTPUTS_H

#include <cstdint>
#include <string>
#include <vector>

namespace Host {

struct XrandrOutput {
    std::string name; // "DP-1"
    // Desktop bounds in the X screen's coordinates.
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<uint8_t> edid; // empty when the output reports none
    bool primary = false;
};

// Connected outputs with a CRTC, in the server's order with the primary first; empty without an X
// server or XRandR 1.2.
std::vector<XrandrOutput> xrandrOutputsRaw(const char* displayName = nullptr);

// The gamma ramp of the CRTC showing the output, as a transfer table of `count` entries per channel
// in 0..1 (interpolated to the CRTC's size). False, with the reason, without an X server, XRandR
// 1.2, such an output or a ramp on its CRTC, or when the server refuses it.
bool xrandrSetOutputTransfer(const std::string& outputName, const float* red, const float* green, const float* blue,
    int count, std::string* why, const char* displayName = nullptr);
// The CRTC's ramp sampled at `capacity` even inputs: capacity, or -1 as above.
int xrandrOutputTransfer(const std::string& outputName, float* red, float* green, float* blue, int capacity,
    const char* displayName = nullptr);

} // namespace Host

#endif
