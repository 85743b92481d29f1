/*
 * Measures the primaries once and then white repeatedly, and compares each white with the target
 * white point. onPageShown rewinds and sends the target values; after that, currentPatchColor and
 * processMeasurement work on the same index until it reaches the number of primaries, where it
 * stays. From there updateWhitePoint sends the colour temperature, the chromaticity and the three
 * indicators for each reading. It also leaves the measured luminance in the shared options, where
 * the brightness model reads it to decide on its own page.
 */
#include "DisplayWhitePointModel.h"

#include <cmath>
#include <memory>

#include "ColorValue.h"
#include "Customization.h"
#include "DisplayProfileOptionsInfo.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "PreCalWhitePointModel.h"
#include "RgbColorValue.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// On false, xyz may be unset; callers use it only after a true result.
bool emissiveXYZ(const ZVCT::Patch& patch, ZVCT::XYZColorValue*& xyz)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* value = nullptr;
    return patch.measuredColor(eIlluminationEmissive, measured) && measured
        && measured->colorValue(kZVColorSpaceXYZ, value) && value && value->toXYZ(xyz) && xyz;
}

// Fixed notation keeps the width steady: 0.3127 with the prefix "x: " becomes "x: 0.313".
QString threeDecimals(const char* prefix, double value)
{
    return QString::fromLatin1(prefix) + QString::number(value, 'f', 3);
}

} // namespace

DisplayWhitePointModel::DisplayWhitePointModel(DisplayProfileOptionsInfo* options, PreCalWhitePointModel* preCalModel)
    : m_options(options)
    , m_preCalModel(preCalModel)
{
    m_whitePatch.addTargetColor(ZVCT::RgbColorValue(255, 255, 255));
    if (m_preCalModel)
        m_primaryPatches = m_preCalModel->createPrimaryPatches();
}

bool DisplayWhitePointModel::shouldShowPage() const
{
    if (!m_options)
        return false;
    if (!m_options->performPreCalibration && !m_options->ddcCalibrationFailed)
        return false;
    // A native white point is whatever the display gives, so there is nothing to adjust, even with
    // gain controls.
    if (m_options->isNativeWhitePoint())
        return false;
    return m_options->hasRgbGainControl;
}

int DisplayWhitePointModel::getDisplayIndex() const
{
    return m_options ? m_options->displayId() : -1;
}

QColor DisplayWhitePointModel::currentPatchColor() const
{
    // Any index outside the primaries means white, which covers both the lasting index after the
    // last primary and an empty list.
    const ZVCT::Patch& patch = m_patchIndex >= 0 && m_patchIndex < m_primaryPatches.size()
        ? m_primaryPatches.at(m_patchIndex)
        : m_whitePatch;
    ZVCT::ColorValue* target = nullptr;
    ZVCT::RgbColorValue* rgb = nullptr;
    if (!patch.targetColor(kZVColorSpaceRGB, target) || !target || !target->toRgb(rgb) || !rgb)
        return QColor(Qt::black);
    auto channel = [](double v) { return qBound(0, int(v), 255); };
    return QColor(channel(rgb->R()), channel(rgb->G()), channel(rgb->B()));
}

void DisplayWhitePointModel::onPageShown()
{
    m_patchIndex = 0;
    m_stopRequested = false;
    // The list is in the order Y, x, y, so the chromaticity is at 1 and 2. A list of another
    // length gives zeros here and 0 K from getTargetColorTemperature.
    const QList<double> white = m_options ? m_options->getWhitePointYxy() : QList<double>();
    const double x = white.size() == 3 ? white.at(1) : 0;
    const double y = white.size() == 3 ? white.at(2) : 0;
    emit sgUpdateTargetCCT(QStringLiteral("%1 K").arg(QString::number(getTargetColorTemperature(), 'f', 0)));
    emit sgUpdateTargetX(threeDecimals("x: ", x));
    emit sgUpdateTargetY(threeDecimals("y: ", y));
}

// Goes from Yxy through XYZ, as the temperature is calculated from an XYZ value. Returns 0 when
// either step fails, so 0 means unknown.
double DisplayWhitePointModel::getTargetColorTemperature() const
{
    const QList<double> white = m_options ? m_options->getWhitePointYxy() : QList<double>();
    ZVCT::XYZColorValue xyz;
    if (white.size() != 3 || !ZVCT::YxyColorValue(white.at(0), white.at(1), white.at(2)).convertTo(xyz)) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Error converting Yxy white point to XYZ."));
        return 0;
    }
    double kelvin = 0;
    if (!xyz.colorTemperature(kelvin)) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Could not calculate color temperature from XYZ color value."));
        return 0;
    }
    return kelvin;
}

bool DisplayWhitePointModel::processMeasurement(const ZVCT::MeasuredColorValue& measurement)
{
    bool usable = false;
    for (ZVColorSpace space : ZVCT::ColorValue::displayMeasurementColorSpaces()) {
        ZVCT::ColorValue* value = nullptr;
        // Once a space has a value, the flag stays true and the remaining spaces are not queried.
        usable = usable || (measurement.colorValue(space, value) && value);
    }
    if (!usable) {
        displayLog()->info(QStringLiteral("XYZ data not available."));
        return false;
    }
    if (m_patchIndex >= 0 && m_patchIndex < m_primaryPatches.size()) {
        m_primaryPatches[m_patchIndex].addMeasuredColor(new ZVCT::MeasuredColorValue(measurement));
        displayLog()->info(QStringLiteral("Measure Primary @ %1").arg(m_patchIndex));
    } else {
        m_whitePatch.setMeasuredColor(new ZVCT::MeasuredColorValue(measurement));
        displayLog()->info(QStringLiteral("Measure White @ %1").arg(m_patchIndex));
    }
    return onMeasurementThreadFinished();
}

// With three primaries the index runs 0, 1, 2, 3 and stays at 3. The reading at 2 hands the full
// set to the calculator before the first white is judged. With no primaries, n is 0 and the first
// reading already counts as white.
bool DisplayWhitePointModel::onMeasurementThreadFinished()
{
    const int n = m_primaryPatches.size();
    // Tested before the index, so a stopped loop neither hands over primaries nor updates the
    // page.
    if (m_stopRequested) {
        m_patchIndex = 0;
        m_stopRequested = false;
        return false;
    }
    if (m_patchIndex == n - 1) {
        emit sgEnableNextButton(true);
        if (m_preCalModel)
            m_preCalModel->setPatches(m_primaryPatches);
        logPrimaryMeasurements();
        ++m_patchIndex;
        return true;
    }
    if (m_patchIndex == n) {
        updateWhitePoint();
        return true;
    }
    ++m_patchIndex;
    return true;
}

void DisplayWhitePointModel::logPrimaryMeasurements()
{
    displayLog()->info(QStringLiteral("*************White Point RGB primary Patches***************"));
    for (int i = 0; i < m_primaryPatches.size(); ++i) {
        ZVCT::XYZColorValue* xyz = nullptr;
        if (emissiveXYZ(m_primaryPatches.at(i), xyz))
            displayLog()->info(QStringLiteral("%1 -> %2\t%3\t%4").arg(i).arg(xyz->X()).arg(xyz->Y()).arg(xyz->Z()));
    }
    displayLog()->info(QStringLiteral("*****************************************************"));
}

void DisplayWhitePointModel::updateWhitePoint()
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::XYZColorValue* xyz = nullptr;
    // Without an emissive XYZ reading, the page and the stored luminance keep their previous
    // values.
    if (!m_whitePatch.measuredColor(eIlluminationEmissive, measured) || !measured || !emissiveXYZ(m_whitePatch, xyz))
        return;
    displayLog()->info(QStringLiteral("White -> %1").arg(xyz->toString()));
    QList<double> indicators;
    double cct = 0;
    const bool ok = m_preCalModel && m_preCalModel->getColorTemperatureAndRGBIndicators(*measured, indicators, cct);
    if (!ok || cct == 0 || indicators.size() < 3) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Failed to get target colorTemperature. Fail-safing to the actual."));
        // Zeros keep the three at() calls below within the list. The chromaticity and the
        // luminance come from the reading itself and are still sent.
        indicators = { 0, 0, 0 };
    }
    displayLog()->info(QStringLiteral("ColorTemp -> %1").arg(cct));
    // Chromaticity is each component's share of the sum: X 95, Y 100 and Z 109 add up to 304 and
    // give x 0.3125 and y 0.329. A sum of 0, as from a black reading, gives 0 instead of a
    // division by zero.
    const double sum = xyz->X() + xyz->Y() + xyz->Z();
    const double x = sum > 0 ? xyz->X() / sum : 0;
    const double y = sum > 0 ? xyz->Y() / sum : 0;
    const QString currentCCT = QStringLiteral("%1 K").arg(QString::number(cct, 'f', 0));
    bool nearDaylight = false;
    // The returned object is owned here and freed at the end of the block. A null result leaves
    // nearDaylight false, and the page shows N/A.
    if (std::unique_ptr<ZVCT::YxyColorValue> daylight { PreCalWhitePointModel::getDaylightYxy(cct) }) {
        const QVector<double> d = daylight->coordinates();
        // A colour temperature says little about a white far from the daylight curve, so it is
        // shown only within a distance of 0.02. An offset of 0.01 in both x and y is about 0.014
        // and passes; 0.02 in both is about 0.028 and gives N/A.
        if (d.size() == 3)
            nearDaylight = std::sqrt((y - d[2]) * (y - d[2]) + (x - d[1]) * (x - d[1])) <= 0.02;
    }
    emit sgUpdateCurrentCCT(nearDaylight ? currentCCT : QStringLiteral("N/A"));
    emit sgUpdateCurrentX(threeDecimals("x: ", x));
    emit sgUpdateCurrentY(threeDecimals("y: ", y));
    emit sgUpdateRGBIndicators(indicators.at(0), indicators.at(1), indicators.at(2));
    // The fraction is cut off, so 119.8 is stored as 119.
    // DisplayMeasurePreCalBrightnessModel::isNativeLuminanceChanged compares this value with the
    // native luminance.
    if (m_options)
        m_options->measuredWhiteLuminance = int(xyz->Y());
}

// Also withdraws a pending stop, so the next reading is taken as a normal first one.
void DisplayWhitePointModel::reset()
{
    m_patchIndex = 0;
    m_stopRequested = false;
}

// Takes effect when the next reading arrives; until then the request stays set, unless reset or
// onPageShown clears it.
void DisplayWhitePointModel::stopMeasuring()
{
    m_stopRequested = true;
    m_patchIndex = 0;
}

// Uses up the stop request itself instead of waiting for a reading. Afterwards the index is 0 and
// the flag clear, so unlike after stopMeasuring, a later reading does not end the loop.
void DisplayWhitePointModel::stopAndFinish()
{
    m_patchIndex = 0;
    m_stopRequested = true;
    onMeasurementThreadFinished();
}
