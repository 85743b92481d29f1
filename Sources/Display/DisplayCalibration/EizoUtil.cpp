#include "EizoUtil.h"

#include <QRect>

#include <algorithm>

#include "Customization.h"
#include "DisplayProfileUtil.h"
#include "Logger.h"
#include "Utilities.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// The process-wide interface, made on first use; the DDC controller enumerates the monitors.
Kplx_EizoIF_mac* eizoInterface()
{
    if (!Kplx_EizoIF_mac::m_instance)
        Kplx_EizoIF_mac::m_instance = new Kplx_EizoIF_mac;
    return Kplx_EizoIF_mac::m_instance;
}

// The Eizo monitor under the measurement window's screen, -1 for none.
short lookUpMonitor()
{
    const QRect screen = Utilities::screenGeometry();
    short index = -1;
    eizoInterface()->GetDisplayIndex(&index, screen.left() + 10, screen.top() + 10);
    return index;
}

} // namespace

EizoUtil* EizoUtil::getInstance()
{
    static EizoUtil* instance = new EizoUtil;
    return instance;
}

EizoUtil::EizoUtil() = default;

bool EizoUtil::isEizoDisplay(int)
{
    return lookUpMonitor() >= 0;
}

short EizoUtil::getEizoDisplayIndex()
{
    return lookUpMonitor();
}

bool EizoUtil::saveSettings(int displayIndex, bool before)
{
    const short monitor = lookUpMonitor();
    if (monitor < 0) {
        displayLog()->info(
            QStringLiteral("Save Settings for a non-eizo pass through for monitor index: %1").arg(displayIndex));
        return true;
    }
    ZV_EIZO_SETTINGS& snapshot = before ? m_before : m_after;
    bool& valid = before ? m_beforeValid : m_afterValid;
    valid = eizoInterface()->SaveSettings(monitor, &snapshot);
    return valid;
}

bool EizoUtil::restoreSettings(int displayIndex, bool before)
{
    const short monitor = lookUpMonitor();
    if (monitor < 0) {
        displayLog()->info(
            QStringLiteral("Restore Settings for a non-eizo pass through for monitor index: %1").arg(displayIndex));
        return true;
    }
    if (before ? m_beforeValid : m_afterValid)
        return eizoInterface()->RestoreSettings(monitor, before ? &m_before : &m_after);
    displayLog()->error(VELQUOR_LOCATION,
        before ? QStringLiteral("Before settings are not valid hence not being restored.")
               : QStringLiteral("After settings are not valid hence not being restored."));
    return false;
}

bool EizoUtil::setDisplayLutsFromProfile(int, const QString& profilePath, QString& errorMessage)
{
    errorMessage.clear();
    const short monitor = lookUpMonitor();
    if (monitor < 0)
        return false;
    DisplayProfileUtil::LutVector luts;
    if (!DisplayProfileUtil::extractDisplayLuts(profilePath, luts) || luts.size() != DisplayProfileUtil::kLutValues) {
        errorMessage = tr("Failed to extract the Display LUTs from the profile %1").arg(profilePath);
        return false;
    }
    unsigned short red[256], green[256], blue[256];
    std::copy(luts.constBegin(), luts.constBegin() + 256, red);
    std::copy(luts.constBegin() + 256, luts.constBegin() + 512, green);
    std::copy(luts.constBegin() + 512, luts.constEnd(), blue);
    if (!eizoInterface()->SetInternalLUTs(monitor, red, green, blue)) {
        errorMessage = tr("Failed to set the Display LUTs from the profile %1").arg(profilePath);
        return false;
    }
    if (!eizoInterface()->CommitSettings(monitor)) {
        errorMessage = tr("Failed to commit setting the Display LUTs from the profile %1").arg(profilePath);
        return false;
    }
    return true;
}
