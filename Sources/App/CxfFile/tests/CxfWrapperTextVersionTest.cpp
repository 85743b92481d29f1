// The printer-workflow and optical-brightener texts of the CxF3 wrapper are read as format 1.0 by
// the workflow files, which is what they expect of them.
#include <gtest/gtest.h>

#include "CmykColorValue.h"
#include "Cxf3PatchSetFile.h"
#include "CxfWrapper.h"
#include "LightingInfo.h"
#include "OBCInfo.h"
#include "Patch.h"
#include "ProfileSettingsInfo.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"

namespace {

// The flat spectra tell the patches apart: 0.1 for patch 0, 0.15 for patch 5. Each patch has M0
// and M2 values, while M1 stays unmeasured.
QList<ZVCT::Patch> measuredPatches(int count)
{
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < count; ++i) {
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { double(i), 10, 20, 30 }));
        for (eIlluminationMode mode : { eIlluminationM0, eIlluminationM2 })
            patch.addMeasuredColor(
                mode, new ZVCT::SpectralColorValue(QVector<double>(36, 0.1 + 0.01 * i), eCalibrationStandardZVGA));
        patches.append(patch);
    }
    return patches;
}

TEST(CxfWrapperTextVersionTest, WorkflowTextsAreFormatOnePointZero)
{
    TestChartInfo chart;
    chart.setColorSpace(1);
    // chart and obc get separate sets of patches, so both parts of the workflow text have
    // something to write.
    chart.setCorePatches(measuredPatches(6));
    OBCInfo obc;
    obc.copyPatchesFrom(measuredPatches(2));
    ProfileSettingsInfo settings;
    settings.setColorSpace(1);
    LightingInfo lighting;
    lighting.setStandardIlluminant(kZVIlluminantD50);
    CxfWrapper* cxf = CxfWrapper::getInstance();
    const QString workflow = cxf->serializePrinterWorkflowToCxf(chart, obc, settings, lighting, {});
    // An empty text would be a failed save rather than a wrong version, so it stops the test
    // before the version is read.
    ASSERT_FALSE(workflow.isEmpty());
    // The number 2 is how textVersion reports format 1.0.
    EXPECT_EQ(Cxf3PatchSetFile::textVersion(workflow), 2);
    const QString brighteners = cxf->serializeOBCDataToCxf(chart, nullptr, measuredPatches(2), {});
    ASSERT_FALSE(brighteners.isEmpty());
    EXPECT_EQ(Cxf3PatchSetFile::textVersion(brighteners), 2);
}

} // namespace
