// The test-chart page, offscreen, on the real model and chart generator, following the simulated
// instruments of the in-process hub.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "BrenloStyleSliderWidget.h"
#include "CopyQuestions.h"
#include "CxfWrapper.h"
#include "DeviceSettings.h"
#include "LabColorValue.h"
#include "MeasurementDeviceNames.h"
#include "PaperFormats.h"
#include "TestChartInfo.h"
#include "TestChartModel.h"
#include "TestChartPageSupport.h"
#include "TestChartView.h"
#include "TestChartWrapper.h"
#include "UnwrittenFiles.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"
#include "ui_TestChartForm.h"

using namespace ChartWrapperTest;
using namespace TestChartPages;

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

class TestChartViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pump();
        WorkflowModel::setCurrentWorkflowType(6, 1);
        fillChart(chart, 1617, 1);
        chart.setTitleString(QStringLiteral("Profiling chart"));
        chart.setMeasurementDevice(1);
        chart.setPaperFormat(2);
        chart.setPaperOrientation(1);
        wrapper.createGenerator(chart);
        page.resize(1100, 760);
    }
    void TearDown() override
    {
        page.hide();
        WorkflowModel::resetForTests();
    }
    void start(int type, int space)
    {
        page.hide();
        WorkflowModel::setCurrentWorkflowType(type, space);
        fillChart(chart, 1617, space);
        page.show();
        pump();
    }

    Ui::TestChartForm& ui() { return *page.form(); }
    // What the page decides; the section panels may be closed around it.
    bool shown(QWidget* widget) { return !widget->isHidden(); }
    QPixmap preview() { return page.previewLabel()->pixmap(Qt::ReturnByValue); }
    qint64 previewKey() { return preview().cacheKey(); }

    ScriptedPrompts prompts;
    TestChartWrapper wrapper;
    TestChartInfo chart;
    TestChartModel model { &wrapper, CxfWrapper::getInstance(), &chart };
    TestChartView page { &model };
};

TEST_F(TestChartViewTest, ConstructionSetsUpTheForm)
{
    EXPECT_EQ(page.objectName(), QStringLiteral("_testChartView"));
    EXPECT_EQ(ui()._testChartLabel->text(), QStringLiteral("Default test chart"));
    EXPECT_TRUE(ui()._easyModePrinterSelectWidget->isHidden());
    EXPECT_TRUE(ui()._deviceLabel->isHidden());
    EXPECT_TRUE(ui()._patchWidthWarningLabel->isHidden());
    EXPECT_EQ(ui()._testChartSizeComboBox->currentText(), QStringLiteral("Medium"));
    EXPECT_EQ(ui()._testChartSizeComboBox->itemText(0), QStringLiteral("Small "));
    EXPECT_EQ(ui()._reflectionContainerWidget->widget(), page.previewLabel());
    EXPECT_EQ(page.currentDevice(), MeasurementDeviceUnknown);
    // The instruments of the workflow, in kind order.
    ASSERT_EQ(ui().deviceTypeComboBox->count(), 9);
    EXPECT_EQ(ui().deviceTypeComboBox->itemText(1), QStringLiteral("Spectrel 2"));
}

TEST_F(TestChartViewTest, ShownPageRendersTheChartAndFollowsItsControls)
{
    start(6, 1);
    EXPECT_EQ(ui()._testChartLabel->text(), QStringLiteral("Profiling chart"));
    EXPECT_EQ(ui().deviceTypeComboBox->currentText(), QStringLiteral("Spectrel 2"));
    EXPECT_EQ(ui().paperFormatComboBox->currentText(), paperFormatNames(true).value(2));
    EXPECT_EQ(ui()._pageLabel->text(), QStringLiteral("Page 1 of %1").arg(std::max(1, model.pageCount())));
    EXPECT_FALSE(preview().isNull());
    EXPECT_FLOAT_EQ(ui()._patchWidthSlider->lowerLimit(), float(model.minimumPatchWidth()));
    EXPECT_FLOAT_EQ(ui()._patchWidthSlider->upperLimit(), float(model.maximumPatchWidth()));
    EXPECT_FLOAT_EQ(ui()._patchHeightSlider->upperLimit(), float(model.maximumPatchHeight()));
    EXPECT_EQ(ui().paperDimensionUnitsComboBox->currentText(), QStringLiteral("mm"));
    // The three sections opened, as the user finds them after opening them once.
    for (QPushButton* section : { ui().deviceSetupButton, ui().paperSetupButton, ui().patchLayoutButton }) {
        section->click();
        if (!section->isChecked())
            section->click();
    }
    EXPECT_TRUE(WorkflowSettings::instance()->paperNodeExpanded());
    page.grab().save(artifactPath(QStringLiteral("test-chart-page.png")));

    // Each change renders the preview again; smaller paper or larger patches need more pages.
    const int a4Pages = model.pageCount();
    qint64 key = previewKey();
    const auto changed = [&](const char* what) {
        const qint64 now = previewKey();
        EXPECT_NE(now, key) << what;
        key = now;
    };
    activate(ui().paperFormatComboBox, paperFormatNames(true).value(2 + 1)); // A5
    changed("paper");
    EXPECT_EQ(chart.paperFormat(), 3);
    EXPECT_NE(model.pageCount(), a4Pages);
    EXPECT_EQ(ui()._pageLabel->text(), QStringLiteral("Page 1 of %1").arg(std::max(1, model.pageCount())));
    ui()._portraitButton->click();
    changed("orientation");
    ui()._topMarginSlider->dataChanged(30.0f);
    changed("margin");
    EXPECT_DOUBLE_EQ(chart.printMarginTop(), 30.0);
    const int beforePatch = model.pageCount();
    ui()._patchWidthSlider->dataChanged(float(model.maximumPatchWidth()));
    changed("patch width");
    EXPECT_FALSE(ui().patchLayoutDefaultCheckBox->isChecked());
    EXPECT_GE(model.pageCount(), beforePatch);
    EXPECT_EQ(ui()._pageLabel->text(), QStringLiteral("Page 1 of %1").arg(std::max(1, model.pageCount())));

    // Inches: every length is shown again in the new unit.
    activate(ui().paperDimensionUnitsComboBox, QStringLiteral("in"));
    EXPECT_EQ(chart.dimensionUnit(), 0);
    EXPECT_EQ(ui()._unitLabelTop->text(), QStringLiteral("in"));
    EXPECT_EQ(ui()._topMarginSlider->numDecimal(), 3);
    EXPECT_NEAR(ui()._topMarginSlider->data(), 30.0 / 25.4, 0.001);
    EXPECT_EQ(ui().paperFormatComboBox->currentText(), paperFormatNames(false).value(3));

    // Paging stays within the chart.
    model.setCurrentPage(1);
    ui().pageBackButton->click();
    EXPECT_EQ(model.currentPage(), 1);
    for (int i = 0; i < model.pageCount() + 2; ++i)
        ui().pageForwardButton->click();
    EXPECT_EQ(model.currentPage(), std::max(1, model.pageCount()));
}

TEST_F(TestChartViewTest, CustomPaperShowsItsSizeRows)
{
    chart.setMeasurementDevice(5);
    chart.setPaperOrientation(0);
    start(6, 1);
    activate(ui().paperFormatComboBox, ui().paperFormatComboBox->itemText(0));
    EXPECT_EQ(chart.paperFormat(), 0);
    EXPECT_TRUE(shown(ui()._paperWidthSlider));
    EXPECT_FALSE(shown(ui()._portraitButton));
    ui()._paperWidthSlider->dataChanged(200.0f);
    EXPECT_DOUBLE_EQ(model.paperWidth(), 200.0);
    EXPECT_TRUE(
        ui().paperFormatComboBox->itemText(0).endsWith(QStringLiteral("  200 x %1 mm").arg(model.paperHeight())))
        << ui().paperFormatComboBox->itemText(0).toStdString();
    // A height slider standing on its lower limit and showing it as zero gives a height of 0.
    // (Held, so the layout that follows does not write the generator's page size back.)
    model.holdColorPatchesUpdate = true;
    ui()._paperHeightSlider->setUseZeroValueAsFirstValue(true);
    ui()._paperHeightSlider->setData(ui()._paperHeightSlider->lowerLimit());
    ui()._paperWidthSlider->dataChanged(280.0f);
    EXPECT_DOUBLE_EQ(chart.pageHeight(), 0.0);
    model.holdColorPatchesUpdate = false;
}

TEST_F(TestChartViewTest, VisibilityFollowsInstrumentAndWorkflow)
{
    struct Type {
        int type;
        int space;
    };
    for (const Type& t : { Type { 6, 1 }, Type { 6, 3 }, Type { 5, 0 }, Type { 13, 1 }, Type { 8, 1 } }) {
        start(t.type, t.space);
        for (int kind = 0; kind <= 8; ++kind) {
            SCOPED_TRACE(QStringLiteral("type %1 space %2 kind %3").arg(t.type).arg(t.space).arg(kind).toStdString());
            model.testChartSaved = false;
            chart.setTightMarginsEnabled(false);
            chart.setBarCodeEnabled(false);
            model.setMeasurementDevice(MeasurementDevice(kind));
            const bool reader = kind >= 5 && t.type != 5;
            EXPECT_EQ(shown(ui().MModeWidget), kind == 3 && t.type != 13);
            EXPECT_EQ(shown(ui().dscaBarCodeEnabledCheckBox), reader);
            EXPECT_EQ(shown(ui().dscaTightMarginsEnabledCheckBox), reader);
            EXPECT_EQ(shown(ui().headerLengthZid), reader);
            EXPECT_EQ(shown(ui().legacyChartWidget), kind == 1 && t.type != 8);
            EXPECT_EQ(shown(ui()._btnPrint), t.space <= 1 && t.type != 13);
            EXPECT_FALSE(shown(ui().lblSaveSettings));
            EXPECT_TRUE(ui()._btnSaveAs->isEnabled());

            // The bar code of an unsaved chart gates printing and saving images.
            ui().dscaBarCodeEnabledCheckBox->setChecked(true);
            emit ui().dscaBarCodeEnabledCheckBox->released();
            EXPECT_EQ(shown(ui().lblSaveSettings), reader);
            EXPECT_EQ(ui()._btnPrint->isEnabled(), !reader);
            EXPECT_EQ(ui()._btnSaveAs->isEnabled(), !reader);
            model.testChartSaved = true;
            model.onUpdateViewAndControls();
            EXPECT_FALSE(shown(ui().lblSaveSettings));
            EXPECT_TRUE(ui()._btnPrint->isEnabled());
            // Tight margins switch the bar code off and lock its box.
            ui().dscaTightMarginsEnabledCheckBox->setChecked(true);
            emit ui().dscaTightMarginsEnabledCheckBox->released();
            EXPECT_FALSE(chart.barCodeEnabled());
            EXPECT_FALSE(ui().dscaBarCodeEnabledCheckBox->isEnabled());
        }
    }
    EXPECT_EQ(
        ui().lblSaveSettings->text(), QStringLiteral("Saving your settings is required before printing test chart"));
}

TEST_F(TestChartViewTest, PatchWarningsAndTheDualScanReset)
{
    start(6, 1);
    chart.setMeasurementMode(2);
    model.setMeasurementDevice(MeasurementDeviceRailvo2);
    ASSERT_TRUE(shown(ui().MModeWidget));
    EXPECT_TRUE(ui().dualScan->isChecked());
    ui()._patchHeightSlider->dataChanged(7.4f);
    EXPECT_TRUE(shown(ui()._patchHeightWarningLabel));
    EXPECT_EQ(ui()._patchHeightWarningLabel->text(),
        QStringLiteral("The chosen value is below the recommended minimum patch height of 7.5 mm. This setting may "
                       "have a negative impact on the reliability of your measurements."));
    // Leaving dual scan resets the sizes to the minimum, without the allowance now.
    ui().singleScan->click();
    EXPECT_EQ(chart.measurementMode(), 1);
    EXPECT_FALSE(chart.usePatchSettingDefaults());
    EXPECT_NEAR(model.patchHeight(), model.minimumPatchHeight(), 0.01);
    ui()._patchHeightSlider->dataChanged(7.4f);
    EXPECT_FALSE(shown(ui()._patchHeightWarningLabel)) << "7 mm in single scan";
    // Spot and single scan keep the size.
    const double percent = chart.patchSizeWidthPercent();
    ui().spotMode->click();
    EXPECT_EQ(chart.measurementMode(), 3);
    EXPECT_DOUBLE_EQ(chart.patchSizeWidthPercent(), percent);

    // The first-generation hand-held in inches: the width threshold is 10 mm.
    model.setMeasurementDevice(MeasurementDeviceSpectrel);
    activate(ui().paperDimensionUnitsComboBox, QStringLiteral("in"));
    ui()._patchWidthSlider->dataChanged(0.38f);
    EXPECT_TRUE(ui()._patchWidthWarningLabel->text().contains(QStringLiteral("of 0.394 in.")))
        << ui()._patchWidthWarningLabel->text().toStdString();
}

TEST_F(TestChartViewTest, TooSmallPatchesAreEnlargedOnceOutsidePrinterQA)
{
    for (int type : { 6, 13 }) {
        SCOPED_TRACE(type);
        start(type, 1);
        chart.setMeasurementMode(2);
        model.setMeasurementDevice(MeasurementDeviceRailvo2);
        prompts.dialogs.clear();
        const double lowest = model.minimumPatchHeight();
        const double narrowest = model.minimumPatchWidth();
        // A loaded chart with patches at the generator's minimum, below minimum plus allowance.
        chart.setUsePatchSettingDefaults(false);
        chart.setPatchSizeHeightValue(lowest);
        chart.setPatchSizeWidthValue(narrowest);
        model.setPatchHeightPercent(lowest);
        model.setPatchWidthPercent(narrowest);
        model.onTestChartInfoUpdated();
        const QString message = QStringLiteral("The patch size in the selected test chart is too small.");
        if (type == 6) {
            EXPECT_EQ(prompts.dialogsSaying(message), 1);
            EXPECT_TRUE(prompts.dialogs.value(0).contains(QStringLiteral(
                "Velquor will adjusted the patch size of your test chart to meet the device requirements.")));
            EXPECT_NEAR(model.effectivePatchHeight(), lowest + 0.5, 0.02);
            EXPECT_NEAR(model.effectivePatchWidth(), narrowest + 2.0, 0.02);
        } else {
            EXPECT_EQ(chart.measurementMode(), 1) << "printer QA reads single scan";
            EXPECT_EQ(prompts.dialogsSaying(message), 0);
            EXPECT_NEAR(ui()._patchHeightSlider->data(), lowest, 0.01);
            EXPECT_TRUE(shown(ui()._patchHeightWarningLabel));
        }
    }
}

TEST_F(TestChartViewTest, ChoosingAnInstrumentByName)
{
    start(6, 1);
    activate(ui().deviceTypeComboBox, QStringLiteral("Railvo"));
    EXPECT_EQ(chart.measurementDevice(), 2);
    EXPECT_EQ(page.currentDevice(), MeasurementDeviceRailvo);
    activate(ui().deviceTypeComboBox, QStringLiteral("no such instrument"));
    EXPECT_EQ(chart.measurementDevice(), 0);

    // Printer QA: a 72-patch wedge for the readers of even kinds is printed upright.
    fillChart(chart, 72, 1);
    chart.setControlWedge(true);
    start(13, 1);
    struct Case {
        const char* name;
        int patches;
        int orientation;
    };
    for (const Case& c : { Case { "Sheetra XL", 72, 0 }, Case { "Sheetra XL", 71, 1 }, Case { "Sheetra", 72, 1 } }) {
        fillChart(chart, c.patches, 1);
        activate(ui().deviceTypeComboBox, QString::fromLatin1(c.name));
        EXPECT_EQ(chart.paperOrientation(), c.orientation) << c.name << " " << c.patches;
    }
}

TEST_F(TestChartViewTest, ReturnStopsAtThePage)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&page, &press);
    EXPECT_TRUE(press.isAccepted());
}

class TestChartInstrumentTest : public TestChartViewTest {
protected:
    SimInstruments instruments;
};

TEST_F(TestChartInstrumentTest, AttachedInstrumentsBecomeTheChartsInstrument)
{
    start(6, 1);
    auto& handHeld = instruments.spectrel("/sim/spectrel");
    handHeld.plug();
    pump();
    EXPECT_EQ(chart.measurementDevice(), 1);
    EXPECT_EQ(ui().deviceTypeComboBox->currentText(), QStringLiteral("Spectrel 2"));
    EXPECT_TRUE(shown(ui().legacyChartWidget));
    EXPECT_TRUE(ui().legacyChartWidget->isEnabled()) << "the simulated hand-held has its UV LED";
    instruments.remove("/sim/spectrel");

    struct Case {
        const char* label;
        std::function<::Instruments::SimulatedInstrument&()> make;
        int kind;
        bool legacy;
    };
    const Case cases[] = {
        { "table B",
            [&]() -> ::Instruments::SimulatedInstrument& { return instruments.railvo("/sim/railvo", "B", true); }, 2,
            false } // namespace
        ,
        { "table E with UV",
            [&]() -> ::Instruments::SimulatedInstrument& { return instruments.railvo("/sim/railvo", "E", true); }, 3,
            false },
        { "table E without UV",
            [&]() -> ::Instruments::SimulatedInstrument& { return instruments.railvo("/sim/railvo", "E", false); }, 3,
            true },
        { "reader",
            [&]() -> ::Instruments::SimulatedInstrument& { return instruments.sheetra("/sim/sheetra", false, false); },
            5, false },
        { "reader XL",
            [&]() -> ::Instruments::SimulatedInstrument& { return instruments.sheetra("/sim/sheetra", false, true); },
            6, false },
        { "reader M1",
            [&]() -> ::Instruments::SimulatedInstrument& { return instruments.sheetra("/sim/sheetra", true, false); },
            7, false },
        { "reader M1 XL",
            [&]() -> ::Instruments::SimulatedInstrument& { return instruments.sheetra("/sim/sheetra", true, true); }, 8,
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        chart.setUseLegacyTestChart(false);
        auto& sim = c.make();
        sim.plug();
        pump();
        EXPECT_EQ(chart.measurementDevice(), c.kind);
        EXPECT_EQ(page.currentDevice(), MeasurementDevice(c.kind));
        EXPECT_EQ(chart.useLegacyTestChart(), c.legacy);
        EXPECT_TRUE(page.connectedDevices().contains(MeasurementDevice(c.kind)));
        page.grab().save(artifactPath(QStringLiteral("test-chart-kind-%1.png").arg(c.kind)));
        const int before = page.connectedDevices().size();
        instruments.remove(sim.devicePath());
        EXPECT_EQ(page.connectedDevices().size(), before - 1) << "detaching removes one entry";
        EXPECT_EQ(chart.measurementDevice(), c.kind) << "the chart keeps its instrument";
    }

    // The first-generation hand-held and the kinds nothing is attached for.
    auto& first = instruments.spectrel("/sim/spectrel1", false);
    first.plug();
    pump();
    EXPECT_EQ(chart.measurementDevice(), 0);
    page.grab().save(artifactPath(QStringLiteral("test-chart-kind-0.png")));
    model.setMeasurementDevice(MeasurementDeviceSpectrel2);
    page.grab().save(artifactPath(QStringLiteral("test-chart-kind-1.png")));
    model.setMeasurementDevice(MeasurementDeviceRailvoCompatibility);
    page.grab().save(artifactPath(QStringLiteral("test-chart-kind-4.png")));

    // Hidden, the page follows no controller.
    page.hide();
    const QList<MeasurementDevice> kept = page.connectedDevices();
    auto& late = instruments.sheetra("/sim/late", true, true);
    late.plug();
    pump();
    EXPECT_EQ(page.connectedDevices(), kept);
    EXPECT_EQ(chart.measurementDevice(), 4);
}

TEST_F(TestChartInstrumentTest, TheInstrumentTheUserChoseStaysWhenThePageComesBack)
{
    // The scanning table and the hand-held both plugged; the user lays the chart out for the table.
    start(6, 1);
    auto& table = instruments.railvo("/sim/kept-railvo", "E", true);
    auto& handHeld = instruments.spectrel("/sim/kept-spectrel");
    table.plug();
    handHeld.plug();
    pump();
    EXPECT_EQ(chart.measurementDevice(), int(MeasurementDeviceSpectrel2)) << "the instrument plugged last";
    activate(ui().deviceTypeComboBox, QStringLiteral("Railvo 2"));
    ASSERT_EQ(chart.measurementDevice(), int(MeasurementDeviceRailvo2));
    wrapper.createGenerator(chart);
    const int pages = wrapper.getNumberOfPages();

    // On to the Measurement step and back, twice: the page is hidden and shown again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        page.hide();
        pump();
        page.show();
        pump();
        EXPECT_EQ(chart.measurementDevice(), int(MeasurementDeviceRailvo2));
        EXPECT_EQ(page.currentDevice(), MeasurementDeviceRailvo2);
        EXPECT_EQ(ui().deviceTypeComboBox->currentText(), QStringLiteral("Railvo 2"));
        wrapper.createGenerator(chart);
        EXPECT_EQ(wrapper.getNumberOfPages(), pages) << "the printed chart's pages";
    }

    // Plugged anew, an instrument is taken again.
    instruments.remove("/sim/kept-spectrel");
    pump();
    auto& again = instruments.spectrel("/sim/kept-spectrel-2");
    again.plug();
    pump();
    EXPECT_EQ(chart.measurementDevice(), int(MeasurementDeviceSpectrel2));
}

// Every patch of the chart read in this condition, as a hand-held's single scan leaves it.
void measureWhole(TestChartInfo& chart, eIlluminationMode condition)
{
    for (ZVCT::Patch& patch : chart.patches())
        patch.addMeasuredColor(condition, new ZVCT::LabColorValue(50, 0, 0, kZVIlluminantD50, kZVObserver2Degree));
}

// The box as the user sees it, from the title and text the page gave the prompt service.
void saveBoxPicture(const QString& shown, const QString& name)
{
    const int colon = shown.indexOf(QStringLiteral(": "));
    QMessageBox box(
        QMessageBox::Question, shown.left(colon), shown.mid(colon + 2), QMessageBox::Yes | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    box.show();
    pump();
    EXPECT_TRUE(box.grab().save(artifactPath(name)));
}

// With the hand-held and the scanning table plugged, a chart measured by the hand-held's single
// scan and another instrument chosen under Device setup: the chart would be laid out again for the
// table's sheets, so the user is asked first, as for a new chart size. Cancel (the default, and a
// box closed) keeps the instrument choice, the chart's layout and its readings; Yes lays the chart
// out for the table without the readings and takes the ticks of what was made of them. A chart not
// measured yet is laid out again without a question. Before, the chart was laid out again at once,
// kept the hand-held's readings and the Measurement and ICC Profile ticks.
TEST_F(TestChartInstrumentTest, AnotherInstrumentAsksBeforeTheMeasurementsGo)
{
    qRegisterMetaType<eWorkflowStep>("eWorkflowStep");
    start(6, 1);
    auto& table = instruments.railvo("/sim/asked-railvo", "E", true);
    auto& handHeld = instruments.spectrel("/sim/asked-spectrel");
    table.plug();
    handHeld.plug();
    pump();
    ASSERT_EQ(chart.measurementDevice(), int(MeasurementDeviceSpectrel2));
    wrapper.createGenerator(chart);
    const int handHeldPages = wrapper.getNumberOfPages();
    const QString question = QStringLiteral("the measurements of the chart printed before are discarded");

    struct Case {
        const char* name;
        bool measured;
        QList<QMessageBox::StandardButton> answers;
        int boxes;
        bool laidOutAgain;
    };
    const Case cases[] = {
        { "measured, Cancel", true, { QMessageBox::Cancel }, 1, false },
        { "measured, box closed", true, { QMessageBox::Escape }, 1, false },
        { "measured, Yes", true, { QMessageBox::Yes }, 1, true },
        { "not measured", false, {}, 0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (chart.measurementDevice() != int(MeasurementDeviceSpectrel2)) {
            ui().deviceTypeComboBox->setCurrentText(QStringLiteral("Spectrel 2"));
            activate(ui().deviceTypeComboBox, QStringLiteral("Spectrel 2"));
        }
        ASSERT_EQ(chart.measurementDevice(), int(MeasurementDeviceSpectrel2));
        chart.clearMeasurements();
        if (c.measured)
            measureWhole(chart, eIlluminationM0);
        prompts.boxes.clear();
        prompts.answers = c.answers;
        QSignalSpy ticks(&page, &TestChartView::sgWorkflowStepSetGreen);
        QSignalSpy updated(&model, &TestChartModel::sgTestChartInfoUpdated);

        ui().deviceTypeComboBox->setCurrentText(QStringLiteral("Railvo 2"));
        activate(ui().deviceTypeComboBox, QStringLiteral("Railvo 2"));
        pump();

        ASSERT_EQ(prompts.boxes.size(), c.boxes);
        if (c.boxes) {
            EXPECT_TRUE(prompts.boxes.first().contains(question)) << prompts.boxes.first().toStdString();
            if (c.answers.first() == QMessageBox::Cancel)
                saveBoxPicture(prompts.boxes.first(), QStringLiteral("test-chart-another-instrument-asks.png"));
        }
        wrapper.createGenerator(chart);
        const auto untickedStep = [&ticks](eWorkflowStep step) {
            return std::any_of(ticks.cbegin(), ticks.cend(), [step](const QList<QVariant>& tick) {
                return tick.at(0).toInt() == int(step) && !tick.at(1).toBool();
            });
        };
        if (c.laidOutAgain) {
            EXPECT_EQ(chart.measurementDevice(), int(MeasurementDeviceRailvo2));
            EXPECT_EQ(ui().deviceTypeComboBox->currentText(), QStringLiteral("Railvo 2"));
            EXPECT_NE(wrapper.getNumberOfPages(), handHeldPages) << "laid out for the table's sheets";
            EXPECT_FALSE(chart.hasAnyMeasurement()) << "the hand-held's readings kept for the table's layout";
        } else {
            EXPECT_EQ(chart.measurementDevice(), int(MeasurementDeviceSpectrel2));
            EXPECT_EQ(ui().deviceTypeComboBox->currentText(), QStringLiteral("Spectrel 2"));
            EXPECT_EQ(wrapper.getNumberOfPages(), handHeldPages);
            EXPECT_TRUE(chart.hasMeasurements());
        }
        // Only readings that went take the ticks and the profile page's view with them.
        const bool cleared = c.measured && c.laidOutAgain;
        EXPECT_EQ(untickedStep(eStepMeasurement), cleared);
        EXPECT_EQ(untickedStep(eStepIccProfile), cleared);
        EXPECT_EQ(!updated.isEmpty(), cleared);
        // A new layout is not printed yet, measured or not.
        EXPECT_EQ(untickedStep(eStepTestChart), c.laidOutAgain);
        if (c.laidOutAgain) {
            EXPECT_TRUE(chart.isLayoutUnprinted());
        }
    }
    page.grab().save(artifactPath(QStringLiteral("test-chart-another-instrument-chosen.png")));

    // An instrument plugged while a measured chart is laid out for another keeps the chart as it is;
    // the choice under Device setup is the way to it, and it asks.
    chart.clearMeasurements();
    measureWhole(chart, eIlluminationM2);
    prompts.boxes.clear();
    auto& reader = instruments.sheetra("/sim/asked-sheetra", true, false);
    reader.plug();
    pump();
    EXPECT_EQ(chart.measurementDevice(), int(MeasurementDeviceRailvo2));
    EXPECT_TRUE(chart.hasMeasurements());
    EXPECT_TRUE(page.connectedDevices().contains(MeasurementDeviceSheetra2));
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join('\n').toStdString();
}

// A chart file loaded on the Test Chart step over a chart with readings (here the chart's own
// file, saved before it was measured), by each road to the page's load: it asks as a layout change
// does. Cancel keeps the chart, its readings and the ticks; Yes loads the file and takes the ticks
// of what was made of the readings. A chart without readings loads without a question. Before,
// the file was loaded at once and the readings were gone.
TEST_F(TestChartViewTest, AChartFileLoadedOverReadingsAsksFirst)
{
    qRegisterMetaType<eWorkflowStep>("eWorkflowStep");
    start(6, 1);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("Own chart.txf"));
    ASSERT_TRUE(model.saveTestChart(file, QStringLiteral("Test chart files (*.txf)")));
    const QString question = QStringLiteral("the measurements of the chart printed before are discarded");
    struct Case {
        const char* name;
        bool measured;
        QList<QMessageBox::StandardButton> answers;
        bool asks;
        bool loads;
    };
    const Case cases[] = {
        { "measured, Cancel", true, { QMessageBox::Cancel }, true, false },
        { "measured, box closed", true, { QMessageBox::Escape }, true, false },
        { "measured, Yes", true, { QMessageBox::Yes }, true, true },
        { "not measured", false, {}, false, true },
    };
    const std::function<bool()> roads[] = {
        [&] { return page.onTestChartDropped(file); },
        [&] { return page.onLoadInTestChartPage(file); },
    };
    for (const Case& c : cases) {
        for (const auto& road : roads) {
            SCOPED_TRACE(c.name);
            chart.setTitleString(QStringLiteral("Profiling chart"));
            chart.clearMeasurements();
            if (c.measured)
                measureWhole(chart, eIlluminationM2);
            const QString title = chart.titleString();
            prompts.boxes.clear();
            prompts.answers = c.answers;
            QSignalSpy ticks(&page, &TestChartView::sgWorkflowStepSetGreen);

            EXPECT_EQ(road(), c.loads);

            const QStringList asked = prompts.boxes.filter(question);
            EXPECT_EQ(asked.size(), c.asks ? 1 : 0) << prompts.boxes.join('\n').toStdString();
            const auto ticked = [&ticks](eWorkflowStep step, bool on) {
                return std::any_of(ticks.cbegin(), ticks.cend(), [step, on](const QList<QVariant>& tick) {
                    return tick.at(0).toInt() == int(step) && tick.at(1).toBool() == on;
                });
            };
            EXPECT_EQ(chart.hasAnyMeasurement(), c.measured && !c.loads);
            EXPECT_EQ(chart.titleString(), c.loads ? QStringLiteral("Own chart") : title);
            EXPECT_EQ(ticked(eStepMeasurement, false), c.measured && c.loads);
            EXPECT_EQ(ticked(eStepIccProfile, false), c.measured && c.loads);
            EXPECT_EQ(ticked(eStepTestChart, true), c.loads);
        }
    }
}

// A dropped chart file is opened once: the copy kept in the assets is the file the page loaded. A
// FIFO under the name is refused at once with the reason, and no copy is offered.
TEST_F(TestChartViewTest, ADroppedChartFileIsReadThroughOneOpen)
{
    start(6, 1);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(model.saveTestChart(
        folder.filePath(QStringLiteral("Own chart.txf")), QStringLiteral("Test chart files (*.txf)")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("pipe.txf"))).constData(), 0600), 0);
    struct Case {
        const char* name;
        bool loads;
        const char* box;
    };
    for (const Case& c : { Case { "Own chart.txf", true, nullptr },
             Case { "pipe.txf", false, "The file pipe.txf is not read: it is no plain file" } }) {
        SCOPED_TRACE(c.name);
        chart.setTitleString(QStringLiteral("Profiling chart"));
        const QString dropped = folder.filePath(QLatin1String(c.name));
        const QString copy = WorkspaceUtilities::getTestChartsFolder(TestChartColorSpaceCMYK) + QLatin1String(c.name);
        QFile::remove(copy);
        CopyQuestions questions;
        prompts.boxes.clear();
        VelquorTest::OpenWatch watch(QFile::encodeName(dropped).toStdString());
        ASSERT_TRUE(watch.ready());
        EXPECT_EQ(page.onTestChartDropped(dropped), c.loads);
        EXPECT_EQ(watch.opens(), 1);
        if (c.loads) {
            EXPECT_EQ(questions.asked.size(), 1) << questions.asked.join('\n').toStdString();
            QFile kept(copy), original(dropped);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), original.readAll());
            EXPECT_EQ(chart.titleString(), QStringLiteral("Own chart"));
            EXPECT_EQ(ui()._testChartLabel->text(), QStringLiteral("Own chart"));
        } else {
            EXPECT_TRUE(questions.asked.isEmpty()) << questions.asked.join('\n').toStdString();
            EXPECT_EQ(prompts.boxes.filter(QLatin1String(c.box)).size(), 1) << prompts.boxes.join('\n').toStdString();
            EXPECT_FALSE(QFile::exists(copy));
            EXPECT_EQ(chart.titleString(), QStringLiteral("Profiling chart"));
        }
    }
}

TEST_F(TestChartInstrumentTest, OpticalBrightenerWorkflowTakesTheReaderInstead)
{
    start(8, 1);
    struct Case {
        const char* label;
        std::function<::Instruments::SimulatedInstrument&()> make;
        int kind;
        bool recorded;
    };
    const Case cases[] = {
        { "hand-held 1",
            [&]() -> ::Instruments::SimulatedInstrument& { return instruments.spectrel("/sim/obc-spectrel", false); },
            5, false },
        { "table B",
            [&]() -> ::Instruments::SimulatedInstrument& { return instruments.railvo("/sim/obc-railvo", "B", true); },
            5, false },
        { "table E",
            [&]() -> ::Instruments::SimulatedInstrument& { return instruments.railvo("/sim/obc-railvo2", "E", true); },
            3, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        chart.setMeasurementDevice(1);
        auto& sim = c.make();
        sim.plug();
        pump();
        EXPECT_EQ(chart.measurementDevice(), c.kind);
        EXPECT_EQ(page.connectedDevices().contains(MeasurementDevice(c.kind)), c.recorded);
        if (!c.recorded) {
            EXPECT_EQ(page.currentDevice(), MeasurementDeviceUnknown);
        }
        instruments.remove(sim.devicePath());
    }
}

// Each workflow of a start takes an instrument that is plugged, whatever an earlier one chose or
// measured in; where none of its instruments is plugged the page says which to plug.
TEST_F(TestChartInstrumentTest, ANewWorkflowTakesAPluggedInstrumentWhateverTheLastOneChose)
{
    // As the main window begins a new workflow: the chart initialised for it before the page shows.
    const auto begin = [this](int type) {
        page.hide();
        pump();
        WorkflowModel::setCurrentWorkflowType(type, 1);
        fillChart(chart, 1617, 1);
        model.initializeForWorkflow();
        page.show();
        pump();
    };
    struct Case {
        const char* label;
        std::vector<std::function<::Instruments::SimulatedInstrument&()>> plugged;
        // What the user chose on the profiling page, by name; empty: what the page took.
        QString chosen;
        int obcKind;
        bool noteShown;
    };
    const Case cases[] = {
        { "hand-held", { [&]() -> ::Instruments::SimulatedInstrument& { return instruments.spectrel("/sim/n-s"); } },
            QString(), 1, false },
        { "hand-held, the table chosen",
            { [&]() -> ::Instruments::SimulatedInstrument& { return instruments.spectrel("/sim/n-s"); },
                [&]() -> ::Instruments::SimulatedInstrument& { return instruments.railvo("/sim/n-r", "B", true); } },
            QStringLiteral("Railvo"), 1, false },
        { "hand-held, the reader chosen",
            { [&]() -> ::Instruments::SimulatedInstrument& { return instruments.spectrel("/sim/n-s"); } },
            QStringLiteral("Sheetra"), 1, false },
        { "first-generation hand-held",
            { [&]() -> ::Instruments::SimulatedInstrument& { return instruments.spectrel("/sim/n-s1", false); } },
            QString(), 5, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> paths;
        for (const auto& make : c.plugged) {
            auto& sim = make();
            sim.plug();
            paths.push_back(sim.devicePath());
        }
        pump();
        // Profiling: the user picks an instrument and measures in single scan, which the measuring
        // page writes into the chart.
        begin(6);
        if (!c.chosen.isEmpty())
            activate(ui().deviceTypeComboBox, c.chosen);
        chart.setMeasurementMode(1);

        begin(8);
        EXPECT_EQ(chart.measurementDevice(), c.obcKind);
        EXPECT_EQ(ui().deviceTypeComboBox->currentText(), allMeasurementDeviceNames().value(c.obcKind));
        EXPECT_EQ(chart.measurementMode(), 2) << "the chart's own measuring mode";
        auto* note = page.findChild<QLabel*>(QStringLiteral("_instrumentNotConnectedLabel"));
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(shown(note), c.noteShown);
        if (c.noteShown) {
            EXPECT_EQ(note->text(),
                QStringLiteral("Sheetra is not connected. Connect it to your computer, or choose the instrument "
                               "you have."));
            page.grab().save(artifactPath(QStringLiteral("test-chart-obc-instrument-missing.png")));
        }
        for (const std::string& path : paths)
            instruments.remove(path);
    }
}

// A workflow's instrument is settled as it starts, before its Test Chart page was ever shown: the
// Measurement step, reached first from the step bar, shows the page of the plugged instrument, in
// every printer workflow. Hidden, the page follows the controllers no longer. Before, the chart
// kept the last workflow's instrument (an OBC chart the reader's) until the Test Chart page showed.
TEST_F(TestChartInstrumentTest, ANewWorkflowSettlesItsInstrumentBeforeItsPageIsShown)
{
    struct Case {
        const char* label;
        std::function<::Instruments::SimulatedInstrument&()> make;
        int kind; // in every workflow but OBC
        int obcKind;
    };
    const Case cases[] = {
        { "hand-held", [&]() -> ::Instruments::SimulatedInstrument& { return instruments.spectrel("/sim/s-s"); }, 1,
            1 },
        { "table E", [&]() -> ::Instruments::SimulatedInstrument& { return instruments.railvo("/sim/s-r", "E", true); },
            3, 3 },
        { "first-generation hand-held",
            [&]() -> ::Instruments::SimulatedInstrument& { return instruments.spectrel("/sim/s-s1", false); }, 0, 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto& sim = c.make();
        sim.plug();
        pump();
        for (int type : { 5, 6, 7, 8, 9, 13 }) {
            SCOPED_TRACE(type);
            page.hide();
            pump();
            model.setMeasurementDevice(MeasurementDeviceSheetra2XL);
            WorkflowModel::setCurrentWorkflowType(type, 1);
            fillChart(chart, 1617, 1);
            model.initializeForWorkflow();
            pump();
            const int kind = type == 8 ? c.obcKind : c.kind;
            EXPECT_EQ(chart.measurementDevice(), kind);
            auto& late = instruments.sheetra("/sim/s-late", true, true);
            late.plug();
            pump();
            EXPECT_EQ(chart.measurementDevice(), kind) << "the hidden page followed a controller";
            instruments.remove(late.devicePath());
            pump();
        }
        instruments.remove(sim.devicePath());
        pump();
    }
}

// An instrument replaced by another model on the same controller while the page is hidden (on
// to the Measurement step and back) is counted no longer once the page is shown: the new one is
// the page's and the chart's, and once it is unplugged too the page counts none and says the chart's
// instrument is not connected. Before, the replaced one was still counted and the note stayed hidden.
TEST_F(TestChartInstrumentTest, AnInstrumentReplacedWhileHiddenIsGoneWhenShown)
{
    using Make = std::function<::Instruments::SimulatedInstrument&()>;
    struct Case {
        const char* name;
        Make before;
        Make after;
        MeasurementDevice kind; // the one plugged in its place
    };
    const Case cases[] = {
        { "reader M1, then reader M1 XL",
            [&]() -> ::Instruments::SimulatedInstrument& { return instruments.sheetra("/sim/hidden-m1", true, false); },
            [&]() -> ::Instruments::SimulatedInstrument& { return instruments.sheetra("/sim/hidden-xl", true, true); },
            MeasurementDeviceSheetra2XL },
        { "reader XL, then reader M1",
            [&]() -> ::Instruments::SimulatedInstrument& { return instruments.sheetra("/sim/hidden-xl", false, true); },
            [&]() -> ::Instruments::SimulatedInstrument& { return instruments.sheetra("/sim/hidden-m1", true, false); },
            MeasurementDeviceSheetra2 },
        { "table B, then table E",
            [&]() -> ::Instruments::SimulatedInstrument& { return instruments.railvo("/sim/hidden-b", "B", true); },
            [&]() -> ::Instruments::SimulatedInstrument& { return instruments.railvo("/sim/hidden-e", "E", true); },
            MeasurementDeviceRailvo2 },
    };
    const QMap<int, QString> names = measurementDeviceNamesForWorkflow(6);
    auto* note = page.findChild<QLabel*>(QStringLiteral("_instrumentNotConnectedLabel"));
    ASSERT_NE(note, nullptr);
    start(6, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& first = c.before();
        first.plug();
        pump();
        const std::string firstPath = first.devicePath();
        ASSERT_EQ(page.connectedDevices().size(), 1);
        page.hide();
        pump();
        instruments.remove(firstPath);
        auto& second = c.after();
        second.plug();
        pump();
        const std::string secondPath = second.devicePath();
        page.show();
        pump();
        EXPECT_EQ(page.connectedDevices(), QList<MeasurementDevice> { c.kind });
        EXPECT_EQ(chart.measurementDevice(), int(c.kind));
        EXPECT_EQ(ui().deviceTypeComboBox->currentText(), names.value(c.kind));
        EXPECT_FALSE(shown(note));
        instruments.remove(secondPath);
        EXPECT_TRUE(page.connectedDevices().isEmpty());
        EXPECT_TRUE(shown(note));
        EXPECT_EQ(note->text(),
            QStringLiteral("%1 is not connected. Connect it to your computer, or choose the instrument you have.")
                .arg(names.value(c.kind)));
    }
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join('\n').toStdString();
}

} // namespace
