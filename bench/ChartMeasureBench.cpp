// The instrument measurement pages on the in-process hub: the hand-held page taking one 24-patch
// strip (the simulator's reply to the stored row, handed to the page again each time), and the
// scanning table's whole 2-page, 1,617-patch chart through its page, beside the table's controller
// alone on the same chart sent the same commands (the ratio of the medians of five runs each says
// what the page adds), and how often the page painted its whole chart view.
#include <poll.h>

#include <QApplication>
#include <QGraphicsView>
#include <QLabel>
#include <QMessageBox>
#include <QPaintEvent>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "CmykColorValue.h"
#include "Customization.h"
#include "DeviceCenter.h"
#include "DeviceConstants.h"
#include "Host/HostDesktop.h"
#include "Instruments/InstrumentClient.h"
#include "Instruments/SimulatedFamilies.h"
#include "MeasurementFileReaders.h"
#include "MeasurementModel.h"
#include "Patch.h"
#include "PatchGridScene.h"
#include "PromptService.h"
#include "RailvoDeviceController.h"
#include "RailvoMeasurementView.h"
#include "SpectrelDeviceController.h"
#include "SpectrelMeasurementViews.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "ZevrinDevice/ZVTesting.h"
#include "ZevrinDevice/ZevrinDevice.h"

namespace {

class PlainEdition : public Customization {
public:
    WorkFlow* createWorkflow(eWorkflowType type) override { return new WorkFlow(type); }
};

// Every box answered OK.
class QuietPrompts : public PromptService {
public:
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString&,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        return QMessageBox::Ok;
    }
    int exec(QDialog&) override { return QMessageBox::Ok; }
};

void silence() { }

template <typename Done> bool pumpUntil(Done done, int passes = 200000)
{
    ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
    const int fd = ZVDeviceCenterGetWakeUpFileDescriptor(center);
    for (int i = 0; i < passes; ++i) {
        QApplication::processEvents();
        if (done())
            return true;
        if (ZVDeviceCenterRunLoopOnce(center) == 0) {
            pollfd p { fd, POLLIN, 0 };
            poll(&p, 1, 1);
        }
    }
    return done();
}

// Passes until nothing has arrived for a few of them, the Qt events between.
void settle()
{
    ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
    for (int round = 0; round < 3; ++round) {
        QApplication::processEvents();
        int quiet = 0;
        for (int i = 0; i < 1000 && quiet < 5; ++i) {
            const int delivered = ZVDeviceCenterRunLoopOnce(center);
            quiet = delivered > 0 ? 0 : quiet + 1;
            if (delivered == 0) {
                pollfd p { ZVDeviceCenterGetWakeUpFileDescriptor(center), POLLIN, 0 };
                poll(&p, 1, 1);
            }
        }
    }
    QApplication::processEvents();
}

void fillChart(TestChartInfo& chart, int kind, int n, int rows, int columns, int pages)
{
    chart.setColorSpace(1);
    chart.setMeasurementDevice(kind);
    chart.setNumberPatchRows(rows);
    chart.setNumberPatchColumns(columns);
    chart.setNumberPatchPages(pages);
    chart.setPatchSizeWidthValue(5);
    chart.setPatchSizeHeightValue(5);
    chart.setMeasurementMode(1);
    chart.setMeasurementPerPatch(1);
    QList<ZVCT::Patch> patches;
    unsigned seed = 1617;
    for (int i = 0; i < n; ++i) {
        QVector<double> values(4);
        for (double& v : values) {
            seed = seed * 1103515245u + 12345u;
            v = double((seed >> 8) % 101);
        }
        ZVCT::Patch patch;
        patch.setPatchNumber(i + 1);
        patch.addTargetColor(new ZVCT::CmykColorValue(values));
        patches.append(patch);
    }
    chart.clearPatches();
    chart.setPatches(patches, QStringLiteral("All"));
}

// The chart as the page laid it out, printed into the scene.
Instruments::Scene printed(const TestChartInfo& chart)
{
    Instruments::Scene scene;
    scene.printerProfiles["CMYK"] = VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc";
    Instruments::SceneChart sheet;
    sheet.name = "bench";
    sheet.colorSpace = "CMYK";
    for (const ZVCT::Patch& patch : chart.patches()) {
        ZVCT::ColorValue* target = nullptr;
        patch.targetColor(target);
        const QVector<double> v = target->coordinates();
        sheet.patches.push_back(
            { patch.location().page, patch.location().row, patch.location().column, { v[0], v[1], v[2], v[3] } });
    }
    scene.placeChart(sheet);
    return scene;
}

struct Strips : ZevrinDevice::SpectrelDeviceControllerListener {
    std::vector<std::vector<ZevrinDevice::Measurement>> received;
    void stepDidChange(ZevrinDevice::DeviceController*, int) override { }
    void didReceiveMeasurements(
        ZevrinDevice::DeviceController*, const std::vector<ZevrinDevice::Measurement>& strip) override
    {
        received.push_back(strip);
    }
    void calibrationDidBegin(ZevrinDevice::DeviceController*) override { }
    void calibrationDidFinish(ZevrinDevice::DeviceController*, int, int) override { }
    void modeDidChange(ZevrinDevice::DeviceController*, const std::string&) override { }
    void calibrationStatusDidChange(ZevrinDevice::DeviceController*, int) override { }
    void didFail(ZevrinDevice::DeviceController*, int) override { }
    void attributesDidChange(ZevrinDevice::DeviceController*, const std::map<std::string, std::string>&) override { }
    void deviceStateDidChange(ZevrinDevice::DeviceController*) override { }
    void measurementDidBegin(ZevrinDevice::DeviceController*, bool) override { }
};

class HandHeldPage : public SpectrelGen2MeasurementView {
public:
    using SpectrelGen2MeasurementView::SpectrelGen2MeasurementView;
    PatchGridScene* scene() const { return _scene; }
};

void BM_HandHeldStrip(benchmark::State& state)
{
    auto* controller = dynamic_cast<ZevrinDevice::SpectrelGen2DeviceController*>(
        ZevrinDevice::DeviceController::controllerForDevice("Spectrel"));
    TestChartInfo chart;
    fillChart(chart, 1, 240, 10, 24, 1);
    MeasurementModel model(nullptr, &chart);
    WorkflowPages::instance().measurementModel = &model;
    HandHeldPage page(&model);
    page.show();
    settle();
    auto client = Instruments::InstrumentClient::create("Spectrel", "/bench/spectrel");
    Instruments::SimulatedInstrument& handHeld = client->instrument();
    handHeld.useScene(printed(chart));
    handHeld.setMode(ZevrinDevice::kZVDeviceModeScanningReflectance);
    handHeld.setCalibrationStatus(1);
    Instruments::SensorPlacement onRow;
    onRow.target = Instruments::SensorPlacement::Target::Patch;
    handHeld.placeSensor(onRow);
    Strips strips;
    controller->addListener(&strips);
    handHeld.plug();
    pumpUntil([&] { return controller->currentStep() == 4; });
    handHeld.pressMeasureButton();
    pumpUntil([&] { return !strips.received.empty(); });
    controller->removeListener(&strips);
    if (strips.received.empty() || strips.received.front().size() != 24) {
        state.SkipWithError("the simulated hand-held gave no 24-patch strip");
        return;
    }
    const std::vector<ZevrinDevice::Measurement> strip = strips.received.front();
    for (auto _ : state) {
        page.scene()->selectRow(1);
        page.didReceiveMeasurements(controller, strip);
    }
    state.counters["patches"] = double(chart.patches().size());
    page.hide();
    handHeld.unplug();
    settle();
    WorkflowPages::instance().measurementModel = nullptr;
    chart.clearPatches();
}
BENCHMARK(BM_HandHeldStrip)->Unit(benchmark::kMillisecond);

struct WholeViewPaints : QObject {
    explicit WholeViewPaints(QGraphicsView* view)
        : viewport(view ? view->viewport() : nullptr)
    {
        if (viewport)
            viewport->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == viewport && event->type() == QEvent::Paint
            && static_cast<QPaintEvent*>(event)->region().boundingRect().size() == viewport->size())
            ++count;
        return false;
    }
    QWidget* viewport;
    int count = 0;
};

class TablePage : public RailvoMeasurementView {
public:
    using RailvoMeasurementView::RailvoMeasurementView;
    void measure() { on_measureButton_clicked(); }
};

// The last column of the 1,617 patches reaches only the top rows: the bottom right corner is the
// column before it.
const std::vector<std::pair<double, double>> kCorners { { 10, 185 }, { 10, 10 }, { 142, 10 } };

// One chart of 35 rows of 24 patches a page, read row by row (spot, one reading a patch) on both
// sides: the page and the controller alone send the table the same layout, so the table answers
// both at the same pace. In single scan the table paces the rows itself, which the reference of
// PrinterChartEndToEndTest's path never waits for.
void fillTableChart(TestChartInfo& chart)
{
    fillChart(chart, 2, 1617, 35, 24, 2);
    chart.setMeasurementMode(3);
    chart.setMeasurementPerPatch(1);
}

void placeCorners(Instruments::SimulatedRailvo* table)
{
    // The table's answers to the page's own commands first: a button press while one of
    // them is outstanding is not taken, as no user moves the arm that fast.
    settle();
    for (const auto& [x, y] : kCorners) {
        table->setHeadPosition(x, y);
        table->pressMeasureButton();
        settle();
    }
}

long measuredPatches(const TestChartInfo& chart)
{
    long measured = 0;
    for (const ZVCT::Patch& patch : chart.patches())
        measured += patch.measuredColors().isEmpty() ? 0 : 1;
    return measured;
}

// The page as a user finds it before the chart's first sheet: nothing measured, the first sheet
// drawn and painted.
void showFirstSheet(TablePage& page, TestChartInfo& chart)
{
    chart.clearMeasurements();
    page.setCurrentPage(1);
    settle();
}

// Both sheets through the page; an empty text when every sheet ended. Out of line, as the side
// alone is, so that a profiler can count each one by itself.
__attribute__((noinline)) std::string measureThroughPage(
    TablePage& page, ZevrinDevice::RailvoDeviceController* controller, Instruments::SimulatedRailvo* table)
{
    for (int sheet = 1; sheet <= 2; ++sheet) {
        Instruments::SensorPlacement onPage;
        onPage.target = Instruments::SensorPlacement::Target::Patch;
        onPage.page = sheet;
        table->placeSensor(onPage);
        page.measure();
        if (!pumpUntil([&] { return controller->currentStep() == 101; }, 5000))
            return "the table stands in step " + std::to_string(controller->currentStep());
        placeCorners(table);
        if (!pumpUntil([&] { return controller->currentStep() == 107 || controller->currentStep() == 6; }, 20000)) {
            auto* message = page.findChild<QLabel*>(QStringLiteral("_messageLabel"));
            return "the table stands in step " + std::to_string(controller->currentStep()) + ": "
                + (message ? message->text().toStdString() : std::string());
        }
    }
    return std::string();
}

void BM_ScanningTablePage(benchmark::State& state)
{
    auto* controller = dynamic_cast<ZevrinDevice::RailvoDeviceController*>(
        ZevrinDevice::DeviceController::controllerForDevice("Railvo"));
    TestChartInfo chart;
    fillTableChart(chart);
    MeasurementModel model(nullptr, &chart);
    WorkflowPages::instance().measurementModel = &model;
    TablePage page(&model);
    page.show();
    settle();
    auto client = Instruments::InstrumentClient::create("Railvo", "/bench/railvo");
    auto* table = client->as<Instruments::SimulatedRailvo>();
    table->useScene(printed(chart));
    table->setCalibrationStatus(1);
    table->setMode(ZevrinDevice::kZVDeviceModeSpotReflectance);
    table->plug();
    if (!pumpUntil([&] { return controller->currentStep() == 1; }, 5000)) {
        state.SkipWithError(
            ("attached, the table stands in step " + std::to_string(controller->currentStep())).c_str());
        return;
    }
    // One untimed run first: pictures, fonts and the simulator's scene are loaded on first use.
    std::string failure = measureThroughPage(page, controller, table);
    long measured = 0;
    // Paints of the whole chart view: each one draws every patch of the sheet.
    WholeViewPaints paints(page.findChild<QGraphicsView*>(QStringLiteral("_colorChartView")));
    for (auto _ : state) {
        if (!failure.empty())
            break;
        // Paging back to the first sheet and painting it readies the next run, as the page stands
        // when the user starts on a chart: not part of measuring it.
        state.PauseTiming();
        showFirstSheet(page, chart);
        paints.count = 0;
        state.ResumeTiming();
        failure = measureThroughPage(page, controller, table);
        measured = measuredPatches(chart);
    }
    if (!failure.empty())
        state.SkipWithError(failure.c_str());
    else if (measured != 1617)
        state.SkipWithError("the page did not measure every patch");
    state.counters["patches"] = double(measured);
    state.counters["whole_view_paints"] = double(paints.count);
    page.hide();
    table->unplug();
    settle();
    WorkflowPages::instance().measurementModel = nullptr;
    chart.clearPatches();
}
BENCHMARK(BM_ScanningTablePage)->Unit(benchmark::kMillisecond)->Iterations(3);

struct Rows : ZevrinDevice::IDeviceControllerListener {
    long readings = 0;
    void stepDidChange(ZevrinDevice::DeviceController*, int) override { }
    void didReceiveMeasurements(
        ZevrinDevice::DeviceController*, const std::vector<ZevrinDevice::Measurement>& row) override
    {
        readings += long(row.size());
    }
    void calibrationDidBegin(ZevrinDevice::DeviceController*) override { }
    void calibrationDidFinish(ZevrinDevice::DeviceController*, int, int) override { }
    void modeDidChange(ZevrinDevice::DeviceController*, const std::string&) override { }
    void calibrationStatusDidChange(ZevrinDevice::DeviceController*, int) override { }
    void didFail(ZevrinDevice::DeviceController*, int) override { }
    void attributesDidChange(ZevrinDevice::DeviceController*, const std::map<std::string, std::string>&) override { }
    void deviceStateDidChange(ZevrinDevice::DeviceController*) override { }
};

// Both sheets with the controller alone, sent the commands the page has it send at each step (the
// instrument modes, the chart layout, the rows); false when a sheet did not end.
__attribute__((noinline)) bool measureAlone(
    const TestChartInfo& chart, ZevrinDevice::RailvoDeviceController* controller, Instruments::SimulatedRailvo* table)
{
    for (int sheet = 1; sheet <= 2; ++sheet) {
        Instruments::SensorPlacement onPage;
        onPage.target = Instruments::SensorPlacement::Target::Patch;
        onPage.page = sheet;
        table->placeSensor(onPage);
        controller->resetStepToReady();
        controller->beginSequence();
        if (!pumpUntil([&] { return controller->currentStep() == 100 || controller->currentStep() == 104; }))
            return false;
        if (controller->currentStep() == 100) {
            controller->setMode(ZevrinDevice::kZVDeviceModeSpotReflectance);
            controller->beginSequence();
        }
        controller->setChartLayout(chart.rowsOnPage(sheet), chart.columnsOnPage(sheet), chart.lowTestChartResolution(),
            chart.measurementPerPatch(), 0);
        if (!pumpUntil([&] { return controller->currentStep() == 101; }))
            return false;
        placeCorners(table);
        if (controller->currentStep() != 105)
            return false;
        controller->setMode(ZevrinDevice::kZVDeviceModeScanningReflectance);
        controller->beginSequence();
        controller->measure();
        if (!pumpUntil([&] { return controller->currentStep() == 107 || controller->currentStep() == 6; }))
            return false;
    }
    return true;
}

// The controller alone on the same chart: corners by hand, rows by the table.
void BM_ScanningTableController(benchmark::State& state)
{
    auto* controller = dynamic_cast<ZevrinDevice::RailvoDeviceController*>(
        ZevrinDevice::DeviceController::controllerForDevice("Railvo"));
    TestChartInfo chart;
    fillTableChart(chart);
    MeasurementModel model(nullptr, &chart);
    model.updatePatchLocations();
    auto client = Instruments::InstrumentClient::create("Railvo", "/bench/railvo-alone");
    auto* table = client->as<Instruments::SimulatedRailvo>();
    table->useScene(printed(chart));
    table->setCalibrationStatus(1);
    table->setMode(ZevrinDevice::kZVDeviceModeSpotReflectance);
    Rows rows;
    controller->addListener(&rows);
    table->plug();
    pumpUntil([&] { return controller->currentStep() == 1; });
    // One untimed run first, as on the page's side.
    bool ended = measureAlone(chart, controller, table);
    for (auto _ : state) {
        if (!ended)
            break;
        rows.readings = 0;
        ended = measureAlone(chart, controller, table);
    }
    if (!ended)
        state.SkipWithError(("the table stands in step " + std::to_string(controller->currentStep())).c_str());
    else if (rows.readings != 1617)
        state.SkipWithError("the controller did not read every patch");
    state.counters["patches"] = double(rows.readings);
    controller->removeListener(&rows);
    table->unplug();
    settle();
    chart.clearPatches();
}
BENCHMARK(BM_ScanningTableController)->Unit(benchmark::kMillisecond)->Iterations(3);

// Prints the page / the controller alone, of the medians of their repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // A single run stands for itself.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!median && (run.run_type == Run::RT_Aggregate || run.repetitions > 1))
                continue;
            if (run.benchmark_name().find("BM_ScanningTablePage") == 0)
                page = run.GetAdjustedRealTime();
            if (run.benchmark_name().find("BM_ScanningTableController") == 0)
                alone = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (page > 0 && alone > 0)
            std::printf("scanning table page / controller alone: %.2f\n", page / alone);
    }
    double page = 0;
    double alone = 0;
};

} // namespace

int main(int argc, char** argv)
{
    PrivateBenchHome home;
    useBuildProgramFolder();
    useOffscreenPlatform();
    qputenv("ZV_DEVICE_TRANSPORT", "hub");
    qputenv("VELQUOR_PACING", "0.01");
    QApplication application(argc, argv);
    ZVTestSelectTransport(kZVTestTransportHub);
    Host::setAlertSoundPlayer(&silence);
    QuietPrompts prompts;
    PromptService::setInstance(&prompts);
    Customization::setInstanceForTests(new PlainEdition);
    WorkFlow::createInstance(eWorkflowPrinterProfilePro);
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, 1);
    installMeasurementFileReaders();
    // The ratio compares the medians of five runs of each side unless the command line says otherwise.
    std::vector<char*> arguments(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    if (std::none_of(argv, argv + argc, [](const char* a) { return std::strstr(a, "--benchmark_repetitions"); })) {
        arguments.push_back(repetitions);
        arguments.push_back(aggregates);
    }
    int benchArgc = int(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&benchArgc, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(benchArgc, arguments.data()))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PromptService::setInstance(nullptr);
    delete WorkFlow::getInstance();
    return 0;
}
