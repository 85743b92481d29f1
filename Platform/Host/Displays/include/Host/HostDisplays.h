// The program's displays, numbered once for the whole suite: the X server's active outputs, the
// primary first, each matched to its Qt screen by output name, with the EDID from the output's
// property. Display n is the same display in the engine's list, its colour daemon look-up and the
// Qt screens. With simulation on, the virtual scene's displays come first (see hostDisplays).
#ifndef VELQUOR_HOST_HOSTDISPLAYS_H
#define VELQUOR_HOST_HOSTDISPLAYS_H

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

class QScreen;

namespace Host {

struct HostDisplay {
    // The output's name ("DP-1"); without XRandR, the Qt screen's name.
    QString outputName;
    // Empty when the output reports none.
    QByteArray edid;
    bool primary = false;
    // The monitor's identity: from its EDID for a real output (empty, -1 when it has none or an
    // invalid one), from the scene's identity for a simulated display. The name is the whole name,
    // which the EDID's descriptor may cut.
    QString name {};
    QString manufacturerCode {};
    int productCode = -1;
    QString serialText {};
    // A simulated display with no output of its own: no Qt screen shows it.
    bool withoutOutput = false;
    // A display of the virtual scene: its gamma ramp is the scene's.
    bool simulated = false;

    // Lowercase hexadecimal MD5 of the whole EDID, as the colour daemon records a monitor; empty
    // without an EDID.
    QString edidMd5() const;
};

// The display list, in display-number order. On X11 (and with no GUI at all) the active XRandR
// outputs of $DISPLAY; on another Qt platform, or when XRandR has none, the Qt screens, which
// only the GUI thread may read (elsewhere the list is empty then). Any thread.
// With simulation on, display n of the virtual scene is display n here, for the scene's displays
// 0, 1, ... that have an identity: one on the primary output takes that output's place (its name,
// the primary flag, the EDID made from the identity), one with no output has no output name and
// no Qt screen (withoutOutput); the other outputs follow.
std::vector<HostDisplay> hostDisplays();

// The active outputs (connected, with a CRTC) of the X server named, or of $DISPLAY for null, the
// primary first. Empty without an X server or RandR 1.2.
std::vector<HostDisplay> xrandrDisplays(const char* displayName = nullptr);

// The primary first, the others in the order given.
std::vector<HostDisplay> primaryFirst(std::vector<HostDisplay> displays);

// The Qt screen showing the display, by output name; null when none does (always for a display
// withoutOutput) or off the GUI thread.
QScreen* hostScreenForDisplay(const HostDisplay& display);

// Tests: these replace the system's outputs in hostDisplays() until called again with nothing.
void setHostDisplaysForTests(std::optional<std::vector<HostDisplay>> displays);

} // namespace Host

#endif
