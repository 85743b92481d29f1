/*
 * Keeps a set of spot colours inside a test chart of its own rather than in a separate list.
 * Colours arrive as handles or from a file, are converted through the target profile into a local
 * list, and are then appended to the chart, which can refuse an addition. Only after a successful
 * append is the set named and the change announced.
 */
#include "SpotColorPatchSetModel.h"

#include <QFileInfo>

#include "CxfWrapper.h"
#include "DataAnalysisModel.h"
#include "LargestChart.h"
#include "MainLog.h"
#include "TestChartInfo.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"

namespace {

// Colour libraries carry reference data without a measurement condition; they stand for what the
// QA pages compare under M2.
constexpr eIlluminationMode kLibraryCondition = eIlluminationM2;

bool isQAWorkflow()
{
    const int type = WorkflowModel::getCurrentWorkflowType();
    return type == eWorkflowDisplayQA || type == eWorkflowProjectorQA;
}

} // namespace

SpotColorPatchSetModel::SpotColorPatchSetModel(CxfWrapper* cxfWrapper)
    : m_chart(new TestChartInfo)
    , m_cxfWrapper(cxfWrapper)
{
    m_chart->setDefaults();
}

SpotColorPatchSetModel::~SpotColorPatchSetModel()
{
    delete m_chart;
}

CxfWrapper* SpotColorPatchSetModel::wrapper() const
{
    // A wrapper given to the constructor takes precedence; with a null one the shared instance is
    // looked up at each call.
    return m_cxfWrapper ? m_cxfWrapper : CxfWrapper::getInstance();
}

void SpotColorPatchSetModel::setTargetColorProfilePath(const QString& path)
{
    BasePatchSetModel::setTargetColorProfilePath(path);
    // The chart keeps its own copy of the profile setting, so both are set together to stay in
    // step.
    m_chart->setOptimizeProfile(path);
}

PatchList_t& SpotColorPatchSetModel::patches()
{
    // The reference is to the chart's own list, so a caller who edits it changes the chart
    // directly.
    return const_cast<PatchList_t&>(m_chart->spotPatches());
}

void SpotColorPatchSetModel::setPatches(const PatchList_t& patches, const QString& patchSetName)
{
    m_chart->setSourceSpotPatches(patches);
    BasePatchSetModel::setPatches(patches, patchSetName);
}

void SpotColorPatchSetModel::clearPatches(bool notify)
{
    m_chart->clearSpotPatches();
    BasePatchSetModel::clearPatches(notify);
}

void SpotColorPatchSetModel::announceAddition(const QString& name)
{
    setPatchSetName(name);
    if (isQAWorkflow()) {
        // The analysis model may not exist, in which case only the selection of the condition is
        // skipped and the change is still announced.
        if (DataAnalysisModel* analysis = WorkflowPages::instance().dataAnalysisModel)
            analysis->setSelectedMeasurementCondition(2, eIlluminationM2);
    }
    emit sgPatchesChanged();
}

bool SpotColorPatchSetModel::addSpotColors(const ZVColorVec_t& colors)
{
    m_loadRefusal.clear();
    PatchList_t added;
    const QVector<ZVColorRef> handles(colors.begin(), colors.end());
    // The conversion fills a local list, so a failure here leaves the chart's patches as they
    // were, though the set loses its name.
    if (!wrapper()->colorsToDeviceFromZVColorRef(handles, targetColorProfilePath(), added)) {
        setPatchSetName(QString());
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error loading spot patches"));
        return false;
    }
    qint64 wouldHold = 0;
    // On refusal the chart reports the total it would have held, which goes into the message.
    // Unlike a failed conversion, this keeps the set's name.
    if (!m_chart->appendSourceSpotPatches(added, &wouldHold)) {
        m_loadRefusal = LargestChart::additionRefusal(QString(), added.size(), wouldHold, m_chart->patchesPerSpot());
        return false;
    }
    announceAddition(tr("Spot Colors"));
    return true;
}

bool SpotColorPatchSetModel::loadSpotColorsFromFile(const QString& filePath)
{
    PatchList_t added;
    if (!wrapper()->colorsToDeviceFromCxfFile(targetColorProfilePath(), filePath, added, &m_loadRefusal)) {
        setPatchSetName(QString());
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error loading patch file : %1").arg(filePath));
        return false;
    }
    qint64 wouldHold = 0;
    if (!m_chart->appendSourceSpotPatches(added, &wouldHold)) {
        m_loadRefusal = LargestChart::additionRefusal(filePath, added.size(), wouldHold, m_chart->patchesPerSpot());
        return false;
    }
    // Set only once the patches are in the chart and before the announcement, so listeners already
    // see the condition.
    m_chart->setMeasurementCondition(kLibraryCondition, WorkflowModel::getCurrentWorkflowType());
    // completeBaseName() drops only the last suffix, so "brand.v2.cxf" names the set "brand.v2".
    announceAddition(QFileInfo(filePath).completeBaseName());
    return true;
}
