/*
 * Measures the contrast patches in a ring and reports an indicator level each time the ring
 * closes. currentPatchColor and processMeasurement work on the same index, and only
 * processMeasurement moves it on. There is no stop request here: the loop ends from this side only
 * when a reading is unusable.
 */
#include "DisplayMeasurePreCalContrastModel.h"

#include "ColorValue.h"
#include "Customization.h"
#include "DisplayProfileOptionsInfo.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "PreCalConstrastModel.h"
#include "RgbColorValue.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

} // namespace

DisplayMeasurePreCalContrastModel::DisplayMeasurePreCalContrastModel(
    DisplayProfileOptionsInfo* options, PreCalConstrastModel* calculator)
    : m_options(options)
    , m_calculator(calculator)
    , m_patches(PreCalConstrastModel::createContrastPatches())
{
}

bool DisplayMeasurePreCalContrastModel::shouldShowPage() const
{
    if (!m_options)
        return false;
    // A passed clip test rules the page out even when pre-calibration is chosen or DDC has failed.
    return (m_options->performPreCalibration || m_options->ddcCalibrationFailed) && !m_options->contrastClipTestPassed
        && m_options->hasContrastControl;
}

int DisplayMeasurePreCalContrastModel::getDisplayIndex() const
{
    return m_options ? m_options->displayId() : -1;
}

void DisplayMeasurePreCalContrastModel::onPageShown()
{
    // Clears the calculator together with the index, so a new visit starts with a fresh
    // calculation and the first patch.
    if (m_calculator)
        m_calculator->reset();
    m_index = 0;
}

QColor DisplayMeasurePreCalContrastModel::currentPatchColor() const
{
    if (m_index < 0 || m_index >= m_patches.size())
        return QColor(Qt::black);
    ZVCT::ColorValue* target = nullptr;
    ZVCT::RgbColorValue* rgb = nullptr;
    if (!m_patches.at(m_index).targetColor(kZVColorSpaceRGB, target) || !target || !target->toRgb(rgb) || !rgb)
        return QColor(Qt::black);
    // Cuts off the fraction and then limits the range: 254.9 becomes 254 and 300 becomes 255.
    auto channel = [](double v) { return qBound(0, int(v), 255); };
    return QColor(channel(rgb->R()), channel(rgb->G()), channel(rgb->B()));
}

bool DisplayMeasurePreCalContrastModel::processMeasurement(const ZVCT::MeasuredColorValue& measurement)
{
    ZVCT::ColorValue* value = nullptr;
    // Lab serves as a second choice, unlike in the brightness and white-point models, which go by
    // the list of display measurement spaces.
    const bool usable = (measurement.colorValue(kZVColorSpaceXYZ, value) && value)
        || (measurement.colorValue(kZVColorSpaceLab, value) && value);
    if (!usable) {
        displayLog()->info(QStringLiteral("Neither XYZ nor Lab data is available."));
        return false;
    }
    if (m_index < 0 || m_index >= m_patches.size())
        m_index = 0;
    m_patches[m_index].setMeasuredColor(new ZVCT::MeasuredColorValue(measurement));
    // With two patches, the first reading moves the index from 0 to 1; the second sets it back to
    // 0 and starts the calculation. Both patches thus hold readings of the current round whenever
    // the calculator sees them.
    if (m_index == m_patches.size() - 1) {
        m_index = 0;
        double indicator = 0;
        // If the calculation fails, no signal goes out, the indicator keeps its level and the next
        // round tries again.
        if (m_calculator && m_calculator->calcContrastIndicator(indicator, m_patches))
            emit sgUpdateContrastIndicator(indicator);
    } else {
        ++m_index;
    }
    return true;
}

void DisplayMeasurePreCalContrastModel::onPreviousPageClicked()
{
    emit sgHidePage();
}

void DisplayMeasurePreCalContrastModel::onNextPageClicked()
{
    emit sgHidePage();
}
