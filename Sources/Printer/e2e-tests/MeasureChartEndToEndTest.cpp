// A new user measures a chart of their own in the real program (program_main) on the test's X
// server with the simulation on: the landing page, the chart described on the Define Chart page as
// rows and columns for the scanning table, the printed sheet in the virtual scene, and the simulated
// table measuring it. Every patch then holds the virtual printer's colour of the sheet's patch.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTimer>

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

#include "BrenloStyleSliderWidget.h"
#include "DefinePatchChartView.h"
#include "DeviceConstants.h"
#include "DeviceController.h"
#include "Host/HostScene.h"
#include "Instruments/InstrumentClient.h"
#include "Instruments/SimulatedFamilies.h"
#include "LabColorValue.h"
#include "MainFrame.h"
#include "MeasuredColorValue.h"
#include "MeasurePrintChartWorkflow.h"
#include "MeasurementDeviceNames.h"
#include "MeasurementViewBase.h"
#include "MeasurementWidgetForm.h"
#include "OrdvaneCustomization.h"
#include "PrinterOptionTables.h"
#include "ProgramRun.h"
#include "RailvoMeasurementView.h"
#include "SlidingStackedWidget.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "ui_DefinePatchChartForm.h"
#include "ui_MainFrameForm.h"

namespace {

using ProgramRun::choose;
using ProgramRun::click;
using ProgramRun::typeValue;
using ProgramRun::waitFor;

// The 6 by 8 grid is 48 patches. These two numbers drive the layout typed on the page, the sheet
// put in the scene, the corners shown to the table and the final count, so they can be changed
// here alone.
constexpr int kRows = 6;
constexpr int kColumns = 8;

using ProgramRun::PrinterGroupEdition;

// Boxes are written down and answered with their OK; any other dialog is refused.
class RoadPrompts : public ProgramRun::RecordingPrompts {
public:
    // The base class is asked first and its answer stands when the box has no OK. When OK is among
    // the buttons it wins, so an OK/Cancel box goes on whatever the base class answered.
    QMessageBox::StandardButton prompt(QWidget* parent, QMessageBox::Icon icon, const QString& title,
        const QString& text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) override
    {
        const QMessageBox::StandardButton answer
            = RecordingPrompts::prompt(parent, icon, title, text, buttons, defaultButton);
        return buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : answer;
    }
    int exec(QDialog& dialog) override
    {
        // The cast gives null for a dialog that is not a message box. Such a dialog is noted by
        // its window title and rejected, and so is a message box without an OK button.
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        boxes << (box ? QStringLiteral("box: ") + box->text() : QStringLiteral("dialog: ") + dialog.windowTitle());
        return box && box->button(QMessageBox::Ok) ? int(QMessageBox::Ok) : int(QDialog::Rejected);
    }
};

// State handed from step to step. The window and prompts are borrowed, set by the test body and
// its afterShow hook; the table is owned here and released before the program quits.
struct ChartRun {
    MainFrame* window = nullptr;
    RoadPrompts* prompts = nullptr;
    std::unique_ptr<Instruments::InstrumentClient> table;
    int picture = 0;
};

QString boxesOf(const ChartRun& run)
{
    return run.prompts->boxes.join(QLatin1Char('\n'));
}

// Lets the side panel come to rest and closes the visible close buttons before the grab, so the
// picture shows a settled page. The checks do not stop the road, except where a click fails
// fatally.
void picture(ChartRun& run, QWidget& widget, const QString& name)
{
    SlidingStackedWidget* panel = run.window->ui.leftAssetStackWidget;
    EXPECT_TRUE(waitFor([panel] { return !panel->isSliding(); }));
    for (QPushButton* close : run.window->findChildren<QPushButton*>(QStringLiteral("_closeButton")))
        if (close->isVisible())
            click(close);
    QApplication::processEvents();
    const QImage image = widget.grab().toImage();
    EXPECT_EQ(image.size(), widget.size()) << name.toStdString();
    // Looks at every seventh pixel both ways: a 700 x 700 image gives 100 x 100 samples instead of
    // 490,000. Two different colours among them are enough to tell a drawn page from a blank one.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 1) << name.toStdString() << " is one flat colour";
    EXPECT_TRUE(image.save(ProgramRun::artifactPath(QString(), name))) << name.toStdString();
}

// Null while the scroll area holds another page, which lets callers poll it until the page they
// want comes up.
template <typename Page> Page* shown(ChartRun& run)
{
    return qobject_cast<Page*>(run.window->ui._scrollArea->widget());
}

// Null when the open workflow is of another kind or none is open. startMeasureChart asserts that
// it is there, and the later steps use the result on the strength of that.
MeasurePrintChartWorkflow* workflow()
{
    return dynamic_cast<MeasurePrintChartWorkflow*>(WorkFlow::getInstance());
}

// The sheet's CMYK value at a place of the grid, the same each run.
QVector<double> sheetValue(int row, int column)
{
    // The first three inks stay within 0 to 100 and the last is 0, 15 or 30. Row 2, column 3 gives
    // 107 % 101 = 6, 113 % 101 = 12, 143 % 101 = 42 and 2 * 15 = 30; row 0, column 0 is bare
    // paper. The sheet and the expected colours are both computed here, so they agree without a
    // stored copy.
    return { double((row * 37 + column * 11) % 101), double((row * 13 + column * 29) % 101),
        double((row * 7 + column * 43) % 101), double((row + column) % 3) * 15 };
}

void startMeasureChart(ChartRun& run)
{
    MainFrame& window = *run.window;
    ASSERT_EQ(window.currentStep(), eStepLandingsPage);
    SlidingStackedWidget* panel = window.ui.leftAssetStackWidget;
    click(window.findChild<QAbstractButton*>(QStringLiteral("_proModeButton")));
    auto* section = window.findChild<QAbstractButton*>(QStringLiteral("printerWidgetButton"));
    auto* measure = window.findChild<QAbstractButton*>(QStringLiteral("btnPrinterMeasureChart"));
    ASSERT_TRUE(section && measure);
    ASSERT_TRUE(waitFor([section] { return section->isVisible(); }));
    // The section may be open already; it is clicked only while the button wanted is hidden.
    if (!measure->isVisible())
        click(section);
    // The button can be visible while the panel still slides, so both are awaited before the
    // click.
    ASSERT_TRUE(waitFor([measure, panel] { return measure->isVisible() && !panel->isSliding(); }));
    choose(window.ui.cbColorSpace, printerTypeNames().value(1));
    click(measure);
    ASSERT_TRUE(run.prompts->boxes.isEmpty()) << boxesOf(run).toStdString();
    ASSERT_EQ(WorkflowModel::getCurrentWorkflowType(), 18);
    ASSERT_NE(workflow(), nullptr);
}

void defineTheChart(ChartRun& run)
{
    ASSERT_TRUE(waitFor([&run] { return shown<DefinePatchChartView>(run) != nullptr; }))
        << int(run.window->currentStep());
    DefinePatchChartView* page = shown<DefinePatchChartView>(run);
    Ui::DefinePatchChartForm* form = page->form();
    choose(form->_cbxDeviceType, allMeasurementDeviceNames().value(MeasurementDeviceRailvo));
    if (!form->_zidRowCount->isVisible())
        click(form->_btnPatchLayout);
    ASSERT_TRUE(waitFor([form] { return form->_zidRowCount->isVisible(); }));
    typeValue(form->_zidRowCount, kRows);
    typeValue(form->_zidColCount, kColumns);
    // A reference to the workflow's own chart, so the wait below sees the typed counts arrive. The
    // patch count and the instrument are checked after that, once the new layout has taken effect.
    TestChartInfo& chart = workflow()->chart();
    ASSERT_TRUE(waitFor([&chart] { return chart.numberPatchRows() == kRows && chart.numberPatchColumns() == kColumns; }))
        << chart.numberPatchRows() << " x " << chart.numberPatchColumns();
    EXPECT_EQ(chart.patches().size(), kRows * kColumns);
    EXPECT_EQ(chart.measurementDevice(), MeasurementDeviceRailvo);
    picture(run, *page, QStringLiteral("measure-chart-define.png"));
}

// Idle means five looks in a row without a pending command, since one quiet look may fall between
// two commands. Quiet, quiet, pending and then five quiet looks succeed at the eighth. Without a
// controller the answer is false at once, with no waiting.
bool waitUntilIdle()
{
    auto* controller = ZevrinDevice::DeviceController::controllerForDevice("Railvo");
    if (!controller)
        return false;
    int quiet = 0;
    return waitFor([controller, &quiet] {
        quiet = controller->isCommandPending() ? 0 : quiet + 1;
        return quiet >= 5;
    });
}

// The user's sheet, printed before: the grid with a colour in every place, on the virtual printer.
void placeTheSheet(const QString& title)
{
    QVector<Host::ScenePatchPlace> places;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            Host::ScenePatchPlace place;
            place.row = row;
            place.column = column;
            place.values = sheetValue(row, column);
            places << place;
        }
    // The title is what ties the sheet to the rest: measureWithTheTable gives the same one to the
    // program's chart and to the sensor's placement.
    ASSERT_TRUE(Host::HostScene::placeChart(title, QStringLiteral("CMYK"), places));
}

// Goes on to the Measurement step, puts the user's sheet under the table, starts the measurement,
// points the head at three corners and waits for the step to turn green. The sheet must be placed
// before the sensor is set on it.
void measureWithTheTable(ChartRun& run)
{
    MeasurementWidgetForm* step = nullptr;
    // The page is looked for before Next is pressed, so nothing is pressed when the step is
    // already shown.
    for (int steps = 0; steps < 3 && !(step = shown<MeasurementWidgetForm>(run)); ++steps) {
        click(run.window->ui._nextButton);
        // A fatal failure inside a called function ends that function alone, so it has to be
        // looked for here to stop this one too.
        if (::testing::Test::HasFatalFailure())
            return;
    }
    ASSERT_NE(step, nullptr) << "no measurement step, at " << int(run.window->currentStep());
    ASSERT_TRUE(waitFor([step] { return step->hostedPage() && step->hostedPage()->isVisible(); }));
    // The cast proves that the step hosts the table's own page, as the device chosen on the Define
    // Chart page asks for; another instrument's page gives null.
    auto* page = dynamic_cast<RailvoMeasurementView*>(step->hostedPage());
    ASSERT_NE(page, nullptr) << step->hostedPage()->metaObject()->className();
    auto* measure = page->findChild<QPushButton*>(QStringLiteral("measureButton"));
    auto* message = page->findChild<QLabel*>(QStringLiteral("_messageLabel"));
    ASSERT_TRUE(measure && message);
    ASSERT_TRUE(waitFor([measure] { return measure->isVisible() && measure->isEnabled(); }))
        << message->text().toStdString();

    // The instruments measure the sheet of the page's grid: the user's own chart, printed
    // elsewhere, of colours the program does not know.
    const QString title = QStringLiteral("My own chart");
    workflow()->chart().setTitleString(title);
    placeTheSheet(title);
    if (::testing::Test::HasFatalFailure())
        return;
    auto* table = run.table->as<Instruments::SimulatedRailvo>();
    ASSERT_NE(table, nullptr);
    // The line the page shows as the step turns green.
    QStringList completed;
    // Connected before the measurement starts, so the signal cannot be missed. The label's text is
    // copied while the signal is handled, and later messages do not change what is checked.
    QObject::connect(page, &MeasurementViewBase::sgWorkflowStepSetGreen, page,
        [message, &completed](eWorkflowStep s, bool green) {
            if (s == eStepMeasurement && green)
                completed << message->text();
        });
    Instruments::SensorPlacement onSheet;
    onSheet.target = Instruments::SensorPlacement::Target::Patch;
    onSheet.page = 1;
    onSheet.chart = title.toStdString();
    table->placeSensor(onSheet);
    ASSERT_TRUE(waitUntilIdle());
    // The page may be asking for the first corner already; then Measure is not pressed.
    if (!message->text().startsWith(QStringLiteral("Set position 1"))) {
        ASSERT_TRUE(waitFor([measure] { return measure->isEnabled(); })) << message->text().toStdString();
        click(measure);
    }
    ASSERT_TRUE(waitFor([message] { return message->text().startsWith(QStringLiteral("Set position 1")); }))
        << message->text().toStdString() << "\n" << boxesOf(run).toStdString();
    // Top left, bottom left and bottom right corner patches, as the user points the head at them.
    TestChartInfo& chart = workflow()->chart();
    // The corners follow from the chart's patch size, with y growing upwards from the bottom edge.
    // For patches 10 wide and 8 high they are (20, 68), (20, 20) and (20 + 8 * 11, 20) = (108,
    // 20).
    const double width = chart.patchSizeWidthValue();
    const double height = chart.patchSizeHeightValue();
    const double left = 20, bottom = 20;
    const std::array<std::pair<double, double>, 3> corners { { { left, bottom + kRows * height },
        { left, bottom }, { left + kColumns * (width + 1), bottom } } };
    for (size_t corner = 0; corner < corners.size(); ++corner) {
        // Noted before the press, because a changed message is the sign that the page took the
        // corner. Read after the press, a quick answer would already be in it and the wait would
        // run out.
        const QString before = message->text();
        table->setHeadPosition(corners[corner].first, corners[corner].second);
        // A press while the table still works on a command is dropped: the user waits for it.
        ASSERT_TRUE(waitUntilIdle()) << "corner " << corner;
        table->pressMeasureButton();
        ASSERT_TRUE(waitFor([message, before] { return message->text() != before; }, 20000))
            << "corner " << corner << ": " << before.toStdString() << "\n" << boxesOf(run).toStdString();
    }
    // The table scans the rows after the third corner, hence the much longer limit than for a
    // corner.
    ASSERT_TRUE(waitFor([&completed] { return !completed.isEmpty(); }, 120000))
        << message->text().toStdString() << "\n" << boxesOf(run).toStdString();
    EXPECT_EQ(completed.first().toStdString(), "Measurement completed successfully. Double Click to view Patch Data.");
    run.prompts->boxes.clear();
    picture(run, *run.window, QStringLiteral("measure-chart-e2e-measured.png"));
}

// Every patch holds the virtual printer's colour of the sheet at its place (rows and columns from 0).
void expectTheSheetsColours()
{
    TestChartInfo& chart = workflow()->chart();
    const QByteArray profile = QByteArray(VELQUOR_PROGRAM_FOLDER) + "/Profiles/CMYK-Profile.icc";
    cmsHPROFILE printer = cmsOpenProfileFromFile(profile.constData(), "r");
    ASSERT_TRUE(printer) << profile.constData();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // LittleCMS takes CMYK doubles as ink percentages, the scale sheetValue uses. The absolute
    // intent keeps the paper's colour in the result, as an instrument reads it; a relative one
    // would turn bare paper into L* 100.
    cmsHTRANSFORM toLab
        = cmsCreateTransform(printer, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_ABSOLUTE_COLORIMETRIC, 0);
    // The transform no longer needs the profiles. Closing them before the assertion releases them
    // when the transform failed as well.
    cmsCloseProfile(lab);
    cmsCloseProfile(printer);
    ASSERT_TRUE(toLab);
    int measured = 0;
    double worst = 0;
    for (const ZVCT::Patch& patch : chart.patches()) {
        ZVCT::MeasuredColorValue* m2 = nullptr;
        // Patches without an M2 reading are passed over here and caught by the count at the end.
        // Without that count a chart with no readings would pass with a worst difference of 0.
        if (!patch.measuredColor(eIlluminationM2, m2) || !m2)
            continue;
        ZVCT::LabColorValue read;
        ASSERT_TRUE(m2->convertToDefaultLab(read));
        // The expected colour comes from the patch's place and not from its target colour, as the
        // program does not know the sheet's colours. A reading stored at the wrong place therefore
        // shows as a colour difference.
        const QVector<double> values = sheetValue(patch.location().row, patch.location().column);
        double in[4] = { values[0], values[1], values[2], values[3] };
        cmsCIELab expected;
        cmsDoTransform(toLab, in, &expected, 1);
        const QVector<double> got = read.coordinates();
        const cmsCIELab actual { got[0], got[1], got[2] };
        // The worst patch is kept, not the mean, so one misplaced reading among 48 cannot be
        // averaged away.
        worst = std::max(worst, cmsCIE2000DeltaE(&expected, &actual, 1, 1, 1));
        ++measured;
    }
    cmsDeleteTransform(toLab);
    EXPECT_EQ(measured, kRows * kColumns) << "patches with an M2 measurement";
    EXPECT_LE(worst, 0.05) << "worst dE00 against the virtual printer";
}

} // namespace

TEST(MeasureChartEndToEnd, ANewUserMeasuresTheirOwnChartWithTheScanningTable)
{
    ProgramRun::FreshHome home;
    ASSERT_TRUE(home.isValid());
    Customization::setInstanceForTests(new PrinterGroupEdition);
    RoadPrompts prompts;
    // The service is given the address of a local object, which is why it is reset at the end of
    // the test.
    PromptService::setInstance(&prompts);

    ChartRun run;
    run.prompts = &prompts;
    bool shown = false;
    ProgramHooks hooks;
    hooks.beforeWindow = [] { WorkflowSettings::instance()->setCheckUpdatesAtStartup(false); };
    // Runs inside the program once its window is up, and the whole road is walked from here. The
    // captured locals outlive it, since runProgram returns before they go.
    hooks.afterShow = [&](MainFrame& window) {
        shown = true;
        run.window = &window;
        // The scanning table beside the simulated hand-held, calibrated, on the in-process bus.
        run.table = Instruments::InstrumentClient::create("Railvo", "/sim/e2e/railvo");
        // A table that could not be made is reported by the first step. Calibration and mode are
        // set before plug(), so the instrument has them from the moment it is connected.
        if (run.table) {
            run.table->instrument().setCalibrationStatus(1);
            run.table->instrument().setMode(ZevrinDevice::kZVDeviceModeSpotReflectance);
            run.table->instrument().plug();
        }
        // The table's late answers (the rows it scans) leave when it is ticked, as its plug-in does.
        QTimer ticks;
        // The timer fires while events are processed, as when a step waits, so the table goes on
        // answering then.
        QObject::connect(&ticks, &QTimer::timeout, [&run] {
            if (run.table)
                run.table->tick();
        });
        ticks.start(5);
        const std::function<void()> steps[] = {
            [&] { ASSERT_NE(run.table, nullptr); },
            [&] { startMeasureChart(run); },
            [&] { defineTheChart(run); },
            [&] { measureWithTheTable(run); },
            [&] { expectTheSheetsColours(); },
        };
        // A failed ASSERT returns from its own step only. The loop stops there because later steps
        // build on the state left by earlier ones; a failed EXPECT lets the road go on.
        for (const auto& step : steps) {
            step();
            if (::testing::Test::HasFatalFailure())
                break;
        }
        // Reached after a failed step too, so the program ends and runProgram returns. The table
        // is released while the program still runs, as run itself lives until the end of the test.
        run.table.reset();
        QApplication::quit();
    };
    EXPECT_EQ(ProgramRun::runProgram(hooks), 0);
    // Had the window not come up, no step would have run and nothing else here would tell.
    EXPECT_TRUE(shown);
    PromptService::setInstance(nullptr);
}
