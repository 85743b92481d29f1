/*
 * Announces a measurement file that was just read: the three step signals go out for every
 * workflow type, the device and view signals only if the type is accepted.
 */
#include "MeasurementModel.h"

#include "Customization.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "TestChartInfo.h"
#include "WorkflowModel.h"

bool MeasurementModel::updateAfterLoad(const QList<ZVCT::Patch>& filePatches)
{
    for (eWorkflowStep step : { eStepPatchSet, eStepTestChart, eStepMeasurement })
        emit sgAnimateUpdate(step);
    const int type = WorkflowModel::getCurrentWorkflowType();
    if (type == eWorkflowPrinterQA || type == eWorkflowPrinterProfileOptimization) {
        Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("Logger.txt"))
            ->error(VELQUOR_LOCATION,
                QStringLiteral("MeasurementModel::updateAfterLoad(): workflow type %1 is not supported in this build.")
                    .arg(type));
        return false;
    }
    // Without patches or a chart only the device signal is left out; the signals below still
    // follow and the result is true.
    if (!filePatches.isEmpty() && m_chart) {
        ZVCT::MeasuredColorValue* m2 = nullptr;
        // The first patch alone decides between 3 and 2, and its M2 colour must be non-null as
        // well as reported.
        const bool hasM2 = filePatches.first().measuredColor(eIlluminationM2, m2) && m2;
        emit sgUpdateDeviceControl(m_chart->measurementDevice(), hasM2 ? 3 : 2, m_chart->titleString());
    }
    emit sgMeasurementFileLoaded();
    emit sgUpdateView();
    emit sgTestChartInfoUpdated();
    return true;
}
