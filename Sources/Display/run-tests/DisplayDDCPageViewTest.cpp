// The hardware-calibration page and its model, offscreen with a scripted monitor controller: the
// start's failures, the controller's ends, the status and step texts, the progress bar and the
// colours the controller asks for.
#include "InstrumentControllerTestSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include "BaseDisplayController.h"
#include "Customization.h"
#include "DisplayDDCPageModel.h"
#include "DisplayDDCPageView.h"
#include "DisplayRunEnd.h"
#include "IMessageObserver.h"
#include "DisplayProfileOptionsInfo.h"
#include "LogFileWatch.h"
#include "PromptService.h"
#include "RgbColorValue.h"
#include "RunPageTestSupport.h"
#include "ScreenPatchesPainter.h"

namespace {

// Records what the controller is asked, and the colour the page shows when the calibration starts.
class ScriptedController : public BaseDisplayController {
public:
    ScriptedController(DisplayProfileOptionsInfo* options, DisplayDDCPageView* page)
        : BaseDisplayController(options)
        , m_page(page)
    {
    }
    bool setCurrentDisplay(int& code) override
    {
        calls.push_back("setCurrentDisplay");
        code = opens ? 0 : 1;
        return opens;
    }
    bool attach() override
    {
        calls.push_back("attach");
        return attaches;
    }
    void startCalibration() override
    {
        calls.push_back("startCalibration");
        colourAtStart = m_page ? m_page->patchColor() : QColor();
    }
    bool isUsingContrastAdjustment() override { return contrast; }
    bool cancelCalibration() override
    {
        calls.push_back("cancelCalibration");
        return true;
    }
    void setStatusView(CalibrationStatusView* view) override { statusView = view; }
    int limitedPrimaries() override { return limited; }

    bool opens = true;
    bool attaches = true;
    bool contrast = true;
    int limited = 0;
    std::vector<std::string> calls;
    QColor colourAtStart;
    CalibrationStatusView* statusView = nullptr;

private:
    DisplayDDCPageView* m_page;
};

class RecordingPrompts : public PromptService {
public:
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        shown << QStringLiteral("%1|%2|%3").arg(int(icon)).arg(title, text);
        return QMessageBox::Ok;
    }
    QStringList shown;
};

class DisplayDDCPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ControllerTesting::application();
        DisplayProfileOptionsInfo::resetInstance();
        options = DisplayProfileOptionsInfo::getInstance();
        PromptService::setInstance(&prompts);
        model = std::make_unique<DisplayDDCPageModel>(options);
        page = std::make_unique<DisplayDDCPageView>(model.get(), nullptr);
        controller = std::make_unique<ScriptedController>(options, page.get());
        model->setDisplayController(controller.get());
        QObject::connect(page.get(), &DisplayDDCPageView::sgCalibrationDone,
            [this](eCalibrationResult result, int status) { ends.emplace_back(int(result), status); });
        RunPageTesting::recordActions(*page, actions);
    }
    void TearDown() override
    {
        page.reset();
        PromptService::setInstance(nullptr);
        DisplayProfileOptionsInfo::resetInstance();
    }

    RecordingPrompts prompts;
    DisplayProfileOptionsInfo* options = nullptr;
    std::unique_ptr<DisplayDDCPageModel> model;
    std::unique_ptr<DisplayDDCPageView> page;
    std::unique_ptr<ScriptedController> controller;
    std::vector<std::pair<int, int>> ends;
    std::vector<int> actions;

    // The window system takes the full-screen state after the call that shows the page.
    bool laidOutFullScreen()
    {
        return QTest::qWaitFor(
            [this] { return page->geometry() == QGuiApplication::primaryScreen()->geometry(); }, 5000);
    }
};

TEST_F(DisplayDDCPageTest, StartFailuresEndAtOnceWithTheirResult)
{
    struct Case {
        const char* name;
        bool controller;
        bool opens;
        bool attaches;
        int result;
        std::vector<std::string> calls;
        const char* error;
    };
    const Case cases[] = {
        { "no controller", false, true, true, 3, {}, "Display DDC Controller is not initialized" },
        { "display not selected", true, false, true, 2, { "setCurrentDisplay" }, nullptr },
        { "not initialised", true, true, false, 3, { "setCurrentDisplay", "attach" }, "DDC initialization failed." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ends.clear();
        controller->calls.clear();
        controller->opens = c.opens;
        controller->attaches = c.attaches;
        options->ddcCalibrationFailed = false;
        model->setDisplayController(c.controller ? controller.get() : nullptr);
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        page->startDDC();
        EXPECT_EQ(ends, (std::vector<std::pair<int, int>>({ { c.result, 0 } })));
        EXPECT_EQ(controller->calls, c.calls);
        EXPECT_TRUE(options->ddcCalibrationFailed);
        EXPECT_EQ(log.errors(), c.error ? QStringList({ QLatin1String(c.error) }) : QStringList());
        EXPECT_FALSE(page->isVisible());
        EXPECT_FALSE(model->isConnected());
    }
}

TEST_F(DisplayDDCPageTest, TheControllersEndReachesTheRunOnce)
{
    struct Case {
        const char* name;
        int arguments; // 1: sgFinished(bool), 2: sgFinished(bool, int)
        bool ddcFailed;
        int status;
        std::pair<int, int> end;
    };
    const Case cases[] = {
        { "DDC failed", 1, true, 0, { 4, 0 } },
        { "DDC succeeded", 1, false, 0, { 1, 0 } },
        { "engine failed", 2, true, 5, { 4, 5 } },
        { "engine succeeded", 2, false, 0, { 1, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ends.clear();
        options->ddcCalibrationFailed = !c.ddcFailed;
        page->startDDC();
        ASSERT_TRUE(page->isVisible());
        EXPECT_TRUE(model->isStarted());
        EXPECT_TRUE(model->isConnected());
        EXPECT_EQ(controller->statusView, static_cast<CalibrationStatusView*>(page.get()));
        EXPECT_TRUE(ends.empty());
        if (c.arguments == 1)
            emit controller->sgFinished(c.ddcFailed);
        else
            emit controller->sgFinished(c.ddcFailed, c.status);
        EXPECT_EQ(ends, (std::vector<std::pair<int, int>>({ c.end })));
        EXPECT_EQ(options->ddcCalibrationFailed, c.ddcFailed);
        EXPECT_FALSE(page->isVisible());
        EXPECT_FALSE(model->isConnected());
        // A late answer reaches the page no more.
        emit controller->sgFinished(true, 7);
        emit controller->sgFinished(false);
        emit controller->sgDisplayPatchForDDC(1, 2, 3);
        EXPECT_EQ(ends.size(), 1u);
        EXPECT_NE(page->patchColor(), QColor(1, 2, 3));
    }
    EXPECT_TRUE(actions.empty());
}

// The user's cancel and the monitor's end: a run the cancel stopped goes back and ends as
// cancelled; one that finished before the cancel reached it keeps its result.
TEST_F(DisplayDDCPageTest, ACancelThatCameTooLateLeavesTheFinishedCalibration)
{
    struct Case {
        const char* name;
        bool ddcFailed;
        int status;
        std::vector<std::pair<int, int>> ends;
        std::vector<int> actions;
        eRunEnd runEnd;
    };
    const Case cases[] = {
        { "the cancel stopped the run", true, 4, {}, { int(ePageActionPrevious) }, eRunEnd::Cancelled },
        { "the run had finished", false, 1, { { int(eCalibrationResultSuccess), 1 } }, {}, eRunEnd::Completed },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ends.clear();
        actions.clear();
        controller->calls.clear();
        DisplayRunEnd::reset();
        page->startDDC();
        ASSERT_TRUE(page->isVisible());
        QTest::keyClick(page.get(), Qt::Key_Escape);
        EXPECT_EQ(controller->calls.back(), "cancelCalibration");
        EXPECT_TRUE(page->isCancelling());
        emit controller->sgFinished(c.ddcFailed, c.status);
        EXPECT_FALSE(page->isCancelling());
        EXPECT_FALSE(page->isVisible());
        EXPECT_EQ(ends, c.ends);
        EXPECT_EQ(actions, c.actions);
        EXPECT_EQ(DisplayRunEnd::take(!c.ddcFailed), c.runEnd);
    }
}

// The instrument leaving the screen and a measurement error both send the run back; only the
// error is told to the user.
TEST_F(DisplayDDCPageTest, InstrumentTroubleGoesBack)
{
    struct Case {
        const char* name;
        bool measurementError;
        QStringList prompts;
        QStringList errors;
    };
    const QString app = Customization::getInstance()->applicationName();
    const Case cases[] = {
        { "off the screen", false, {}, {} },
        { "measurement error", true,
            { QStringLiteral("%1|%2|The device encountered an error while taking measurements. Please try again.")
                    .arg(int(QMessageBox::Warning))
                    .arg(app) },
            { QStringLiteral("The device encountered an error while taking measurements. Error code: 17") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        actions.clear();
        prompts.shown.clear();
        page->startDDC();
        ASSERT_TRUE(page->isVisible());
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        if (c.measurementError)
            emit controller->sgMeasurementError(17);
        else
            emit controller->sgDeviceOffScreen();
        EXPECT_EQ(actions, std::vector<int>({ int(ePageActionPrevious) }));
        EXPECT_TRUE(ends.empty());
        EXPECT_FALSE(page->isVisible());
        EXPECT_FALSE(model->isConnected());
        EXPECT_EQ(prompts.shown, c.prompts);
        EXPECT_EQ(log.errors(), c.errors);
    }
}

TEST_F(DisplayDDCPageTest, StatusTextSaysWhatIsOptimized)
{
    struct Case {
        bool isApple;
        bool contrast;
        const char* text;
    };
    const Case cases[] = {
        { true, true, "Zevrin ADC (Automatic Display Control) is now optimizing the luminance of your display." },
        { true, false, "Zevrin ADC (Automatic Display Control) is now optimizing the luminance of your display." },
        { false, true,
            "Zevrin ADC (Automatic Display Control) is now optimizing the contrast, color temperature and luminance "
            "of your display." },
        { false, false,
            "Zevrin ADC (Automatic Display Control) is now optimizing the color temperature and luminance of your "
            "display." },
    };
    for (const Case& c : cases) {
        page->onIsAppleDisplay(c.isApple, c.contrast);
        EXPECT_EQ(page->statusLabel()->text(), QLatin1String(c.text)) << c.isApple << c.contrast;
    }
    // A start tells the controller's kind; the Apple flag of the options does not change the text.
    for (bool apple : { false, true }) {
        for (bool contrast : { false, true }) {
            options->isAppleDisplay = apple;
            controller->contrast = contrast;
            page->startDDC();
            EXPECT_EQ(page->statusLabel()->text(),
                QLatin1String(cases[contrast ? 2 : 3].text))
                << apple << contrast;
            emit controller->sgFinished(false);
        }
    }
}

TEST_F(DisplayDDCPageTest, ThePageIsWhiteBeforeTheControllerStarts)
{
    for (bool apple : { false, true }) {
        SCOPED_TRACE(apple);
        options->isAppleDisplay = apple;
        page->startDDC();
        EXPECT_EQ(controller->colourAtStart, QColor(255, 255, 255));
        EXPECT_EQ(page->painter()->colorToDraw(), QColor(255, 255, 255));
        EXPECT_TRUE(page->painter()->isPainting());
        emit controller->sgFinished(false);
    }
}

TEST_F(DisplayDDCPageTest, PaintsWhatTheControllerAsks)
{
    page->startDDC();
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    emit controller->sgDisplayPatchForDDC(12, 200, 7);
    EXPECT_EQ(page->patchColor(), QColor(12, 200, 7, 255));
    EXPECT_EQ(page->painter()->colorToDraw(), QColor(12, 200, 7));
    ZVCT::RgbColorValue asked(100.9, 0.99, 254.5);
    emit controller->sgDisplayColor(asked);
    EXPECT_EQ(page->patchColor(), QColor(100, 0, 254, 255));
    EXPECT_TRUE(log.contains(QStringLiteral("onDisplayPatchForDDC: Done painting 12  200  7")));
    EXPECT_TRUE(log.contains(QStringLiteral("onDisplayPatchForDDC: Done painting 100  0  254")));
    // The painter fills the page above the status panel.
    ASSERT_TRUE(laidOutFullScreen());
    const QImage shown = page->grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 3), QColor(100, 0, 254));
    EXPECT_EQ(shown.pixelColor(2, shown.height() - 2), QColor(Qt::black));
    emit controller->sgFinished(false);
}

TEST_F(DisplayDDCPageTest, StepsAreCountedOncePerRun)
{
    struct Step {
        int code;
        const char* text; // the label after the code; null: unchanged
    };
    const std::vector<Step> steps = {
        { 2, "[Step 1 of 5] Setting target luminance..." },
        { 1, "[Step 2 of 6] Setting optimum contrast..." },
        { 3, "[Step 3 of 6] Measuring calibration patches..." },
        { 3, nullptr },
        { 4, nullptr },
        { 7, nullptr },
        { 9, nullptr },
        { 2, nullptr },
        { 6, "[Step 4 of 6] Loading input data tables..." },
        { 8, "[Step 5 of 6] Loading output data tables..." },
        { 5, "[Step 6 of 6] Building color transform..." },
    };
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        page->startDDC();
        EXPECT_TRUE(page->stepLabel()->isHidden());
        EXPECT_TRUE(page->progressBar()->isHidden());
        QString last;
        for (const Step& s : steps) {
            page->showStep(s.code);
            if (s.text)
                last = QLatin1String(s.text);
            EXPECT_EQ(page->stepLabel()->text(), last) << s.code;
            EXPECT_TRUE(page->stepLabel()->isVisible());
        }
        // The next run counts from the start again.
        emit controller->sgFinished(false, 0);
        EXPECT_TRUE(page->stepLabel()->isHidden());
    }
}

// A Cancel stops the run where it is: the step line keeps the step the cancel came in, beside the
// put back's line, while the monitor's calibration reports its last steps on its way out; the next
// run counts its steps from the start.
TEST_F(DisplayDDCPageTest, AfterACancelTheStepLineStaysAtTheStepItStopped)
{
    page->startDDC();
    for (int code : { 2, 1, 3, 6 })
        page->showStep(code);
    const QString stopped = QStringLiteral("[Step 4 of 6] Loading input data tables...");
    ASSERT_EQ(page->stepLabel()->text(), stopped);
    QTest::keyClick(page.get(), Qt::Key_Escape);
    ASSERT_TRUE(page->isCancelling());
    for (int code : { 8, 5 }) {
        page->showStep(code);
        EXPECT_EQ(page->stepLabel()->text().toStdString(), stopped.toStdString()) << code;
        EXPECT_TRUE(page->statusLabel()->text().startsWith(QLatin1String("Cancelling: "))) << code;
    }
    emit controller->sgFinished(true, 4);
    page->startDDC();
    page->showStep(2);
    EXPECT_EQ(page->stepLabel()->text(), QStringLiteral("[Step 1 of 5] Setting target luminance..."));
    emit controller->sgFinished(false, 1);
}

// Once the transform is built the page says which target primaries the panel cannot show; a run
// that reached them all says nothing, and the next run starts without the last one's words.
TEST_F(DisplayDDCPageTest, ThePrimariesThePanelCannotShowAreNamedWhenTheTablesLoad)
{
    const struct {
        int mask;
        const char* text;
    } cases[] = {
        { 0, "" },
        { 2, "The panel cannot show the target's green primary, so the monitor shows it as near as the panel's "
             "gamut allows." },
        { 3, "The panel cannot show the target's red and green primaries, so the monitor shows them as near as "
             "the panel's gamut allows." },
        { 7, "The panel cannot show the target's red, green and blue primaries, so the monitor shows them as "
             "near as the panel's gamut allows." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        controller->limited = c.mask;
        page->startDDC();
        EXPECT_TRUE(page->resultLabel()->isHidden());
        for (int code : { 1, 2, 3, 5 })
            page->showStep(code);
        EXPECT_TRUE(page->resultLabel()->isHidden()) << "named before the transform is built";
        page->showStep(6);
        EXPECT_EQ(page->resultLabel()->text().toStdString(), std::string(c.text));
        EXPECT_EQ(page->resultLabel()->isVisible(), c.mask != 0);
        page->showStep(8);
        EXPECT_EQ(page->resultLabel()->isVisible(), c.mask != 0);
        emit controller->sgFinished(false, 0);
        EXPECT_TRUE(page->resultLabel()->isHidden());
    }
}

// Once the monitor's calibration says its end is decided the page offers no Cancel, by the button
// or Escape; a cancel already under way keeps saying so until the end.
TEST_F(DisplayDDCPageTest, TheCancelGoesOnceTheEndIsDecided)
{
    const int finishing = ColorCalibration::IMessageObserver::CAL_FINISHING;
    struct Case {
        const char* name;
        bool cancelFirst;
        bool shown;
        bool enabled;
        const char* text;
    };
    const Case cases[] = {
        { "nothing cancelled", false, false, false, "Cancel" },
        { "a cancel under way", true, true, false, "Cancelling..." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller->calls.clear();
        page->startDDC();
        page->showStep(3);
        if (c.cancelFirst)
            QTest::keyClick(page.get(), Qt::Key_Escape);
        page->showStep(finishing);
        EXPECT_EQ(page->cancelButton()->isVisible(), c.shown);
        EXPECT_EQ(page->cancelButton()->isEnabled(), c.enabled);
        EXPECT_EQ(page->cancelButton()->text(), QLatin1String(c.text));
        QTest::keyClick(page.get(), Qt::Key_Escape);
        EXPECT_EQ(std::count(controller->calls.begin(), controller->calls.end(), "cancelCalibration"),
            c.cancelFirst ? 1 : 0);
        EXPECT_EQ(page->isCancelling(), c.cancelFirst);
        emit controller->sgFinished(c.cancelFirst, c.cancelFirst ? 4 : 1);
        // The next run offers its Cancel again.
        page->startDDC();
        EXPECT_TRUE(page->cancelButton()->isVisible() && page->cancelButton()->isEnabled());
        emit controller->sgFinished(false, 1);
    }
}

TEST_F(DisplayDDCPageTest, ProgressShowsTheBarAndTheLuminanceStepHidesIt)
{
    page->startDDC();
    EXPECT_EQ(page->progressBar()->minimum(), 0);
    EXPECT_EQ(page->progressBar()->maximum(), Customization::getInstance()->getCalibrationProgressSteps());
    page->progressBar()->setRange(0, 100);
    page->setProgress(40);
    EXPECT_TRUE(page->progressBar()->isVisible());
    EXPECT_EQ(page->progressBar()->value(), 40);
    page->showStep(2);
    EXPECT_TRUE(page->progressBar()->isHidden());
    page->showStep(3);
    page->setProgress(60);
    EXPECT_TRUE(page->progressBar()->isVisible());
    EXPECT_EQ(page->progressBar()->value(), 60);

    // Mid-run as the user sees it; the whole program's run keeps the plain picture name.
    ASSERT_TRUE(laidOutFullScreen());
    page->onIsAppleDisplay(false, true);
    emit controller->sgDisplayPatchForDDC(128, 128, 128);
    const QString folder = QStringLiteral(VELQUOR_TEST_ARTIFACTS);
    QDir().mkpath(folder);
    EXPECT_TRUE(page->grab().save(folder + QStringLiteral("/hardware-calibration-page-steps.png")));

    emit controller->sgFinished(false, 0);
    EXPECT_TRUE(page->progressBar()->isHidden());
    // The next showing starts with the bar hidden and reset.
    page->startDDC();
    EXPECT_TRUE(page->progressBar()->isHidden());
    EXPECT_EQ(page->progressBar()->value(), page->progressBar()->minimum() - 1);
    emit controller->sgFinished(false, 0);
}

// A cancel that puts the monitor's tables back: the bar counts them from empty and the status says
// how far the put back is, after a run whose own tables had filled the bar before.
TEST_F(DisplayDDCPageTest, APutBackAfterACancelShowsHowFarItIs)
{
    page->startDDC();
    const int chunks = page->progressBar()->maximum();
    ASSERT_GT(chunks, 0);
    // The factory tables before the first patch, then the run's own.
    for (int tick = 0; tick < chunks; ++tick)
        page->setProgress(tick);
    page->showStep(1);
    EXPECT_TRUE(page->progressBar()->isHidden());
    page->showStep(6);
    for (int tick = chunks; tick < chunks + chunks / 2; ++tick)
        page->setProgress(tick);
    EXPECT_EQ(page->progressBar()->value(), chunks / 2 - 1);
    QTest::keyClick(page.get(), Qt::Key_Escape);
    ASSERT_TRUE(page->isCancelling());
    EXPECT_EQ(page->statusLabel()->text(),
        QStringLiteral("Cancelling: the display's controls and tables are being put back as they were..."));
    const int base = chunks + chunks / 2;
    struct Step {
        int sent;
        const char* text;
    };
    for (const Step& step : { Step { chunks / 4, "(25 %)" }, Step { chunks, "(100 %)" } }) {
        for (int tick = base; tick < base + step.sent; ++tick)
            page->setProgress(tick);
        EXPECT_EQ(page->progressBar()->value(), step.sent - 1);
        EXPECT_EQ(page->statusLabel()->text(),
            QStringLiteral("Cancelling: the display's tables are being put back as they were %1...")
                .arg(QLatin1String(step.text)));
    }
    emit controller->sgFinished(true, 4);
    EXPECT_FALSE(page->isVisible());
}

} // namespace
