/*
 * Drives MeasurementModel on hand-made charts and checks the patch places, the signals, the
 * calibration state, the printer and paper lists, the chart geometry and the barcode search. A
 * typical test fills a TestChartInfo, puts a model on top of it, calls the model and then reads
 * the result back from the chart or from signal spies. The workflow type and the workflow settings
 * are shared by the whole process, so tests that change them must reset them, which
 * MeasurementModelStateTest does around each of its tests. Some results are checked through the
 * log, and the barcode test works on real files.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <QColor>
#include <QDir>
#include <QFile>

#include "CmykColorValue.h"
#include "LabColorValue.h"
#include "LogFileWatch.h"
#include "MeasurementModel.h"
#include "Patch.h"
#include "PrinterTypes.h"
#include "TestChartInfo.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"

namespace {

// The model is built on a chart it does not own, hands back that same object and passes the
// chart's sgTestChartUpdated on as its own signal.
TEST(MeasurementModelTest, WorksOnTheChartItIsGivenAndRelaysItsUpdates)
{
    // Static because QCoreApplication keeps referring to argc and argv for as long as it lives,
    // which is beyond the end of this test.
    static int argc = 1;
    static char name[] = "ChartMeasurement_tests";
    static char* argv[] = { name, nullptr };
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv); // kept for the run
    TestChartInfo chart;
    chart.setMeasurementDevice(7);
    MeasurementModel model(nullptr, &chart);
    EXPECT_EQ(model.testChartInfo(), &chart);
    EXPECT_EQ(model.testChartWrapper(), nullptr);
    EXPECT_EQ(model.testChartInfo()->measurementDevice(), 7);
    EXPECT_FALSE(model.isBarcodeEnabled());
    QSignalSpy updated(&model, &MeasurementModel::sgTestChartUpdated);
    emit chart.sgTestChartUpdated();
    EXPECT_EQ(updated.size(), 1);
}

} // namespace

namespace {

// Patch i gets the CMYK target i/0/0/0, with no measurement and no place. The patches can thus be
// told apart by their first ink, and patch 0 has the least of it.
QList<ZVCT::Patch> plainPatches(int n)
{
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < n; ++i) {
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { double(i), 0, 0, 0 }));
        patches.append(patch);
    }
    return patches;
}

struct Place {
    int page;
    int row;
    int column;
};

// Copies the place into a plain struct, so that a table row can hold the expected one next to its
// input.
Place placeOf(const ZVCT::Patch& patch)
{
    return { patch.location().page, patch.location().row, patch.location().column };
}

// Patches numbered down the columns for the hand-held instruments, page by page for the sheet-fed ones.
TEST(MeasurementModelTest, PatchPlacesFollowTheInstrumentsReadingOrder)
{
    // Rows and columns describe the grid of one page, index picks the patch to look at, and mode
    // is the measurement mode expected after the layout.
    struct Case {
        int kind;
        int rows;
        int columns;
        int patches;
        int index;
        Place place;
        int mode;
    };
    // Places are counted by column, with pages from 1 and rows and columns from 0. In the first
    // row, patch 5 with 3 rows lies in column 5 / 3 = 1, row 5 % 3 = 2. With 4 x 5 places a page
    // holds 20 patches, so patch 44 is number 4 on page 3: column 4 / 4 = 1, row 0. For kind 9 no
    // place is given and all three values stay at -1.
    const Case cases[] = {
        { 1, 3, 4, 12, 5, { 1, 2, 1 }, 2 },
        // One page of 4 rows, 5 columns, 10 patches: two rows down each column.
        { 0, 4, 5, 10, 7, { 1, 1, 3 }, 2 },
        // Two pages of 3 rows and 2 columns: a column's six rows run over both pages.
        { 2, 3, 2, 10, 4, { 2, 1, 0 }, 1 },
        { 2, 3, 2, 10, 9, { 2, 0, 1 }, 1 },
        // Three pages of 4 x 5; the last page keeps the two columns its five patches fill.
        { 4, 4, 5, 45, 44, { 3, 0, 1 }, 1 },
        { 5, 4, 5, 45, 44, { 3, 0, 1 }, 2 },
        { 8, 4, 5, 45, 44, { 3, 0, 1 }, 2 },
        { 10, 2, 2, 8, 6, { 2, 0, 1 }, 1 },
        // Fewer patches than grid places: the last patch has its place, nothing is read past it.
        { 10, 3, 3, 5, 4, { 1, 1, 1 }, 1 },
        { 9, 2, 2, 4, 3, { -1, -1, -1 }, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind);
        TestChartInfo chart;
        chart.setMeasurementDevice(c.kind);
        // Starting from 2 makes a change visible: the rows that expect 1 show that the layout
        // itself switched the mode.
        chart.setMeasurementMode(2);
        chart.setNumberPatchRows(c.rows);
        chart.setNumberPatchColumns(c.columns);
        chart.setPatches(plainPatches(c.patches), QStringLiteral("All"));
        MeasurementModel model(nullptr, &chart);
        model.updatePatchLocations();
        const Place place = placeOf(chart.patches().at(c.index));
        EXPECT_EQ(place.page, c.place.page);
        EXPECT_EQ(place.row, c.place.row);
        EXPECT_EQ(place.column, c.place.column);
        EXPECT_EQ(chart.measurementMode(), c.mode);
    }
}

// Runs the same load in two workflows: a profile workflow lays the patches out again, printer QA
// does not. The signals come in both.
TEST(MeasurementModelTest, UpdateAfterLoadTellsThePagesOrFailsForStepsNotBuilt)
{
    TestChartInfo chart;
    chart.setMeasurementDevice(1);
    chart.setTitleString(QStringLiteral("Grey chart"));
    chart.setNumberPatchRows(2);
    chart.setNumberPatchColumns(2);
    chart.setPatches(plainPatches(4), QStringLiteral("All"));
    MeasurementModel model(nullptr, &chart);
    int animated = 0;
    // A counter instead of a spy, for the reason given in the next load test.
    QObject::connect(&model, &MeasurementModel::sgAnimateUpdate, [&](eWorkflowStep) { ++animated; });
    QSignalSpy device(&model, &MeasurementModel::sgUpdateDeviceControl);
    QSignalSpy loaded(&model, &MeasurementModel::sgMeasurementFileLoaded);
    QSignalSpy updated(&model, &MeasurementModel::sgTestChartInfoUpdated);
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfileOBC, 1);
    QList<ZVCT::Patch> file = plainPatches(4);
    // The M2 value is put into the loaded list and not into the chart, so the kind 3 expected
    // below has to come from the file.
    file.first().addMeasuredColor(
        eIlluminationM2, new ZVCT::LabColorValue(QVector<double> { 50, 0, 0 }, kZVIlluminantD50, kZVObserver2Degree));
    EXPECT_TRUE(model.updateAfterLoad(file));
    EXPECT_EQ(animated, 3);
    ASSERT_EQ(device.size(), 1);
    EXPECT_EQ(device.first().at(1).toInt(), 3) << "the file's first patch has M2";
    EXPECT_EQ(device.first().at(2).toString(), QString("Grey chart"));
    EXPECT_EQ(loaded.size(), 1);
    EXPECT_EQ(updated.size(), 1);
    // Two rows per column put patch 3 into column 3 / 2 = 1.
    EXPECT_EQ(chart.patches().at(3).location().column, 1);

    // Printer QA keeps the places the wedge brought.
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterQA, 1);
    // Column 7 cannot occur in a grid of two columns, so a new layout would be noticed at once.
    chart.patches()[3].location().column = 7;
    EXPECT_TRUE(model.updateAfterLoad(file));
    EXPECT_EQ(loaded.size(), 2);
    EXPECT_EQ(chart.patches().at(3).location().column, 7);
    // The workflow type outlives the test and would otherwise leak into the next one.
    WorkflowModel::resetForTests();
}

} // namespace

namespace {

// Each load has to announce the patch set, the chart and the measurement in that order, followed
// up with one signal each for device, file, view and chart info.
TEST(MeasurementModelTest, TakingOverALoadedFileAnnouncesItInOrder)
{
    static int argc = 1;
    static char name[] = "ChartMeasurement_tests";
    static char* argv[] = { name, nullptr };
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv); // kept for the run
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfileOBC, 1);
    TestChartInfo chart;
    chart.setMeasurementDevice(3);
    chart.setTitleString(QStringLiteral("Chart"));
    MeasurementModel model(nullptr, &chart);
    // The step type is no registered meta-type: a plain connection counts the steps.
    QList<int> steps;
    QObject::connect(&model, &MeasurementModel::sgAnimateUpdate, [&](eWorkflowStep step) { steps.append(int(step)); });
    QSignalSpy device(&model, &MeasurementModel::sgUpdateDeviceControl);
    QSignalSpy loaded(&model, &MeasurementModel::sgMeasurementFileLoaded);
    QSignalSpy view(&model, &MeasurementModel::sgUpdateView);
    QSignalSpy info(&model, &MeasurementModel::sgTestChartInfoUpdated);

    // The file's own first patch decides the measurement kind: 3 with M2, 2 without.
    struct Case {
        QList<eIlluminationMode> modes;
        int kind;
    };
    // The chart has no patches of its own here, so the kind can be decided by the one loaded patch
    // alone.
    for (const Case& c : { Case { { eIlluminationM0, eIlluminationM2 }, 3 }, Case { { eIlluminationM0 }, 2 } }) {
        ZVCT::Patch patch;
        for (eIlluminationMode mode : c.modes)
            patch.addMeasuredColor(
                mode, new ZVCT::LabColorValue(QVector<double> { 50, 0, 0 }, kZVIlluminantD50, kZVObserver2Degree));
        // Emptied for each case, so that first() is the signal of the current load and not that of
        // the one before.
        device.clear();
        ASSERT_TRUE(model.updateAfterLoad({ patch }));
        ASSERT_EQ(device.size(), 1);
        EXPECT_EQ(device.first().at(0).toInt(), 3);
        EXPECT_EQ(device.first().at(1).toInt(), c.kind);
        EXPECT_EQ(device.first().at(2).toString(), QString("Chart"));
    }
    // Two loads with three steps each. The order is checked on the first three.
    ASSERT_EQ(steps.size(), 6);
    EXPECT_EQ(steps.mid(0, 3), (QList<int> { eStepPatchSet, eStepTestChart, eStepMeasurement }));
    EXPECT_EQ(loaded.size(), 2);
    EXPECT_EQ(view.size(), 2);
    EXPECT_EQ(info.size(), 2);

    // An empty file list has no device kind to tell.
    device.clear();
    // The load still succeeds; just the device signal is left out.
    EXPECT_TRUE(model.updateAfterLoad({}));
    EXPECT_TRUE(device.isEmpty());
    WorkflowModel::resetForTests();
}

} // namespace

namespace {

// Makes a new Lab value on the heap with the D50 illuminant and the 2 degree observer; the callers
// pass it straight to addMeasuredColor().
ZVCT::LabColorValue* lab(double l, double a, double b)
{
    return new ZVCT::LabColorValue(QVector<double> { l, a, b }, kZVIlluminantD50, kZVObserver2Degree);
}

// Each test gets its own settings and workflow type; the lists live in the workflow settings.
class MeasurementModelStateTest : public ::testing::Test {
protected:
    // Starts from empty overrides and a workflow other than printer QA, so updateView(false) lays
    // patches out unless a test changes the type.
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "ChartMeasurement_tests";
        static char* argv[] = { name, nullptr };
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv); // kept for the run
        WorkflowSettings::resetForTests();
        WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, 1);
    }
    // Resets both shared objects again, so that tests outside this fixture do not inherit its
    // lists or workflow type.
    void TearDown() override
    {
        WorkflowModel::resetForTests();
        WorkflowSettings::resetForTests();
    }
};

// Ten patches in five columns fill two rows, so a layout puts patch 7 into column 7 / 2 = 3. A
// column of -1 therefore means that no layout has run.
TEST_F(MeasurementModelStateTest, PrinterQAKeepsItsPlacesUnlessForced)
{
    TestChartInfo chart;
    chart.setMeasurementDevice(0);
    chart.setNumberPatchRows(4);
    chart.setNumberPatchColumns(5);
    chart.setPatches(plainPatches(10), QStringLiteral("All"));
    MeasurementModel model(nullptr, &chart);
    QSignalSpy view(&model, &MeasurementModel::sgUpdateView);
    QSignalSpy info(&model, &MeasurementModel::sgTestChartInfoUpdated);
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterQA, 1);
    EXPECT_TRUE(model.updateView(false));
    EXPECT_EQ(view.size(), 1);
    // The view signal was sent although the places were left alone.
    EXPECT_EQ(chart.patches().at(7).location().column, -1);
    model.onTestChartInfoUpdated();
    EXPECT_EQ(view.size(), 2);
    EXPECT_EQ(info.size(), 1);
    EXPECT_EQ(chart.patches().at(7).location().column, -1);
    EXPECT_TRUE(model.updateView(true));
    EXPECT_EQ(chart.patches().at(7).location().column, 3);
    // Outside printer QA the slots lay the patches out again.
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, 1);
    // Wipes the column the forced update has set; otherwise the check below would pass without a
    // new layout.
    chart.patches()[7].location().column = -1;
    model.onUpdateViewAndControls();
    EXPECT_EQ(chart.patches().at(7).location().column, 3);
    // One signal for each of the two updateView() calls and one for each of the two slots.
    EXPECT_EQ(view.size(), 4);
}

// Follows the names through both stores: the settings hold the lists, and the chart holds the
// choice.
TEST_F(MeasurementModelStateTest, PrinterAndPaperListsLiveInTheWorkflowSettings)
{
    TestChartInfo chart;
    chart.setPrinterName(QStringLiteral("Chart printer"));
    MeasurementModel model(nullptr, &chart);
    QSignalSpy printers(&model, &MeasurementModel::sgUpdatePrinterComboBox);
    QSignalSpy papers(&model, &MeasurementModel::sgUpdatePaperComboBox);

    model.addPrinter(QStringLiteral("Printer A"));
    model.addPrinter(QStringLiteral("Printer A"));
    EXPECT_EQ(WorkflowSettings::instance()->printerNames(), (QStringList { "Printer A", "Printer A" }));
    EXPECT_EQ(model.printerName(), QString("Printer A"));
    // Takes out one of the two equal entries; the other is now first and becomes the chart's
    // printer.
    model.removePrinter(QStringLiteral("Printer A"));
    // Changes the chart alone. The list keeps its last Printer A, which the next removal needs.
    model.setPrinterName(QStringLiteral("Chart printer"));
    // Removing the last one leaves the chart's name.
    model.removePrinter(QStringLiteral("Printer A"));
    EXPECT_TRUE(model.printerNames().isEmpty());
    EXPECT_EQ(model.printerName(), QString("Chart printer"));
    // Two additions and two removals. setPrinterName() sends no signal, or there would be five.
    EXPECT_EQ(printers.size(), 4);

    model.addPaper(QStringLiteral("Matte"));
    model.addPaper(QStringLiteral("Gloss"));
    model.removePaper(QStringLiteral("Matte"));
    EXPECT_EQ(model.paperNames(), (QStringList { "Gloss" }));
    EXPECT_EQ(model.paperName(), QString("Gloss"));
    EXPECT_EQ(papers.size(), 3);

    const QMap<int, QString>& media = PrinterTypes::getInstance()->mediaTypes();
    const QMap<int, QString>& technologies = PrinterTypes::getInstance()->printerTechnologies();
    // last() may not be called on an empty map, so the test has to stop here if a table has no
    // entries.
    ASSERT_FALSE(media.isEmpty());
    ASSERT_FALSE(technologies.isEmpty());
    // The text is turned into a number and back, which shows that both directions use the same
    // table.
    model.setMediaType(media.last());
    EXPECT_EQ(model.mediaTypeName(), media.last());
    // The fallbacks differ: an unknown medium becomes 0, an unknown technology -1.
    model.setMediaType(QStringLiteral("no such"));
    EXPECT_EQ(chart.paperType(), 0);
    model.setPrinterTechnology(technologies.last());
    EXPECT_EQ(model.printerTechnologyName(), technologies.last());
    model.setPrinterTechnology(QStringLiteral("no such"));
    EXPECT_EQ(chart.printerType(), -1);
    EXPECT_EQ(model.printerTechnologyName(), QString());
}

// One chart goes through the calls in sequence, so each block relies on the state left by the one
// before it.
TEST_F(MeasurementModelStateTest, CalibrationAndConditionBookkeeping)
{
    TestChartInfo chart;
    chart.setPatches(plainPatches(2), QStringLiteral("All"));
    for (ZVCT::Patch& patch : chart.patches()) {
        patch.addMeasuredColor(eIlluminationM0, lab(50, 0, 0));
        patch.addMeasuredColor(eIlluminationM2, lab(51, 0, 0));
    }
    // Any standard but 1 would do: with 1 already set, useDefaultCalibrationStandard() would
    // return early and clear nothing.
    chart.setCalibrationStandard(eDeviceCalibrationStandard(3), eWorkflowPrinterProfilePro);
    MeasurementModel model(nullptr, &chart);
    QSignalSpy calibration(&model, &MeasurementModel::sgSetMeasurementCalibration);
    QSignalSpy view(&model, &MeasurementModel::sgUpdateView);
    EXPECT_TRUE(model.hasMeasurements());
    EXPECT_FALSE(model.hasIncompleteMeasurements());
    EXPECT_TRUE(model.hasTargetDeviceValues());
    // Compares addresses: the model must hand out the chart's own list and not a copy.
    EXPECT_EQ(&model.measurementPatches(), &chart.patches());

    QList<eIlluminationMode> modes;
    model.measurementConditions(modes);
    EXPECT_EQ(modes, (QList<eIlluminationMode> { eIlluminationM0, eIlluminationM2 }));
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfileOBC, 1);
    // Needed because measurementConditions() appends; the two modes found before would still be in
    // the list.
    modes.clear();
    model.measurementConditions(modes);
    EXPECT_EQ(modes, (QList<eIlluminationMode> { eIlluminationCustom }));
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, 1);

    // Changes from standard 3 to 1, which drops the measurements of both patches.
    model.useDefaultCalibrationStandard();
    EXPECT_FALSE(model.hasMeasurements());
    EXPECT_EQ(int(chart.calibrationStandard()), 1);
    ASSERT_EQ(calibration.size(), 1);
    EXPECT_EQ(view.size(), 1);
    model.useDefaultCalibrationStandard();
    EXPECT_EQ(calibration.size(), 1) << "already in standard 1";

    model.clearCalibrationStandard(false);
    EXPECT_EQ(calibration.size(), 1);
    model.clearCalibrationStandard(true);
    EXPECT_EQ(int(chart.calibrationStandard()), -1);
    EXPECT_EQ(int(chart.defaultCalibrationStandard()), -1);
    EXPECT_EQ(calibration.size(), 2);

    // Patch 0 is measured again while patch 1 stays empty, and this mixture is what counts as
    // incomplete.
    chart.patches()[1].clearMeasurements();
    chart.patches()[0].addMeasuredColor(eIlluminationM0, lab(50, 0, 0));
    EXPECT_TRUE(model.hasIncompleteMeasurements());
    // Clearing one patch is enough, since the first one decides for the whole chart. Patch 1 still
    // has its target.
    chart.patches()[0].clearTargets();
    EXPECT_FALSE(model.hasTargetDeviceValues());
}

// A CMYK chart whose paper patch (the smallest ink sum) carries the given M0 and M2 Lab values.
struct PaperCase {
    QList<eIlluminationMode> modes;
    // The paper's b value under M2; under M0 it is -5 in each case.
    double m2b;
    bool present;
};

// Against the M0 value of -5, the M2 value lies 1.5 higher in the first case, which counts as
// brightener, and 0.8 higher in the second, which does not. The third has no M2 value to compare,
// so the answer is false and a message is logged.
TEST_F(MeasurementModelStateTest, OpticalBrightenersFromThePaperPatch)
{
    const PaperCase cases[] = {
        { { eIlluminationM0, eIlluminationM2 }, -3.5, true },
        { { eIlluminationM0, eIlluminationM2 }, -4.2, false },
        { { eIlluminationM0 }, 0, false },
    };
    for (const PaperCase& c : cases) {
        SCOPED_TRACE(c.m2b);
        TestChartInfo chart;
        QList<ZVCT::Patch> patches = plainPatches(3);
        // plainPatches gives patch 0 the target 0/0/0/0: the paper.
        patches[1].addMeasuredColor(eIlluminationM0, lab(20, 0, 0));
        // Patch 1 has more ink than the paper and the same b in both modes. If it were taken by
        // mistake, the first case would lose its difference and the third would find its missing
        // M2 value.
        patches[1].addMeasuredColor(eIlluminationM2, lab(40, 0, 0));
        for (eIlluminationMode mode : c.modes)
            patches[0].addMeasuredColor(mode, mode == eIlluminationM0 ? lab(95, 0, -5) : lab(95, 0, c.m2b));
        chart.setPatches(patches, QStringLiteral("All"));
        MeasurementModel model(nullptr, &chart);
        LogFileWatch log;
        EXPECT_EQ(model.isOpticalBrightenerPresent(), c.present);
        // The message is expected in the case with a single mode and must be absent in the two
        // others.
        EXPECT_EQ(log.contains("MeasurementModel::isOpticalBrightenerPresent(): Couldn't get Lab values."),
            c.modes.size() == 1);
    }
}

// Result 4 covers two situations: a mode for which the patches have no value, which is also
// logged, and colour lists that cannot be compared pair by pair.
TEST_F(MeasurementModelStateTest, MeasurementOrderOfAModeThePatchesLackIsFour)
{
    TestChartInfo chart;
    chart.setPatches(plainPatches(3), QStringLiteral("All"));
    for (ZVCT::Patch& patch : chart.patches())
        patch.addMeasuredColor(eIlluminationM0, lab(50, 0, 0));
    MeasurementModel model(nullptr, &chart);
    LogFileWatch log;
    EXPECT_EQ(model.checkMeasurementOrder(eIlluminationM2), 4);
    EXPECT_TRUE(log.contains("Could not find the illumination mode for measure color"));
    // Lists of different length are no order at all.
    QList<QColor> targets { Qt::red, Qt::green };
    QList<QColor> measured { Qt::red };
    EXPECT_EQ(model.compareMeasurementOrder(targets, measured), 4);
}

// One model writes the geometry as header text, a second one reads that text, and both must arrive
// at the same numbers. The bar width of 120.0 equals 20 columns of 6.0.
TEST_F(MeasurementModelStateTest, SheetFedGeometryIsWrittenAndReadBack)
{
    TestChartInfo chart;
    chart.setMeasurementDevice(7);
    chart.setNumberPatchRows(12);
    chart.setNumberPatchColumns(20);
    chart.setPatchSizeWidthValue(6.0);
    chart.setPatchSizeHeightValue(8.0);
    MeasurementModel model(nullptr, &chart);
    QMap<QString, QString> header;
    ASSERT_TRUE(model.chartHeader(header));
    EXPECT_EQ(header.value("BarSizeX"), QString("120.0"));
    EXPECT_EQ(header.value("ChartSizeX"), QString("148.0"));
    EXPECT_EQ(header.value("MarkersDistance"), QString("134.0"));
    EXPECT_EQ(header.value("DistBarToFirstLine"), QString("13.0"));
    // The blank in front belongs to the expected text, so the comparison is sensitive to the
    // padding of short numbers.
    EXPECT_EQ(header.value("BarSizeY"), QString(" 6.0"));
    ChartGeometry written;
    ASSERT_TRUE(model.chartGeometry(written));

    // A fresh model, so the geometry cannot come from anything the first one has kept.
    MeasurementModel reader(nullptr, &chart);
    reader.setChartGeometry(header);
    // Switched after the header is taken in and before the geometry is asked for, so that the
    // reading side runs as printer QA.
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterQA, 1);
    ChartGeometry read;
    ASSERT_TRUE(reader.chartGeometry(read));
    EXPECT_EQ(read.barSizeX, written.barSizeX);
    EXPECT_EQ(read.chartSizeX, written.chartSizeX);
    EXPECT_EQ(read.distBarToFirstLine, written.distBarToFirstLine);
    EXPECT_EQ(read.markerPatchDistance, written.markerPatchDistance);
    EXPECT_EQ(read.numberOfColumns, 20);
}

// The scanned text is only compared with the folder's listing.
TEST_F(MeasurementModelStateTest, BarcodeFindsTheChartByItsNormalisedName)
{
    const QString folder = WorkspaceUtilities::getTestChartsFolder(TestChartColorSpaceCMYK);
    ASSERT_FALSE(folder.isEmpty());
    // Removed and made again so that the listing holds just the files created below; whatever the
    // folder held before is gone.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    // The first two names differ in a blank against an underscore, apart from case, so the search
    // must not treat these two characters as equal.
    for (const char* name : { "my chart-2.txf", "My_Chart-2.txf", "PLAIN.TXF", "other.txf" }) {
        QFile file(QDir(folder).filePath(QString::fromUtf8(name)));
        // Opening for writing creates the empty file, and the QFile destructor closes it at the
        // end of the pass.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The link leads to a file that exists, so a failed search for LINKED is due to its being a
    // link.
    ASSERT_TRUE(QFile::link(QDir(folder).filePath("other.txf"), QDir(folder).filePath("LINKED.txf")));

    struct Case {
        const char* scanned;
        const char* found;
    };
    // Case is ignored, a scanned star matches the underscore, and a name that already ends in .TXF
    // gets no second suffix. The last three find nothing, although other.txf is in the folder: a
    // path in the scanned text does not lead to it.
    const Case cases[] = {
        { "MY CHART-2", "my chart-2.txf" },
        { "MY*CHART-2", "My_Chart-2.txf" },
        { "PLAIN.TXF", "PLAIN.TXF" },
        { "LINKED", "" },
        { "../other", "" },
        { "NONE", "" },
    };
    LogFileWatch measurementLog(QStringLiteral("MeasurementLogger.txt"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scanned);
        const QFileInfo found = MeasurementModel::findTestChartForBarcode(QString::fromUtf8(c.scanned));
        EXPECT_EQ(found.fileName(), QString::fromUtf8(c.found));
        // An empty expected name means nothing was found, and then there is no folder to compare.
        if (*c.found) {
            EXPECT_EQ(found.absolutePath(), QDir(folder).absolutePath());
        }
    }
    // These two messages show the suffix rule: .txf is added to the first name and not to the
    // second.
    EXPECT_TRUE(measurementLog.contains("Looking for test chart with name : MY CHART-2.txf"));
    EXPECT_TRUE(measurementLog.contains("Looking for test chart with name : PLAIN.TXF"));
    EXPECT_TRUE(measurementLog.contains("File name on disl : My_Chart-2.txf"));
    // The link is passed over before its name is logged as a candidate.
    EXPECT_FALSE(measurementLog.contains("File name on disl : LINKED.txf"));

    TestChartInfo chart;
    chart.setTitleString(QStringLiteral("My Chart"));
    MeasurementModel model(nullptr, &chart);
    // Case does not matter but the whole title does: MY CHART-2 merely begins like the title and
    // is refused.
    EXPECT_TRUE(model.isCurrentChartTitle(QStringLiteral("MY CHART")));
    EXPECT_FALSE(model.isCurrentChartTitle(QStringLiteral("MY CHART-2")));
    QDir(folder).removeRecursively();
}

} // namespace
