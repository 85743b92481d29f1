// The printer Lighting step's "Measure...": the spectrophotometer's illuminant measurement page,
// embedded by start-up's maker, measures the room's light with the simulated hand-held; a kept
// reading becomes the viewing illuminant "From Measurement".
#include "InstrumentControllerTestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>

#include "ChromaticityWidget.h"
#include "CxfWrapper.h"
#include "DeviceDisplayMeasurementBase.h"
#include "Host/HostScene.h"
#include "Instruments/VirtualScene.h"
#include "LightingInfo.h"
#include "LightingParametersModel.h"
#include "LightingParametersView.h"
#include "SpectralCurvePlot.h"
#include "VelquorImages.h"
#include "WorkflowFactory.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"

namespace {

using namespace ControllerTesting;

template <typename Widget = QWidget> Widget* childOf(QWidget* root, const char* name)
{
    return root ? root->findChild<Widget*>(QLatin1String(name)) : nullptr;
}

QString shownPage(QWidget* root, const char* stack)
{
    auto* stacked = childOf<QStackedWidget>(root, stack);
    return stacked && stacked->currentWidget() ? stacked->currentWidget()->objectName() : QString();
}

class LightingMeasurementTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        ensureVelquorImages();
        WorkflowSettings::instance()->setNeedToClearCalibration(false);
        WorkflowSettings::instance()->setLastIlluminantSelectionFile(QStringLiteral("None"));
        QDir(LightingParametersModel::ambientFolder()).removeRecursively();
        QDir().mkpath(LightingParametersModel::ambientFolder());
    }
    void TearDown() override
    {
        LightingParametersView::setIlluminantMeasurementMaker(nullptr);
        QDir(LightingParametersModel::ambientFolder()).removeRecursively();
        ControllerTest::TearDown();
    }
    // The hand-held in the room: 500 lx of daylight.
    SimulatedInstrument& handHeldInTheRoom()
    {
        Instruments::Scene scene = testScene();
        scene.ambient.illuminance = 500;
        scene.ambient.x = 0.3127;
        scene.ambient.y = 0.3290;
        SimulatedInstrument& sim = instrument("Spectrel", "/sim/lighting-measure");
        sim.useScene(scene);
        Instruments::SensorPlacement room;
        room.target = Instruments::SensorPlacement::Target::Ambient;
        sim.placeSensor(room);
        sim.plug();
        pump();
        return sim;
    }
    // The hand-held on the scene file the program writes, following the asks of the page it serves.
    SimulatedInstrument& handOnTheSceneFile(const std::string& path)
    {
        SimulatedInstrument& hand = instrument("Spectrel", path);
        hand.useSceneFile(Host::HostScene::sceneFilePath().toStdString());
        hand.setFollowsAsks(true);
        hand.plug();
        pump();
        return hand;
    }
    // Waits for done while the last plugged instrument's client is ticked, as the program's loop ticks it.
    bool pumpTicking(const std::function<bool()>& done)
    {
        InstrumentClient& client = *m_clients.back();
        return pumpUntil(
            [&] {
                client.tick();
                QApplication::processEvents();
                return done();
            },
            60000);
    }
    // The Lighting page as the user reaches a measurement: the source "measure" chosen and the
    // device calibrated.
    struct LightingPage {
        LightingInfo lighting;
        LightingParametersModel model { CxfWrapper::getInstance(), nullptr, &lighting };
        std::unique_ptr<LightingParametersView> page;
        QWidget* measurement = nullptr;
    };
    void openCalibratedLightingPage(LightingPage& shown)
    {
        shown.page = std::make_unique<LightingParametersView>(&shown.model, nullptr, 2);
        shown.page->resize(900, 560);
        shown.page->show();
        pump();
        shown.measurement = shown.page->measurementPage();
        ASSERT_NE(shown.measurement, nullptr);
        auto* sources = childOf<QComboBox>(shown.page.get(), "cbIlluminantType");
        sources->setCurrentIndex(3);
        emit sources->activated(3);
        ASSERT_TRUE(
            pumpTicking([&] { return shownPage(shown.measurement, "deviceStackedWidget") == "calibrationPage"; }));
        childOf<QPushButton>(shown.measurement, "calibrateButton")->click();
    }
};

TEST_F(LightingMeasurementTest, AKeptMeasurementIsTheIlluminantFromMeasurement)
{
    installIlluminantMeasurementPage();
    handHeldInTheRoom();
    LightingInfo lighting;
    LightingParametersModel model(CxfWrapper::getInstance(), nullptr, &lighting);
    auto page = std::make_unique<LightingParametersView>(&model, nullptr, 2);
    page->resize(900, 560);
    page->show();
    pump();
    QWidget* measurement = page->measurementPage();
    ASSERT_NE(measurement, nullptr);
    EXPECT_EQ(measurement->parentWidget(), childOf(page.get(), "devicePage"));
    EXPECT_EQ(childOf(page.get(), "deviceStatusLabel"), nullptr) << "the instrument's own status is shown";
    ASSERT_TRUE(page->sourceTypes()->item(3)->isEnabled());

    const QVector<double> d50 = model.currentIlluminant().spectralCurve.coordinates();
    QSignalSpy locked(page.get(), &LightingParametersView::sgMeasurementInProgress);
    auto* sources = childOf<QComboBox>(page.get(), "cbIlluminantType");
    ASSERT_NE(sources, nullptr);
    sources->setCurrentIndex(3);
    emit sources->activated(3);
    EXPECT_EQ(shownPage(page.get(), "illuminantStackedWidget"), QStringLiteral("devicePage"));
    EXPECT_EQ(shownPage(page.get(), "stackedWidget"), QStringLiteral("deviceStatusPage"));
    ASSERT_EQ(locked.count(), 1);
    EXPECT_TRUE(locked.at(0).at(0).toBool());

    // Not calibrated yet: the page asks for the dark calibration, then measures.
    ASSERT_TRUE(pumpUntil([&] { return shownPage(measurement, "deviceStackedWidget") == "calibrationPage"; }))
        << shownPage(measurement, "deviceStackedWidget").toStdString();
    childOf<QPushButton>(measurement, "calibrateButton")->click();
    ASSERT_TRUE(pumpUntil([&] { return shownPage(measurement, "deviceStackedWidget") == "measurementPage"; }))
        << shownPage(measurement, "deviceStackedWidget").toStdString();
    auto* measure = childOf<QPushButton>(measurement, "measureButton");
    ASSERT_TRUE(measure && measure->isEnabled());
    measure->click();
    ASSERT_TRUE(pumpUntil([&] { return shownPage(measurement, "measurementStackedWidget") == "illuminantPage"; }))
        << shownPage(measurement, "measurementStackedWidget").toStdString();
    EXPECT_TRUE(page->grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/lighting-page-measuring.png")));
    auto* keep = childOf<QPushButton>(measurement, "keepMeasurementButton");
    ASSERT_TRUE(keep && keep->isEnabled());
    keep->click();
    pump();

    // The reading is the workflow's illuminant, shown as "From Measurement" with its curve.
    EXPECT_EQ(shownPage(page.get(), "illuminantStackedWidget"), QStringLiteral("illuminantCurvePage"));
    ASSERT_EQ(locked.count(), 2);
    EXPECT_FALSE(locked.at(1).at(0).toBool());
    ASSERT_EQ(page->sourceTypes()->rowCount(), 5);
    EXPECT_EQ(sources->currentText(), QStringLiteral("From Measurement"));
    EXPECT_EQ(shownPage(page.get(), "stackedWidget"), QStringLiteral("fromMeasurementPage"));
    EXPECT_TRUE(model.hasMeasuredSpectrum());
    const QVector<double> curve = model.currentIlluminant().spectralCurve.coordinates();
    ASSERT_EQ(curve.size(), 36);
    EXPECT_NE(curve, d50) << "the measured light, not the standard illuminant";
    EXPECT_GT(*std::max_element(curve.begin(), curve.end()), 0.0);
    ASSERT_EQ(page->plot()->curves().size(), 1);
    EXPECT_TRUE(page->grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/lighting-page-measured.png")));

    // Another source and back: the measured spectrum is applied again.
    sources->setCurrentIndex(0);
    emit sources->activated(0);
    EXPECT_EQ(model.currentIlluminant().spectralCurve.coordinates(), d50);
    sources->setCurrentIndex(4);
    emit sources->activated(4);
    EXPECT_EQ(model.currentIlluminant().spectralCurve.coordinates(), curve);
    page.reset();
    pump();
}

// A measured light's row (Keep Measurement, Save As..., Cancel) lies side by side, each button as
// wide as its words, at every width the page is given, down to its own narrowest: the page asks
// for the room the row needs rather than squeezing the panel under it ("Keep Measuren|Save As..."
// on a window narrower than 1280 px).
TEST_F(LightingMeasurementTest, AMeasuredLightsButtonsLieSideBySideDownToThePagesNarrowest)
{
    installIlluminantMeasurementPage();
    handHeldInTheRoom();
    LightingPage shown;
    openCalibratedLightingPage(shown);
    if (HasFatalFailure())
        return;
    QWidget* measurement = shown.measurement;
    ASSERT_TRUE(pumpUntil([&] { return shownPage(measurement, "deviceStackedWidget") == "measurementPage"; }));
    childOf<QPushButton>(measurement, "measureButton")->click();
    ASSERT_TRUE(pumpUntil([&] { return shownPage(measurement, "measurementStackedWidget") == "illuminantPage"; }));
    const QList<QPushButton*> row = { childOf<QPushButton>(measurement, "keepMeasurementButton"),
        childOf<QPushButton>(measurement, "saveButton"), childOf<QPushButton>(measurement, "cancelMeasurementButton") };
    for (const QPushButton* button : row)
        ASSERT_TRUE(button && button->isVisible());
    const int narrowest = shown.page->minimumSizeHint().width();
    // The page beside the help panel in the window a 1280 x 1024 screen first opens, a narrower
    // one, the page's own narrowest.
    for (const int width : { 999, 877, narrowest }) {
        SCOPED_TRACE(width);
        shown.page->resize(width, 560);
        pump();
        EXPECT_GE(shown.page->width(), std::min(width, narrowest));
        for (int i = 0; i < row.size(); ++i) {
            EXPECT_GE(row[i]->width(), row[i]->sizeHint().width()) << row[i]->text().toStdString();
            if (i > 0) {
                EXPECT_LE(row[i - 1]->geometry().right(), row[i]->geometry().left())
                    << row[i]->text().toStdString() << " lies over " << row[i - 1]->text().toStdString();
            }
        }
        EXPECT_LE(row.last()->mapTo(shown.page.get(), QPoint(row.last()->width(), 0)).x(), shown.page->width())
            << "the row leaves the page";
    }
    EXPECT_TRUE(
        shown.page->grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/lighting-page-measured-narrowest.png")));
    std::cout << "the Lighting page's narrowest: " << narrowest << " px" << std::endl;
    shown.page.reset();
    pump();
}

// Measuring given up: the curve comes back and the lock is released; hiding the page stops the
// instrument's page, which leaves the controller.
TEST_F(LightingMeasurementTest, ACancelledMeasurementShowsTheCurveAgain)
{
    installIlluminantMeasurementPage();
    handHeldInTheRoom();
    LightingInfo lighting;
    LightingParametersModel model(CxfWrapper::getInstance(), nullptr, &lighting);
    auto page = std::make_unique<LightingParametersView>(&model, nullptr, 2);
    page->show();
    pump();
    QSignalSpy locked(page.get(), &LightingParametersView::sgMeasurementInProgress);
    auto* sources = childOf<QComboBox>(page.get(), "cbIlluminantType");
    sources->setCurrentIndex(3);
    emit sources->activated(3);
    QWidget* measurement = page->measurementPage();
    ASSERT_TRUE(pumpUntil([&] { return shownPage(measurement, "deviceStackedWidget") == "calibrationPage"; }));
    childOf<QPushButton>(measurement, "cancelCalibrationButton")->click();
    pump();
    EXPECT_EQ(shownPage(page.get(), "illuminantStackedWidget"), QStringLiteral("illuminantCurvePage"));
    ASSERT_EQ(locked.count(), 2);
    EXPECT_FALSE(locked.at(1).at(0).toBool());
    EXPECT_EQ(page->sourceTypes()->rowCount(), 4) << "nothing was kept";
    EXPECT_EQ(model.illuminantType(), 0);
    page.reset();
    pump();
}

// With simulation on, the page asks the user to aim the hand-held at the light, and the simulated
// hand does it a moment later: once the user has calibrated, the reading of the scene's light comes
// with nothing placed or pressed by the test. In printer profiling that is the room's light; in the
// optical-brightener workflow the viewing booth's, whose UV the correction is made for. Leaving the
// page withdraws the ask.
TEST_F(LightingMeasurementTest, TheSimulatedHandMeasuresTheLightThePageAsksFor)
{
    installIlluminantMeasurementPage();
    // Simulation on, its scene file gone at the end, also when the test fails.
    struct SimulationOn {
        SimulationOn() { qputenv("VELQUOR_SIMULATION", "1"); }
        ~SimulationOn()
        {
            QFile::remove(Host::HostScene::sceneFilePath());
            qunsetenv("VELQUOR_SIMULATION");
            WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, 1);
        }
    } simulation;
    // A warm room light and a cool booth, far from the standard illuminants and from each other, in
    // the scene file the program writes.
    ASSERT_TRUE(Host::HostScene::setAmbientLight(320, 0.4476, 0.4074));
    ASSERT_TRUE(Host::HostScene::setBoothLight(2000, 0.2900, 0.3000));
    const auto lastAsk = [] {
        Instruments::Scene scene;
        std::string error;
        const bool read = Instruments::readSceneFile(Host::HostScene::sceneFilePath().toStdString(), scene, error);
        return read ? scene.ask : std::nullopt;
    };
    const struct {
        const char* name;
        eWorkflowType workflow;
        Instruments::SceneAsk::Action asked;
        double x, y;
    } cases[] = {
        { "room", eWorkflowPrinterProfilePro, Instruments::SceneAsk::Action::Ambient, 0.4476, 0.4074 },
        { "booth", eWorkflowPrinterProfileOBC, Instruments::SceneAsk::Action::Booth, 0.2900, 0.3000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorkflowModel::setCurrentWorkflowType(c.workflow, 1);
        SimulatedInstrument& hand = handOnTheSceneFile(std::string("/sim/lighting-hand-") + c.name);
        LightingPage shown;
        openCalibratedLightingPage(shown);
        if (HasFatalFailure())
            return;
        std::unique_ptr<LightingParametersView>& page = shown.page;
        LightingParametersModel& model = shown.model;
        QWidget* measurement = shown.measurement;

        // Nothing pressed by the test from here on.
        ASSERT_TRUE(pumpTicking([&] { return shownPage(measurement, "measurementStackedWidget") == "illuminantPage"; }))
            << shownPage(measurement, "deviceStackedWidget").toStdString() << " / "
            << shownPage(measurement, "measurementStackedWidget").toStdString();
        const std::optional<Instruments::SceneAsk> asked = lastAsk();
        ASSERT_TRUE(asked.has_value());
        EXPECT_EQ(asked->instrument, "Spectrel");
        EXPECT_EQ(asked->action, c.asked);
        auto* chromaticity = measurement->findChild<ChromaticityWidget*>(QStringLiteral("chromaticityWidget"));
        ASSERT_NE(chromaticity, nullptr);
        EXPECT_NEAR(chromaticity->whitePointX, c.x, 0.002) << "the scene's light, as the hand read it";
        EXPECT_NEAR(chromaticity->whitePointY, c.y, 0.002);
        EXPECT_TRUE(page->grab().save(
            QStringLiteral(VELQUOR_TEST_ARTIFACTS "/lighting-page-measured-by-hand-%1.png").arg(c.name)));
        childOf<QPushButton>(measurement, "keepMeasurementButton")->click();
        pump();
        EXPECT_TRUE(model.hasMeasuredSpectrum());

        page.reset();
        pump();
        const std::optional<Instruments::SceneAsk> left = lastAsk();
        ASSERT_TRUE(left.has_value());
        EXPECT_EQ(left->action, Instruments::SceneAsk::Action::None) << "the page left still asks";
        hand.unplug();
        pump();
    }
}

// The room of the scene the program writes at its first start is lit as a viewing room is: the
// hand-held measures it in every workflow that asks for the room's light. A dark room is said to
// be dark, not blamed on where the device is.
TEST_F(LightingMeasurementTest, TheDefaultScenesRoomIsLitAndADarkRoomIsSaidToBeDark)
{
    installIlluminantMeasurementPage();
    struct SimulationOn {
        SimulationOn() { qputenv("VELQUOR_SIMULATION", "1"); }
        ~SimulationOn()
        {
            const QDir folder = QFileInfo(Host::HostScene::sceneFilePath()).dir();
            for (const char* made : { "VirtualScene", "TruthDisplay0.icc", "TruthDisplay1.icc" })
                QFile::remove(folder.filePath(QLatin1String(made)));
            qunsetenv("VELQUOR_SIMULATION");
            WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, 1);
        }
    } simulation;
    std::string error;
    ASSERT_TRUE(Instruments::ensureDefaultScene(error)) << error;
    const QString noLight
        = QStringLiteral("No light was measured. Please switch on the light you want to measure and measure again.");
    const struct {
        const char* name;
        eWorkflowType workflow;
        bool dark; // the room's light switched off first
    } cases[] = {
        { "Basic", eWorkflowPrinterProfileEasy, false },
        { "profiling", eWorkflowPrinterProfilePro, false },
        { "optimisation", eWorkflowPrinterProfileOptimization, false },
        { "dark room", eWorkflowPrinterProfilePro, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.dark) {
            ASSERT_TRUE(Host::HostScene::setAmbientLight(0, 0.3457, 0.3585));
        }
        WorkflowModel::setCurrentWorkflowType(c.workflow, 1);
        SimulatedInstrument& hand = handOnTheSceneFile(std::string("/sim/lighting-room-") + c.name);
        LightingPage shown;
        openCalibratedLightingPage(shown);
        if (HasFatalFailure())
            return;
        std::unique_ptr<LightingParametersView>& page = shown.page;
        LightingParametersModel& model = shown.model;
        auto* measurement = qobject_cast<DeviceDisplayMeasurementBase*>(shown.measurement);
        ASSERT_NE(measurement, nullptr);
        auto* notice = childOf<QLabel>(measurement, "errMeasureLabel");
        auto* keep = childOf<QPushButton>(measurement, "keepMeasurementButton");
        ASSERT_TRUE(notice && keep);
        if (c.dark) {
            // The hand reads the room again after each Measure: each reading says the same.
            for (int attempt = 0; attempt < 2; ++attempt) {
                ASSERT_TRUE(pumpTicking([&] { return notice->isVisibleTo(measurement); })) << attempt;
                EXPECT_EQ(notice->text(), noLight);
                EXPECT_FALSE(keep->isEnabled());
                EXPECT_FALSE(measurement->isValid());
                if (attempt == 0) {
                    EXPECT_TRUE(
                        page->grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/lighting-page-dark-room.png")));
                    childOf<QWidget>(measurement, "errMeasureWidget")->hide();
                    childOf<QPushButton>(measurement, "measureButton")->click();
                }
            }
        } else {
            ASSERT_TRUE(pumpTicking([&] { return measurement->isValid(); }))
                << notice->text().toStdString() << " / "
                << shownPage(measurement, "measurementStackedWidget").toStdString();
            EXPECT_FALSE(notice->isVisibleTo(measurement));
            double lux = 0;
            ASSERT_TRUE(measurement->measuredColor().lux(lux));
            EXPECT_NEAR(lux, 500, 5) << "the default scene's room";
            ASSERT_TRUE(keep->isEnabled());
            keep->click();
            pump();
            EXPECT_TRUE(model.hasMeasuredSpectrum());
        }
        page.reset();
        pump();
        hand.unplug();
        pump();
    }
}

} // namespace
