// The easy printer page on the real patch-set and test-chart models, with printers given to the
// printer list and the simulated instruments of the in-process hub.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <functional>

#include "CxfWrapper.h"
#include "EasyModePrinterSelectView.h"
#include "LabColorValue.h"
#include "LightingInfo.h"
#include "MeasurementDeviceNames.h"
#include "OBCInfo.h"
#include "PaperFormats.h"
#include "PatchSetModel.h"
#include "PrinterIccProfileModel.h"
#include "PrinterListUtil.h"
#include "ProfileSettingsInfo.h"
#include "TestChartInfo.h"
#include "TestChartModel.h"
#include "TestChartPageSupport.h"
#include "TestChartWrapper.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "ui_TestChartForm.h"

using namespace ChartWrapperTest;
using namespace TestChartPages;

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

QImage imageOf(const QLabel* label)
{
    return label->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
}

class EasyModePrinterSelectViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pump();
        PrinterEntry rgb;
        rgb.name = QStringLiteral("Office RGB");
        PrinterEntry cmyk;
        cmyk.name = QStringLiteral("Proof CMYK");
        cmyk.isCmyk = true;
        cmyk.isPostScript = true;
        PrinterListUtil::setPrintersForTests({ rgb, cmyk });
        WorkflowModel::setCurrentWorkflowType(5, 1);
        chart.setDimensionUnit(2);
        chart.setPaperFormat(2);
        patchSets.updateColorSpace(true);
        model.holdColorPatchesUpdate = true;
        patchSets.easyModeStarting = true;
        QObject::connect(&page, &EasyModePrinterSelectView::sgEnableGoNextButton, [this](bool on) { goNext << on; });
        page.resize(1100, 760);
    }
    void TearDown() override
    {
        page.hide();
        PrinterListUtil::resetForTests();
        WorkflowModel::resetForTests();
    }
    Ui::TestChartForm& ui() { return *page.form(); }
    void show()
    {
        page.show();
        pump();
    }

    ScriptedPrompts prompts;
    TestChartWrapper wrapper;
    TestChartInfo chart;
    PatchSetModel patchSets { &wrapper, nullptr, &chart };
    TestChartModel model { &wrapper, CxfWrapper::getInstance(), &chart };
    EasyModePrinterSelectView page { nullptr, &patchSets, &model };
    QList<bool> goNext;
    SimInstruments instruments;
};

TEST_F(EasyModePrinterSelectViewTest, ConstructionShowsTheEasyPanel)
{
    EXPECT_EQ(page.objectName(), QStringLiteral("_easyModePrinterSelectView"));
    EXPECT_FALSE(ui()._easyModePrinterSelectWidget->isHidden());
    EXPECT_FALSE(ui()._deviceLabel->isHidden());
    for (QWidget* hidden : std::initializer_list<QWidget*> { ui().paperFormatComboBox, ui().deviceTypeComboBox,
             ui().paperSetupButton, ui().paperSetupWidget, ui().enableBarcodeWidget, ui().enableTightMarginsWidget })
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    EXPECT_EQ(ui()._printerComboBox->currentText(), QStringLiteral("No Printer connected")) << "filled on show";
    EXPECT_EQ(EasyModePrinterSelectView::pageTitle(eWorkflowStep(7)),
        QStringLiteral("Create and print profiling test chart"));
    EXPECT_TRUE(EasyModePrinterSelectView::pageTitle(eWorkflowStep(5)).isEmpty());
    page.setEasyLayout(false);
    EXPECT_TRUE(ui()._easyModePrinterSelectWidget->isHidden());
    EXPECT_FALSE(ui().paperFormatComboBox->isHidden());
}

TEST_F(EasyModePrinterSelectViewTest, PrintersSetTheColourSpaceAndSizesThePatchCount)
{
    show();
    EXPECT_FALSE(model.holdColorPatchesUpdate);
    EXPECT_FALSE(patchSets.easyModeStarting);
    ASSERT_EQ(ui()._printerComboBox->count(), 2);
    EXPECT_EQ(ui()._printerComboBox->itemText(1), QStringLiteral("Proof CMYK"));
    EXPECT_EQ(page.colorSpace(), 0) << "the first printer is applied";
    EXPECT_EQ(chart.printerName(), QStringLiteral("Office RGB"));
    EXPECT_EQ(
        imageOf(ui()._colorSpaceLabel), QImage(QStringLiteral(":/RGB.png")).convertToFormat(QImage::Format_ARGB32));

    activate(ui()._printerComboBox, QStringLiteral("Proof CMYK"));
    EXPECT_EQ(page.colorSpace(), 1);
    EXPECT_EQ(WorkflowModel::getCurrentColorSpace(), 1);
    EXPECT_EQ(chart.colorSpace(), 1);
    EXPECT_EQ(
        imageOf(ui()._colorSpaceLabel), QImage(QStringLiteral(":/CMYK.png")).convertToFormat(QImage::Format_ARGB32));
    // The same printer again changes nothing.
    int views = 0;
    QObject::connect(&model, &TestChartModel::sgUpdateView, [&] { ++views; });
    activate(ui()._printerComboBox, QStringLiteral("Proof CMYK"));
    EXPECT_EQ(views, 0);

    struct Size {
        const char* text;
        int patches;
    };
    for (const Size& size : { Size { "Small ", 400 }, Size { "Large", 1600 }, Size { "Medium", 800 } }) {
        ui()._testChartSizeComboBox->setCurrentText(QString::fromLatin1(size.text));
        EXPECT_EQ(patchSets.numberOfPatches(), size.patches) << size.text;
    }

    // Standard sizes only, in the chart's unit.
    for (int i = 0; i < ui()._paperComboBox->count(); ++i)
        EXPECT_FALSE(ui()._paperComboBox->itemText(i).contains(QStringLiteral("Custom Paper Size")));
    EXPECT_EQ(ui()._paperComboBox->currentText(), paperFormatNames(true).value(2));
    activate(ui()._paperComboBox, paperFormatNames(true).value(16));
    EXPECT_EQ(chart.paperFormat(), 16);
    EXPECT_EQ(ui()._testChartLabel->text(), QStringLiteral("Create and print profiling test chart"));
    EXPECT_TRUE(ui().label_4->isHidden());
}

// The size the user picked holds for the rest of the workflow; a new one starts at Medium.
TEST_F(EasyModePrinterSelectViewTest, ANewWorkflowStartsAtTheDefaultChartSize)
{
    show();
    activate(ui()._printerComboBox, QStringLiteral("Proof CMYK"));
    ui()._testChartSizeComboBox->setCurrentText(QStringLiteral("Small "));
    ASSERT_EQ(patchSets.numberOfPatches(), 400);
    enum Start { BackOnThePage, Loaded, New };
    struct Case {
        const char* label;
        Start start;
        int sizeIndex;
        int patches;
    };
    for (const Case& c : { Case { "back on the page", BackOnThePage, 0, 400 }, Case { "loaded", Loaded, 0, 400 },
             Case { "new", New, 1, 800 } }) {
        SCOPED_TRACE(c.label);
        page.hide();
        pump();
        if (c.start != BackOnThePage)
            model.initializeForWorkflow(c.start == New);
        show();
        EXPECT_EQ(page.testChartSizeIndex(), c.sizeIndex);
        EXPECT_EQ(ui()._testChartSizeComboBox->currentIndex(), c.sizeIndex);
        EXPECT_EQ(patchSets.numberOfPatches(), c.patches);
    }
}

void measureAll(TestChartInfo& chart)
{
    for (ZVCT::Patch& patch : chart.patches())
        patch.addMeasuredColor(eIlluminationM0, new ZVCT::LabColorValue(50, 0, 0, kZVIlluminantD50, kZVObserver2Degree));
}

// Back on the page the measured chart stays, with printers or without; a new chart size or a
// printer of the other colour space would make a new chart, so the user is asked first and Cancel
// keeps the chart, its size, the printer and the measurements.
TEST_F(EasyModePrinterSelectViewTest, ANewChartAsksBeforeTheMeasurementsGo)
{
    ProfileSettingsInfo settings;
    LightingInfo lighting;
    OBCInfo obc;
    PrinterIccProfileModel profiles(&chart, &settings, &lighting, &obc, nullptr);
    WorkflowPages::instance().measurementChart = &chart;
    WorkflowPages::instance().printerIccProfileModel = &profiles;
    const auto forget = qScopeGuard([] {
        WorkflowPages::instance().measurementChart = nullptr;
        WorkflowPages::instance().printerIccProfileModel = nullptr;
    });
    const QString question = QStringLiteral("the measurements of the chart printed before are discarded");
    {
        PrinterListUtil::setPrintersForTests({});
        EasyModePrinterSelectView bare { nullptr, &patchSets, &model };
        bare.resize(1100, 760);
        bare.show();
        pump();
        ASSERT_FALSE(chart.patches().isEmpty());
        measureAll(chart);
        bare.hide();
        bare.show();
        pump();
        EXPECT_TRUE(chart.hasAnyMeasurement()) << "shown again without printers, the page dropped the measurements";
        EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join('\n').toStdString();
        bare.hide();
        PrinterEntry rgb;
        rgb.name = QStringLiteral("Office RGB");
        PrinterEntry cmyk;
        cmyk.name = QStringLiteral("Proof CMYK");
        cmyk.isCmyk = true;
        PrinterListUtil::setPrintersForTests({ rgb, cmyk });
    }
    show();
    measureAll(chart);
    const int patches = patchSets.numberOfPatches();
    const int size = ui()._testChartSizeComboBox->currentIndex();
    page.hide();
    show();
    EXPECT_TRUE(chart.hasAnyMeasurement());
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join('\n').toStdString();

    // The name of the profile made from this chart.
    profiles.setProfileName(QStringLiteral("First chart.icc"));

    // Cancel: nothing changes.
    ui()._testChartSizeComboBox->setCurrentIndex(size == 2 ? 0 : 2);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_TRUE(prompts.boxes.last().contains(question)) << prompts.boxes.last().toStdString();
    EXPECT_EQ(ui()._testChartSizeComboBox->currentIndex(), size);
    EXPECT_EQ(patchSets.numberOfPatches(), patches);
    EXPECT_TRUE(chart.hasAnyMeasurement());
    activate(ui()._printerComboBox, QStringLiteral("Proof CMYK"));
    ASSERT_EQ(prompts.boxes.size(), 2);
    EXPECT_TRUE(prompts.boxes.last().contains(question));
    EXPECT_EQ(page.colorSpace(), 0);
    EXPECT_EQ(chart.printerName(), QStringLiteral("Office RGB"));
    EXPECT_EQ(ui()._printerComboBox->currentText(), QStringLiteral("Office RGB"));
    EXPECT_TRUE(chart.hasAnyMeasurement());
    EXPECT_EQ(profiles.getProfileName(), QStringLiteral("First chart.icc"));
    EXPECT_TRUE(page.grab().save(artifactPath(QStringLiteral("easy-printer-kept-chart.png"))));

    // Yes: the new size's chart, unmeasured.
    prompts.answers = { QMessageBox::Yes };
    ui()._testChartSizeComboBox->setCurrentIndex(2);
    EXPECT_EQ(prompts.boxes.size(), 3);
    EXPECT_EQ(patchSets.numberOfPatches(), 1600);
    EXPECT_FALSE(chart.hasAnyMeasurement());
    // The new chart's profile is proposed under its own title, not the first profile's name.
    EXPECT_NE(profiles.getProfileName(), QStringLiteral("First chart.icc"));
    EXPECT_TRUE(profiles.getProfileName().startsWith(chart.titleString())) << profiles.getProfileName().toStdString();
    // Nothing measured: no question.
    ui()._testChartSizeComboBox->setCurrentIndex(0);
    EXPECT_EQ(prompts.boxes.size(), 3);
    EXPECT_EQ(patchSets.numberOfPatches(), 400);
}

// A measured Large chart read from a workflow file before the page is first shown, as a new start
// loads one: the first printer of its colour space keeps it, its size and its readings without a
// question; a first printer of the other space asks first, Cancel keeps the chart and its space,
// Yes makes the printer's chart at the loaded size. Before, the first printer made a new chart at
// once and the page sized it Medium.
TEST_F(EasyModePrinterSelectViewTest, AChartLoadedBeforeTheFirstShowKeepsItsSizeAndReadings)
{
    WorkflowPages::instance().measurementChart = &chart;
    const auto forget = qScopeGuard([] { WorkflowPages::instance().measurementChart = nullptr; });
    struct Case {
        const char* name;
        int space; // the loaded chart's
        QMessageBox::StandardButton answer;
        int boxes;
        int pageSpace;
        bool readingsKept;
    };
    const Case cases[] = {
        { "RGB, the first printer's space", 0, QMessageBox::Yes, 0, 0, true },
        { "CMYK, Cancel", 1, QMessageBox::Cancel, 1, 1, true },
        { "CMYK, Yes", 1, QMessageBox::Yes, 1, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkflowModel::setCurrentWorkflowType(5, c.space);
        patchSets.easyModeStarting = false;
        patchSets.updateColorSpace(true);
        patchSets.setNumberOfPatches(1600);
        ASSERT_EQ(chart.patchCount(), 1600);
        ASSERT_EQ(chart.colorSpace(), c.space);
        measureAll(chart);
        model.initializeForWorkflow(false);
        prompts.boxes.clear();
        prompts.answers = { c.answer };
        EasyModePrinterSelectView first { nullptr, &patchSets, &model };
        first.resize(1100, 760);
        first.show();
        pump();
        EXPECT_EQ(prompts.boxes.size(), c.boxes) << prompts.boxes.join('\n').toStdString();
        EXPECT_EQ(first.colorSpace(), c.pageSpace);
        EXPECT_EQ(WorkflowModel::getCurrentColorSpace(), c.pageSpace);
        EXPECT_EQ(chart.colorSpace(), c.pageSpace);
        EXPECT_EQ(chart.hasAnyMeasurement(), c.readingsKept);
        EXPECT_EQ(patchSets.numberOfPatches(), 1600);
        EXPECT_EQ(first.testChartSizeIndex(), 2);
        EXPECT_EQ(first.form()->_testChartSizeComboBox->currentIndex(), 2);
        first.hide();
        pump();
    }
}

TEST_F(EasyModePrinterSelectViewTest, TheLastAttachedInstrumentIsTheChartsInstrument)
{
    show();
    EXPECT_EQ(ui()._deviceLabel->text(), QStringLiteral("No instrument detected"));
    ASSERT_FALSE(goNext.isEmpty());
    EXPECT_FALSE(goNext.last());
    QMap<int, bool> green;
    QObject::connect(&page, &EasyModePrinterSelectView::sgWorkflowStepSetGreen,
        [&](eWorkflowStep step, bool on) { green[int(step)] = on; });

    chart.setBarCodeEnabled(true);
    auto& reader = instruments.sheetra("/sim/easy-reader", true, false);
    reader.plug();
    pump();
    EXPECT_EQ(chart.measurementDevice(), 7);
    EXPECT_FALSE(chart.barCodeEnabled());
    EXPECT_EQ(ui()._deviceLabel->text(), QStringLiteral("Sheetra 2"));
    EXPECT_TRUE(goNext.last());
    // An instrument and the printers are no work done: the Printer step is ticked once its chart
    // is printed, here to a file.
    EXPECT_FALSE(green.value(5)) << "ticked before the chart was printed";
    EXPECT_FALSE(green.value(7));
    QTemporaryDir printed;
    ASSERT_TRUE(printed.isValid());
    const QString pdf = printed.filePath(QStringLiteral("chart.pdf"));
    prompts.onDialog = [&pdf](QDialog& dialog) {
        if (auto* print = qobject_cast<QPrintDialog*>(&dialog))
            print->printer()->setOutputFileName(pdf);
    };
    ui()._btnPrint->click();
    prompts.onDialog = nullptr;
    ASSERT_TRUE(QFileInfo(pdf).size() > 0) << prompts.boxes.join('|').toStdString();
    EXPECT_TRUE(green.value(5)) << "the chart is printed";
    EXPECT_TRUE(green.value(7));
    page.grab().save(artifactPath(QStringLiteral("easy-printer-page.png")));

    auto& table = instruments.railvo("/sim/easy-table", "B", true);
    table.plug();
    pump();
    EXPECT_EQ(chart.measurementDevice(), 2);
    EXPECT_EQ(ui()._deviceLabel->text(), QStringLiteral("Railvo"));
    instruments.remove("/sim/easy-table");
    EXPECT_EQ(chart.measurementDevice(), 7);
    EXPECT_EQ(ui()._deviceLabel->text(), QStringLiteral("Sheetra 2"));
    instruments.remove("/sim/easy-reader");
    EXPECT_EQ(ui()._deviceLabel->text(), QStringLiteral("No instrument detected"));
    EXPECT_FALSE(goNext.last());

    // Hidden, the page follows no controller.
    page.hide();
    goNext.clear();
    auto& late = instruments.spectrel("/sim/easy-late");
    late.plug();
    pump();
    EXPECT_TRUE(page.connectedDevices().isEmpty());
    EXPECT_TRUE(goNext.isEmpty());
}

// A chart measured with the hand-held and then another instrument plugged: Basic lays the chart
// out for the instrument attached last, so it asks first, as for a new chart size. Cancel keeps
// the chart, its layout and its readings (and the question is not asked again while that
// instrument stays); Yes, once it is plugged anew, lays the chart out for it without the readings.
// Before, the chart went to the new instrument at once with the hand-held's readings.
TEST_F(EasyModePrinterSelectViewTest, AnotherInstrumentPluggedAsksBeforeTheMeasurementsGo)
{
    show();
    auto& handHeld = instruments.spectrel("/sim/easy-asked-spectrel");
    handHeld.plug();
    pump();
    ASSERT_EQ(chart.measurementDevice(), int(MeasurementDeviceSpectrel2));
    measureAll(chart);
    const QString question = QStringLiteral("the measurements of the chart printed before are discarded");
    struct Case {
        const char* name;
        QMessageBox::StandardButton answer;
        int boxes;
        int device;
        bool readingsKept;
    };
    const Case cases[] = {
        { "Cancel", QMessageBox::Cancel, 1, MeasurementDeviceSpectrel2, true },
        { "plugged again, Yes", QMessageBox::Yes, 1, MeasurementDeviceRailvo, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.boxes.clear();
        prompts.answers = { c.answer };
        auto& table = instruments.railvo("/sim/easy-asked-railvo", "B", true);
        table.plug();
        pump();
        ASSERT_EQ(prompts.boxes.size(), c.boxes) << prompts.boxes.join('\n').toStdString();
        EXPECT_TRUE(prompts.boxes.first().contains(question));
        EXPECT_EQ(chart.measurementDevice(), c.device);
        EXPECT_EQ(chart.hasAnyMeasurement(), c.readingsKept);
        // Shown again, the instrument reports again: no second question.
        page.hide();
        pump();
        show();
        EXPECT_EQ(prompts.boxes.size(), c.boxes);
        if (c.readingsKept) {
            EXPECT_EQ(chart.measurementDevice(), c.device);
            EXPECT_TRUE(chart.hasAnyMeasurement());
            instruments.remove("/sim/easy-asked-railvo");
            EXPECT_EQ(chart.measurementDevice(), c.device) << "the hand-held's chart, the table gone";
        }
    }
}

// Basic asks before a measured chart is made anew, and only then: the instruments reporting again
// as the page is shown, the chart's instrument plugged again or the workflow loaded at the same
// size ask nothing and keep the chart and its readings; a new workflow at the same size asks
// nothing either. Before, the table reported again as the page was shown asked about the
// hand-held's chart, and Yes dropped its readings though the chart stayed the hand-held's.
TEST_F(EasyModePrinterSelectViewTest, AChartThatStaysAsksNothingAndKeepsItsReadings)
{
    WorkflowPages::instance().measurementChart = &chart;
    const auto forget = qScopeGuard([] { WorkflowPages::instance().measurementChart = nullptr; });
    show();
    // The table first, the hand-held last: the chart is the hand-held's, the table reported first.
    instruments.railvo("/sim/easy-same-railvo", "B", true).plug();
    pump();
    instruments.spectrel("/sim/easy-same-spectrel").plug();
    pump();
    ASSERT_EQ(chart.measurementDevice(), int(MeasurementDeviceSpectrel2));
    ASSERT_EQ(patchSets.numberOfPatches(), 800);
    measureAll(chart);
    // Were a question asked, Yes would drop the readings.
    prompts.answers = { QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes };
    const std::function<void()> steps[] = {
        [&] {
            SCOPED_TRACE("shown again");
            page.hide();
            pump();
            show();
        },
        [&] {
            SCOPED_TRACE("the chart's instrument plugged again");
            instruments.remove("/sim/easy-same-railvo");
            instruments.remove("/sim/easy-same-spectrel");
            instruments.spectrel("/sim/easy-same-spectrel").plug();
            pump();
        },
        [&] {
            SCOPED_TRACE("loaded at the same size");
            page.hide();
            pump();
            model.initializeForWorkflow(false);
            show();
        },
        [&] {
            SCOPED_TRACE("the same size chosen");
            activate(ui()._testChartSizeComboBox, QStringLiteral("Medium"));
            ui()._testChartSizeComboBox->setCurrentIndex(1);
        },
    };
    for (const auto& step : steps) {
        step();
        EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join('\n').toStdString();
        EXPECT_TRUE(chart.hasAnyMeasurement());
        EXPECT_EQ(chart.measurementDevice(), int(MeasurementDeviceSpectrel2));
        EXPECT_EQ(patchSets.numberOfPatches(), 800);
        EXPECT_EQ(ui()._testChartSizeComboBox->currentIndex(), 1);
    }
    // A new workflow, as the main window begins one: a fresh patch set, then the chart's start.
    patchSets.updateColorSpace(true);
    model.initializeForWorkflow(true);
    pump();
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join('\n').toStdString();
    EXPECT_EQ(patchSets.numberOfPatches(), 800);
    EXPECT_EQ(page.testChartSizeIndex(), 1);
    EXPECT_EQ(ui()._testChartSizeComboBox->currentIndex(), 1);
}

// An instrument unplugged while the page is hidden is not counted once the page is shown again:
// the controllers report it gone as the page listens again, and a reader of another model on the
// same controller replaces the one unplugged. The label and the chart's layout follow the
// instruments that are there, and with none left the page says so.
TEST_F(EasyModePrinterSelectViewTest, AnInstrumentUnpluggedWhileHiddenIsGoneWhenShown)
{
    const QMap<int, QString> names = measurementDeviceNamesForWorkflow(5);
    struct Case {
        const char* name;
        std::function<void()> plugBefore;
        std::function<void()> whileHidden;
        QList<MeasurementDevice> shown;
        std::string last; // unplugged while shown, after which nothing is left
    };
    const Case cases[] = {
        { "the hand-held, the table staying",
            [&] {
                instruments.railvo("/sim/easy-hidden-table", "B", true).plug();
                pump();
                instruments.spectrel("/sim/easy-hidden-handheld").plug();
                pump();
            },
            [&] { instruments.remove("/sim/easy-hidden-handheld"); }, { MeasurementDeviceRailvo },
            "/sim/easy-hidden-table" },
        { "the reader, another reader plugged in its place",
            [&] {
                instruments.sheetra("/sim/easy-hidden-reader", true, false).plug();
                pump();
            },
            [&] {
                instruments.remove("/sim/easy-hidden-reader");
                instruments.sheetra("/sim/easy-hidden-xl", true, true).plug();
                pump();
            },
            { MeasurementDeviceSheetra2XL }, "/sim/easy-hidden-xl" },
    };
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.plugBefore();
        ASSERT_TRUE(goNext.last());
        page.hide();
        pump();
        c.whileHidden();
        show();
        EXPECT_EQ(page.connectedDevices(), c.shown);
        EXPECT_EQ(ui()._deviceLabel->text(), names.value(c.shown.last()));
        EXPECT_EQ(chart.measurementDevice(), int(c.shown.last()));
        EXPECT_TRUE(goNext.last());
        instruments.remove(c.last);
        EXPECT_TRUE(page.connectedDevices().isEmpty());
        EXPECT_EQ(ui()._deviceLabel->text(), QStringLiteral("No instrument detected"));
        EXPECT_FALSE(goNext.last());
    }
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join('\n').toStdString();
}

TEST_F(EasyModePrinterSelectViewTest, OutsideTheEasyWorkflowTheLabelStays)
{
    show();
    WorkflowModel::setCurrentWorkflowType(6, 1);
    goNext.clear();
    const QString before = ui()._deviceLabel->text();
    auto& handHeld = instruments.spectrel("/sim/easy-pro");
    handHeld.plug();
    pump();
    EXPECT_TRUE(page.connectedDevices().contains(MeasurementDeviceSpectrel2));
    EXPECT_EQ(ui()._deviceLabel->text(), before);
    EXPECT_TRUE(goNext.isEmpty());
}

TEST_F(EasyModePrinterSelectViewTest, WithoutAPrintServiceTheBoxSaysSo)
{
    QTemporaryDir dir;
    const QByteArray saved = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", dir.filePath(QStringLiteral("nobody-listens.sock")).toUtf8());
    PrinterListUtil::resetForTests();
    show();
    ASSERT_EQ(ui()._printerComboBox->count(), 1);
    EXPECT_EQ(ui()._printerComboBox->itemText(0), QStringLiteral("No Printer connected"));
    EXPECT_FALSE(page.printersListed());
    EXPECT_EQ(page.colorSpace(), 0);
    EXPECT_EQ(WorkflowModel::getCurrentColorSpace(), 0);
    EXPECT_EQ(
        imageOf(ui()._colorSpaceLabel), QImage(QStringLiteral(":/RGB.png")).convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(ui()._deviceLabel->text(), QStringLiteral("No instrument detected"));
    if (saved.isNull())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", saved);
}

} // namespace
