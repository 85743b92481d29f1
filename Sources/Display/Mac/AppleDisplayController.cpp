/*
 * Searches for the backlight level at which the panel reaches a target luminance, one instrument
 * reading at a time. After attach has found the backlight, startCalibration sets the first level;
 * setBrightness asks for a reading, deviceControllerDidReceiveMeasurement takes it, and searchStep
 * picks the next level. Unless the native white point is wanted, colour patches are then measured
 * and a second search runs for a target computed from them. m_phase tells which stage a reading
 * belongs to, m_state the step within a search. sgFinished carries true for failure, while an
 * instrument error is reported through sgMeasurementError.
 */
#include "AppleDisplayController.h"

#include <QDir>
#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <vector>

#include "ColorValue.h"
#include "Customization.h"
#include "DisplayProfileOptionsInfo.h"
#include "Host/HostBacklight.h"
#include "Host/HostDisplays.h"
#include "Host/HostScene.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "PreCalBaseModel.h"
#include "PreCalBrightnessModel.h"
#include "RgbColorValue.h"
#include "Utilities.h"
#include "XYZColorValue.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// The panel's settle times; the simulation scales them.
unsigned pacedMilliseconds(unsigned milliseconds)
{
    // Stays at 1 when the variable is unset, unreadable or negative. A factor of 0.1 turns 2000 ms
    // into 200, and 0 removes the wait.
    double factor = 1.0;
    if (const char* text = std::getenv("VELQUOR_PACING")) {
        // In the C locale, as a decimal comma's locale would stop strtod at the '.'.
        double value = 1.0;
        const auto read = std::from_chars(text, text + std::strlen(text), value);
        if (read.ec == std::errc() && value >= 0)
            factor = value;
    }
    return unsigned(std::lround(milliseconds * factor));
}

// The DRM connector of an output ("eDP-1" is shown by "card0-eDP-1"); empty when sysfs has none.
QString drmConnector(const QString& outputName)
{
    // An empty name would leave the bare pattern "card*-", which names no output.
    if (outputName.isEmpty())
        return QString();
    const QStringList connectors = QDir(Host::sysfsRoot() + QStringLiteral("/class/drm"))
                                       .entryList({ QStringLiteral("card*-") + outputName },
                                           QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // With several cards the first by name wins, and an empty list yields an empty string.
    return connectors.value(0);
}

// Y of the XYZ value of a measured colour.
bool luminanceOf(const ZVCT::MeasuredColorValue& measured, double& Y)
{
    // Y is written only when the colour has an XYZ value, so callers must check the result before
    // using it.
    ZVCT::ColorValue* found = nullptr;
    ZVCT::XYZColorValue* xyz = nullptr;
    if (!measured.colorValue(kZVColorSpaceXYZ, found) || !found || !found->toXYZ(xyz) || !xyz)
        return false;
    Y = xyz->Y();
    return true;
}

} // namespace

AppleDisplayController::AppleDisplayController(
    DisplayProfileOptionsInfo* options, PreCalBaseModel* preCalibration, const std::string& instrument)
    : BaseDisplayController(options, instrument)
    , m_preCalibration(preCalibration)
{
}

AppleDisplayController::~AppleDisplayController() = default;

// Accepts the display only if exactly one screen covers its corner, the host lists it, and its
// connector has a backlight. Until this succeeds m_backlight is empty, and setBrightness ends the
// run as failed.
bool AppleDisplayController::attach()
{
    const int displayIndex = options() ? options()->displayId() : 0;
    const QList<QScreen*> screens = QGuiApplication::screens();
    // An index outside the list falls back to the primary screen here, while the host's list is
    // checked against the index itself.
    QScreen* screen = screens.value(displayIndex, QGuiApplication::primaryScreen());
    const QRect geometry = screen ? screen->geometry() : QRect();
    // A point slightly inside the corner. Without a screen the geometry is empty, no candidate is
    // counted, and attach fails.
    const QPoint point = geometry.topLeft() + QPoint(10, 10);
    // The displays at that point, at most 4: a mirrored display is no single panel.
    int count = 0;
    for (QScreen* candidate : screens)
        if (count < 4 && candidate->geometry().contains(point))
            ++count;
    if (count != 1) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("CGGetDisplaysWithPoint returned err: %1").arg(0));
        return false;
    }
    const std::vector<Host::HostDisplay> displays = Host::hostDisplays();
    if (displayIndex < 0 || size_t(displayIndex) >= displays.size()) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("CGDisplayCurrentMode returned NULL"));
        return false;
    }
    m_backlight = Host::backlightForConnector(drmConnector(displays[size_t(displayIndex)].outputName));
    if (m_backlight.isEmpty()) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("_framebuffer NULL"));
        return false;
    }
    return true;
}

// Brightness is a fraction of full, searched between 0.2 and 1.0. The fields are set before
// setBrightness, which already depends on them and may end the run at once.
void AppleDisplayController::startCalibration()
{
    m_state = CheckingLower;
    m_upperBound = 1.0;
    m_lowerBound = 0.2;
    m_phase = FirstSearch;
    m_currentBrightness = 0.2;
    setBrightness();
}

void AppleDisplayController::setBrightness()
{
    if (m_backlight.isEmpty()) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("io service port not initialized."));
        m_state = Failed;
    } else {
        int error = 0;
        const int displayIndex = options() ? options()->displayId() : 0;
        if (!Host::setBacklightBrightness(m_backlight, m_currentBrightness, error)) {
            displayLog()->error(VELQUOR_LOCATION,
                QStringLiteral("IODisplaySetFloatParameter: Failed to set brightness to %1 of display %2 (error %3)")
                    .arg(m_currentBrightness)
                    .arg(displayIndex)
                    .arg(error));
            m_state = Failed;
        } else {
            // The simulated instruments see the panel's new light.
            Host::HostScene::setMonitorControl(displayIndex, QStringLiteral("backlight"),
                QString::number(std::lround(std::min(1.0, std::max(0.0, m_currentBrightness)) * 10000)));
            // The reading is requested only after the wait, so that it sees the new level and not
            // the change towards it.
            Utilities::sleepMilliseconds(pacedMilliseconds(2000));
            // Without an instrument no reading would ever come.
            if (!BaseDisplayController::measureNextPatch())
                m_state = Failed;
        }
    }
    // Shared exit for the failures above. With the phase Idle, a reading that still arrives is
    // ignored.
    if (m_state == Failed) {
        m_phase = Idle;
        emit sgFinished(true);
    }
}

// Takes one reading and decides the next level or the end of the search, without touching the
// panel itself. For a target of 100: 60 at level 0.2 and 300 at 1.0 show that it can be reached,
// 150 at 0.5 makes 0.5 the upper bound, and 0.35 is tried next.
void AppleDisplayController::searchStep(double measuredY)
{
    // The first search aims at the luminance from the options, the second at the one
    // computeTargetLuminance derived.
    const double target
        = m_phase == SecondSearch ? m_computedTarget : (options() ? options()->getTargetLuminance() : 0);
    switch (m_state) {
    case CheckingLower:
        if (measuredY > target) {
            displayLog()->info(
                QStringLiteral("Target luminance too low. The monitor can only go as low as %1").arg(measuredY));
            m_state = Failed;
        } else {
            m_state = CheckingUpper;
            m_currentBrightness = m_upperBound;
        }
        break;
    case CheckingUpper:
        if (measuredY < target) {
            displayLog()->info(
                QStringLiteral("Target luminance too high. The monitor can only go as high as %1").arg(measuredY));
            m_state = Failed;
        } else {
            m_state = Bisecting;
            m_currentBrightness = 0.5;
        }
        break;
    case Bisecting:
        // Tested before the bounds move, so a hit keeps the current level. The limit is strict:
        // for 100, a reading of 98 or 102 is not yet close enough.
        if (std::fabs(measuredY - target) < 2) {
            displayLog()->info(QStringLiteral("Target luminance achieved %1").arg(measuredY));
            m_state = Finished;
            break;
        }
        // Relies on luminance rising with the level: too bright rules out everything above, too
        // dark everything below.
        if (measuredY > target)
            m_upperBound = m_currentBrightness;
        else
            m_lowerBound = m_currentBrightness;
        // Ends the search when the bounds meet without a hit, and this counts as Finished too.
        // From a range of 0.5, six halvings lead to about 0.008.
        if (m_upperBound - m_lowerBound < 0.01) {
            displayLog()->info(QStringLiteral("Max Brightness (%1) very close to min brightness(%2)")
                                   .arg(m_upperBound)
                                   .arg(m_lowerBound));
            m_state = Finished;
        } else {
            m_currentBrightness = (m_upperBound + m_lowerBound) * 0.5;
        }
        break;
    default:
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Unknown State %1").arg(m_state));
        m_state = Failed;
        m_currentBrightness = -1;
        break;
    }
}

// Receives each reading and passes it on by phase. During the colour measurements it is stored in
// the current patch; otherwise it drives the search, and the resulting state decides whether to
// set a new level, go on to the patches or finish.
void AppleDisplayController::deviceControllerDidReceiveMeasurement(
    ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& measurements)
{
    // After the end of a run a late reading must not start it moving again.
    if (!controller || m_phase == Idle)
        return;
    ZVCT::MeasuredColorValue measured(eIlluminationEmissive, nullptr);
    // Ends the run but not the calling method, so each use is followed by a return.
    const auto fail = [this](const QString& text) {
        displayLog()->error(VELQUOR_LOCATION, text);
        m_phase = Idle;
        emit sgFinished(true);
    };
    // Only the first measurement of a set is used.
    if (!measurements.empty() && !processMeasurements(measurements.front(), measured)) {
        fail(QStringLiteral("failed to convert spectrals to XYZ"));
        return;
    }
    ZVCT::ColorValue* found = nullptr;
    if (measurements.empty() || !measured.colorValue(kZVColorSpaceXYZ, found) || !found) {
        fail(QStringLiteral("Neither Spectrals nor XYZ data available in the measurement set."));
        return;
    }
    double Y = 0;
    if (!luminanceOf(measured, Y)) {
        fail(QStringLiteral("AppleDisplayController::processMeasurement: Failed to get XYZ measured Color"));
        return;
    }

    if (m_phase == ColourMeasurements) {
        if (m_patchIndex < 0 || m_patchIndex >= m_patches.size())
            return;
        m_patches[m_patchIndex].addMeasuredColor(new ZVCT::MeasuredColorValue(measured));
        // The index moves on before the next request, because the reading that answers it is
        // stored under m_patchIndex.
        if (m_patchIndex + 1 < m_patches.size()) {
            ++m_patchIndex;
            measureNextPatch();
            return;
        }
        if (m_preCalibration)
            m_preCalibration->setPatches(m_patches);
        // The last patch is the white that startColourMeasurements appended.
        computeTargetLuminance(m_patches.last());
        return;
    }

    searchStep(Y);
    switch (m_state) {
    case Finished:
        // For the native white point the first search is the whole job. The second search always
        // ends here, as its target already includes the colour readings.
        if (m_phase == SecondSearch || (options() && options()->isNativeWhitePoint())) {
            m_phase = Idle;
            emit sgFinished(false);
        } else {
            startColourMeasurements();
        }
        break;
    case CheckingLower:
    case CheckingUpper:
    case Bisecting:
        // searchStep has already chosen the level; this applies it and requests the next reading.
        setBrightness();
        break;
    default:
        m_phase = Idle;
        emit sgFinished(true);
        break;
    }
}

void AppleDisplayController::startColourMeasurements()
{
    m_phase = ColourMeasurements;
    m_patches.clear();
    if (auto* brightness = dynamic_cast<PreCalBrightnessModel*>(m_preCalibration))
        m_patches = brightness->createPrimaryPatches();
    else if (m_preCalibration)
        m_patches = m_preCalibration->patches();
    // White must stay last, since its reading is what the new target is computed from.
    ZVCT::Patch white;
    white.addTargetColor(ZVCT::RgbColorValue(255, 255, 255));
    m_patches.append(white);
    m_patchIndex = 0;
    measureNextPatch();
}

// Shows the current patch and requests its reading. On failure it has already emitted sgFinished,
// so a caller must not report the end again.
bool AppleDisplayController::measureNextPatch()
{
    ZVCT::ColorValue* target = nullptr;
    ZVCT::RgbColorValue* rgb = nullptr;
    if (m_patchIndex < 0 || m_patchIndex >= m_patches.size()
        || !m_patches[m_patchIndex].targetColor(kZVColorSpaceRGB, target) || !target || !target->toRgb(rgb) || !rgb) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("AppleDisplayController::measureNextPatch: Failed to get RGB color value"));
        // No reading would come: the run ends here rather than wait for ever.
        m_phase = Idle;
        emit sgFinished(true);
        return false;
    }
    // The patch goes on screen first, and the wait gives it time to appear before the instrument
    // reads.
    emit sgDisplayPatchForDDC(int(rgb->R()), int(rgb->G()), int(rgb->B()));
    Utilities::sleepMilliseconds(pacedMilliseconds(200));
    if (BaseDisplayController::measureNextPatch())
        return true;
    m_phase = Idle;
    emit sgFinished(true);
    return false;
}

void AppleDisplayController::computeTargetLuminance(const ZVCT::Patch& white)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    double Y = 0;
    if (!white.measuredColor(eIlluminationEmissive, measured) || !measured || !luminanceOf(*measured, Y)) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("AppleDisplayController::computeTargetLuminance: Failed to get XYZ measurement"));
        m_phase = Idle;
        emit sgFinished(true);
        return;
    }
    double reference = 0;
    auto* brightness = dynamic_cast<PreCalBrightnessModel*>(m_preCalibration);
    // Written as !(reference > 0) so that a NaN is refused along with zero and negative values;
    // the division below needs a positive number.
    if (!brightness || !brightness->calcTargetLuminance(*measured, reference) || !(reference > 0)) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to compute Target luminance"));
        m_phase = Idle;
        emit sgFinished(true);
        return;
    }
    // With white measured at 120 and a reference of 100 the factor is 1.2 and the new target 144.
    // A factor of 1 leaves the measured luminance as the target.
    const double factor = Y / reference;
    m_computedTarget = Y * factor;
    displayLog()->info(
        QStringLiteral("Computed the new target luminance = %1; factor = %2").arg(m_computedTarget).arg(factor));
    // The phase has to change before the next reading, because searchStep picks its target by it.
    // m_currentBrightness still holds the level the first search ended on, so the second starts by
    // measuring there, and a reading above the new target ends the run as failed.
    m_phase = SecondSearch;
    m_lowerBound = m_currentBrightness;
    m_upperBound = 1.0;
    m_state = CheckingLower;
    setBrightness();
}

// Outside a run the base class handles the error. During one the phase becomes Idle first, so
// slots of sgMeasurementError find the run already over.
void AppleDisplayController::onMeasureError(ZevrinDevice::DeviceController* controller, int code)
{
    if (m_phase == Idle) {
        BaseDisplayController::onMeasureError(controller, code);
        return;
    }
    m_phase = Idle;
    onMeasurementError(code);
}

void AppleDisplayController::onMeasurementError(int err)
{
    // Returns the panel to full brightness, so it is not left at a dim level from the search. The
    // simulated scene follows only if the panel accepted the change.
    if (!m_backlight.isEmpty()) {
        int error = 0;
        m_currentBrightness = 1.0;
        if (Host::setBacklightBrightness(m_backlight, 1.0, error))
            Host::HostScene::setMonitorControl(
                options() ? options()->displayId() : 0, QStringLiteral("backlight"), QStringLiteral("10000"));
    }
    displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Measurement Error: %1").arg(err));
    emit sgMeasurementError(err);
}
