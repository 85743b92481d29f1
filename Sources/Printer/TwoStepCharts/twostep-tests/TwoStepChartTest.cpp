// Two-step printer profiling on the real engine: the first charts, the correction values and the
// optimised second chart of a first chart measured on the virtual printer, the two models and the
// chart page with its printers.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPrintDialog>
#include <QTemporaryDir>

#include <memory>
#include <numeric>

#include "ChartWrapperTestSupport.h"
#include "CmykColorValue.h"
#include "Instruments/MeasurementModels.h"
#include "Instruments/VirtualScene.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLConvert.h"
#include "Kaleon/KLPatchSet.h"
#include "Kaleon/KLTesting.h"
#include "MeasuredColorValue.h"
#include "PatchVec.h"
#include "PocketaChartGenerator.h"
#include "PocketaMeasurementModel.h"
#include "PocketaPatchSetModel.h"
#include "PocketaTestChartView.h"
#include "PrinterListUtil.h"
#include "PromptService.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"
#include "TestChartModel.h"
#include "TestChartWrapper.h"
#include "Utilities.h"
#include "WorkflowModel.h"
#include "ui_PocketaTestChartForm.h"

using namespace ChartWrapperTest;

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

QString artifactPath(const QString& name)
{
    QDir().mkpath(QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts"));
    return QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts/") + name;
}

// The device values of a patch's first target, engine scale.
QVector<double> deviceOf(const ZVCT::Patch& patch)
{
    QVector<ZVColorRef> colors;
    QList<ZVCT::Patch> one { patch };
    ZVCT::PatchVec vec(one);
    if (!vec.zvTargets(colors) || colors.isEmpty())
        return {};
    KLStatus status = KL_SUCCESS;
    const unsigned long n = ZVColorGetNumberOfCoordinates(colors.first(), &status);
    QVector<double> values(static_cast<int>(n));
    ZVColorGetCoordinates(colors.first(), values.data(), &status);
    return values;
}

// Each patch measured on the virtual printer: its M2 reflectance.
void measureOnVirtualPrinter(QList<ZVCT::Patch>& patches, const std::string& space)
{
    Instruments::VirtualPrinter printer;
    Instruments::Scene scene;
    Instruments::SceneChart chart;
    chart.colorSpace = space;
    for (ZVCT::Patch& patch : patches) {
        Instruments::ScenePatch place;
        const QVector<double> device = deviceOf(patch);
        for (double v : device)
            place.values.push_back(space == "RGB" ? v / 2.55 : v);
        Instruments::PatchReading reading;
        std::string error;
        ASSERT_TRUE(printer.measure(scene, chart, place, Instruments::Illumination::M2, reading, error)) << error;
        QVector<double> samples;
        for (double r : reading.reflectance)
            samples << r;
        auto* measured = new ZVCT::MeasuredColorValue(eIlluminationM2, &patch);
        measured->addColorValue(new ZVCT::SpectralColorValue(samples, eCalibrationStandardZVGA));
        patch.addMeasuredColor(measured);
    }
}

class TwoStepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WorkflowModel::setCurrentWorkflowType(23, 1);
        warmProcessCaches();
        handles = KLTestLiveHandleCount();
    }
    void TearDown() override
    {
        KLTestClearFailures();
        WorkflowModel::resetForTests();
    }
    // The engine's first chart makes objects it keeps for the process.
    static void warmProcessCaches()
    {
        static bool warm = false;
        if (warm)
            return;
        warm = true;
        QList<ZVCT::Patch> patches;
        PocketaChartGenerator::generateCmykTestChart(patches);
        PocketaChartGenerator::generateRgbTestChart(patches);
    }
    long handles = 0;
};

TEST_F(TwoStepTest, FirstChartsAreTheEngineRecipes)
{
    struct Case {
        bool cmyk;
        double limit;
    };
    for (const Case& c : { Case { true, 400 }, Case { false, 300 } }) {
        QList<ZVCT::Patch> patches { ZVCT::Patch(), ZVCT::Patch() };
        ASSERT_TRUE(c.cmyk ? PocketaChartGenerator::generateCmykTestChart(patches)
                           : PocketaChartGenerator::generateRgbTestChart(patches));
        ASSERT_EQ(patches.size(), 50) << "the earlier patches are replaced";
        for (const ZVCT::Patch& patch : patches) {
            const QVector<double> device = deviceOf(patch);
            ASSERT_EQ(device.size(), c.cmyk ? 4 : 3);
            // RGB ink amounts are what the values leave out.
            double ink = 0;
            for (double v : device)
                ink += c.cmyk ? v : 100 - v / 2.55;
            EXPECT_LE(ink, c.limit + 1e-9);
        }
    }
    EXPECT_EQ(KLTestLiveHandleCount(), handles) << "every engine handle released";
}

TEST_F(TwoStepTest, AFailedEngineChartIsReportedWithItsCount)
{
    MainLogLines log;
    KLTestFailNextCall("ZVChartCreate", KL_FAILURE);
    QList<ZVCT::Patch> patches { ZVCT::Patch() };
    EXPECT_FALSE(PocketaChartGenerator::generateCmykTestChart(patches));
    EXPECT_TRUE(patches.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to generate pocketa cmyk chart. Num Patches: 0, Error Code: 1")));
    KLTestFailNextCall("ZVInkLimitCreate", KL_FAILURE);
    EXPECT_FALSE(PocketaChartGenerator::generateRgbTestChart(patches));
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to generate ink limit ref for pocketa rgb chart. Error Code: 1")));
    // A first chart without M2 spectra gives no second chart.
    ASSERT_TRUE(PocketaChartGenerator::generateCmykTestChart(patches));
    QList<ZVCT::Patch> second;
    EXPECT_FALSE(PocketaChartGenerator::generateOptimizedCmykTestChart(patches, second));
    EXPECT_TRUE(second.isEmpty());
    EXPECT_TRUE(log.contains(
        QStringLiteral("PocketaChartGenerator::generateOptimizedCmykTestChart(): zvMeasurements() failed.")));
    patches.clear();
    EXPECT_EQ(KLTestLiveHandleCount(), handles) << "nothing left but the patches' own colours";
}

TEST_F(TwoStepTest, TheOptimisedTargetReproducesTheCorrectionValues)
{
    struct Case {
        int kind;
        ZVColorSpace space;
        std::string sceneSpace;
    };
    for (const Case& c : { Case { 0, kZVColorSpaceCMYK, "CMYK" }, Case { 1, kZVColorSpaceRGB, "RGB" } }) {
        SCOPED_TRACE(c.sceneSpace);
        QList<ZVCT::Patch> first;
        ASSERT_TRUE(c.kind == 0 ? PocketaChartGenerator::generateCmykTestChart(first)
                                : PocketaChartGenerator::generateRgbTestChart(first));
        measureOnVirtualPrinter(first, c.sceneSpace);
        ZVCT::PatchVec vec(first);
        QVector<ZVColorRef> targets, measured;
        ASSERT_TRUE(vec.zvTargets(targets));
        ASSERT_TRUE(vec.zvMeasurements(eIlluminationM2, kZVColorSpaceSpectral, measured));
        KLStatus status = KL_SUCCESS;
        unsigned long corrections = 0;
        ZVColorRef* values = ZVColorCorrectionValuesLabCreate(&corrections, &status);
        ASSERT_EQ(status, KL_SUCCESS);
        ASSERT_GT(corrections, 20u);
        ZVBlackGenerationRef black
            = c.kind == 0 ? ZVBlackGenerationCreate(false, true, -1.0, nullptr, nullptr, -1, -1, &status) : nullptr;
        unsigned long count = 0;
        ZVColorRef* optimized = ZVOptimizedTargetCreate(c.kind, values, corrections, targets.constData(),
            measured.constData(), (unsigned long)first.size(), &count, black, &status);
        ASSERT_EQ(status, KL_SUCCESS);
        ASSERT_EQ(count, corrections);

        // What the virtual printer prints for each device colour, against the value it was made for.
        Instruments::VirtualPrinter printer;
        const std::string profile = Instruments::VirtualPrinter::profilePathFor(Instruments::Scene(), c.sceneSpace);
        double sum = 0;
        for (unsigned long i = 0; i < count; ++i) {
            ASSERT_EQ(ZVColorGetColorSpace(optimized[i], &status), c.space);
            std::vector<double> device(ZVColorGetNumberOfCoordinates(optimized[i], &status));
            ZVColorGetCoordinates(optimized[i], device.data(), &status);
            for (double& v : device) {
                ASSERT_GE(v, 0.0);
                ASSERT_LE(v, c.kind == 0 ? 100.0 : 255.0);
                if (c.kind == 1)
                    v /= 2.55;
            }
            if (c.kind == 0 && !black) {
                EXPECT_EQ(device[3], 0.0);
            }
            Instruments::Vec3 lab;
            std::string error;
            ASSERT_TRUE(printer.deviceToLab(profile, device, lab, error)) << error;
            ZVColorRef printed = ZVColorCreate(lab.data(), 3, kZVColorSpaceLab, nullptr, &status);
            sum += ZVCalculateDeltaE2000(values[i], printed, 1, 1, 1, &status);
            ZVColorRelease(printed);
        }
        EXPECT_LT(sum / count, 3.0) << "mean Delta E 2000";
        RecordProperty("meanDeltaE2000_" + c.sceneSpace, std::to_string(sum / count));
        ZVReleaseChart(optimized, count);
        ZVReleaseChart(values, corrections);
        if (black)
            ZVBlackGenerationRelease(black);
    }

    // Null arguments answer a status.
    KLStatus status = KL_SUCCESS;
    unsigned long count = 7;
    EXPECT_EQ(ZVOptimizedTargetCreate(0, nullptr, 3, nullptr, nullptr, 50, &count, nullptr, &status), nullptr);
    EXPECT_EQ(status, KL_INVALID_PTR);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(ZVColorCorrectionValuesLabCreate(nullptr, &status), nullptr);
    EXPECT_EQ(status, KL_INVALID_PTR);
    EXPECT_EQ(KLTestLiveHandleCount(), handles);
}

TEST_F(TwoStepTest, TheSecondStepKeepsOneListWithItsMeasurements)
{
    TestChartInfo chart;
    chart.setColorSpace(1);
    TestChartWrapper wrapper;
    PocketaPatchSetModel patchSets(&wrapper, nullptr, &chart);
    EXPECT_EQ(patchSets.defaultNumberOfPatches(), 50);
    patchSets.resetPatchSet();
    ASSERT_EQ(chart.patchCount(), 50);
    patchSets.initializePatchSet(7);
    ASSERT_EQ(chart.patchCount(), 50) << "the count asked for is not used";
    EXPECT_EQ(chart.measurementDevice(), 10);
    EXPECT_EQ(chart.testChartType(), 4);

    PocketaMeasurementModel model(&wrapper, &chart);
    EXPECT_EQ(&model.measurementPatches(), &chart.patches()) << "a new model serves the chart's patches";
    measureOnVirtualPrinter(chart.patches(), "CMYK");
    model.finalizeMeasurement(false);
    ASSERT_FALSE(model.usesChartPatches());
    QList<ZVCT::Patch>& second = model.measurementPatches();
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(&second, &chart.patches());
    // The second CMYK chart has the fixed black generation: its dark neutrals take black.
    double black = 0;
    for (const ZVCT::Patch& patch : second) {
        const QVector<double> device = deviceOf(patch);
        ASSERT_EQ(device.size(), 4);
        black += device[3];
    }
    EXPECT_GT(black, 0.0);
    measureOnVirtualPrinter(second, "CMYK");
    QList<ZVCT::Patch>& again = model.measurementPatches();
    EXPECT_EQ(&again, &second) << "the same list object";
    EXPECT_FALSE(again.first().measuredColors().isEmpty()) << "the second chart's measurements survive";

    // On a chart of another instrument the flag does not change.
    PocketaMeasurementModel other(&wrapper, &chart);
    chart.setMeasurementDevice(0);
    other.finalizeMeasurement(false);
    EXPECT_TRUE(other.usesChartPatches());
}

TEST_F(TwoStepTest, TheColourSpaceGivesTheChartTypeAndInkLimit)
{
    struct Case {
        int colorSpace;
        int chartType;
        int inkLimit;
        bool logged;
    };
    for (const Case& c : { Case { 0, 0, 300, false }, Case { 1, 4, 400, false }, Case { 2, -1, 140, true } }) {
        SCOPED_TRACE(c.colorSpace);
        WorkflowModel::setCurrentWorkflowType(23, c.colorSpace);
        TestChartInfo chart;
        TestChartWrapper wrapper;
        PocketaPatchSetModel patchSets(&wrapper, nullptr, &chart);
        int announced = 0;
        QObject::connect(&patchSets, &PatchSetModel::sgWorkFlowTypeChanged, [&] { ++announced; });
        MainLogLines log;
        patchSets.applyColorSpaceDefaults();
        EXPECT_EQ(chart.testChartType(), c.chartType);
        EXPECT_EQ(chart.inkLimit(), c.inkLimit);
        EXPECT_EQ(log.contains(QStringLiteral("Unhandled colorspace for pocketa test chart")), c.logged);
        patchSets.updateColorSpace(true);
        EXPECT_EQ(chart.colorSpace(), c.colorSpace);
        EXPECT_EQ(chart.testChartType(), c.chartType) << "kept by the reset";
        EXPECT_EQ(announced, 0) << "no workflow-type announcement";
        // Every colour space but RGB gets the CMYK first chart.
        ASSERT_EQ(chart.patchCount(), 50);
        EXPECT_EQ(deviceOf(chart.patches().first()).size(), c.colorSpace == 0 ? 3 : 4);
    }
    // The first chart is fixed whatever the workflow type.
    TestChartInfo chart;
    PocketaPatchSetModel patchSets(nullptr, nullptr, &chart);
    for (int type : { 8, 9, 22, 23 }) {
        WorkflowModel::setCurrentWorkflowType(type, 1);
        EXPECT_EQ(patchSets.defaultNumberOfPatches(), 50) << type;
    }
}

TEST_F(TwoStepTest, FinalizingTheSecondStepGoesBackToTheChartAndAFreshSecondList)
{
    TestChartInfo chart;
    chart.setColorSpace(1);
    TestChartWrapper wrapper;
    PocketaPatchSetModel patchSets(&wrapper, nullptr, &chart);
    patchSets.resetPatchSet();
    ASSERT_EQ(chart.measurementDevice(), 10);
    measureOnVirtualPrinter(chart.patches(), "CMYK");
    PocketaMeasurementModel model(&wrapper, &chart);
    model.finalizeMeasurement(false);
    QList<ZVCT::Patch>& second = model.measurementPatches();
    ASSERT_FALSE(second.isEmpty());
    measureOnVirtualPrinter(second, "CMYK");
    model.finalizeMeasurement(true);
    EXPECT_EQ(&model.measurementPatches(), &chart.patches()) << "the chart's own patches again";
    model.finalizeMeasurement(false);
    QList<ZVCT::Patch>& fresh = model.measurementPatches();
    ASSERT_FALSE(fresh.isEmpty());
    EXPECT_TRUE(fresh.first().measuredColors().isEmpty()) << "a new second step starts unmeasured";

    // A first chart that was never measured gives an empty second list, with the reason logged.
    PocketaMeasurementModel unmeasured(&wrapper, &chart);
    chart.clearPatches();
    patchSets.resetPatchSet();
    MainLogLines log;
    unmeasured.finalizeMeasurement(false);
    EXPECT_TRUE(unmeasured.measurementPatches().isEmpty());
    EXPECT_TRUE(log.contains(
        QStringLiteral("PocketaChartGenerator::generateOptimizedCmykTestChart(): zvMeasurements() failed.")));
}

TEST_F(TwoStepTest, AnEngineChartWithoutColoursFailsAlsoWithoutAStatus)
{
    MainLogLines log;
    // The engine answers success but makes nothing.
    KLTestFailNextCall("ZVChartCreate", KL_SUCCESS);
    QList<ZVCT::Patch> patches { ZVCT::Patch() };
    EXPECT_FALSE(PocketaChartGenerator::generateRgbTestChart(patches));
    EXPECT_TRUE(patches.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to generate pocketa rgb chart. Num Patches: 0, Error Code: 0")));
    KLTestFailNextCall("ZVColorCorrectionValuesLabCreate", KL_SUCCESS);
    ASSERT_TRUE(PocketaChartGenerator::generateCmykTestChart(patches));
    QList<ZVCT::Patch> second;
    EXPECT_FALSE(PocketaChartGenerator::generateOptimizedCmykTestChart(patches, second));
    EXPECT_TRUE(
        log.contains(QStringLiteral("Failed to generate pocketa correction values. Num Values: 0, Error Code: 0")));
    patches.clear();
    EXPECT_EQ(KLTestLiveHandleCount(), handles);
}

TEST_F(TwoStepTest, ThePrinterDecidesTheChart)
{
    PrinterListUtil::setPrintersForTests({ { QStringLiteral("Ferrant 5120 Studio PS"), QString(), true, true },
        { QStringLiteral("Ferrant 5120 Studio"), QString(), false, true },
        { QStringLiteral("Photo RGB"), QString(), false, false } });
    TestChartInfo chart;
    TestChartWrapper wrapper;
    PocketaPatchSetModel patchSets(&wrapper, nullptr, &chart);
    TestChartModel testCharts(&wrapper, nullptr, &chart);
    PocketaTestChartView page(&patchSets, &testCharts);
    Ui::PocketaTestChartForm& ui = *page.form();
    EXPECT_EQ(ui.cbPrinter->count(), 3);
    EXPECT_EQ(page.colorSpaceState(), -1);
    EXPECT_TRUE(ui.testChartWidget->isHidden());

    int rebuilt = 0;
    QObject::connect(&patchSets, &PatchSetModel::sgUpdateColorPatchesView, [&] { ++rebuilt; });
    page.resize(1130, 835);
    page.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(page.colorSpaceState(), 1);
    const auto shows = [&](const char* picture) {
        const QImage expected = QPixmap(QString::fromLatin1(picture)).toImage();
        return !expected.isNull() && ui.lblColorSpace->pixmap(Qt::ReturnByValue).toImage() == expected;
    };
    EXPECT_TRUE(shows(":/CMYK.png"));
    EXPECT_EQ(WorkflowModel::getCurrentWorkflowType(), 22) << "Ferrant 5120 ... PS";
    EXPECT_EQ(WorkflowModel::getCurrentColorSpace(), 1);
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(chart.patchCount(), 50);
    page.hide();
    page.show();
    EXPECT_EQ(rebuilt, 1) << "the same printer keeps the chart";
    page.on_cbPrinter_activated(QStringLiteral("Ferrant 5120 Studio"));
    EXPECT_EQ(WorkflowModel::getCurrentWorkflowType(), 23);
    EXPECT_EQ(rebuilt, 1);
    page.onUpdateView();
    ASSERT_FALSE(page.previewLabel()->pixmap(Qt::ReturnByValue).isNull());
    const QImage picture = page.grab().toImage();
    EXPECT_EQ(picture.size(), page.size());
    picture.save(artifactPath(QStringLiteral("two-step-chart-page.png")));

    page.on_cbPrinter_activated(QStringLiteral("Photo RGB"));
    EXPECT_EQ(page.colorSpaceState(), 0);
    EXPECT_TRUE(shows(":/RGB.png"));
    EXPECT_EQ(WorkflowModel::getCurrentWorkflowType(), 23);
    EXPECT_EQ(WorkflowModel::getCurrentColorSpace(), 0);
    EXPECT_EQ(rebuilt, 2);
    EXPECT_EQ(chart.testChartType(), 0);
    PrinterListUtil::resetForTests();

    EXPECT_EQ(PocketaTestChartView::imageNames(QStringLiteral("/private/q5chart_XXXXXX"), 3),
        (QStringList { QStringLiteral("/private/q5chart_XXXXXX_1_3.tif"),
            QStringLiteral("/private/q5chart_XXXXXX_2_3.tif"), QStringLiteral("/private/q5chart_XXXXXX_3_3.tif") }));
    EXPECT_EQ(PocketaTestChartView::imageNames(QStringLiteral("/private/q5chart_XXXXXX"), 1),
        QStringList { QStringLiteral("/private/q5chart_XXXXXX.tif") });
}

// Boxes recorded as "title: text"; the print dialog shown to a hook, then cancelled.
class PrintPrompts : public PromptService {
public:
    PrintPrompts() { PromptService::setInstance(this); }
    ~PrintPrompts() override { PromptService::setInstance(nullptr); }
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        boxes << title + QStringLiteral(": ") + text;
        return QMessageBox::Ok;
    }
    int exec(QDialog& dialog) override
    {
        if (qobject_cast<QPrintDialog*>(&dialog)) {
            ++printDialogs;
            if (onPrintDialog)
                onPrintDialog();
        }
        return QDialog::Rejected;
    }
    QStringList boxes;
    int printDialogs = 0;
    std::function<void()> onPrintDialog;
};

// The two-step page on a CMYK printer, in a temporary folder of the test's own.
class TwoStepPrintTest : public TwoStepTest {
protected:
    void SetUp() override
    {
        TwoStepTest::SetUp();
        ASSERT_TRUE(temporary.isValid());
        m_savedTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", temporary.path().toUtf8());
        PrinterListUtil::setPrintersForTests({ { QStringLiteral("Proof CMYK"), QString(), true, true },
            { QStringLiteral("Photo RGB"), QString(), false, false } });
        page = std::make_unique<PocketaTestChartView>(&patchSets, &testCharts);
        page->on_cbPrinter_activated(QStringLiteral("Proof CMYK"));
        ASSERT_EQ(chart.patchCount(), 50);
    }
    void TearDown() override
    {
        page.reset();
        PrinterListUtil::resetForTests();
        if (m_savedTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_savedTemp);
        TwoStepTest::TearDown();
    }
    // The chart laid out again on pages of this height (centimetres, A4 wide); their count.
    int layOutOnPages(double heightCm)
    {
        chart.setUsePaperFormat(false);
        chart.setPageWidthCm(21.0);
        chart.setPageHeightCm(heightCm);
        wrapper.createGenerator(chart);
        return wrapper.getNumberOfPages();
    }
    // Pages as short as three of them need.
    int layOutOnThreePages()
    {
        double height = 29.7;
        while (layOutOnPages(height) < 3 && height > 3)
            height -= 0.5;
        return wrapper.getNumberOfPages();
    }
    // What is left in the test's temporary folder outside the run's marked folder, and in that
    // folder besides its marker.
    QStringList folderEntries() const
    {
        const QFileInfo run(Utilities::temporaryFolder());
        QStringList left;
        for (const QFileInfo& entry :
            QDir(temporary.path()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (entry.absoluteFilePath() != run.absoluteFilePath())
                left << entry.fileName();
        }
        for (const QString& name :
            QDir(run.absoluteFilePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (name != QLatin1String(".run"))
                left << run.fileName() + QLatin1Char('/') + name;
        }
        return left;
    }

    QTemporaryDir temporary;
    TestChartInfo chart;
    TestChartWrapper wrapper;
    PocketaPatchSetModel patchSets { &wrapper, nullptr, &chart };
    TestChartModel testCharts { &wrapper, nullptr, &chart };
    std::unique_ptr<PocketaTestChartView> page;
    PrintPrompts prompts;

private:
    QByteArray m_savedTemp;
};

TEST_F(TwoStepPrintTest, EveryPageIsWrittenInAPrivateFolderThatGoesAfterThePrint)
{
    ASSERT_EQ(layOutOnThreePages(), 3);
    QStringList seen;
    prompts.onPrintDialog = [&] {
        for (const QString& image : page->lastPrintImages()) {
            if (QFileInfo::exists(image) && !QImage(image).isNull())
                seen << image;
        }
    };
    page->on__btnPrint_clicked();
    EXPECT_EQ(prompts.printDialogs, 1);
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join('|').toStdString();
    const QStringList images = page->lastPrintImages();
    ASSERT_EQ(images.size(), 3);
    EXPECT_EQ(seen, images) << "each page written before the print";
    const QFileInfo first(images.first());
    EXPECT_EQ(images, PocketaTestChartView::imageNames(first.absolutePath() + QStringLiteral("/q5chart_XXXXXX"), 3));
    EXPECT_EQ(
        QFileInfo(first.absolutePath()).absolutePath(), QFileInfo(Utilities::temporaryFolder()).absoluteFilePath())
        << "a folder of its own inside the run's folder, not fixed names in the shared one";
    EXPECT_EQ(QFileInfo(Utilities::temporaryFolder()).absolutePath(), QFileInfo(temporary.path()).absoluteFilePath())
        << "the run's folder follows the temporary folder the test set";
    for (const QString& image : images)
        EXPECT_FALSE(QFileInfo::exists(image)) << image.toStdString();
    EXPECT_TRUE(folderEntries().isEmpty()) << folderEntries().join('|').toStdString();
}

TEST_F(TwoStepPrintTest, AChartWithoutPatchesIsNotPrinted)
{
    chart.clearPatches();
    page->on__btnPrint_clicked();
    EXPECT_EQ(prompts.printDialogs, 0);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_TRUE(prompts.boxes.first().startsWith(QStringLiteral("Error: Unable to save images to ")));
    EXPECT_TRUE(prompts.boxes.first().endsWith(QStringLiteral("/q5chart_XXXXXX.tif.")));
    EXPECT_TRUE(folderEntries().isEmpty()) << folderEntries().join('|').toStdString();
}

TEST_F(TwoStepPrintTest, APreviewBeyondTheShrunkChartShowsPageOne)
{
    page->resize(1130, 835);
    page->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(layOutOnThreePages(), 3);
    // The preview writes the layout back into the chart.
    page->onUpdateView();
    ASSERT_EQ(testCharts.pageCount(), 3);
    testCharts.setCurrentPage(3);
    page->onUpdateView();
    ASSERT_EQ(testCharts.currentPage(), 3);
    // Another printer makes the chart anew, on one page, and the page shows it.
    page->on_cbPrinter_activated(QStringLiteral("Photo RGB"));
    ASSERT_EQ(wrapper.getNumberOfPages(), 1);
    EXPECT_EQ(testCharts.currentPage(), 1);
    EXPECT_FALSE(page->previewLabel()->pixmap(Qt::ReturnByValue).isNull());
}

} // namespace
