/*
 * Sets up what the device-link page tests run on: a live device-link workflow for each test and
 * ICC files for its pages to load. The fixture first installs an edition whose factory yields the
 * link workflow, then creates and selects that workflow, and resets the shared state afterwards.
 * One profile maker sends a computed CMYK chart through the program's own CxF3 writer, the other
 * lets LittleCMS write plain sRGB, so tests have a file with measurements and one without.
 */
#include "DeviceLinkPageSupport.h"

#include <QFile>

#include <lcms2.h>
#include <memory>

#include "CmykColorValue.h"
#include "Cxf3LinkProfileFile.h"
#include "CxfWrapper.h"
#include "KaleonSDKWrapper.h"
#include "LabColorValue.h"
#include "LightingInfo.h"
#include "LinkProfileWorkflow.h"
#include "LinkWorkflowFiles.h"
#include "MeasurementModel.h"
#include "PrinterOptionTables.h"
#include "ProfileSettingsInfo.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"

WorkFlow* LinkEdition::createWorkflow(eWorkflowType type)
{
    if (type == eWorkflowDeviceLinkProfile)
        return new LinkProfileWorkflow(type);
    return new WorkFlow(type);
}

void LinkPageFixture::SetUp()
{
    ASSERT_TRUE(folder.isValid());
    // The edition goes in before createInstance below, because its createWorkflow is what answers
    // the device-link type with a LinkProfileWorkflow.
    Customization::setInstanceForTests(new LinkEdition);
    WorkflowModel::resetForTests();
    installLinkWorkflowFiles();
    CxfWrapper::setCalibrationDialogStep([](const CxfWrapper::CalibrationDialogRequest&, int&, int&) { return true; });
    ASSERT_TRUE(WorkFlow::createInstance(eWorkflowDeviceLinkProfile));
    WorkflowModel::setCurrentWorkflowType(eWorkflowDeviceLinkProfile, 1);
    workflow = WorkFlow::getLinkProfileWorkflow();
    ASSERT_TRUE(workflow);
}

void LinkPageFixture::TearDown()
{
    // Deleted through getInstance and not through the workflow member, which a test may have
    // replaced or set to null.
    delete WorkFlow::getInstance();
    LinkProfileWorkflow::files() = LinkWorkflowFiles();
    KaleonSDKWrapper::resetForTests();
    Customization::resetForTests();
    WorkflowModel::resetForTests();
}

namespace {

TestChartInfo printedChart(int n, double darker)
{
    TestChartInfo chart;
    chart.setColorSpace(TestChartColorSpaceCMYK);
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < n; ++i) {
        // The index is read as mixed digits, so 100 patches cover all 5 x 5 x 2 x 2 combinations
        // once. Patch 63 gives c = 3/4, m = 2/4, y = 0 and k = 0.6, a target of 75, 50, 0, 60.
        const double c = (i % 5) / 4.0, m = (i / 5 % 5) / 4.0, y = (i / 25 % 2) * 1.0, k = (i / 50 % 2) * 0.6;
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { 100 * c, 100 * m, 100 * y, 100 * k }));
        // Bare paper (patch 0) gets 95 - darker, so 89 for a darker of 6; each ink then scales
        // that lightness down.
        const double light = (95.0 - darker) * (1 - 0.55 * c) * (1 - 0.5 * m) * (1 - 0.1 * y) * (1 - 0.8 * k);
        patch.addMeasuredColor(eIlluminationM2,
            new ZVCT::LabColorValue(QVector<double> { light, 70 * m - 35 * c, 80 * y - 40 * c - 10 * m },
                kZVIlluminantD50, kZVObserver2Degree));
        patches.append(patch);
    }
    chart.setPatches(patches, QStringLiteral("All"));
    chart.setSelectedMeasurementCondition(eIlluminationM2);
    chart.setPrinterName(QStringLiteral("Virtual Press"));
    chart.setPaper(QStringLiteral("Coated"));
    return chart;
}

} // namespace

void makePrinterProfile(const QString& output, double darker)
{
    TestChartInfo chart = printedChart(100, darker);
    MeasurementModel model(nullptr, &chart);
    // The shared registry points at a local model here, so it is set back to null before this
    // function returns.
    WorkflowPages::instance().measurementModel = &model;
    ProfileSettingsInfo settings;
    settings.setColorSpace(TestChartColorSpaceCMYK);
    LightingInfo lighting;
    lighting.setStandardIlluminant(kZVIlluminantD50);
    KLStatus status = -1;
    std::unique_ptr<Cxf3LinkProfileFile> file(Cxf3LinkProfileFile::create(output, 3));
    EXPECT_TRUE(file->saveProfile(chart, settings, lighting, nullptr, status));
    WorkflowPages::instance().measurementModel = nullptr;
}

void makeDisplayProfile(const QString& output)
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsSaveProfileToFile(srgb, QFile::encodeName(output).constData());
    cmsCloseProfile(srgb);
}
