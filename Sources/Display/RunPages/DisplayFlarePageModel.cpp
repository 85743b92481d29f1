/*
 * Collects flare readings for a page that measures in a loop. Each call of processFlareMeasurement
 * stores a copy and answers true until five are held; the next usable reading hands the set to the
 * profile object and the record. Copies live in m_owned until the destructor, because the record
 * shares their pointers.
 */
#include "DisplayFlarePageModel.h"

#include "ColorValue.h"
#include "Customization.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProfileWrapper.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "WorkflowModel.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

} // namespace

DisplayFlarePageModel::DisplayFlarePageModel(DisplayProfileOptionsInfo* options, DisplayMeasurementInfo* measurement)
    : m_options(options)
    , m_measurement(measurement)
{
}

DisplayFlarePageModel::~DisplayFlarePageModel()
{
    // The record must not keep pointers to readings that go now.
    if (m_measurement) {
        for (ZVCT::MeasuredColorValue* reading : qAsConst(m_owned))
            if (m_measurement->flareMeasurements().contains(reading)) {
                m_measurement->setFlareMeasurements({});
                break;
            }
    }
    qDeleteAll(m_owned);
}

// Empties only the current list. The objects stay in m_owned, since the record may still point at
// them.
void DisplayFlarePageModel::reset()
{
    m_count = 0;
    m_readings.clear();
}

bool DisplayFlarePageModel::processFlareMeasurement(const ZVCT::MeasuredColorValue& reading)
{
    bool usable = false;
    ZVCT::ColorValue* found = nullptr;
    // One colour space with a value is enough to accept the reading.
    for (ZVColorSpace space : ZVCT::ColorValue::displayMeasurementColorSpaces())
        usable = usable || reading.colorValue(space, found);
    if (!usable) {
        displayLog()->info(QStringLiteral("Data measurement data not contain any XYZ or spectral data"));
        return false;
    }
    if (m_count < kReadings) {
        // The count goes out before this reading is added, so listeners get 0 to 4 of 5, not 5 of
        // 5.
        emit sgMeasureInProgress(m_count, kReadings);
        auto* copy = new ZVCT::MeasuredColorValue(reading);
        m_readings.append(copy);
        m_owned.append(copy);
        ++m_count;
        return true;
    }
    if (m_options) {
        ZVDisplayProfileObjectRef object = m_options->updateProfileObject(WorkflowModel::getCurrentWorkflowType());
        DisplayProfileWrapper::addFlareMeasurements(object, m_readings, m_options->ambientLux);
    }
    m_measurement->setFlareMeasurements(m_readings);
    m_count = 0;
    emit sgFlareMeasurementCompleted(true);
    return false;
}
