// The advanced editor with the edition's own controller over the simulated edition monitor: the
// sliders show what the monitor holds and Done says what it did.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <memory>
#include <vector>

#include "AdvancedEditorPage.h"
#include "AdvancedEditorView.h"
#include "AdvancedEditorWorkflow.h"
#include "BrenloStyleSliderWidget.h"
#include "ColorCalibrator.h"
#include "DisplayProfileOptionsInfo.h"
#include "Instruments/VirtualScene.h"
#include "MonitorConnectionPanel.h"
#include "MultipleDisplaySelectorWidget.h"
#include "OrdvaneCustomization.h"
#include "QtTestApplication.h"
#include "ScopedEnv.h"
#include "WorkflowFactory.h"

namespace {

const auto* const environment = addQtApplication<QApplication>("DisplayPages_tests");

// Display 0 of the scene is the edition's monitor, display 1 another maker's.
bool useEditionMonitor(bool on)
{
    std::string error;
    if (!Instruments::ensureDefaultScene(error))
        return false;
    return Instruments::SceneWriter().update([on](Instruments::Scene& scene) {
        for (Instruments::SceneDisplay& d : scene.displays)
            if (d.identity)
                d.identity->manufacturer = on && d.number == 0 ? "ODV" : "GSM";
    });
}

class AdvancedEditorMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(useEditionMonitor(true));
        ColorCalibration::ColorCalibrator::getInstance()->testSetCurrentController(nullptr);
        DisplayProfileOptionsInfo::resetInstance();
        installWorkflowFactory();
        // The edition makes its own monitor controller through the program's hooks.
        hooksBefore = Customization::hooks();
        installEditionHooks();
        Customization::setInstanceForTests(new OrdvaneCustomization);
        monitor.name = QStringLiteral("Ordvane OA2512");
        monitor.serialNumber = QStringLiteral("SIM2512001");
        monitor.manufacturerId = QStringLiteral("ODV");
        monitor.displayId = 0;
        page = openEditorPage(monitor);
    }
    void TearDown() override
    {
        page.reset();
        Customization::resetForTests();
        Customization::hooks() = hooksBefore;
        ColorCalibration::ColorCalibrator::getInstance()->testSetCurrentController(nullptr);
        DisplayProfileOptionsInfo::resetInstance();
        EXPECT_TRUE(useEditionMonitor(false));
    }
    void activate(int index) { activatePreset(*page, index); }
    std::vector<int> sliders() const { return sliderValues(*page); }
    bool editable() const
    {
        for (int axis = 0; axis < 6; ++axis)
            if (!page->hueSlider(axis)->isEnabled() || !page->saturationSlider(axis)->isEnabled())
                return false;
        return page->doneButton()->isEnabled();
    }

    ScopedEnv pacing { "VELQUOR_PACING", "0" };
    ScopedEnv simulation { "VELQUOR_SIMULATION", "1" };
    EditionHooks hooksBefore;
    DisplayEntry monitor;
    std::unique_ptr<AdvancedEditorView> page;
};

TEST_F(AdvancedEditorMonitorTest, TheSlidersShowWhatTheMonitorHoldsAndDoneSaysWhatItDid)
{
    connectEditor(*page, monitor);
    ASSERT_TRUE(page->presetList()->isEnabled()) << "the simulated monitor's firmware takes the commands";
    // Before a preset is read there is nothing to edit.
    EXPECT_FALSE(editable());

    activate(1);
    // A monitor as delivered sits at the middle of every axis, where the defaults put it too.
    EXPECT_EQ(sliders(), std::vector<int>(12, 50));
    EXPECT_TRUE(editable());
    EXPECT_TRUE(page->editingStatus()->text().isEmpty());

    // A change reaches the monitor, and reading the preset again shows it.
    emit page->saturationSlider(4)->dataChanged(70.0f);
    emit page->hueSlider(1)->dataChanged(35.0f);
    activate(2);
    activate(1);
    std::vector<int> expected(12, 50);
    expected[1] = 35;
    expected[6 + 4] = 70;
    EXPECT_EQ(sliders(), expected);
    EXPECT_TRUE(editable());
    const QString folder = QStringLiteral(VELQUOR_TEST_ARTIFACTS);
    QDir().mkpath(folder);
    EXPECT_TRUE(page->grab().save(folder + QStringLiteral("/advanced-editor-monitor.png")));

    QTest::mouseClick(page->doneButton(), Qt::LeftButton);
    EXPECT_FALSE(page->doneButton()->isEnabled());
    EXPECT_EQ(page->editingStatus()->text(),
        QStringLiteral("Editing done: the display keeps these values and its own controls work again."));

    // Back to the monitor's middle for whoever comes next.
    emit page->saturationSlider(4)->dataChanged(50.0f);
    emit page->hueSlider(1)->dataChanged(50.0f);
    page->hide();
}

} // namespace
