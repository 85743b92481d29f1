/*
 * Opens, loads and saves 1.1 measurement documents whose patches come from a measuring workflow's
 * chart. The factories yield an object for version code 3 alone. Loading reads into a separate
 * chart and copies it to the model once that read has succeeded. Saving adds the caller's
 * attributes, then the workflow's own, then the measurements, and writes last, so a failed step
 * returns or throws before the write. Both workflow entry points set lenientRead, which lets a
 * chart without measured values be saved with a placeholder.
 */
#include "Cxf3MeasurementOnlyFile1_1.h"

#include <QFileInfo>

#include "ColorToolsLogger.h"
#include "Exception.h"
#include "MeasurePrintChartWorkflow.h"
#include "MeasurementModel.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"

Cxf3MeasurementOnlyFile1_1* Cxf3MeasurementOnlyFile1_1::create(const QString& path, int version)
{
    if (version != 3)
        return nullptr;
    auto* file = new Cxf3MeasurementOnlyFile1_1(ZVCT::ColorToolsLogger::getStream(0));
    file->filePath = path;
    return file;
}

namespace {
// Code 3 only: the object parses what its version was read from.
Cxf3MeasurementOnlyFile1_1* measurementOnlyOf(const QString& path, const QByteArray& read, int version)
{
    if (version != 3)
        return nullptr;
    auto* made = new Cxf3MeasurementOnlyFile1_1(ZVCT::ColorToolsLogger::getStream(0));
    made->setName(QFileInfo(path).completeBaseName());
    made->filePath = path;
    made->keepOpened(read);
    return made;
}
} // namespace

Cxf3MeasurementOnlyFile1_1* Cxf3MeasurementOnlyFile1_1::open(const QString& path, int& version)
{
    QByteArray read;
    // version is set even when null is returned, so the caller can tell which code was found; with
    // 2, for example, it gets null and 2.
    version = fileVersion(path, &read);
    return measurementOnlyOf(path, read, version);
}

Cxf3MeasurementOnlyFile1_1* Cxf3MeasurementOnlyFile1_1::open(const QString& path, const QByteArray& read, int& version)
{
    version = bytesVersion(path, read);
    return measurementOnlyOf(path, read, version);
}

Cxf3MeasurementOnlyFile1_1* Cxf3MeasurementOnlyFile1_1::open(QFile& file, const QString& path, int& version)
{
    QByteArray read;
    version = fileVersion(file, path, read);
    return measurementOnlyOf(path, read, version);
}

Cxf3MeasurementOnlyFile1_1::Cxf3MeasurementOnlyFile1_1(LogStream* logStream)
    : Cxf3MeasurementFile1_1(logStream)
{
}

MeasurePrintChartWorkflow* Cxf3MeasurementOnlyFile1_1::gridWorkflow() const
{
    // An assigned m_gridWorkflow takes precedence over the application-wide workflow; the result
    // may still be null, so callers check it.
    return m_gridWorkflow ? m_gridWorkflow : WorkFlow::getMeasurePrintChartWorkflow();
}

bool Cxf3MeasurementOnlyFile1_1::loadTargets(TestChartInfo& chart)
{
    // Without a workflow the chart and patchList stay as they are, and the call still succeeds.
    if (MeasurePrintChartWorkflow* workflow = gridWorkflow()) {
        workflow->rebuildPatches();
        if (&chart != &workflow->chart())
            chart = workflow->chart();
        // The measurements are read into the grid's patches.
        patchList = chart.patches();
    }
    return true;
}

bool Cxf3MeasurementOnlyFile1_1::saveWorkflow(MeasurementModel* model, const QMap<QString, QString>& attributes)
{
    lenientRead = true;
    // Refused attributes throw, while later failures return false, so callers must handle both.
    if (!addCustomAttributes(attributes))
        throw Exception(
            QStringLiteral("Cxf3MeasurementOnlyFile1_1::saveMeasurements(): addCustomAttributes() failed."));
    return saveMeasurementDocument(model, attributes);
}

bool Cxf3MeasurementOnlyFile1_1::loadWorkflow(MeasurementModel* model, QMap<QString, QString>& attributes)
{
    lenientRead = true;
    if (!model || !model->testChartInfo())
        return false;
    TestChartInfo read;
    if (!readWorkflowAside(*model, read))
        return false;
    model->testChartInfo()->assignExactly(read);
    // The workflow model is optional; without it the attributes still reach the caller through the
    // map below.
    if (WorkflowModel* workflowModel = WorkflowPages::instance().workflowModel)
        workflowModel->updateFromAttributeMap(attributeMap);
    attributes = attributeMap;
    return true;
}

bool Cxf3MeasurementOnlyFile1_1::loadMeasurements(TestChartInfo& chart, int workflowType)
{
    // With loading switched off this reports success without touching the chart.
    return !m_loadsMeasurements || Cxf3MeasurementFile1_1::loadMeasurements(chart, workflowType);
}

bool Cxf3MeasurementOnlyFile1_1::saveChartMeasurements(TestChartInfo& chart)
{
    // The empty space list counts a value in any colour space as measured.
    if (!measuredConditions(chart.patches(), {}).isEmpty())
        return Cxf3MeasurementFile1_1::saveChartMeasurements(chart);
    if (lenientRead)
        return addPlaceholderMeasurement();
    return Cxf3MeasurementFile1_1::saveChartMeasurements(chart);
}

// The attributes argument is ignored here because saveWorkflow has already added them.
bool Cxf3MeasurementOnlyFile1_1::saveMeasurementDocument(MeasurementModel* model, const QMap<QString, QString>&)
{
    if (!model || !model->testChartInfo())
        return false;
    addCurrentVersionInfo();
    QMap<QString, QString> own;
    MeasurePrintChartWorkflow* workflow = gridWorkflow();
    if (!(workflow ? workflow->addWorkflowAttributes(own) : WorkFlow::getInstance()->addWorkflowAttributes(own)))
        return false;
    if (!addCustomAttributes(own))
        return false;
    if (!saveChartMeasurements(*model->testChartInfo()))
        return false;
    return write();
}
