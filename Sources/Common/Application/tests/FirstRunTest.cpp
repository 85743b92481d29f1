// A new user's first run with the simulation on: the real program (program_main) on a fresh home,
// every step reached by clicking the real buttons, up to the display profiling's Measurement step.
// The program's singletons live for the process, so the program is started once.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Customization.h"
#include "DeviceController.h"
#include "DeviceDisplayMeasurementBase.h"
#include "DeviceProfileRecordManager.h"
#include "DeviceSettings.h"
#include "DisplayMeasurementView.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplaySelector.h"
#include "Logger.h"
#include "MainFrame.h"
#include "MatrixXMLParser.h"
#include "PathUtilities.h"
#include "ProgramMain.h"
#include "PromptService.h"
#include "ReflectionContainerWidget.h"
#include "SingleDisplayMeasurement.h"
#include "StepPages.h"
#include "VelquorSettings.h"
#include "WorkflowSettings.h"
#include "WorkflowView.h"
#include "ui_DisplayMeasurementForm.h"
#include "ui_MainFrameForm.h"

namespace {

// A new user's folders and the simulation on. The home stays the process's afterwards: the
// program's singletons keep what they made in it (logs, settings) for the rest of the process.
class FreshHome {
public:
    FreshHome()
    {
        for (const char* name : kVariables)
            m_saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
        static QTemporaryDir folder;
        m_valid = folder.isValid();
        const QDir home(folder.path());
        qputenv("HOME", home.path().toUtf8());
        for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" })
            qunsetenv(name);
        home.mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", home.filePath(QStringLiteral("runtime")).toUtf8());
        qputenv("VELQUOR_SIMULATION", "1");
        // The in-process simulators keep their meaning once a device daemon exists.
        qputenv("ZV_DEVICE_TRANSPORT", "hub");
        // What an earlier test of this process left in them belongs to another home.
        Logger::resetForTests();
        VelquorSettings::resetForTests();
        WorkflowSettings::resetForTests();
        DeviceSettings::resetForTests();
        DeviceProfileRecordManager::resetForTests();
        MatrixXMLParser::resetForTests();
        DisplaySelector::resetForTests();
        DisplayProfileOptionsInfo::resetInstance();
    }
    ~FreshHome()
    {
        for (const auto& [name, value] : m_saved) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    bool isValid() const { return m_valid; }

private:
    static constexpr const char* kVariables[] = { "VELQUOR_SIMULATION", "ZV_DEVICE_TRANSPORT" };
    std::vector<std::pair<const char*, QByteArray>> m_saved;
    bool m_valid = false;
};

// Every box is written down and answered with its default: the run must show none.
class RecordingPrompts : public MessageBoxPromptService {
public:
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton defaultButton) override
    {
        boxes << title + QStringLiteral(": ") + text;
        return defaultButton == QMessageBox::NoButton ? QMessageBox::Ok : defaultButton;
    }
    int exec(QDialog& dialog) override
    {
        boxes << QStringLiteral("dialog: ") + dialog.windowTitle();
        return QDialog::Rejected;
    }
    QStringList boxes;
};

QString artifact(const char* name)
{
    const QString folder = QStringLiteral(VELQUOR_TEST_ARTIFACTS "/first-run");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + QString::fromLatin1(name);
}

// The window's own pixels, shown as the user sees them.
void savePicture(MainFrame& window, const char* name)
{
    QApplication::processEvents();
    EXPECT_TRUE(window.grab().save(artifact(name))) << name;
}

bool waitFor(const std::function<bool()>& done, int milliseconds = 10000)
{
    return QTest::qWaitFor(done, milliseconds);
}

void click(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

// The page shown in the window's centre for the Measurement step of display profiling.
DisplayMeasurementView* measurementPage(MainFrame& window)
{
    return qobject_cast<DisplayMeasurementView*>(window.ui._scrollArea->widget());
}

void walkToTheMeasurementStep(MainFrame& window, RecordingPrompts& prompts)
{
    ASSERT_EQ(window.currentStep(), eStepLandingsPage);
    // The colorimeter, the default display instrument of a fresh home, is on the bus and ready.
    ZevrinDevice::DeviceController* colorimeter = ZevrinDevice::DeviceController::controllerForDevice("lm3");
    ASSERT_NE(colorimeter, nullptr);
    EXPECT_TRUE(waitFor([colorimeter] { return colorimeter->calibrationStatus() == 1; }))
        << "the simulated colorimeter is not on the bus";
    savePicture(window, "landing.png");

    click(window.ui._displayProfilingButton);
    ASSERT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join('\n').toStdString();
    ASSERT_NE(window.currentStep(), eStepLandingsPage) << "the display workflow did not open";

    // Through the steps before the Measurement step as the step bar offers them.
    QStringList passed;
    for (int steps = 0; steps < 6 && !measurementPage(window); ++steps) {
        const eWorkflowStep before = window.currentStep();
        passed << QString::number(int(before));
        click(window.ui._nextButton);
        ASSERT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join('\n').toStdString();
        ASSERT_NE(window.currentStep(), before) << "step " << int(before) << " refused to go on";
    }
    ASSERT_NE(measurementPage(window), nullptr) << "steps passed: " << passed.join(',').toStdString();
}

void checkTheMeasurementStep(MainFrame& window)
{
    DisplayMeasurementView* page = measurementPage(window);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(DisplaySelector::getInstance()->currentIndex, 0);
    const DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
    EXPECT_EQ(options->displayId(), 0);
    EXPECT_EQ(options->displayName, QStringLiteral("Ordvane OA2512"));
    EXPECT_EQ(options->displayManufacturerId, QStringLiteral("ODV"));
    EXPECT_EQ(options->displaySerialNumber, QStringLiteral("SIM2512001"));
    Customization* edition = Customization::getInstance();
    EXPECT_EQ(edition->getSelectedDisplaySerialNumber(), QStringLiteral("SIM2512001"));
    EXPECT_NE(edition->getDisplayController(nullptr), nullptr);

    // The simulated monitor answers the connection check: the colour grid, ready to start.
    Ui::DisplayMeasurementForm* form = page->form();
    EXPECT_TRUE(waitFor([form] {
        return form->colorGridStackWidget->currentWidget() == form->ColorGridPage
            && form->btnStartMeasurement->isEnabled();
    })) << "the page shows "
        << form->colorGridStackWidget->currentWidget()->objectName().toStdString();
    EXPECT_TRUE(page->isDisplayConnected());
    EXPECT_EQ(form->btnStartMeasurement->text(), QStringLiteral("Start Measurement"));
    // The instrument panel shows the simulated colorimeter ready.
    const QList<QLabel*> titles = page->findChildren<QLabel*>(QStringLiteral("lblTitle"));
    const bool ready = waitFor([&titles] {
        for (QLabel* title : titles)
            if (title->isVisible() && title->text() == QStringLiteral("Device ready"))
                return true;
        return false;
    });
    EXPECT_TRUE(ready) << "no instrument panel says the colorimeter is ready";
    // The colorimeter's panel shows the instrument at the display and offers no measuring of its own.
    auto* panel = qobject_cast<LM3DisplayMeasurement*>(page->measurementWidget());
    ASSERT_NE(panel, nullptr);
    for (const char* hidden :
        { "measureButton", "keepMeasurementButton", "saveButton", "cancelMeasurementButton", "whitePatchButton" })
        EXPECT_FALSE(panel->findChild<QWidget*>(QLatin1String(hidden))->isVisible()) << hidden;
    auto* picture = panel->findChild<ReflectionContainerWidget*>(QStringLiteral("secondDisplayMeasureReflWidget"));
    ASSERT_NE(picture, nullptr);
    auto* pictureLabel = qobject_cast<QLabel*>(picture->widget());
    ASSERT_NE(pictureLabel, nullptr);
    EXPECT_TRUE(waitFor([pictureLabel] { return !pictureLabel->pixmap(Qt::ReturnByValue).isNull(); }))
        << ":/deviceimages/DevicePage_sm.png";
    // As the user scrolls to it: the start button beside the colour grid.
    window.ui._scrollArea->ensureWidgetVisible(form->btnStartMeasurement);
    savePicture(window, "measurement-step.png");

    // What the display pages read was there on the fresh home: the display-technology list is
    // written, no page missed a file or one of the edition's hooks.
    const QStringList files = QDir(PathUtilities::applicationSupportFolder()).entryList(QDir::Files);
    EXPECT_TRUE(files.contains(QStringLiteral("displayTechTypes.xml"))) << files.join(' ').toStdString();
    for (const char* log : { "TonemillLogger.txt", "TonemillDisplayLogger.txt" }) {
        QFile file(PathUtilities::logFolder() + QString::fromLatin1(log));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << log;
        const QByteArray text = file.readAll();
        for (const char* complaint : { "Failed to parse xml file", "is not available", "Error parsing xml" })
            EXPECT_FALSE(text.contains(complaint)) << log << ": " << text.toStdString();
    }
}

TEST(FirstRun, ANewUserReachesTheMeasurementStep)
{
    FreshHome home;
    ASSERT_TRUE(home.isValid());
    RecordingPrompts prompts;
    PromptService::setInstance(&prompts);

    bool shown = false;
    ProgramHooks hooks;
    // No update feed is asked.
    hooks.beforeWindow = [] { WorkflowSettings::instance()->setCheckUpdatesAtStartup(false); };
    hooks.afterShow = [&](MainFrame& window) {
        shown = true;
        walkToTheMeasurementStep(window, prompts);
        if (!::testing::Test::HasFatalFailure())
            checkTheMeasurementStep(window);
        QApplication::quit();
    };
    static char name[] = "Velquor";
    char* argv[] = { name, nullptr };
    int argc = 1;
    EXPECT_EQ(program_main(argc, argv, &hooks), 0);
    EXPECT_TRUE(shown);
    PromptService::setInstance(nullptr);
}

} // namespace
