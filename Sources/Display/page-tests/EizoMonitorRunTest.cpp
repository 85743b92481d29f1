// A display run on a simulated Eizo monitor: the run's end keeps the monitor's new settings, and
// saving the profile puts them back before it writes the profile's LUTs into the monitor.
#include <gtest/gtest.h>

#include <Instruments/VirtualScene.h>

#include <QMessageBox>

#include <algorithm>
#include <memory>

#include "DeviceProfileRecordManager.h"
#include "DisplayIccProfileModel.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayMeasurementModel.h"
#include "DisplayProfileOptionsInfo.h"
#include "EizoUtil.h"
#include "LogFileWatch.h"
#include "PromptService.h"
#include "ScopedEnv.h"

namespace {

class RecordingPrompts : public PromptService {
public:
    RecordingPrompts() { PromptService::setInstance(this); }
    ~RecordingPrompts() override { PromptService::setInstance(nullptr); }
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        shown << title + QLatin1Char('|') + text;
        return QMessageBox::Ok;
    }
    QStringList shown;
};

class SilentIccModel : public DisplayIccProfileModel {
public:
    using DisplayIccProfileModel::DisplayIccProfileModel;

protected:
    void showInstallError(const QString&) override { }
    void showSerializationError() override { }
};

// Puts the monitor into its calibration mode with that brightness.
void setBrightness(int brightness)
{
    ZV_EIZO_SETTINGS settings;
    settings.colorMode = 7;
    settings.brightnessValid = true;
    settings.brightness = brightness;
    ASSERT_TRUE(Kplx_EizoIF_mac::m_instance->RestoreSettings(0, &settings));
}

int brightness()
{
    ZV_EIZO_SETTINGS settings;
    EXPECT_TRUE(Kplx_EizoIF_mac::m_instance->SaveSettings(0, &settings));
    return settings.brightness;
}

TEST(EizoMonitorRun, SavingTheProfilePutsBackTheSettingsTheRunEndedWith)
{
    ScopedEnv simulation("VELQUOR_SIMULATION", "1");
    std::string error;
    ASSERT_TRUE(Instruments::ensureDefaultScene(error)) << error;
    ASSERT_TRUE(Instruments::SceneWriter().update(
        [](Instruments::Scene& scene) { scene.displayForUpdate(0).controls.emplace_back("eizo", "1"); }));
    // As the DDC controller leaves the interface: made and enumerated.
    Kplx_EizoIF_mac::m_instance = new Kplx_EizoIF_mac;
    ASSERT_TRUE(Kplx_EizoIF_mac::m_instance->EizoIF_Init());
    ASSERT_TRUE(EizoUtil::getInstance()->isEizoDisplay(0));

    DisplayProfileOptionsInfo::resetInstance();
    DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
    options->eizoMonitor = true;
    options->applyLinearVideoLuts = true;
    DisplayMeasurementInfo record;
    setBrightness(60);
    DisplayMeasurementModel(options, &record).onMeasurementsDone(true);

    // Something changes the monitor before the profile is saved.
    setBrightness(20);
    RecordingPrompts prompts;
    DeviceProfileRecordManager::resetForTests();
    SilentIccModel model(options, &record);
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    // Without a profile there are no LUTs to write: the step ends there, the settings back.
    EXPECT_FALSE(model.saveAndInstallProfile());
    EXPECT_EQ(brightness(), 60);
    const QString text = QStringLiteral("Failed to extract the Display LUTs from the profile ");
    EXPECT_EQ(prompts.shown, QStringList { QStringLiteral("Error|") + text });
    EXPECT_TRUE(log.errors().contains(text)) << log.errors().join('\n').toStdString();

    // Another display's options leave the monitor alone.
    options->eizoMonitor = false;
    setBrightness(30);
    prompts.shown.clear();
    EXPECT_TRUE(model.saveAndInstallProfile());
    EXPECT_EQ(brightness(), 30);
    EXPECT_TRUE(prompts.shown.isEmpty());

    DisplayProfileOptionsInfo::resetInstance();
    // The interface goes with the monitor (deleted as what it is, which it always is here: it has no
    // virtual destructor).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
    delete Kplx_EizoIF_mac::m_instance;
#pragma GCC diagnostic pop
    Kplx_EizoIF_mac::m_instance = nullptr;
    EXPECT_TRUE(Instruments::SceneWriter().update([](Instruments::Scene& scene) {
        auto& controls = scene.displayForUpdate(0).controls;
        controls.erase(
            std::remove_if(controls.begin(), controls.end(), [](const auto& c) { return c.first == "eizo"; }),
            controls.end());
    }));
}

} // namespace
