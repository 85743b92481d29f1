#include "PocketaPatchSetModel.h"

#include "MainLog.h"
#include "PocketaChartGenerator.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "WorkflowModel.h"

namespace {

constexpr int kPocketaDevice = 10;

} // namespace

PocketaPatchSetModel::PocketaPatchSetModel(TestChartWrapper* generator, CxfWrapper* serializer, TestChartInfo* chart)
    : PatchSetModel(generator, serializer, chart)
    , m_wrapper(generator)
{
}

void PocketaPatchSetModel::updateColorSpace(bool reset)
{
    TestChartInfo* chart = testChartInfo();
    if (chart)
        chart->setColorSpace(WorkflowModel::getCurrentColorSpace());
    if (reset) {
        resetPatchSet();
        if (chart)
            chart->loadPlusNColors();
    }
}

void PocketaPatchSetModel::resetPatchSet()
{
    PatchSetModel::resetPatchSet(defaultNumberOfPatches());
}

void PocketaPatchSetModel::applyColorSpaceDefaults()
{
    TestChartInfo* chart = testChartInfo();
    if (!chart)
        return;
    int type = -1;
    int limit = 0;
    switch (WorkflowModel::getCurrentColorSpace()) {
    case 0:
        type = 0;
        limit = 300;
        break;
    case 1:
        type = 4;
        limit = 400;
        break;
    default:
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unhandled colorspace for pocketa test chart"));
        break;
    }
    chart->setColorCorrectionPatchCount(0);
    chart->setTestChartType(type);
    chart->setInkLimit(limit);
}

void PocketaPatchSetModel::initializePatchSet(int)
{
    TestChartInfo* chart = testChartInfo();
    if (!chart)
        return;
    resetChartSettings();
    chart->setMeasurementDevice(kPocketaDevice);
    chart->setScramblePatches(false);
    chart->clearPatches();
    regeneratePatches();
    emit sgUpdateColorPatchesView();
}

int PocketaPatchSetModel::regeneratePatches()
{
    TestChartInfo* chart = testChartInfo();
    if (!chart)
        return 0;
    QList<ZVCT::Patch> patches;
    // A failure has logged why and leaves the group empty.
    if (WorkflowModel::getCurrentColorSpace() != 0)
        PocketaChartGenerator::generateCmykTestChart(patches);
    else
        PocketaChartGenerator::generateRgbTestChart(patches);
    chart->setCorePatches(patches);
    return m_wrapper ? m_wrapper->createGenerator(*chart) : chart->patchCount();
}
