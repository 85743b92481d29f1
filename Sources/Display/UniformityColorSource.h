// The colour source of the profiling page while a monitor's uniformity compensation is measured:
// the screen shows black or white and the requested colour goes to the monitor itself. The monitor
// calibration library is not part of this build, so the monitor side fails with an error line.
#ifndef VELQUOR_UNIFORMITYCOLORSOURCE_H
#define VELQUOR_UNIFORMITYCOLORSOURCE_H

#include <QColor>

class UniformityColorSource {
public:
    void reset();
    // The colour to paint for the requested one: black stays black (the monitor gets 1, 1, 1),
    // anything else is painted white and the requested colour is sent to the monitor.
    void sourceColor(const QColor& requested, QColor& toPaint);
    // Switches the monitor's uniformity compensation; false after an error line.
    bool setUniformity(bool on);

    // What was last meant for the monitor (fractions 0 to 1); false when nothing was sent.
    bool lastMonitorColor(double rgb[3]) const;

private:
    bool sendToMonitor(double r, double g, double b);

    double m_last[3] = { 0, 0, 0 };
    bool m_sent = false;
};

#endif
