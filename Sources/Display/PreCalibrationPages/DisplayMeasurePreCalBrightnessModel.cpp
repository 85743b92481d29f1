/*
 * Steps an index through the readings and turns the white ones into numbers for the page.
 * onPageShown rewinds the index, currentPatchColor picks the patch to paint, and
 * processMeasurement stores the reading on that same patch before onMeasurementThreadFinished
 * moves the index. Indexes 0 to 2 stand for the primaries; 3 is white and is kept, so
 * updateLuminance runs again for each later reading. The options are shared with
 * DisplayWhitePointModel, whose measuredWhiteLuminance decides here whether a native target needs
 * the page.
 */
#include "DisplayMeasurePreCalBrightnessModel.h"

#include <cmath>

#include "ColorValue.h"
#include "Customization.h"
#include "DisplayProfileOptionsInfo.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "PreCalBrightnessModel.h"
#include "RgbColorValue.h"
#include "XYZColorValue.h"

namespace {

// The white-point and contrast models build the same name, so all three ask for one log.
Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// One listed space with a non-null value is enough. XYZ is not asked for by name, so
// updateLuminance has to test for it again.
bool hasDisplaySpace(const ZVCT::MeasuredColorValue& measurement)
{
    for (ZVColorSpace space : ZVCT::ColorValue::displayMeasurementColorSpaces()) {
        ZVCT::ColorValue* value = nullptr;
        if (measurement.colorValue(space, value) && value)
            return true;
    }
    return false;
}

// Stops at the first missing link of the chain, so xyz may be used only when this returns true.
bool emissiveXYZ(const ZVCT::Patch& patch, ZVCT::XYZColorValue*& xyz)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* value = nullptr;
    return patch.measuredColor(eIlluminationEmissive, measured) && measured
        && measured->colorValue(kZVColorSpaceXYZ, value) && value && value->toXYZ(xyz) && xyz;
}

} // namespace

DisplayMeasurePreCalBrightnessModel::DisplayMeasurePreCalBrightnessModel(
    DisplayProfileOptionsInfo* options, PreCalBrightnessModel* calculator)
    : m_options(options)
    , m_calculator(calculator)
{
    m_whitePatch.addTargetColor(ZVCT::RgbColorValue(255, 255, 255));
    // Without a calculator the list stays empty, and white is painted and measured at every index.
    if (m_calculator)
        m_primaries = m_calculator->createPrimaryPatches();
}

bool DisplayMeasurePreCalBrightnessModel::isNativeLuminanceChanged() const
{
    // Only a native target moves with the white point; a set luminance stays what the user chose.
    if (!m_options || !m_options->isNativeLuminance() || m_options->measuredWhiteLuminance <= 0
        || m_options->nativeLuminance <= 0)
        return false;
    // The limit itself does not count: with a native 120, a measured 123 is unchanged and 124 or
    // 116 is changed.
    return std::abs(m_options->measuredWhiteLuminance - m_options->nativeLuminance) > 3;
}

bool DisplayMeasurePreCalBrightnessModel::shouldShowPage() const
{
    if (!m_options)
        return false;
    if (!(m_options->performDdc || m_options->performPreCalibration) || !m_options->hasBrightnessControl)
        return false;
    // A set luminance needs the page at once. A native one depends on measuredWhiteLuminance,
    // which DisplayWhitePointModel::updateWhitePoint writes, so the white point has to be measured
    // before this is asked.
    if (!m_options->isNativeLuminance())
        return true;
    return isNativeLuminanceChanged();
}

double DisplayMeasurePreCalBrightnessModel::getTargetLuminance() const
{
    return m_options ? m_options->getTargetLuminance() : 0;
}

int DisplayMeasurePreCalBrightnessModel::getDisplayIndex() const
{
    return m_options ? m_options->displayId() : -1;
}

void DisplayMeasurePreCalBrightnessModel::onPageShown()
{
    m_index = 0;
    // A stop that no reading followed would otherwise end the new loop at its first reading.
    m_stopRequested = false;
    emit sgUpdateTargetLuminance(int(getTargetLuminance()));
}

QColor DisplayMeasurePreCalBrightnessModel::currentPatchColor() const
{
    // processMeasurement uses the same condition to choose where the reading goes; change both
    // together, or a reading lands on a patch that was not on screen.
    const ZVCT::Patch& patch = m_index < 3 && m_index < m_primaries.size() ? m_primaries.at(m_index) : m_whitePatch;
    ZVCT::ColorValue* target = nullptr;
    ZVCT::RgbColorValue* rgb = nullptr;
    if (!patch.targetColor(kZVColorSpaceRGB, target) || !target || !target->toRgb(rgb) || !rgb)
        return QColor(Qt::black);
    auto channel = [](double v) { return qBound(0, int(v), 255); };
    return QColor(channel(rgb->R()), channel(rgb->G()), channel(rgb->B()));
}

bool DisplayMeasurePreCalBrightnessModel::processMeasurement(const ZVCT::MeasuredColorValue& measurement)
{
    if (!hasDisplaySpace(measurement)) {
        displayLog()->info(QStringLiteral("XYZ data not available."));
        return false;
    }
    ZVCT::Patch* patch = &m_whitePatch;
    if (m_index < 3 && m_index < m_primaries.size()) {
        patch = &m_primaries[m_index];
        displayLog()->info(QStringLiteral("Measure Primary @ %1").arg(m_index));
    } else {
        displayLog()->info(QStringLiteral("Measure White @ %1").arg(m_index));
    }
    patch->setMeasuredColor(new ZVCT::MeasuredColorValue(measurement));
    return onMeasurementThreadFinished();
}

// Three primaries give the indexes 0, 1, 2 and then 3. The reading at 2 completes the set, so the
// calculator gets the primaries before the first white at 3 needs them.
bool DisplayMeasurePreCalBrightnessModel::onMeasurementThreadFinished()
{
    if (m_stopRequested) {
        m_index = 0;
        m_stopRequested = false;
        return false;
    }
    if (m_index == 2) {
        emit sgEnableNextButton(true);
        if (m_calculator)
            m_calculator->setPatches(m_primaries);
        logPrimaries();
        m_index = 3;
        return true;
    }
    if (m_index == 3) {
        updateLuminance();
        return true;
    }
    ++m_index;
    return true;
}

void DisplayMeasurePreCalBrightnessModel::updateLuminance()
{
    const double target = getTargetLuminance();
    emit sgUpdateTargetLuminance(int(target));
    ZVCT::XYZColorValue* xyz = nullptr;
    // The page keeps its last values and the loop goes on, since the caller returns true all the
    // same.
    if (!emissiveXYZ(m_whitePatch, xyz))
        return;
    displayLog()->info(QStringLiteral("White -> %1").arg(xyz->toString()));
    double current = xyz->Y();
    // With a native luminance or white point the measured Y counts as it is. Otherwise the
    // calculator says what luminance is reachable, and Y remains the fallback if it fails or gives
    // 0.
    if (!(m_options && (m_options->isNativeLuminance() || m_options->isNativeWhitePoint()))) {
        ZVCT::MeasuredColorValue* measured = nullptr;
        double reachable = 0;
        if (!m_calculator || !m_whitePatch.measuredColor(eIlluminationEmissive, measured) || !measured
            || !m_calculator->calcTargetLuminance(*measured, reachable) || reachable == 0) {
            displayLog()->error(
                VELQUOR_LOCATION, QStringLiteral("Failed to get target luminance. Fail-safing to the actual."));
        } else {
            current = reachable;
        }
    }
    emit sgUpdateCurrentLuminance(int(current));
    // The sign gives the direction: 140 against a target of 120 gives 1.0, 110 gives -0.5, and a
    // match gives 0.
    emit sgUpdateBrightnessIndicator((current - target) * 0.05);
}

void DisplayMeasurePreCalBrightnessModel::logPrimaries()
{
    displayLog()->info(QStringLiteral("*************Brightness Primaries Patches***************"));
    for (int i = 0; i < m_primaries.size() && i < 3; ++i) {
        ZVCT::XYZColorValue* xyz = nullptr;
        if (emissiveXYZ(m_primaries.at(i), xyz))
            displayLog()->info(QStringLiteral("%1 -> %2\t%3\t%4").arg(i).arg(xyz->X()).arg(xyz->Y()).arg(xyz->Z()));
    }
    displayLog()->info(QStringLiteral("*****************************************************"));
}

// Only leaves a request: the next reading is still stored, at index 0, and then makes
// processMeasurement return false, which also clears the request.
void DisplayMeasurePreCalBrightnessModel::stopMeasuring()
{
    m_stopRequested = true;
    m_index = 0;
}
