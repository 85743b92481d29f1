/*
 * Adapts the measurement model to charts that were loaded or built as a plain grid. The
 * m_reference flag decides whether the measuring order is compared with target values, and
 * exporting with ink values can switch it on. Layout requests and device choices are passed on to
 * the current chart workflow, which therefore has to exist for them to take effect.
 */
#include "NoTestChartMeasurementModel.h"

#include "CGATSOptionsInfo.h"
#include "Customization.h"
#include "Logger.h"
#include "MeasurePrintChartWorkflow.h"
#include "Patch.h"
#include "TestChartInfo.h"

namespace {

Logger* log()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("Logger.txt"));
}

} // namespace

NoTestChartMeasurementModel::NoTestChartMeasurementModel(TestChartInfo* chart, bool reference)
    : MeasurementModel(nullptr, chart)
    , m_reference(reference)
{
}

bool NoTestChartMeasurementModel::updateView(bool)
{
    updateDefaultMeasurementMode();
    emit sgUpdateView();
    return true;
}

void NoTestChartMeasurementModel::updateChartLayout()
{
    MeasurePrintChartWorkflow* workflow = WorkFlow::getMeasurePrintChartWorkflow();
    if (!workflow) {
        log()->error(VELQUOR_LOCATION, QStringLiteral("internal error: wrong workflow type."));
        return;
    }
    // Only an empty chart is filled. Rebuilding one that has patches would replace them, and with
    // them the loaded targets or measurements.
    if (testChartInfo() && testChartInfo()->patchCount() == 0)
        workflow->rebuildPatches();
}

bool NoTestChartMeasurementModel::exportCGATS(const QString& path, CGATSOptionsInfo* options)
{
    TestChartInfo* chart = testChartInfo();
    // The order protects the calls: first() may be used only once the list is known to hold a
    // patch.
    if (!chart || !chart->hasMeasurements() || chart->patches().isEmpty()
        || chart->patches().first().measuredColors().isEmpty()) {
        log()->error(VELQUOR_LOCATION, QStringLiteral("No measurement patches available: %1").arg(path));
        return false;
    }
    // The flag stays set after the export, so hasTargetDeviceValues and both order checks behave
    // differently from then on.
    if (options && options->WriteInkColorValues)
        m_reference = true;
    return writeCGATSConditions(path, options);
}

bool NoTestChartMeasurementModel::chartGeometry(ChartGeometry& out)
{
    out = storedChartGeometry();
    return true;
}

int NoTestChartMeasurementModel::checkMeasurementOrder(eIlluminationMode mode)
{
    return m_reference ? MeasurementModel::checkMeasurementOrder(mode) : 0;
}

int NoTestChartMeasurementModel::compareMeasurementOrder(QList<QColor>& targets, QList<QColor>& measured)
{
    return m_reference ? MeasurementModel::compareMeasurementOrder(targets, measured) : 0;
}

bool NoTestChartMeasurementModel::loadMeasurementFile(Cxf3MeasurementFile* file)
{
    QString ignored;
    if (!MeasurementModel::deSerializeAndUpdate(file, ignored))
        return false;
    // Runs after the file has been taken in, because the choices depend on the chart's device.
    if (MeasurePrintChartWorkflow* workflow = WorkFlow::getMeasurePrintChartWorkflow())
        workflow->updateDeviceChoices();
    return true;
}
