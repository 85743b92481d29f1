// The display picker: the engine's displays as buttons, the colorimeter's correction matrices
// under them, and the main window moved to the chosen display's screen.
#include "InstrumentControllerTestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

#include <unistd.h>

#include "Customization.h"
#include "DeviceProfileRecordManager.h"
#include "DeviceSettings.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayScreen.h"
#include "DisplaySelector.h"
#include "Instruments/VirtualScene.h"
#include "LogFileWatch.h"
#include "MultipleDisplaySelectorWidget.h"
#include "VelquorImages.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"

namespace {

using namespace ControllerTesting;

// One display for connectDisplays to put into the scene. The pointers are not owned; the tests
// fill them with string literals.
struct Shown {
    const char* name;
    const char* serial;
};

// Much of what these tests touch is shared by the whole process: the environment variable, the
// selector, the workflow type, the stored settings, the edition's hook and the scene file. SetUp
// puts them into a known state and TearDown takes them back, so a test that changes one more of
// them has to restore it as well.
class MultipleDisplaySelectorTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        qputenv("VELQUOR_SIMULATION", "1");
        ensureVelquorImages();
        WorkflowModel::setCurrentWorkflowType(1, -1);
        // Forgets the displays and the choice of an earlier test. Each test fills the selector
        // again by constructing a picker.
        DisplaySelector::resetForTests();
        DeviceSettings::instance()->setDefaultDisplayDeviceByIdentifier(QStringLiteral("Spectrel"));
        // The edition offers the selector's displays, as the program's start-up sets it, all of
        // them, not only its maker's.
        Customization::hooks().connectedDisplays = [] { return DisplaySelector::getInstance()->getDisplays(); };
        // This is a stored setting with text values, not a flag of this process, which is why
        // TearDown writes it back to false.
        WorkflowSettings::instance()->setStringValue(QStringLiteral("IgnoreDisplayCheck"), QStringLiteral("true"));
    }
    void TearDown() override
    {
        WorkflowSettings::instance()->setStringValue(QStringLiteral("IgnoreDisplayCheck"), QStringLiteral("false"));
        // The hook is a function that outlives the test body, so it is cleared before the selector
        // it reads is reset.
        Customization::hooks().connectedDisplays = nullptr;
        // The next test starts from the default scene, not these displays.
        ::unlink(Instruments::sceneFilePath().c_str());
        qunsetenv("VELQUOR_SIMULATION");
        DisplaySelector::resetForTests();
        WorkflowModel::setCurrentWorkflowType(0, -1);
        ControllerTest::TearDown();
    }

    // The virtual scene's displays, which the engine lists; the picker fills the selector from it.
    // The first stands on the primary screen, the others on no screen.
    static void connectDisplays(std::initializer_list<Shown> shown)
    {
        // The ASSERT macros need a function that returns void, so the helper reports a failure
        // through them and has no result of its own. It must run before the picker is constructed.
        std::string why;
        ASSERT_TRUE(Instruments::ensureDefaultScene(why)) << why;
        Instruments::Scene scene;
        ASSERT_TRUE(Instruments::readSceneFile(Instruments::sceneFilePath(), scene, why)) << why;
        ASSERT_FALSE(scene.displays.empty());
        // A copy, not a reference: the list it comes from is cleared on the next line. The copy
        // supplies the properties that are not set below, so every display made here is a full
        // one.
        const Instruments::SceneDisplay pattern = scene.displays.front();
        scene.displays.clear();
        for (const Shown& one : shown) {
            Instruments::SceneDisplay display = pattern;
            // The size before the push is the next free number, so the displays are numbered 0, 1,
            // 2 in the order given.
            display.number = int(scene.displays.size());
            Instruments::SceneIdentity identity;
            identity.name = one.name;
            identity.manufacturer = "ZZZ";
            identity.serialText = one.serial;
            // Number 0 gets the primary output, which ties it to the screen where the picker
            // opens. That is why the first display is the one matched by screen in the tests
            // below.
            identity.output = display.number == 0 ? Instruments::SceneIdentity::kPrimaryOutput : std::string();
            display.identity = identity;
            scene.displays.push_back(display);
        }
        ASSERT_TRUE(Instruments::writeSceneFile(Instruments::sceneFilePath(), scene));
    }

    static QStringList texts(const QWidget& picker, const char* pattern, int count)
    {
        QStringList out;
        for (int k = 1; k <= count; ++k) {
            const auto* label = picker.findChild<QLabel*>(QString::fromLatin1(pattern).arg(k));
            out << (label ? label->text() : QStringLiteral("<none>"));
        }
        return out;
    }

    // The combos count from 1 while the selector's displays count from 0: combo 2 belongs to
    // display 1. The result is null if the picker has no such combo.
    static QComboBox* combo(const QWidget& picker, int number)
    {
        return picker.findChild<QComboBox*>(QStringLiteral("calMatrix_%1").arg(number));
    }

    static QStringList items(const QComboBox& box)
    {
        QStringList out;
        for (int i = 0; i < box.count(); ++i)
            out << box.itemText(i);
        return out;
    }

    // Renders the widget into the artifacts folder, which is made if needed. False means the
    // picture was not written, so callers can expect on the result.
    static bool savePicture(QWidget& widget, const QString& name)
    {
        const QString folder = QStringLiteral(VELQUOR_TEST_ARTIFACTS);
        QDir().mkpath(folder);
        return widget.grab().save(QDir(folder).filePath(name));
    }
};

TEST_F(MultipleDisplaySelectorTest, EqualNamesAreNumberedAndEachDisplayIsLogged)
{
    connectDisplays({ { "A", "0" }, { "A", "00" }, { "B", "S-2" }, { "B", "" } });
    LogFileWatch displayLog(QStringLiteral("DisplayLogger.txt"));
    MultipleDisplaySelectorWidget picker;
    EXPECT_EQ(picker.displayCount(), 4);
    // The suffix is not a count per name. The second A becomes A(2), but the second B becomes
    // B(3), as from one counter that runs on over the whole row.
    EXPECT_EQ(texts(picker, "displayNameLabel_%1", 4), QStringList({ "A", "A(2)", "B", "B(3)" }));
    EXPECT_EQ(texts(picker, "displaySerialNumberLabel_%1", 4), QStringList({ "", "00", "S-2", "" }))
        << "a serial number of exactly 0 is not shown";
    // The call to arg fills both places of %1 at once, giving "Display Name: A \t ZZZ:A". Two hits
    // per name show that the log has the names without their suffix, since "A(2)" would not match
    // this text.
    for (const char* name : { "A", "B" })
        EXPECT_EQ(displayLog.count(QStringLiteral("Display Name: %1 \t ZZZ:%1").arg(QLatin1String(name))), 2)
            << displayLog.added().toStdString();
    EXPECT_NE(picker.findChild<QPushButton*>(QStringLiteral("A(2)")), nullptr) << "the button carries the name";

    // A child widget counts as visible only when its window is shown, so the fold checks below
    // need the picker on screen first.
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    EXPECT_TRUE(savePicture(picker, QStringLiteral("display-picker.png")));

    // The top button folds the display row in and out.
    auto* top = picker.findChild<QPushButton*>(QStringLiteral("selectDisplayButton"));
    auto* row = picker.findChild<QWidget*>(QStringLiteral("displaysWidget"));
    top->click();
    EXPECT_FALSE(row->isVisible());
    top->click();
    EXPECT_TRUE(row->isVisible());
}

TEST_F(MultipleDisplaySelectorTest, ClickingADisplayChoosesItForTheSelectorAndTheOptions)
{
    connectDisplays({ { "Left", "1" }, { "Right", "2" } });
    MultipleDisplaySelectorWidget picker;
    // The picker is not shown in this test, so the single signal counted below comes from the
    // click and not from the screen match on show.
    QSignalSpy selected(&picker, &MultipleDisplaySelectorWidget::displaySelected);
    auto* right = picker.findChild<QPushButton*>(QStringLiteral("Right"));
    ASSERT_NE(right, nullptr);
    right->click();
    ASSERT_EQ(selected.size(), 1);
    // Taking the entry out leaves the spy empty, and the value is the display exactly as the
    // signal's receivers get it.
    const auto display = selected.takeFirst().at(0).value<DisplayEntry>();
    EXPECT_EQ(display.name, QStringLiteral("Right"));
    // Ids count from 0, so the second display has id 1. The same number is expected below as the
    // selector's index and as the options' display id.
    EXPECT_EQ(display.displayId, 1);
    EXPECT_TRUE(display.technologyType.isEmpty()) << "no matrix has arrived";
    EXPECT_EQ(DisplaySelector::getInstance()->currentIndex, 1);
    EXPECT_EQ(DisplayProfileOptionsInfo::getInstance()->displayId(), 1);
    EXPECT_EQ(DisplayProfileOptionsInfo::getInstance()->displayName, QStringLiteral("Right"));
}

// The chosen display is marked, one at a time, whether it was clicked or followed the screen.
TEST_F(MultipleDisplaySelectorTest, TheSelectedDisplayIsMarked)
{
    connectDisplays({ { "Left", "1" }, { "Right", "2" } });
    MultipleDisplaySelectorWidget picker;
    auto* left = picker.findChild<QPushButton*>(QStringLiteral("Left"));
    auto* right = picker.findChild<QPushButton*>(QStringLiteral("Right"));
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    // The picker's window stands on the first screen, where the first display is.
    EXPECT_TRUE(left->isChecked());
    EXPECT_FALSE(right->isChecked());
    // Taken while the button is unmarked, so the comparison after the click proves that the
    // checked state is drawn and not merely stored.
    const QImage before = right->grab().toImage();
    right->click();
    EXPECT_TRUE(right->isChecked());
    EXPECT_FALSE(left->isChecked()) << "one mark at a time";
    EXPECT_NE(right->grab().toImage(), before) << "the mark is seen";
    // A plain checkable button would lose its mark on a second click; here the display has to stay
    // chosen.
    right->click();
    EXPECT_TRUE(right->isChecked()) << "a second click keeps the choice";
    EXPECT_TRUE(savePicture(picker, QStringLiteral("display-picker-selected.png")));
}

// A display chosen before the picker shows (on another page, in an earlier visit) is the one it
// draws and reports, not the display of its screen; before any choice, the screen's.
TEST_F(MultipleDisplaySelectorTest, AChosenDisplayStaysChosenWhenThePickerShows)
{
    connectDisplays({ { "Left", "1" }, { "Right", "2" } });
    // The picker fills the program's list of displays.
    MultipleDisplaySelectorWidget picker;
    // The list is read after the picker is constructed, because the constructor fills it. The
    // choice made from it comes before the show, which is the order under test.
    const QList<DisplayEntry> displays = DisplaySelector::getInstance()->getDisplays();
    ASSERT_EQ(displays.size(), 2);
    DisplayProfileOptionsInfo::getInstance()->selectDisplay(displays.at(1));
    // The spy starts after the choice and before the show, so it counts what showing the picker
    // emits: one signal, for the chosen display.
    QSignalSpy selected(&picker, &MultipleDisplaySelectorWidget::displaySelected);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().first().value<DisplayEntry>().name, QStringLiteral("Right"));
    DisplayEntry drawn;
    // Returns whether a display is marked and writes it into drawn, so the assertion has to hold
    // before drawn is read.
    ASSERT_TRUE(picker.checkedDisplay(drawn));
    EXPECT_EQ(drawn.name, QStringLiteral("Right"));
    EXPECT_EQ(DisplaySelector::getInstance()->currentIndex, 1);
    EXPECT_EQ(DisplayProfileOptionsInfo::getInstance()->displayName, QStringLiteral("Right"));
}

// The display chosen last may have no button here (the edition does not offer it for this
// workflow): the picker falls back to its screen's display and says so on its page, naming both.
// The note goes when the user picks a display and stays away while the chosen display is offered.
TEST_F(MultipleDisplaySelectorTest, AChosenDisplayWithoutAButtonHereIsSaidWithTheDisplayThePageIsOn)
{
    // Each row is one way to arrive at the page. In the third, Left and Right are connected, Right
    // was chosen last (index 1) but is not offered, so the page stands on Left and the note names
    // both. The fourth does the same with two buttons left, where the screen and not the lack of a
    // choice decides for Left.
    const struct {
        const char* road;
        std::initializer_list<Shown> displays;
        const char* withoutButton; // the display the edition does not offer here; "" none
        int chosen; // the display chosen last; -1: none yet
        const char* on; // the display the page is on once shown
        const char* note;
        const char* picked; // the user's click after the show
    } cases[] = {
        { "chosen and offered", { { "Left", "1" }, { "Right", "2" } }, "", 1, "Right", "", "Left" },
        { "no choice yet", { { "Left", "1" }, { "Right", "2" } }, "Right", -1, "Left", "", "Left" },
        { "one button left", { { "Left", "1" }, { "Right", "2" } }, "Right", 1, "Left",
            "Right, the display chosen last, is not offered here: this page is on Left.", "Left" },
        { "the screen's display of two buttons", { { "Left", "1" }, { "Middle", "2" }, { "Right", "3" } }, "Right", 2,
            "Left", "Right, the display chosen last, is not offered here: this page is on Left.", "Middle" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        // Every row starts with an empty selector, since the displays of the row before would
        // otherwise still be listed.
        DisplaySelector::resetForTests();
        connectDisplays(c.displays);
        const QString withoutButton = QLatin1String(c.withoutButton);
        // The name is captured by value because the hook stays installed after this pass of the
        // loop, until the next row or TearDown replaces it.
        Customization::hooks().connectedDisplays = [withoutButton] {
            // Erasing works on a copy, so the selector keeps its full list. The index chosen below
            // counts in that full list: in the last row, 2 is Right although Right has no button.
            QList<DisplayEntry> offered = DisplaySelector::getInstance()->getDisplays();
            offered.erase(std::remove_if(offered.begin(), offered.end(),
                              [&withoutButton](const DisplayEntry& d) { return d.name == withoutButton; }),
                offered.end());
            return offered;
        };
        RecordingPrompts prompts;
        LogFileWatch displayLog(QStringLiteral("DisplayLogger.txt"));
        MultipleDisplaySelectorWidget picker;
        // The choice falls between construction, which fills the list, and the show, which reacts
        // to the choice. A row with -1 skips it and leaves the options without a chosen display.
        if (c.chosen >= 0)
            DisplayProfileOptionsInfo::getInstance()->selectDisplay(
                DisplaySelector::getInstance()->getDisplays().at(c.chosen));
        picker.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
        // Gives the empty text both for a missing label and for a hidden one, so the checks below
        // are about what the user sees and not about how the note is taken away.
        const auto shownNote = [&picker] {
            const auto* note = picker.findChild<QLabel*>(QStringLiteral("chosenDisplayNoteLabel"));
            return note && note->isVisible() ? note->text().toStdString() : std::string();
        };
        DisplayEntry drawn;
        ASSERT_TRUE(picker.checkedDisplay(drawn));
        EXPECT_EQ(drawn.name, QLatin1String(c.on));
        EXPECT_EQ(DisplayProfileOptionsInfo::getInstance()->displayName, QLatin1String(c.on));
        EXPECT_EQ(shownNote(), c.note);
        // Tests the first character, so this block runs for the rows that expect a note. The log
        // must hold the same sentence as the page.
        if (*c.note) {
            EXPECT_TRUE(displayLog.contains(QLatin1String(c.note))) << displayLog.added().toStdString();
            EXPECT_TRUE(savePicture(picker, QStringLiteral("display-picker-not-offered.png")));
        }

        picker.findChild<QPushButton*>(QLatin1String(c.picked))->click();
        EXPECT_EQ(shownNote(), "") << "the user picked a display";
        ASSERT_TRUE(picker.checkedDisplay(drawn));
        EXPECT_EQ(drawn.name, QLatin1String(c.picked));
        // Shown again, the display picked is offered: no note.
        picker.hide();
        picker.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
        EXPECT_EQ(shownNote(), "");
        // The note is the whole message: neither the fallback nor the click may open a box.
        EXPECT_TRUE(prompts.boxes.isEmpty());
    }
}

// Each row connects some displays, shows the picker once and counts the signals and boxes. A lone
// display is reported twice, two displays once. Five are too many: a box says so and the buttons
// stay empty. When the edition offers none, the screen's display is still reported once, along
// with noDisplaysFound.
TEST_F(MultipleDisplaySelectorTest, HowManyDisplaysDecidesWhatShowingThePickerDoes)
{
    const struct {
        std::initializer_list<Shown> displays;
        bool offered; // false: the edition offers none of them
        int selectedOnShow; // from the screen match, and again from the only button
        bool noneFound;
        QString box;
    } cases[] = {
        { { { "Only", "1" } }, true, 2, false, QString() },
        { { { "A", "1" }, { "B", "2" } }, true, 1, false, QString() },
        { { { "1", "" }, { "2", "" }, { "3", "" }, { "4", "" }, { "5", "" } }, true, 1, false,
            QStringLiteral("5 displays not supported") },
        { { { "Elsewhere", "1" } }, false, 1, true, QString() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.displays.size());
        DisplaySelector::resetForTests();
        connectDisplays(c.displays);
        if (!c.offered)
            Customization::hooks().connectedDisplays = [] { return QList<DisplayEntry>(); };
        // Has to be in place before the show, because the box about too many displays comes up
        // while the picker is being shown.
        RecordingPrompts prompts;
        MultipleDisplaySelectorWidget picker;
        QSignalSpy selected(&picker, &MultipleDisplaySelectorWidget::displaySelected);
        QSignalSpy none(&picker, &MultipleDisplaySelectorWidget::noDisplaysFound);
        picker.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
        EXPECT_EQ(selected.size(), c.selectedOnShow);
        EXPECT_EQ(none.size(), c.noneFound ? 1 : 0);
        // An assertion and not an expectation, since the first box is indexed right after it.
        ASSERT_EQ(prompts.boxes.size(), c.box.isEmpty() ? 0 : 1);
        if (!c.box.isEmpty()) {
            EXPECT_EQ(prompts.boxes[0].text, c.box);
            EXPECT_EQ(prompts.boxes[0].buttons, QMessageBox::Ok);
            // No button was filled: a click chooses nothing.
            selected.clear();
            picker.findChild<QPushButton*>(QStringLiteral("displayButton_1"))->click();
            EXPECT_EQ(selected.size(), 0);
        }
        // The last row replaces the hook with one that offers nothing. Putting the usual one back
        // on each pass keeps the rows independent of their order.
        Customization::hooks().connectedDisplays = [] { return DisplaySelector::getInstance()->getDisplays(); };
    }
}

// The colorimeter's correction matrices fill one combo per display, choose the stored type and
// travel with the chosen display.
TEST_F(MultipleDisplaySelectorTest, TheColorimetersMatricesAreOfferedUnderEachDisplay)
{
    connectDisplays({ { "Left", "1" }, { "Right", "2" } });
    // The matrices come from the default display device, so it is switched to the colorimeter
    // before the picker is constructed.
    DeviceSettings::instance()->setDefaultDisplayDeviceByIdentifier(QStringLiteral("lm3"));
    ASSERT_EQ(DeviceSettings::instance()->defaultDisplayDeviceType(), 11);
    SimulatedInstrument& sim = instrument("lm3", "/sim/picker-lm3");
    // The cast to a reference throws if the instrument is of another class, so a wrong setup
    // cannot go unnoticed. The order of the three matrices matters: they are expected in the
    // combos as White LED, Generic and Custom, at index 0, 1 and 2.
    dynamic_cast<Instruments::SimulatedLm3&>(sim).setCalibrations({ { { "Type", "0" },
                                                                        { "InternalKey", "Generic Type 9" } },
        { { "Type", "0" }, { "InternalKey", "__Generic CMF__" } }, { { "Type", "0" }, { "InternalKey", "TSY1057" } } });
    sim.plug();
    pump();

    MultipleDisplaySelectorWidget picker;
    // A stored type in another letter case still finds its matrix.
    DisplaySelector::getInstance()->setTechnologyType(0, QStringLiteral("tsy1057"));
    QSignalSpy selected(&picker, &MultipleDisplaySelectorWidget::displaySelected);
    picker.show();
    // The matrices come in through the event loop, so the test waits for a combo to appear instead
    // of checking right after the show.
    ASSERT_TRUE(pumpUntil([&] { return combo(picker, 2)->isVisible(); })) << "the matrices arrive after the show";
    for (int number : { 1, 2 }) {
        SCOPED_TRACE(number);
        EXPECT_EQ(items(*combo(picker, number)), QStringList({ "White LED", "Generic", "Custom" }));
        EXPECT_TRUE(combo(picker, number)->isEnabled());
    }
    // The stored tsy1057 matches the third matrix, TSY1057, hence index 2 for the first display.
    EXPECT_EQ(combo(picker, 1)->currentIndex(), 2);
    EXPECT_EQ(combo(picker, 2)->currentIndex(), 0) << "no stored type: the first matrix";
    // The combo exists even though there is no third display; it just stays hidden.
    EXPECT_FALSE(combo(picker, 3)->isVisible());
    EXPECT_EQ(picker.findChild<QPushButton*>(QStringLiteral("selectDisplayButton"))->text(),
        QStringLiteral("Select your display and technology type"));
    QCoreApplication::processEvents(); // the new texts' layout
    EXPECT_TRUE(savePicture(picker, QStringLiteral("display-picker-matrices.png")));

    // Choosing a matrix emits the display with it and stores it in the display's record.
    selected.clear();
    // Qt sends activated when the user picks an entry and not when code sets the index, so
    // emitting it stands for the user's choice. Index 2 is the matrix TSY1057, which must arrive
    // in the signal, the selector and the record.
    emit combo(picker, 2)->activated(2);
    ASSERT_EQ(selected.size(), 1);
    auto display = selected.takeFirst().at(0).value<DisplayEntry>();
    EXPECT_EQ(display.name, QStringLiteral("Right"));
    EXPECT_EQ(display.technologyType, QStringLiteral("TSY1057"));
    EXPECT_EQ(DisplaySelector::getInstance()->getTechnologyType(1), QStringLiteral("TSY1057"));
    EXPECT_EQ(DeviceProfileRecordManager::instance()->deviceRecord(0, QStringLiteral("Right")).calibrationMatrix,
        QStringLiteral("TSY1057"));

    // A click carries the matrix the display's combo shows.
    combo(picker, 1)->setCurrentIndex(0);
    picker.findChild<QPushButton*>(QStringLiteral("Left"))->click();
    ASSERT_EQ(selected.size(), 1);
    display = selected.takeFirst().at(0).value<DisplayEntry>();
    EXPECT_EQ(display.technologyType, QStringLiteral("Generic Type 9"));
    EXPECT_EQ(DisplaySelector::getInstance()->currentIndex, 0);

    // Unplugged: the combos go.
    sim.unplug();
    // The removal also arrives through the event loop. Both combos must be hidden before their
    // content and the button's text are checked.
    ASSERT_TRUE(pumpUntil([&] { return !combo(picker, 1)->isVisible() && !combo(picker, 2)->isVisible(); }));
    EXPECT_EQ(combo(picker, 1)->count(), 0);
    EXPECT_EQ(picker.findChild<QPushButton*>(QStringLiteral("selectDisplayButton"))->text(),
        QStringLiteral("Select your display"));
}

TEST_F(MultipleDisplaySelectorTest, TheProjectorWorkflowsOfferNoMatrix)
{
    connectDisplays({ { "Left", "1" } });
    // Set before the picker is constructed, over the type that the fixture's SetUp chose; TearDown
    // resets it.
    WorkflowModel::setCurrentWorkflowType(2, -1);
    DeviceSettings::instance()->setDefaultDisplayDeviceByIdentifier(QStringLiteral("lm3"));
    SimulatedInstrument& sim = instrument("lm3", "/sim/picker-projector");
    dynamic_cast<Instruments::SimulatedLm3&>(sim).setCalibrations(
        { { { "Type", "0" }, { "InternalKey", "Generic Type 9" } } });
    sim.plug();
    pump();
    MultipleDisplaySelectorWidget picker;
    picker.show();
    // Waiting for the one entry proves that the matrix has arrived. The hidden combo is then the
    // workflow's doing and not a matter of timing.
    ASSERT_TRUE(pumpUntil([&] { return combo(picker, 1)->count() == 1; }));
    EXPECT_FALSE(combo(picker, 1)->isVisible());
    EXPECT_EQ(picker.findChild<QPushButton*>(QStringLiteral("selectDisplayButton"))->text(),
        QStringLiteral("Select your display"));
    sim.unplug();
    pump();
}

// Needs no scene and no selector, so it runs without the fixture: screenOfDisplay is called
// directly with hand-made displays.
TEST(DisplayScreen, AScreenIsFoundByOutputNameElseByPosition)
{
    // The application object has to exist before QGuiApplication is asked for its screens.
    application();
    QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    const bool named = !primary->name().isEmpty();
    // The number of screens is one past the last position. Together with a name no screen has, it
    // makes a display that neither rule can find.
    const int screens = QGuiApplication::screens().size();
    const struct {
        QString deviceName;
        int displayId;
        QScreen* screen;
    } cases[] = {
        { primary->name(), QGuiApplication::screens().indexOf(primary), primary },
        { QStringLiteral("nowhere"), screens, nullptr },
        // Unnamed screens are taken by position, named ones by name alone.
        { QStringLiteral("nowhere"), 0, named ? nullptr : QGuiApplication::screens().at(0) },
    };
    // Both fields are set for each row, because the name and the position together decide which
    // screen is found.
    for (const auto& c : cases) {
        DisplayEntry display;
        display.deviceName = c.deviceName;
        display.displayId = c.displayId;
        EXPECT_EQ(screenOfDisplay(display), c.screen) << c.deviceName.toStdString() << " " << c.displayId;
    }
}

// A display that no screen shows: told, logged, and the main window goes to the primary screen.
TEST_F(MultipleDisplaySelectorTest, ADisplayWithoutAScreenPutsTheMainWindowOnThePrimaryScreen)
{
    connectDisplays({ { "Here", "1" }, { "Gone", "2" } });
    QMainWindow mainWindow;
    // The main window takes ownership of the menu bar, so nothing here deletes it.
    mainWindow.setMenuBar(new QMenuBar);
    mainWindow.setGeometry(30, 40, 300, 200);
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    MultipleDisplaySelectorWidget picker;
    // A reference, not a copy: the changes below must reach the selector's own list, which the
    // picker uses when a button is clicked. The picker is constructed first because it fills that
    // list.
    QList<DisplayEntry>& displays = DisplaySelector::getInstance()->getDisplays();
    ASSERT_EQ(displays.size(), 2);
    displays[0].deviceName = QGuiApplication::primaryScreen()->name();
    displays[0].displayId = 0;
    // Neither the name nor position 7 is meant to match a screen, which makes this the display
    // that cannot be found.
    displays[1].deviceName = QStringLiteral("HDMI-9");
    displays[1].displayId = 7;

    RecordingPrompts prompts;
    LogFileWatch displayLog(QStringLiteral("DisplayLogger.txt"));
    // Taken once the window is exposed, so that the comparison after the first click is not upset
    // by the placement at show.
    const QRect start = mainWindow.geometry();
    picker.findChild<QPushButton*>(QStringLiteral("Here"))->click();
    EXPECT_TRUE(prompts.boxes.isEmpty()) << "already on its screen";
    EXPECT_EQ(mainWindow.geometry(), start);

    picker.findChild<QPushButton*>(QStringLiteral("Gone"))->click();
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text,
        QStringLiteral("Could not find the selected display. This will load the application in the primary screen."));
    EXPECT_TRUE(displayLog.contains(QStringLiteral("Could not find correct display.")));
    const QRect target = QGuiApplication::primaryScreen()->availableGeometry();
    // The window must fill the primary screen's available area, so its size is compared and not
    // its position. It started at 300 by 200, which shows that the click resized it.
    EXPECT_EQ(mainWindow.size(), target.size());
}

} // namespace
