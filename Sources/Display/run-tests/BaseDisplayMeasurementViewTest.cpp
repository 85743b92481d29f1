// The Measurement step page base: the instrument panel follows the default display instrument.
#include "InstrumentControllerTestSupport.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "BaseDisplayMeasurementView.h"
#include "DeviceDisplayMeasurementBase.h"
#include "DeviceSettings.h"
#include "LogFileWatch.h"
#include "SingleDisplayMeasurement.h"

namespace {

using namespace ControllerTesting;

class Page : public BaseDisplayMeasurementView {
public:
    Page()
    {
        auto* layout = new QVBoxLayout(this);
        status = new QWidget(this);
        container = new QWidget(this);
        calibrate = new QPushButton(QStringLiteral("Calibrate"), this);
        layout->addWidget(status);
        layout->addWidget(container);
        layout->addWidget(calibrate);
        setMeasurementContainers(status, container, false);
    }
    QPushButton* calibrateButton() override { return calibrate; }
    void onDeviceModeChanged(const QString& mode) override { modes.append(mode); }

    QWidget* status = nullptr;
    QWidget* container = nullptr;
    QPushButton* calibrate = nullptr;
    QStringList modes;
};

class BaseDisplayMeasurementViewTest : public ControllerTest {
protected:
    void TearDown() override
    {
        DeviceSettings::resetForTests();
        ControllerTest::TearDown();
    }
};

TEST_F(BaseDisplayMeasurementViewTest, PanelFollowsTheDefaultDisplayInstrument)
{
    DeviceSettings::resetForTests();
    DeviceSettings::instance()->setDefaultDisplayDeviceByIdentifier(QStringLiteral("Spectrel"));
    Page page;
    auto* first = qobject_cast<SpectrelDisplayMeasurement*>(page.measurementWidget());
    ASSERT_NE(first, nullptr);
    QPointer<QWidget> firstWidget = first;
    QPointer<QWidget> firstPanel = first->deviceStatusControl();
    EXPECT_EQ(firstPanel->parentWidget(), page.status);
    EXPECT_EQ(first->parentWidget(), page.container);
    EXPECT_FALSE(page.calibrate->isHidden());
    EXPECT_TRUE(first->cancelButton()->isHidden()) << "the page asked for no cancel button";

    DeviceSettings::instance()->setDefaultDisplayDeviceByIdentifier(QStringLiteral("lm3"));
    EXPECT_TRUE(firstWidget.isNull());
    EXPECT_TRUE(firstPanel.isNull()) << "the old status panel goes with its widget";
    auto* second = qobject_cast<LM3DisplayMeasurement*>(page.measurementWidget());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(page.status->layout()->count(), 1);
    EXPECT_EQ(page.container->layout()->count(), 1);
    EXPECT_TRUE(page.calibrate->isHidden());
}

TEST_F(BaseDisplayMeasurementViewTest, UnsupportedInstrumentLeavesThePageWithoutPanel)
{
    DeviceSettings::resetForTests();
    DeviceSettings::instance()->setDefaultDisplayDeviceName(QStringLiteral("Unknown Meter"));
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    Page page;
    EXPECT_EQ(page.measurementWidget(), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("Unsupported default display device: -1")));
    page.restartDeviceSequence();
    EXPECT_EQ(log.count(QStringLiteral("Unsupported default display device: -1")), 2);
}

// Adaptive measuring is sent only in spot emission and only when it changes.
TEST_F(BaseDisplayMeasurementViewTest, AcceleratedMeasuringOfTheSecondGeneration)
{
    DeviceSettings::resetForTests();
    DeviceSettings::instance()->setDefaultDisplayDeviceByIdentifier(QStringLiteral("Spectrel"));
    SimulatedInstrument& sim = instrument("Spectrel", "/sim/base-view");
    sim.plug();
    pump();
    Page page;
    auto sentAdaptive = [&sim] {
        int count = 0;
        for (const std::string& c : describe(sim.receivedCommands()))
            count += c.rfind("SetAttribute AdaptiveMeasurements=", 0) == 0 ? 1 : 0;
        return count;
    };
    const bool current = spectrel().isAdaptiveMeasurements();
    sim.clearReceivedCommands();
    page.applyDeviceAttribute(ZevrinDevice::kZVDeviceModeSpotReflectance, !current);
    pump();
    EXPECT_EQ(sentAdaptive(), 0) << "not in spot emission";
    page.applyDeviceAttribute(ZevrinDevice::kZVDeviceModeSpotEmission, current);
    pump();
    EXPECT_EQ(sentAdaptive(), 0) << "already so";
    page.applyDeviceAttribute(ZevrinDevice::kZVDeviceModeSpotEmission, !current);
    pump();
    EXPECT_EQ(sentAdaptive(), 1);
}

TEST_F(BaseDisplayMeasurementViewTest, ModeReportsReachThePageWhileConnected)
{
    DeviceSettings::resetForTests();
    DeviceSettings::instance()->setDefaultDisplayDeviceByIdentifier(QStringLiteral("Spectrel"));
    SimulatedInstrument& sim = instrument("Spectrel", "/sim/base-view-mode");
    sim.plug();
    pump();
    Page page;
    page.measurementWidget()->connectDevice();
    page.connectDeviceSignals();
    page.connectDeviceSignals(); // once only
    spectrel().changeMode(ZevrinDevice::kZVDeviceModeSpotEmission);
    pump();
    ASSERT_FALSE(page.modes.isEmpty());
    EXPECT_EQ(page.modes.count(QString::fromStdString(ZevrinDevice::kZVDeviceModeSpotEmission)), 1);

    page.modes.clear();
    page.disconnectDeviceSignals();
    spectrel().changeMode(ZevrinDevice::kZVDeviceModeSpotReflectance);
    pump();
    EXPECT_TRUE(page.modes.isEmpty());

    // A focus change inside the program changes nothing; coming back from outside connects again.
    QWidget a, b;
    QMetaObject::invokeMethod(&page, "onFocusChanged", Q_ARG(QWidget*, &a), Q_ARG(QWidget*, &b));
    spectrel().changeMode(ZevrinDevice::kZVDeviceModeSpotEmission);
    pump();
    EXPECT_TRUE(page.modes.isEmpty());
    QMetaObject::invokeMethod(&page, "onFocusChanged", Q_ARG(QWidget*, nullptr), Q_ARG(QWidget*, &b));
    spectrel().changeMode(ZevrinDevice::kZVDeviceModeSpotReflectance);
    pump();
    EXPECT_FALSE(page.modes.isEmpty());
    page.measurementWidget()->disconnectDevice();
}

} // namespace
