// The advanced editor over the connection panel, with a scripted monitor controller: the firmware
// check, the presets and their hue and saturation values, single changes, the default settings
// sequence and the on-screen controls given back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>

#include <string>
#include <vector>

#include "AdvancedEditorPage.h"
#include "AdvancedEditorView.h"
#include "AdvancedEditorWorkflow.h"
#include "BaseDisplayController.h"
#include "BrenloStyleSliderWidget.h"
#include "DisplayProfileOptionsInfo.h"
#include "MonitorConnectionPanel.h"
#include "MultipleDisplaySelectorWidget.h"
#include "OrdvaneCustomization.h"
#include "QtTestApplication.h"
#include "ScopedEnv.h"
#include "WorkflowFactory.h"

namespace {

// Initialised at namespace scope, so the call runs before any test body. Qt widgets need a
// QApplication to exist before the first of them is constructed, and the fixture below builds one
// in SetUp.
const auto* const environment = addQtApplication<QApplication>("DisplayPages_tests");

// Plays the monitor. Reads are answered from the public fields, which a test may change at any
// time, and writes are logged as text in the order they arrive, so that one comparison of the log
// checks the values, the number and the order of the commands.
class EditingController : public BaseDisplayController {
public:
    using BaseDisplayController::BaseDisplayController;
    bool attach() override { return true; }
    void startCalibration() override { }
    bool setCurrentDisplay(int& code) override
    {
        code = 0;
        return true;
    }
    bool firmwareVersion(int& major, int& minor) override
    {
        major = firmware.first;
        minor = firmware.second;
        return true;
    }
    bool sendPreset() override
    {
        // The call carries no argument: the number comes from the static options at the moment of
        // sending. The log therefore also shows that the preset was stored before it was sent, as
        // in "preset 2" after activate(2).
        commands.push_back("preset " + std::to_string(DisplayProfileOptionsInfo::getCalibrationPreset()));
        return true;
    }
    bool getHueSaturation(std::vector<unsigned char>& values) override
    {
        // A scripted failure returns before the assignment, so the caller's vector keeps what it
        // had.
        if (!reads)
            return false;
        values = monitorValues;
        return true;
    }
    bool setHue(int axis, float value) override
    {
        // The cast drops any fraction, so 50.0f is logged as "hue 0=50" and the expected strings
        // need no decimals.
        commands.push_back("hue " + std::to_string(axis) + "=" + std::to_string(int(value)));
        return true;
    }
    bool setSaturation(int axis, float value) override
    {
        commands.push_back("saturation " + std::to_string(axis) + "=" + std::to_string(int(value)));
        return true;
    }
    // The comma operator counts the call first and then returns the scripted answer, so a refused
    // unlock is counted as well.
    bool enableOsdControls() override { return ++osdGivenBack, osdUnlocks; }

    std::pair<int, int> firmware { 1, 2 };
    bool reads = true;
    // Twelve different values, so that two swapped sliders would show in a comparison with the
    // whole list.
    std::vector<unsigned char> monitorValues { 10, 11, 12, 13, 14, 15, 60, 61, 62, 63, 64, 65 };
    std::vector<std::string> commands;
    int osdGivenBack = 0;
    bool osdUnlocks = true;
};

class EditingEdition : public OrdvaneCustomization {
public:
    // Hands out the address of its own member whatever the model, so the page and the test work on
    // the same controller, which lives exactly as long as the edition.
    BaseDisplayController* getDisplayController(PreCalBaseModel*) override { return &controller; }
    // Takes the options instance that is current when the edition is constructed. The options must
    // therefore be reset before the edition is made, not after.
    EditingController controller { DisplayProfileOptionsInfo::getInstance() };
};

// Opens a fresh page for each test against a scripted edition. Tests change edition->controller,
// act on the page and then read both the widgets and the command log.
class AdvancedEditorViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DisplayProfileOptionsInfo::resetInstance();
        installWorkflowFactory();
        // The raw pointer stays here for scripting only. The fixture never deletes it and must not
        // use it once TearDown has reset the customization.
        edition = new EditingEdition;
        Customization::setInstanceForTests(edition);
        monitor.name = QStringLiteral("Ordvane OA2512");
        monitor.serialNumber = QStringLiteral("S1001");
        page = openEditorPage(monitor);
    }
    void TearDown() override
    {
        // The page goes first, while the edition, its controller and the options it works with
        // still exist.
        page.reset();
        // The hooks are reached through a static call and outlast the fixture, so the entry is
        // cleared by hand before the next test.
        Customization::hooks().connectedDisplays = nullptr;
        Customization::resetForTests();
        DisplayProfileOptionsInfo::resetInstance();
    }
    void connectMonitor() { connectEditor(*page, monitor); }
    void activate(int index) { activatePreset(*page, index); }
    std::vector<int> sliders() const { return sliderValues(*page); }

    EditingEdition* edition = nullptr;
    DisplayEntry monitor;
    std::unique_ptr<AdvancedEditorView> page;
};

// The cases tell a real version comparison from one on a single number: 0.9 has a higher minor
// than 1.2 yet is refused, and 2.0 has a lower one yet is accepted.
TEST_F(AdvancedEditorViewTest, OnlyFirmwareFromOnePointTwoOffersThePresets)
{
    struct Case {
        int major;
        int minor;
        bool supported;
    };
    for (const Case& c : { Case { 1, 1, false }, Case { 0, 9, false }, Case { 1, 2, true }, Case { 2, 0, true } }) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        edition->controller.firmware = { c.major, c.minor };
        connectMonitor();
        EXPECT_EQ(page->presetList()->isEnabled(), c.supported);
        EXPECT_EQ(page->notice()->toPlainText().contains(QStringLiteral("This display does not support this feature.")),
            !c.supported);
        page->hide();
    }
}

// One walk through the page's states, in which each stage starts from what the stage before left
// behind. The stages cannot be reordered without changing the expected values.
TEST_F(AdvancedEditorViewTest, PresetsSetTheSlidersAndChangesReachTheMonitor)
{
    connectMonitor();
    ASSERT_EQ(page->presetList()->itemText(0), QStringLiteral("-- Select calibration preset --"));
    activate(2);
    EXPECT_EQ(page->currentStackedPage(), 2);
    // The whole log is compared, so this also proves that loading the twelve values into the
    // sliders sends no hue or saturation command back.
    EXPECT_EQ(edition->controller.commands, std::vector<std::string>({ "preset 2" }));
    EXPECT_EQ(sliders(), std::vector<int>({ 10, 11, 12, 13, 14, 15, 60, 61, 62, 63, 64, 65 }));
    EXPECT_TRUE(page->hueSlider(0)->isEnabled());
    const QString folder = QStringLiteral(VELQUOR_TEST_ARTIFACTS);
    // Saving a pixmap does not create missing folders, so the folder is made first.
    QDir().mkpath(folder);
    EXPECT_TRUE(page->grab().save(folder + QStringLiteral("/advanced-editor.png")));

    // A user's change sends one command.
    edition->controller.commands.clear();
    // Emitting the signal does not move the slider itself. That is why the later check still
    // expects 64 for this axis and not 70.
    emit page->saturationSlider(4)->dataChanged(70.0f);
    EXPECT_EQ(edition->controller.commands, std::vector<std::string>({ "saturation 4=70" }));

    // Done gives the controls back and says so.
    QTest::mouseClick(page->doneButton(), Qt::LeftButton);
    EXPECT_EQ(edition->controller.osdGivenBack, 1);
    EXPECT_FALSE(page->doneButton()->isEnabled());
    EXPECT_EQ(page->editingStatus()->text(),
        QStringLiteral("Editing done: the display keeps these values and its own controls work again."));

    // A failed read leaves the sliders as they are, with nothing to edit, and says so.
    edition->controller.reads = false;
    // If the failed read reached the page after all, the sliders would show 99 instead of the
    // values from 10 to 65.
    edition->controller.monitorValues.assign(12, 99);
    activate(1);
    EXPECT_EQ(sliders(), std::vector<int>({ 10, 11, 12, 13, 14, 15, 60, 61, 62, 63, 64, 65 }));
    EXPECT_FALSE(page->hueSlider(0)->isEnabled());
    EXPECT_FALSE(page->doneButton()->isEnabled());
    EXPECT_EQ(page->editingStatus()->text(), QStringLiteral("The display's hue and saturation could not be read."));

    // No preset: every slider at 50, the edit controls off, nothing sent.
    edition->controller.commands.clear();
    activate(0);
    // The parentheses matter: they make twelve elements of 50, where braces would make the two
    // elements 12 and 50.
    EXPECT_EQ(sliders(), std::vector<int>(12, 50));
    EXPECT_FALSE(page->hueSlider(0)->isEnabled());
    EXPECT_FALSE(page->defaultsButton()->isEnabled());
    EXPECT_FALSE(page->doneButton()->isEnabled());
    EXPECT_TRUE(edition->controller.commands.empty());
}

TEST_F(AdvancedEditorViewTest, DefaultSettingsGoOutAxisByAxis)
{
    // Stays in scope to the end of the test, so the setting covers the whole timed sequence.
    ScopedEnv pacing { "VELQUOR_PACING", "0.01" };
    connectMonitor();
    activate(1);
    // Drops the "preset 1" entry that activating the preset logged, leaving only the sequence to
    // compare.
    edition->controller.commands.clear();
    QTest::mouseClick(page->defaultsButton(), Qt::LeftButton);
    // The controls wait for the sequence.
    EXPECT_FALSE(page->hueSlider(0)->isEnabled());
    EXPECT_FALSE(page->presetList()->isEnabled());
    // The click returns before the sequence is finished. qWaitFor keeps the event loop running
    // until the first hue slider is enabled again, for ten seconds at most.
    ASSERT_TRUE(QTest::qWaitFor([this] { return page->hueSlider(0)->isEnabled(); }, 10000));
    std::vector<std::string> expected;
    for (int axis = 0; axis < 6; ++axis) {
        expected.push_back("hue " + std::to_string(axis) + "=50");
        expected.push_back("saturation " + std::to_string(axis) + "=50");
    }
    EXPECT_EQ(edition->controller.commands, expected);
    EXPECT_EQ(sliders(), std::vector<int>(12, 50));
}

TEST_F(AdvancedEditorViewTest, TheFormsSectionsTitleAndHelpKeys)
{
    for (const char* section : { "Hue", "Saturation" }) {
        SCOPED_TRACE(section);
        // Both object names derive from the section: "Hue" gives btnHueControls and, in lower
        // case, hueWidget.
        auto* button = page->findChild<QPushButton*>(QStringLiteral("btn%1Controls").arg(QLatin1String(section)));
        auto* rows = page->findChild<QWidget*>(QStringLiteral("%1Widget").arg(QString::fromLatin1(section).toLower()));
        ASSERT_TRUE(button && rows);
        // isVisible is true only when all parents are shown too, so the page has to be shown
        // before the rows are checked.
        page->show();
        EXPECT_TRUE(button->isCheckable());
        EXPECT_TRUE(button->isChecked());
        EXPECT_TRUE(rows->isVisible());
        EXPECT_FALSE(button->icon().isNull());
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(rows->isVisible()) << "the section folds";
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(rows->isVisible());
    }
    auto* icon = page->findChild<QLabel*>(QStringLiteral("lblTitleIcon"));
    ASSERT_TRUE(icon);
    EXPECT_FALSE(icon->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_LE(icon->maximumWidth(), 25);

    const struct {
        const char* object;
        const char* key;
    } help[] = { { "cbxCalPreset", "adeditpreset" }, { "btnHueControls", "adedithueaxis" },
        { "hueWidget", "adedithueaxis" }, { "zidHueMagenta", "adedithueaxis" },
        { "btnSaturationControls", "adeditsaturationaxis" }, { "zidSaturationCyan", "adeditsaturationaxis" },
        { "btnSetDefaultValues", "adeditsetdefaults" }, { "btnEditingDone", "adeditdone" },
        { "displaySelectorWidget2", "adeditselector" }, { "btnConnectRetry2", "" } };
    for (const auto& h : help) {
        auto* widget = page->findChild<QWidget*>(QLatin1String(h.object));
        // Stops at a missing widget, naming it, before the next line would use the null pointer.
        ASSERT_TRUE(widget) << h.object;
        EXPECT_EQ(widget->whatsThis(), QLatin1String(h.key)) << h.object;
    }
}

TEST_F(AdvancedEditorViewTest, LeavingThePageGivesTheControlsBackOnce)
{
    connectMonitor();
    activate(1);
    EXPECT_EQ(edition->controller.osdGivenBack, 0);
    // A monitor that keeps its controls locked: Done says so.
    edition->controller.osdUnlocks = false;
    QTest::mouseClick(page->doneButton(), Qt::LeftButton);
    EXPECT_EQ(edition->controller.osdGivenBack, 1);
    EXPECT_EQ(page->editingStatus()->text(),
        QStringLiteral("Editing done, but the display's own controls could not be unlocked."));
    // After the refused unlock, leaving the page asks the controller again, which takes the count
    // from 1 to 2.
    page->hide();
    EXPECT_EQ(edition->controller.osdGivenBack, 2);
    // Another workflow: the page hears it no more.
    WorkFlow::createInstance(eWorkflowLoadCalibration);
    page->show();
    page->hide();
    EXPECT_EQ(edition->controller.osdGivenBack, 2);
}

} // namespace
