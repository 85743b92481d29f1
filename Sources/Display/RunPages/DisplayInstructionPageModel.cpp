/*
 * Checks that the instrument really sits on the screen, by comparing a black and a white patch,
 * and gives the page access to the display's control settings. The test runs in order:
 * prepareDeviceOnScreenTest builds the patches, currentPatchColor gives the one to show, and
 * addMeasurement stores its reading and moves on. After the last patch the verdict goes out
 * through sgDeviceOnScreen. The control settings live in the shared options record, so changes
 * made here are seen by its other users.
 */
#include "DisplayInstructionPageModel.h"

#include "ColorValue.h"
#include "Customization.h"
#include "DeviceProfileRecordManager.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProfileUtil.h"
#include "DisplayQAReferenceInfo.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "RgbColorValue.h"
#include "WorkflowModel.h"
#include "XYZColorValue.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// White must read this much more Y than black for the instrument to count as on the screen.
constexpr double kMinimumWhiteOverBlack = 10.0;

ZVCT::Patch rgbPatch(int value)
{
    ZVCT::Patch patch;
    ZVCT::RgbColorValue rgb(value, value, value);
    patch.setTargetColor(&rgb);
    return patch;
}

// Gives null when the patch has no emissive reading, when that reading holds no XYZ value, or when
// the conversion fails. Callers must check for it.
ZVCT::XYZColorValue* emissiveXyz(const ZVCT::Patch& patch)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* value = nullptr;
    ZVCT::XYZColorValue* xyz = nullptr;
    if (!patch.measuredColor(eIlluminationEmissive, measured) || !measured
        || !measured->colorValue(kZVColorSpaceXYZ, value) || !value || !value->toXYZ(xyz))
        return nullptr;
    return xyz;
}

} // namespace

DisplayInstructionPageModel::DisplayInstructionPageModel(
    DisplayProfileOptionsInfo* options, DisplayQAReferenceInfo* qaReference)
    : m_options(options)
    , m_qaReference(qaReference)
{
}

void DisplayInstructionPageModel::prepareDeviceOnScreenTest()
{
    m_patches.clear();
    // The order matters: checkDeviceOnScreen takes patch 0 as black and patch 1 as white.
    m_patches.append(rgbPatch(0));
    m_patches.append(rgbPatch(255));
    m_index = 0;
}

QColor DisplayInstructionPageModel::currentPatchColor() const
{
    if (m_index < 0 || m_index >= m_patches.size())
        return QColor(Qt::black);
    ZVCT::ColorValue* target = nullptr;
    ZVCT::RgbColorValue* rgb = nullptr;
    if (!m_patches[m_index].targetColor(kZVColorSpaceRGB, target) || !target || !target->toRgb(rgb))
        return QColor(Qt::black);
    return QColor(*rgb);
}

// True means another patch is to be shown and measured. The first reading moves m_index from 0 to
// 1 and gives true; the second moves it to 2, runs the check, sets it back to 0 and gives false.
// False also comes back when no test was prepared or the reading is unusable, so the result has to
// be taken from sgDeviceOnScreen. An unusable reading leaves m_index alone, and the same patch is
// still due.
bool DisplayInstructionPageModel::addMeasurement(const ZVCT::MeasuredColorValue& value)
{
    if (m_patches.isEmpty())
        return false;
    bool usable = false;
    ZVCT::ColorValue* found = nullptr;
    for (ZVColorSpace space : ZVCT::ColorValue::displayMeasurementColorSpaces())
        usable = usable || value.colorValue(space, found);
    if (!usable) {
        displayLog()->info(QStringLiteral("Data measurement data not contain any XYZ or spectral data"));
        return false;
    }
    if (m_index < 0 || m_index >= m_patches.size())
        m_index = 0;
    m_patches[m_index].addMeasuredColor(new ZVCT::MeasuredColorValue(value));
    ++m_index;
    if (m_index >= m_patches.size()) {
        checkDeviceOnScreen();
        m_index = 0;
        return false;
    }
    return true;
}

void DisplayInstructionPageModel::checkDeviceOnScreen()
{
    ZVCT::XYZColorValue* black = m_patches.size() > 1 ? emissiveXyz(m_patches[0]) : nullptr;
    ZVCT::XYZColorValue* white = m_patches.size() > 1 ? emissiveXyz(m_patches[1]) : nullptr;
    if (!black || !white) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("DisplayInstructionPageModel::checkDeviceOnScreen(): Failed to get emissive XYZ "
                           "measurement to calculate device on the screen"));
        emit sgDeviceOnScreen(false);
        return;
    }
    const double difference = white->Y() - black->Y();
    displayLog()->info(QStringLiteral("Puck on screen test: Black Y = %1, White Y = %2, Delta = %3")
                           .arg(black->Y())
                           .arg(white->Y())
                           .arg(difference));
    // The difference must be above the limit, so exactly 10 fails. Black at 0.3 and white at 120.8
    // differ by 120.5 and pass; the luminance is then stored as 120, because the cast drops the
    // fraction.
    const bool onScreen = difference > kMinimumWhiteOverBlack;
    if (onScreen && m_recordLuminance) {
        // The first white of the run, before any adjustment: what a native target aims at.
        m_options->measuredWhiteLuminance = int(white->Y());
        m_options->nativeLuminance = int(white->Y());
    }
    // Set before the signal, so that a directly connected receiver already works with this white.
    ZVCT::XYZColorValue::setWhitePoint(white, ZVCT::ColorValue::currentDisplay());
    emit sgDeviceOnScreen(onScreen);
}

int DisplayInstructionPageModel::displayId() const
{
    const int type = WorkflowModel::getCurrentWorkflowType();
    // These two workflow types take the display from the QA reference. Without such a record they
    // fall back to the profile options like the others.
    if ((type == 10 || type == 12) && m_qaReference)
        return m_qaReference->displayIndex;
    return m_options->displayId();
}

bool DisplayInstructionPageModel::isBrightnessAdjustable() const
{
    return m_options->hasBrightnessControl;
}

bool DisplayInstructionPageModel::isContrastAdjustable() const
{
    return m_options->hasContrastControl;
}

bool DisplayInstructionPageModel::isRGBGainsAdjustable() const
{
    return m_options->hasRgbGainControl;
}

void DisplayInstructionPageModel::setBrightnessAdjustable(bool on)
{
    // On an Apple display brightness stays adjustable even when the caller passes false, and
    // saveDisplayControls then stores it as true.
    m_options->hasBrightnessControl = on || m_options->isAppleDisplay;
}

void DisplayInstructionPageModel::setContrastAdjustable(bool on)
{
    m_options->hasContrastControl = on;
}

void DisplayInstructionPageModel::setRGBGainsAdjustable(bool on)
{
    m_options->hasRgbGainControl = on;
}

void DisplayInstructionPageModel::loadDisplayControls()
{
    m_options->loadDisplayControls();
}

void DisplayInstructionPageModel::saveDisplayControls()
{
    // The values are filed under the display's name, not its id.
    DeviceProfileRecordManager* records = DeviceProfileRecordManager::instance();
    records->setDisplayValue(QStringLiteral("RGBGains"), m_options->hasRgbGainControl, m_options->displayName);
    records->setDisplayValue(QStringLiteral("Contrast"), m_options->hasContrastControl, m_options->displayName);
    records->setDisplayValue(QStringLiteral("Brightness"), m_options->hasBrightnessControl, m_options->displayName);
}

// Puts back the profile kept in beforeProfilePath, for workflow types 1 to 4 only. A failed
// installation is logged and not reported to the caller.
void DisplayInstructionPageModel::restoreDisplayProfile()
{
    const int type = WorkflowModel::getCurrentWorkflowType();
    if (type < 1 || type > 4)
        return;
    QString error;
    if (!DisplayProfileUtil::installProfile(m_options->beforeProfilePath, m_options->displayId(), error))
        displayLog()->error(VELQUOR_LOCATION, error);
}
