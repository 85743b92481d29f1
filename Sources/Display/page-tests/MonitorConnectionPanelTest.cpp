// The connection panel of the monitor pages: the picker's choice, the opening on the connection
// thread through the edition's controller, and the success and failure displays.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <QThread>

#include <atomic>
#include <fstream>
#include <memory>
#include <sstream>

#include "AdvancedEditorView.h"
#include "AdvancedEditorWorkflow.h"
#include "BaseDisplayController.h"
#include "DisplayController.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplaySelector.h"
#include "Instruments/VirtualScene.h"
#include "LoadCalibrationView.h"
#include "LoadCalibrationWorkflow.h"
#include "MonitorConnectionPanel.h"
#include "MultipleDisplaySelectorWidget.h"
#include "OrdvaneCustomization.h"
#include "QtTestApplication.h"
#include "WorkflowFactory.h"

namespace {

// Runs the connection panel through whole openings, alone or inside its page, with a scripted
// controller in place of a monitor. A selection or a click starts the opening, the controller's
// setCurrentDisplay runs on another thread and notes what it saw, and the panel then changes to
// page 1 or shows its error on page 0. Tests follow this in two waits, first for the controller's
// call count and then for the panel, because the panel changes after the controller has returned.
// The options, the customization and its hooks are shared by the program, so the fixture resets
// the options and the customization around each test.
const auto* const environment = addQtApplication<QApplication>("DisplayPages_tests");

// Opens with the scripted code and notes the thread it was opened on.
class OpeningController : public BaseDisplayController {
public:
    using BaseDisplayController::BaseDisplayController;
    bool attach() override { return true; }
    void startCalibration() override { }
    bool setCurrentDisplay(int& code) override
    {
        // Runs on the connection thread, while the test waits on the GUI thread.
        onGuiThread = QThread::currentThread() == qApp->thread();
        // The serial number is read from the shared options, so it shows that the selection had
        // reached them before the opening began.
        serial = options() ? options()->displaySerialNumber : QString();
        code = openCode;
        // Raised last: a test that sees the new count can also rely on the serial and the thread
        // note, which were written before it.
        ++opens;
        return openCode == 0;
    }
    // 0 opens, 1 stands for no matching display and 2 for more than one. Tests set it while no
    // opening is running.
    int openCode = 0;
    // Atomic because the GUI thread polls it while the connection thread counts.
    std::atomic<int> opens { 0 };
    // Starts as true, so a test that expects false also proves that the opening took place.
    std::atomic<bool> onGuiThread { true };
    QString serial;
};

// Hands out its one controller for whatever model asks, so the panel's opening is recorded where
// the test reads it.
class PanelEdition : public OrdvaneCustomization {
public:
    BaseDisplayController* getDisplayController(PreCalBaseModel*) override { return &controller; }
    OpeningController controller { DisplayProfileOptionsInfo::getInstance() };
};

DisplayEntry display(const char* name, const char* serial, int id)
{
    DisplayEntry entry;
    entry.name = QLatin1String(name);
    entry.serialNumber = QLatin1String(serial);
    entry.manufacturerId = QStringLiteral("ODV");
    entry.displayId = id;
    return entry;
}

// Creates neither workflow nor panel: tests need different kinds of both, and the workflow has to
// come before the panel is used.
class MonitorConnectionPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DisplayProfileOptionsInfo::resetInstance();
        installWorkflowFactory();
        edition = new PanelEdition;
        Customization::setInstanceForTests(edition);
    }
    void TearDown() override
    {
        Customization::hooks().connectedDisplays = nullptr;
        Customization::resetForTests();
        DisplayProfileOptionsInfo::resetInstance();
    }
    // Sets what the program takes for the connected displays. The list is copied into the hook, so
    // the caller's may go.
    void offer(const QList<DisplayEntry>& displays)
    {
        Customization::hooks().connectedDisplays = [displays] { return displays; };
    }
    // Waits up to 5 seconds with the event loop running, so the panel's timer can fire. The count
    // runs from the last time a test set opens to 0.
    bool opened(int count)
    {
        return QTest::qWaitFor([this, count] { return edition->controller.opens >= count; }, 5000);
    }
    PanelEdition* edition = nullptr;
};

// The page of that kind under its own workflow, shown.
std::unique_ptr<QWidget> shownPage(MonitorConnectionPanel::Kind kind)
{
    // The workflow is created first, since the page's panel acts just under a workflow of its own
    // kind.
    WorkFlow::createInstance(
        kind == MonitorConnectionPanel::LoadCalibration ? eWorkflowLoadCalibration : eWorkflowAdvancedEditor);
    std::unique_ptr<QWidget> page;
    if (kind == MonitorConnectionPanel::LoadCalibration)
        page = std::make_unique<LoadCalibrationView>();
    else
        page = std::make_unique<AdvancedEditorView>();
    page->resize(900, 700);
    page->show();
    return page;
}

TEST_F(MonitorConnectionPanelTest, OneDisplayOpensAfterTheAutomaticChoice)
{
    const DisplayEntry only = display("Ordvane OA2512", "S1001", 0);
    offer({ only });
    WorkFlow::createInstance(eWorkflowLoadCalibration);
    MonitorConnectionPanel panel(MonitorConnectionPanel::LoadCalibration);
    panel.resize(800, 600);
    // Stands for the choice the picker makes by itself when there is one display.
    panel.onDisplaySelected(only);
    // The opening waits for its timer: nothing is opened during the choice.
    EXPECT_EQ(edition->controller.opens, 0);
    ASSERT_TRUE(opened(1));
    // The count rises inside the opening; the page turns later, when the result is back on the GUI
    // thread.
    ASSERT_TRUE(QTest::qWaitFor([&panel] { return panel.stackedWidget()->currentIndex() == 1; }, 5000));
    EXPECT_FALSE(edition->controller.onGuiThread);
    EXPECT_EQ(edition->controller.serial, QStringLiteral("S1001"));
    EXPECT_EQ(panel.connectedDisplayEdit()->text(), QStringLiteral("Ordvane OA2512 [ S1001 ]"));
    auto* label = panel.findChild<QLabel*>(QStringLiteral("lblConnectedDisplay"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("Connected to display:"));
    DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
    EXPECT_EQ(options->displayName, QStringLiteral("Ordvane OA2512"));
    EXPECT_EQ(options->displayManufacturerId, QStringLiteral("ODV"));
}

TEST_F(MonitorConnectionPanelTest, SeveralDisplaysWaitForTheUsersChoice)
{
    const DisplayEntry first = display("Ordvane OA2512", "S1", 0);
    const DisplayEntry second = display("Ordvane OB288", "S2", 1);
    offer({ first, second });
    for (auto kind : { MonitorConnectionPanel::LoadCalibration, MonitorConnectionPanel::AdvancedEditor }) {
        SCOPED_TRACE(int(kind));
        // The controller lives through both rounds, so without this opened(1) would be true at
        // once in the second.
        edition->controller.opens = 0;
        WorkFlow::createInstance(
            kind == MonitorConnectionPanel::LoadCalibration ? eWorkflowLoadCalibration : eWorkflowAdvancedEditor);
        MonitorConnectionPanel panel(kind);
        panel.onDisplaySelected(first);
        // The first display selected is named as the one Connect opens; nothing is opened yet.
        EXPECT_EQ(panel.promptLabel()->text(), QStringLiteral("Connect to the display selected, or select another:"));
        EXPECT_EQ(panel.selectedDisplayEdit()->text(), QStringLiteral("Ordvane OA2512 [ S1 ]"));
        EXPECT_EQ(panel.stackedWidget()->currentIndex(), 0);
        // Gives an opening that was scheduled by mistake the chance to run before the count is
        // checked.
        QApplication::processEvents();
        EXPECT_EQ(edition->controller.opens, 0);
        // With several displays the second selection is taken as the user's own and opens without
        // a click on Connect.
        panel.onDisplaySelected(second);
        ASSERT_TRUE(opened(1));
        ASSERT_TRUE(QTest::qWaitFor([&panel] { return panel.stackedWidget()->currentIndex() == 1; }, 5000));
        // Exactly one opening: the display selected first was not opened on the way.
        EXPECT_EQ(edition->controller.opens, 1);
        EXPECT_EQ(edition->controller.serial, QStringLiteral("S2"));
        EXPECT_EQ(panel.connectedDisplayEdit()->text(), QStringLiteral("Ordvane OB288 [ S2 ]"));
    }
}

// Several displays, the picker drawing the one of the page's screen selected: the page names that
// display as the one it uses, and the first Connect, before any click on a display, opens it on
// either page.
TEST_F(MonitorConnectionPanelTest, TheFirstConnectOpensTheDisplayDrawnSelected)
{
    const DisplayEntry first = display("Ordvane OA2512", "S1", 0);
    const DisplayEntry second = display("Ordvane OB288", "S2", 1);
    offer({ first, second });
    // The program's list of displays, which the picker marks the page's screen's display in.
    DisplaySelector::getInstance()->setDisplays({ first, second });
    for (auto kind : { MonitorConnectionPanel::LoadCalibration, MonitorConnectionPanel::AdvancedEditor }) {
        SCOPED_TRACE(int(kind));
        edition->controller.opens = 0;
        // Both rounds expect S1, so a serial left from the first would hide a second opening that
        // passed none.
        edition->controller.serial.clear();
        const std::unique_ptr<QWidget> page = shownPage(kind);
        MonitorConnectionPanel& panel = *page->findChild<MonitorConnectionPanel*>();
        QApplication::processEvents();
        EXPECT_EQ(panel.promptLabel()->text(), QStringLiteral("Connect to the display selected, or select another:"));
        DisplayEntry drawn;
        // The mark in the picker and the name in the text field are read separately, because they
        // have to agree.
        ASSERT_TRUE(panel.displaySelector()->checkedDisplay(drawn));
        EXPECT_EQ(drawn.name, first.name);
        ASSERT_TRUE(panel.hasSelectedDisplay());
        EXPECT_EQ(panel.selectedDisplayEdit()->text(), QStringLiteral("Ordvane OA2512 [ S1 ]"))
            << "the display drawn selected is the one used";
        EXPECT_EQ(edition->controller.opens, 0);

        // The retry button serves as Connect before the first opening.
        QTest::mouseClick(panel.retryButton(), Qt::LeftButton);
        // The prompt changes with the click itself, before the opening has run.
        EXPECT_EQ(panel.promptLabel()->text(), QStringLiteral("Connecting to display:"));
        EXPECT_EQ(panel.selectedDisplayEdit()->text(), QStringLiteral("Ordvane OA2512 [ S1 ]"));
        ASSERT_TRUE(opened(1));
        ASSERT_TRUE(QTest::qWaitFor([&panel] { return panel.stackedWidget()->currentIndex() == 1; }, 5000));
        EXPECT_EQ(edition->controller.serial, QStringLiteral("S1"));
        EXPECT_EQ(panel.connectedDisplayEdit()->text(), QStringLiteral("Ordvane OA2512 [ S1 ]"));
    }
    DisplaySelector::resetForTests();
}

// No display drawn selected and none chosen: Connect opens nothing and says what is missing, instead
// of a connection that never comes.
TEST_F(MonitorConnectionPanelTest, ConnectWithoutAnyDisplayAsksForOne)
{
    // Two displays, because a single one would be opened without a click. No selection reaches the
    // panel in this test.
    offer({ display("Ordvane OA2512", "S1", 0), display("Velquor Virtual 24", "S2", 1) });
    WorkFlow::createInstance(eWorkflowLoadCalibration);
    MonitorConnectionPanel panel(MonitorConnectionPanel::LoadCalibration);
    // The panel stands here without its page, so the workflow connection and the Connect slot are
    // called directly.
    panel.connectToWorkflow();
    panel.onConnectToSelectedDisplay();
    EXPECT_EQ(panel.promptLabel()->text(), QStringLiteral("Select a display to load."));
    EXPECT_TRUE(panel.selectedDisplayEdit()->text().isEmpty());
    // If Connect had scheduled an opening, it could start here.
    QApplication::processEvents();
    EXPECT_EQ(edition->controller.opens, 0);
}

TEST_F(MonitorConnectionPanelTest, AFailedOpeningShowsTheEditionsMessageAndRetries)
{
    struct Case {
        int code;
        const char* begins;
    };
    // The number is what setCurrentDisplay returns in code, the text how the message shown for it
    // begins.
    const Case cases[] = {
        { 2, "Found more than one matching display." },
        { 1, "No matching displays found." },
    };
    const DisplayEntry only = display("Ordvane OA2512", "S1001", 0);
    offer({ only });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        edition->controller.opens = 0;
        edition->controller.openCode = c.code;
        WorkFlow::createInstance(eWorkflowLoadCalibration);
        // On its page, whose slots hear the picker and the retry button by name.
        LoadCalibrationView page;
        page.resize(900, 700);
        page.show();
        MonitorConnectionPanel& panel = *page.connectionPanel();
        panel.onDisplaySelected(only);
        ASSERT_TRUE(opened(1));
        ASSERT_TRUE(QTest::qWaitFor([&panel] { return panel.errorWidget()->isVisible(); }, 5000));
        // The error appears on the picker's page, so another display can still be chosen.
        EXPECT_EQ(panel.stackedWidget()->currentIndex(), 0);
        EXPECT_EQ(panel.retryButton()->text(), QStringLiteral("Retry"));
        const QString html = panel.errorHelp()->toHtml();
        EXPECT_TRUE(html.contains(QStringLiteral("align=\"center\""))) << html.toStdString();
        EXPECT_TRUE(panel.errorHelp()->toPlainText().trimmed().startsWith(QLatin1String(c.begins)))
            << panel.errorHelp()->toPlainText().toStdString();
        // One picture of the error display is enough, so the other case saves none.
        if (c.code == 2) {
            const QString folder = QStringLiteral(VELQUOR_TEST_ARTIFACTS);
            QDir().mkpath(folder);
            EXPECT_TRUE(panel.grab().save(folder + QStringLiteral("/monitor-connection-panel.png")));
        }
        // A click opens again from the start.
        edition->controller.openCode = 0;
        QTest::mouseClick(panel.retryButton(), Qt::LeftButton);
        // The error goes away with the click, before the new opening has a result.
        EXPECT_FALSE(panel.errorWidget()->isVisible());
        EXPECT_EQ(panel.promptLabel()->text(), QStringLiteral("Connecting to display:"));
        EXPECT_EQ(panel.selectedDisplayEdit()->text(), QStringLiteral("Ordvane OA2512 [ S1001 ]"));
        // The failed opening counted as the first, so the retry is the second.
        ASSERT_TRUE(opened(2));
        ASSERT_TRUE(QTest::qWaitFor([&panel] { return panel.stackedWidget()->currentIndex() == 1; }, 5000));
    }
}

TEST_F(MonitorConnectionPanelTest, AChoiceUnderAnotherWorkflowChangesNothing)
{
    const DisplayEntry only = display("Ordvane OA2512", "S1001", 3);
    offer({ only });
    // The workflow is that of the advanced editor while the panel below is one for loading
    // calibrations.
    WorkFlow::createInstance(eWorkflowAdvancedEditor);
    DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
    // A mark that would be overwritten if the panel stored the selection in the shared options.
    options->displayName = QStringLiteral("before");
    MonitorConnectionPanel panel(MonitorConnectionPanel::LoadCalibration);
    panel.onDisplaySelected(only);
    EXPECT_FALSE(panel.isWorkflowConnected());
    EXPECT_EQ(options->displayName, QStringLiteral("before"));
    EXPECT_EQ(WorkFlow::getAdvancedEditorWorkflow()->selectedDisplay(), nullptr);
    // The other workflow's first selection has not been used up, so its own page can still make
    // it.
    EXPECT_TRUE(WorkFlow::getAdvancedEditorWorkflow()->isFirstSelectionPending());
    EXPECT_EQ(edition->controller.opens, 0);
}

// What a file holds, empty when there is none.
std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // For a file that could not be opened this inserts nothing and sets the fail bit of text, so
    // str() gives an empty string.
    text << in.rdbuf();
    return text.str();
}

// No monitor hardware and the simulation off: the program's own controller finds no monitor behind
// any bridge, and both monitor pages say so with Retry; nothing is written anywhere a monitor reads.
TEST_F(MonitorConnectionPanelTest, WithoutMonitorHardwareTheEditionsMonitorIsNotFound)
{
    // Kept for the end of the test. A null value means that the variable was not set, and then it
    // stays unset.
    const QByteArray simulation = qgetenv("VELQUOR_SIMULATION");
    qunsetenv("VELQUOR_SIMULATION");
    // A copy, because installEditionHooks changes the hooks that the whole program shares.
    const EditionHooks before = Customization::hooks();
    installEditionHooks();
    // Takes the place of the scripted edition from SetUp, so this test does not use the edition
    // member.
    auto* plain = new OrdvaneCustomization;
    Customization::setInstanceForTests(plain);
    const DisplayEntry only = display("Ordvane OA2512", "S1001", 0);
    // Comes after installEditionHooks, so that this list of displays is the one in force.
    offer({ only });
    const std::string scene = Instruments::sceneFilePath();
    // Compared with the text at the end. A file missing both times gives two empty texts, which
    // also counts as unchanged.
    const std::string sceneBefore = fileText(scene);
    for (auto kind : { MonitorConnectionPanel::LoadCalibration, MonitorConnectionPanel::AdvancedEditor }) {
        SCOPED_TRACE(int(kind));
        // On its page, whose slots hear the retry button by name.
        const std::unique_ptr<QWidget> page = shownPage(kind);
        MonitorConnectionPanel& panel = *page->findChild<MonitorConnectionPanel*>();
        panel.onDisplaySelected(only);
        // Waits longer than the other tests, since the program's own controller does the search
        // here.
        ASSERT_TRUE(QTest::qWaitFor([&panel] { return panel.errorWidget()->isVisible(); }, 10000));
        // Shows that the search went through the program's controller and not a scripted one.
        EXPECT_NE(dynamic_cast<DisplayController*>(plain->getDisplayController(nullptr)), nullptr);
        EXPECT_EQ(panel.stackedWidget()->currentIndex(), 0);
        EXPECT_EQ(panel.retryButton()->text(), QStringLiteral("Retry"));
        EXPECT_TRUE(panel.errorHelp()->toPlainText().trimmed().startsWith(QLatin1String("No matching displays found.")))
            << panel.errorHelp()->toPlainText().toStdString();
        // Retry looks again and finds nothing again.
        QTest::mouseClick(panel.retryButton(), Qt::LeftButton);
        // The old error has to be gone first; otherwise the wait below would be satisfied by it
        // and prove nothing about the second search.
        EXPECT_FALSE(panel.errorWidget()->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([&panel] { return panel.errorWidget()->isVisible(); }, 10000));
        EXPECT_EQ(panel.stackedWidget()->currentIndex(), 0);
    }
    // The Measurement step's check takes the same road to the same answer.
    int code = -1;
    EXPECT_FALSE(plain->checkDisplayConnection(code));
    EXPECT_EQ(code, 1);
    EXPECT_EQ(fileText(scene), sceneBefore);
    Customization::resetForTests();
    // Put back after the reset, so that nothing the reset does to the hooks can undo it.
    Customization::hooks() = before;
    if (!simulation.isNull())
        qputenv("VELQUOR_SIMULATION", simulation);
}

} // namespace
