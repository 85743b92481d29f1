// The settings page's single white measurement with the simulated colorimeter in the virtual
// scene's room light: "Measure..." hosts the instrument's ambient page, keeping its reading makes it
// the target white, cancelling goes back to the white chosen before.
#include "InstrumentControllerTestSupport.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>

#include <memory>

#include "Customization.h"
#include "DeviceSettings.h"
#include "DeviceStatusControlBase.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProfileOptionsModel.h"
#include "DisplayProfileOptionsView.h"
#include "LogFileWatch.h"
#include "OrdvaneCustomization.h"
#include "RunPageTestSupport.h"
#include "SingleMeasurementTestSupport.h"
#include "VelquorImages.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "ui_DisplayProfileOptionsForm.h"

namespace {

using namespace ControllerTesting;
using namespace RunPageTesting;
using namespace SingleMeasurementTesting;

// Prepares the settings page to measure with the simulated colorimeter: workflow type 1, fresh
// options and "lm3" as the default display instrument, the name under which both tests create
// theirs.
class DisplaySettingsMeasurementTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        // Registered by name so that Qt can carry this type in signals and queued calls.
        qRegisterMetaType<eWorkflowStep>("eWorkflowStep");
        ensureVelquorImages();
        // The hook asks WorkflowModel at each call instead of keeping a value, so it follows the
        // type set on the next line and any later change.
        Customization::hooks().workflowType = [] { return eWorkflowType(WorkflowModel::getCurrentWorkflowType()); };
        WorkflowModel::setCurrentWorkflowType(1, -1);
        DisplayProfileOptionsInfo::resetInstance();
        DeviceSettings::instance()->setDefaultDisplayDeviceByIdentifier(QStringLiteral("lm3"));
    }
    void TearDown() override
    {
        WorkflowModel::setCurrentWorkflowType(0, -1);
        // The hook is static and would stay in force for later tests, so it is cleared here along
        // with the workflow type and the options.
        Customization::hooks().workflowType = nullptr;
        DisplayProfileOptionsInfo::resetInstance();
        ControllerTest::TearDown();
    }
};

} // namespace

TEST_F(DisplaySettingsMeasurementTest, MeasureKeepAndCancelTheWhite)
{
    AnsweringPrompts prompts(QMessageBox::Ok);
    Instruments::SensorPlacement room;
    // The sensor is aimed at the room's light, not at the display, so the reading comes from the
    // scene's ambient values set below.
    room.target = Instruments::SensorPlacement::Target::Ambient;
    SimulatedInstrument& sim = instrument("lm3", "/sim/settings-white");
    Instruments::Scene scene = testScene();
    scene.ambient.illuminance = 500;
    // This x and the y below are the chromaticity of D65. The kept white must come back within
    // 0.003 of them, so an x from 0.3097 to 0.3157 passes.
    scene.ambient.x = 0.3127;
    scene.ambient.y = 0.3290;
    sim.useScene(scene);
    sim.placeSensor(room);
    sim.plug();
    pump();
    // Set after the plug, so the controller learns of the ambient mode as a change on a connected
    // instrument.
    sim.setMode(ZevrinDevice::kZVDeviceModeSpotAmbientLight);

    DisplayMeasurementInfo record;
    DisplayProfileOptionsModel model(DisplayProfileOptionsInfo::getInstance(), &record);
    DisplayProfileOptionsView page(&model);
    page.resize(1600, 1000);
    page.show();
    Ui::DisplayProfileOptionsForm* ui = page.ui();
    const int before = model.whitePointType();
    QSignalSpy progress(&page, &DisplayProfileOptionsView::sgMeasurementInProgress);

    // Calls the slot by name, as if the entry had been picked in the list. Both sides are on one
    // thread, so the call is direct and the hosted measurement can be checked right after it.
    QMetaObject::invokeMethod(&page, "on_whitePointComboBox_activated", Q_ARG(QString, QStringLiteral("Measure...")));
    DeviceDisplayMeasurementBase* hosted = page.hostedMeasurement();
    ASSERT_NE(hosted, nullptr);
    EXPECT_EQ(ui->deviceStackedWidget->currentWidget(), ui->devicePage);
    ASSERT_NE(hosted->deviceStatusControl(), nullptr);
    // The status control belongs to the hosted measurement but is shown in a place of the settings
    // page's own.
    EXPECT_EQ(hosted->deviceStatusControl()->parentWidget(), ui->deviceStatusForWhitePoint);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_TRUE(progress.last().at(0).toBool());

    // The hosted view reaches its measurement page only after events have run, and the button is
    // looked up and clicked once it is there.
    ASSERT_TRUE(pumpUntil([hosted] { return currentPageName(*hosted, "deviceStackedWidget") == "measurementPage"; }));
    auto* measureButton = child<QPushButton>(*hosted, "measureButton");
    ASSERT_TRUE(measureButton && measureButton->isEnabled());
    measureButton->click();
    // The click only starts the reading. Keeping it makes sense once the hosted view reports a
    // valid result.
    ASSERT_TRUE(pumpUntil([hosted] { return hosted->isValid(); }));
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    child<QPushButton>(*hosted, "keepMeasurementButton")->click();
    EXPECT_EQ(model.whitePointType(), 6);
    const QList<double> white = model.whitePointYxy();
    // The size is asserted before indexing. The order is Y, x, y, so the chromaticity is at 1 and
    // 2.
    ASSERT_EQ(white.size(), 3);
    EXPECT_NEAR(white[1], 0.3127, 0.003);
    EXPECT_NEAR(white[2], 0.3290, 0.003);
    EXPECT_TRUE(log.contains(QStringLiteral("DisplayProfileOptionsView::onKeepWhitePointMeasurement =====")));

    // Measuring again and cancelling goes back to the white kept before the choice.
    model.setWhitePointCIEIlluminant(1);
    QMetaObject::invokeMethod(&page, "on_whitePointComboBox_activated", Q_ARG(QString, QStringLiteral("Measure...")));
    // The pointer is fetched again, because the one from the first measurement need not be the
    // view hosted now.
    hosted = page.hostedMeasurement();
    ASSERT_NE(hosted, nullptr);
    ASSERT_TRUE(pumpUntil([hosted] { return currentPageName(*hosted, "deviceStackedWidget") == "measurementPage"; }));
    QMetaObject::invokeMethod(hosted, "onCancel");
    // Cancelling must bring back the type and the illuminant together: type 3 with illuminant 1,
    // not type 6 of the measurement kept earlier.
    EXPECT_EQ(model.whitePointType(), 3);
    EXPECT_EQ(model.whitePointCIEIlluminant(), 1);
    EXPECT_NE(before, -1);
    page.hide();
}

TEST_F(DisplaySettingsMeasurementTest, UnpluggingTheInstrumentTakesAwayTheOtherMeasureChoice)
{
    AnsweringPrompts prompts(QMessageBox::Ok);
    SimulatedInstrument& sim = instrument("lm3", "/sim/settings-unplug");
    Instruments::SensorPlacement room;
    room.target = Instruments::SensorPlacement::Target::Ambient;
    sim.useScene(testScene());
    sim.placeSensor(room);
    sim.plug();
    pump();

    DisplayMeasurementInfo record;
    DisplayProfileOptionsModel model(DisplayProfileOptionsInfo::getInstance(), &record);
    DisplayProfileOptionsView page(&model);
    page.resize(1600, 1000);
    page.show();
    Ui::DisplayProfileOptionsForm* ui = page.ui();
    const QString measure = QStringLiteral("Measure...");
    // The measurement is started for the white, while the checks below watch the luminance list.
    // That shows how the two lists differ when the instrument goes away.
    QMetaObject::invokeMethod(&page, "on_whitePointComboBox_activated", Q_ARG(QString, measure));
    DeviceDisplayMeasurementBase* hosted = page.hostedMeasurement();
    ASSERT_NE(hosted, nullptr);
    ASSERT_TRUE(pumpUntil([hosted] { return currentPageName(*hosted, "deviceStackedWidget") == "measurementPage"; }));
    // findText() returns -1 when the entry is absent, so 0 or more means it is offered. This
    // proves it was there before the unplug.
    EXPECT_GE(ui->luminanceComboBox->findText(measure), 0);

    sim.unplug();
    // The list changes only when the unplug has been handled in the event loop, so it is polled
    // and not checked once.
    ASSERT_TRUE(pumpUntil([ui, &measure] { return ui->luminanceComboBox->findText(measure) < 0; }));
    // The white's own choice stays: it is the measurement under way.
    EXPECT_GE(ui->whitePointComboBox->findText(measure), 0);

    // Plugged in again, the rebuilt list offers it once more.
    sim.plug();
    ASSERT_TRUE(pumpUntil([ui, &measure] { return ui->luminanceComboBox->findText(measure) >= 0; }));
    page.hide();
}
