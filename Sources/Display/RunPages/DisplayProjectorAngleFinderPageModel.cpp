/*
 * Runs the measuring sequence behind the aim check. The first measurement must be light enough to
 * become the white reference; after that, processPosition stores each one under the current
 * position and moves to the next image before it judges what has been collected. It can stop after
 * the black image, finish after the middle window or go on to evaluate with the half images. True
 * asks the caller for another measurement, while false comes with a signal that says why measuring
 * stops.
 */
#include "DisplayProjectorAngleFinderPageModel.h"

#include "ColorValue.h"
#include "Customization.h"
#include "DisplayProfileOptionsInfo.h"
#include "LabColorValue.h"
#include "Logger.h"
#include "RgbColorValue.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "XYZColorValue.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

bool xyzOf(const ZVCT::MeasuredColorValue& measurement, ZVCT::XYZColorValue*& xyz)
{
    ZVCT::ColorValue* value = nullptr;
    return measurement.colorValue(kZVColorSpaceXYZ, value) && value && value->toXYZ(xyz) && xyz;
}

} // namespace

DisplayProjectorAngleFinderPageModel::DisplayProjectorAngleFinderPageModel(DisplayProfileOptionsInfo* options)
    : m_options(options)
{
    // Virtual dispatch stops at this class during construction, so an override of onPageShown in a
    // subclass does not run here.
    onPageShown();
}

bool DisplayProjectorAngleFinderPageModel::shouldShowPage()
{
    const int type = WorkflowModel::getCurrentWorkflowType();
    return type == 2 || type == 4;
}

void DisplayProjectorAngleFinderPageModel::onPageShown()
{
    reset();
}

void DisplayProjectorAngleFinderPageModel::reset()
{
    // A reference without XYZ is how processMeasurement knows that white is still to be measured.
    // m_failedChecks is left alone, so the count of failed runs survives Try Again.
    m_whiteReference = ZVCT::MeasuredColorValue(eIlluminationEmissive, nullptr);
    m_position = 0;
    m_positionMeasurements.clear();
    m_patches.clear();
    ZVCT::Patch white;
    white.addTargetColor(ZVCT::RgbColorValue(255, 255, 255));
    m_patches << white;
}

QColor DisplayProjectorAngleFinderPageModel::currentPatchColor() const
{
    ZVCT::ColorValue* target = nullptr;
    ZVCT::RgbColorValue* rgb = nullptr;
    if (m_patches.isEmpty() || !m_patches.first().targetColor(kZVColorSpaceRGB, target) || !target
        || !target->toRgb(rgb) || !rgb)
        return QColor(Qt::black);
    auto channel = [](double v) { return qBound(0, int(v), 255); };
    return QColor(channel(rgb->R()), channel(rgb->G()), channel(rgb->B()));
}

int DisplayProjectorAngleFinderPageModel::getDisplayIndex() const
{
    return m_options ? m_options->displayId() : -1;
}

void DisplayProjectorAngleFinderPageModel::showPosition(int position)
{
    m_position = position;
    emit sgShowNextBarState(eDeviceOrientationCheck(position));
}

bool DisplayProjectorAngleFinderPageModel::processMeasurement(const ZVCT::MeasuredColorValue& measurement)
{
    ZVCT::XYZColorValue* xyz = nullptr;
    ZVCT::ColorValue* lab = nullptr;
    QString entry = QStringLiteral("Projector white point values \n");
    if (xyzOf(measurement, xyz))
        entry += xyz->toString();
    else if (measurement.colorValue(kZVColorSpaceLab, lab) && lab)
        entry += lab->toString();
    else
        entry += QStringLiteral("No XYZ or lab Data available.\n");
    displayLog()->info(entry);

    ZVCT::XYZColorValue* reference = nullptr;
    // White is measured twice: once for the lightness test below, then again as position 1, the
    // value that black and the middle window are compared with.
    if (xyzOf(m_whiteReference, reference))
        return processPosition(measurement);

    bool passed = false;
    if (xyz) {
        double lightness = -1;
        ZVCT::LabColorValue* measuredLab = nullptr;
        if (lab && lab->toLab(measuredLab) && measuredLab) {
            lightness = measuredLab->L();
        } else {
            ZVCT::LabColorValue converted;
            if (xyz->convertTo(converted, ZVIlluminantType(1), ZVObserverType(0)))
                lightness = converted.L();
        }
        passed = lightness >= WorkflowSettings::instance()->projectorWhitePointLightness();
    }
    if (!passed) {
        emit sgWhitePatchFailed();
        return false;
    }
    m_whiteReference = measurement;
    showPosition(1);
    return true;
}

bool DisplayProjectorAngleFinderPageModel::luminance(int position, double& Y) const
{
    auto found = m_positionMeasurements.constFind(position);
    ZVCT::XYZColorValue* xyz = nullptr;
    if (found == m_positionMeasurements.constEnd() || !xyzOf(found.value(), xyz))
        return false;
    Y = xyz->Y();
    return true;
}

bool DisplayProjectorAngleFinderPageModel::processPosition(const ZVCT::MeasuredColorValue& measurement)
{
    // Two runs that ended off centre in evaluate make the next one stop at its first position
    // measurement with the too-far result. The count starts over here, so the following try goes
    // through the images again.
    if (m_failedChecks >= 2) {
        m_failedChecks = 0;
        m_positionMeasurements.clear();
        emit sgRelocateDevice(eOrientationTooFar);
        return false;
    }
    // Stored before the position advances, because m_position still names the image that was just
    // measured.
    m_positionMeasurements.insert(m_position, measurement);
    if (m_position >= 1 && m_position <= 6)
        showPosition(m_position + 1);
    else if (m_position == 7)
        m_position = 0;
    else if (m_position == eOrientationTooFar)
        showPosition(1);
    else
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Set the right current position before start measuring patches"));

    auto has = [this](int p) { return m_positionMeasurements.contains(p); };
    double white = 0;
    double other = 0;
    // Holds just after the black image. With white at 100, black may reach 50; at 51, or without a
    // luminance, the run stops because the instrument hardly sees the image change.
    if (has(1) && has(2) && !has(3)) {
        if (luminance(1, white) && luminance(2, other) && other <= 0.5 * white)
            return true;
        m_positionMeasurements.clear();
        emit sgRelocateDevice(eOrientationBlack);
        return false;
    }
    // Holds just after the middle window. With white at 100, a window reading of 95 ends the check
    // as centred without the half images; 90 or a missing luminance goes on to them.
    if (has(1) && has(2) && has(3) && !has(4)) {
        if (luminance(1, white) && luminance(3, other) && other > 0.9 * white) {
            m_failedChecks = 0;
            m_position = 0;
            m_positionMeasurements.clear();
            emit sgMeasurementsDone(true);
            return false;
        }
        return true;
    }
    if (!has(7))
        return true;
    const int result = evaluate();
    // Cleared after evaluate has read it and before the signals, so the next run starts without
    // old positions; has(7) would otherwise still be true.
    m_positionMeasurements.clear();
    if (result == 0) {
        m_failedChecks = 0;
        m_position = 0;
        emit sgMeasurementsDone(true);
        return false;
    }
    ++m_failedChecks;
    emit sgRelocateDevice(eDeviceOrientationCheck(result));
    return false;
}

// Position 4 lights the right half, 5 the left, 6 the bottom and 7 the top, so each pair shows
// which way the instrument leans.
int DisplayProjectorAngleFinderPageModel::evaluate() const
{
    double y4 = 0, y5 = 0, y6 = 0, y7 = 0;
    if (!luminance(4, y4) || !luminance(5, y5) || !luminance(6, y6) || !luminance(7, y7))
        return eOrientationNoData;
    int result = 0;
    // Zero light in both halves cannot be placed either.
    if (!(y4 + y5 > 0) || !(y6 + y7 > 0))
        return eOrientationNoData;
    // The share of light from the right half: y4 = 30 and y5 = 70 give 0.3, so the aim is too far
    // left. From 0.4 to 0.6 counts as centred.
    const double h = y4 / (y4 + y5);
    if (h < 0.4)
        result = eOrientationLeft;
    else if (h > 0.6)
        result = eOrientationRight;
    // The share from the bottom half, combined with the sideways result: 0.8 after left gives
    // eOrientationLeftLow.
    const double v = y6 / (y6 + y7);
    if (v < 0.4)
        result = result == 0             ? eOrientationHigh
            : result == eOrientationLeft ? eOrientationLeftHigh
                                         : eOrientationRightHigh;
    else if (v > 0.6)
        result = result == 0             ? eOrientationLow
            : result == eOrientationLeft ? eOrientationLeftLow
                                         : eOrientationRightLow;
    return result;
}

void DisplayProjectorAngleFinderPageModel::continueAnyhow()
{
    m_failedChecks = 0;
    m_position = 0;
    m_positionMeasurements.clear();
    emit sgMeasurementsDone(true);
}

void DisplayProjectorAngleFinderPageModel::restartPositions()
{
    showPosition(1);
}

// Only logs: both difference values come from the caller, and a patch without XYZ leaves an error
// entry instead.
void DisplayProjectorAngleFinderPageModel::logDeltaEForWhite(double deltaE, double maxDeltaE,
    const ZVCT::MeasuredColorValue& whitePatch, const ZVCT::MeasuredColorValue& patchMeasured, int position) const
{
    ZVCT::XYZColorValue* white = nullptr;
    ZVCT::XYZColorValue* measured = nullptr;
    if (!xyzOf(whitePatch, white)) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("DisplayProjectorAngleFinderPageModel::logDeltaEForWhite(): whitePatch has no XYZ."));
        return;
    }
    if (!xyzOf(patchMeasured, measured)) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("DisplayProjectorAngleFinderPageModel::logDeltaEForWhite(): patchMeasured has no XYZ."));
        return;
    }
    displayLog()->info(QStringLiteral("DeltaE values for projector \n")
        + QStringLiteral("White reference : %1\n").arg(white->toString())
        + QStringLiteral("Patch Measured : %1\n").arg(measured->toString())
        + QStringLiteral("DeltaE : %0\n").arg(QString::number(deltaE, 'g'))
        + QStringLiteral("Maximum DeltaE : %0\n").arg(QString::number(maxDeltaE, 'g'))
        + QStringLiteral("Position : %0\n").arg(position));
}
