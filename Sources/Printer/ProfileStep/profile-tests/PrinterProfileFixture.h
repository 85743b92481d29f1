// The printer profile tests' session: a printer workflow with its measurement and OBC models
// registered, the real profile-build thread and workflow files installed, boxes answered and
// recorded, and the 1,617-patch CMYK chart measured through a foreign CMYK profile.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <lcms2.h>

#include <memory>
#include <vector>

#include "AssetFileTestSession.h"
#include "CmykColorValue.h"
#include "CreateProfileThread.h"
#include "CreateProfileWorkflowModel.h"
#include "CxfWrapper.h"
#include "Kaleon/KLPatchSet.h"
#include "Kaleon/KLTesting.h"
#include "KaleonSDKWrapper.h"
#include "LabColorValue.h"
#include "LightingInfo.h"
#include "LogLines.h"
#include "MeasurementModel.h"
#include "OBCInfo.h"
#include "OBCParametersModel.h"
#include "PrinterIccProfileModel.h"
#include "PrinterIccProfileView.h"
#include "PrinterOptionTables.h"
#include "PrinterProfileFiles.h"
#include "PrinterQAInfo.h"
#include "ProfileBuildThread.h"
#include "ProfileSettingsInfo.h"
#include "PromptService.h"
#include "RgbColorValue.h"
#include "StringsFactory.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "WorkflowFactory.h"
#include "WorkflowPages.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"

// Answers every box with its default and keeps what it said.
class RecordedBoxes : public MessageBoxPromptService {
public:
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton) override
    {
        titles << title;
        texts << text;
        if (answer != QMessageBox::NoButton && (buttons & answer))
            return answer;
        return (buttons & QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    }
    int exec(QDialog&) override { return QDialog::Accepted; }
    QStringList titles;
    QStringList texts;
    // The button every box that offers it is closed with; none: Yes, else Ok.
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
};

inline const char* foreignCmykProfile()
{
    return "/usr/share/color/icc/ghostscript/default_cmyk.icc";
}

// The engine's fixed chart number of the colour space at ink limit 400.
inline std::vector<QVector<double>> engineChart(int number)
{
    KLStatus st = KL_FAILURE;
    ZVInkLimitRef limit = ZVInkLimitCreate(kZVColorSpaceCMYK, 400, &st);
    int count = 0;
    ZVColorRef* colors = ZVChartCreate(number, limit, &count, &st);
    ZVInkLimitRelease(limit);
    std::vector<QVector<double>> out;
    for (int i = 0; i < count; ++i) {
        QVector<double> c(int(ZVColorGetNumberOfCoordinates(colors[i], &st)));
        ZVColorGetCoordinates(colors[i], c.data(), &st);
        out.push_back(c);
    }
    ZVReleaseChart(colors, unsigned(count));
    return out;
}

// The 1,617-patch chart (or its first n patches), measured as M2 Lab through the foreign profile.
inline void measureCmykChart(TestChartInfo& chart, int n)
{
    std::vector<QVector<double>> devices = engineChart(12);
    if (n > 0 && size_t(n) < devices.size())
        devices.resize(size_t(n));
    cmsHPROFILE cmyk = cmsOpenProfileFromFile(foreignCmykProfile(), "r");
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM t = cmsCreateTransform(cmyk, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_ABSOLUTE_COLORIMETRIC, 0);
    QList<ZVCT::Patch> patches;
    for (const QVector<double>& d : devices) {
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(d));
        cmsCIELab l;
        cmsDoTransform(t, d.constData(), &l, 1);
        patch.addMeasuredColor(
            eIlluminationM2, new ZVCT::LabColorValue(l.L, l.a, l.b, kZVIlluminantD50, kZVObserver2Degree));
        patches.append(patch);
    }
    cmsDeleteTransform(t);
    cmsCloseProfile(lab);
    cmsCloseProfile(cmyk);
    chart.setColorSpace(TestChartColorSpaceCMYK);
    chart.setMeasurementDevice(1);
    chart.setCalibrationStandard(eCalibrationStandardZVGA, eWorkflowPrinterProfilePro);
    chart.setSelectedMeasurementCondition(eIlluminationM2);
    chart.setPatches(patches, QStringLiteral("All"));
}

// An RGB chart of steps³ patches over the cube, measured as M2 Lab through sRGB, as a Basic
// road's printer page makes it.
inline void measureRgbChart(TestChartInfo& chart, int steps)
{
    cmsHPROFILE rgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM t = cmsCreateTransform(rgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_ABSOLUTE_COLORIMETRIC, 0);
    QList<ZVCT::Patch> patches;
    for (int r = 0; r < steps; ++r)
        for (int g = 0; g < steps; ++g)
            for (int b = 0; b < steps; ++b) {
                const double device[3] = { double(r) / (steps - 1), double(g) / (steps - 1), double(b) / (steps - 1) };
                ZVCT::Patch patch;
                patch.addTargetColor(new ZVCT::RgbColorValue(255 * device[0], 255 * device[1], 255 * device[2]));
                cmsCIELab l;
                cmsDoTransform(t, device, &l, 1);
                patch.addMeasuredColor(
                    eIlluminationM2, new ZVCT::LabColorValue(l.L, l.a, l.b, kZVIlluminantD50, kZVObserver2Degree));
                patches.append(patch);
            }
    cmsDeleteTransform(t);
    cmsCloseProfile(lab);
    cmsCloseProfile(rgb);
    chart.setColorSpace(TestChartColorSpaceRGB);
    chart.setMeasurementDevice(1);
    chart.setCalibrationStandard(eCalibrationStandardZVGA, eWorkflowPrinterProfileEasy);
    chart.setSelectedMeasurementCondition(eIlluminationM2);
    chart.setPatches(patches, QStringLiteral("All"));
}

class PrinterProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        log = AssetFileTestSession::begin(lines, boxes);
        ASSERT_TRUE(AssetFileTestSession::startWorkflow(eWorkflowPrinterProfilePro));
        measurement = std::make_unique<MeasurementModel>(nullptr, &chart);
        obcModel = std::make_unique<OBCParametersModel>(CxfWrapper::getInstance(), &generator, &chart, &obc);
        WorkflowPages::instance().measurementModel = measurement.get();
        WorkflowPages::instance().measurementChart = &chart;
        WorkflowPages::instance().obcParametersModel = obcModel.get();
        installProfileBuild();
        installPrinterWorkflowFiles();
        // The workflow files hand their workflow attributes to the main window's model.
        Cxf3PatchSetFile1_1::setWorkflowModelReceiver([](const QMap<QString, QString>&) { return true; });
        settings.setDefaults(true);
        settings.setColorSpace(1);
        settings.setEmbedCxfData(true);
        lighting.setStandardIlluminant(kZVIlluminantD50);
        warmProcessCaches();
        handles = KLTestLiveHandleCount();
    }
    void TearDown() override
    {
        Cxf3PatchSetFile1_1::setWorkflowModelReceiver(nullptr);
        ProfileBuildThread::setFactory(nullptr);
        installPrinterProfileFiles(nullptr);
        WorkflowPages::resetForTests();
        obcModel.reset();
        measurement.reset();
        chart.setPatches({}, QStringLiteral("All"));
        obc.clearPatches();
        AssetFileTestSession::end(log, lines, handles);
    }

    // The profile page's gamut of a built profile and the workflow file's reading each make
    // engine objects the first time, kept for the process: they are made before the handles are
    // counted.
    void warmProcessCaches()
    {
        static bool warm = false;
        if (warm)
            return;
        warm = true;
        // A build through the page: the worker, the copy and the gamut of the result, of a CMYK
        // and of an RGB profile, copied where the page saves.
        QDir().mkpath(WorkspaceUtilities::getUserProfilesFolder());
        StringsFactory::getInstance()->initStrings();
        const QString none = StringsFactory::getInstance()->noneText;
        WorkflowSettings::instance()->setHotFolders({ none });
        WorkflowSettings::instance()->setLastHotFolderSelected(none);
        TestChartInfo small;
        measureCmykChart(small, 60);
        TestChartInfo smallRgb;
        measureRgbChart(smallRgb, 8);
        for (TestChartInfo* warmChart : { &small, &smallRgb }) {
            // The build saves the measurements of the measured chart's model.
            MeasurementModel warmMeasurement(nullptr, warmChart);
            WorkflowPages::instance().measurementModel = &warmMeasurement;
            WorkflowPages::instance().measurementChart = warmChart;
            settings.setColorSpace(warmChart->colorSpace());
            WorkflowModel::setCurrentWorkflowType(
                warmChart == &small ? eWorkflowPrinterProfilePro : eWorkflowPrinterProfileEasy,
                warmChart->colorSpace());
            PrinterIccProfileModel model(warmChart, &settings, &lighting, &obc, nullptr);
            if (warmChart == &smallRgb)
                model.setWorkflowType(eWorkflowPrinterProfileEasy, TestChartColorSpaceCMYK);
            model.setSaveToSystemFolder(false);
            model.setSaveToUserFolder(true);
            model.setProfileName(QStringLiteral("velquor-warm"));
            PrinterIccProfileView page(&model);
            page.onUpdateView();
            QSignalSpy finished(&model, &IccProfileModel::sgProfileCreationFinish);
            if (page.onCreateAndSaveProfile())
                finished.wait(120000);
            QFile::remove(model.getCurrentProfilePath());
            WorkflowPages::instance().measurementModel = measurement.get();
            WorkflowPages::instance().measurementChart = &chart;
        }
        // A workflow file saved and read through models of its own, registered meanwhile.
        {
            TestChartInfo warmChart;
            OBCInfo warmObc;
            TestChartWrapper warmGenerator;
            MeasurementModel warmMeasurement(nullptr, &warmChart);
            OBCParametersModel warmObcModel(CxfWrapper::getInstance(), &warmGenerator, &warmChart, &warmObc);
            WorkflowPages::instance().measurementModel = &warmMeasurement;
            WorkflowPages::instance().measurementChart = &warmChart;
            WorkflowPages::instance().obcParametersModel = &warmObcModel;
            measureCmykChart(warmChart, 60);
            const QString file = path(QStringLiteral("warm.pwxf"));
            CreateProfileWorkflowModel workflow(&warmChart, &warmObc, &settings, &lighting, &warmMeasurement, nullptr);
            QMap<QString, QString> attributes;
            PrinterQAInfo qa;
            // The viewing light of a read workflow keeps its engine illuminant per standard.
            lighting.setStandardIlluminant(kZVIlluminantD65);
            EXPECT_TRUE(workflow.saveWorkflow(file, attributes) && workflow.loadWorkflow(file, &qa, attributes));
            QFile::remove(file);
            lighting.setStandardIlluminant(kZVIlluminantD50);
            warmChart.setPatches({}, QStringLiteral("All"));
            warmObc.clearPatches();
            WorkflowPages::instance().measurementModel = measurement.get();
            WorkflowPages::instance().measurementChart = &chart;
            WorkflowPages::instance().obcParametersModel = obcModel.get();
        }
        WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, 1);
        settings.setDefaults(true);
        settings.setColorSpace(1);
        settings.setProfileFilename(QString());
        boxes.texts.clear();
        boxes.titles.clear();
    }

    QString path(const QString& name) const { return folder.filePath(name); }
    QString logged() { return lines.take().join("\n"); }

    QTemporaryDir folder;
    LogStream* log = nullptr;
    LogLines lines;
    RecordedBoxes boxes;
    long handles = 0;
    TestChartInfo chart;
    OBCInfo obc;
    TestChartWrapper generator;
    std::unique_ptr<MeasurementModel> measurement;
    std::unique_ptr<OBCParametersModel> obcModel;
    ProfileSettingsInfo settings;
    LightingInfo lighting;
};
