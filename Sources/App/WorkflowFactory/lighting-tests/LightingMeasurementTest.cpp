// The printer Lighting step's "Measure...": the spectrophotometer's illuminant measurement page,
// embedded by start-up's maker, measures the room's light with the simulated hand-held; a kept
// reading becomes the viewing illuminant "From Measurement".
#include "InstrumentControllerTestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>

#include <algorithm>
#include <memory>

#include "CxfWrapper.h"
#include "LightingInfo.h"
#include "LightingParametersModel.h"
#include "LightingParametersView.h"
#include "SpectralCurvePlot.h"
#include "VelquorImages.h"
#include "WorkflowFactory.h"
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

} // namespace
