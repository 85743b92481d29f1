// Shows a test colour on one of the edition maker's monitors through the monitor's own uniformity
// compensation: the screen is painted white and every compensation cell scales it by the colour;
// black is painted directly. Used by the profiling run's stage that measures the primaries for a
// uniformity correction. GUI thread only; every library call is synchronous.
#ifndef VELQUOR_UNIFORMITYCOLORSOURCE_H
#define VELQUOR_UNIFORMITYCOLORSOURCE_H

#include <QColor>

#include <functional>
#include <vector>

// The monitor calibration library's uniformity calls, as its facade offers them for the library's
// current display.
class UniformityCalibrator {
public:
    virtual ~UniformityCalibrator() = default;
    virtual bool setUniformity(bool on) = 0;
    virtual bool uniformityStart() = 0;
    virtual bool uniformitySetGridSize(unsigned long rows, unsigned long columns) = 0;
    virtual bool uniformityDeviceGridSize(unsigned long& rows, unsigned long& columns) = 0;
    // Three values (red, green, blue scaling) per compensation cell.
    virtual bool uniformitySetScaling(const std::vector<unsigned short>& table) = 0;
    virtual bool uniformitySave() = 0;
};

class UniformityColorSource {
public:
    // The facade's instance; the library installs it when it is part of the build.
    using CalibratorSource = std::function<UniformityCalibrator*()>;
    static void setCalibratorSource(CalibratorSource source);
    // The monitor calibration library's facade, the source from the start.
    static CalibratorSource libraryCalibrator();

    UniformityColorSource();
    virtual ~UniformityColorSource();

    virtual void reset();
    // painted is set before the monitor is programmed, so the caller paints it even on failure.
    virtual bool colorForPatch(const QColor& requested, QColor& painted);
    // Fractions 0 to 1; false after an error line.
    virtual bool sendColor(float red, float green, float blue);
    virtual bool setUniformityEnabled(bool on);

    // The monitor's compensation grid as last reported (0 before the first report).
    static unsigned long deviceRows();
    static unsigned long deviceColumns();

private:
    bool m_started = false;
};

#endif
