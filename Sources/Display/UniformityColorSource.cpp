/*
 * Picks black or white for the screen and records the colour meant for the monitor. sendToMonitor
 * stores the fractions in m_last before it logs and returns false, so lastMonitorColor can still
 * report them until reset clears them.
 */
#include "UniformityColorSource.h"

#include "Customization.h"
#include "Logger.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

} // namespace

void UniformityColorSource::reset()
{
    m_sent = false;
    m_last[0] = m_last[1] = m_last[2] = 0;
}

void UniformityColorSource::sourceColor(const QColor& requested, QColor& toPaint)
{
    // These are 8-bit values, so a colour too dark to reach 1 in any channel counts as black too.
    if (requested.red() == 0 && requested.green() == 0 && requested.blue() == 0) {
        toPaint = QColor(Qt::black);
        sendToMonitor(1, 1, 1);
        return;
    }
    toPaint = QColor(Qt::white);
    sendToMonitor(requested.redF(), requested.greenF(), requested.blueF());
}

bool UniformityColorSource::setUniformity(bool on)
{
    displayLog()->error(VELQUOR_LOCATION, QStringLiteral("setUniformity(%1) failed.").arg(on ? 1 : 0));
    return false;
}

bool UniformityColorSource::lastMonitorColor(double rgb[3]) const
{
    // rgb is filled whatever the result, so callers must check the return value.
    for (int i = 0; i < 3; ++i)
        rgb[i] = m_last[i];
    return m_sent;
}

bool UniformityColorSource::sendToMonitor(double r, double g, double b)
{
    m_last[0] = r;
    m_last[1] = g;
    m_last[2] = b;
    m_sent = false;
    displayLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The monitor calibration library is not available: colour %1, %2, %3 not sent.")
            .arg(r)
            .arg(g)
            .arg(b));
    return false;
}
