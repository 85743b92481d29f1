// The operating system's version, read from the kernel's release numbers.
#pragma once

#include <QString>

namespace ColorCalibration {

class MacOSVersion {
public:
    // True when the release has exactly three numeric parts.
    static bool fields(unsigned& major, unsigned& minor, unsigned& patch);
    static bool fromRelease(const QString& release, unsigned& major, unsigned& minor, unsigned& patch);
};

} // namespace ColorCalibration
