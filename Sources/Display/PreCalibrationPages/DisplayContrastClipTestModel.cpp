#include "DisplayContrastClipTestModel.h"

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

DisplayContrastClipTestModel::DisplayContrastClipTestModel(
    DisplayProfileOptionsInfo* options, PreCalConstrastModel* calculator)
    : m_options(options)
    , m_calculator(calculator)
    , m_patches(PreCalConstrastModel::createClipTestPatches())
{
}

bool DisplayContrastClipTestModel::isClipTestNeeded() const
{
    return (m_options->performPreCalibration || m_options->performDdc) && m_options->hasContrastControl;
}

QColor DisplayContrastClipTestModel::currentPatchColor() const
{
    if (m_index < 0 || m_index >= m_patches.size())
        return QColor(Qt::black);
    ZVCT::ColorValue* target = nullptr;
    ZVCT::RgbColorValue* rgb = nullptr;
    if (!m_patches[m_index].targetColor(kZVColorSpaceRGB, target) || !target || !target->toRgb(rgb))
        return QColor(Qt::black);
    return QColor(*rgb);
}

void DisplayContrastClipTestModel::onPageShown()
{
    m_index = 0;
}

bool DisplayContrastClipTestModel::processMeasurement(const ZVCT::MeasuredColorValue& reading)
{
    displayLog()->info(QStringLiteral("Measurement received for clip test patch # %1").arg(m_index));
    ZVCT::ColorValue* found = nullptr;
    for (int i = 0; i < reading.colorValueCount() && !found; ++i) {
        ZVCT::ColorValue* value = nullptr;
        if (reading.colorValueByIndex(i, value) && value
            && (value->colorSpace() == kZVColorSpaceXYZ || value->colorSpace() == kZVColorSpaceLab))
            found = value;
    }
    if (!found) {
        displayLog()->info(QStringLiteral("Neither XYZ nor Lab data is available."));
        return false;
    }
    // A reading after a finished test (index out of range) starts it again rather than overrunning.
    if (m_index < 0 || m_index >= m_patches.size())
        m_index = 0;
    m_patches[m_index].addMeasuredColor(new ZVCT::MeasuredColorValue(reading));
    if (found->colorSpace() == kZVColorSpaceXYZ)
        displayLog()->info(QStringLiteral("Contrast Clip Test Patch %1: %2").arg(m_index).arg(found->toString()));
    if (m_index + 1 == m_patches.size()) {
        m_result = PreCalConstrastModel::contrastClipTestPassed(m_patches);
        m_options->contrastClipTestPassed = m_result;
        emit sgClipTestComplete();
        return false;
    }
    ++m_index;
    return true;
}
