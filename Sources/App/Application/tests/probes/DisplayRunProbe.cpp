// Starts the program, opens Projector Profiling (or Display Profiling with
// VELQUOR_PROBE_WORKFLOW=display), goes to its Measurement step, clicks Start and acts as the user
// on the full-screen pages (the placement question answered OK, Next on the instruction page, the
// colorimeter's diffuser turned over its lens for the room's light after the patches).
// Writes what happened to $VELQUOR_PROBE_REPORT, one "key=value" a line, then quits.
// With $VELQUOR_PROBE_BOXES (a folder) each box is shown for real and read on the X server's own
// pixels before it is answered; its picture goes into the folder. With $VELQUOR_PROBE_CANCEL the
// run is left by Previous on its first page, and the keyboard focus is reported once it has gone.
// With VELQUOR_PROBE_MODE=lost the display has a ramp of the user's own and no profile before Start,
// and the probe kills the device daemon once the patches are being measured: it reports the
// Measurement step's sentence and the display's record, _ICC_PROFILE and ramp before, during and
// after the run. With VELQUOR_PROBE_MODE=again the daemon is killed once the run verifies its profile
// (the third quality patch read); once the daemon and the colorimeter are back the probe clicks
// Start again and reports how the next run ends: its record's patches read, its profile.
// With VELQUOR_PROBE_EDITION=suite the suite's edition runs, else the monitor maker's. With
// VELQUOR_PROBE_HOLD the probe stays on the run's last page once it has ended, until its X server goes.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <signal.h>

#include <cmath>
#include <vector>

#include "DaemonLauncher.h"
#include "DeviceConstants.h"
#include "DisplayDeviceFactory.h"
#include "DisplayInstructionPageView.h"
#include "DisplayMeasureTestPatchesModel.h"
#include "DisplayMeasureTestPatchesView.h"
#include "DisplayMeasurementView.h"
#include "DisplayModelFactory.h"
#include "DisplayProjectorAngleFinderPageView.h"
#include "DisplaySelector.h"
#include "FullScreenStackedWidget.h"
#include "Host/DisplayActivation.h"
#include "Instruments/InstrumentClient.h"
#include "Instruments/SimulatedInstrument.h"
#include "LM3DeviceController.h"
#include "MainFrame.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "PreCalibrationLoopView.h"
#include "ProbeFocus.h"
#include "ProbeInstruments.h"
#include "ProbeReport.h"
#include "ProbeSteps.h"
#include "ProgramEdition.h"
#include "ProgramMain.h"
#include "ProgramSimulation.h"
#include "PromptService.h"
#include "ReadableText.h"
#include "WorkflowSettings.h"
#include "ui_MainFrameForm.h"

// The window that has the X server's keyboard focus, 0 without a server (at the end of the file,
// after Xlib's macros can no longer reach Qt's headers).

namespace {

QStringList report;

// What the X server shows of a widget once it has painted itself there.
QImage onTheServer(QWidget* widget)
{
    widget->repaint();
    QWidget* window = widget->window();
    const QPoint at = widget->mapTo(window, QPoint(0, 0));
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Each text of a shown box on the server's pixels, once with and once without it; one line per
// text that cannot be read.
QStringList unreadableOnTheServer(QDialog& box, int& read)
{
    QStringList faults;
    for (QWidget* widget : box.findChildren<QWidget*>()) {
        const ReadableText::ShownText shown = ReadableText::shownText(widget);
        if (!widget->isVisible() || shown.text.isEmpty())
            continue;
        ++read;
        const QSignalBlocker quiet(widget);
        const QImage withText = onTheServer(widget);
        shown.takeOff();
        const QImage without = onTheServer(widget);
        shown.putBack();
        onTheServer(widget);
        const QString fault = ReadableText::shortfall(ReadableText::compareTexts(withText, without));
        if (!fault.isEmpty())
            faults << ReadableText::describe(widget) + QStringLiteral(" \"") + shown.text.left(40)
                    + QStringLiteral("\"") + fault;
    }
    return faults;
}

// Boxes are written down and answered at once; the program's own message boxes too. Shown for
// real, a box is read on the server and answered OK.
class RecordingPrompts : public MessageBoxPromptService {
public:
    QMessageBox::StandardButton prompt(QWidget* parent, QMessageBox::Icon icon, const QString& title,
        const QString& text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) override
    {
        report << QStringLiteral("box=") + title + QStringLiteral("|") + QString(text).replace('\n', ' ');
        if (!m_folder.isEmpty())
            MessageBoxPromptService::prompt(parent, icon, title, text, buttons, defaultButton);
        return defaultButton == QMessageBox::NoButton ? QMessageBox::Ok : defaultButton;
    }
    int exec(QDialog& dialog) override
    {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            report << QStringLiteral("question=") + QString(box->text()).replace('\n', ' ');
        if (m_folder.isEmpty())
            return int(QMessageBox::Ok);
        const QString picture = m_folder + QStringLiteral("/box-%1.png").arg(++m_shown);
        QTimer::singleShot(0, &dialog, [&dialog, picture] {
            if (!QTest::qWaitForWindowExposed(&dialog)) {
                report << QStringLiteral("boxfault=never shown");
            } else {
                dialog.screen()->grabWindow(dialog.winId()).save(picture);
                int read = 0;
                const QStringList faults = unreadableOnTheServer(dialog, read);
                report << QStringLiteral("boxread=%1").arg(read);
                for (const QString& fault : faults)
                    report << QStringLiteral("boxfault=") + fault;
            }
            dialog.done(QMessageBox::Ok);
        });
        return MessageBoxPromptService::exec(dialog);
    }

private:
    const QString m_folder = qEnvironmentVariable("VELQUOR_PROBE_BOXES");
    int m_shown = 0;
};

// The colorimeter's readings as the program receives them: the luminance (Y of XYZ) of each.
class LuminanceListener : public ZevrinDevice::IDeviceControllerListener {
public:
    void stepDidChange(ZevrinDevice::DeviceController*, int) override { }
    void didReceiveMeasurements(
        ZevrinDevice::DeviceController*, const std::vector<ZevrinDevice::Measurement>& measurements) override
    {
        for (const ZevrinDevice::Measurement& measurement : measurements) {
            for (size_t i = 0; i < measurement.representationCount(); ++i) {
                const ZevrinDevice::MeasurementRep rep = measurement.representationAtIndex(i);
                const std::vector<double> values = rep.values();
                if (rep.colorspace() == "XYZ" && values.size() >= 3)
                    luminances << QString::number(values[1], 'f', 4);
            }
        }
    }
    void calibrationDidBegin(ZevrinDevice::DeviceController*) override { }
    void calibrationDidFinish(ZevrinDevice::DeviceController*, int, int) override { }
    void modeDidChange(ZevrinDevice::DeviceController*, const std::string&) override { }
    void calibrationStatusDidChange(ZevrinDevice::DeviceController*, int) override { }
    void didFail(ZevrinDevice::DeviceController*, int) override { }
    void attributesDidChange(ZevrinDevice::DeviceController*, const std::map<std::string, std::string>&) override { }
    void deviceStateDidChange(ZevrinDevice::DeviceController*) override { }

    QStringList luminances;
};

void writeReport()
{
    writeProbeReport(report);
}

// The window that holds the keyboard, as Qt and as the X server see it.
void reportFocus(MainFrame& window)
{
    const bool qtFocus = waitFor([&window] { return QGuiApplication::focusWindow() == window.windowHandle(); }, 5000);
    report << QStringLiteral("focus.qt=%1").arg(qtFocus ? QStringLiteral("main") : QStringLiteral("other"));
    // The server may take the hand-back after Qt has it: asked until it has the window, on a deadline of its own.
    unsigned long focus = 0;
    const bool xFocus = waitFor([&] { return (focus = serversFocusWindow()) == window.winId(); }, 5000);
    report << QStringLiteral("focus.x=%1").arg(xFocus ? QStringLiteral("main") : QString::number(focus));
}

// Display 0 as the run leaves it: the record's profile, the output's and the root window's
// _ICC_PROFILE (their sizes, -1 when not set) and every 17th value of the ramp (red, green, blue).
void reportDisplayState(const QString& when)
{
    report << QStringLiteral("%1.record=").arg(when) + QString::fromStdString(Host::recordedDisplayProfile(0));
    Host::IccProfileProperty output, root;
    if (Host::readDisplayIccProfileProperties(0, output, root))
        report << QStringLiteral("%1.icc=%2:%3")
                      .arg(when)
                      .arg(output.present ? int(output.bytes.size()) : -1)
                      .arg(root.present ? int(root.bytes.size()) : -1);
    std::vector<uint16_t> ramp;
    QStringList samples;
    if (Host::readDisplayGammaRamp(0, ramp))
        for (size_t i = 0; i < ramp.size(); i += 17)
            samples << QString::number(ramp[i]);
    report << QStringLiteral("%1.ramp=").arg(when) + samples.join(QLatin1Char(','));
}

void runMeasurement(MainFrame& window)
{
    const bool display = qEnvironmentVariable("VELQUOR_PROBE_WORKFLOW") == QLatin1String("display");
    QAbstractButton* start = display ? static_cast<QAbstractButton*>(window.ui._displayProfilingButton)
                                     : static_cast<QAbstractButton*>(window.ui._projectorProfilingButton);
    QTest::mouseClick(start, Qt::LeftButton, Qt::NoModifier, start->rect().center());
    window.onWorkflowButtonPressed(eWorkflowStep(19));
    report << QStringLiteral("step=%1").arg(int(window.currentStep()));
    auto* step = qobject_cast<DisplayMeasurementView*>(window.stepPage(QStringLiteral("DisplayMeasurementView")));
    auto* sequencer = topLevel<FullScreenStackedWidget>();
    if (!step || !sequencer) {
        report << QStringLiteral("error=no Measurement step or sequencer");
        return;
    }
    bool ended = false;
    QObject::connect(sequencer, qOverload<bool>(&FullScreenStackedWidget::sgMeasurementsDone),
        [](bool ok) { report << QStringLiteral("done=%1").arg(ok ? 1 : 0); });
    QObject::connect(sequencer, qOverload<eCalibrationResult, int>(&FullScreenStackedWidget::sgMeasurementsDone),
        [&ended](eCalibrationResult result, int status) {
            report << QStringLiteral("calibration=%1:%2").arg(int(result)).arg(status);
            ended = true;
        });
    QObject::connect(sequencer, &FullScreenStackedWidget::sgProcessComplete, [&ended] {
        report << QStringLiteral("complete=1");
        ended = true;
    });
    auto* startButton = step->findChild<QPushButton*>(QStringLiteral("btnStartMeasurement"));
    if (!startButton) {
        report << QStringLiteral("error=no Start button");
        return;
    }
    // As a user waits for the instrument to show up: through the daemon it comes after the daemon's
    // settle wait and its plug-in's start.
    waitFor(
        [] {
            auto* lm3 = ZevrinDevice::DeviceController::controllerForDevice("lm3");
            return lm3 && lm3->isAttached();
        },
        60000);
    LuminanceListener readings;
    ZevrinDevice::DeviceController* colorimeter = ZevrinDevice::DeviceController::controllerForDevice("lm3");
    if (colorimeter)
        colorimeter->addListener(&readings);
    waitFor([step, startButton] { return step->isVisible() && startButton->isEnabled(); }, 10000);
    const bool lose = qEnvironmentVariable("VELQUOR_PROBE_MODE") == QLatin1String("lost");
    const bool again = qEnvironmentVariable("VELQUOR_PROBE_MODE") == QLatin1String("again");
    if (lose) {
        // A ramp of the user's own, loaded without a profile.
        std::vector<uint16_t> own(Host::kGammaRampValues);
        for (size_t c = 0; c < 3; ++c)
            for (size_t i = 0; i < Host::kGammaRampEntries; ++i)
                own[c * Host::kGammaRampEntries + i]
                    = uint16_t(std::lround(65535.0 * std::pow(double(i) / 255.0, 1.3 - 0.25 * double(c))));
        std::string why;
        if (!Host::setDisplayGammaRamp(0, own.data(), own.size(), &why))
            report << QStringLiteral("error=the ramp of the user's own: ") + QString::fromStdString(why);
        reportDisplayState(QStringLiteral("before"));
    }
    pid_t killed = 0;
    int readingsOnThePatches = -1;
    QTest::mouseClick(startButton, Qt::LeftButton, Qt::NoModifier, startButton->rect().center());
    QString lastPage;
    QObject* answered = nullptr;
    bool diffuserTurned = false;
    const bool cancel = !qEnvironmentVariableIsEmpty("VELQUOR_PROBE_CANCEL");
    bool cancelled = false;
    auto runWindowsGone = [&window] {
        for (QWidget* other : QApplication::topLevelWidgets())
            if (other != &window && other->isVisible() && other->windowType() != Qt::ToolTip
                && other->windowType() != Qt::Popup)
                return false;
        return true;
    };
    auto drive = [&] {
        QObject* page = sequencer->devices() ? sequencer->devices()->currentPage() : nullptr;
        const QString name = page ? QLatin1String(page->metaObject()->className()) : QString();
        if (!name.isEmpty() && name != lastPage) {
            report << QStringLiteral("page=") + name;
            lastPage = name;
            // The patch page as the user sees it, once its first patches are up.
            const QString grab = qEnvironmentVariable("VELQUOR_PROBE_GRAB");
            if (!grab.isEmpty() && name == QLatin1String("LM3DisplayMeasureTestPatchesView"))
                QTimer::singleShot(300, sequencer, [grab] {
                    if (QScreen* screen = QGuiApplication::primaryScreen())
                        screen->grabWindow(0).save(grab);
                });
        }
        // Once the patches are being measured (or, again, verified), the device daemon goes.
        auto* patches = qobject_cast<DisplayMeasureTestPatchesView*>(page);
        if ((lose || again) && !killed && patches) {
            if (readingsOnThePatches < 0)
                readingsOnThePatches = readings.luminances.size();
            if (lose ? readings.luminances.size() >= readingsOnThePatches + 3
                     : patches->isQualityPhase() && patches->qualityMeasured() >= 3) {
                if (lose)
                    reportDisplayState(QStringLiteral("during"));
                killed = DaemonLauncher::launchedProcess();
                report << QStringLiteral("killed=%1").arg(killed);
                if (killed > 0)
                    ::kill(killed, SIGKILL);
                else
                    ended = true;
            }
        }
        // The instruments inside the program only: through the daemon the run has no room reading.
        if (qobject_cast<LM3DisplayInstructionAmbientView*>(page) && !diffuserTurned) {
            diffuserTurned = true;
            turnTheDiffuser(report);
        }
        auto* instruction = qobject_cast<DisplayInstructionPageView*>(page);
        if (cancel && instruction && !cancelled && instruction->isVisible()
            && instruction->indicatorWindow()->previousButton()->isEnabled()) {
            cancelled = true;
            answered = instruction;
            report << QStringLiteral("cancelled=1");
            QWidget* active = QApplication::activeWindow();
            report << QStringLiteral("active=%1")
                          .arg(active ? QLatin1String(active->metaObject()->className()) : QLatin1String("none"));
            instruction->indicatorWindow()->previousButton()->click();
        }
        if (cancel)
            return cancelled && runWindowsGone();
        if (instruction && instruction != answered && instruction->isVisible()
            && instruction->indicatorWindow()->nextButton()->isEnabled()) {
            answered = instruction;
            instruction->indicatorWindow()->nextButton()->click();
        }
        // The pre-calibration's loops (the brightness the user sets) go on once they let Next.
        if (auto* loop = qobject_cast<PreCalibrationLoopView*>(page); loop && loop != answered && loop->isVisible()
            && loop->indicatorWindow() && loop->indicatorWindow()->nextButton()->isVisible()
            && loop->indicatorWindow()->nextButton()->isEnabled()) {
            answered = loop;
            loop->indicatorWindow()->nextButton()->click();
        }
        // The half-image check needs a spatial scene: the user goes on where the page offers it.
        if (auto* angle = qobject_cast<DisplayProjectorAngleFinderPageView*>(page);
            angle && angle->buttonPanel()->isVisible()) {
            report << QStringLiteral("angle=") + angle->messageLabel()->text().left(60);
            angle->continueButton()->click();
        }
        return ended;
    };
    const int seconds = qEnvironmentVariableIntValue("VELQUOR_PROBE_SECONDS");
    waitFor(drive, seconds > 0 ? 1000 * seconds : 240000);
    if (cancelled)
        reportFocus(window);
    if (auto* instruction
        = qobject_cast<DisplayInstructionPageView*>(answered ? answered : sequencer->devices()->currentPage()))
        report << QStringLiteral("instruction=visible:%1 next:%2 clicked:%3")
                      .arg(instruction->isVisible())
                      .arg(instruction->indicatorWindow()->nextButton()->isEnabled())
                      .arg(answered != nullptr);
    if (auto* lm3
        = dynamic_cast<ZevrinDevice::LM3DeviceController*>(ZevrinDevice::DeviceController::controllerForDevice("lm3")))
        report << QStringLiteral("lm3=step:%1 mode:%2 key:%3 display:%4")
                      .arg(lm3->currentStep())
                      .arg(QString::fromStdString(lm3->mode()), QString::fromStdString(lm3->internalCalibrationKey()),
                          DisplaySelector::getInstance()->getCurrentDisplayName());
    if ((lose || again) && killed > 0) {
        QLabel* sentence = step->runEndLabel();
        waitFor([sentence] { return sentence->isVisible(); }, 10000);
        report << QStringLiteral("runEnd.text=") + (sentence->isVisible() ? sentence->text() : QString());
        if (lose)
            reportDisplayState(QStringLiteral("after"));
        // The daemon comes back and with it the colorimeter.
        report << QStringLiteral("lm3.back=%1")
                      .arg(waitFor(
                               [killed] {
                                   const pid_t now = DaemonLauncher::launchedProcess();
                                   auto* lm3 = ZevrinDevice::DeviceController::controllerForDevice("lm3");
                                   return now > 0 && now != killed && lm3 && lm3->isAttached();
                               },
                               60000)
                              ? 1
                              : 0);
    }
    if (again && killed > 0) {
        // The next run, from Start as the user gives it.
        const bool offered = waitFor([startButton] { return startButton->isEnabled(); }, 10000);
        report << QStringLiteral("again.start=%1").arg(offered ? 1 : 0);
        DisplayModelFactory* models = sequencer->devices() ? sequencer->devices()->models() : nullptr;
        DisplayMeasureTestPatchesModel* loop = models ? models->getMeasureTestPatchesModel() : nullptr;
        const QString killedRunsProfile = loop ? loop->profilePath() : QString();
        ended = false;
        answered = nullptr;
        lastPage.clear();
        QTest::mouseClick(startButton, Qt::LeftButton, Qt::NoModifier, startButton->rect().center());
        waitFor(drive, seconds > 0 ? 1000 * seconds : 240000);
        report << QStringLiteral("again.ended=%1").arg(ended ? 1 : 0);
        if (loop) {
            report << QStringLiteral("again.patches=%1/%2")
                          .arg(loop->measuredRecordPatchCount())
                          .arg(loop->recordPatchCount());
            // A profile of this run's own, not the one the killed run built.
            const QString profile = loop->profilePath();
            report << QStringLiteral("again.profile=%1")
                          .arg(profile != killedRunsProfile && QFileInfo::exists(profile) ? 1 : 0);
        }
        QLabel* sentence = step->runEndLabel();
        report << QStringLiteral("again.runEnd.text=") + (sentence->isVisible() ? sentence->text() : QString());
    }
    if (colorimeter)
        colorimeter->removeListener(&readings);
    report << QStringLiteral("luminance=") + readings.luminances.join(QLatin1Char(','));
    report << QStringLiteral("ended=%1").arg(ended ? 1 : 0);
    report << QStringLiteral("daemon=%1").arg(DaemonLauncher::launchedProcess());
}

} // namespace

int main(int argc, char** argv)
{
    RecordingPrompts prompts;
    PromptService::setInstance(&prompts);
    ProgramHooks hooks;
    hooks.beforeWindow = [] { WorkflowSettings::instance()->setCheckUpdatesAtStartup(false); };
    hooks.afterShow = [](MainFrame& window) {
        runMeasurement(window);
        writeReport();
        if (qEnvironmentVariableIsEmpty("VELQUOR_PROBE_HOLD"))
            QApplication::quit();
    };
    if (qEnvironmentVariable("VELQUOR_PROBE_EDITION") == QLatin1String("suite"))
        chooseProgramEdition(ProgramEdition::Suite);
    const int result = program_main(argc, argv, &hooks);
    PromptService::setInstance(nullptr);
    return result;
}
