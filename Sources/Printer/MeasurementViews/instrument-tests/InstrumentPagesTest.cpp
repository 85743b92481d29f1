// The instrument measurement pages against the simulated instruments on the in-process hub: the
// registry's choice for the chart and the attached instrument, and the hand-held page measuring a
// chart the virtual printer printed, strip by strip, checked against LittleCMS.
#include <algorithm>
#include <functional>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <deque>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "AssetFileTestSession.h"
#include "CmykColorValue.h"
#include "ColorToolsLogger.h"
#include "CreateProfileThread.h"
#include "CreateProfileWorkflowModel.h"
#include "Customization.h"
#include "Cxf3PatchSetFile.h"
#include "CxfWrapper.h"
#include "FileChoiceService.h"
#include "Host/HostScene.h"
#include "InstrumentControllerTestSupport.h"
#include "InstrumentInstructions.h"
#include "Instruments/MeasurementModels.h"
#include "Instruments/SimulatorVocabulary.h"
#include "Instruments/VirtualScene.h"
#include "Kaleon/KLPatchSet.h"
#include "KaleonSDKWrapper.h"
#include "LabColorValue.h"
#include "LightingInfo.h"
#include "LogFileWatch.h"
#include "LogLines.h"
#include "LogStream.h"
#include "MeasuredColorValue.h"
#include "MeasurementFileReaders.h"
#include "MeasurementModel.h"
#include "MeasurementViews.h"
#include "OBCInfo.h"
#include "OBCParametersModel.h"
#include "Patch.h"
#include "PatchControlItem.h"
#include "PatchGridScene.h"
#include "PrinterProfileFiles.h"
#include "PrinterQAInfo.h"
#include "ProfileBuildThread.h"
#include "ProfileSettingsInfo.h"
#include "QtTestApplication.h"
#include "RailvoMeasurementView.h"
#include "RgbColorValue.h"
#include "SceneAsks.h"
#include "SheetraMeasurementView.h"
#include "SpectrelMeasurementViews.h"
#include "SyntheticPrint.h"
#include "TestChartInfo.h"
#include "TestChartModel.h"
#include "TestChartWrapper.h"
#include "WorkFlow.h"
#include "WorkflowFactory.h"
#include "WorkflowPages.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"
#include "ui_MeasurementForm.h"

// Texts as texts in the failure messages.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

const auto* const environment = addQtApplication<QApplication>("InstrumentPages_tests");

using namespace ControllerTesting;
namespace V = Instruments::Vocabulary;

// Answers each box with the next scripted button (OK once the script is spent) and keeps its text.
class ScriptedPrompts : public PromptService {
public:
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        texts << title + QStringLiteral(": ") + text;
        return next();
    }
    int exec(QDialog& dialog) override
    {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        if (!box)
            return QDialog::Rejected;
        texts << box->windowTitle() + QStringLiteral(": ") + box->text() + QStringLiteral(" | ")
                + box->informativeText();
        // What goes on while the user reads the box.
        if (whileShown)
            whileShown(box->text());
        return next();
    }
    QMessageBox::StandardButton next()
    {
        if (answers.empty())
            return QMessageBox::Ok;
        const QMessageBox::StandardButton answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool shown(const QString& part) const
    {
        for (const QString& text : texts)
            if (text.contains(part))
                return true;
        return false;
    }
    QStringList texts;
    std::deque<QMessageBox::StandardButton> answers;
    std::function<void(const QString&)> whileShown;
};

// The CMYK values of patch i: paper, solids, then a spread over the ink space.
QVector<double> cmykOf(int i)
{
    QVector<double> values(4, 0.0);
    if (i > 0 && i < 5) {
        values[i - 1] = 100;
    } else if (i >= 5) {
        unsigned seed = 977u * unsigned(i) + 13u;
        for (double& v : values) {
            seed = seed * 1103515245u + 12345u;
            v = double((seed >> 8) % 101);
        }
    }
    return values;
}

// A chart for the hand-held: pages of 10, 10 and 4 rows of 12 columns, the last row holding 4.
void layOutHandHeldChart(TestChartInfo& chart, int patchCount)
{
    chart.setColorSpace(1);
    chart.setMeasurementDevice(1);
    chart.setNumberPatchRows(10);
    chart.setNumberPatchColumns(12);
    chart.setNumberPatchPages(3);
    chart.setRowsPerPage({ 10, 10, 4 });
    chart.setMeasurementMode(1);
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < patchCount; ++i) {
        ZVCT::Patch patch;
        patch.setPatchNumber(i + 1);
        patch.addTargetColor(new ZVCT::CmykColorValue(cmykOf(i)));
        patch.location().page = i / 120 + 1;
        patch.location().row = (i % 120) / 12;
        patch.location().column = i % 12;
        patches.append(patch);
    }
    chart.clearPatches();
    chart.setPatches(patches, QStringLiteral("All"));
}

// The printed chart in the simulators' scene, from the chart's own patch places.
Instruments::Scene printedScene(const TestChartInfo& chart, const std::string& name)
{
    Instruments::Scene scene = testScene();
    scene.printerProfiles["CMYK"] = VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc";
    Instruments::SceneChart printed;
    printed.name = name;
    printed.colorSpace = "CMYK";
    for (const ZVCT::Patch& patch : chart.patches()) {
        ZVCT::ColorValue* target = nullptr;
        patch.targetColor(target);
        const QVector<double> v = target->coordinates();
        printed.patches.push_back(
            { patch.location().page, patch.location().row, patch.location().column, { v[0], v[1], v[2], v[3] } });
    }
    scene.placeChart(printed);
    return scene;
}

// LittleCMS's absolute colorimetric Lab of each CMYK value through the printer profile.
QList<QVector<double>> referenceLab(const TestChartInfo& chart)
{
    QProcess transicc;
    transicc.start(QStringLiteral("transicc"),
        { QStringLiteral("-t3"), QStringLiteral("-n"), QStringLiteral("-i"),
            QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc"), QStringLiteral("-o"),
            QStringLiteral("*Lab") });
    QList<QVector<double>> out;
    if (!transicc.waitForStarted())
        return out;
    QByteArray input;
    for (const ZVCT::Patch& patch : chart.patches()) {
        ZVCT::ColorValue* target = nullptr;
        patch.targetColor(target);
        for (double v : target->coordinates())
            input += QByteArray::number(v) + ' ';
        input += '\n';
    }
    transicc.write(input);
    transicc.closeWriteChannel();
    if (!transicc.waitForFinished(60000))
        return out;
    for (const QByteArray& line : transicc.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() != 3)
            continue;
        out.append({ fields[0].toDouble(), fields[1].toDouble(), fields[2].toDouble() });
    }
    return out;
}

// The hand-held page with its protected steps opened for the checks.
class HandHeldPage : public SpectrelGen2MeasurementView {
public:
    using SpectrelBaseMeasurementView::processMeasurementReceivedPerSpot;
    using SpectrelGen2MeasurementView::SpectrelGen2MeasurementView;
    PatchGridScene* scene() const { return _scene; }
    Ui::MeasurementForm& widgets() { return *ui; }
    // A click on a chart measured whole waits to be no double click.
    bool pickPending() const { return m_pickTimer.isActive(); }
};

void layOutTableChart(TestChartInfo& chart, int pages, bool inverted);

// The three corners of a 12 x 20 page of 9 x 10 mm patches: top left, bottom left, bottom right.
const std::vector<std::pair<double, double>> kCorners { { 10, 130 }, { 10, 10 }, { 210, 10 } };

class TablePage;

class InstrumentPagesTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        qRegisterMetaType<eWorkflowStep>("eWorkflowStep");
        qRegisterMetaType<eWorkflowButton>("eWorkflowButton");
        log = AssetFileTestSession::begin(lines, prompts);
        static bool warmedUp = false;
        if (!warmedUp) {
            // What the first page shown makes once for the run (the patch pictures' engine objects).
            warmedUp = true;
            TestChartInfo warm;
            layOutHandHeldChart(warm, 24);
            for (ZVCT::Patch& patch : warm.patches())
                addSpectrum(patch, eIlluminationM2, QVector<double>(36, 0.5));
            MeasurementModel warmModel(nullptr, &warm);
            HandHeldPage warmPage(&warmModel);
            warmPage.show();
            QApplication::processEvents();
            warmPage.grab();
            warmPage.hide();
            // The colour conversions' engine objects of the run.
            ZVCT::Patch measured;
            addSpectrum(measured, eIlluminationM2, QVector<double>(36, 0.5));
            ZVCT::MeasuredColorValue* value = nullptr;
            ZVCT::RgbColorValue rgb;
            ZVCT::LabColorValue lab;
            if (measured.measuredColor(eIlluminationM2, value) && value) {
                value->convertToSrgb(rgb);
                value->convertToDefaultLab(lab);
            }
            ZVCT::CmykColorValue(cmykOf(7)).convertToSrgb(rgb);
            warm.clearPatches();
        }
        handles = KLTestLiveHandleCount();
        WorkflowSettings::resetForTests();
        ASSERT_TRUE(AssetFileTestSession::startWorkflow(eWorkflowPrinterProfilePro));
        installMeasurementFileReaders();
        model = std::make_unique<MeasurementModel>(nullptr, &chart);
        WorkflowPages::instance().measurementModel = model.get();
    }
    void TearDown() override
    {
        WorkflowPages::instance().measurementModel = nullptr;
        // Listeners of a test's own are gone by now.
        for (ZevrinDevice::DeviceController* controller :
            std::initializer_list<ZevrinDevice::DeviceController*> { &spectrel(), &railvo(), &sheetra() })
            for (ZevrinDevice::IDeviceControllerListener* listener : m_listeners)
                controller->removeListener(listener);
        m_listeners.clear();
        prompts.whileShown = nullptr;
        unplugAll();
        model.reset();
        chart.clearPatches();
        AssetFileTestSession::end(log, lines, handles);
        ControllerTest::TearDown();
    }

    void picture(QWidget& page, const char* name)
    {
        QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
        EXPECT_TRUE(page.grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/") + QLatin1String(name)));
    }

    // The Qt events and the device run loop until nothing moves.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            pump();
        }
        QApplication::processEvents();
    }

    // The scanning table of that path, following the page's asks in the program's scene, calibrated
    // and in spot mode: ready for a sheet. Null when the path is no table's.
    Instruments::SimulatedRailvo* readyTable(const char* path)
    {
        auto* table = dynamic_cast<Instruments::SimulatedRailvo*>(&instrument("Railvo", path));
        if (table) {
            table->useSceneFile(Host::HostScene::sceneFilePath().toStdString());
            table->setFollowsAsks(true);
            table->setCalibrationStatus(1);
            table->setMode(ZevrinDevice::kZVDeviceModeSpotReflectance);
        }
        return table;
    }

    // The client ticked until the page turns its step green, for two minutes at the most; else the
    // page's line and the boxes' texts say where it stopped.
    ::testing::AssertionResult tickedUntilGreen(InstrumentClient& client, const QSignalSpy& green, const QLabel& line)
    {
        if (pumpUntil(
                [&] {
                    client.tick();
                    QApplication::processEvents();
                    return !green.isEmpty();
                },
                120000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << line.text().toStdString() << "\n"
                                             << prompts.texts.join('\n').toStdString();
    }

    // A one-sheet chart of that title printed in the scene and measured whole on the table's page,
    // the table at path plugged once the page shows; printed is run before it is plugged, measured
    // after the page turned its step green.
    void measureOnTheTable(const QString& title, const char* path, const std::function<void()>& printed,
        const std::function<void(TablePage&, Instruments::SimulatedRailvo&, InstrumentClient&)>& measured);

    // A two-sheet chart read in single scan by the table of that name, calibrated and in spot
    // mode, plugged once the page shows and holding the printed chart: ready for the first sheet.
    Instruments::SimulatedRailvo* scanningTableFor(QWidget& page, const char* name)
    {
        layOutTableChart(chart, 2, false);
        chart.setMeasurementPerPatch(0);
        auto* table = dynamic_cast<Instruments::SimulatedRailvo*>(
            &instrument("Railvo", std::string("/sim/") + name + "/railvo"));
        if (!table)
            return nullptr;
        table->setCalibrationStatus(1);
        table->setMode(ZevrinDevice::kZVDeviceModeSpotReflectance);
        page.resize(1200, 800);
        page.show();
        settle();
        table->useScene(printedScene(chart, name));
        table->plug();
        settle();
        return table;
    }

    // Measure on that sheet up to the table's scan: the sheet on the table, its three corners
    // pointed at; the table sends the first row at once and holds the others.
    template <typename Page> void startTableSheet(Page& page, Instruments::SimulatedRailvo& table, int sheet)
    {
        Instruments::SensorPlacement onPage;
        onPage.target = Instruments::SensorPlacement::Target::Patch;
        onPage.page = sheet;
        table.placeSensor(onPage);
        page.widgets().measureButton->click();
        settle();
        ASSERT_EQ(railvo().currentStep(), 101) << page.widgets()._messageLabel->text().toStdString();
        for (const auto& [x, y] : kCorners) {
            table.setHeadPosition(x, y);
            table.pressMeasureButton();
            settle();
        }
        ASSERT_EQ(railvo().rowsMeasured(), 1) << "the first row comes at once, the table holds the others";
    }

    // Page 1 started on the table and read until the table's step is `until` or 1 (nothing more to
    // read).
    template <typename Page>
    void readTableSheet(Page& page, Instruments::SimulatedRailvo& table, InstrumentClient& client, int until)
    {
        startTableSheet(page, table, 1);
        ASSERT_FALSE(HasFatalFailure());
        pumpUntil([&] {
            QApplication::processEvents();
            client.tick();
            return railvo().currentStep() == until || railvo().currentStep() == 1;
        });
    }

    LogLines lines;
    ScriptedPrompts prompts;
    LogStream* log = nullptr;
    long handles = 0;
    TestChartInfo chart;
    std::unique_ptr<MeasurementModel> model;
};

TEST_F(InstrumentPagesTest, TheRegistryPicksThePageOfTheChartAndTheAttachedInstrument)
{
    layOutHandHeldChart(chart, 24);
    MeasurementViewMap_t pages = createMeasurementViews();
    EXPECT_EQ(pages.keys(), QList<int>({ 0, 1, 2, 3, 4, 5, 6, 7, 8 }));
    const QSet<MeasurementViewBase*> objects(pages.begin(), pages.end());
    EXPECT_EQ(objects.size(), 5);
    EXPECT_EQ(pages[2], pages[4]);
    EXPECT_TRUE(pages[5] == pages[6] && pages[6] == pages[7] && pages[7] == pages[8]);
    EXPECT_NE(dynamic_cast<SpectrelMeasurementView*>(pages[0]), nullptr);
    EXPECT_NE(dynamic_cast<SpectrelGen2MeasurementView*>(pages[1]), nullptr);
    EXPECT_NE(dynamic_cast<RailvoGen2MeasurementView*>(pages[3]), nullptr);
    EXPECT_NE(dynamic_cast<SheetraMeasurementView*>(pages[5]), nullptr);

    // Nothing attached: every kind keeps its own page.
    struct Case {
        int kind;
        int page; // -1: none
    };
    for (const Case& c : { Case { -1, 1 }, Case { 0, 0 }, Case { 1, 1 }, Case { 2, 2 }, Case { 3, 3 }, Case { 4, 2 },
             Case { 6, 5 }, Case { 9, -1 }, Case { 10, -1 } }) {
        chart.setMeasurementDevice(c.kind);
        EXPECT_EQ(measurementViewForConnectedDevice(pages), c.page < 0 ? nullptr : pages[c.page]) << c.kind;
    }

    // The hand-held attached: revision, UV LED and the legacy chart decide between the generations.
    SimulatedInstrument& handHeld = instrument("Spectrel", "/sim/registry/spectrel");
    handHeld.plug();
    pump();
    ASSERT_NE(spectrel().currentStep(), 0);
    struct Attached {
        const char* revision;
        bool uvLed;
        bool legacy;
        int page;
    };
    for (const Attached& a :
        { Attached { "E", true, false, 1 }, Attached { "E", true, true, 0 }, Attached { "E", false, false, 0 },
            Attached { "F", false, true, 0 }, Attached { "D", false, true, 1 }, Attached { "D", true, false, 1 } }) {
        handHeld.setAttribute(V::kAttrHardwareRevision, SimValue::ofText(a.revision));
        handHeld.setAttribute(
            V::kAttrFeatures, SimValue::ofDictionary({ { V::kFeatureUVLed, SimValue::ofNumber(a.uvLed ? 1 : 0) } }));
        pump();
        chart.setUseLegacyTestChart(a.legacy);
        chart.setMeasurementDevice(1);
        EXPECT_EQ(measurementViewForConnectedDevice(pages), pages[a.page])
            << a.revision << " UV LED " << a.uvLed << " legacy " << a.legacy;
        chart.setMeasurementDevice(-1);
        EXPECT_EQ(measurementViewForConnectedDevice(pages), pages[1]) << "a negative kind is the second generation";
    }
    chart.setUseLegacyTestChart(false);

    // The scanning table: revision E or later without UV LED measures a kind-3 chart on the first page.
    SimulatedInstrument& table = instrument("Railvo", "/sim/registry/railvo");
    table.plug();
    pump();
    ASSERT_NE(railvo().currentStep(), 0);
    chart.setMeasurementDevice(3);
    for (const Attached& a : { Attached { "B", false, false, 3 }, Attached { "E", true, false, 3 },
             Attached { "E", false, false, 2 }, Attached { "E", true, true, 2 } }) {
        table.setAttribute(V::kAttrHardwareRevision, SimValue::ofText(a.revision));
        table.setAttribute(
            V::kAttrFeatures, SimValue::ofDictionary({ { V::kFeatureUVLed, SimValue::ofNumber(a.uvLed ? 1 : 0) } }));
        pump();
        chart.setUseLegacyTestChart(a.legacy);
        EXPECT_EQ(measurementViewForConnectedDevice(pages), pages[a.page])
            << a.revision << " UV LED " << a.uvLed << " legacy " << a.legacy;
    }
    chart.setUseLegacyTestChart(false);
    unplugAll();
    EXPECT_EQ(measurementViewForConnectedDevice(pages), pages[3]) << "detached";
    qDeleteAll(objects);
}

TEST_F(InstrumentPagesTest, TheStepPageHostsThePageOfTheChartsInstrument)
{
    layOutHandHeldChart(chart, 24);
    installMeasurementViews();
    {
        MeasurementWidgetForm host;
        EXPECT_NE(dynamic_cast<SpectrelGen2MeasurementView*>(host.hostedPage()), nullptr);
        chart.setMeasurementDevice(6);
        host.onUpdateDeviceView();
        EXPECT_NE(dynamic_cast<SheetraMeasurementView*>(host.hostedPage()), nullptr);
        chart.setMeasurementDevice(2);
        host.onUpdateDeviceView();
        EXPECT_NE(dynamic_cast<RailvoMeasurementView*>(host.hostedPage()), nullptr);
        chart.setMeasurementDevice(9);
        host.onUpdateDeviceView();
        EXPECT_EQ(host.hostedPage(), nullptr);
    }
    MeasurementWidgetForm::setPageRegistry(nullptr, nullptr);
}

TEST_F(InstrumentPagesTest, PanelsShowTheirPicturesScaledIntoAtLeast350By200)
{
    for (const auto& [available, expected] : std::vector<std::pair<QSize, QSize>> { { { 400, 150 }, { 350, 200 } },
             { { 300, 500 }, { 350, 200 } }, { { 350, 200 }, { 350, 200 } }, { { 800, 600 }, { 800, 600 } } })
        EXPECT_EQ(instructionPictureArea(available), expected) << available.width() << "x" << available.height();

    SpectrelCalibration calibration;
    SpectrelInstructions handHeld;
    RailvoInstructions table;
    SheetraInstructions reader;
    calibration.updateDeviceImage();
    EXPECT_FALSE(calibration.devicePixmap().isNull()) << "without an instrument: the first generation's picture";
    for (InstructionPanel* panel : std::initializer_list<InstructionPanel*> { &handHeld, &table, &reader }) {
        EXPECT_FALSE(QPixmap(panel->picturePath()).isNull()) << panel->picturePath().toStdString();
        panel->resize(300, 300);
        panel->show();
        QApplication::processEvents();
        EXPECT_GE(panel->scaledPixmap().width(), 1) << panel->picturePath().toStdString();
        EXPECT_TRUE(panel->scaledPixmap().width() <= 350 || panel->scaledPixmap().height() <= 200);
        panel->hide();
    }
    EXPECT_TRUE(handHeld.form().secondDisplayInstructionsLabel->text().contains(
        QStringLiteral("under the ruler. \n\nPosition the Spectrel")));
    EXPECT_EQ(table.form().secondDisplayInstructionsLabel->text(),
        QStringLiteral("Place the profiling chart on the Railvo table. \n\nClick the Measure button once the target is "
                       "loaded."));

    // A second-generation instrument attached: the calibration picture follows at once.
    const QImage firstGeneration = calibration.devicePixmap().toImage();
    instrument("Spectrel", "/sim/panels/spectrel").plug();
    pump();
    calibration.refresh();
    EXPECT_FALSE(calibration.devicePixmap().isNull());
    EXPECT_NE(calibration.devicePixmap().toImage(), firstGeneration);
}

TEST_F(InstrumentPagesTest, ColumnLabels)
{
    for (const auto& [column, label] :
        std::vector<std::pair<int, const char*>> { { 0, "A" }, { 25, "Z" }, { 26, "2A" }, { 27, "2B" }, { 52, "3A" } })
        EXPECT_EQ(SpectrelBaseMeasurementView::columnLabel(column), QLatin1String(label)) << column;
}

// The second-generation hand-held measures the printed chart strip by strip in single scan.
TEST_F(InstrumentPagesTest, TheHandHeldMeasuresThePrintedChartStripByStrip)
{
    layOutHandHeldChart(chart, 288);
    SimulatedInstrument& handHeld = instrument("Spectrel", "/sim/pages/spectrel");
    handHeld.setMode(ZevrinDevice::kZVDeviceModeScanningReflectance);
    SpectrelListener readings;
    listen(spectrel(), readings);

    HandHeldPage page(model.get());
    QSignalSpy green(&page, &MeasurementViewBase::sgWorkflowStepSetGreen);
    page.resize(1200, 800);
    page.show();
    settle();
    // Printed as the page lays the chart out.
    const Instruments::Scene printed = printedScene(chart, "handheld");
    handHeld.useScene(printed);
    EXPECT_EQ(page.widgets().stackedWidget->currentWidget(), page.widgets().measurementPage);
    handHeld.plug();
    settle();
    ASSERT_EQ(spectrel().currentStep(), 2) << "calibration needed";
    picture(page, "measure-spectrel-calibrate.png");
    EXPECT_TRUE(page.widgets().calibrateButton->isEnabled());

    page.widgets().calibrateButton->click();
    settle();
    ASSERT_EQ(spectrel().currentStep(), 4) << "ready to scan";
    EXPECT_EQ(page.scene()->selectedRowIndex(), 1);
    EXPECT_EQ(page.widgets()._messageLabel->text(), QStringLiteral("Measuring row 1 on page 1"));

    std::vector<ZevrinDevice::Measurement> fullRow;
    for (int pageNumber = 1; pageNumber <= 3; ++pageNumber) {
        const int rows = pageNumber < 3 ? 10 : 4;
        ASSERT_EQ(page.currentPage(), pageNumber);
        for (int row = 0; row < rows; ++row) {
            const int rowNumber = (pageNumber - 1) * 10 + row + 1;
            Instruments::SensorPlacement onRow;
            onRow.target = Instruments::SensorPlacement::Target::Patch;
            onRow.page = pageNumber;
            onRow.row = row;
            handHeld.placeSensor(onRow);
            readings.clear();
            handHeld.pressMeasureButton();
            settle();
            ASSERT_EQ(readings.measurements.size(), 1u) << "row " << rowNumber;
            ASSERT_EQ(readings.measurements.front().size(), 12u) << "row " << rowNumber;
            if (rowNumber == 1)
                fullRow = readings.measurements.front();
            if (rowNumber == 12)
                picture(page, "measure-spectrel-row.png");
            // The next row is counted on its page, as the sheet in the user's hand shows it.
            if (rowNumber < 24) {
                EXPECT_EQ(page.widgets()._messageLabel->text(),
                    pageNumber < 3 && row == rows - 1
                        ? QStringLiteral("Page %1 of 3 completed. Continue with test chart page %2")
                              .arg(pageNumber)
                              .arg(pageNumber + 1)
                        : QStringLiteral("Measuring row %1 on page %2").arg(row + 2).arg(pageNumber));
            }
        }
    }
    EXPECT_EQ(page.widgets()._messageLabel->text(),
        QStringLiteral("Measurement completed successfully. Double Click to view Patch Data."));
    ASSERT_FALSE(green.isEmpty());
    EXPECT_TRUE(green.last().at(1).toBool());

    // The single scan measures what the page names, M0 with the paper's brightener: every patch
    // holds the virtual printer's M0 colour of its CMYK values and no other condition.
    EXPECT_EQ(page.widgets().singleScan->text(), QStringLiteral("Single scan (M0)"));
    Instruments::VirtualPrinter printer;
    double worst = 0;
    int measured = 0, otherConditions = 0;
    for (int i = 0; i < chart.patches().size(); ++i) {
        const ZVCT::Patch& patch = chart.patches()[i];
        ZVCT::MeasuredColorValue* value = nullptr;
        for (eIlluminationMode other : { eIlluminationM1, eIlluminationM2 })
            otherConditions += patch.measuredColor(other, value) && value ? 1 : 0;
        ZVCT::LabColorValue lab;
        if (!patch.measuredColor(eIlluminationM0, value) || !value || !value->convertToDefaultLab(lab))
            continue;
        ++measured;
        ZVCT::ColorValue* target = nullptr;
        patch.targetColor(target);
        const QVector<double> cmyk = target->coordinates();
        Instruments::PatchReading truth;
        std::string error;
        ASSERT_TRUE(printer.conditionReading(
            printed, "CMYK", { cmyk.begin(), cmyk.end() }, Instruments::Illumination::M0, truth, error))
            << error;
        const ZVCT::LabColorValue expected(
            truth.lab[0], truth.lab[1], truth.lab[2], kZVIlluminantD50, kZVObserver2Degree);
        worst = std::max(worst, lab.deltaE(DeltaE2000, &expected));
    }
    EXPECT_EQ(measured, 288);
    EXPECT_EQ(otherConditions, 0);
    EXPECT_LT(worst, 0.05);
    EXPECT_EQ(chart.selectedMeasurementCondition(), int(eIlluminationM0));
    // With the UV-cut filter fitted the instrument says M2, and so does the page.
    handHeld.setAttribute(V::kAttrIlluminationMode, SimValue::ofNumber(0));
    settle();
    page.hide();
    page.show();
    settle();
    EXPECT_EQ(page.widgets().singleScan->text(), QStringLiteral("Single scan (M2)"));

    // A spot reading of two on page 2, row 3, column 1 names row 3 and column A.
    page.setCurrentPage(2);
    page.scene()->setHighlightMode(3);
    ASSERT_TRUE(page.scene()->selectPatch(3, 1));
    EXPECT_FALSE(page.processMeasurementReceivedPerSpot({ fullRow[0], fullRow[1] }));
    EXPECT_EQ(page.widgets()._messageLabel->text(),
        QStringLiteral("Invalid measurement: Expected to find 1 patches but got 2. Please try scanning row 3 and "
                       "column A again."));
    page.hide();
    settle();
}

// A strip must hold the row's patches. The program places a hand-held's 280 patches down the
// columns of pages of 10, 10 and 4 rows: twelve on the rows down to the 16th, where the last
// column ends, eleven on every row after it, the chart's last row too. The refusal names the row
// and changes nothing.
// A chart measured in part and opened again from its workflow file goes on at the first row
// without readings, on its page (not at a row measured already), and the rows read keep theirs.
TEST_F(InstrumentPagesTest, AChartMeasuredInPartAndOpenedAgainGoesOnWhereItsReadingsEnd)
{
    layOutHandHeldChart(chart, 288);
    SimulatedInstrument& handHeld = instrument("Spectrel", "/sim/resume/spectrel");
    handHeld.setMode(ZevrinDevice::kZVDeviceModeScanningReflectance);
    HandHeldPage page(model.get());
    page.resize(1200, 800);
    page.show();
    settle();
    // As the window tells the page of a workflow opened from its file; the chart is laid out then.
    model->notifyWorkflowLoaded();
    settle();
    // The first page and the first three rows of the second were read.
    QList<int> read;
    for (int i = 0; i < chart.patches().size(); ++i) {
        ZVCT::Patch& patch = chart.patches()[i];
        const ZVCT::PatchLocation& at = patch.location();
        if (at.page == 1 || (at.page == 2 && at.row < 3)) {
            for (eIlluminationMode mode : { eIlluminationM0, eIlluminationM2 })
                addSpectrum(patch, mode, QVector<double>(36, 0.5));
            read << i;
        }
    }
    const int rowsOfPage1 = chart.rowsOnPage(1);
    ASSERT_GT(rowsOfPage1, 0);
    ASSERT_GT(chart.rowsOnPage(2), 4);
    const auto readings = [this](const QList<int>& indexes) {
        QVector<double> values;
        for (int i : indexes) {
            ZVCT::MeasuredColorValue* value = nullptr;
            values << (chart.patches()[i].measuredColor(eIlluminationM0, value) && value ? 1.0 : 0.0);
        }
        return values;
    };
    const QVector<double> before = readings(read);
    ASSERT_EQ(before, QVector<double>(read.size(), 1.0));
    const Instruments::Scene printed = printedScene(chart, "handheld");
    handHeld.useScene(printed);
    handHeld.plug();
    settle();
    page.widgets().calibrateButton->click();
    settle();
    ASSERT_EQ(spectrel().currentStep(), 4) << "ready to scan";
    EXPECT_EQ(page.currentPage(), 2);
    EXPECT_EQ(page.widgets()._messageLabel->text(), QStringLiteral("Measuring row 4 on page 2"));
    picture(page, "measure-spectrel-resumed.png");

    Instruments::SensorPlacement onRow;
    onRow.target = Instruments::SensorPlacement::Target::Patch;
    onRow.page = 2;
    onRow.row = 3;
    handHeld.placeSensor(onRow);
    handHeld.pressMeasureButton();
    settle();
    EXPECT_EQ(page.widgets()._messageLabel->text(), QStringLiteral("Measuring row 5 on page 2"));
    EXPECT_EQ(readings(read), before) << "the rows read keep their readings";
    int onRow4 = 0;
    for (const ZVCT::Patch& patch : chart.patches()) {
        ZVCT::MeasuredColorValue* value = nullptr;
        onRow4 += patch.location().page == 2 && patch.location().row == 3 && patch.measuredColor(eIlluminationM0, value)
                && value
            ? 1
            : 0;
    }
    EXPECT_GT(onRow4, 0) << "the strip went to the row asked for";
    page.hide();
    settle();
}

TEST_F(InstrumentPagesTest, TheHandHeldChecksEachStripAgainstItsRow)
{
    layOutHandHeldChart(chart, 280);
    SimulatedInstrument& handHeld = instrument("Spectrel", "/sim/strips/spectrel");
    handHeld.setMode(ZevrinDevice::kZVDeviceModeScanningReflectance);
    SpectrelListener readings;
    listen(spectrel(), readings);
    HandHeldPage page(model.get());
    page.show();
    settle();
    handHeld.useScene(printedScene(chart, "strips"));
    handHeld.plug();
    settle();
    page.widgets().calibrateButton->click();
    settle();
    ASSERT_EQ(spectrel().currentStep(), 4);
    Instruments::SensorPlacement onRow;
    onRow.target = Instruments::SensorPlacement::Target::Patch;
    handHeld.placeSensor(onRow);
    readings.clear();
    handHeld.pressMeasureButton();
    settle();
    ASSERT_FALSE(readings.measurements.empty());
    const std::vector<ZevrinDevice::Measurement> row = readings.measurements.back();
    ASSERT_GE(row.size(), 12u);
    struct Case {
        int page;
        int row; // on the page, from 1
        size_t count;
        const char* message; // empty: accepted
    };
    const std::vector<Case> cases {
        { 1, 1, 13, "Error: Expected to find 12 patches but got 13. Please try scanning row number 1 again." },
        { 1, 1, 9,
            "Error: Expected to find 12 patches but got 9. Please try scanning row number 1 at a slower speed." },
        { 3, 4, 12, "Error: Expected to find 11 patches but got 12. Please try scanning row number 4 again." },
        { 3, 4, 4,
            "Error: Expected to find 11 patches but got 4. Please try scanning row number 4 at a slower speed." },
        { 3, 4, 11, "" },
        { 2, 3, 12, "" },
        { 2, 6, 12, "" },
        { 2, 7, 12, "Error: Expected to find 11 patches but got 12. Please try scanning row number 7 again." },
        { 2, 7, 11, "" },
    };
    for (const Case& c : cases) {
        page.setCurrentPage(c.page);
        page.scene()->setHighlightMode(0);
        page.scene()->selectRow(c.row);
        ASSERT_EQ(page.scene()->selectedRowIndex(), c.row);
        std::vector<ZevrinDevice::Measurement> strip(row.begin(), row.begin() + long(std::min(c.count, row.size())));
        while (strip.size() < c.count)
            strip.push_back(row.front());
        page.widgets()._messageLabel->clear();
        page.didReceiveMeasurements(&spectrel(), strip);
        if (*c.message) {
            EXPECT_EQ(page.widgets()._messageLabel->text(), QLatin1String(c.message));
        } else {
            EXPECT_FALSE(page.widgets()._messageLabel->text().startsWith(QStringLiteral("Error: Expected")))
                << c.page << "/" << c.row << ": " << page.widgets()._messageLabel->text().toStdString();
        }
    }
    page.hide();
    settle();
}

// A chart for the scanning table: pages of 12 rows of 20 patches of 9 x 10 mm; inverted, the
// negative of its inks.
void layOutTableChart(TestChartInfo& chart, int pages, bool inverted = false)
{
    chart.setColorSpace(1);
    chart.setMeasurementDevice(2);
    chart.setNumberPatchRows(12);
    chart.setNumberPatchColumns(20);
    chart.setNumberPatchPages(pages);
    chart.setPatchSizeWidthValue(9);
    chart.setPatchSizeHeightValue(10);
    chart.setMeasurementMode(1);
    // One reading per patch: the table is sent one Measure per row.
    chart.setMeasurementPerPatch(1);
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < pages * 240; ++i) {
        ZVCT::Patch patch;
        patch.setPatchNumber(i + 1);
        QVector<double> values = cmykOf(i);
        if (inverted)
            for (double& v : values)
                v = 100 - v;
        patch.addTargetColor(new ZVCT::CmykColorValue(values));
        patch.location().page = i / 240 + 1;
        patch.location().row = (i % 240) / 20;
        patch.location().column = i % 20;
        patches.append(patch);
    }
    chart.clearPatches();
    chart.setPatches(patches, QStringLiteral("All"));
}

class TablePage : public RailvoMeasurementView {
public:
    using RailvoMeasurementView::RailvoMeasurementView;
    Ui::MeasurementForm& widgets() { return *ui; }
};

// The scanning table measures a two-page chart: corners by hand, rows by the table, page by page.
TEST_F(InstrumentPagesTest, TheScanningTableMeasuresTheChartPageByPage)
{
    layOutTableChart(chart, 2);
    auto* table = dynamic_cast<Instruments::SimulatedRailvo*>(&instrument("Railvo", "/sim/pages/railvo"));
    ASSERT_NE(table, nullptr);
    table->setCalibrationStatus(1);
    table->setMode(ZevrinDevice::kZVDeviceModeSpotReflectance);
    TablePage page(model.get());
    QSignalSpy green(&page, &MeasurementViewBase::sgWorkflowStepSetGreen);
    page.resize(1200, 800);
    page.show();
    settle();
    // Printed as the page lays the chart out.
    table->useScene(printedScene(chart, "table"));
    table->plug();
    settle();
    ASSERT_EQ(railvo().currentStep(), 1);
    EXPECT_TRUE(page.widgets().measureButton->isEnabled());
    // The chart view keeps its size whatever the message line says: a moved view repaints all
    // of its patches.
    QWidget* chartView = page.findChild<QWidget*>(QStringLiteral("_colorChartView"));
    ASSERT_TRUE(chartView);
    const QSize viewSize = chartView->size();

    auto measurePage = [&](int pageNumber, const std::vector<std::pair<double, double>>& corners) {
        Instruments::SensorPlacement onPage;
        onPage.target = Instruments::SensorPlacement::Target::Patch;
        onPage.page = pageNumber;
        table->placeSensor(onPage);
        page.widgets().measureButton->click();
        settle();
        EXPECT_EQ(railvo().currentStep(), 101) << "page " << pageNumber;
        EXPECT_TRUE(page.widgets()._messageLabel->text().startsWith(QStringLiteral("Set position 1")));
        EXPECT_EQ(chartView->size(), viewSize) << "page " << pageNumber;
        for (size_t corner = 0; corner < corners.size(); ++corner) {
            // The third corner asked for, its positioning picture on the page.
            if (pageNumber == 1 && corner == 2)
                picture(page, "measure-railvo-corners.png");
            table->setHeadPosition(corners[corner].first, corners[corner].second);
            table->pressMeasureButton();
            settle();
        }
        pumpUntil([] {
            QApplication::processEvents();
            return railvo().currentStep() == 107 || railvo().currentStep() == 106 || railvo().currentStep() == 1;
        });
        settle();
    };
    measurePage(1, kCorners);
    ASSERT_TRUE(prompts.shown(QStringLiteral("The corner patches have been located.")))
        << prompts.texts.join('\n').toStdString();
    EXPECT_EQ(page.widgets()._messageLabel->text(),
        QStringLiteral("Please place page 2 on the Railvo table and press \"Measure\" to continue..."));
    EXPECT_EQ(page.currentPage(), 2);
    EXPECT_EQ(chartView->size(), viewSize);
    int stored = 0;
    for (const ZVCT::Patch& patch : chart.patches())
        stored += patch.measuredColors().isEmpty() ? 0 : 1;
    EXPECT_EQ(stored, 240) << "the first page, row by row";
    measurePage(2, kCorners);
    EXPECT_EQ(page.widgets()._messageLabel->text(),
        QStringLiteral("Measurement completed successfully. Double Click to view Patch Data."));
    EXPECT_EQ(chartView->size(), viewSize);
    ASSERT_FALSE(green.isEmpty());
    EXPECT_TRUE(green.last().at(1).toBool());
    stored = 0;
    for (const ZVCT::Patch& patch : chart.patches())
        stored += patch.measuredColors().isEmpty() ? 0 : 1;
    EXPECT_EQ(stored, 480);
    EXPECT_FALSE(prompts.shown(QStringLiteral("differ significantly")));
    // The rows were painted as they were stored: no patch on the page still shows its former look.
    QApplication::processEvents();
    auto* view = page.findChild<QGraphicsView*>(QStringLiteral("_colorChartView"));
    ASSERT_TRUE(view && view->scene());
    int stale = 0, items = 0;
    for (QGraphicsItem* item : view->scene()->items())
        if (auto* patchItem = dynamic_cast<PatchControlItem*>(item)) {
            ++items;
            stale += patchItem->looksChanged(ZVCT::ColorValue::currentDisplay()) ? 1 : 0;
        }
    EXPECT_EQ(items, 240);
    EXPECT_EQ(stale, 0);
    picture(page, "measure-railvo-done.png");
    page.hide();
    settle();
}

// The page stands open while the table is away; the table is plugged and served: its panel names
// it at once, without "not found" or the hint to connect it, and so does the page shown again.
TEST_F(InstrumentPagesTest, TheTablesPanelNamesTheTableOnceItIsServed)
{
    layOutTableChart(chart, 2);
    auto* table = dynamic_cast<Instruments::SimulatedRailvo*>(&instrument("Railvo", "/sim/pages/railvo-late"));
    ASSERT_NE(table, nullptr);
    table->setCalibrationStatus(1);
    table->unplug();
    settle();
    TablePage page(model.get());
    page.resize(1200, 800);
    page.show();
    settle();
    const auto shown = [&page](const char* name) {
        auto* label = page.findChild<QLabel*>(QLatin1String(name));
        return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
    };
    ASSERT_EQ(shown("lblTitle"), QStringLiteral("Railvo not found"));
    EXPECT_TRUE(shown("lblStatusMessage").startsWith(QStringLiteral("please connect")));

    table->plug();
    ASSERT_TRUE(pumpUntil([] {
        QApplication::processEvents();
        return railvo().currentStep() == 1;
    }));
    settle();
    EXPECT_EQ(shown("lblTitle"), QStringLiteral("Device ready"));
    EXPECT_TRUE(shown("lblStatusMessage").startsWith(QStringLiteral("Found: Railvo")))
        << shown("lblStatusMessage").toStdString();
    EXPECT_TRUE(page.widgets().measureButton->isEnabled());

    page.hide();
    settle();
    page.show();
    settle();
    EXPECT_EQ(shown("lblTitle"), QStringLiteral("Device ready")) << "shown again with the table served";
    EXPECT_FALSE(shown("lblStatusMessage").startsWith(QStringLiteral("please connect")));
    page.hide();
    settle();
}

// In single scan the table reads a whole sheet for one command; its rows that arrive together
// reach the page inside the device pass its highlight runs with each row. The sheet still turns
// once, to the next sheet's prompt, and waits there for Measure.
TEST_F(InstrumentPagesTest, TheScanningTableTurnsOnceWhenASheetsRowsArriveTogether)
{
    TablePage page(model.get());
    QSignalSpy green(&page, &MeasurementViewBase::sgWorkflowStepSetGreen);
    Instruments::SimulatedRailvo* table = scanningTableFor(page, "together");
    ASSERT_NE(table, nullptr);
    InstrumentClient& client = *m_clients.back();
    AnswersDueAtOnce together;
    for (int sheet = 1; sheet <= 2; ++sheet) {
        SCOPED_TRACE(sheet);
        startTableSheet(page, *table, sheet);
        ASSERT_FALSE(HasFatalFailure());
        client.tick();
        settle();
        EXPECT_EQ(railvo().rowsMeasured(), 12);
        EXPECT_EQ(railvo().currentStep(), 107);
        int stored = 0;
        for (const ZVCT::Patch& patch : chart.patches())
            stored += patch.measuredColors().isEmpty() ? 0 : 1;
        EXPECT_EQ(stored, 240 * sheet);
        if (sheet == 1) {
            EXPECT_EQ(page.widgets()._messageLabel->text(),
                QStringLiteral("Please place page 2 on the Railvo table and press \"Measure\" to continue..."));
            EXPECT_EQ(page.currentPage(), 2);
            EXPECT_TRUE(green.isEmpty());
        }
    }
    EXPECT_EQ(page.widgets()._messageLabel->text(),
        QStringLiteral("Measurement completed successfully. Double Click to view Patch Data."));
    ASSERT_EQ(green.size(), 1);
    EXPECT_TRUE(green.last().at(1).toBool());
    page.hide();
    settle();
}

class Gen2TablePage : public RailvoGen2MeasurementView {
public:
    using RailvoGen2MeasurementView::RailvoGen2MeasurementView;
    Ui::MeasurementForm& widgets() { return *ui; }
};

// The second-generation table offers its dual modes and stores M0, M1 and M2 of every patch from
// one pass over the page: dual spot asks for the page row by row, dual scan lets the table stream
// the page's rows one after another.
TEST_F(InstrumentPagesTest, TheSecondGenerationTableStoresThreeIlluminationsInOnePass)
{
    struct Mode {
        const char* name;
        QRadioButton* (*button)(Ui::MeasurementForm&);
        int chartMode;
    };
    const Mode modes[] = { { "dual spot", [](Ui::MeasurementForm& f) { return f.dualSpotMode; }, 4 },
        { "dual scan", [](Ui::MeasurementForm& f) { return f.dualScan; }, 2 } };
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        layOutTableChart(chart, 1);
        auto* table = dynamic_cast<Instruments::SimulatedRailvo*>(
            &instrument("Railvo", std::string("/sim/dual/railvo-") + std::to_string(mode.chartMode)));
        ASSERT_NE(table, nullptr);
        table->makeSecondGeneration();
        table->setCalibrationStatus(1);
        table->setMode(ZevrinDevice::kZVDeviceModeSpotReflectance);
        Gen2TablePage page(model.get());
        QSignalSpy green(&page, &MeasurementViewBase::sgWorkflowStepSetGreen);
        page.resize(1200, 800);
        page.show();
        settle();
        table->useScene(printedScene(chart, "table"));
        table->plug();
        settle();
        ASSERT_EQ(railvo().currentStep(), 1);
        EXPECT_EQ(page.widgets().dualScan->text(), QStringLiteral("Dual scan (M0,M1,M2 and OBC)"));
        EXPECT_EQ(page.widgets().dualSpotMode->text(), QStringLiteral("Dual spot (M0,M1,M2 and OBC)"));
        QRadioButton* choice = mode.button(page.widgets());
        ASSERT_FALSE(choice->isHidden());
        choice->click();
        EXPECT_EQ(chart.measurementMode(), mode.chartMode);

        Instruments::SensorPlacement onPage;
        onPage.target = Instruments::SensorPlacement::Target::Patch;
        onPage.page = 1;
        table->placeSensor(onPage);
        page.widgets().measureButton->click();
        settle();
        ASSERT_EQ(railvo().currentStep(), 101);
        for (const auto& [x, y] : kCorners) {
            table->setHeadPosition(x, y);
            table->pressMeasureButton();
            settle();
        }
        // The rows a scan streams leave the table when it is ticked, as its plug-in does.
        pumpUntil([&] {
            QApplication::processEvents();
            table->tick();
            return railvo().currentStep() == 107 || railvo().currentStep() == 106 || railvo().currentStep() == 1;
        });
        settle();
        EXPECT_EQ(page.widgets()._messageLabel->text(),
            QStringLiteral("Measurement completed successfully. Double Click to view Patch Data."))
            << "step " << railvo().currentStep() << ", row " << table->nextRow() << ": "
            << prompts.texts.join('\n').toStdString();
        ASSERT_FALSE(green.isEmpty());
        EXPECT_TRUE(green.last().at(1).toBool());
        int complete = 0;
        for (const ZVCT::Patch& patch : chart.patches()) {
            int held = 0;
            for (eIlluminationMode illumination : { eIlluminationM0, eIlluminationM1, eIlluminationM2 }) {
                ZVCT::MeasuredColorValue* value = nullptr;
                held += patch.measuredColor(illumination, value) && value ? 1 : 0;
            }
            complete += held == 3 ? 1 : 0;
        }
        EXPECT_EQ(complete, 240);
        page.hide();
        table->unplug();
        settle();
    }
}

// The patches of that page holding a measurement.
int measuredOnPage(const TestChartInfo& chart, int page)
{
    int measured = 0;
    for (const ZVCT::Patch& patch : chart.patches())
        measured += patch.location().page == page && !patch.measuredColors().isEmpty() ? 1 : 0;
    return measured;
}

// Cancel during a sheet's scan keeps the rows read and gives that sheet's page back for Measure;
// the step is ticked only once every sheet is measured, and a run that ends with a sheet short
// names it. Before, the page went on to the next sheet and the sheet was lost.
TEST_F(InstrumentPagesTest, CancelDuringATablesScanKeepsTheRowsAndGivesThePageBack)
{
    TablePage page(model.get());
    QSignalSpy green(&page, &MeasurementViewBase::sgWorkflowStepSetGreen);
    Instruments::SimulatedRailvo* table = scanningTableFor(page, "cancelscan");
    ASSERT_NE(table, nullptr);
    InstrumentClient& client = *m_clients.back();
    AnswersDueAtOnce together;
    const auto message = [&page] { return page.widgets()._messageLabel->text(); };
    // Measure on the sheet shown up to its scan.
    auto startSheet = [&](int sheet) {
        startTableSheet(page, *table, sheet);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(railvo().currentStep(), 4);
        EXPECT_EQ(message(), QStringLiteral("Measuring row 2 on page %1").arg(sheet)) << "the row on this page";
        ASSERT_TRUE(page.widgets().cancelButton->isEnabled());
    };
    const QString cancelled = QStringLiteral("Measurement canceled: page %1 is not measured completely (20 of its "
                                             "240 patches measured, they are kept). Press \"Measure\" to measure "
                                             "page %1 again.");

    startSheet(1);
    page.widgets().cancelButton->click();
    settle();
    // The rows the table still had are over.
    client.tick();
    settle();
    EXPECT_EQ(message(), cancelled.arg(1));
    EXPECT_EQ(page.currentPage(), 1);
    EXPECT_EQ(railvo().currentStep(), 1);
    EXPECT_TRUE(page.widgets().measureButton->isEnabled());
    EXPECT_FALSE(page.widgets().cancelButton->isEnabled());
    EXPECT_EQ(measuredOnPage(chart, 1), 20);
    EXPECT_TRUE(green.isEmpty());
    picture(page, "measure-railvo-cancelled.png");

    // Page 2 measured whole with page 1 short: the run asks for page 1 again, unticked.
    page.widgets()._pageForwardButton->click();
    settle();
    ASSERT_EQ(page.currentPage(), 2);
    startSheet(2);
    client.tick();
    settle();
    EXPECT_EQ(measuredOnPage(chart, 2), 240);
    EXPECT_EQ(
        message(), QStringLiteral("Please place page 1 on the Railvo table and press \"Measure\" to continue..."));
    EXPECT_EQ(page.currentPage(), 1);
    EXPECT_TRUE(green.isEmpty() || !green.last().at(1).toBool());

    // Page 1 again, cancelled once more and then read whole: now the step is ticked.
    page.widgets()._pageBackButton->click();
    settle();
    ASSERT_EQ(page.currentPage(), 1);
    startSheet(1);
    page.widgets().cancelButton->click();
    settle();
    client.tick();
    settle();
    EXPECT_EQ(message(), cancelled.arg(1));
    EXPECT_EQ(measuredOnPage(chart, 1), 20) << "the rows read before kept, the row read again replacing its own";
    EXPECT_EQ(measuredOnPage(chart, 2), 240);
    startSheet(1);
    client.tick();
    settle();
    EXPECT_EQ(measuredOnPage(chart, 1), 240);
    EXPECT_EQ(message(), QStringLiteral("Measurement completed successfully. Double Click to view Patch Data."));
    ASSERT_FALSE(green.isEmpty());
    EXPECT_TRUE(green.last().at(1).toBool());
    EXPECT_FALSE(chart.hasIncompleteMeasurements());
    page.hide();
    settle();
}

// The table's mode labels name the condition it measures in, and none before it says, on the
// pages of both generations; the averaging control shows the readings a patch the table is asked
// for.
TEST_F(InstrumentPagesTest, TheTablesModesSayWhatItMeasures)
{
    struct Case {
        const char* name;
        int illuminationAttribute; // the table's own number; -1 for none
        const char* single;
        const char* spot;
    };
    const Case cases[] = {
        { "as plugged, without UV", 0, "Single scan (M2)", "Spot (M2)" },
        { "with UV", 1, "Single scan (M0)", "Spot (M0)" },
        { "unknown", -1, "Single scan", "Spot" },
    };
    auto check = [&](auto& page, Instruments::SimulatedRailvo& table) {
        page.resize(1200, 800);
        page.show();
        settle();
        Ui::MeasurementForm& form = page.widgets();
        EXPECT_EQ(form.singleScan->text(), QStringLiteral("Single scan")) << "the table away";
        EXPECT_EQ(form.spotMode->text(), QStringLiteral("Spot"));
        table.plug();
        settle();
        ASSERT_EQ(railvo().currentStep(), 1);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            if (c.illuminationAttribute >= 0)
                table.setAttribute(V::kAttrIlluminationMode, Instruments::SimValue::ofNumber(c.illuminationAttribute));
            else
                table.removeAttribute(V::kAttrIlluminationMode);
            settle();
            page.hide();
            settle();
            page.show();
            settle();
            EXPECT_EQ(form.singleScan->text(), QLatin1String(c.single));
            EXPECT_EQ(form.spotMode->text(), QLatin1String(c.spot));
        }

        // Spot reads each patch as often as the chart asks, at least once; a scan once.
        form.spotMode->click();
        EXPECT_EQ(chart.measurementMode(), 3);
        EXPECT_EQ(chart.measurementPerPatch(), 1);
        EXPECT_FALSE(form.averagingButton->isHidden());
        EXPECT_EQ(form.numberOfMeasurementPerPatch->data(), 1.0f);
        form.numberOfMeasurementPerPatch->setData(3);
        emit form.numberOfMeasurementPerPatch->dataChanged(3);
        EXPECT_EQ(chart.measurementPerPatch(), 3);
        form.singleScan->click();
        EXPECT_EQ(chart.measurementPerPatch(), 0);
        EXPECT_EQ(form.numberOfMeasurementPerPatch->data(), 1.0f);
        page.hide();
        table.unplug();
        settle();
    };
    for (bool second : { false, true }) {
        SCOPED_TRACE(second ? "second generation" : "first generation");
        layOutTableChart(chart, 1);
        auto* table = dynamic_cast<Instruments::SimulatedRailvo*>(
            &instrument("Railvo", second ? "/sim/labels/railvo-2" : "/sim/labels/railvo-1"));
        ASSERT_NE(table, nullptr);
        if (second)
            table->makeSecondGeneration();
        table->setCalibrationStatus(1);
        table->unplug();
        settle();
        if (second) {
            Gen2TablePage page(model.get());
            check(page, *table);
            EXPECT_EQ(page.widgets().dualScan->text(), QStringLiteral("Dual scan (M0,M1,M2 and OBC)"));
        } else {
            TablePage page(model.get());
            check(page, *table);
        }
    }
}

// A misplaced corner is refused with the reason; Retry records them again, Cancel goes on anyway.
TEST_F(InstrumentPagesTest, TheScanningTableRefusesMisplacedCorners)
{
    layOutTableChart(chart, 1);
    auto* table = dynamic_cast<Instruments::SimulatedRailvo*>(&instrument("Railvo", "/sim/corners/railvo"));
    table->setCalibrationStatus(1);
    table->setMode(ZevrinDevice::kZVDeviceModeSpotReflectance);
    TablePage page(model.get());
    page.show();
    settle();
    table->useScene(printedScene(chart, "corners"));
    table->plug();
    settle();
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> corners;
        const char* reason;
    };
    const std::vector<Case> cases {
        { "rotated sheet", { { 10, 210 }, { 10, 10 }, { 130, 10 } },
            "Test chart appears to have incorrect dimensions. It may be in the wrong orientation." },
        { "no right angle", { { 60, 130 }, { 10, 10 }, { 210, 10 } }, "Error detecting the corner positions" },
    };
    for (const Case& c : cases) {
        prompts.texts.clear();
        // The chart measured by the case before is measured again once the user agrees.
        const bool whole = chart.hasMeasurements();
        prompts.answers = { QMessageBox::Retry };
        if (whole)
            prompts.answers.push_front(QMessageBox::Yes);
        page.widgets().measureButton->click();
        settle();
        for (const auto& [x, y] : c.corners) {
            table->setHeadPosition(x, y);
            table->pressMeasureButton();
            settle();
        }
        ASSERT_TRUE(prompts.shown(QStringLiteral(
            "Incorrect corner point selection. Press 'Retry' to try again or 'Cancel' to continue anyway.")))
            << c.name << ": " << prompts.texts.join('\n').toStdString();
        EXPECT_TRUE(prompts.shown(QLatin1String(c.reason))) << c.name;
        EXPECT_EQ(prompts.shown(QStringLiteral("Measure again: Every patch is measured. Measure page 1 again?")), whole)
            << c.name;
        // Retry: the sequence starts again and asks for the first corner.
        EXPECT_EQ(railvo().currentStep(), 101) << c.name;
        // The corners right this time: the rows are measured.
        prompts.texts.clear();
        for (const auto& [x, y] : kCorners) {
            table->setHeadPosition(x, y);
            table->pressMeasureButton();
            settle();
        }
        EXPECT_TRUE(prompts.shown(QStringLiteral("The corner patches have been located."))) << c.name;
        pumpUntil([] {
            QApplication::processEvents();
            return railvo().currentStep() == 107;
        });
        settle();
        EXPECT_EQ(page.widgets()._messageLabel->text(),
            QStringLiteral("Measurement completed successfully. Double Click to view Patch Data."))
            << c.name;
    }
    page.hide();
    settle();
}

// Another chart's sheet on the table: the colour question comes once; Cancel keeps nothing of the sheet.
TEST_F(InstrumentPagesTest, TheScanningTableAsksOnceAboutAnotherChartsColours)
{
    TestChartInfo other;
    layOutTableChart(other, 1, true);
    layOutTableChart(chart, 1);
    auto* table = dynamic_cast<Instruments::SimulatedRailvo*>(&instrument("Railvo", "/sim/wrong/railvo"));
    table->useScene(printedScene(other, "other"));
    table->setCalibrationStatus(1);
    table->setMode(ZevrinDevice::kZVDeviceModeSpotReflectance);
    TablePage page(model.get());
    page.show();
    table->plug();
    settle();
    prompts.answers = { QMessageBox::Ok, QMessageBox::Cancel };
    page.widgets().measureButton->click();
    settle();
    for (const auto& [x, y] : kCorners) {
        table->setHeadPosition(x, y);
        table->pressMeasureButton();
        settle();
    }
    pumpUntil([] {
        QApplication::processEvents();
        return railvo().currentStep() == 106 || railvo().currentStep() == 1 || railvo().currentStep() == 107;
    });
    settle();
    EXPECT_EQ(prompts.texts.filter(QStringLiteral("The test chart colors differ significantly")).size(), 1)
        << prompts.texts.join('\n').toStdString();
    EXPECT_FALSE(chart.hasAnyMeasurement()) << "Cancel keeps none of the sheet's readings";
    other.clearPatches();
    page.hide();
    settle();
}

// The earlier readings of a chart: the spectrum of each patch's readings, by patch number.
QMap<int, QVector<double>> readingsOf(const TestChartInfo& chart)
{
    QMap<int, QVector<double>> held;
    for (const ZVCT::Patch& patch : chart.patches())
        for (ZVCT::MeasuredColorValue* value : patch.measuredColors()) {
            ZVCT::ColorValue* spectrum = nullptr;
            QVector<double>& kept = held[patch.patchNumber()];
            kept.append(double(value->measurementCondition()));
            if (value->colorValue(kZVColorSpaceSpectral, spectrum) && spectrum)
                kept += spectrum->coordinates();
        }
    return held;
}

// A former pass read the first rows of page 1 and all of page 2, as the page lays them out: the
// number of page 1's patches it read.
int readByAFormerPass(TestChartInfo& chart)
{
    int earlierOnPage1 = 0;
    for (ZVCT::Patch& patch : chart.patches())
        if (patch.location().page == 2 || patch.location().row < 3) {
            addSpectrum(patch, eIlluminationM2, QVector<double>(36, 0.25 + 0.001 * patch.patchNumber()));
            earlierOnPage1 += patch.location().page == 1 ? 1 : 0;
        }
    return earlierOnPage1;
}

// The table's page once it stopped on a sheet of page 1: back at the table's first step, none of the
// sheet's readings kept and the chart's earlier ones as they were, the page saying why and ready to
// measure again, Next and the step bar still off.
void expectTheSheetNotKept(TablePage& page, const QSignalSpy& running, int railvoStep, const TestChartInfo& chart,
    const QMap<int, QVector<double>>& before, int earlierOnPage1, const QString& message)
{
    EXPECT_EQ(railvoStep, 1);
    EXPECT_EQ(readingsOf(chart), before) << "the sheet's readings kept, or earlier ones lost";
    EXPECT_EQ(measuredOnPage(chart, 1), earlierOnPage1);
    EXPECT_EQ(page.widgets()._messageLabel->text(), message);
    EXPECT_TRUE(page.widgets().measureButton->isEnabled());
    EXPECT_FALSE(page.widgets().cancelButton->isEnabled());
    EXPECT_TRUE(page.widgets()._pageForwardButton->isEnabled());
    ASSERT_FALSE(running.isEmpty());
    EXPECT_FALSE(running.last().at(0).toBool()) << "Next and the step bar stay off";
}

// The table's scan stops on a failure. A sheet of fewer rows than the page's layout (the chart
// printed in another layout): the table finds no patches in the first row past the sheet, and the
// page says so in its own sentence. Any other failure (a jam, a lost cable, an answer without
// readings) is the table's: the page shows and logs the table's own reason, in a box as well. Either
// way the page keeps nothing of the sheet and the chart's earlier readings as they were, and is ready
// to measure again. Before, every failure read "A row of page 1 could not be read", and the log line
// had no code.
TEST_F(InstrumentPagesTest, AScanThatFailsStopsGivesThePageBackAndSaysWhy)
{
    const QString rowNotRead = QStringLiteral(
        "A row of page 1 could not be read: the readings of page 1 were not kept. Make sure that page 1 of this test "
        "chart lies on the Railvo table and press \"Measure\" to measure it again.");
    struct Case {
        const char* name;
        // The sheet's rows on the table (the layout has 12); the row the table fails on with `code`
        // instead, or -1.
        int sheetRows;
        int failingRow;
        int code;
        QString message;
        QString logged;
        // The table's reason comes in a box too.
        bool box;
    };
    const Case cases[] = {
        { "a row without patches", 8, -1, 0, rowNotRead,
            QStringLiteral("the table could not read row 9 of page 1 (error 32)."), false },
        { "a paper jam", 12, 4, 41, QStringLiteral("Paper Jam: Clear paper and try again"),
            QStringLiteral("the table failed at row 5 of page 1 (error 41): Paper Jam: Clear paper and try again"),
            true },
        { "a lost cable", 12, 2, 29, QStringLiteral("Device Communication error"),
            QStringLiteral("the table failed at row 3 of page 1 (error 29): Device Communication error"), true },
        { "an answer without readings", 12, 6, 0, QStringLiteral("Unknown Device error"),
            QStringLiteral("the table failed at row 7 of page 1 (error 0): Unknown Device error"), true },
    };
    TablePage page(model.get());
    QSignalSpy running(&page, &MeasurementViewBase::sgMeasurementInProgress);
    Instruments::SimulatedRailvo* table = scanningTableFor(page, "failedscan");
    ASSERT_NE(table, nullptr);
    InstrumentClient& client = *m_clients.back();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestChartInfo onTable;
        layOutTableChart(onTable, 2);
        QList<ZVCT::Patch> onSheet;
        for (const ZVCT::Patch& patch : chart.patches())
            if (patch.location().page != 1 || patch.location().row < c.sheetRows)
                onSheet.append(patch);
        onTable.clearPatches();
        onTable.setPatches(onSheet, QStringLiteral("All"));
        table->useScene(printedScene(onTable, "failedscan"));
        table->failScanAtRow(c.failingRow, c.code);
        ASSERT_EQ(railvo().currentStep(), 1);
        chart.clearMeasurements();
        const int earlierOnPage1 = readByAFormerPass(chart);
        const QMap<int, QVector<double>> before = readingsOf(chart);

        AnswersDueAtOnce together;
        prompts.texts.clear();
        const LogFileWatch measurementLog(QStringLiteral("MeasurementLogger.txt"));
        ASSERT_NO_FATAL_FAILURE(readTableSheet(page, *table, client, 1));
        client.tick();
        settle();
        // The box opens once the table's callback has returned.
        if (c.box)
            pumpUntil([&] {
                QApplication::processEvents();
                return prompts.texts.size() >= 2;
            });

        ASSERT_NO_FATAL_FAILURE(
            expectTheSheetNotKept(page, running, railvo().currentStep(), chart, before, earlierOnPage1, c.message));
        EXPECT_EQ(measurementLog.count(QStringLiteral("RailvoMeasurementView: ") + c.logged), 1)
            << measurementLog.added().toStdString();
        // The corners' question, and the table's reason when it is the table's.
        QStringList expected { prompts.texts.value(0) };
        if (c.box)
            expected << Customization::getInstance()->applicationName() + QStringLiteral(": ") + c.message;
        EXPECT_EQ(prompts.texts, expected);
        if (c.failingRow < 0)
            picture(page, "measure-railvo-row-without-patches.png");
        else if (c.code == 41)
            picture(page, "measure-railvo-paper-jam.png");
    }

    // The chart's own sheet on the table: read whole.
    table->useScene(printedScene(chart, "failedscan"));
    ASSERT_NO_FATAL_FAILURE(readTableSheet(page, *table, client, 107));
    settle();
    EXPECT_EQ(measuredOnPage(chart, 1), chart.rowsOnPage(1) * chart.columnsOnPage(1));
    page.hide();
    table->unplug();
    settle();
}

// Another layout's sheet of the same title on the table, its rows streamed: while the colour
// question stands the table sends the sheet's other rows (and, on a sheet shorter than the layout,
// fails on the row it has not). Cancel stops the table at once; none of the sheet's readings stay,
// what the chart held before is as it was, and the page is usable again. Before, the rows sent
// behind the question were stored, every earlier reading was dropped, and the page stayed on
// "Measuring row 1 on page 1" with Next and the step bar off.
TEST_F(InstrumentPagesTest, CancelAtTheColourQuestionStopsTheTableAndKeepsNothingOfTheSheet)
{
    struct Case {
        const char* name;
        int sheetRows;
        // Whether the table's rows leave it while the question stands.
        bool sendsBehindTheBox;
        // The table's next command once the user answered.
        const char* stop;
    };
    const Case cases[] = {
        { "the table still scanning", 12, false, V::kCancelMeasure },
        { "the sheet's rows sent behind the question", 12, true, V::kSetAttribute },
        { "a sheet shorter than the layout, failing behind the question", 8, true, V::kSetAttribute },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestChartInfo other;
        layOutTableChart(other, 1, true);
        QList<ZVCT::Patch> kept;
        for (const ZVCT::Patch& patch : other.patches())
            if (patch.location().row < c.sheetRows)
                kept.append(patch);
        other.clearPatches();
        other.setPatches(kept, QStringLiteral("All"));
        layOutTableChart(chart, 2);
        chart.setMeasurementPerPatch(0);

        const std::string path = std::string("/sim/refused/railvo-") + std::to_string(c.sheetRows);
        auto* table = dynamic_cast<Instruments::SimulatedRailvo*>(&instrument("Railvo", path));
        ASSERT_NE(table, nullptr);
        InstrumentClient& client = *m_clients.back();
        table->setCalibrationStatus(1);
        table->setMode(ZevrinDevice::kZVDeviceModeSpotReflectance);
        TablePage page(model.get());
        QSignalSpy running(&page, &MeasurementViewBase::sgMeasurementInProgress);
        page.resize(1200, 800);
        page.show();
        settle();
        table->useScene(printedScene(other, "refused"));
        table->plug();
        settle();
        ASSERT_EQ(railvo().currentStep(), 1);
        const int earlierOnPage1 = readByAFormerPass(chart);
        const QMap<int, QVector<double>> before = readingsOf(chart);
        ASSERT_GT(earlierOnPage1, 0);
        ASSERT_GT(before.size(), earlierOnPage1);

        AnswersDueAtOnce together;
        prompts.texts.clear();
        prompts.answers = { QMessageBox::Ok, QMessageBox::Cancel };
        size_t commandsAtAnswer = 0;
        prompts.whileShown = [&](const QString& text) {
            if (!text.contains(QStringLiteral("differ significantly")))
                return;
            // The table goes on scanning while the user reads.
            if (c.sendsBehindTheBox) {
                client.tick();
                settle();
            }
            commandsAtAnswer = table->receivedCommands().size();
        };
        Instruments::SensorPlacement onPage;
        onPage.target = Instruments::SensorPlacement::Target::Patch;
        onPage.page = 1;
        table->placeSensor(onPage);
        page.widgets().measureButton->click();
        settle();
        ASSERT_EQ(railvo().currentStep(), 101) << page.widgets()._messageLabel->text().toStdString();
        for (const auto& [x, y] : kCorners) {
            table->setHeadPosition(x, y);
            table->pressMeasureButton();
            settle();
        }
        ASSERT_EQ(prompts.texts.filter(QStringLiteral("The test chart colors differ significantly")).size(), 1)
            << prompts.texts.join('\n').toStdString();
        ASSERT_GT(commandsAtAnswer, 0u);
        // The answer itself stops the table: its next command is the cancel, or the foil going off
        // where the table had ended the sheet meanwhile.
        const auto& received = table->receivedCommands();
        EXPECT_GT(received.size(), commandsAtAnswer) << "the table is not stopped";
        if (received.size() > commandsAtAnswer) {
            EXPECT_EQ(received[commandsAtAnswer].name, c.stop);
        }
        pumpUntil([] {
            QApplication::processEvents();
            return railvo().currentStep() == 1;
        });
        client.tick();
        settle();

        ASSERT_NO_FATAL_FAILURE(
            expectTheSheetNotKept(page, running, railvo().currentStep(), chart, before, earlierOnPage1,
                QStringLiteral("Measurement canceled: the readings of page 1 were not kept. Make sure that page 1 of "
                               "this test chart lies on the Railvo table and press \"Measure\" to measure it again.")));
        EXPECT_EQ(prompts.texts.size(), 2) << prompts.texts.join('\n').toStdString();
        if (c.sendsBehindTheBox && c.sheetRows == 12)
            picture(page, "measure-railvo-refused-sheet.png");

        // The page measures again: the chart's own sheet now on the table, read whole.
        prompts.whileShown = nullptr;
        prompts.answers = { QMessageBox::Ok };
        table->useScene(printedScene(chart, "refused"));
        page.widgets().measureButton->click();
        settle();
        ASSERT_EQ(railvo().currentStep(), 101) << page.widgets()._messageLabel->text().toStdString();
        for (const auto& [x, y] : kCorners) {
            table->setHeadPosition(x, y);
            table->pressMeasureButton();
            settle();
        }
        pumpUntil([&] {
            QApplication::processEvents();
            client.tick();
            return railvo().currentStep() == 107;
        });
        settle();
        EXPECT_FALSE(chart.hasIncompleteMeasurements());
        EXPECT_EQ(page.widgets()._messageLabel->text(),
            QStringLiteral("Measurement completed successfully. Double Click to view Patch Data."));
        page.hide();
        table->unplug();
        settle();
        other.clearPatches();
    }
}

// A row the table sends that cannot be used (its readings name an illumination the page does not
// know): the table is stopped, none of the sheet's readings stay (the rows before it included), the
// chart's earlier readings are as they were, the page says why and measures the sheet again.
// Before, every reading of the chart went, earlier pages' included.
TEST_F(InstrumentPagesTest, ARowThatCannotBeReadKeepsNothingOfItsSheetAndEveryEarlierReading)
{
    TablePage page(model.get());
    QSignalSpy running(&page, &MeasurementViewBase::sgMeasurementInProgress);
    Instruments::SimulatedRailvo* table = scanningTableFor(page, "failedrow");
    ASSERT_NE(table, nullptr);
    InstrumentClient& client = *m_clients.back();
    ASSERT_EQ(railvo().currentStep(), 1);
    const int earlierOnPage1 = readByAFormerPass(chart);
    const QMap<int, QVector<double>> before = readingsOf(chart);
    ASSERT_GT(earlierOnPage1, 0);
    ASSERT_GT(before.size(), earlierOnPage1);
    // Page 2's readings, whichever patches of the list hold them.
    const auto page2Readings = [this] {
        QList<QVector<double>> held;
        for (const ZVCT::Patch& patch : chart.patches())
            for (ZVCT::MeasuredColorValue* value : patch.measuredColors()) {
                ZVCT::ColorValue* spectrum = nullptr;
                if (patch.location().page == 2 && value->colorValue(kZVColorSpaceSpectral, spectrum) && spectrum)
                    held.append(spectrum->coordinates());
            }
        std::sort(held.begin(), held.end());
        return held;
    };
    const QList<QVector<double>> page2Before = page2Readings();

    AnswersDueAtOnce together;
    prompts.texts.clear();
    // The table reads the sheet's rows as its scan starts: the first four as they should be, the
    // fifth's readings naming no condition the page knows.
    table->misnameIlluminationAfter(4 * chart.columnsOnPage(1), "M9");
    ASSERT_NO_FATAL_FAILURE(readTableSheet(page, *table, client, 1));
    client.tick();
    settle();
    table->misnameIlluminationAfter(-1);

    ASSERT_NO_FATAL_FAILURE(expectTheSheetNotKept(page, running, railvo().currentStep(), chart, before, earlierOnPage1,
        QStringLiteral("A row of page 1 could not be read: the readings of page 1 were not kept. Make sure that page "
                       "1 of this test chart lies on the Railvo table and press \"Measure\" to measure it again.")));
    // The corners' question only: the page says the rest.
    EXPECT_EQ(prompts.texts.size(), 1) << prompts.texts.join('\n').toStdString();
    picture(page, "measure-railvo-row-not-read.png");

    // The page measures the sheet again, read whole now; page 2 keeps what it held.
    ASSERT_NO_FATAL_FAILURE(readTableSheet(page, *table, client, 107));
    settle();
    EXPECT_EQ(measuredOnPage(chart, 1), chart.rowsOnPage(1) * chart.columnsOnPage(1));
    EXPECT_EQ(page2Readings(), page2Before);
    page.hide();
    table->unplug();
    settle();
}

// A chart laid out again and not printed since: the sheets at hand are of the layout before (here
// of eleven columns where the chart has twelve). Neither page measures them; each says the chart
// must be printed first, in place of the table's corners and colour question or the hand-held's
// speed hint, and stores nothing. Printed, the table's page goes on to the corners.
TEST_F(InstrumentPagesTest, ALayoutNotPrintedYetIsMeasuredByNoInstrument)
{
    const QString unprinted = QStringLiteral(
        "This test chart layout has not been printed yet. Please print the chart first, then measure it.");
    // The sheet printed before, of the same patches in rows of eleven.
    const auto sheetBefore = [](const TestChartInfo& laidOut) {
        TestChartInfo before;
        QList<ZVCT::Patch> patches;
        for (const ZVCT::Patch& patch : laidOut.patches())
            if (patch.location().column < 11)
                patches.append(patch);
        before.setPatches(patches, QStringLiteral("All"));
        const Instruments::Scene scene = printedScene(before, "before");
        before.clearPatches();
        return scene;
    };
    {
        SCOPED_TRACE("the table");
        layOutTableChart(chart, 1);
        chart.setLayoutUnprinted(true);
        auto* table = dynamic_cast<Instruments::SimulatedRailvo*>(&instrument("Railvo", "/sim/unprinted/railvo"));
        ASSERT_NE(table, nullptr);
        table->setCalibrationStatus(1);
        table->setMode(ZevrinDevice::kZVDeviceModeSpotReflectance);
        table->useScene(sheetBefore(chart));
        TablePage page(model.get());
        page.resize(1200, 800);
        page.show();
        table->plug();
        settle();
        ASSERT_EQ(railvo().currentStep(), 1);
        EXPECT_EQ(page.widgets()._messageLabel->text(), unprinted);
        const size_t commands = table->receivedCommands().size();
        page.widgets().measureButton->click();
        settle();
        EXPECT_EQ(page.widgets()._messageLabel->text(), unprinted);
        EXPECT_EQ(railvo().currentStep(), 1);
        EXPECT_EQ(table->receivedCommands().size(), commands) << "the table was asked for the sheet";
        EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join('\n').toStdString();
        picture(page, "measure-railvo-unprinted.png");
        // Each road of the Test Chart step that ticks it leaves the chart measurable: printed (or
        // its pages saved), its chart file saved, a chart file read (imported, dropped or a
        // profile's). The table's page goes on to the corners.
        QTemporaryDir files;
        const QString chartFile = files.filePath(QStringLiteral("laid out.txf"));
        TestChartModel charts(nullptr, CxfWrapper::getInstance(), &chart);
        const struct {
            const char* road;
            std::function<void()> make;
        } measurable[] = {
            { "printed", [&] { charts.notePrinted(); } },
            { "the chart file saved",
                [&] { EXPECT_TRUE(charts.saveTestChart(chartFile, QStringLiteral("Test chart files (*.txf)"))); } },
            { "a chart file read", [&] { EXPECT_EQ(charts.loadTestChart(chartFile), 0); } },
        };
        for (const auto& m : measurable) {
            SCOPED_TRACE(m.road);
            chart.setLayoutUnprinted(true);
            m.make();
            EXPECT_FALSE(chart.isLayoutUnprinted());
            page.widgets().measureButton->click();
            settle();
            EXPECT_EQ(railvo().currentStep(), 101);
            EXPECT_TRUE(page.widgets()._messageLabel->text().startsWith(QStringLiteral("Set position 1")))
                << page.widgets()._messageLabel->text().toStdString();
            page.widgets().cancelButton->click();
            settle();
        }
        page.hide();
        table->unplug();
        settle();
    }
    {
        SCOPED_TRACE("the hand-held");
        layOutHandHeldChart(chart, 288);
        chart.setLayoutUnprinted(true);
        SimulatedInstrument& handHeld = instrument("Spectrel", "/sim/unprinted/spectrel");
        handHeld.setMode(ZevrinDevice::kZVDeviceModeScanningReflectance);
        SpectrelListener readings;
        listen(spectrel(), readings);
        HandHeldPage page(model.get());
        page.resize(1200, 800);
        page.show();
        settle();
        handHeld.useScene(sheetBefore(chart));
        handHeld.plug();
        settle();
        page.widgets().calibrateButton->click();
        settle();
        ASSERT_EQ(spectrel().currentStep(), 4);
        EXPECT_EQ(page.widgets()._messageLabel->text(), unprinted);
        Instruments::SensorPlacement onRow;
        onRow.target = Instruments::SensorPlacement::Target::Patch;
        handHeld.placeSensor(onRow);
        readings.clear();
        handHeld.pressMeasureButton();
        settle();
        ASSERT_EQ(readings.measurements.size(), 1u);
        EXPECT_EQ(readings.measurements.front().size(), 11u) << "a row of the sheet before";
        EXPECT_EQ(page.widgets()._messageLabel->text(), unprinted);
        EXPECT_FALSE(chart.hasAnyMeasurement());
        picture(page, "measure-spectrel-unprinted.png");
        page.hide();
        handHeld.unplug();
        settle();
    }
}

// A chart for the chart reader: pages of 6 rows of 10 patches.
void layOutReaderChart(TestChartInfo& chart, int pages, const QString& title)
{
    chart.setColorSpace(1);
    chart.setMeasurementDevice(5);
    chart.setNumberPatchRows(6);
    chart.setNumberPatchColumns(10);
    chart.setNumberPatchPages(pages);
    chart.setMeasurementMode(1);
    chart.setTitleString(title);
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < pages * 60; ++i) {
        ZVCT::Patch patch;
        patch.setPatchNumber(i + 1);
        patch.addTargetColor(new ZVCT::CmykColorValue(cmykOf(i)));
        patch.location().page = i / 60 + 1;
        patch.location().row = (i % 60) / 10;
        patch.location().column = i % 10;
        patches.append(patch);
    }
    chart.clearPatches();
    chart.setPatches(patches, QStringLiteral("All"));
}

// "My Chart" of three sheets saved in the chart folder, and its sheets as the page lays the saved
// file out.
struct SavedReaderChart {
    void save()
    {
        const QString folder = WorkspaceUtilities::getTestChartsFolder(TestChartColorSpace(1));
        ASSERT_TRUE(QDir().mkpath(folder));
        layOutReaderChart(saved, 3, QStringLiteral("My Chart"));
        path = folder + QStringLiteral("/My Chart.txf");
        {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(CxfWrapper::getInstance()->serializeTestChartInfoToCxf(saved, 1).toUtf8());
        }
        ASSERT_TRUE(printedModel.loadTestChartFile(QFileInfo(path)));
        printedModel.updatePatchLocations();
    }
    TestChartInfo saved;
    QString path;
    TestChartInfo printed;
    MeasurementModel printedModel { nullptr, &printed };
};

class ReaderPage : public SheetraMeasurementView {
public:
    using SheetraMeasurementView::SheetraMeasurementView;
    Ui::MeasurementForm& widgets() { return *ui; }
};

class ScriptedFiles : public FileChoiceService {
public:
    QString openFileName(QWidget*, const QString&, const QString&, const QString& filter) override
    {
        offered = filter;
        return chosen;
    }
    QString chosen;
    QString offered;
};

// The chart reader with the barcode: "2 My Chart" loads the saved chart, measures its page 2 and
// asks for page 1, the first without readings; a barcode naming no saved chart lets the user
// choose the reference file.
TEST_F(InstrumentPagesTest, TheChartReaderFindsTheChartOfTheBarcode)
{
    SavedReaderChart my;
    ASSERT_NO_FATAL_FAILURE(my.save());
    const QString& savedPath = my.path;
    TestChartInfo& saved = my.saved;
    TestChartInfo& printed = my.printed;
    ASSERT_EQ(printed.patches().size(), 180);

    layOutReaderChart(chart, 1, QStringLiteral("Another chart"));
    auto* reader = dynamic_cast<Instruments::SimulatedSheetra*>(&instrument("Sheetra", "/sim/pages/sheetra"));
    ASSERT_NE(reader, nullptr);
    reader->useScene(printedScene(printed, "barcodechart"));
    ReaderPage page(model.get());
    page.resize(1200, 800);
    page.show();
    reader->plug();
    settle();
    ASSERT_EQ(sheetra().currentStep(), 1);
    EXPECT_EQ(page.widgets()._messageLabel->text(), QStringLiteral("Please press \"Measure\" to begin measuring"));
    page.widgets().barcodeCheckBox->setChecked(true);
    EXPECT_TRUE(model->isBarcodeEnabled());

    page.widgets().measureButton->click();
    settle();
    ASSERT_EQ(sheetra().currentStep(), 301);
    EXPECT_EQ(page.widgets()._messageLabel->text(),
        QStringLiteral("Please insert test chart paper in device to start measurement"));
    picture(page, "measure-sheetra-barcode.png");
    reader->insertChart("barcodechart", "2 My Chart", 2);
    pumpUntil([] {
        QApplication::processEvents();
        return sheetra().currentStep() == 305 || sheetra().currentStep() == 6;
    });
    settle();
    EXPECT_EQ(chart.titleString(), QStringLiteral("My Chart"));
    EXPECT_EQ(page.barcodePageNumber(), 2);
    ASSERT_EQ(chart.patches().size(), 180);
    int onPage2 = 0;
    int elsewhere = 0;
    for (const ZVCT::Patch& patch : chart.patches()) {
        ZVCT::MeasuredColorValue* value = nullptr;
        const bool measured = patch.measuredColor(eIlluminationM2, value) && value;
        (patch.location().page == 2 ? onPage2 : elsewhere) += measured ? 1 : 0;
    }
    EXPECT_EQ(onPage2, 60) << "every row of page 2, in single scan M2";
    EXPECT_EQ(elsewhere, 0);
    EXPECT_EQ(page.widgets()._messageLabel->text(),
        QStringLiteral("Please insert page 1 into device and press \"Measure\" to continue..."))
        << "the first page without readings";
    EXPECT_EQ(page.currentPage(), 1);
    picture(page, "measure-sheetra-done.png");
    reader->removeChart();
    settle();

    // A barcode naming no saved chart: the message, the box, then the file the user chooses.
    ScriptedFiles files;
    files.chosen = savedPath;
    FileChoiceService::setInstance(&files);
    prompts.texts.clear();
    layOutReaderChart(chart, 1, QStringLiteral("Another chart"));
    page.widgets().measureButton->click();
    settle();
    reader->insertChart("barcodechart", "1 No Such Chart", 1);
    pumpUntil([] {
        QApplication::processEvents();
        return sheetra().currentStep() == 305 || sheetra().currentStep() == 6;
    });
    settle();
    FileChoiceService::setInstance(nullptr);
    EXPECT_TRUE(prompts.shown(QStringLiteral(
        "The reference file for the test chart No Such Chart could not be found in the test chart folder.")))
        << prompts.texts.join('\n').toStdString();
    EXPECT_TRUE(prompts.shown(QStringLiteral("Press 'OK' to locate the reference file in your file system.")));
    EXPECT_EQ(files.offered, QStringLiteral("Test Chart Reference Files (*.txf)"));
    EXPECT_EQ(chart.titleString(), QStringLiteral("My Chart")) << "the chosen file";
    EXPECT_EQ(sheetra().currentStep(), 305) << "measured on";
    page.hide();
    settle();
    saved.clearPatches();
    printed.clearPatches();
}

// A sheet whose bar code names another saved chart, fed while the page's chart holds readings, by
// both roads to the chart file (found in the chart folder, or located by the user after the bar
// code named none): it asks as a layout change does. Cancel keeps the chart and its readings and
// reads nothing of the sheet; Yes loads the file, measures its page and takes the ticks of what was
// made of the readings. Without readings it loads with no question. Before, the file was loaded at
// once and the readings were gone.
TEST_F(InstrumentPagesTest, AChartNamedByTheBarcodeOverReadingsAsksFirst)
{
    SavedReaderChart my;
    ASSERT_NO_FATAL_FAILURE(my.save());
    const QString& savedPath = my.path;
    TestChartInfo& saved = my.saved;
    TestChartInfo& printed = my.printed;

    auto* reader = dynamic_cast<Instruments::SimulatedSheetra*>(&instrument("Sheetra", "/sim/pages/sheetra-asks"));
    ASSERT_NE(reader, nullptr);
    reader->useScene(printedScene(printed, "barcodechart"));
    layOutReaderChart(chart, 1, QStringLiteral("Another chart"));
    ReaderPage page(model.get());
    page.resize(1200, 800);
    page.show();
    reader->plug();
    settle();
    page.widgets().barcodeCheckBox->setChecked(true);
    ScriptedFiles files;
    files.chosen = savedPath;
    FileChoiceService::setInstance(&files);

    const QString question = QStringLiteral("the measurements of the chart printed before are discarded");
    const struct {
        const char* name;
        const char* barcode;
        // The box that the bar code names no saved chart comes first on the road that locates it.
        bool located;
    } roads[]
        = { { "found by its bar code", "2 My Chart", false }, { "located by the user", "2 No Such Chart", true } };
    const struct {
        const char* name;
        bool measured;
        QMessageBox::StandardButton answer;
        bool loads;
    } cases[] = { { "measured, Cancel", true, QMessageBox::Cancel, false },
        { "measured, box closed", true, QMessageBox::Escape, false }, { "measured, Yes", true, QMessageBox::Yes, true },
        { "not measured", false, QMessageBox::NoButton, true } };
    for (const auto& road : roads) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(road.name) + ", " + c.name);
            layOutReaderChart(chart, 1, QStringLiteral("Another chart"));
            if (c.measured)
                for (int i = 0; i < 20; ++i)
                    addSpectrum(chart.patches()[i], eIlluminationM2, QVector<double>(36, 0.3 + 0.01 * i));
            prompts.texts.clear();
            prompts.answers.clear();
            if (road.located)
                prompts.answers.push_back(QMessageBox::Ok);
            if (c.answer != QMessageBox::NoButton)
                prompts.answers.push_back(c.answer);
            QSignalSpy green(&page, &MeasurementViewBase::sgWorkflowStepSetGreen);

            page.widgets().measureButton->click();
            settle();
            reader->insertChart("barcodechart", road.barcode, 2);
            pumpUntil([] {
                QApplication::processEvents();
                const int step = sheetra().currentStep();
                return step == 305 || step == 6 || step == 1;
            });
            settle();

            EXPECT_EQ(prompts.texts.filter(question).size(), c.measured ? 1 : 0)
                << prompts.texts.join('\n').toStdString();
            EXPECT_EQ(chart.titleString(), c.loads ? QStringLiteral("My Chart") : QStringLiteral("Another chart"));
            int measured = 0;
            int onPage2 = 0;
            for (const ZVCT::Patch& patch : chart.patches()) {
                ZVCT::MeasuredColorValue* value = nullptr;
                if (patch.measuredColor(eIlluminationM2, value) && value)
                    (patch.location().page == 2 ? onPage2 : measured) += 1;
            }
            EXPECT_EQ(measured, c.loads ? 0 : (c.measured ? 20 : 0)) << "the readings kept, or none of the new chart";
            EXPECT_EQ(onPage2, c.loads ? 60 : 0) << "the sheet read only into the loaded chart";
            if (!c.loads) {
                EXPECT_EQ(page.widgets()._messageLabel->text(),
                    QStringLiteral("The sheet is of the test chart 'My Chart': the chart and its measurements are "
                                   "kept."));
            }
            const bool unticked = std::any_of(green.cbegin(), green.cend(), [](const QList<QVariant>& tick) {
                return tick.at(0).toInt() == int(eStepIccProfile) && !tick.at(1).toBool();
            });
            EXPECT_EQ(unticked, c.measured && c.loads);
            reader->removeChart();
            settle();
        }
    }

    // The bar code names no saved chart and the user locates none: the load stops, and the chart
    // keeps its readings with the reason on the page. Before, they were dropped as by Cancel.
    layOutReaderChart(chart, 1, QStringLiteral("Another chart"));
    for (int i = 0; i < 20; ++i)
        addSpectrum(chart.patches()[i], eIlluminationM2, QVector<double>(36, 0.3 + 0.01 * i));
    files.chosen.clear();
    prompts.texts.clear();
    prompts.answers = { QMessageBox::Ok };
    page.widgets().measureButton->click();
    settle();
    reader->insertChart("barcodechart", "2 No Such Chart", 2);
    pumpUntil([] {
        QApplication::processEvents();
        const int step = sheetra().currentStep();
        return step == 305 || step == 6 || step == 1;
    });
    settle();
    EXPECT_TRUE(chart.hasAnyMeasurement()) << "the readings stay";
    EXPECT_EQ(chart.titleString(), QStringLiteral("Another chart"));
    EXPECT_TRUE(page.widgets()._messageLabel->text().startsWith(QStringLiteral("File not found: 'No Such Chart'.")))
        << page.widgets()._messageLabel->text().toStdString();
    reader->removeChart();
    settle();

    FileChoiceService::setInstance(nullptr);
    page.hide();
    settle();
    saved.clearPatches();
    printed.clearPatches();
}

// The reader's error texts.
TEST_F(InstrumentPagesTest, TheChartReaderNamesItsErrors)
{
    layOutReaderChart(chart, 1, QStringLiteral("Errors"));
    ReaderPage page(model.get());
    model->setBarcodeEnabled(true);
    EXPECT_EQ(page.decodeError(43),
        QStringLiteral("Unable to identify the barcode for this chart, please ensure that a barcode is printed on the "
                       "sheet and try again."));
    model->setBarcodeEnabled(false);
    EXPECT_EQ(page.decodeError(43),
        QStringLiteral("Unable to read the chart. Please make sure the target matches the specified test chart and "
                       "try again."));
    page.didFail(&sheetra(), 0);
    EXPECT_EQ(
        page.widgets()._messageLabel->text(), QStringLiteral("Internal device error. Could not measure selected row"));
    EXPECT_TRUE(page.widgets().measureButton->isEnabled()) << "the controls back";
}

// Presses the page's Cancel while the reader's first batch is handed round.
class CancelOnFirstBatch : public SheetraListener {
public:
    explicit CancelOnFirstBatch(QPushButton* cancel)
        : cancel(cancel)
    {
    }
    void didReceiveMeasurements(
        ZevrinDevice::DeviceController* device, const std::vector<ZevrinDevice::Measurement>& batch) override
    {
        SheetraListener::didReceiveMeasurements(device, batch);
        if (measurements.size() == 1)
            cancel->click();
    }
    QPushButton* cancel;
};

// A chart laid out again and not printed since, with a sheet of the layout before in the reader:
// the page says the chart must be printed first, Measure sends the reader nothing and nothing is
// stored, the page stays free. Before, Measure read the sheet against the chart laid out anew.
TEST_F(InstrumentPagesTest, ALayoutNotPrintedYetIsNotReadByTheChartReader)
{
    layOutReaderChart(chart, 1, QStringLiteral("Laid out anew"));
    chart.setPatchSizeWidthValue(7);
    chart.setPatchSizeHeightValue(7);
    model->updatePatchLocations();
    chart.setLayoutUnprinted(true);
    auto* reader = dynamic_cast<Instruments::SimulatedSheetra*>(&instrument("Sheetra", "/sim/unprinted/sheetra"));
    ASSERT_NE(reader, nullptr);
    reader->useScene(printedScene(chart, "before"));
    reader->insertChart("before", "", 1);
    ReaderPage page(model.get());
    page.resize(1200, 800);
    QSignalSpy holding(&page, &MeasurementViewBase::sgMeasurementInProgress);
    page.show();
    reader->plug();
    settle();
    ASSERT_EQ(sheetra().currentStep(), 1);
    const QString unprinted = QStringLiteral(
        "This test chart layout has not been printed yet. Please print the chart first, then measure it.");
    EXPECT_EQ(page.widgets()._messageLabel->text(), unprinted);
    const size_t commands = reader->receivedCommands().size();
    page.widgets().measureButton->click();
    settle();
    EXPECT_EQ(page.widgets()._messageLabel->text(), unprinted);
    EXPECT_EQ(sheetra().currentStep(), 1);
    EXPECT_EQ(reader->receivedCommands().size(), commands) << "the reader was asked to read the sheet";
    EXPECT_FALSE(chart.hasAnyMeasurement());
    EXPECT_TRUE(holding.isEmpty() || !holding.last().at(0).toBool()) << "the page holds the window";
    EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join('\n').toStdString();
    page.hide();
    reader->removeChart();
    reader->unplug();
    settle();
    chart.clearPatches();
}

// Presses the page's Cancel once when the reader comes to that step of the sheet it has taken, and
// notes how many commands the reader had been sent by then.
class CancelAtStep : public SheetraListener {
public:
    CancelAtStep(QPushButton* cancel, const Instruments::SimulatedSheetra& reader, int step)
        : cancel(cancel)
        , reader(reader)
        , at(step)
    {
    }
    void stepDidChange(ZevrinDevice::DeviceController* device, int step) override
    {
        SheetraListener::stepDidChange(device, step);
        if (step != at || pressed)
            return;
        pressed = true;
        sentBefore = reader.receivedCommands().size();
        cancel->click();
    }
    QPushButton* cancel;
    const Instruments::SimulatedSheetra& reader;
    int at;
    bool pressed = false;
    size_t sentBefore = 0;
};

// Page 1 of two read, page 2's sheet taken by a reader that sends none of its rows, and Cancel
// pressed at each step before them (the chart's attributes sent, its prescan, its mode, its
// measure): the reader is told to stop at once and sent nothing more of the sheet, the page is
// given back at its answer with page 1's readings and says that nothing of page 2 was read.
// Before, the run went on through the sheet's steps, waited for a row that never came, and once
// rows came dropped every reading of the chart.
TEST_F(InstrumentPagesTest, CancelOnceTheReaderHasTakenTheSheetStopsItThere)
{
    for (int at : { 302, 300, 303, 4 }) {
        SCOPED_TRACE(at);
        layOutReaderChart(chart, 2, QStringLiteral("Cancelled"));
        chart.setPatchSizeWidthValue(7);
        chart.setPatchSizeHeightValue(7);
        for (ZVCT::Patch& patch : chart.patches())
            if (patch.location().page == 1)
                addSpectrum(patch, eIlluminationM2, QVector<double>(36, 0.5));
        model->updatePatchLocations();
        const auto measuredOn = [this](int sheet) {
            int n = 0;
            for (const ZVCT::Patch& patch : chart.patches())
                n += patch.location().page == sheet && !patch.measuredColors().isEmpty() ? 1 : 0;
            return n;
        };
        const std::string path = "/sim/cancel/sheetra" + std::to_string(at);
        auto* reader = dynamic_cast<Instruments::SimulatedSheetra*>(&instrument("Sheetra", path));
        ASSERT_NE(reader, nullptr);
        reader->useScene(printedScene(chart, "cancelled"));
        {
            ReaderPage page(model.get());
            page.resize(1200, 800);
            QSignalSpy holding(&page, &MeasurementViewBase::sgMeasurementInProgress);
            page.show();
            reader->plug();
            settle();
            ASSERT_EQ(sheetra().currentStep(), 1);
            if (page.currentPage() == 1)
                page.widgets()._pageForwardButton->click();
            ASSERT_EQ(page.currentPage(), 2);
            // Once measuring, the chart's attributes, prescan and mode answered, the sheet's six rows
            // never come.
            if (at == 4) {
                for (int answer = 0; answer < 3; ++answer)
                    reader->scriptNextAnswer({ Instruments::SimScript::Kind::FailWithCode, 0 });
                for (int row = 0; row < 6; ++row)
                    reader->scriptNextAnswer({ Instruments::SimScript::Kind::NoAnswer });
            }
            reader->insertChart("cancelled", "", 2);
            settle();
            CancelAtStep canceller(page.widgets().cancelButton, *reader, at);
            listen(sheetra(), canceller);
            page.widgets().measureButton->click();
            pumpUntil(
                [&] {
                    QApplication::processEvents();
                    return canceller.pressed && sheetra().currentStep() == 1;
                },
                10000);
            settle();
            ASSERT_TRUE(canceller.pressed);
            std::vector<std::string> after;
            for (size_t i = canceller.sentBefore; i < reader->receivedCommands().size(); ++i)
                after.push_back(reader->receivedCommands()[i].name);
            // The command of the step the Cancel came at was sent before it and may reach the reader
            // after it; nothing of the later steps does.
            const std::pair<int, std::string> later[] = { { 300, ZevrinDevice::kZVDeviceSheetraCommandPrescan },
                { 303, ZevrinDevice::kZVDeviceCommandSetMode }, { 4, ZevrinDevice::kZVDeviceCommandMeasure } };
            for (const auto& [step, name] : later)
                EXPECT_LE(std::count(after.begin(), after.end(), name), step == at ? 1 : 0) << name << " after the Cancel";
            EXPECT_EQ(std::count(after.begin(), after.end(), std::string(ZevrinDevice::kZVDeviceCommandCancelMeasure)), 1);
            EXPECT_EQ(sheetra().currentStep(), 1) << page.widgets()._messageLabel->text().toStdString();
            EXPECT_EQ(page.widgets()._messageLabel->text().toStdString(),
                "Measurement canceled: nothing of page 2 was read, the chart's measurements are kept. Press "
                "\"Measure\" to begin measuring.");
            EXPECT_EQ(measuredOn(1), 60) << "page 1's readings are gone";
            EXPECT_EQ(measuredOn(2), 0);
            EXPECT_TRUE(page.widgets().measureButton->isEnabled());
            EXPECT_FALSE(page.widgets().cancelButton->isEnabled());
            EXPECT_TRUE(!holding.isEmpty() && !holding.last().at(0).toBool()) << "the page holds the window";
            sheetra().removeListener(&canceller);
            page.hide();
            reader->removeChart();
            reader->unplug();
            settle();
        }
        chart.clearPatches();
    }
}

// The reader's single sheet, measured without the barcode: the passes of dual scan stored per
// illumination, the OBC workflow's note on paper that shows no brightener, a Cancel while the rows
// arrive, and a faulty reading without its spectrum.
TEST_F(InstrumentPagesTest, TheChartReaderStoresItsPassesAndStopsCleanly)
{
    struct Sheet {
        bool supportsM1;
        bool allInked; // no paper left bare: M0 and M2 agree
        QList<eIlluminationMode> stored;
        bool noBrightenerNote;
    };
    const Sheet sheets[] = {
        { true, false, { eIlluminationM0, eIlluminationM1, eIlluminationM2 }, false },
        { false, true, { eIlluminationM0, eIlluminationM2 }, true },
    };
    // Without the barcode the reader is given the sheet's geometry from its patch size.
    const auto loadSheet = [this](const QString& title) {
        layOutReaderChart(chart, 1, title);
        chart.setPatchSizeWidthValue(7);
        chart.setPatchSizeHeightValue(7);
    };
    ASSERT_TRUE(AssetFileTestSession::startWorkflow(eWorkflowPrinterProfileOBC));
    int sheetNumber = 0;
    for (const Sheet& sheet : sheets) {
        SCOPED_TRACE(sheet.supportsM1 ? "with M1" : "without M1");
        const std::string path = "/sim/passes/sheetra" + std::to_string(++sheetNumber);
        auto& reader = dynamic_cast<Instruments::SimulatedSheetra&>(
            instrument("Sheetra", path, [path, sheet](Instruments::InstrumentSink* sink) {
                return std::make_unique<Instruments::SimulatedSheetra>(path, sink, sheet.supportsM1);
            }));
        loadSheet(QStringLiteral("Passes"));
        chart.setMeasurementMode(2);
        if (sheet.allInked)
            for (int i = 0; i < chart.patches().size(); ++i) {
                QVector<double> inked = cmykOf(i);
                inked[3] = 100;
                chart.patches()[i].setTargetColor(new ZVCT::CmykColorValue(inked));
            }
        model->updatePatchLocations();
        reader.useScene(printedScene(chart, "passes"));
        prompts.texts.clear();
        {
            ReaderPage page(model.get());
            page.show();
            reader.plug();
            settle();
            ASSERT_EQ(sheetra().currentStep(), 1);
            page.widgets().measureButton->click();
            settle();
            reader.insertChart("passes", "", 1);
            pumpUntil([] {
                QApplication::processEvents();
                return sheetra().currentStep() == 305 || sheetra().currentStep() == 6;
            });
            settle();
            for (const ZVCT::Patch& patch : chart.patches()) {
                QList<eIlluminationMode> held;
                for (eIlluminationMode mode : { eIlluminationM0, eIlluminationM1, eIlluminationM2 }) {
                    ZVCT::MeasuredColorValue* value = nullptr;
                    if (patch.measuredColor(mode, value) && value)
                        held << mode;
                }
                ASSERT_EQ(held, sheet.stored) << "patch " << patch.patchNumber() << ", step " << sheetra().currentStep()
                                              << ": " << page.widgets()._messageLabel->text().toStdString() << "\n"
                                              << prompts.texts.join('\n').toStdString();
            }
            EXPECT_EQ(
                prompts.shown(QStringLiteral("No optical brighteners detected: OBC is not necessary for this paper.")),
                sheet.noBrightenerNote)
                << prompts.texts.join('\n').toStdString();
            page.hide();
            reader.removeChart();
            reader.unplug();
            settle();
        }
        chart.clearPatches();
    }

    // Single scan: a Cancel while the rows arrive drops the later ones, tells the reader and
    // leaves the chart without measurements.
    ASSERT_TRUE(AssetFileTestSession::startWorkflow(eWorkflowPrinterProfilePro));
    auto* reader = dynamic_cast<Instruments::SimulatedSheetra*>(&instrument("Sheetra", "/sim/passes/single"));
    ASSERT_NE(reader, nullptr);
    loadSheet(QStringLiteral("Stopped"));
    model->updatePatchLocations();
    reader->useScene(printedScene(chart, "stopped"));
    ReaderPage page(model.get());
    page.show();
    reader->plug();
    settle();
    CancelOnFirstBatch canceller(page.widgets().cancelButton);
    listen(sheetra(), canceller);
    const auto measuredPatches = [this] {
        int n = 0;
        for (const ZVCT::Patch& patch : chart.patches())
            n += patch.measuredColors().isEmpty() ? 0 : 1;
        return n;
    };
    const auto cancelSent = [reader] {
        for (const Instruments::SimCommand& command : reader->receivedCommands())
            if (command.name == V::kCancelMeasure)
                return true;
        return false;
    };
    page.widgets().measureButton->click();
    settle();
    reader->clearReceivedCommands();
    reader->insertChart("stopped", "", 1);
    pumpUntil([] {
        QApplication::processEvents();
        return sheetra().currentStep() == 305 || sheetra().currentStep() == 1;
    });
    settle();
    EXPECT_GE(canceller.measurements.size(), 1u);
    EXPECT_TRUE(cancelSent());
    EXPECT_EQ(measuredPatches(), 0);
    EXPECT_EQ(page.widgets()._messageLabel->text(), QStringLiteral("Please press \"Measure\" to begin measuring"));
    EXPECT_TRUE(page.widgets().measureButton->isEnabled());
    sheetra().removeListener(&canceller);
    reader->removeChart();
    settle();

    // A faulty reading from the third row on, without its spectrum or naming an illumination the
    // page does not know: the run stops with the reason, the two rows before stay, the reader is
    // told and Measure can be pressed again.
    struct Fault {
        const char* name;
        std::function<void(bool)> inject;
        QString reason;
    };
    const Fault faults[] = {
        { "no spectrum", [reader](bool on) { reader->omitSpectraAfter(on ? 20 : -1); }, QStringLiteral("NULL value") },
        { "unknown illumination", [reader](bool on) { reader->misnameIlluminationAfter(on ? 20 : -1, "M9"); },
            QStringLiteral("Sheetra: unsupported illumination mode.") },
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        chart.clearMeasurements();
        ASSERT_EQ(measuredPatches(), 0);
        fault.inject(true);
        reader->clearReceivedCommands();
        const LogFileWatch measurementLog(QStringLiteral("MeasurementLogger.txt"));
        page.widgets().measureButton->click();
        settle();
        reader->insertChart("stopped", "", 1);
        pumpUntil([] {
            QApplication::processEvents();
            return sheetra().currentStep() != 4 && sheetra().currentStep() != 301 && sheetra().currentStep() != 300;
        });
        settle();
        fault.inject(false);
        EXPECT_EQ(measuredPatches(), 20);
        for (const ZVCT::Patch& patch : chart.patches())
            EXPECT_EQ(patch.measuredColors().isEmpty(), patch.location().row >= 2) << patch.patchNumber();
        EXPECT_TRUE(cancelSent());
        EXPECT_TRUE(page.widgets()._messageLabel->text().contains(fault.reason))
            << page.widgets()._messageLabel->text().toStdString();
        EXPECT_TRUE(measurementLog.added().contains(QStringLiteral("SheetraMeasurementView::didReceiveMeasurements: ")))
            << measurementLog.added().toStdString();
        EXPECT_TRUE(page.widgets().measureButton->isEnabled());
        reader->removeChart();
        settle();
    }
    page.hide();
}

// Dual scan on the second-generation hand-held: the forward pass only checks the row, the backward
// pass stores M0, M1 and M2; an incomplete backward pass starts the row again; leaving single scan
// with data asks first.
TEST_F(InstrumentPagesTest, TheHandHeldScansEachRowTwiceInDualScan)
{
    layOutHandHeldChart(chart, 36);
    chart.setNumberPatchPages(1);
    chart.setRowsPerPage({});
    const QList<QVector<double>> reference = referenceLab(chart);
    ASSERT_EQ(reference.size(), 36);
    SimulatedInstrument& handHeld = instrument("Spectrel", "/sim/dual/spectrel");
    handHeld.setMode(ZevrinDevice::kZVDeviceModeScanningReflectance);
    SpectrelListener readings;
    listen(spectrel(), readings);
    HandHeldPage page(model.get());
    page.resize(1200, 800);
    page.show();
    settle();
    handHeld.useScene(printedScene(chart, "dual"));
    handHeld.plug();
    settle();
    page.widgets().calibrateButton->click();
    settle();
    ASSERT_EQ(spectrel().currentStep(), 4);
    Instruments::SensorPlacement onRow;
    onRow.target = Instruments::SensorPlacement::Target::Patch;
    handHeld.placeSensor(onRow);
    readings.clear();
    handHeld.pressMeasureButton();
    settle();
    ASSERT_EQ(readings.measurements.size(), 1u);
    const std::vector<ZevrinDevice::Measurement> singleScan = readings.measurements.front();
    ASSERT_TRUE(chart.hasAnyMeasurement());

    // Leaving single scan with data asks; No keeps everything.
    prompts.answers = { QMessageBox::No };
    page.widgets().dualScan->click();
    settle();
    EXPECT_TRUE(prompts.shown(QStringLiteral("Warning: All measured data will be lost. Change measurement mode?")));
    EXPECT_EQ(chart.measurementMode(), 1);
    EXPECT_TRUE(page.widgets().singleScan->isChecked());
    EXPECT_TRUE(chart.hasAnyMeasurement());
    prompts.answers = { QMessageBox::Yes };
    page.widgets().dualScan->click();
    settle();
    EXPECT_EQ(chart.measurementMode(), 2);
    EXPECT_FALSE(chart.hasAnyMeasurement());
    ASSERT_EQ(spectrel().mode(), ZevrinDevice::kZVDeviceModeScanningReflectanceDual);
    ASSERT_EQ(spectrel().currentStep(), 4);
    ASSERT_EQ(page.scene()->selectedRowIndex(), 1);

    // The index of the patch at row 1 of page 1, -1 for none.
    auto patchOf = [&](int column) {
        for (int i = 0; i < chart.patches().size(); ++i) {
            const ZVCT::PatchLocation& place = chart.patches()[i].location();
            if (place.page == 1 && place.row == 0 && place.column == column)
                return i;
        }
        return -1;
    };
    // Forward: checked, not stored.
    handHeld.pressMeasureButton();
    settle();
    EXPECT_EQ(page.widgets()._messageLabel->text(),
        QStringLiteral("Forward scan complete: Please scan the row again in the opposite direction to complete the "
                       "measurement"));
    EXPECT_FALSE(chart.hasAnyMeasurement());
    EXPECT_EQ(spectrel().scanningDirection(), 2);
    EXPECT_EQ(page.scene()->selectedRowIndex(), 1);

    // Backward with a single value per colour: incomplete, and the next scan is a forward pass again.
    page.didReceiveMeasurements(&spectrel(), singleScan);
    EXPECT_EQ(page.widgets()._messageLabel->text(),
        QStringLiteral("Error: Incomplete dual measurement. Wait until the blue light on the device is flashing before "
                       "starting backward scanning. Please scan row 1 again."));
    EXPECT_FALSE(chart.hasAnyMeasurement());
    settle();
    EXPECT_EQ(spectrel().scanningDirection(), 1);
    handHeld.pressMeasureButton();
    settle();
    EXPECT_TRUE(page.widgets()._messageLabel->text().startsWith(QStringLiteral("Forward scan complete")));
    EXPECT_FALSE(chart.hasAnyMeasurement());

    // Backward: stored with all three conditions, each patch in its own column.
    ASSERT_EQ(spectrel().scanningDirection(), 2);
    handHeld.pressMeasureButton();
    settle();
    EXPECT_EQ(spectrel().scanningDirection(), 1);
    EXPECT_EQ(page.scene()->selectedRowIndex(), 2) << page.widgets()._messageLabel->text().toStdString();
    for (int column = 0; column < 12; ++column) {
        const int index = patchOf(column);
        ASSERT_GE(index, 0);
        const ZVCT::Patch* patch = &chart.patches()[index];
        for (eIlluminationMode mode : { eIlluminationM0, eIlluminationM1, eIlluminationM2 }) {
            ZVCT::MeasuredColorValue* value = nullptr;
            EXPECT_TRUE(patch->measuredColor(mode, value) && value) << "column " << column << " mode " << mode;
        }
        ZVCT::MeasuredColorValue* m2 = nullptr;
        ZVCT::LabColorValue lab;
        ASSERT_TRUE(patch->measuredColor(eIlluminationM2, m2) && m2 && m2->convertToDefaultLab(lab));
        const QVector<double>& r = reference[index];
        const ZVCT::LabColorValue expected(r[0], r[1], r[2], kZVIlluminantD50, kZVObserver2Degree);
        EXPECT_LT(lab.deltaE(DeltaE2000, &expected), 0.05) << "column " << column;
    }
    page.hide();
    settle();
}

// The first-generation page names the condition the attached instrument measures, and the
// optical-brightener workflow refuses an instrument without UV LED.
TEST_F(InstrumentPagesTest, TheFirstGenerationPageFollowsTheInstrumentsFilter)
{
    layOutHandHeldChart(chart, 24);
    chart.setMeasurementDevice(0);
    chart.setMeasurementMode(2);
    auto maker = [](Instruments::InstrumentSink* sink) -> std::unique_ptr<SimulatedInstrument> {
        return std::make_unique<Instruments::SimulatedSpectrel>(
            "/sim/first/spectrel", sink, Instruments::SimulatedSpectrel::Generation::First);
    };
    SimulatedInstrument& handHeld = instrument("Spectrel", "/sim/first/spectrel", maker);
    SpectrelMeasurementView page(model.get());
    auto& ui = *page.findChild<QRadioButton*>(QStringLiteral("spotMode"));
    auto& single = *page.findChild<QRadioButton*>(QStringLiteral("singleScan"));
    auto& dual = *page.findChild<QRadioButton*>(QStringLiteral("dualScan"));
    page.show();
    settle();
    EXPECT_EQ(chart.measurementMode(), 1) << "a dual-scan chart is scanned once";
    handHeld.plug();
    settle();
    EXPECT_EQ(ui.text(), QStringLiteral("Spot (M0)")) << "the simulated instrument starts without the UV cut filter";
    EXPECT_EQ(single.text(), QStringLiteral("Single scan (M0)"));
    EXPECT_FALSE(dual.isVisible());
    handHeld.setAttribute(
        V::kAttrFeatures, SimValue::ofDictionary({ { V::kFeatureUVCutFilter, SimValue::ofNumber(1) } }));
    handHeld.setAttribute(V::kAttrIlluminationMode, SimValue::ofNumber(0));
    settle();
    page.hide();
    page.show();
    settle();
    EXPECT_EQ(single.text(), QStringLiteral("Single scan (M2)")) << "with the filter";
    page.hide();
    settle();

    // Optical-brightener compensation: refused, and said so.
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfileOBC, 1);
    auto* status = page.findChild<QWidget*>(QStringLiteral("measurmentStatusWidget"));
    page.show();
    settle();
    spectrel().beginSequence();
    settle();
    bool refused = false;
    for (QLabel* label : status->findChildren<QLabel*>())
        refused = refused || label->text() == QStringLiteral("Device not supported for OBC scanning");
    EXPECT_TRUE(refused);
    EXPECT_FALSE(page.findChild<QPushButton*>(QStringLiteral("calibrateButton"))->isEnabled());
    page.hide();
    settle();
}

} // namespace

// A reading of the table as it names its place: a spectral colour with its row and column.
ZevrinDevice::Measurement tableReading(int row, int column, const char* illumination = "M0")
{
    ZVMeasurementBuilderRef builder = ZVMeasurementBuilderCreate("Reflective");
    std::vector<double> reflectance;
    for (int i = 0; i < 36; ++i)
        reflectance.push_back(0.4 + 0.005 * i);
    const std::string rowText = std::to_string(row), columnText = std::to_string(column);
    const bool built
        = ZVMeasurementBuilderAddColor(builder, "Spectral", reflectance.data(), ZVIndex(reflectance.size()))
        && ZVMeasurementBuilderSetAttribute(builder, "Illumination", illumination)
        && ZVMeasurementBuilderSetAttribute(builder, "Row", rowText.c_str())
        && ZVMeasurementBuilderSetAttribute(builder, "Column", columnText.c_str())
        && ZVMeasurementBuilderSetSpectralRange(builder, 380, 730, 10);
    EXPECT_TRUE(built);
    ZVMeasurementRef measurement = ZVMeasurementBuilderCopyMeasurement(builder);
    ZVRelease(builder);
    return ZevrinDevice::Measurement(measurement, true);
}

// Each reading of a row goes to the first patch of the page in hand at its row and column; one
// that names no patch of that page is left out.
TEST_F(InstrumentPagesTest, TheScanningTableStoresEachReadingAtItsPlaceOnThePage)
{
    layOutTableChart(chart, 2);
    QList<ZVCT::Patch>& patches = model->measurementPatches();
    // A second patch at row 3, column 4 of the first page, after the first one in the list.
    ZVCT::Patch* first = nullptr;
    ZVCT::Patch* second = nullptr;
    for (ZVCT::Patch& patch : patches) {
        const ZVCT::PatchLocation& at = patch.location();
        if (at.page == 1 && at.row == 3 && at.column == 4)
            first = &patch;
        if (at.page == 1 && at.row == 3 && at.column == 5) {
            patch.location().column = 4;
            second = &patch;
        }
    }
    ASSERT_TRUE(first && second);
    // An earlier reading under another condition: the new one takes the place of all it held.
    first->addMeasuredColor(eIlluminationM2, new ZVCT::LabColorValue(50, 0, 0, kZVIlluminantD50, kZVObserver2Degree));
    TablePage page(model.get());
    ASSERT_EQ(page.currentPage(), 1);
    const std::vector<ZevrinDevice::Measurement> row { tableReading(3, 4), tableReading(3, 6), tableReading(3, 30),
        tableReading(4, 0) };
    EXPECT_NE(page.processMeasurementsReceived(row), 1);

    std::set<std::tuple<int, int, int>> stored;
    int storedCount = 0;
    for (const ZVCT::Patch& patch : patches)
        if (!patch.measuredColors().isEmpty()) {
            ++storedCount;
            stored.insert({ patch.location().page, patch.location().row, patch.location().column });
        }
    ASSERT_EQ(first->measuredColors().size(), 1);
    EXPECT_EQ(first->measuredColors().first()->measurementCondition(), eIlluminationM0);
    EXPECT_EQ(first->measuredColors().first()->parentPatch(), first);
    EXPECT_TRUE(second->measuredColors().isEmpty()) << "the first patch at a place takes its reading";
    EXPECT_EQ(stored, (std::set<std::tuple<int, int, int>> { { 1, 3, 4 }, { 1, 3, 6 }, { 1, 4, 0 } }));
    EXPECT_EQ(storedCount, 3);
}

// A row the table's page cannot judge is refused, and the logs say why in the page's own words: the
// main log the colour check's step, the measurement log the row's.
TEST_F(InstrumentPagesTest, TheScanningTablesColourCheckLogsWhyARowIsRefused)
{
    struct Case {
        const char* name;
        // The first reading's condition; whether the patch it lands on has its target.
        const char* illumination;
        bool target;
        const char* mainLine;
        const char* measurementLine;
    };
    const Case cases[] = {
        { "a patch without a target", "M0", false,
            "RailvoMeasurementView::getTarget2MeasurementDeltaE(): Couldn't get target color.",
            "RailvoMeasurementView::processMeasurementsReceived. Error calling getTarget2MeasurementDeltaE()" },
        { "a reading in no condition the page knows", "M9", true, nullptr,
            "RailvoMeasurementView::processMeasurementsReceived. Error converting ZVD Measurements" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layOutTableChart(chart, 1);
        for (ZVCT::Patch& patch : model->measurementPatches())
            if (!c.target && patch.location().row == 3 && patch.location().column == 4)
                patch.clearTargets();
        TablePage page(model.get());
        const LogFileWatch mainLog;
        const LogFileWatch measurementLog(QStringLiteral("MeasurementLogger.txt"));
        EXPECT_EQ(page.processMeasurementsReceived({ tableReading(3, 4, c.illumination), tableReading(3, 5) }), 1);
        EXPECT_EQ(mainLog.errors(), c.mainLine ? QStringList { QLatin1String(c.mainLine) } : QStringList());
        EXPECT_EQ(measurementLog.errors(), QStringList { QLatin1String(c.measurementLine) });
        EXPECT_FALSE(chart.hasAnyMeasurement()) << "nothing of a refused row is stored";
    }
}

namespace {

// Simulation on, the chart placed in the scene file of the test's runtime folder under its title as
// a print places it, and the simulated waits short; all undone at the end.
struct PrintedInTheScene {
    explicit PrintedInTheScene(const TestChartInfo& chart)
    {
        qputenv("VELQUOR_SIMULATION", "1");
        qputenv("VELQUOR_PACING", "0.01");
        QVector<Host::ScenePatchPlace> places;
        for (const ZVCT::Patch& patch : chart.patches()) {
            ZVCT::ColorValue* target = nullptr;
            patch.targetColor(target);
            places.append({ patch.location().page, patch.location().row, patch.location().column,
                target ? target->coordinates() : QVector<double>() });
        }
        placed = Host::HostScene::setPrinterProfile(
                     QStringLiteral("CMYK"), QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc"))
            && Host::HostScene::placeChart(chart.titleString(), QStringLiteral("CMYK"), places);
    }
    ~PrintedInTheScene()
    {
        QFile::remove(Host::HostScene::sceneFilePath());
        qunsetenv("VELQUOR_PACING");
        qunsetenv("VELQUOR_SIMULATION");
    }
    // The page's last ask in the scene.
    static std::optional<Instruments::SceneAsk> lastAsk()
    {
        Instruments::Scene scene;
        std::string error;
        if (!Instruments::readSceneFile(Host::HostScene::sceneFilePath().toStdString(), scene, error))
            return std::nullopt;
        return scene.ask;
    }
    bool placed = false;
};

// The largest difference (CIEDE2000) between each patch's M2 reading and LittleCMS's colour of its
// CMYK values through the printer profile; measured: how many patches hold a reading.
// The largest ΔE00 of the patches' readings in the condition from the printer's colour: LittleCMS's
// for M2, the virtual printer's M0 (the paper's brightener on top) for M0.
double worstDifference(const TestChartInfo& chart, const QList<QVector<double>>& reference, int& measured,
    eIlluminationMode condition = eIlluminationM2)
{
    Instruments::Scene scene;
    scene.printerProfiles["CMYK"] = VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc";
    Instruments::VirtualPrinter printer;
    double worst = 0;
    measured = 0;
    for (int i = 0; i < chart.patches().size() && i < reference.size(); ++i) {
        const ZVCT::Patch& patch = chart.patches()[i];
        ZVCT::MeasuredColorValue* value = nullptr;
        ZVCT::LabColorValue lab;
        if (!patch.measuredColor(condition, value) || !value || !value->convertToDefaultLab(lab))
            continue;
        ++measured;
        QVector<double> r = reference[i];
        if (condition == eIlluminationM0) {
            ZVCT::ColorValue* target = nullptr;
            patch.targetColor(target);
            const QVector<double> cmyk = target->coordinates();
            Instruments::PatchReading truth;
            std::string error;
            if (!printer.conditionReading(
                    scene, "CMYK", { cmyk.begin(), cmyk.end() }, Instruments::Illumination::M0, truth, error)) {
                ADD_FAILURE() << error;
                return 1e9;
            }
            r = { truth.lab[0], truth.lab[1], truth.lab[2] };
        }
        const ZVCT::LabColorValue expected(r[0], r[1], r[2], kZVIlluminantD50, kZVObserver2Degree);
        worst = std::max(worst, lab.deltaE(DeltaE2000, &expected));
    }
    return worst;
}

} // namespace

// With simulation on, the hand-held does what the page asks as a user would: once the user has
// calibrated on the page, each row the page names is scanned a moment later, row after row and
// page after page, with nothing placed or pressed by the test, to the completion line; every patch
// holds the virtual printer's colour, and the page asks nothing more once it is done.
TEST_F(InstrumentPagesTest, TheSimulatedHandScansThePrintedChartRowByRowAsThePageAsks)
{
    layOutHandHeldChart(chart, 288);
    chart.setTitleString(QStringLiteral("Hand-held chart"));
    const QList<QVector<double>> reference = referenceLab(chart);
    ASSERT_EQ(reference.size(), 288);
    SimulatedInstrument& handHeld = instrument("Spectrel", "/sim/hand/spectrel");
    handHeld.useSceneFile(Host::HostScene::sceneFilePath().toStdString());
    handHeld.setFollowsAsks(true);
    handHeld.setMode(ZevrinDevice::kZVDeviceModeScanningReflectance);
    InstrumentClient& client = *m_clients.back();

    HandHeldPage page(model.get());
    QSignalSpy green(&page, &MeasurementViewBase::sgWorkflowStepSetGreen);
    page.resize(1200, 800);
    page.show();
    settle();
    // Printed as the page lays the chart out.
    PrintedInTheScene printed(chart);
    ASSERT_TRUE(printed.placed);
    handHeld.plug();
    settle();
    ASSERT_EQ(spectrel().currentStep(), 2) << "calibration needed";
    page.widgets().calibrateButton->click();

    // Each line the page shows, in order, as the user reads them.
    QStringList shown;
    const bool done = pumpUntil(
        [&] {
            client.tick();
            QApplication::processEvents();
            const QString line = page.widgets()._messageLabel->text();
            if (shown.isEmpty() || shown.last() != line)
                shown << line;
            return !green.isEmpty();
        },
        120000);
    ASSERT_TRUE(done) << shown.join('\n').toStdString();
    EXPECT_TRUE(green.last().at(1).toBool());
    EXPECT_EQ(shown.last(), QStringLiteral("Measurement completed successfully. Double Click to view Patch Data."));
    // Row by row, each counted on its page: the first rows of pages 2 and 3 start under the
    // page-turn line.
    QStringList expected;
    for (int row = 1; row <= 24; ++row) {
        const int onPage = (row - 1) / 10 + 1;
        expected << (row == 11 || row == 21
                ? QStringLiteral("Page %1 of 3 completed. Continue with test chart page %2").arg(onPage - 1).arg(onPage)
                : QStringLiteral("Measuring row %1 on page %2").arg((row - 1) % 10 + 1).arg(onPage));
    }
    QStringList progress = shown;
    progress.removeLast();
    progress.removeAll(QString());
    EXPECT_EQ(progress.mid(progress.size() - expected.size()), expected) << shown.join('\n').toStdString();

    int measured = 0;
    EXPECT_LT(worstDifference(chart, reference, measured, eIlluminationM0), 0.05) << "the single scan reads M0";
    EXPECT_EQ(measured, 288);
    const std::optional<Instruments::SceneAsk> last = PrintedInTheScene::lastAsk();
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->action, Instruments::SceneAsk::Action::None) << "the finished page still asks";
    page.hide();
    settle();
}

// With simulation on, the scanning table does what its page asks: the user presses the page's
// Measure for each sheet, and the simulated hand lays the sheet, points the head at the three
// corner patches the page names and presses the table's button; every patch of both sheets holds
// the virtual printer's colour.
TEST_F(InstrumentPagesTest, TheSimulatedHandPointsTheTableAtTheCornersThePageAsks)
{
    layOutTableChart(chart, 2);
    chart.setTitleString(QStringLiteral("Table chart"));
    const QList<QVector<double>> reference = referenceLab(chart);
    ASSERT_EQ(reference.size(), 480);
    Instruments::SimulatedRailvo* table = readyTable("/sim/hand/railvo");
    ASSERT_NE(table, nullptr);
    InstrumentClient& client = *m_clients.back();
    TablePage page(model.get());
    QSignalSpy green(&page, &MeasurementViewBase::sgWorkflowStepSetGreen);
    page.resize(1200, 800);
    page.show();
    settle();
    PrintedInTheScene printed(chart);
    ASSERT_TRUE(printed.placed);
    table->plug();
    settle();
    ASSERT_EQ(railvo().currentStep(), 1);

    for (int sheet = 1; sheet <= 2; ++sheet) {
        SCOPED_TRACE(sheet);
        ASSERT_TRUE(page.widgets().measureButton->isEnabled()) << page.widgets()._messageLabel->text().toStdString();
        page.widgets().measureButton->click();
        int corners = 0;
        QString before;
        const bool turned = pumpUntil(
            [&] {
                client.tick();
                QApplication::processEvents();
                const QString line = page.widgets()._messageLabel->text();
                if (line != before && line.startsWith(QStringLiteral("Set position")))
                    ++corners;
                before = line;
                return sheet == 1 ? page.currentPage() == 2 && !page.widgets()._messageLabel->text().isEmpty()
                        && railvo().currentStep() != 105
                                  : !green.isEmpty();
            },
            120000);
        ASSERT_TRUE(turned) << page.widgets()._messageLabel->text().toStdString() << "\n"
                            << prompts.texts.join('\n').toStdString();
        EXPECT_EQ(corners, 3) << "each corner asked once";
        settle();
    }
    EXPECT_TRUE(prompts.shown(QStringLiteral("The corner patches have been located.")));
    EXPECT_FALSE(prompts.shown(QStringLiteral("Incorrect corner point selection")));
    EXPECT_TRUE(green.last().at(1).toBool());
    int measured = 0;
    EXPECT_LT(worstDifference(chart, reference, measured), 0.05);
    EXPECT_EQ(measured, 480);
    page.hide();
    settle();
}

// The table as the simulation plugs it, uncalibrated and in its scanning mode: Measure calibrates
// it, puts it in spot mode and goes on to the corners, which the simulated hand points at, and the
// first sheet is read to its turn. Before, the page stood at "Initializing device" once the
// calibration was done.
TEST_F(InstrumentPagesTest, MeasureCalibratesAnUncalibratedTableAndGoesOnToTheCorners)
{
    layOutTableChart(chart, 2);
    chart.setTitleString(QStringLiteral("Table chart"));
    auto* table = dynamic_cast<Instruments::SimulatedRailvo*>(&instrument("Railvo", "/sim/plugged/railvo"));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->record().calibrationStatus, 0);
    ASSERT_EQ(table->record().mode, ZevrinDevice::kZVDeviceModeScanningReflectance);
    table->useSceneFile(Host::HostScene::sceneFilePath().toStdString());
    table->setFollowsAsks(true);
    InstrumentClient& client = *m_clients.back();
    TablePage page(model.get());
    page.resize(1200, 800);
    page.show();
    settle();
    PrintedInTheScene printed(chart);
    ASSERT_TRUE(printed.placed);
    table->plug();
    settle();
    ASSERT_EQ(railvo().currentStep(), 1);
    table->clearReceivedCommands();
    page.widgets().measureButton->click();
    const bool turned = pumpUntil(
        [&] {
            client.tick();
            QApplication::processEvents();
            return page.currentPage() == 2 && railvo().currentStep() != 105;
        },
        120000);
    ASSERT_TRUE(turned) << page.widgets()._messageLabel->text().toStdString() << " step " << railvo().currentStep();
    std::vector<std::string> names;
    for (const SimCommand& command : table->receivedCommands())
        if (command.name == "Calibrate" || command.name == "SetMode"
            || (command.name == "Measure" && !command.argument("ChartNumberOfRows")))
            names.push_back(describeAll(command));
    ASSERT_GE(names.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 5),
        std::vector<std::string>({ "Calibrate", "SetMode Mode=SingleReflectance", "Measure source=hardware",
            "Measure source=hardware", "Measure source=hardware" }))
        << "calibrated and in spot mode before the three corners";
    EXPECT_TRUE(prompts.shown(QStringLiteral("The corner patches have been located.")));
    EXPECT_EQ(page.widgets()._messageLabel->text(),
        QStringLiteral("Please place page 2 on the Railvo table and press \"Measure\" to continue..."));
    page.hide();
    settle();
}

// Cancel while the table gets ready (its calibration or the layout unanswered) or waits for the
// first corner: the page is back at once (Measure, no Cancel, Home and the step bar free), the
// foil goes off, and the next Measure with the table answering again reaches the first corner.
// A chart that holds another instrument's readings in another condition (the hand-held's M0
// before the chart went to the table): the table reading M2 counts only its own readings, in a
// cancelled sheet's line, in the sheets it goes on to and in its tick. Before, a cancelled sheet
// said "240 of its 240 patches measured" and the run ended ticked on the other condition's readings.
TEST_F(InstrumentPagesTest, ATablesSheetCountsOnlyTheReadingsInItsOwnCondition)
{
    TablePage page(model.get());
    QSignalSpy green(&page, &MeasurementViewBase::sgWorkflowStepSetGreen);
    layOutTableChart(chart, 2, false);
    chart.setMeasurementPerPatch(0);
    for (ZVCT::Patch& patch : chart.patches())
        addSpectrum(patch, eIlluminationM0, QVector<double>(36, 0.5));
    auto* table = dynamic_cast<Instruments::SimulatedRailvo*>(&instrument("Railvo", "/sim/owncondition/railvo"));
    ASSERT_NE(table, nullptr);
    table->setCalibrationStatus(1);
    table->setMode(ZevrinDevice::kZVDeviceModeSpotReflectance);
    table->setAttribute(V::kAttrIlluminationMode, SimValue::ofNumber(0)); // M2
    page.resize(1200, 800);
    page.show();
    settle();
    table->useScene(printedScene(chart, "owncondition"));
    table->plug();
    settle();
    InstrumentClient& client = *m_clients.back();
    AnswersDueAtOnce together;
    const auto message = [&page] { return page.widgets()._messageLabel->text(); };

    startTableSheet(page, *table, 1);
    ASSERT_FALSE(HasFatalFailure());
    page.widgets().cancelButton->click();
    settle();
    client.tick();
    settle();
    EXPECT_EQ(message(),
        QStringLiteral("Measurement canceled: page 1 is not measured completely (20 of its 240 patches measured, "
                       "they are kept). Press \"Measure\" to measure page 1 again."));
    EXPECT_EQ(measuredOnPage(chart, 1), 240) << "the other condition's readings are kept";
    picture(page, "measure-railvo-cancelled-other-condition.png");

    // Page 2 read whole in M2 with page 1 short of it: the run asks for page 1 and does not tick.
    page.widgets()._pageForwardButton->click();
    settle();
    ASSERT_EQ(page.currentPage(), 2);
    startTableSheet(page, *table, 2);
    ASSERT_FALSE(HasFatalFailure());
    client.tick();
    settle();
    EXPECT_EQ(
        message(), QStringLiteral("Please place page 1 on the Railvo table and press \"Measure\" to continue..."));
    EXPECT_EQ(page.currentPage(), 1);
    EXPECT_TRUE(green.isEmpty() || !green.last().at(1).toBool());
}

TEST_F(InstrumentPagesTest, CancelWhileTheTableGetsReadyGivesThePageBack)
{
    struct Case {
        const char* name;
        bool calibrated;
        int unanswered; // the commands after Measure the table leaves without an answer
        int standsAt; // the step Cancel finds
    };
    const Case cases[] = {
        { "calibrating", false, 1, 2 },
        { "sending the layout", true, 2, 104 },
        { "at the first corner", true, 0, 101 },
    };
    layOutTableChart(chart, 1);
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* table = dynamic_cast<Instruments::SimulatedRailvo*>(
            &instrument("Railvo", "/sim/cancel/railvo-" + std::to_string(++number)));
        ASSERT_NE(table, nullptr);
        table->setCalibrationStatus(c.calibrated ? 1 : 0);
        table->setMode(
            c.calibrated ? ZevrinDevice::kZVDeviceModeSpotReflectance : ZevrinDevice::kZVDeviceModeScanningReflectance);
        TablePage page(model.get());
        QSignalSpy busy(&page, &MeasurementViewBase::sgMeasurementInProgress);
        page.resize(1200, 800);
        page.show();
        settle();
        table->plug();
        settle();
        ASSERT_EQ(railvo().currentStep(), 1);
        for (int i = 0; i < c.unanswered; ++i)
            table->scriptNextAnswer({ Instruments::SimScript::Kind::NoAnswer });
        page.widgets().measureButton->click();
        settle();
        ASSERT_EQ(railvo().currentStep(), c.standsAt) << page.widgets()._messageLabel->text().toStdString();
        if (c.standsAt != 101) {
            EXPECT_EQ(page.widgets()._messageLabel->text(), QStringLiteral("Initializing device. Please wait..."));
        }
        ASSERT_FALSE(busy.isEmpty());
        EXPECT_TRUE(busy.last().at(0).toBool());
        EXPECT_FALSE(page.widgets().measureButton->isEnabled());
        ASSERT_TRUE(page.widgets().cancelButton->isEnabled());

        table->clearReceivedCommands();
        page.widgets().cancelButton->click();
        settle();
        EXPECT_TRUE(page.widgets()._messageLabel->text().startsWith(QStringLiteral("Measurement canceled.")))
            << page.widgets()._messageLabel->text().toStdString();
        EXPECT_TRUE(page.widgets().measureButton->isEnabled());
        EXPECT_FALSE(page.widgets().cancelButton->isEnabled());
        EXPECT_FALSE(busy.last().at(0).toBool()) << "Home and the step bar stay locked";
        EXPECT_EQ(railvo().currentStep(), 1);
        ASSERT_FALSE(table->receivedCommands().empty());
        EXPECT_EQ(describeAll(table->receivedCommands().back()), "SetAttribute key=EnableElectrostaticFoil value=no");

        page.widgets().measureButton->click();
        settle();
        EXPECT_EQ(railvo().currentStep(), 101) << page.widgets()._messageLabel->text().toStdString();
        EXPECT_TRUE(page.widgets()._messageLabel->text().startsWith(QStringLiteral("Set position 1")));
        page.widgets().cancelButton->click();
        settle();
        page.hide();
        settle();
        table->unplug();
        settle();
    }
}

// A table that does not answer its calibration: after the bounded wait the page says so in a box
// and on its message line and is back, instead of waiting for ever.
TEST_F(InstrumentPagesTest, ATableThatDoesNotGetReadyEndsInAClearError)
{
    layOutTableChart(chart, 1);
    auto* table = dynamic_cast<Instruments::SimulatedRailvo*>(&instrument("Railvo", "/sim/silent/railvo"));
    ASSERT_NE(table, nullptr);
    TablePage page(model.get());
    QSignalSpy busy(&page, &MeasurementViewBase::sgMeasurementInProgress);
    page.resize(1200, 800);
    page.show();
    settle();
    table->plug();
    settle();
    ASSERT_EQ(railvo().currentStep(), 1);
    table->scriptNextAnswer({ Instruments::SimScript::Kind::NoAnswer });
    page.widgets().measureButton->click();
    settle();
    ASSERT_EQ(railvo().currentStep(), 2);
    const int bound = RailvoMeasurementView::preparationTimeoutMilliseconds();
    EXPECT_GE(bound, 10000) << "a paced run keeps the floor";
    const bool ended = pumpUntil(
        [&] {
            QApplication::processEvents();
            return prompts.shown(QStringLiteral("did not get ready"));
        },
        bound + 20000);
    ASSERT_TRUE(ended) << page.widgets()._messageLabel->text().toStdString();
    const QString seconds = QString::number((bound + 999) / 1000);
    EXPECT_EQ(page.widgets()._messageLabel->text(),
        QStringLiteral("The Railvo did not get ready within %1 seconds. Please make sure that it is connected and "
                       "switched on, then press \"Measure\" again.")
            .arg(seconds));
    EXPECT_TRUE(page.widgets().measureButton->isEnabled());
    EXPECT_FALSE(page.widgets().cancelButton->isEnabled());
    EXPECT_FALSE(busy.last().at(0).toBool());
    EXPECT_EQ(railvo().currentStep(), 1);
    picture(page, "measure-railvo-not-ready.png");
    page.hide();
    settle();
}

// The printer roads' Measurement pages with simulation on: the simulated hand scans each row the
// page names and, in dual scan (the optical-brightener workflow's only mode, printer QA's first),
// the same row backward when the page asks for it again, as a user would; the linearization
// workflow's single scan once. Every patch is measured, in dual scan with M0 and M2, which the grey
// chart of the optical-brightener workflow is computed from, in single scan with M0.
struct PrinterRoad {
    const char* name;
    eWorkflowType workflow;
    int patches;
    bool dual;
};

void PrintTo(const PrinterRoad& road, std::ostream* out)
{
    *out << road.name;
}

class PrinterRoadPagesTest : public InstrumentPagesTest, public ::testing::WithParamInterface<PrinterRoad> { };

TEST_P(PrinterRoadPagesTest, TheSimulatedHandMeasuresTheChartAsThePageAsks)
{
    const PrinterRoad& road = GetParam();
    ASSERT_TRUE(AssetFileTestSession::startWorkflow(road.workflow));
    layOutHandHeldChart(chart, road.patches);
    chart.setNumberPatchPages(1);
    chart.setRowsPerPage({});
    chart.setMeasurementMode(road.dual ? 2 : 1);
    chart.setTitleString(QStringLiteral("%1 chart").arg(QLatin1String(road.name)));
    const int rows = (road.patches + 11) / 12;
    const QList<QVector<double>> reference = referenceLab(chart);
    ASSERT_EQ(reference.size(), road.patches);
    SimulatedInstrument& handHeld = instrument("Spectrel", std::string("/sim/hand/road-") + road.name);
    handHeld.useSceneFile(Host::HostScene::sceneFilePath().toStdString());
    handHeld.setFollowsAsks(true);
    handHeld.setMode(road.dual ? ZevrinDevice::kZVDeviceModeScanningReflectanceDual
                               : ZevrinDevice::kZVDeviceModeScanningReflectance);
    InstrumentClient& client = *m_clients.back();

    HandHeldPage page(model.get());
    QSignalSpy green(&page, &MeasurementViewBase::sgWorkflowStepSetGreen);
    page.resize(1200, 800);
    page.show();
    settle();
    PrintedInTheScene printed(chart);
    ASSERT_TRUE(printed.placed);
    handHeld.plug();
    settle();
    EXPECT_EQ(page.widgets().dualScan->isChecked(), road.dual);
    ASSERT_EQ(spectrel().currentStep(), 2) << "calibration needed";
    page.widgets().calibrateButton->click();

    QStringList shown;
    const bool done = pumpUntil(
        [&] {
            client.tick();
            QApplication::processEvents();
            const QString line = page.widgets()._messageLabel->text();
            if (shown.isEmpty() || shown.last() != line)
                shown << line;
            return !green.isEmpty();
        },
        120000);
    ASSERT_TRUE(done) << shown.join('\n').toStdString();
    EXPECT_TRUE(green.last().at(1).toBool());
    // Each row asked; in dual scan scanned forward, asked again and scanned back.
    EXPECT_EQ(shown.count(QStringLiteral("Forward scan complete: Please scan the row again in the opposite direction "
                                         "to complete the measurement")),
        road.dual ? rows : 0)
        << shown.join('\n').toStdString();
    EXPECT_FALSE(shown.join('\n').contains(QStringLiteral("Error"))) << shown.join('\n').toStdString();
    int measured = 0;
    EXPECT_LT(worstDifference(chart, reference, measured, road.dual ? eIlluminationM2 : eIlluminationM0), 0.05);
    EXPECT_EQ(measured, road.patches);
    EXPECT_TRUE(chart.hasM0Measurements());
    ZVCT::MeasuredColorValue* m2 = nullptr;
    EXPECT_EQ(chart.patches().first().measuredColor(eIlluminationM2, m2) && m2, road.dual) << "M2 in dual scan only";
    const std::optional<Instruments::SceneAsk> last = PrintedInTheScene::lastAsk();
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->action, Instruments::SceneAsk::Action::None) << "the finished page still asks";
    page.hide();
    settle();
}

INSTANTIATE_TEST_SUITE_P(Roads, PrinterRoadPagesTest,
    ::testing::Values(PrinterRoad { "obc", eWorkflowPrinterProfileOBC, 36, true },
        PrinterRoad { "qa", eWorkflowPrinterQA, 72, true },
        PrinterRoad { "linearization", eWorkflowPrinterProfileLinearization, 36, false }),
    [](const ::testing::TestParamInfo<PrinterRoad>& info) { return std::string(info.param.name); });

// Spot mode measures a patch at a time: with simulation on, the page's ask names the patch it
// selects, and the simulated hand puts the hand-held on it and presses, patch after patch, to the
// completion line; each patch holds its own colour.
TEST_F(InstrumentPagesTest, TheSimulatedHandMeasuresPatchByPatchInSpotMode)
{
    layOutHandHeldChart(chart, 24);
    chart.setNumberPatchPages(1);
    chart.setRowsPerPage({});
    chart.setMeasurementMode(3);
    chart.setTitleString(QStringLiteral("Spot chart"));
    const QList<QVector<double>> reference = referenceLab(chart);
    ASSERT_EQ(reference.size(), 24);
    SimulatedInstrument& handHeld = instrument("Spectrel", "/sim/hand/spot-spectrel");
    handHeld.useSceneFile(Host::HostScene::sceneFilePath().toStdString());
    handHeld.setFollowsAsks(true);
    handHeld.setMode(ZevrinDevice::kZVDeviceModeSpotReflectanceDual);
    InstrumentClient& client = *m_clients.back();

    HandHeldPage page(model.get());
    QSignalSpy green(&page, &MeasurementViewBase::sgWorkflowStepSetGreen);
    page.resize(1200, 800);
    page.show();
    settle();
    PrintedInTheScene printed(chart);
    ASSERT_TRUE(printed.placed);
    handHeld.plug();
    settle();
    ASSERT_TRUE(page.widgets().spotMode->isChecked());
    ASSERT_EQ(spectrel().currentStep(), 2) << "calibration needed";
    page.widgets().calibrateButton->click();

    QStringList shown;
    std::set<std::pair<int, int>> asked;
    const bool done = pumpUntil(
        [&] {
            client.tick();
            QApplication::processEvents();
            const QString line = page.widgets()._messageLabel->text();
            if (shown.isEmpty() || shown.last() != line)
                shown << line;
            if (const std::optional<Instruments::SceneAsk> ask = PrintedInTheScene::lastAsk())
                if (ask->action == Instruments::SceneAsk::Action::Patch)
                    asked.insert({ ask->row, ask->column });
            return !green.isEmpty();
        },
        120000);
    ASSERT_TRUE(done) << shown.join('\n').toStdString();
    EXPECT_TRUE(green.last().at(1).toBool());
    EXPECT_TRUE(shown.contains(QStringLiteral("Measuring row 1 column A on page 1"))) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Measuring row 2 column L on page 1"))) << shown.join('\n').toStdString();
    EXPECT_EQ(asked.count({ 1, 11 }), 1u) << "the last patch asked by its row and column";
    int measured = 0;
    EXPECT_LT(worstDifference(chart, reference, measured), 0.05);
    EXPECT_EQ(measured, 24);
    const std::optional<Instruments::SceneAsk> last = PrintedInTheScene::lastAsk();
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->action, Instruments::SceneAsk::Action::None) << "the finished page still asks";
    page.hide();
    settle();
}

namespace {

// The rectangle of the patches the page draws.
QRectF chartExtent(const PatchGridScene& scene)
{
    QRectF extent;
    for (QGraphicsItem* item : scene.items())
        if (dynamic_cast<PatchControlItem*>(item))
            extent |= item->sceneBoundingRect();
    return extent;
}

TEST_F(InstrumentPagesTest, ALoadedCompleteMeasurementLeavesNoRowToMeasure)
{
    // The workspace's reference data set, loaded on a calibrated hand-held's page.
    const QString source = qEnvironmentVariable("VELQUOR_APP_DIR")
        + QStringLiteral("/Sources/Common/StandardData/standards/ReferenceMeasurements/FOGRA39L.mxf");
    ASSERT_TRUE(QFileInfo::exists(source)) << source.toStdString();
    // The chart the page laid out for the hand-held before the file comes: three pages of 12 columns.
    layOutHandHeldChart(chart, 288);
    SimulatedInstrument& handHeld = instrument("Spectrel", "/sim/loaded/spectrel");
    handHeld.setMode(ZevrinDevice::kZVDeviceModeScanningReflectance);
    HandHeldPage page(model.get());
    page.resize(1200, 800);
    page.show();
    settle();
    handHeld.plug();
    settle();
    page.widgets().calibrateButton->click();
    settle();
    ASSERT_EQ(spectrel().currentStep(), 4) << "ready to scan";

    ZVCT::ColorToolsLogger::getInstance();
    LogStream* colours = ZVCT::ColorToolsLogger::getStream(0);
    ASSERT_NE(colours, nullptr);
    LogLines colourLines;
    colours->attach(&colourLines);
    page.onMeasurementDropped(source);
    settle();
    colours->detach(&colourLines);
    const QStringList said = colourLines.take();
    EXPECT_TRUE(said.filter(QStringLiteral("-999")).isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    ASSERT_GT(chart.patches().size(), 1000) << prompts.texts.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(chart.hasMeasurements());

    picture(page, "measure-spectrel-loaded.png");
    // The file's patches are drawn, on as many pages as they fill.
    EXPECT_FALSE(chartExtent(*page.scene()).isEmpty()) << page.widgets()._pageLabel->text().toStdString();
    EXPECT_EQ(page.widgets()._pageLabel->text(), QStringLiteral("Page 1/%1").arg(chart.computedPageCount()));
    EXPECT_GT(chart.computedPageCount(), 1);
    EXPECT_EQ(page.widgets()._messageLabel->text(),
        QStringLiteral(
            "Every patch is measured. Double Click to view Patch Data, or click a row or patch to measure it again."));
    const PixmapItem* bar = page.scene()->rowHighlight();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible()) << "no row waits for a strip";
    const std::optional<Instruments::SceneAsk> last = PrintedInTheScene::lastAsk();
    EXPECT_TRUE(!last.has_value() || last->action == Instruments::SceneAsk::Action::None) << "the hand-held is asked";

    // On a chart measured whole and drawn, a row picked again: its bar covers the chart's width and no more.
    layOutHandHeldChart(chart, 288);
    for (ZVCT::Patch& patch : chart.patches())
        addSpectrum(patch, eIlluminationM2, QVector<double>(36, 0.5));
    page.setCurrentPage(1);
    page.drawCurrentPage();
    settle();
    const QRectF patches = chartExtent(*page.scene());
    ASSERT_FALSE(patches.isEmpty());
    // Calibrating again measures nothing of the whole chart: the page waits for the user's pick.
    page.widgets().calibrateButton->click();
    settle();
    EXPECT_EQ(page.widgets()._messageLabel->text(),
        QStringLiteral(
            "Every patch is measured. Double Click to view Patch Data, or click a row or patch to measure it again."));
    // The row the user picks, once the user agrees to replace its measurements.
    prompts.answers = { QMessageBox::Yes };
    QGraphicsView* view = page.widgets()._colorChartView;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
        view->mapFromScene(QPointF(patches.left() + 50, patches.top() + 150)));
    EXPECT_TRUE(QTest::qWaitFor([this] { return prompts.shown(QStringLiteral("Measure row 2 on page 1 again?")); }))
        << prompts.texts.join(QLatin1Char('\n')).toStdString();
    settle();
    picture(page, "measure-spectrel-loaded-row.png");
    EXPECT_EQ(page.widgets()._messageLabel->text(), QStringLiteral("Measuring row 2 on page 1"));
    const PixmapItem* picked = page.scene()->rowHighlight();
    ASSERT_NE(picked, nullptr);
    EXPECT_TRUE(picked->isVisible());
    EXPECT_GE(picked->sceneBoundingRect().left(), patches.left() - 10);
    EXPECT_LE(picked->sceneBoundingRect().right(), patches.right() + 10);
    page.hide();
    settle();
}

// What each patch holds: its measured values, by the objects that hold them. A reading stored again
// makes new ones.
using Kept = QVector<QVector<ZVCT::MeasuredColorValue*>>;
Kept kept(const TestChartInfo& chart)
{
    Kept all;
    for (const ZVCT::Patch& patch : chart.patches())
        all.append(QVector<ZVCT::MeasuredColorValue*>(patch.measuredColors()));
    return all;
}

// No ask of the page stands in the scene and the hand is about to do none.
bool noAskStands(const SimulatedInstrument& instrument)
{
    const std::optional<Instruments::SceneAsk> last = PrintedInTheScene::lastAsk();
    return (!last || last->action == Instruments::SceneAsk::Action::None) && !instrument.handHasAskDue();
}

const QString kWhole = QStringLiteral(
    "Every patch is measured. Double Click to view Patch Data, or click a row or patch to measure it again.");

struct HandHeldRoad {
    const char* name;
    bool dual;
};

void PrintTo(const HandHeldRoad& road, std::ostream* out)
{
    *out << road.name;
}

class FinishedHandHeldPageTest : public InstrumentPagesTest, public ::testing::WithParamInterface<HandHeldRoad> {
protected:
    // The device run loop and the Qt events, as many rounds as the page takes to show its step
    // again, and more.
    void rounds(InstrumentClient& client, int count = 20)
    {
        for (int i = 0; i < count; ++i) {
            client.tick();
            settle();
        }
    }
};

// A finished Measurement page left for another step and shown again, as the step bar does: the
// instrument's sequence runs again, and nothing is asked of the simulated hand; the measurements
// stay. Measuring again is the user's pick of a row, asked first with keeping as the default; a
// double click shows the patch's data and measures nothing; a row measured again leaves the
// others as they were and the page waits again.
TEST_P(FinishedHandHeldPageTest, ShownAgainItAsksNothingAndMeasuresAgainOnlyWhatTheUserPicks)
{
    const HandHeldRoad& road = GetParam();
    layOutHandHeldChart(chart, 36);
    chart.setNumberPatchPages(1);
    chart.setRowsPerPage({});
    chart.setMeasurementMode(road.dual ? 2 : 1);
    chart.setTitleString(QStringLiteral("Finished %1 chart").arg(QLatin1String(road.name)));
    SimulatedInstrument& handHeld = instrument("Spectrel", std::string("/sim/finished/") + road.name);
    handHeld.useSceneFile(Host::HostScene::sceneFilePath().toStdString());
    handHeld.setFollowsAsks(true);
    handHeld.setMode(road.dual ? ZevrinDevice::kZVDeviceModeScanningReflectanceDual
                               : ZevrinDevice::kZVDeviceModeScanningReflectance);
    InstrumentClient& client = *m_clients.back();
    const auto pumpTill = [&](const std::function<bool()>& done) {
        return pumpUntil(
            [&] {
                client.tick();
                QApplication::processEvents();
                return done();
            },
            120000);
    };

    HandHeldPage page(model.get());
    QSignalSpy green(&page, &MeasurementViewBase::sgWorkflowStepSetGreen);
    page.resize(1200, 800);
    page.show();
    settle();
    PrintedInTheScene printed(chart);
    ASSERT_TRUE(printed.placed);
    handHeld.plug();
    settle();
    ASSERT_EQ(spectrel().currentStep(), 2) << "calibration needed";
    page.widgets().calibrateButton->click();
    ASSERT_TRUE(pumpTill([&] { return !green.isEmpty(); })) << page.widgets()._messageLabel->text().toStdString();
    ASSERT_TRUE(green.last().at(1).toBool());
    rounds(client);
    EXPECT_TRUE(noAskStands(handHeld)) << "the finished page still asks";
    const Kept finished = kept(chart);
    ASSERT_TRUE(chart.hasMeasurements());

    // Another step, then the Measurement step again.
    page.hide();
    settle();
    green.clear();
    page.show();
    rounds(client);
    EXPECT_TRUE(noAskStands(handHeld)) << "shown again, the page asks for a row";
    EXPECT_EQ(spectrel().currentStep(), 4) << "the instrument is ready";
    EXPECT_TRUE(kept(chart) == finished) << "measurements replaced";
    EXPECT_EQ(page.widgets()._messageLabel->text(), kWhole);
    EXPECT_FALSE(page.scene()->hasSelection());
    EXPECT_TRUE(green.isEmpty());
    picture(page, (std::string("measure-finished-shown-again-") + road.name + ".png").c_str());

    // Calibrating again asks before it measures the chart again; kept, it measures nothing.
    prompts.answers = { QMessageBox::No };
    page.widgets().calibrateButton->click();
    rounds(client);
    EXPECT_TRUE(prompts.shown(QStringLiteral("Measure the whole chart again?")))
        << prompts.texts.join('\n').toStdString();
    EXPECT_TRUE(noAskStands(handHeld)) << "a calibration asks for a row";
    EXPECT_TRUE(kept(chart) == finished);
    prompts.texts.clear();

    const QRectF patches = chartExtent(*page.scene());
    ASSERT_FALSE(patches.isEmpty());
    QGraphicsView* view = page.widgets()._colorChartView;
    const QPoint secondRow = view->mapFromScene(QPointF(patches.left() + 50, patches.top() + 150));
    const QString question = QStringLiteral(
        "Measure again: Every patch is measured. Measure row 2 on page 1 again? The new readings replace the "
        "measurements kept for it.");

    // A double click shows the patch's data: no question, nothing measured.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, secondRow);
    EXPECT_FALSE(page.pickPending());
    rounds(client, 3);
    EXPECT_FALSE(prompts.shown(QStringLiteral("Measure again"))) << prompts.texts.join('\n').toStdString();
    EXPECT_TRUE(noAskStands(handHeld));

    // A click, answered as the box stands (keep): nothing measured.
    prompts.answers = { QMessageBox::No };
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, secondRow);
    ASSERT_TRUE(pumpTill([&] { return prompts.shown(question); })) << prompts.texts.join('\n').toStdString();
    EXPECT_FALSE(page.pickPending());
    rounds(client);
    EXPECT_TRUE(noAskStands(handHeld)) << "kept, yet asked";
    EXPECT_TRUE(kept(chart) == finished);
    EXPECT_EQ(page.widgets()._messageLabel->text(), kWhole);

    // A click, answered Yes: row 2 alone is measured again and the page waits again.
    prompts.texts.clear();
    prompts.answers = { QMessageBox::Yes };
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, secondRow);
    ASSERT_TRUE(pumpTill([&] { return !green.isEmpty(); }))
        << page.widgets()._messageLabel->text().toStdString() << "\n"
        << prompts.texts.join('\n').toStdString();
    EXPECT_TRUE(green.last().at(1).toBool());
    EXPECT_TRUE(prompts.shown(question)) << prompts.texts.join('\n').toStdString();
    EXPECT_EQ(page.widgets()._messageLabel->text(),
        QStringLiteral("Measurement completed successfully. Double Click to view Patch Data."));
    rounds(client);
    EXPECT_TRUE(noAskStands(handHeld)) << "measured again, the page goes on asking";
    const Kept again = kept(chart);
    ASSERT_EQ(again.size(), finished.size());
    for (int i = 0; i < again.size(); ++i) {
        const ZVCT::Patch& patch = chart.patches()[i];
        EXPECT_EQ(again[i] == finished[i], patch.location().row != 1)
            << "patch " << patch.patchNumber() << " on row " << patch.location().row + 1;
        EXPECT_FALSE(again[i].isEmpty());
    }
    // Single scan measures M0 alone, dual scan M2 beside it.
    for (const ZVCT::Patch& patch : chart.patches()) {
        ZVCT::MeasuredColorValue* measured = nullptr;
        EXPECT_TRUE(patch.measuredColor(eIlluminationM0, measured)) << "patch " << patch.patchNumber();
        EXPECT_EQ(patch.measuredColor(eIlluminationM2, measured), road.dual) << "patch " << patch.patchNumber();
    }
    page.hide();
    settle();
}

INSTANTIATE_TEST_SUITE_P(Scans, FinishedHandHeldPageTest,
    ::testing::Values(HandHeldRoad { "single", false }, HandHeldRoad { "dual", true }),
    [](const ::testing::TestParamInfo<HandHeldRoad>& info) { return std::string(info.param.name); });

void InstrumentPagesTest::measureOnTheTable(const QString& title, const char* path,
    const std::function<void()>& printed,
    const std::function<void(TablePage&, Instruments::SimulatedRailvo&, InstrumentClient&)>& measured)
{
    layOutTableChart(chart, 1);
    chart.setTitleString(title);
    Instruments::SimulatedRailvo* table = readyTable(path);
    ASSERT_NE(table, nullptr);
    InstrumentClient& client = *m_clients.back();
    TablePage page(model.get());
    QSignalSpy green(&page, &MeasurementViewBase::sgWorkflowStepSetGreen);
    page.resize(1200, 800);
    page.show();
    settle();
    PrintedInTheScene inTheScene(chart);
    ASSERT_TRUE(inTheScene.placed);
    printed();
    table->plug();
    settle();
    page.widgets().measureButton->click();
    ASSERT_TRUE(tickedUntilGreen(client, green, *page.widgets()._messageLabel));
    EXPECT_TRUE(green.last().at(1).toBool());
    measured(page, *table, client);
}

// The sheet instruments' finished pages, left and shown again: nothing asked of the simulated hand,
// the measurements kept; Measure on the whole chart asks first and, kept, measures nothing.
class FinishedSheetPageTest : public InstrumentPagesTest {
protected:
    void expectKeptWhenShownAgain(
        MeasurementViewBase& page, QAbstractButton* measure, SimulatedInstrument& instrument, InstrumentClient& client);
};

void FinishedSheetPageTest::expectKeptWhenShownAgain(
    MeasurementViewBase& page, QAbstractButton* measure, SimulatedInstrument& instrument, InstrumentClient& client)
{
    const auto rounds = [&client] {
        for (int i = 0; i < 20; ++i) {
            client.tick();
            settle();
        }
    };
    rounds();
    EXPECT_TRUE(noAskStands(instrument)) << "the finished page still asks";
    const Kept finished = kept(chart);
    ASSERT_TRUE(chart.hasMeasurements());
    page.hide();
    rounds();
    page.show();
    rounds();
    EXPECT_TRUE(noAskStands(instrument)) << "shown again, the page asks";
    EXPECT_TRUE(kept(chart) == finished) << "measurements replaced";

    prompts.texts.clear();
    prompts.answers = { QMessageBox::No };
    ASSERT_TRUE(measure->isEnabled());
    measure->click();
    rounds();
    EXPECT_TRUE(prompts.shown(QStringLiteral("Measure again: Every patch is measured. Measure page 1 again? The new "
                                             "readings replace the measurements kept for it.")))
        << prompts.texts.join('\n').toStdString();
    EXPECT_TRUE(noAskStands(instrument)) << "kept, yet asked";
    EXPECT_TRUE(kept(chart) == finished);
    EXPECT_TRUE(measure->isEnabled());
    page.hide();
    rounds();
}

TEST_F(FinishedSheetPageTest, TheTablePageShownAgainAsksNothing)
{
    measureOnTheTable(
        QStringLiteral("Finished table chart"), "/sim/finished/railvo", [] {},
        [&](TablePage& page, Instruments::SimulatedRailvo& table, InstrumentClient& client) {
            expectKeptWhenShownAgain(page, page.widgets().measureButton, table, client);
        });
}

// A chart opened from its workflow file is named after the file, while its sheets lie in the scene
// under the title they were printed under; or it is named as another chart printed since. The table
// is asked for the sheet printed with the page's patches and measures it, never the other chart's.
// Before, the user's file carried the printed title for the scene, and a title naming another chart
// had the table measure that chart's sheet.
TEST_F(InstrumentPagesTest, AChartOpenedFromItsFileIsMeasuredAsItWasPrinted)
{
    const struct {
        const char* name;
        const char* path;
        bool anotherChartOfThatName;
    } cases[] = { { "named after its file", "/sim/opened/railvo", false },
        { "named as another chart printed since", "/sim/opened-other/railvo", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString opened = QStringLiteral("w1-cmyk-ink320");
        measureOnTheTable(
            QStringLiteral("Chart 2033 Patches"), c.path,
            [&] {
                chart.setTitleString(opened);
                if (c.anotherChartOfThatName) {
                    ASSERT_TRUE(Host::HostScene::placeChart(opened, QStringLiteral("CMYK"),
                        { { 1, 0, 0, { 100, 100, 0, 0 } }, { 1, 0, 1, { 0, 100, 100, 0 } } }));
                }
            },
            [&](TablePage& page, Instruments::SimulatedRailvo& table, InstrumentClient&) {
                const std::optional<Instruments::SceneAsk> last = PrintedInTheScene::lastAsk();
                ASSERT_TRUE(last.has_value());
                EXPECT_EQ(last->chart, "Chart 2033 Patches");
                int measured = 0;
                EXPECT_LT(worstDifference(chart, referenceLab(chart), measured), 0.05);
                EXPECT_EQ(measured, chart.patches().size());
                page.hide();
                table.unplug();
                settle();
            });
        chart.clearPatches();
    }
}

TEST_F(FinishedSheetPageTest, TheChartReaderPageShownAgainAsksNothing)
{
    layOutReaderChart(chart, 1, QStringLiteral("Finished reader chart"));
    chart.setPatchSizeWidthValue(7);
    chart.setPatchSizeHeightValue(7);
    model->updatePatchLocations();
    auto* reader = dynamic_cast<Instruments::SimulatedSheetra*>(&instrument("Sheetra", "/sim/finished/sheetra"));
    ASSERT_NE(reader, nullptr);
    reader->useSceneFile(Host::HostScene::sceneFilePath().toStdString());
    reader->setFollowsAsks(true);
    InstrumentClient& client = *m_clients.back();
    ReaderPage page(model.get());
    QSignalSpy green(&page, &MeasurementViewBase::sgWorkflowStepSetGreen);
    page.resize(1200, 800);
    page.show();
    settle();
    PrintedInTheScene printed(chart);
    ASSERT_TRUE(printed.placed);
    reader->plug();
    settle();
    // The hand's first look: what the page asks from now on is followed.
    client.tick();
    settle();
    ASSERT_EQ(sheetra().currentStep(), 1);
    page.widgets().measureButton->click();
    ASSERT_TRUE(tickedUntilGreen(client, green, *page.widgets()._messageLabel));
    EXPECT_TRUE(green.last().at(1).toBool());
    expectKeptWhenShownAgain(page, page.widgets().measureButton, *reader, client);
}

} // namespace

namespace {

// Simulation on and the simulated waits short, with nothing printed or only another chart under its
// own title; all undone at the end.
struct PrintedElsewhere {
    explicit PrintedElsewhere(const QString& otherTitle)
    {
        qputenv("VELQUOR_SIMULATION", "1");
        qputenv("VELQUOR_PACING", "0.01");
        ready = Host::HostScene::setPrinterProfile(
                    QStringLiteral("CMYK"), QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc"))
            && (otherTitle.isEmpty()
                || Host::HostScene::placeChart(otherTitle, QStringLiteral("CMYK"),
                    { { 1, 0, 0, { 0, 0, 0, 0 } }, { 1, 0, 1, { 100, 0, 0, 0 } } }));
    }
    ~PrintedElsewhere()
    {
        QFile::remove(Host::HostScene::sceneFilePath());
        qunsetenv("VELQUOR_PACING");
        qunsetenv("VELQUOR_SIMULATION");
    }
    bool ready = false;
};

// The UV-cut filter on the simulated hand-helds made while it lives.
struct UvCutFilter {
    explicit UvCutFilter(bool fitted)
    {
        if (fitted)
            qputenv("VELQUOR_SIMULATED_UV_CUT_FILTER", "1");
    }
    ~UvCutFilter() { qunsetenv("VELQUOR_SIMULATED_UV_CUT_FILTER"); }
};

QString conditionShown(QWidget& page)
{
    auto* label = page.findChild<QLabel*>(QStringLiteral("_singleConditionLbl"));
    return label && label->isVisibleTo(&page) ? label->text() : QStringLiteral("<none>");
}

// How many readings the patches hold in other conditions than this one.
int readingsInOtherConditions(const TestChartInfo& chart, eIlluminationMode condition)
{
    int others = 0;
    for (const ZVCT::Patch& patch : chart.patches())
        for (eIlluminationMode other : { eIlluminationM0, eIlluminationM1, eIlluminationM2 }) {
            ZVCT::MeasuredColorValue* value = nullptr;
            others += other != condition && patch.measuredColor(other, value) && value ? 1 : 0;
        }
    return others;
}

} // namespace

// Nothing printed, or only another chart, also one under the page's title: the hand-held, the
// scanning table and the sheet reader are asked for the sheet printed with the page's patches,
// which the scene does not hold, measure nothing of the other chart, and the page says the chart is
// not on the instrument. Before, the hand read the last chart in the scene, and then any chart
// printed under the page's title.
TEST_F(InstrumentPagesTest, AChartThatIsNotInTheSceneIsMeasuredByNoInstrument)
{
    enum class Kind { HandHeld, Table, Reader };
    struct Case {
        const char* name;
        Kind kind;
        const char* other; // the title of the one chart printed; empty: nothing printed
    };
    const Case cases[] = { { "hand-held, nothing printed", Kind::HandHeld, "" },
        { "hand-held, another chart printed", Kind::HandHeld, "RGB chart" },
        { "hand-held, another chart printed under the page's title", Kind::HandHeld, "CMYK chart" },
        { "table, nothing printed", Kind::Table, "" }, { "table, another chart printed", Kind::Table, "RGB chart" },
        { "table, another chart printed under the page's title", Kind::Table, "CMYK chart" },
        { "reader, nothing printed", Kind::Reader, "" }, { "reader, another chart printed", Kind::Reader, "RGB chart" },
        { "reader, another chart printed under the page's title", Kind::Reader, "CMYK chart" } };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "/sim/absent/" + std::to_string(++made);
        const char* device = c.kind == Kind::HandHeld ? "Spectrel" : c.kind == Kind::Table ? "Railvo" : "Sheetra";
        std::unique_ptr<MeasurementViewBase> page;
        SimulatedInstrument* simulated = nullptr;
        if (c.kind == Kind::HandHeld) {
            layOutHandHeldChart(chart, 24);
            simulated = &instrument(device, path);
            simulated->setMode(ZevrinDevice::kZVDeviceModeScanningReflectance);
            page = std::make_unique<HandHeldPage>(model.get());
        } else if (c.kind == Kind::Table) {
            layOutTableChart(chart, 1);
            simulated = readyTable(path.c_str());
            page = std::make_unique<TablePage>(model.get());
        } else {
            layOutReaderChart(chart, 1, QString());
            chart.setPatchSizeWidthValue(7);
            chart.setPatchSizeHeightValue(7);
            model->updatePatchLocations();
            simulated = &instrument(device, path);
            page = std::make_unique<ReaderPage>(model.get());
        }
        ASSERT_NE(simulated, nullptr);
        chart.setTitleString(QStringLiteral("CMYK chart"));
        simulated->useSceneFile(Host::HostScene::sceneFilePath().toStdString());
        simulated->setFollowsAsks(true);
        InstrumentClient& client = *m_clients.back();
        page->resize(1200, 800);
        QSignalSpy holding(page.get(), &MeasurementViewBase::sgMeasurementInProgress);
        page->show();
        settle();
        PrintedElsewhere scene(QString::fromLatin1(c.other));
        ASSERT_TRUE(scene.ready);
        simulated->plug();
        settle();
        client.tick(); // the hand's first look
        settle();
        auto& ui = page->form();
        if (c.kind == Kind::HandHeld)
            ui.calibrateButton->click();
        else
            ui.measureButton->click();
        // Named as every other line names it: the hand-held by its generation.
        const QString expected
            = QStringLiteral("The chart \"CMYK chart\" is not on the %1: the simulated instruments measure a chart "
                             "once it is printed or saved on its Test Chart or Wedge Layout step.")
                  .arg(QLatin1String(c.kind == Kind::HandHeld ? "Spectrel 2" : device));
        // The page asks and says so; the hand takes the ask and lets it be.
        bool taken = false;
        ASSERT_TRUE(pumpUntil(
            [&] {
                client.tick();
                QApplication::processEvents();
                taken = taken || simulated->handHasAskDue();
                return taken && !simulated->handHasAskDue() && ui._messageLabel->text() == expected;
            },
            60000))
            << ui._messageLabel->text().toStdString();
        const std::optional<Instruments::SceneAsk> last = PrintedInTheScene::lastAsk();
        ASSERT_TRUE(last.has_value());
        EXPECT_EQ(last->chart, "") << "no printed sheet holds the page's patches";
        for (int i = 0; i < 10; ++i) {
            client.tick();
            settle();
        }
        EXPECT_FALSE(chart.hasAnyMeasurement()) << "another chart's patches taken as this one's";
        EXPECT_EQ(ui._messageLabel->text(), expected);
        // The page does not keep the window held for a sheet it cannot have: it gives itself back,
        // or keeps Cancel for the user to give it up.
        const bool held = !holding.isEmpty() && holding.last().at(0).toBool();
        EXPECT_TRUE(!held || ui.cancelButton->isEnabled()) << "the window stays held with no way back";
        if (c.kind == Kind::Reader) {
            EXPECT_FALSE(held) << "the reader's page still measures";
            EXPECT_TRUE(ui.measureButton->isEnabled());
        }
        if (c.kind == Kind::HandHeld && *c.other)
            picture(*page, "measure-chart-not-on-the-instrument.png");
        if (c.kind == Kind::Reader) {
            EXPECT_EQ(simulated->record().attribute(V::kAttrIsChartInDevice)->text, "NO");
        }
        page->hide();
        settle();
        simulated->unplug();
        settle();
        chart.clearPatches();
    }
    EXPECT_EQ(SceneAsks::missingChartText("Sheetra", nullptr),
        QStringLiteral("The Sheetra has no chart to measure: the simulated instruments measure a chart once it is "
                       "printed or saved on its Test Chart or Wedge Layout step."));
}

// Each measuring page names the condition its instrument measures in before the first reading, as
// its single scan's label does, and the readings are in it: the hand-held without its UV-cut
// filter in M0, with it (as the simulation fits it) in M2, the scanning table in M0 or M2 as its
// illumination says; each patch within 0.05 ΔE00 of the virtual printer's colour in that
// condition. Before, every page said "?" until a reading came, and the simulated hand-held could
// not be given its filter.
TEST_F(InstrumentPagesTest, EachPageNamesTheConditionItMeasuresBeforeTheFirstReading)
{
    struct Case {
        const char* name;
        bool table;
        bool m2; // the hand-held's filter, the table's illumination without UV
    };
    int made = 0;
    for (const Case& c :
        { Case { "hand-held without filter", false, false }, Case { "hand-held with filter", false, true },
            Case { "table in M0", true, false }, Case { "table in M2", true, true } }) {
        SCOPED_TRACE(c.name);
        const eIlluminationMode condition = c.m2 ? eIlluminationM2 : eIlluminationM0;
        const QString name = c.m2 ? QStringLiteral("M2 (UV Excluded)") : QStringLiteral("M0 (UV Included)");
        const std::string path = "/sim/condition/" + std::to_string(++made);
        UvCutFilter filter(c.m2 && !c.table);
        std::unique_ptr<MeasurementViewBase> page;
        SimulatedInstrument* simulated = nullptr;
        if (c.table) {
            chart.setRowsPerPage({}); // the hand-held's pages are not the table's
            layOutTableChart(chart, 1);
            simulated = readyTable(path.c_str());
            ASSERT_NE(simulated, nullptr);
            simulated->setAttribute(V::kAttrIlluminationMode, SimValue::ofNumber(c.m2 ? 0 : 1));
            page = std::make_unique<TablePage>(model.get());
        } else {
            layOutHandHeldChart(chart, 288);
            simulated = &instrument("Spectrel", path);
            simulated->setMode(ZevrinDevice::kZVDeviceModeScanningReflectance);
            page = std::make_unique<HandHeldPage>(model.get());
        }
        chart.setTitleString(QStringLiteral("Condition chart"));
        simulated->useSceneFile(Host::HostScene::sceneFilePath().toStdString());
        simulated->setFollowsAsks(true);
        InstrumentClient& client = *m_clients.back();
        auto& ui = page->form();
        QSignalSpy green(page.get(), &MeasurementViewBase::sgWorkflowStepSetGreen);
        page->resize(1200, 800);
        page->show();
        settle();
        EXPECT_EQ(conditionShown(*page), QStringLiteral("?")) << "no instrument yet";
        PrintedInTheScene printed(chart);
        ASSERT_TRUE(printed.placed);
        simulated->plug();
        settle();
        client.tick();
        settle();
        EXPECT_EQ(conditionShown(*page), name) << "before the first reading";
        EXPECT_EQ(
            ui.singleScan->text(), c.m2 ? QStringLiteral("Single scan (M2)") : QStringLiteral("Single scan (M0)"));
        if (c.table == false && c.m2)
            picture(*page, "measure-spectrel-uv-cut-before.png");
        (c.table ? ui.measureButton : ui.calibrateButton)->click();
        ASSERT_TRUE(tickedUntilGreen(client, green, *ui._messageLabel));
        EXPECT_TRUE(green.last().at(1).toBool());
        int measured = 0;
        EXPECT_LT(worstDifference(chart, referenceLab(chart), measured, condition), 0.05);
        EXPECT_EQ(measured, chart.patches().size());
        EXPECT_EQ(readingsInOtherConditions(chart, condition), 0);
        EXPECT_EQ(conditionShown(*page), name) << "after the readings";
        page->hide();
        settle();
        simulated->unplug();
        settle();
        chart.clearPatches();
    }
}

// OBC reads the chart with and without UV (M0 and M2). A hand-held behind its UV-cut filter reads
// M2 only, a table without its UV LED M0 or M2 in a pass: the OBC page says so before anything is
// measured, offers no mode, keeps Calibrate and Measure off and asks the instrument for nothing,
// also once it is calibrated and ready; the sentence stands through the instrument's steps.
// Without the filter the same page asks for the first row and the hand reads it in dual scan.
// Before, "Spot (M2)" was offered and taken, its sentence was overwritten at once and every patch
// of the chart was spot-read.
TEST_F(InstrumentPagesTest, AnObcWorkflowRefusesAnInstrumentWithoutM0AndM2BeforeAnythingIsMeasured)
{
    const QString refusal = QStringLiteral("The UV-cut filter of the Spectrel 2 removes the UV: it measures M2 only, "
                                           "and the brightener correction needs M0 and M2.");
    ASSERT_TRUE(AssetFileTestSession::startWorkflow(eWorkflowPrinterProfileOBC));
    int made = 0;
    for (const bool filtered : { false, true }) {
        SCOPED_TRACE(filtered ? "with filter" : "without filter");
        UvCutFilter filter(filtered);
        layOutHandHeldChart(chart, 24);
        chart.setMeasurementMode(2);
        chart.setTitleString(QStringLiteral("OBC filter chart %1").arg(++made));
        SimulatedInstrument& simulated = instrument("Spectrel", "/sim/obc-uv-cut/" + std::to_string(made));
        simulated.useSceneFile(Host::HostScene::sceneFilePath().toStdString());
        simulated.setFollowsAsks(true);
        simulated.setMode(ZevrinDevice::kZVDeviceModeScanningReflectanceDual);
        InstrumentClient& client = *m_clients.back();
        // Printed as the page lays the chart out when it shows.
        model->updateChartLayout();
        model->updateView(false);
        PrintedInTheScene printed(chart);
        ASSERT_TRUE(printed.placed);
        simulated.plug();
        settle();
        client.tick();
        settle();
        HandHeldPage page(model.get());
        auto& ui = page.widgets();
        page.resize(1200, 800);
        page.show();
        settle();
        client.tick();
        settle();
        const auto measured = [this] {
            int count = 0;
            for (const ZVCT::Patch& patch : chart.patches()) {
                ZVCT::MeasuredColorValue* value = nullptr;
                count += patch.measuredColorByIndex(0, value) && value ? 1 : 0;
            }
            return count;
        };
        if (!filtered) {
            EXPECT_EQ(ui.spotMode->text(), QStringLiteral("Spot (M0,M1,M2 and OBC)"));
            EXPECT_TRUE(ui.spotMode->isVisibleTo(&page));
            EXPECT_TRUE(ui.dualScan->isVisibleTo(&page) && ui.dualScan->isChecked());
            ASSERT_TRUE(ui.calibrateButton->isEnabled());
            ui.calibrateButton->click();
            ASSERT_TRUE(pumpUntil(
                [&] {
                    client.tick();
                    QApplication::processEvents();
                    return measured() >= 12;
                },
                120000))
                << ui._messageLabel->text().toStdString() << "\n"
                << prompts.texts.join('\n').toStdString();
            for (eIlluminationMode condition : { eIlluminationM0, eIlluminationM2 }) {
                ZVCT::MeasuredColorValue* value = nullptr;
                EXPECT_TRUE(chart.patches().first().measuredColor(condition, value) && value) << int(condition);
            }
        } else {
            for (QAbstractButton* mode :
                std::initializer_list<QAbstractButton*> { ui.spotMode, ui.singleScan, ui.dualScan, ui.dualSpotMode })
                EXPECT_FALSE(mode->isVisibleTo(&page)) << mode->text().toStdString();
            EXPECT_EQ(ui._messageLabel->text(), refusal);
            EXPECT_FALSE(ui.calibrateButton->isEnabled());
            bool said = false;
            for (QLabel* label : ui.measurmentStatusWidget->findChildren<QLabel*>())
                said = said || label->text() == QStringLiteral("Device not supported for OBC scanning");
            EXPECT_TRUE(said);
            picture(page, "measure-obc-uv-cut-refused.png");
            // Calibrated and ready as by its own button: still nothing is asked or stored.
            spectrel().calibrate();
            for (int round = 0; round < 20; ++round) {
                client.tick();
                settle();
            }
            spectrel().beginSequence();
            for (int round = 0; round < 20; ++round) {
                client.tick();
                settle();
            }
            EXPECT_EQ(ui._messageLabel->text(), refusal) << "the sentence was overwritten";
            const std::optional<Instruments::SceneAsk> ask = PrintedInTheScene::lastAsk();
            EXPECT_TRUE(!ask || ask->action == Instruments::SceneAsk::Action::None) << "the page asked the hand";
            EXPECT_EQ(measured(), 0);
            EXPECT_EQ(chart.measurementMode(), 2) << "no single mode taken";
        }
        EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join('\n').toStdString();
        page.hide();
        settle();
        simulated.unplug();
        settle();
        chart.clearPatches();
    }

    // A table without its UV LED reads M0 or M2 in a pass, on its first generation's page: refused
    // alike, calibrated and ready, with a Measure pressed anyway. Before, it measured the sheet in
    // the one condition.
    SCOPED_TRACE("table without UV LED");
    chart.setRowsPerPage({});
    layOutTableChart(chart, 1);
    chart.setTitleString(QStringLiteral("OBC table chart"));
    Instruments::SimulatedRailvo* table = readyTable("/sim/obc-no-uv/railvo");
    ASSERT_NE(table, nullptr);
    table->setAttribute(V::kAttrHardwareRevision, SimValue::ofText("E"));
    table->setAttribute(V::kAttrFeatures, SimValue::ofDictionary({ { V::kFeatureUVLed, SimValue::ofNumber(0) } }));
    PrintedInTheScene printed(chart);
    ASSERT_TRUE(printed.placed);
    table->plug();
    settle();
    InstrumentClient& client = *m_clients.back();
    client.tick();
    settle();
    MeasurementViewMap_t pages = createMeasurementViews();
    const QSet<MeasurementViewBase*> objects(pages.begin(), pages.end());
    chart.setMeasurementDevice(3);
    EXPECT_EQ(measurementViewForConnectedDevice(pages), pages[2]) << "the first generation's page";
    qDeleteAll(objects);
    TablePage page(model.get());
    auto& ui = page.widgets();
    page.resize(1200, 800);
    page.show();
    settle();
    const QString tableRefusal = QStringLiteral("The Railvo 2 has no UV LED: it measures M0 or M2 in a pass, and the "
                                                "brightener correction needs M0 and M2.");
    EXPECT_EQ(ui._messageLabel->text(), tableRefusal);
    EXPECT_FALSE(ui.measureButton->isEnabled());
    for (QAbstractButton* mode :
        std::initializer_list<QAbstractButton*> { ui.spotMode, ui.singleScan, ui.dualScan, ui.dualSpotMode })
        EXPECT_FALSE(mode->isVisibleTo(&page)) << mode->text().toStdString();
    picture(page, "measure-obc-table-without-uv-refused.png");
    ASSERT_TRUE(QMetaObject::invokeMethod(&page, "on_measureButton_clicked"));
    for (int round = 0; round < 20; ++round) {
        client.tick();
        settle();
    }
    EXPECT_EQ(ui._messageLabel->text(), tableRefusal) << "the sentence was overwritten";
    const std::optional<Instruments::SceneAsk> ask = PrintedInTheScene::lastAsk();
    EXPECT_TRUE(!ask || ask->action == Instruments::SceneAsk::Action::None) << "the page asked the table";
    EXPECT_FALSE(chart.hasAnyMeasurement());
    EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join('\n').toStdString();
    page.hide();
    settle();
}

// A hand-held behind its UV-cut filter measures M2 only: its page offers the spot and the single
// scan in M2 and neither dual mode, and a chart left in dual scan is measured in single scan; a
// spot is asked of the instrument in its single spot mode. Without the filter both dual modes stay.
// Before, "Spot (M0,M1,M2 and OBC)" and "Dual scan (M0,M1,M2 and OBC)" were offered behind it.
TEST_F(InstrumentPagesTest, AHandHeldBehindItsUvCutFilterIsOfferedNoModeOfM0OrM1)
{
    struct Case {
        const char* name;
        bool filter;
        const char* spot;
        const char* single;
        bool dualOffered;
        int modeShown; // the chart's mode once the page shows, from dual scan
        const char* spotMode; // the instrument's mode after a click on the spot
    };
    const Case cases[] = {
        { "without filter", false, "Spot (M0,M1,M2 and OBC)", "Single scan (M0)", true, 2,
            ZevrinDevice::kZVDeviceModeSpotReflectanceDual.c_str() },
        { "with filter", true, "Spot (M2)", "Single scan (M2)", false, 1,
            ZevrinDevice::kZVDeviceModeSpotReflectance.c_str() },
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UvCutFilter filter(c.filter);
        layOutHandHeldChart(chart, 24);
        chart.setMeasurementMode(2);
        chart.setTitleString(QStringLiteral("Filter chart"));
        SimulatedInstrument& simulated = instrument("Spectrel", "/sim/uv-cut/" + std::to_string(++made));
        simulated.setMode(ZevrinDevice::kZVDeviceModeScanningReflectanceDual);
        simulated.plug();
        settle();
        InstrumentClient& client = *m_clients.back();
        client.tick();
        settle();
        HandHeldPage page(model.get());
        auto& ui = page.widgets();
        page.resize(1200, 800);
        page.show();
        settle();
        client.tick();
        settle();
        EXPECT_EQ(ui.spotMode->text(), QString::fromLatin1(c.spot));
        EXPECT_EQ(ui.singleScan->text(), QString::fromLatin1(c.single));
        EXPECT_EQ(ui.dualScan->isVisibleTo(&page), c.dualOffered);
        EXPECT_FALSE(ui.dualSpotMode->isVisibleTo(&page));
        EXPECT_EQ(chart.measurementMode(), c.modeShown);
        EXPECT_EQ(ui.dualScan->isChecked(), c.modeShown == 2);
        EXPECT_EQ(ui.singleScan->isChecked(), c.modeShown == 1);
        if (c.filter)
            picture(page, "measure-spectrel-uv-cut-modes.png");
        prompts.texts.clear();
        ui.spotMode->click();
        settle();
        client.tick();
        settle();
        EXPECT_EQ(chart.measurementMode(), 3);
        EXPECT_EQ(simulated.record().mode, c.spotMode);
        EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join('\n').toStdString();
        page.hide();
        settle();
        simulated.unplug();
        settle();
        chart.clearPatches();
    }
}

// A calibration failure is said only for a calibration asked for. An instrument that wants
// calibrating again (after Dual scan was chosen over a measured chart, after the light was
// measured on the Lighting step of the OBC road) has the page ask for its white tile, no row; a
// reading refused meanwhile because it is not calibrated leaves the page asking for Calibrate.
// A Calibrate that fails is said to.
TEST_F(InstrumentPagesTest, ACalibrationFailureIsSaidOnlyForACalibrationAskedFor)
{
    const QString failed = QStringLiteral("Device failed to calibrate. Please clean the white tile and try again");
    const QString instruction = QStringLiteral("Open the protective slider for the white reference tile and place the "
                                               "Spectrel 2 device over it. Press \"Calibrate\" to begin calibration");
    const struct {
        const char* road;
        eWorkflowType workflow;
    } roads[] = {
        { "Dual scan chosen over a measured chart", eWorkflowPrinterProfilePro },
        { "the light measured on the Lighting step", eWorkflowPrinterProfileOBC },
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        WorkflowModel::setCurrentWorkflowType(road.workflow, 1);
        chart.clearMeasurements();
        layOutHandHeldChart(chart, 36);
        chart.setTitleString(QStringLiteral("Calibration chart"));
        // Printed as the page lays the chart out when it shows.
        model->updateChartLayout();
        model->updateView(false);
        PrintedInTheScene printed(chart);
        ASSERT_TRUE(printed.placed);
        SimulatedInstrument& handHeld = instrument(
            "Spectrel", std::string("/sim/asked/") + (road.workflow == eWorkflowPrinterProfileOBC ? "obc" : "pro"));
        handHeld.useSceneFile(Host::HostScene::sceneFilePath().toStdString());
        handHeld.setFollowsAsks(true);
        InstrumentClient& client = *m_clients.back();
        const auto tickUntil = [&](const std::function<bool()>& done) {
            return pumpUntil(
                [&] {
                    client.tick();
                    QApplication::processEvents();
                    return done();
                },
                30000);
        };
        HandHeldPage page(model.get());
        page.resize(1200, 800);
        const auto shown = [&page](const char* name) {
            auto* label = page.findChild<QLabel*>(QLatin1String(name));
            return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
        };
        if (road.workflow == eWorkflowPrinterProfileOBC) {
            // As the Lighting step leaves it: in ambient mode, its calibration cleared.
            handHeld.setMode(ZevrinDevice::kZVDeviceModeSpotAmbientLight);
            handHeld.setCalibrationStatus(0);
            handHeld.plug();
            page.show();
            ASSERT_TRUE(tickUntil([] { return spectrel().currentStep() == 2; })) << spectrel().currentStep();
        } else {
            handHeld.setMode(ZevrinDevice::kZVDeviceModeScanningReflectance);
            handHeld.plug();
            page.show();
            settle();
            page.widgets().calibrateButton->click();
            ASSERT_TRUE(tickUntil([&] { return chart.hasAnyMeasurement(); }));
            prompts.answers = { QMessageBox::Yes };
            page.widgets().dualScan->click();
            ASSERT_TRUE(tickUntil([] {
                return spectrel().mode() == ZevrinDevice::kZVDeviceModeScanningReflectanceDual
                    && spectrel().currentStep() == 4;
            }));
            // The instrument wants its white tile again for the new mode.
            handHeld.setCalibrationStatus(0);
            ASSERT_TRUE(tickUntil([] { return spectrel().currentStep() == 2; })) << spectrel().currentStep();
        }
        settle();
        EXPECT_EQ(shown("lblTitle"), QStringLiteral("Device not calibrated"));
        EXPECT_EQ(shown("lblStatusMessage"), instruction);
        const std::optional<Instruments::SceneAsk> asked = PrintedInTheScene::lastAsk();
        EXPECT_TRUE(!asked || asked->action == Instruments::SceneAsk::Action::None)
            << "a row is asked for while the instrument wants calibrating";

        // A reading refused for want of a calibration is none that failed.
        Instruments::SensorPlacement onRow;
        onRow.target = Instruments::SensorPlacement::Target::Patch;
        handHeld.placeSensor(onRow);
        handHeld.pressMeasureButton();
        settle();
        EXPECT_EQ(shown("lblTitle"), QStringLiteral("Device not calibrated"));
        EXPECT_NE(shown("lblStatusMessage"), failed);
        EXPECT_EQ(shown("lblStatusMessage"), instruction);

        // The user's Calibrate that fails is said to have failed.
        handHeld.scriptNextAnswer({ Instruments::SimScript::Kind::FailWithCode, 11 });
        page.widgets().calibrateButton->click();
        settle();
        EXPECT_EQ(shown("lblStatusMessage"),
            QStringLiteral("...error during calibration. Make sure the white tile protector is in the open position "
                           "and white tile is clean."));
        page.hide();
        settle();
        handHeld.unplug();
        settle();
    }
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, 1);
}

namespace {

// The engine's CMYK chart of 1,617 patches and a few more, shuffled as a chart's layout spreads
// them, on two full sheets of 29 rows of 28 patches for the instrument (the sheet reader unless
// told).
void layOutTwoSheetReaderChart(TestChartInfo& chart, const QString& title, int device = 5)
{
    KLStatus status = KL_FAILURE;
    ZVInkLimitRef limit = ZVInkLimitCreate(kZVColorSpaceCMYK, 400, &status);
    int count = 0;
    ZVColorRef* colors = ZVChartCreate(12, limit, &count, &status);
    ZVInkLimitRelease(limit);
    std::vector<QVector<double>> values;
    for (int i = 0; i < count; ++i) {
        QVector<double> c(int(ZVColorGetNumberOfCoordinates(colors[i], &status)));
        ZVColorGetCoordinates(colors[i], c.data(), &status);
        values.push_back(c);
    }
    ZVReleaseChart(colors, unsigned(count));
    const int rows = 29, columns = 28, perSheet = rows * columns;
    for (int i = int(values.size()); i < 2 * perSheet; ++i)
        values.push_back(cmykOf(i));
    values.resize(size_t(2 * perSheet));
    unsigned seed = 2033u;
    for (size_t i = values.size() - 1; i > 0; --i) {
        seed = seed * 1103515245u + 12345u;
        std::swap(values[i], values[(seed >> 8) % (i + 1)]);
    }
    chart.setColorSpace(1);
    chart.setMeasurementDevice(device);
    chart.setNumberPatchRows(rows);
    chart.setNumberPatchColumns(columns);
    chart.setNumberPatchPages(2);
    if (device == 1)
        chart.setRowsPerPage({ rows, rows });
    // The table is sent one Measure per row.
    if (device == 2)
        chart.setMeasurementPerPatch(1);
    chart.setMeasurementMode(1);
    chart.setTitleString(title);
    chart.setPatchSizeWidthValue(7);
    chart.setPatchSizeHeightValue(7);
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < 2 * perSheet; ++i) {
        ZVCT::Patch patch;
        patch.setPatchNumber(i + 1);
        patch.addTargetColor(new ZVCT::CmykColorValue(values[size_t(i)]));
        patch.location().page = i / perSheet + 1;
        patch.location().row = (i % perSheet) / columns;
        patch.location().column = i % columns;
        patches.append(patch);
    }
    chart.clearPatches();
    chart.setPatches(patches, QStringLiteral("All"));
}

// The chart's printer profile, built by the engine as the ICC Profile page has it built.
bool buildPrinterProfile(
    const QString& built, ProfileSettingsInfo& settings, LightingInfo& lighting, TestChartInfo& chart, KLStatus& status)
{
    installProfileBuild();
    WorkflowPages::instance().measurementChart = &chart;
    const bool made
        = KaleonSDKWrapper::instance()->createPrinterProfile(built, settings, lighting, chart, chart.patches(), status);
    WorkflowPages::instance().measurementChart = nullptr;
    ProfileBuildThread::setFactory(nullptr);
    installPrinterProfileFiles(nullptr);
    return made;
}

struct Agreement {
    double mean = 0, max = 0;
    int values = 0;
};

// Device values to Lab D50, relative colorimetric, through the profile and through the scene's
// printer in the condition (M2 unless told), the truth taken relative to its own paper white: the
// mean and largest ΔE00 over 500 random device values, the same each run.
Agreement againstTheScenesPrinter(
    const QString& profilePath, Instruments::Illumination condition = Instruments::Illumination::M2)
{
    Agreement out;
    Instruments::Scene scene;
    std::string error;
    if (!Instruments::readSceneFile(Host::HostScene::sceneFilePath().toStdString(), scene, error)) {
        ADD_FAILURE() << "the scene: " << error;
        return out;
    }
    cmsHPROFILE made = cmsOpenProfileFromFile(profilePath.toLocal8Bit().constData(), "r");
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab = made
        ? cmsCreateTransform(made, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE)
        : nullptr;
    Instruments::VirtualPrinter printer;
    Instruments::PatchReading paper;
    if (toLab && printer.conditionReading(scene, "CMYK", { 0, 0, 0, 0 }, condition, paper, error)) {
        const cmsCIELab paperLab { paper.lab[0], paper.lab[1], paper.lab[2] };
        cmsCIEXYZ white;
        cmsLab2XYZ(cmsD50_XYZ(), &white, &paperLab);
        unsigned seed = 500;
        for (int i = 0; i < 500; ++i) {
            double device[4];
            for (double& c : device) {
                seed = seed * 1103515245u + 12345u;
                c = double((seed >> 8) % 10001) / 100.0;
            }
            cmsCIELab ours;
            cmsDoTransform(toLab, device, &ours, 1);
            Instruments::PatchReading truth;
            if (!printer.conditionReading(scene, "CMYK", { device, device + 4 }, condition, truth, error))
                break;
            const cmsCIELab absolute { truth.lab[0], truth.lab[1], truth.lab[2] };
            cmsCIEXYZ xyz;
            cmsLab2XYZ(cmsD50_XYZ(), &xyz, &absolute);
            const cmsCIEXYZ relative { xyz.X * cmsD50_XYZ()->X / white.X, xyz.Y * cmsD50_XYZ()->Y / white.Y,
                xyz.Z * cmsD50_XYZ()->Z / white.Z };
            cmsCIELab expected;
            cmsXYZ2Lab(cmsD50_XYZ(), &expected, &relative);
            const double e = cmsCIE2000DeltaE(&ours, &expected, 1, 1, 1);
            out.mean += e;
            out.max = std::max(out.max, e);
            ++out.values;
        }
    }
    if (out.values)
        out.mean /= out.values;
    if (toLab)
        cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
    if (made)
        cmsCloseProfile(made);
    return out;
}

} // namespace

// The sheet reader gives each sheet out once read, so every Measure asks for its page's sheet:
// both sheets read, the workflow saved and opened again, page 1 measured again holds page 1's
// readings and the profile built from the chart is the scene's printer. A sheet left in the
// reader for another page is asked about as on the scanning table: Cancel keeps nothing of it, OK
// reads it. Before, the reader kept page 2's sheet and read it into page 1 without a word: this
// chart's profile was 51 / 95 ΔE00 off the printer.
TEST_F(InstrumentPagesTest, TheSheetReaderMeasuresTheSheetOfThePageItAsksForAfterTheWorkflowIsOpened)
{
    const QString title = QStringLiteral("Reader chart 1624 Patches");
    layOutTwoSheetReaderChart(chart, title);
    model->updatePatchLocations();
    const QList<QVector<double>> reference = referenceLab(chart);
    ASSERT_EQ(reference.size(), chart.patches().size());
    auto* reader = dynamic_cast<Instruments::SimulatedSheetra*>(&instrument("Sheetra", "/sim/reopened/sheetra"));
    ASSERT_NE(reader, nullptr);
    reader->useSceneFile(Host::HostScene::sceneFilePath().toStdString());
    reader->setFollowsAsks(true);
    InstrumentClient& client = *m_clients.back();
    PrintedInTheScene printed(chart);
    ASSERT_TRUE(printed.placed);
    const auto inReader = [reader] { return reader->record().attribute(V::kAttrIsChartInDevice)->text == "YES"; };
    // The hand follows the page until the condition holds.
    const auto tickedUntil = [&](const std::function<bool()>& done, const QLabel& line) {
        return pumpUntil(
                   [&] {
                       client.tick();
                       QApplication::processEvents();
                       return done();
                   },
                   120000)
            ? ::testing::AssertionSuccess()
            : ::testing::AssertionFailure() << line.text().toStdString() << "\n"
                                            << prompts.texts.join('\n').toStdString();
    };
    // Each page's readings are its own sheet's: within 0.05 ΔE00 of the printer's colour of its patch.
    const auto ownSheetsReadings = [&](int page) {
        TestChartInfo onPage;
        QList<ZVCT::Patch> patches;
        QList<QVector<double>> expected;
        for (int i = 0; i < chart.patches().size(); ++i)
            if (chart.patches()[i].location().page == page) {
                patches.append(chart.patches()[i]);
                expected.append(reference[i]);
            }
        onPage.setPatches(patches, QStringLiteral("All"));
        int measured = 0;
        const double worst = worstDifference(onPage, expected, measured);
        onPage.clearPatches();
        return measured == patches.size() ? worst : 1e9;
    };

    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString file = files.filePath(QStringLiteral("Reader.pwxf"));
    {
        ReaderPage page(model.get());
        QSignalSpy green(&page, &MeasurementViewBase::sgWorkflowStepSetGreen);
        page.resize(1200, 800);
        page.show();
        reader->plug();
        settle();
        client.tick(); // the hand's first look
        settle();
        page.widgets().measureButton->click();
        ASSERT_TRUE(tickedUntil(
            [&] { return page.currentPage() == 2 && sheetra().currentStep() == 305; }, *page.widgets()._messageLabel));
        EXPECT_FALSE(inReader()) << "page 1's sheet stays in the reader";
        page.widgets().measureButton->click();
        ASSERT_TRUE(tickedUntil([&] { return !green.isEmpty(); }, *page.widgets()._messageLabel));
        EXPECT_TRUE(green.last().at(1).toBool());
        EXPECT_FALSE(inReader()) << "page 2's sheet stays in the reader";
        EXPECT_LT(ownSheetsReadings(1), 0.05);
        EXPECT_LT(ownSheetsReadings(2), 0.05);
        page.hide();
        settle();
    }

    // Save Workflow, and the workflow opened again.
    installPrinterWorkflowFiles();
    Cxf3PatchSetFile1_1::setWorkflowModelReceiver([](const QMap<QString, QString>&) { return true; });
    OBCInfo obc;
    TestChartWrapper generator;
    OBCParametersModel obcModel(CxfWrapper::getInstance(), &generator, &chart, &obc);
    WorkflowPages::instance().obcParametersModel = &obcModel;
    WorkflowPages::instance().measurementChart = &chart;
    ProfileSettingsInfo settings;
    settings.setDefaults(true);
    settings.setColorSpace(1);
    LightingInfo lighting;
    lighting.setStandardIlluminant(kZVIlluminantD50);
    {
        CreateProfileWorkflowModel workflow(&chart, &obc, &settings, &lighting, model.get(), CxfWrapper::getInstance());
        QMap<QString, QString> attributes { { QStringLiteral("WorkflowType"), QStringLiteral("6") } };
        ASSERT_TRUE(workflow.saveWorkflow(file, attributes)) << lines.take().join('\n').toStdString();
        chart.clearPatches();
        PrinterQAInfo qa;
        ASSERT_TRUE(workflow.loadWorkflow(file, &qa, attributes)) << lines.take().join('\n').toStdString();
    }
    Cxf3PatchSetFile1_1::setWorkflowModelReceiver(nullptr);
    WorkflowPages::instance().obcParametersModel = nullptr;
    WorkflowPages::instance().measurementChart = nullptr;
    ASSERT_EQ(chart.patches().size(), reference.size());
    ASSERT_TRUE(chart.hasMeasurements());

    ReaderPage page(model.get());
    QSignalSpy green(&page, &MeasurementViewBase::sgWorkflowStepSetGreen);
    page.resize(1200, 800);
    page.show();
    settle();
    ASSERT_EQ(page.currentPage(), 1);
    prompts.texts.clear();
    prompts.answers = { QMessageBox::Yes };
    page.widgets().measureButton->click();
    settle();
    EXPECT_TRUE(prompts.shown(QStringLiteral("Measure page 1 again?"))) << prompts.texts.join('\n').toStdString();
    // Measure asks for the page's sheet.
    ASSERT_EQ(sheetra().currentStep(), 301) << page.widgets()._messageLabel->text().toStdString();
    EXPECT_EQ(page.widgets()._messageLabel->text(),
        QStringLiteral("Please insert test chart paper in device to start measurement"));
    std::optional<Instruments::SceneAsk> asked = PrintedInTheScene::lastAsk();
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->action, Instruments::SceneAsk::Action::Sheet);
    EXPECT_EQ(asked->page, 1);
    // Every page holds readings again: the chart is finished, no other sheet is asked for.
    ASSERT_TRUE(tickedUntil([&] { return !green.isEmpty(); }, *page.widgets()._messageLabel));
    settle();
    EXPECT_TRUE(green.last().at(1).toBool());
    EXPECT_EQ(page.currentPage(), 1);
    EXPECT_EQ(page.widgets()._messageLabel->text(),
        QStringLiteral("Measurement completed successfully. Double Click to view Patch Data."));
    EXPECT_LT(ownSheetsReadings(1), 0.05) << "page 1 holds another sheet's readings";
    EXPECT_LT(ownSheetsReadings(2), 0.05);
    EXPECT_FALSE(prompts.shown(QStringLiteral("differ significantly"))) << prompts.texts.join('\n').toStdString();

    // The profile of the chart against the scene's printer.
    chart.setSelectedMeasurementCondition(eIlluminationM2);
    const QString built = files.filePath(QStringLiteral("Reader.icc"));
    KLStatus status = -1;
    const bool made = buildPrinterProfile(built, settings, lighting, chart, status);
    ASSERT_TRUE(made) << "status " << status << "\n" << lines.take().join('\n').toStdString();
    const Agreement figures = againstTheScenesPrinter(built);
    ASSERT_EQ(figures.values, 500);
    std::cout << "the sheet reader's chart, measured again after the workflow was opened: the profile against the "
                 "scene's printer in M2, 500 device values, relative colorimetric: mean dE00 "
              << figures.mean << ", max " << figures.max << std::endl;
    EXPECT_LE(figures.mean, 0.3);
    EXPECT_LE(figures.max, 2.0);

    // The user turns to page 2 and lays its sheet in, then turns back to page 1: the page asks for
    // its sheet, the hand takes the other out and lays page 1's in, and Measure reads it.
    page.widgets()._pageForwardButton->click();
    settle();
    reader->insertChart(title.toStdString(), std::string(), 2);
    ASSERT_TRUE(tickedUntil(inReader, *page.widgets()._messageLabel));
    page.widgets()._pageBackButton->click();
    settle();
    asked = PrintedInTheScene::lastAsk();
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->action, Instruments::SceneAsk::Action::Sheet);
    EXPECT_EQ(asked->page, 1) << "turned back to page 1 over page 2's sheet, the page asks for none";
    ASSERT_TRUE(tickedUntil([&] { return !reader->handHasAskDue(); }, *page.widgets()._messageLabel));
    prompts.texts.clear();
    prompts.answers = { QMessageBox::Yes };
    const int marks = green.size();
    page.widgets().measureButton->click();
    ASSERT_TRUE(tickedUntil([&] { return green.size() > marks; }, *page.widgets()._messageLabel));
    settle();
    EXPECT_FALSE(prompts.shown(QStringLiteral("differ significantly"))) << prompts.texts.join('\n').toStdString();
    EXPECT_LT(ownSheetsReadings(1), 0.05);

    // The hand no longer follows: page 2's sheet laid in stays when the user turns back to page 1,
    // the reader reads it, and the colour question comes. Cancel keeps nothing of it.
    reader->setFollowsAsks(false);
    page.widgets()._pageForwardButton->click();
    settle();
    reader->insertChart(title.toStdString(), std::string(), 2);
    ASSERT_TRUE(tickedUntil(inReader, *page.widgets()._messageLabel));
    page.widgets()._pageBackButton->click();
    settle();
    ASSERT_EQ(page.currentPage(), 1);
    prompts.texts.clear();
    prompts.answers = { QMessageBox::Yes, QMessageBox::Cancel };
    page.widgets().measureButton->click();
    ASSERT_TRUE(tickedUntil([] { return sheetra().currentStep() == 1; }, *page.widgets()._messageLabel));
    settle();
    EXPECT_EQ(prompts.texts.filter(QStringLiteral("The test chart colors differ significantly")).size(), 1)
        << prompts.texts.join('\n').toStdString();
    EXPECT_LT(ownSheetsReadings(1), 0.05) << "the refused sheet's readings kept";
    EXPECT_LT(ownSheetsReadings(2), 0.05);
    EXPECT_EQ(page.widgets()._messageLabel->text(),
        QStringLiteral("Measurement canceled: the readings of page 1 were not kept. Make sure that page 1 of this test "
                       "chart is in the reader and press \"Measure\" to measure it again."));
    EXPECT_EQ(page.currentPage(), 1);
    EXPECT_FALSE(inReader());
    EXPECT_TRUE(page.widgets().measureButton->isEnabled());

    // OK reads it: page 1 holds the other sheet's readings, as the user chose.
    prompts.texts.clear();
    prompts.answers = { QMessageBox::Yes, QMessageBox::Ok };
    page.widgets().measureButton->click();
    settle();
    ASSERT_EQ(sheetra().currentStep(), 301);
    reader->insertChart(title.toStdString(), std::string(), 2);
    ASSERT_TRUE(tickedUntil([&] { return sheetra().currentStep() == 305; }, *page.widgets()._messageLabel));
    settle();
    EXPECT_EQ(prompts.texts.filter(QStringLiteral("The test chart colors differ significantly")).size(), 1)
        << prompts.texts.join('\n').toStdString();
    EXPECT_GT(ownSheetsReadings(1), 5.0) << "the sheet kept at OK was not read";
    page.hide();
    settle();
}

namespace {

// The pages of a chart measured out of order on each instrument: page 2 first, then page 1.
struct AnyOrderRoad {
    const char* name;
    int device; // the chart's measurement device
    const char* what; // the simulated instrument
    QString nextSheetLine; // what the page says once page 2 is read
    QString condition; // the chart's measurement condition, as the workflow file names it
};

void PrintTo(const AnyOrderRoad& road, std::ostream* out)
{
    *out << road.name;
}

Instruments::Illumination sceneCondition(int condition)
{
    switch (condition) {
    case eIlluminationM0:
        return Instruments::Illumination::M0;
    case eIlluminationM1:
        return Instruments::Illumination::M1;
    default:
        return Instruments::Illumination::M2;
    }
}

} // namespace

class PagesInAnyOrderTest : public InstrumentPagesTest, public ::testing::WithParamInterface<AnyOrderRoad> { };

// Page 2 measured first says nothing of a finished chart, ticks nothing and asks for page 1; page 1
// then finishes it: ticked, its measurement condition kept, each page holding its own sheet's
// readings, and the profile built from it in that condition is the scene's printer. A page (the
// hand-held's whole chart) measured again finishes it again. Before, page 2
// alone said "Measurement completed successfully" and ticked the step on the sheet reader, page 1
// then asked for page 2 again, and the chart's condition was Unknown: no profile.
TEST_P(PagesInAnyOrderTest, PageTwoThenPageOneFinishesTheChartOnlyWhenBothAreRead)
{
    const AnyOrderRoad& road = GetParam();
    const QString title = QStringLiteral("Any order %1").arg(QLatin1String(road.name));
    layOutTwoSheetReaderChart(chart, title, road.device);
    model->updatePatchLocations();
    const int perPage = chart.patches().size() / 2;
    const QList<QVector<double>> reference = referenceLab(chart);
    ASSERT_EQ(reference.size(), chart.patches().size());
    const std::string path = std::string("/sim/anyorder/") + road.name;
    SimulatedInstrument& device
        = std::string(road.what) == "Railvo" ? *readyTable(path.c_str()) : instrument(road.what, path);
    device.useSceneFile(Host::HostScene::sceneFilePath().toStdString());
    device.setFollowsAsks(true);
    if (road.device == 1)
        device.setMode(ZevrinDevice::kZVDeviceModeScanningReflectance);
    InstrumentClient& client = *m_clients.back();
    PrintedInTheScene printed(chart);
    ASSERT_TRUE(printed.placed);

    std::unique_ptr<MeasurementViewBase> shown;
    if (road.device == 5)
        shown = std::make_unique<ReaderPage>(model.get());
    else if (road.device == 2)
        shown = std::make_unique<TablePage>(model.get());
    else
        shown = std::make_unique<HandHeldPage>(model.get());
    MeasurementViewBase& page = *shown;
    Ui::MeasurementForm& form = page.form();
    QSignalSpy green(&page, &MeasurementViewBase::sgWorkflowStepSetGreen);
    page.resize(1200, 800);
    page.show();
    settle();
    device.plug();
    settle();
    client.tick(); // the hand's first look
    settle();
    // What the page said, each line once in a row.
    QStringList said;
    const auto tickedUntil = [&](const std::function<bool()>& done) {
        return pumpUntil(
                   [&] {
                       client.tick();
                       QApplication::processEvents();
                       const QString line = form._messageLabel->text();
                       if (said.isEmpty() || said.last() != line)
                           said << line;
                       return done();
                   },
                   120000)
            ? ::testing::AssertionSuccess()
            : ::testing::AssertionFailure() << form._messageLabel->text().toStdString() << "\n"
                                            << prompts.texts.join('\n').toStdString();
    };
    const auto ticked = [&] {
        return std::any_of(
            green.cbegin(), green.cend(), [](const QList<QVariant>& mark) { return mark.at(1).toBool(); });
    };
    // The page's sheet read and the instrument back at rest.
    const auto sheetEnded = [&](int sheet) {
        if (measuredOnPage(chart, sheet) != perPage)
            return false;
        if (road.device == 5)
            return sheetra().currentStep() == 305 || sheetra().currentStep() == 1;
        if (road.device == 2)
            return railvo().currentStep() != 105 && !form._messageLabel->text().isEmpty();
        return true;
    };
    // Measure, or for the hand-held the calibration its row asks start from.
    const auto measure = [&] {
        if (road.device == 1)
            form.calibrateButton->click();
        else
            form.measureButton->click();
    };

    form._pageForwardButton->click();
    settle();
    ASSERT_EQ(page.currentPage(), 2);
    measure();
    ASSERT_TRUE(tickedUntil([&] { return sheetEnded(2); }));
    settle();
    // The hand-held counts the rows on their page: page 2's first row is its row 1, not the chart's 30th.
    const auto rowsSaid = [&](int sheet) {
        QList<int> rows;
        const QRegularExpression asked(QStringLiteral("^Measuring row (\\d+) on page %1$").arg(sheet));
        for (const QString& line : qAsConst(said)) {
            const QRegularExpressionMatch match = asked.match(line);
            if (match.hasMatch())
                rows << match.captured(1).toInt();
        }
        return rows;
    };
    if (road.device == 1) {
        const QList<int> rows = rowsSaid(2);
        EXPECT_TRUE(rows.contains(1) && rows.contains(29)) << said.join('\n').toStdString();
        EXPECT_TRUE(std::all_of(rows.cbegin(), rows.cend(), [](int row) { return row >= 1 && row <= 29; }))
            << said.join('\n').toStdString();
    }
    said.clear();
    EXPECT_EQ(measuredOnPage(chart, 1), 0);
    EXPECT_FALSE(ticked()) << "ticked with page 1 unmeasured";
    EXPECT_EQ(form._messageLabel->text(), road.nextSheetLine);
    EXPECT_EQ(page.currentPage(), 1) << "the next page asked for is not the one without readings";
    const std::optional<Instruments::SceneAsk> asked = PrintedInTheScene::lastAsk();
    ASSERT_TRUE(asked.has_value());
    if (road.device == 5) {
        EXPECT_EQ(asked->action, Instruments::SceneAsk::Action::Sheet);
        EXPECT_EQ(asked->page, 1);
    } else if (road.device == 1) {
        EXPECT_EQ(asked->action, Instruments::SceneAsk::Action::Row);
        EXPECT_EQ(asked->page, 1);
        EXPECT_EQ(asked->row, 0);
    }

    // Page 1: the hand-held goes on with its rows by itself.
    if (road.device != 1) {
        ASSERT_TRUE(form.measureButton->isEnabled()) << form._messageLabel->text().toStdString();
        form.measureButton->click();
    }
    ASSERT_TRUE(tickedUntil([&] { return ticked() && sheetEnded(1); }));
    settle();
    if (road.device == 1) {
        const QList<int> rows = rowsSaid(1);
        EXPECT_TRUE(rows.contains(29)) << said.join('\n').toStdString();
        EXPECT_TRUE(std::all_of(rows.cbegin(), rows.cend(), [](int row) { return row >= 1 && row <= 29; }))
            << said.join('\n').toStdString();
    }
    EXPECT_TRUE(green.last().at(1).toBool());
    EXPECT_EQ(form._messageLabel->text(),
        QStringLiteral("Measurement completed successfully. Double Click to view Patch Data."));
    EXPECT_EQ(measuredOnPage(chart, 2), perPage);
    const int condition = chart.selectedMeasurementCondition();
    EXPECT_EQ(chart.toAttributeMap().value(QStringLiteral("SelectedMeasurementCondition")), road.condition);
    ASSERT_TRUE(chart.hasMeasurementsForCondition(eIlluminationMode(condition)))
        << "not measured completely in its measurement condition " << condition;
    int measured = 0;
    EXPECT_LT(worstDifference(chart, reference, measured, eIlluminationMode(condition)), 0.05)
        << "a page holds another sheet's readings";
    EXPECT_EQ(measured, chart.patches().size());
    EXPECT_FALSE(prompts.shown(QStringLiteral("differ significantly"))) << prompts.texts.join('\n').toStdString();

    // Measured again, agreed: page 2 on the sheet reader and the table finishes the chart at once;
    // the hand-held's whole chart goes through both pages again. The chart stays ticked in its
    // condition.
    const int marks = green.size();
    prompts.answers = { QMessageBox::Yes };
    if (road.device == 1) {
        QStringList lines;
        form.calibrateButton->click();
        ASSERT_TRUE(tickedUntil([&] {
            const QString line = form._messageLabel->text();
            if (lines.isEmpty() || lines.last() != line)
                lines << line;
            return green.size() > marks;
        }));
        EXPECT_TRUE(lines.contains(QStringLiteral("Page 1 of 2 completed. Continue with test chart page 2")))
            << lines.join('\n').toStdString();
    } else {
        form._pageForwardButton->click();
        settle();
        ASSERT_EQ(page.currentPage(), 2);
        form.measureButton->click();
        ASSERT_TRUE(tickedUntil([&] { return green.size() > marks && sheetEnded(2); }));
        EXPECT_EQ(page.currentPage(), 2);
    }
    settle();
    EXPECT_TRUE(prompts.shown(QStringLiteral(" again?"))) << prompts.texts.join('\n').toStdString();
    EXPECT_TRUE(green.last().at(1).toBool());
    EXPECT_EQ(form._messageLabel->text(),
        QStringLiteral("Measurement completed successfully. Double Click to view Patch Data."));
    EXPECT_EQ(chart.selectedMeasurementCondition(), condition);
    EXPECT_LT(worstDifference(chart, reference, measured, eIlluminationMode(condition)), 0.05);
    EXPECT_EQ(measured, chart.patches().size());
    picture(page, (std::string("measure-any-order-") + road.name + ".png").c_str());
    page.hide();
    settle();

    // The profile of the chart in its own condition against the scene's printer in it.
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    ProfileSettingsInfo settings;
    settings.setDefaults(true);
    settings.setColorSpace(1);
    LightingInfo lighting;
    lighting.setStandardIlluminant(kZVIlluminantD50);
    const QString built = files.filePath(QStringLiteral("AnyOrder.icc"));
    KLStatus status = -1;
    const bool made = buildPrinterProfile(built, settings, lighting, chart, status);
    ASSERT_TRUE(made) << "status " << status << "\n" << lines.take().join('\n').toStdString();
    const Agreement figures = againstTheScenesPrinter(built, sceneCondition(condition));
    ASSERT_EQ(figures.values, 500);
    std::cout << road.name << ", page 2 then page 1: the profile in "
              << chart.toAttributeMap().value(QStringLiteral("SelectedMeasurementCondition")).toStdString()
              << " against the scene's printer, 500 device values, relative colorimetric: mean dE00 " << figures.mean
              << ", max " << figures.max << std::endl;
    EXPECT_LE(figures.mean, 0.3);
    EXPECT_LE(figures.max, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Instruments, PagesInAnyOrderTest,
    ::testing::Values(AnyOrderRoad { "reader", 5, "Sheetra",
                          QStringLiteral("Please insert page 1 into device and press \"Measure\" to continue..."),
                          QStringLiteral("UV excluded [M2]") },
        AnyOrderRoad { "table", 2, "Railvo",
            QStringLiteral("Please place page 1 on the Railvo table and press \"Measure\" to continue..."),
            QStringLiteral("UV excluded [M2]") },
        AnyOrderRoad { "handheld", 1, "Spectrel",
            QStringLiteral("Page 2 of 2 completed. Continue with test chart page 1"),
            QStringLiteral("UV included [M0]") }),
    [](const ::testing::TestParamInfo<AnyOrderRoad>& info) { return std::string(info.param.name); });
