/*
 * Copies a reading's illuminance into the shared display options, or logs that there is none and
 * leaves them as they were.
 */
#include "DisplayAmbientPageModel.h"

#include "Customization.h"
#include "DisplayProfileOptionsInfo.h"
#include "Logger.h"
#include "MeasuredColorValue.h"

DisplayAmbientPageModel::DisplayAmbientPageModel(DisplayProfileOptionsInfo* options)
    : m_options(options)
{
}

bool DisplayAmbientPageModel::processAmbientMeasurement(const ZVCT::MeasuredColorValue& reading)
{
    // Read into a local first, so a failed lookup never reaches the options.
    double lux = ZVCT::MeasuredColorValue::DEFAULT_DOUBLE_VALUE;
    if (reading.lux(lux)) {
        m_options->ambientLux = lux;
        return true;
    }
    Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"))
        ->info(QStringLiteral("Data measurement data not contain any LUX data"));
    return false;
}
