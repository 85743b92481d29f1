// The main window's menu bar, each action triggered offscreen, and the size of its first opening.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include "AppPreferencesDialog.h"
#include "ApplicationVersion.h"
#include "BaseDeviceView.h"
#include "Customization.h"
#include "FileChoiceService.h"
#include "HelpView.h"
#include "HelpWindow.h"
#include "LandingsView.h"
#include "LightingParametersModel.h"
#include "LongStepStatus.h"
#include "MainFrameFixture.h"
#include "MeasuredColorValue.h"
#include "MeasurementModel.h"
#include "ProfileSettingsInfo.h"
#include "SpectralColorValue.h"
#include "WorkflowButton.h"
#include "WorkflowView.h"
#include "iPhotoButton.h"

namespace {

// Keeps what each file dialog was asked and chooses nothing.
class RecordedFileChoices : public FileChoiceService {
public:
    RecordedFileChoices() { FileChoiceService::setInstance(this); }
    ~RecordedFileChoices() override { FileChoiceService::setInstance(nullptr); }
    QString openFileName(QWidget*, const QString& caption, const QString&, const QString&) override
    {
        asked << QStringLiteral("open: ") + caption;
        return QString();
    }
    QString saveFileName(QWidget*, const QString& caption, const QString&, const QString&) override
    {
        asked << QStringLiteral("save: ") + caption;
        return QString();
    }
    QStringList asked;
};

class MainFrameMenusTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        window = std::make_unique<MainFrame>(&factory, &displayModels.factory, nullptr);
    }
    void TearDown() override
    {
        window.reset();
        delete factory.getMeasurementModel();
        MainFrameTest::TearDown();
    }
    QAction* action(const char* name) const { return window->menuAction(QLatin1String(name)); }

    ModelFactory factory { &wrapper, nullptr };
    TestDisplayModels displayModels;
    std::unique_ptr<MainFrame> window;
};

TEST_F(MainFrameMenusTest, TheMenusHoldTheWindowsActions)
{
    const QList<QAction*> menus = window->menuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    QStringList texts;
    for (QAction* menu : menus)
        for (QAction* entry : menu->menu()->actions())
            if (!entry->isSeparator())
                texts << menu->text() + QStringLiteral(" > ") + entry->text();
    const QString name = Customization::getInstance()->applicationName();
    EXPECT_EQ(texts.join('\n').toStdString(),
        QStringList({ "&File > &Load Workflow...", "&File > &Save Workflow...", "&File > &Preferences...",
                        "&File > &Quit", "&Help > Show &Help", "&Help > &About " + name })
            .join('\n')
            .toStdString());
    EXPECT_EQ(action("actionQuit")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    EXPECT_EQ(action("actionNone"), nullptr);
}

TEST_F(MainFrameMenusTest, CtrlQClosesEveryWindowAndEndsTheEventLoopAlsoWhileTheMenuBarIsLocked)
{
    window->show();
    QWidget other;
    other.show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // As during a measuring run.
    window->onLockUI(true);
    // Only the action may end the loop, not the last window closing.
    const bool quitOnLast = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    bool timedOut = false;
    QTimer::singleShot(0, window.get(), [this] { QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    guard.start(30000);
    const int code = QCoreApplication::exec();
    QApplication::setQuitOnLastWindowClosed(quitOnLast);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(other.isVisible());
}

// A quit while a measuring run's page covers the screen (Quit, its key, the window's close) asks
// first: Cancel keeps the run and the window; Yes ends the run through its page's own way out, as
// the user's cancel, before the window closes.
TEST_F(MainFrameMenusTest, AQuitDuringAMeasuringRunAsksAndEndsTheRunFirst)
{
    window->show();
    BaseDeviceView page(nullptr, std::string());
    page.show();
    int left = 0;
    QObject::connect(&page, &BaseDeviceView::sgChangePage, [&left](ePageAction action) {
        if (action == ePageActionPrevious)
            ++left;
    });
    QStringList asked;
    int answer = QMessageBox::Cancel;
    ScriptedDialogs dialogs([&](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            asked << box->text();
        return answer;
    });
    EXPECT_FALSE(window->close());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.front().startsWith(
        QLatin1String("The measurements are still running.\nDo you want to cancel them and quit?")))
        << asked.front().toStdString();
    EXPECT_TRUE(page.isVisible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(left, 0);
    answer = QMessageBox::Yes;
    EXPECT_TRUE(window->close());
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(left, 1);
    EXPECT_FALSE(page.isVisible());
    EXPECT_FALSE(window->isVisible());
}

// A long step's line (the monitor put back) stays on the window's status line for the whole step,
// whichever window is active, while the pointer crosses the menu bar and its menu's actions; the
// tips come back once the step is over.
TEST_F(MainFrameMenusTest, ALongStepsStatusStaysWhileThePointerCrossesTheMenus)
{
    window->show();
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QMenuBar* bar = window->menuBar();
    QAction* file = bar->actions().front();
    const QString line = QStringLiteral("Putting the monitor back as it was before the run...");
    {
        const LongStepStatus::Scoped step(line);
        EXPECT_EQ(window->statusLabel()->text(), line);
        QTest::mouseMove(bar, bar->actionGeometry(file).center());
        file->showStatusText(bar);
        action("actionQuit")->setStatusTip(QStringLiteral("Quits the program"));
        action("actionQuit")->showStatusText(bar);
        QCoreApplication::processEvents();
        EXPECT_EQ(window->statusLabel()->text(), line);
    }
    EXPECT_TRUE(window->statusLabel()->text().isEmpty());
    action("actionQuit")->showStatusText(bar);
    EXPECT_EQ(window->statusLabel()->text(), QStringLiteral("Quits the program"));
}

TEST_F(MainFrameMenusTest, AboutAndPreferencesGoThroughThePromptService)
{
    QStringList shown;
    ScriptedDialogs dialogs([&shown](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            shown << box->windowTitle() + QStringLiteral(" | ") + box->text();
        else
            shown << QString::fromLatin1(dialog.metaObject()->className()) + QStringLiteral(" | ")
                    + dialog.windowTitle() + (dialog.isModal() ? QStringLiteral(" | modal") : QString());
        return int(QDialog::Rejected);
    });
    action("actionAbout")->trigger();
    action("actionPreferences")->trigger();
    const QString name = Customization::getInstance()->applicationName();
    EXPECT_EQ(shown.join('\n').toStdString(),
        QStringList({ QStringLiteral("About %1 | %1\nVersion %2").arg(name, applicationVersionText()),
                        "AppPreferencesDialog | Settings | modal" })
            .join('\n')
            .toStdString());
}

TEST_F(MainFrameMenusTest, TheWorkflowFileActionsFollowTheirButtonsAndReachTheirSlots)
{
    RecordedFileChoices files;
    QSignalSpy loads(window.get(), &MainFrame::sgLoadWorkFlow);
    window->show();
    // The landing page offers no workflow files.
    EXPECT_FALSE(action("actionLoadWorkflow")->isEnabled());
    EXPECT_FALSE(action("actionSaveWorkflow")->isEnabled());

    WorkflowSettings::instance()->setStringValue(QStringLiteral("IgnoreDisplayCheck"), QStringLiteral("true"));
    window->startWorkflow(eWorkflowType(6), 1);
    ASSERT_FALSE(window->loadWorkflowButton()->isHidden());
    EXPECT_TRUE(action("actionLoadWorkflow")->isEnabled());
    EXPECT_TRUE(action("actionSaveWorkflow")->isEnabled());
    action("actionLoadWorkflow")->trigger();
    action("actionSaveWorkflow")->trigger();
    EXPECT_EQ(files.asked, QStringList({ "open: Load Workflow File", "save: Save Workflow File" }));
    EXPECT_EQ(loads.count(), 0) << "nothing chosen, nothing loaded";

    window->onEnableWorkflowButton(eSaveWorkflowButton, false);
    EXPECT_FALSE(action("actionSaveWorkflow")->isEnabled());
    EXPECT_TRUE(action("actionLoadWorkflow")->isEnabled());
}

// A workflow started anew shows the ticks a fresh start shows, none of those the one before earned.
TEST_F(MainFrameMenusTest, ANewWorkflowStartsWithoutTheTicksOfTheOneBefore)
{
    window->show();
    WorkflowSettings::instance()->setStringValue(QStringLiteral("IgnoreDisplayCheck"), QStringLiteral("true"));
    WorkflowView* bar = window->ui._workflowFrame;
    const QList<WorkflowButton*> buttons = bar->findChildren<WorkflowButton*>();
    ASSERT_GT(buttons.size(), 20);
    const auto marks = [&buttons] {
        QStringList ticked;
        for (WorkflowButton* button : buttons)
            if (button->isGreen())
                ticked << button->objectName();
        return ticked;
    };
    QMap<int, QStringList> fresh;
    for (const int type : { 6, 7 }) {
        window->startWorkflow(eWorkflowType(type), 1);
        fresh[type] = marks();
    }
    for (const int type : { 6, 7, 6 }) {
        SCOPED_TRACE(type);
        // Every step done in the workflow before.
        for (WorkflowButton* button : buttons)
            button->setIsGreen(true);
        window->startWorkflow(eWorkflowType(type), 1);
        EXPECT_EQ(marks().join(' ').toStdString(), fresh[type].join(' ').toStdString());
        EXPECT_FALSE(bar->getMeasurementButton()->isGreen()) << "nothing is measured in a new workflow";
    }
}

// After a printer workflow whose steps were all done, with measured light and changed settings,
// a new printer workflow of any type starts from its own defaults: the form's marks (the steps
// whose defaults are usable done), none of the ticks of the work before, the lighting D50 and the
// measurement condition not chosen.
TEST_F(MainFrameMenusTest, ANewPrinterWorkflowTicksOnlyWhatItHasDone)
{
    window->show();
    WorkflowSettings::instance()->setStringValue(QStringLiteral("IgnoreDisplayCheck"), QStringLiteral("true"));
    WorkflowView* bar = window->ui._workflowFrame;
    LightingParametersModel* lighting = WorkflowPages::instance().lightingParametersModel;
    ASSERT_NE(lighting, nullptr);
    // Steps that hold a workflow's own work: no new workflow has done them. A chart is not printed
    // because the patch set has patches, nor is Basic's printer step done before its chart is, nor
    // OBC before its chart is measured, nor printer QA's reference and report before one is chosen.
    const QList<WorkflowButton*> earned = { bar->getMeasurementButton(), bar->getLinearizationButton(),
        bar->getIccProfileButton(), bar->getTestChartButton(),
        bar->findChild<WorkflowButton*>(QStringLiteral("_easyModePrinterSelectButton")),
        bar->getPrinterQAReferenceButton(), bar->getOBCButton(),
        bar->findChild<WorkflowButton*>(QStringLiteral("_qaReportButton")) };
    // Steps whose defaults are usable: the form marks them done in every new workflow.
    const QList<WorkflowButton*> defaults
        = { bar->getPatchSetButton(), bar->getLightingButton(), bar->getProfileSettingsButton() };
    const QList<WorkflowButton*> buttons = bar->findChildren<WorkflowButton*>();
    const auto ticked = [&buttons] {
        QStringList names;
        for (WorkflowButton* button : buttons)
            if (button->isGreen())
                names << button->objectName();
        return names.join(' ').toStdString();
    };
    struct Road {
        const char* name;
        int type;
        int space;
    };
    // Each new workflow comes after the one before it in the list (the first after the last).
    const Road roads[] = { { "profiling RGB", 6, 0 }, { "OBC", 8, 1 }, { "profiling CMYK", 6, 1 },
        { "Basic", 5, 0 }, { "linearization", 9, 1 }, { "printer QA", 13, 1 }, { "OBC after QA", 8, 1 } };
    QMap<QString, std::string> fresh;
    for (const Road& road : roads) {
        window->startWorkflow(eWorkflowType(road.type), road.space);
        fresh[road.name] = ticked();
    }
    QVector<double> light(36);
    for (int i = 0; i < light.size(); ++i)
        light[i] = 0.2 + 0.02 * i;
    for (int i = 0; i < int(std::size(roads)); ++i) {
        const Road& before = roads[(i + int(std::size(roads)) - 1) % int(std::size(roads))];
        const Road& road = roads[i];
        SCOPED_TRACE(std::string(before.name) + " then " + road.name);
        window->startWorkflow(eWorkflowType(before.type), before.space);
        // The workflow before reaches its lighting and settings, measures its light and is done.
        for (WorkflowButton* step : { bar->getLightingButton(), bar->getProfileSettingsButton() }) {
            if (!step->isVisible())
                continue;
            step->click();
            EXPECT_TRUE(step->isGreen()) << step->objectName().toStdString() << " is not ticked once reached";
        }
        ZVCT::MeasuredColorValue measured;
        measured.addColorValue(new ZVCT::SpectralColorValue(light, eCalibrationStandardZVGA));
        lighting->setMeasuredIlluminant(measured);
        ASSERT_TRUE(lighting->isMeasuredIlluminant());
        factory.profileSettingsInfo()->setSaturation(80);
        factory.testChartInfo()->setSelectedMeasurementCondition(eIlluminationM2);
        for (eWorkflowStep step : { eStepEasyModePrinterSelect, eStepTestChart, eStepMeasurement,
                 eStepPrinterQAReference, eStepLinearization, eStepOBC, eStepIccProfile })
            bar->onWorkflowStepSetGreen(step, true);
        // Every other workflow before had new data take its reference and OBC marks away: the new
        // one has the form's marks all the same.
        if (i % 2 == 1)
            for (eWorkflowStep step : { eStepPrinterQAReference, eStepOBC })
                bar->onWorkflowStepSetGreen(step, false);

        window->startWorkflow(eWorkflowType(road.type), road.space);
        EXPECT_EQ(ticked(), fresh[road.name]);
        for (WorkflowButton* button : earned)
            EXPECT_FALSE(button->isGreen()) << button->objectName().toStdString();
        for (WorkflowButton* button : defaults)
            EXPECT_TRUE(button->isGreen()) << button->objectName().toStdString() << " lost the form's mark";
        EXPECT_EQ(lighting->standardIlluminant(), int(kZVIlluminantD50));
        EXPECT_FALSE(lighting->hasMeasuredSpectrum());
        EXPECT_EQ(factory.profileSettingsInfo()->saturation(), 50.0);
        EXPECT_EQ(factory.testChartInfo()->selectedMeasurementCondition(), -1);
        if (i == 1) {
            // The marks grow in: the picture waits until every one has its full size.
            EXPECT_TRUE(QTest::qWaitFor([&buttons] {
                return std::all_of(buttons.begin(), buttons.end(),
                    [](WorkflowButton* button) { return button->iconCheckSize() >= 28.0; });
            }));
            QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
            EXPECT_TRUE(bar->grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/new-obc-workflow-step-bar.png")));
        }
    }
}

// Show Help opens the help window and leaves the landing page's selector in the left panel.
TEST_F(MainFrameMenusTest, HelpShowsTheHelpWindow)
{
    window->show();
    settle(window->ui.leftAssetStackWidget);
    QWidget* selector = window->ui.leftAssetStackWidget->currentWidget();
    action("actionHelp")->trigger();
    EXPECT_FALSE(MainFrame::helpPanelShown);
    settle(window->ui.leftAssetStackWidget);
    EXPECT_EQ(window->ui.leftAssetStackWidget->currentWidget(), selector);
    ASSERT_NE(window->helpWindow(), nullptr);
    EXPECT_TRUE(window->helpWindow()->isVisible());
    window->helpWindow()->close();
}

// The offscreen screen is smaller than the screens the size is meant for: the available area
// is given, and the window shown at the size the first opening chooses for it.
TEST_F(MainFrameMenusTest, TheFirstSizeShowsTheLandingPageWithoutScrollBarsAndFitsTheScreen)
{
    window->show();
    QScrollArea* area = window->ui._scrollArea;
    ASSERT_EQ(area->widget(), static_cast<QWidget*>(window->landingsView()));
    struct Case {
        QRect available;
        bool wholePage;
    };
    for (const Case& c : { Case { QRect(0, 0, 1920, 1200), true }, Case { QRect(0, 0, 1024, 600), false } }) {
        SCOPED_TRACE(c.available.width());
        const QSize first = window->firstWindowSize(c.available);
        EXPECT_LE(first.width(), c.available.width());
        EXPECT_LE(first.height(), c.available.height());
        window->resize(first);
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (c.wholePage) {
            EXPECT_FALSE(area->verticalScrollBar()->isVisible());
            EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
            QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
            EXPECT_TRUE(window->grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/main-window-first-size.png")));
        }
    }
}

TEST_F(MainFrameMenusTest, OnlyAWindowNobodySizedIsFittedWhenFirstShown)
{
    window.reset();
    Customization* edition = Customization::getInstance();
    QSettings(edition->organizationName(), edition->applicationName()).remove(QStringLiteral("geometry"));
    for (const bool callerSized : { false, true }) {
        SCOPED_TRACE(callerSized);
        MainFrame fresh(&factory, &displayModels.factory, nullptr);
        const QSize form = fresh.size();
        if (callerSized)
            fresh.resize(form);
        fresh.show();
        if (callerSized) {
            EXPECT_EQ(fresh.size(), form);
            continue;
        }
        const QRect available = fresh.screen()->availableGeometry();
        EXPECT_LE(fresh.width(), std::max(available.width(), fresh.minimumWidth()));
        EXPECT_LE(fresh.height(), std::max(available.height(), fresh.minimumHeight()));
        EXPECT_NE(fresh.size(), form) << "the landing page needs more than the form's size";
        // Room for the steps from the start, not the landing page's size grown page by page.
        EXPECT_GE(fresh.width(), int(available.width() * 0.9)) << available.width();
        EXPECT_GE(fresh.height(), int(available.height() * 0.9)) << available.height();
    }
}

// The first opening on screens of several sizes: nine tenths of the screen, centred, but never
// narrower than the 1280 the step pages are laid out for where the screen has that width, since the
// window only grows to its right and without a window manager nobody widens it.
TEST_F(MainFrameMenusTest, TheFirstWindowIsAsWideAsTheStepPagesWhereTheScreenHasTheRoom)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    struct Case {
        QRect available;
        int frameWidth; // the frame's least width
    };
    for (const Case& c : { Case { QRect(0, 0, 1920, 1200), 1728 }, Case { QRect(0, 0, 1280, 1024), 1280 },
             Case { QRect(0, 0, 1366, 768), 1280 }, Case { QRect(1280, 24, 1440, 876), 1296 } }) {
        SCOPED_TRACE(c.available.width());
        window->resize(800, 600);
        window->fitFirstWindow(c.available);
        const QRect opened = window->frameGeometry();
        EXPECT_TRUE(c.available.contains(opened)) << opened.x() << ',' << opened.y() << ' ' << opened.width();
        EXPECT_GE(opened.width(), c.frameWidth);
        EXPECT_GE(window->height(), int(c.available.height() * 0.9));
        EXPECT_LE(std::abs(opened.center().x() - c.available.center().x()), 1);
    }
}

// A page wider than its area once the window is as wide as its screen lets it be: the side panel
// gives up what the page lacks, down to the panel's least width, and no more than that; a page that
// scrolls lacks its scroll bar's width too.
TEST_F(MainFrameMenusTest, APageTheWindowCannotGrowForTakesTheSidePanelsRoom)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QRect available = window->screen()->availableGeometry();
    window->resize(available.size().boundedTo(window->maximumSize()).expandedTo(window->minimumSize()));
    QScrollArea* area = window->ui._scrollArea;
    QWidget* landing = area->takeWidget();
    QSplitter* splitter = window->ui.splitter;
    const int shared = splitter->sizes().value(0) + splitter->sizes().value(1);
    const int panelLeast
        = std::max(window->ui.leftMainWidget->minimumSizeHint().width(), window->ui.leftMainWidget->minimumWidth());
    struct Case {
        const char* name;
        int lacks; // what the page needs beyond its area, with the panel at half the splitter
        bool fits;
    };
    for (const Case& c : { Case { "a little", 40, true }, Case { "more than the panel has", shared, false } }) {
        SCOPED_TRACE(c.name);
        splitter->setSizes({ shared / 2, shared - shared / 2 });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto* page = new QWidget;
        page->setMinimumSize(area->maximumViewportSize().width() + c.lacks, 100);
        area->setWidget(page);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window->growToShowPage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_GE(splitter->sizes().value(0), panelLeast);
        if (c.fits) {
            EXPECT_GE(area->maximumViewportSize().width(), page->minimumWidth());
            EXPECT_GT(splitter->sizes().value(0), panelLeast) << "the panel gave more than the page lacked";
        } else {
            EXPECT_EQ(splitter->sizes().value(0), panelLeast);
        }
        delete area->takeWidget();
    }
    // A page as wide as its area whose wrapped text makes it taller than the area at that width, however
    // low its least height: its scroll bar takes its width from the page's, and the panel gives that.
    splitter->setSizes({ shared / 2, shared - shared / 2 });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    auto* page = new QWidget;
    auto* text = new QLabel(QStringLiteral("A line of words that wraps. ").repeated(2000));
    text->setWordWrap(true);
    (new QVBoxLayout(page))->addWidget(text);
    page->setMinimumWidth(area->maximumViewportSize().width());
    ASSERT_LT(page->minimumSizeHint().height(), area->maximumViewportSize().height());
    ASSERT_GT(page->heightForWidth(page->minimumWidth()), area->maximumViewportSize().height());
    area->setWidget(page);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window->growToShowPage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_GE(area->maximumViewportSize().width(),
        page->minimumWidth() + area->verticalScrollBar()->sizeHint().width())
        << "the wrapped page is cut by its scroll bar";
    delete area->takeWidget();
    area->setWidget(landing);
}

} // namespace
