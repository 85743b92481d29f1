// The backlights of the host's internal panels, as the kernel offers them under
// /sys/class/backlight: a brightness from 0 to 1 against each device's max_brightness. A write
// goes through logind, which checks the session's seat, when it answers; else straight to the
// device node, which works only where the user may write it. The program never asks for root.
#ifndef VELQUOR_HOSTBACKLIGHT_H
#define VELQUOR_HOSTBACKLIGHT_H

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Host {

// The sysfs root: VELQUOR_SYSFS_ROOT when set (tests), else "/sys".
QString sysfsRoot();
// The backlight devices, sorted by name.
QStringList backlightDevices();
// The device that lights the panel on that DRM connector (for example "card0-eDP-1"), else the
// first device; empty without one.
QString backlightForConnector(const QString& connector);
// One value of a sysfs attribute: a decimal integer, optionally followed by a newline; false for
// anything else.
bool parseBacklightValue(const QByteArray& text, long& value);
// brightness / max_brightness of the device; false when either cannot be read.
bool backlightBrightness(const QString& device, double& brightness);
// Sets brightness x max_brightness (rounded, clamped to 0..1). False with an errno-like code.
bool setBacklightBrightness(const QString& device, double brightness, int& error);

} // namespace Host

#endif
