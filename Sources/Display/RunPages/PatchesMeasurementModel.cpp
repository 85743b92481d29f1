/*
 * Steps through a list of patches, sends out the colour to show and stores each reading with its
 * patch. setPatches() starts a list; then showCurrentPatch() and processMeasurement() take turns
 * until advance() reports the list or a cancel by signal. In single mode a reading is reported at
 * once, and neither the list nor the index moves.
 */
#include "PatchesMeasurementModel.h"

#include "ColorValue.h"
#include "Customization.h"
#include "FirstMeasuredValue.h"
#include "Logger.h"
#include "RgbColorValue.h"
#include "Utilities.h"

namespace {

bool rgbTarget(const ZVCT::Patch& patch, QColor& colour)
{
    ZVCT::ColorValue* target = nullptr;
    ZVCT::RgbColorValue* rgb = nullptr;
    // Each test guards the next one, and colour stays untouched on failure, so callers set their
    // fallback beforehand.
    if (!patch.targetColor(target) || !target || !target->toRgb(rgb) || !rgb)
        return false;
    // Rounded, then held to 0 to 255: 127.6 gives 128, 260.3 gives 255 and -2 gives 0.
    colour
        = QColor(qBound(0, qRound(rgb->R()), 255), qBound(0, qRound(rgb->G()), 255), qBound(0, qRound(rgb->B()), 255));
    return true;
}

} // namespace

PatchesMeasurementModel::PatchesMeasurementModel()
    : QObject(nullptr)
{
}

void PatchesMeasurementModel::reset()
{
    m_currentIndex = 0;
    m_cancelRequested = false;
    m_singleMode = false;
}

void PatchesMeasurementModel::setPatches(const PatchList_t& patches)
{
    const PatchList_t copy = patches; // the argument may be our own list
    reset();
    m_patches.clear();
    m_singleMode = false;
    for (const ZVCT::Patch& patch : copy)
        m_patches.append(patch);
}

void PatchesMeasurementModel::startSingleMeasurement()
{
    m_currentIndex = 0;
    m_cancelRequested = false;
    m_singleMode = true;
}

QColor PatchesMeasurementModel::currentPatchColor() const
{
    QColor colour(Qt::black);
    // The fallback is black here but white in showCurrentPatch().
    if (hasCurrentPatch() && !rgbTarget(m_patches.at(m_currentIndex), colour))
        colour = QColor(Qt::black);
    return colour;
}

void PatchesMeasurementModel::showCurrentPatch(bool show)
{
    if (!show)
        return;
    QColor colour(Qt::white);
    if (hasCurrentPatch() && !rgbTarget(m_patches.at(m_currentIndex), colour))
        colour = QColor(Qt::white);
    emit sgDisplayColor(colour);
    Utilities::instance();
    Utilities::processDeviceEvents();
}

bool PatchesMeasurementModel::processMeasurement(const ZVCT::MeasuredColorValue& measurement)
{
    ZVCT::ColorValue* value = nullptr;
    // An unusable reading returns false before anything changes, so the same patch stays current.
    // False also stands for a finished list, a cancel and single mode; the signals tell these
    // apart.
    if (!ZVCT::firstMeasuredValueInSpaces(measurement, ZVCT::ColorValue::displayMeasurementColorSpaces(), &value)) {
        Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"))
            ->info(QStringLiteral("XYZ or Spectral data not available."));
        return false;
    }
    if (m_singleMode) {
        m_singleMeasurement = measurement;
        reportStoredSingleMeasurement();
        return false;
    }
    // A reading before setPatches, or after the list was reported, belongs to no patch.
    if (!hasCurrentPatch())
        return false;
    m_patches[m_currentIndex].addMeasuredColor(new ZVCT::MeasuredColorValue(measurement));
    return advance();
}

bool PatchesMeasurementModel::nextPatch()
{
    return advance();
}

bool PatchesMeasurementModel::advance()
{
    // Tested before the cancel: with three patches, a cancel that comes while index 2 is current
    // still reports the full list. Earlier, it ends the run as an error, and the readings are not
    // sent.
    if (m_currentIndex == m_patches.size() - 1) {
        // Reset before the signal goes out: a directly connected slot may start the next
        // measurement, and its new state must not be wiped afterwards.
        reset();
        reportMeasurements(m_patches);
        return false;
    }
    if (m_cancelRequested) {
        reset();
        reportMeasurementError();
        return false;
    }
    ++m_currentIndex;
    return true;
}

void PatchesMeasurementModel::reportMeasurements(const PatchList_t& patches)
{
    // Sends a copy, so a slot that calls setPatches() does not change the list that later slots
    // receive.
    emit sgMeasurementsSuccessful(PatchList_t(patches));
}

void PatchesMeasurementModel::reportSingleMeasurement(const ZVCT::MeasuredColorValue& value)
{
    emit sgSingleMeasurementsSuccessful(ZVCT::MeasuredColorValue(value));
}

void PatchesMeasurementModel::reportStoredSingleMeasurement()
{
    reportSingleMeasurement(m_singleMeasurement);
}

void PatchesMeasurementModel::reportMeasurementError()
{
    emit sgMeasurementError();
}
