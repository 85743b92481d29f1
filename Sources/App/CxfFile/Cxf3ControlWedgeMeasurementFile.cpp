/*
 * Stores a printer quality workflow in a CxF3 document and restores it from there. create(),
 * open() and ofBytes() choose the class by version code; the base class refuses workflows and the
 * 1_1 class does the work. Saving adds attributes, targets and measurements step by step and calls
 * write() last, so a failed step returns before it. Loading reads the file, then the attributes,
 * the settings and the workflow model, and finally the two patch lists. Charts and the analysis
 * model are taken from WorkflowPages, and without a reference chart neither saving nor loading
 * succeeds.
 */
#include "Cxf3ControlWedgeMeasurementFile.h"

#include <QFileInfo>

#include "ColorToolsLogger.h"
#include "ColorValue.h"
#include "Customization.h"
#include "DataAnalysisModel.h"
#include "FirstMeasuredValue.h"
#include "IlluminationConditionNames.h"
#include "Kaleon/KLCxf3.h"
#include "KaleonString.h"
#include "LogStream.h"
#include "Logger.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "MeasurementModel.h"
#include "PatchVec.h"
#include "PrinterOptionTables.h"
#include "PrinterQAInfo.h"
#include "ReferenceQASettingsModel.h"
#include "TestChartInfo.h"
#include "WorkflowPages.h"

// These names are written into the documents and looked up again on loading, so changing one makes
// the groups of existing files unfindable.
const QString Cxf3ControlWedgeMeasurementFile::kControlWedgeTarget = QStringLiteral("ControlWedgeTarget");
const QString Cxf3ControlWedgeMeasurementFile::kControlWedgeMeasurement = QStringLiteral("ControlWedgeMeasurement");
const QString Cxf3ControlWedgeMeasurementFile::kReferenceTarget = QStringLiteral("ReferenceTarget");
const QString Cxf3ControlWedgeMeasurementFile::kReferenceMeasurement = QStringLiteral("ReferenceMeasurement");

namespace {

// The main window's measurement chart: the model's when there is one.
TestChartInfo* measurementChart()
{
    WorkflowPages& pages = WorkflowPages::instance();
    if (pages.measurementModel && pages.measurementModel->testChartInfo())
        return pages.measurementModel->testChartInfo();
    // May be null as well; savePatchList() checks for that.
    return pages.measurementChart;
}

// Null both without a settings model and without a chart in it; the callers treat either as a
// failure.
TestChartInfo* referenceChart()
{
    ReferenceQASettingsModel* model = WorkflowPages::instance().referenceQASettingsModel;
    return model ? model->referenceChart() : nullptr;
}

// The data-analysis model takes the condition of the list's first measured value.
void selectCondition(const QList<ZVCT::Patch>& patches, int dataSet)
{
    DataAnalysisModel* analysis = WorkflowPages::instance().dataAnalysisModel;
    if (!analysis || patches.isEmpty() || patches.first().measuredColors().isEmpty())
        return;
    ZVCT::MeasuredColorValue* first = nullptr;
    ZVCT::ColorValue* found = nullptr;
    // found only shows that the value has a colour in one of the print measurement spaces; the
    // condition itself is read from first. Without such a colour the selection stays as it was.
    if (!patches.first().measuredColorByIndex(0, first) || !first
        || !ZVCT::firstMeasuredValueInSpaces(*first, ZVCT::ColorValue::printMeasurementColorSpaces(), &found))
        return;
    analysis->setSelectedMeasurementCondition(dataSet, first->measurementCondition());
}

} // namespace

// Nothing here keeps a pointer to the new object, and any version other than 2 or 3 gives null.
Cxf3ControlWedgeMeasurementFile* Cxf3ControlWedgeMeasurementFile::create(const QString& path, int version)
{
    LogStream* log = ZVCT::ColorToolsLogger::getStream(0);
    Cxf3ControlWedgeMeasurementFile* file = nullptr;
    if (version == 3)
        file = new Cxf3ControlWedgeMeasurementFile1_1(log);
    else if (version == 2)
        file = new Cxf3ControlWedgeMeasurementFile(log);
    if (file)
        file->filePath = path;
    return file;
}

Cxf3ControlWedgeMeasurementFile* Cxf3ControlWedgeMeasurementFile::open(const QString& path, int& version)
{
    // Read once: the file object parses what its version was read from.
    QByteArray read;
    // version is set even when no object results, so the caller can still see which code was
    // found. This call also fills read, so it has to come before ofBytes().
    version = fileVersion(path, &read);
    return ofBytes(path, read, version);
}

Cxf3ControlWedgeMeasurementFile* Cxf3ControlWedgeMeasurementFile::ofBytes(
    const QString& path, const QByteArray& bytes, int version)
{
    Cxf3ControlWedgeMeasurementFile* file = nullptr;
    if (version == 3 || version == 2)
        file = create(path, version);
    if (file) {
        // completeBaseName() cuts only the last suffix: "/jobs/day1.run2.mxf" gives the name
        // "day1.run2".
        file->setName(QFileInfo(path).completeBaseName());
        file->keepOpened(bytes);
    }
    return file;
}

Cxf3ControlWedgeMeasurementFile::Cxf3ControlWedgeMeasurementFile(LogStream* logStream)
    : Cxf3MeasurementFile1_1(logStream)
{
}

bool Cxf3ControlWedgeMeasurementFile::saveWorkflow(PrinterQAInfo&, const QMap<QString, QString>&)
{
    logError(VELQUOR_LOCATION, QStringLiteral("Saving v1.0 workflow is not supported."));
    return false;
}

// Refuses without a log entry, unlike saving, and leaves both arguments untouched.
bool Cxf3ControlWedgeMeasurementFile::loadWorkflow(PrinterQAInfo&, QMap<QString, QString>&)
{
    return false;
}

Cxf3ControlWedgeMeasurementFile1_1::Cxf3ControlWedgeMeasurementFile1_1(LogStream* logStream)
    : Cxf3ControlWedgeMeasurementFile(logStream)
{
}

bool Cxf3ControlWedgeMeasurementFile1_1::saveWorkflow(PrinterQAInfo& qaInfo, const QMap<QString, QString>& attributes)
{
    lenientRead = true;
    const QString refused
        = QStringLiteral("Cxf3ControlWedgeMeasurementFile1_1::saveWorkflow: addCustomAttributes() failed.");
    // The QA settings go in first; if they are refused, the workflow's attributes are not tried.
    if (!addCustomAttributes(qaInfo.toAttributeMap()) || !addCustomAttributes(attributes)) {
        logError(VELQUOR_LOCATION, refused);
        return false;
    }
    TestChartInfo* reference = referenceChart();
    if (!reference || !addCustomAttributes(reference->toAttributeMap()))
        return false;
    // The placeholder is added only when both lists are empty. It must not stand beside real
    // targets, because loadTargetGroup() stops as soon as it finds it and would return no patches.
    if (qaInfo.controlWedgePatches.isEmpty() && qaInfo.referencePatches.isEmpty() && !addTargetNotYetDefined())
        return false;
    if (!savePatchList(qaInfo.controlWedgePatches, kControlWedgeTarget, kControlWedgeMeasurement))
        return false;
    if (!savePatchList(qaInfo.referencePatches, kReferenceTarget, kReferenceMeasurement))
        return false;
    // The only call to write(); every earlier return leaves without it.
    return write();
}

bool Cxf3ControlWedgeMeasurementFile1_1::savePatchList(
    QList<ZVCT::Patch>& patches, const QString& targetGroup, const QString& prefix)
{
    // An empty list counts as success, so a workflow with only a wedge or only a reference can be
    // saved.
    if (patches.isEmpty())
        return true;
    TestChartInfo* chart = measurementChart();
    if (!chart) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Cxf3ControlWedgeMeasurementFile1_1::savePatchList(): no measurement chart."));
        return false;
    }
    KaleonString group(targetGroup);
    if (!addTargetColors(group, colorSpaceFromIndex(TestChartColorSpace(chart->colorSpace())), patches)) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Cxf3ControlWedgeMeasurementFile1_1::savePatchList(): Error saving targets."));
        return false;
    }
    const QVector<ZVColorSpace> spaces = ZVCT::ColorValue::printMeasurementColorSpaces();
    // Copied: save() reads the patches the measured values belong to.
    const ZVCT::MeasuredColor measured = patches.first().measuredColors();
    // The first patch stands for the whole list: its measured values decide which conditions are
    // saved. If it has three values and one of them has no colour in the print spaces, that one is
    // skipped without an error and two conditions are written.
    for (int i = 0; i < measured.size(); ++i) {
        ZVCT::MeasuredColorValue* value = nullptr;
        ZVCT::ColorValue* found = nullptr;
        if (!patches.first().measuredColorByIndex((unsigned long)i, value) || !value
            || !ZVCT::firstMeasuredValueInSpaces(*value, spaces, &found))
            continue;
        const int condition = value->measurementCondition();
        // A failure ends the loop although earlier conditions may already be added; saveWorkflow()
        // then returns before write().
        if (!save(condition, prefix, patches, *chart)) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Cxf3ControlWedgeMeasurementFile1_1::savePatchList(): Error saving measurements "
                               "(condition=%1).")
                    .arg(condition));
            return false;
        }
    }
    return true;
}

bool Cxf3ControlWedgeMeasurementFile1_1::loadWorkflow(PrinterQAInfo& qaInfo, QMap<QString, QString>& attributes)
{
    lenientRead = true;
    if (!readFile())
        return false;
    if (!loadCustomAttributes(attributeMap))
        return false;
    // Filled before the later steps can fail, so after a false result attributes and qaInfo may
    // already have changed. The patch lists in qaInfo are replaced only at the end.
    attributes = attributeMap;
    loadQAInfo(qaInfo);
    TestChartInfo* reference = referenceChart();
    if (!reference || !loadAttributes(*reference) || !restoreWorkflowModel())
        return false;
    QList<ZVCT::Patch> wedge;
    // The result is not checked, for the reference list either: a document saved without patches
    // still has to load, and loadPatchList() returns false when no condition was read.
    // selectCondition() accepts an empty list. Here data set 2 belongs to the wedge and 1 to the
    // reference.
    loadPatchList(wedge, kControlWedgeTarget, kControlWedgeMeasurement);
    selectCondition(wedge, 2);
    QList<ZVCT::Patch> referencePatches;
    loadPatchList(referencePatches, kReferenceTarget, kReferenceMeasurement);
    selectCondition(referencePatches, 1);
    qaInfo.controlWedgePatches = wedge;
    qaInfo.referencePatches = referencePatches;
    return true;
}

bool Cxf3ControlWedgeMeasurementFile1_1::loadPatchList(
    QList<ZVCT::Patch>& patches, const QString& targetGroup, const QString& prefix)
{
    // Targets come first, because the measurements are read into the patches they create.
    if (!loadTargetGroup(targetGroup, patches))
        return false;
    int read = 0;
    // Tries every known condition, since the document is not asked which ones it holds. A
    // condition that cannot be read is passed over: with two readable ones, read ends at 2 and the
    // result is true. specId is required by the call but not used afterwards.
    for (int condition : IlluminationConditionNames::getInstance().conditions()) {
        QString specId;
        if (readMeasurementGroup(condition, prefix, patches, specId))
            ++read;
    }
    return read > 0;
}

bool Cxf3ControlWedgeMeasurementFile1_1::loadTargetGroup(const QString& targetGroup, QList<ZVCT::Patch>& patches)
{
    KaleonString placeholder(kTargetNotYetDefined);
    ZVColorRef* colors = nullptr;
    unsigned long count = 0;
    KLStatus status = KL_FAILURE;
    // Looks for the placeholder before the requested group; finding it means that the workflow was
    // saved without patches, which is a valid state and not an error.
    ZVCxf3GetColors(stream, placeholder.toUniString(), &colors, &count, &status);
    if (status == KL_SUCCESS)
        return true;
    KaleonString group(targetGroup);
    // Reset so that nothing from the first lookup carries over into the second.
    colors = nullptr;
    count = 0;
    ZVCxf3GetColors(stream, group.toUniString(), &colors, &count, &status);
    if (status != KL_SUCCESS)
        return false;
    // The vector is built on the caller's list, and the colours found reach patches through it.
    ZVCT::PatchVec vec(patches);
    return vec.zvAddTargets(colors, count);
}

bool Cxf3ControlWedgeMeasurementFile1_1::loadQAInfo(PrinterQAInfo& qaInfo)
{
    // Reads attributeMap, so loadCustomAttributes() must have filled it before. The copy is cheap,
    // as QMap shares its data until one side changes.
    const QMap<QString, QString> copy = attributeMap;
    qaInfo.fromAttributeMap(copy);
    return true;
}
