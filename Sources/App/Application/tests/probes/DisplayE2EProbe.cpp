// A whole display calibration as a user makes it: Display Profiling on the landing page, the
// Settings, Profile Settings and Patch Set steps, the Measurement step's Start with the full-screen
// run on the simulated colorimeter, then Create on the ICC Profile step. Only clicks and keys move
// it along; what the pages hold is read to report it. Writes one "key=value" a line to
// $VELQUOR_PROBE_REPORT and a picture of each stop into $VELQUOR_PROBE_PICTURES, then quits by
// closing the main window. After the run it looks at the LUT plot and the before/after view and
// saves the workflow as $VELQUOR_PROBE_WORKFLOW in the workflows folder. With
// VELQUOR_PROBE_MODE=projector it walks the same road from Projector Profiling, past the angle
// finder, saving the Settings and Profile Settings steps' files on the way. With
// VELQUOR_PROBE_MODE=reopen it instead opens that workflow file from the landing page, drops it on
// the step panel and creates the profile again without measuring. With VELQUOR_PROBE_MODE=hardware
// the monitor adjusts itself first: "Calibration 1" chosen (and the primaries of
// $VELQUOR_PROBE_COLORSPACE when set), the hardware-calibration page's texts and progress reported,
// and a grey ramp read through the monitor at the end. With VELQUOR_PROBE_MODE=qa (or
// VELQUOR_PROBE_QA=1 on the hardware or projector road) the run is followed by display QA of the new profile on
// the Mosaix 24 patches: the report page's figures, its patches as drawn and its saved HTML report;
// VELQUOR_PROBE_QA_FROM=landing opens QA from the landing page, =uniformity opens Uniformity
// instead, =uniformity,landing the one and then the other.
// With VELQUOR_PROBE_AGAIN=1 the user goes Home after a road that made its profile and takes the
// same road again in the same start of the program, with the white, gamma and instrument of
// VELQUOR_PROBE_AGAIN_WHITE, _GAMMA and _INSTRUMENT where set; that road's lines are prefixed
// "again.". With VELQUOR_PROBE_KEEP set, the scene and the installed profile as each road left
// them are copied into that folder. The colorimeter's diffuser is the simulation's to turn. With
// VELQUOR_PROBE_SIGNAL=factory (while the monitor loads its factory tables) or =patches (once the
// patches are measured) the program gets SIGTERM there, as at a logout, and the probe walks no
// further: the scene before the run is kept as "before.scene". With =question the user presses
// Ctrl+Q at the monitor's first step, where the X server sends the keys (no click before), and
// SIGTERM comes while the quit question is open as a real box. With VELQUOR_PROBE_QUIT=patches the
// user presses Ctrl+Q once the profiling patches are up and leaves the question open while the run
// goes on under it; once the page after the patches is up, what takes the input and what the X
// server stacks on top are reported, the question is answered Cancel, and the road goes on. With
// =qa-patches the same over display QA's patches, the question answered once it has been looked at.
// Those keys go through the X server (xdotool's XTest), to whichever window it sends them to. With
// VELQUOR_PROBE_AGAIN=settings the second road stays in the workflow: the Settings step's button,
// the targets of _AGAIN_WHITE and _GAMMA, and a second run; the ICC Profile step's results are
// reported before Create ("before.results.") as after it ("results."). VELQUOR_PROBE_LANDING_MODE
// (basic, advanced) is the landing page's user mode the road starts in. With VELQUOR_PROBE_NOTE=keys
// (on the reopen road) the Settings step's note over measured data is shown as a real box: the user
// shows the step and stays until the note has come, answered by Return on the X server's keyboard,
// then again with Escape; then the user shows the step and goes on at once (Next), and stays on the
// next step (a note there is answered by Return). Every note reports the step it came over.
// With VELQUOR_PROBE_MODE=dropprofile the profile $VELQUOR_PROBE_PROFILE is dropped on a new
// workflow's Measurement step and Create is pressed.
#include <signal.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QWindow>

#include "AssetView.h"
#include "ColorValue.h"
#include "DataAnalysisView.h"
#include "DeviceConstants.h"
#include "DeviceSettings.h"
#include "DisplayDDCPageView.h"
#include "DisplayDeviceFactory.h"
#include "DisplayIccProfileModel.h"
#include "DisplayIccProfileView.h"
#include "DisplayInstructionPageView.h"
#include "DisplayMeasurementView.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProjectorAngleFinderPageView.h"
#include "DisplayQAMeasurementView.h"
#include "DisplayRunQuit.h"
#include "FileChoiceService.h"
#include "FullScreenStackedWidget.h"
#include "Instruments/InstrumentClient.h"
#include "Instruments/MeasurementModels.h"
#include "Instruments/SimulatedInstrument.h"
#include "Instruments/VirtualScene.h"
#include "LM3DeviceController.h"
#include "LutsErrorView.h"
#include "LutsPlot.h"
#include "MainFrame.h"
#include "MeasuredColorValue.h"
#include "MeasurementDetailModel.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "MultipleDisplaySelectorWidget.h"
#include "Patch.h"
#include "PatchCompareItem.h"
#include "ProbeReport.h"
#include "ProbeSteps.h"
#include "ProgramMain.h"
#include "ProgramSimulation.h"
#include "PromptService.h"
#include "ScreenPatchesPainter.h"
#include "WorkflowAssetView.h"
#include "WorkflowButton.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "WorkflowView.h"
#include "iPhotoButton.h"
#include "ui_MainFrameForm.h"

#include <qwt_plot_curve.h>

#include <cmath>
#include <functional>
#include <utility>

namespace {

// The report's lines; those of a road taken again carry its prefix.
struct Report {
    QStringList lines;
    QString prefix;
    Report& operator<<(const QString& line)
    {
        lines << prefix + line;
        return *this;
    }
    // The lines of this road that contain text.
    QStringList filter(const QString& text) const
    {
        QStringList found;
        for (const QString& line : lines)
            if (line.startsWith(prefix) && line.contains(text))
                found << line;
        return found;
    }
};

Report report;
QString savedWorkflow;
// The projector road: its pictures are numbered from 40.
bool projectorRoad = false;
// The monitor's own calibration before the patches.
bool hardwareRoad = false;
// The program was sent its termination signal during the run: the road goes no further.
bool signalledDuringTheRun = false;
// The quit question is shown as a real box, and the signal comes once it is open.
bool signalWhileAskedToQuit = false;
// The quit question is shown as a real box and left open until the run shows its next page.
bool askedToQuitOverThePatches = false;
// Display QA of the new profile after the run (the "qa" mode, or $VELQUOR_PROBE_QA=1 on the
// hardware or projector road); qaPhase while it runs.
bool qaRoad = false;
bool qaPhase = false;
// The landing page's user mode a road is started in ("basic" or "advanced"; empty: as it is), and
// a road that stops at the Measurement step once its run finished.
QString landingMode;
bool stopAfterRun = false;

// The picture name of a stop on the road.
QString stop(int number, const char* page)
{
    if (qaPhase)
        return QStringLiteral("%1-qa-%2").arg(number + 70, 2, 10, QLatin1Char('0')).arg(QLatin1String(page));
    if (projectorRoad)
        return QStringLiteral("%1-projector-%2").arg(number + 40, 2, 10, QLatin1Char('0')).arg(QLatin1String(page));
    return QStringLiteral("%1-%2").arg(number, 2, 10, QLatin1Char('0')).arg(QLatin1String(page));
}

// The Settings step's note over measured data.
const QString measuredNote
    = QStringLiteral("Any changes made to the display settings will result in invalidating the measurements.");
// The keys that answer the next notes, one a note, as real boxes; none left: recorded and answered.
QStringList noteKeys;
MainFrame* shownWindow = nullptr;

void writeReport();
int answeredByKey(QMessageBox& box, const QString& key);
QString shownStep();
QMessageBox::StandardButton leftOpenWhileTheRunGoesOn(QMessageBox::Icon icon, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons, QWidget* parent);

// Every box is written down and answered with its default, as a user who reads and agrees.
class RecordingPrompts : public MessageBoxPromptService {
public:
    QMessageBox::StandardButton prompt(QWidget* parent, QMessageBox::Icon icon, const QString& title,
        const QString& text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) override
    {
        report << QStringLiteral("box=") + title + QStringLiteral("|") + QString(text).replace('\n', ' ');
        if (signalWhileAskedToQuit && text.startsWith(QLatin1String("The measurements are still running."))) {
            signalWhileAskedToQuit = false;
            QMessageBox box(icon, title, text, buttons, parent);
            box.setDefaultButton(defaultButton);
            // The signal is heard in the box's own loop, the box shown.
            QTimer::singleShot(0, &box, [] { ::raise(SIGTERM); });
            const int answer = PromptService::exec(box);
            report << QStringLiteral("quit.question.closed=")
                    + (answer == QMessageBox::Cancel ? QStringLiteral("Cancel")
                            : answer == QMessageBox::Yes ? QStringLiteral("Yes")
                                                         : QString::number(answer));
            writeReport();
            return QMessageBox::StandardButton(answer);
        }
        if (askedToQuitOverThePatches && text.startsWith(QLatin1String("The measurements are still running."))) {
            askedToQuitOverThePatches = false;
            return leftOpenWhileTheRunGoesOn(icon, title, text, buttons, parent);
        }
        // Making the profile again, the user replaces the one of the earlier run.
        if (text.contains(QLatin1String("already exists")) && buttons.testFlag(QMessageBox::Yes))
            return QMessageBox::Yes;
        return defaultButton == QMessageBox::NoButton ? QMessageBox::Ok : defaultButton;
    }
    int exec(QDialog& dialog) override
    {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            const QString text = QString(box->text()).replace('\n', ' ');
            report << QStringLiteral("question=") + text;
            if (text == measuredNote) {
                report << QStringLiteral("note.over=") + shownStep();
                if (!noteKeys.isEmpty())
                    return answeredByKey(*box, noteKeys.takeFirst());
            }
        } else if (auto* error = qobject_cast<LutsErrorView*>(&dialog))
            report << QStringLiteral("lutserror=") + QString(error->message()).replace('\n', ' ');
        else
            report << QStringLiteral("dialog=") + QLatin1String(dialog.metaObject()->className());
        return int(QMessageBox::Ok);
    }
};

// The X server's windows, each under the root's child that holds it (Qt's may hold a window of
// their own), those children listed top of the stack first, as xwininfo lists them; empty when the
// tool is missing.
QList<QStringList> stackedWindows()
{
    QProcess tool;
    tool.start(QStringLiteral("xwininfo"), { QStringLiteral("-root"), QStringLiteral("-tree") });
    if (!tool.waitForFinished(10000))
        return {};
    QList<QStringList> windows;
    int topIndent = -1;
    const QRegularExpression id(QStringLiteral("^(\\s+)(0x[0-9a-f]+) "));
    for (const QString& line : QString::fromLocal8Bit(tool.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = id.match(line);
        if (!match.hasMatch())
            continue;
        const int indent = match.capturedLength(1);
        if (topIndent < 0 || indent <= topIndent) {
            topIndent = indent;
            windows << QStringList();
        }
        windows.last() << match.captured(2);
    }
    return windows;
}

// Where the window lies in that stack, 0 on top; -1 when it is not there.
int stackPlace(const QList<QStringList>& stack, const QString& window)
{
    for (int i = 0; i < stack.size(); ++i)
        if (stack.at(i).contains(window))
            return i;
    return -1;
}

// The X window the widget shows in now (a change of its flags made it anew).
QString windowId(const QWidget* window)
{
    return window->windowHandle() ? QStringLiteral("0x%1").arg(window->windowHandle()->winId(), 0, 16) : QString();
}

// The quit question left open while the run goes on: once the page after the patches is up (in
// display QA, the patches page itself), what takes the input and what is on top; then Cancel.
QMessageBox::StandardButton leftOpenWhileTheRunGoesOn(QMessageBox::Icon icon, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons, QWidget* parent)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setDefaultButton(QMessageBox::Cancel);
    QElapsedTimer clock;
    clock.start();
    QTimer look;
    look.setInterval(200);
    QPointer<QWidget> next;
    QObject::connect(&look, &QTimer::timeout, &box, [&] {
        QWidget* page = qaPhase ? static_cast<QWidget*>(DisplayRunQuit::shownRunPage())
                                : topLevel<LM3DisplayInstructionAmbientView>();
        if (!page || !page->isVisible()) {
            if (clock.elapsed() > 300000) {
                report << QStringLiteral("quit.over=none");
                box.done(QMessageBox::Cancel);
            }
            return;
        }
        // A look later: the page has done showing itself.
        if (next != page) {
            next = page;
            return;
        }
        look.stop();
        report << QStringLiteral("quit.over=") + QLatin1String(page->metaObject()->className());
        report << QStringLiteral("quit.question.shown=%1").arg(box.isVisible() ? 1 : 0);
        report << QStringLiteral("quit.question.modal=%1").arg(QApplication::activeModalWidget() == &box ? 1 : 0);
        report << QStringLiteral("quit.question.active=%1").arg(QApplication::activeWindow() == &box ? 1 : 0);
        report << QStringLiteral("quit.question.keys=%1")
                      .arg(QGuiApplication::focusWindow() == box.windowHandle() ? 1 : 0);
        const QList<QStringList> stack = stackedWindows();
        const int question = stackPlace(stack, windowId(&box));
        const int shown = stackPlace(stack, windowId(page));
        QStringList tops;
        for (const QStringList& held : stack)
            tops << held.join(QLatin1Char('>'));
        report << QStringLiteral("quit.stack=%1|question %2 at %3|page %4 at %5")
                      .arg(tops.join(QLatin1Char(' ')), windowId(&box))
                      .arg(question)
                      .arg(windowId(page))
                      .arg(shown);
        report << QStringLiteral("quit.places=%1:%2").arg(question).arg(shown);
        report << QStringLiteral("quit.question.above=%1").arg(question >= 0 && shown >= 0 && question < shown ? 1 : 0);
        if (const QString folder = qEnvironmentVariable("VELQUOR_PROBE_PICTURES"); !folder.isEmpty())
            if (QScreen* screen = QGuiApplication::primaryScreen())
                screen->grabWindow(0).save(
                    QDir(folder).filePath(QStringLiteral("display-e2e-quit-question-over-the-next-page.png")));
        writeReport();
        // The user stays in the run.
        box.done(QMessageBox::Cancel);
    });
    look.start();
    // The box's own modal loop, as the program runs it.
    MessageBoxPromptService plain;
    const int answer = plain.exec(box);
    report << QStringLiteral("quit.question.closed=")
            + (answer == QMessageBox::Cancel ? QStringLiteral("Cancel") : QString::number(answer));
    writeReport();
    return QMessageBox::StandardButton(answer);
}

// The step page the main window shows; empty on none of the display steps.
QString shownStep()
{
    for (const char* key : { "DisplayProfileOptionsView", "DisplayProfileSettingsView", "DisplayPatchSetView",
             "DisplayMeasurementView", "DisplayIccProfileView" }) {
        QWidget* page = shownWindow ? shownWindow->stepPage(QLatin1String(key)) : nullptr;
        if (page && page->isVisible())
            return QLatin1String(key);
    }
    return QString();
}

bool pressOnTheXServer(const QString& keys);

// A note run in its own modal loop as the program runs it: once it has been on screen a moment,
// what takes the input, then the key pressed on the X server; the mouse on OK after 10 s without
// an end, as the user would.
int answeredByKey(QMessageBox& box, const QString& pressedKey)
{
    // Each note's lines carry its number: "note.2.Escape".
    static int notes = 0;
    const QString key = QStringLiteral("%1.%2").arg(++notes).arg(pressedKey);
    bool pressed = false;
    bool timedOut = false;
    int looks = 0;
    QElapsedTimer clock;
    QTimer look;
    look.setInterval(100);
    QObject::connect(&look, &QTimer::timeout, &box, [&] {
        if (!pressed) {
            if (!box.isVisible() || ++looks < 3)
                return;
            report << QStringLiteral("note.%1.active=%2").arg(key).arg(QApplication::activeWindow() == &box ? 1 : 0);
            report << QStringLiteral("note.%1.keys=%2")
                          .arg(key)
                          .arg(QGuiApplication::focusWindow() == box.windowHandle() ? 1 : 0);
            QProcess focus;
            focus.start(QStringLiteral("xdotool"), { QStringLiteral("getwindowfocus") });
            const QString xFocus = focus.waitForFinished(10000) ? QStringLiteral("0x%1").arg(
                                       QString::fromLatin1(focus.readAllStandardOutput()).trimmed().toULong(), 0, 16)
                                                                : QString();
            report << QStringLiteral("note.%1.xfocus=%2|box %3").arg(key, xFocus, windowId(&box));
            pressed = true;
            clock.start();
            pressOnTheXServer(pressedKey);
            return;
        }
        if (clock.elapsed() > 10000) {
            timedOut = true;
            if (QAbstractButton* ok = box.button(QMessageBox::Ok))
                QTest::mouseClick(ok, Qt::LeftButton, Qt::NoModifier, ok->rect().center());
            else
                box.done(QMessageBox::Ok);
        }
    });
    look.start();
    MessageBoxPromptService plain;
    const int answer = plain.exec(box);
    report << QStringLiteral("note.%1=%2").arg(key).arg(pressed && !timedOut ? 1 : 0);
    writeReport();
    return answer;
}

// The workflow file the user names when saving, and picks when opening.
class RecordingFiles : public FileChoiceService {
public:
    QString openFileName(QWidget*, const QString& caption, const QString& folder, const QString&) override
    {
        report << QStringLiteral("file.open=%1|%2").arg(caption, folder);
        // The picture of the before/after view, else the workflow file: the one a leave opens in the
        // run's place where the test names one.
        if (caption == QLatin1String("Select Image"))
            return qEnvironmentVariable("VELQUOR_PROBE_IMAGE");
        if (qEnvironmentVariableIsSet("VELQUOR_PROBE_LEAVE_OPEN"))
            return qEnvironmentVariable("VELQUOR_PROBE_LEAVE_OPEN");
        return qEnvironmentVariable("VELQUOR_PROBE_WORKFLOW");
    }
    QString saveFileName(QWidget*, const QString& caption, const QString& folder, const QString&) override
    {
        // A step's own settings file: the user keeps the name and folder the program offers.
        for (const char* extension : { ".ppxf", ".ppsf", ".dpxf", ".dpsf" }) {
            if (folder.endsWith(QLatin1String(extension))) {
                report << QStringLiteral("file.save=%1|%2").arg(caption, folder);
                return folder;
            }
        }
        // The QA report in the user's home.
        if (caption == QLatin1String("Save QA report as")) {
            const QString path = QDir::home().filePath(QStringLiteral("QA report.html"));
            report << QStringLiteral("file.save=%1|%2").arg(caption, path);
            return path;
        }
        savedWorkflow = QDir(folder).filePath(qEnvironmentVariable("VELQUOR_PROBE_WORKFLOW"));
        report << QStringLiteral("file.save=%1|%2").arg(caption, savedWorkflow);
        return savedWorkflow;
    }
};

void writeReport()
{
    writeProbeReport(report.lines);
}

// Keys pressed as on the keyboard: the X server sends them to the window it has the focus in (or
// that grabs the keyboard), as it does for the user; false when they could not be sent.
bool pressOnTheXServer(const QString& keys)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), { QStringLiteral("key"), keys });
    if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        report << QStringLiteral("error=xdotool did not press %1: %2").arg(keys, tool.errorString());
        return false;
    }
    return true;
}

void picture(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("VELQUOR_PROBE_PICTURES");
    if (folder.isEmpty() || !widget)
        return;
    QDir().mkpath(folder);
    // A road taken again keeps the first one's pictures.
    const QString stopName = report.prefix.isEmpty() ? name : QStringLiteral("again-") + name;
    const QString path = QDir(folder).filePath(QStringLiteral("display-e2e-%1.png").arg(stopName));
    report << QStringLiteral("picture=%1:%2").arg(stopName).arg(widget->grab().save(path) ? 1 : 0);
}

// A picture under its own file name.
void pictureAs(QWidget* widget, const QString& fileName)
{
    const QString folder = qEnvironmentVariable("VELQUOR_PROBE_PICTURES");
    if (folder.isEmpty() || !widget)
        return;
    QDir().mkpath(folder);
    const QString name = report.prefix.isEmpty() ? fileName : QStringLiteral("again-") + fileName;
    report << QStringLiteral("picture=%1:%2").arg(name).arg(widget->grab().save(QDir(folder).filePath(name)) ? 1 : 0);
}

template <typename Widget> QString text(QWidget* page, const char* name)
{
    auto* found = page ? page->findChild<Widget*>(QLatin1String(name)) : nullptr;
    return found ? found->currentText() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

QString labelText(QWidget* page, const char* name)
{
    auto* found = page ? page->findChild<QLabel*>(QLatin1String(name)) : nullptr;
    return found ? found->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

// What the display picker of the page says of the display chosen last, while it shows it.
QString pickerNote(QWidget* page)
{
    auto* note = page ? page->findChild<QLabel*>(QStringLiteral("chosenDisplayNoteLabel")) : nullptr;
    return note && note->isVisible() ? note->text() : QString();
}

// A step button of the workflow bar, clicked; the step's page once it is on screen.
QWidget* goToStep(MainFrame& window, QAbstractButton* stepButton, const char* pageKey)
{
    QWidget* page = window.stepPage(QLatin1String(pageKey));
    if (!stepButton || !page) {
        report << QStringLiteral("error=no step %1").arg(QLatin1String(pageKey));
        return nullptr;
    }
    click(stepButton);
    if (!waitFor([page] { return page->isVisible(); }, 10000)) {
        report << QStringLiteral("error=step %1 not shown").arg(QLatin1String(pageKey));
        return nullptr;
    }
    report << QStringLiteral("step=%1:%2").arg(QLatin1String(pageKey)).arg(int(window.currentStep()));
    return page;
}

// Calls its check before every event the application delivers.
class EventWatch : public QObject {
public:
    explicit EventWatch(std::function<void()> check)
        : m_check(std::move(check))
    {
    }
    bool eventFilter(QObject*, QEvent*) override
    {
        if (!m_busy) {
            m_busy = true;
            m_check();
            m_busy = false;
        }
        return false;
    }

private:
    std::function<void()> m_check;
    bool m_busy = false;
};

QString keepScene(const QString& name);

bool runMeasurement(QWidget* step)
{
    auto* sequencer = topLevel<FullScreenStackedWidget>();
    auto* startButton = step->findChild<QPushButton*>(QStringLiteral("btnStartMeasurement"));
    if (!sequencer || !startButton) {
        report << QStringLiteral("error=no sequencer or Start button");
        return false;
    }
    bool ended = false;
    // The connections go with this run: the sequencer outlives it, and a later run's end must not
    // reach this one's variables.
    QObject thisRun;
    QObject::connect(
        sequencer, qOverload<bool>(&FullScreenStackedWidget::sgMeasurementsDone), &thisRun, [&ended](bool ok) {
        report << QStringLiteral("done=%1").arg(ok ? 1 : 0);
        ended = true;
    });
    QObject::connect(sequencer, qOverload<eCalibrationResult, int>(&FullScreenStackedWidget::sgMeasurementsDone),
        &thisRun, [&ended](eCalibrationResult result, int status) {
            report << QStringLiteral("calibration=%1:%2").arg(int(result)).arg(status);
            ended = true;
        });
    // As a user waits for the instrument to show up.
    waitFor(
        [] {
            auto* meter = ZevrinDevice::DeviceController::controllerForDevice(
                DeviceSettings::instance()->defaultDisplayDeviceIdentifier());
            return meter && meter->isAttached();
        },
        60000);
    // A spectrophotometer is calibrated on its tile first, from the page's Calibrate button, as the
    // instrument panel asks.
    const int kind = DeviceSettings::instance()->defaultDisplayDeviceType();
    auto* grids = step->findChild<QStackedWidget*>(QStringLiteral("colorGridStackWidget"));
    auto* calibrationPage = step->findChild<QWidget*>(QStringLiteral("deviceCalibrationPage"));
    const bool qaStep = qobject_cast<DisplayQAMeasurementView*>(step) != nullptr;
    if ((kind == 0 || kind == 1) && qaStep && grids && calibrationPage) {
        // The QA step keeps an instrument calibrated before; one without a calibration shows the
        // instrument panel's own page with its Calibrate button instead of the patches.
        waitFor([&] { return grids->currentWidget() == calibrationPage || startButton->isEnabled(); }, 10000);
        if (grids->currentWidget() != calibrationPage) {
            report << QStringLiteral("qa.calibration=kept");
        } else {
            auto* calibrate = calibrationPage->findChild<QPushButton*>(QStringLiteral("calibrateButton"));
            if (!calibrate || !waitFor([calibrate] { return calibrate->isVisible() && calibrate->isEnabled(); }, 10000)) {
                report << QStringLiteral("error=no Calibrate button on the QA step's instrument panel");
            } else {
                click(calibrate);
                report << QStringLiteral("qa.calibration=%1")
                              .arg(waitFor([&] { return grids->currentWidget() != calibrationPage; }, 30000) ? 1 : 0);
            }
        }
    } else if (kind == 0 || kind == 1) {
        auto* calibrate = step->findChild<QPushButton*>(QStringLiteral("btnCalibrate"));
        if (!calibrate || !waitFor([calibrate] { return calibrate->isVisible() && calibrate->isEnabled(); }, 10000)) {
            report << QStringLiteral("error=no Calibrate button for the spectrophotometer");
        } else {
            click(calibrate);
            report << QStringLiteral("measurement.calibrated=%1")
                          .arg(waitFor([calibrate] { return calibrate->isEnabled(); }, 30000) ? 1 : 0);
        }
    }
    waitFor([step, startButton] { return step->isVisible() && startButton->isEnabled(); }, 10000);
    const QString signalAt = qEnvironmentVariable("VELQUOR_PROBE_SIGNAL");
    const QString quitAt = qEnvironmentVariable("VELQUOR_PROBE_QUIT");
    const bool quitOverThePatches = quitAt == (qaPhase ? QLatin1String("qa-patches") : QLatin1String("patches"));
    bool quitAsked = false;
    QElapsedTimer quitPressed;
    if (!signalAt.isEmpty())
        report << QStringLiteral("before.scene=") + keepScene(QStringLiteral("before-run-VirtualScene"));
    click(startButton);
    QString lastPage;
    // The page that waits with Next disabled, and what it says.
    QString waitingOn;
    QObject* answered = nullptr;
    QObject* aimed = nullptr;
    QObject* anglePictured = nullptr;
    bool patchPictured = false;
    bool diffuserTurned = false;
    DisplayDDCPageView* hardwarePage = nullptr;
    QString statusText;
    QString stepText;
    QString resultText;
    int progress = -1;
    int progressMaximum = -1;
    bool hardwarePictured = false;
    // The monitor adjusting itself: what the page says, once per change. Looked at between any two
    // events, so that no step message goes by unseen.
    auto watchHardwarePage = [&] {
        // The controller is the instrument's listener meanwhile; the page is the sequencer's.
        auto* ddc = hardwarePage;
        if (!ddc)
            ddc = sequencer->findChild<DisplayDDCPageView*>();
        if (!ddc)
            ddc = topLevel<DisplayDDCPageView>();
        if (ddc && ddc->isVisible()) {
            if (ddc != hardwarePage) {
                hardwarePage = ddc;
                QObject::connect(
                    ddc, &DisplayDDCPageView::sgCalibrationDone, &thisRun, [](eCalibrationResult result, int status) {
                        report << QStringLiteral("ddc.done=%1:%2").arg(int(result)).arg(status);
                    });
            }
            if (ddc->statusLabel()->text() != statusText) {
                statusText = ddc->statusLabel()->text();
                report << QStringLiteral("ddc.status=") + statusText;
            }
            if (ddc->resultLabel()->isVisible() && ddc->resultLabel()->text() != resultText) {
                resultText = ddc->resultLabel()->text();
                report << QStringLiteral("ddc.result=") + resultText;
            }
            if (ddc->stepLabel()->isVisible() && ddc->stepLabel()->text() != stepText) {
                stepText = ddc->stepLabel()->text();
                report << QStringLiteral("ddc.step=") + stepText;
            }
            QProgressBar* bar = ddc->progressBar();
            if (bar->isVisible() && bar->value() > progress) {
                progress = bar->value();
                progressMaximum = bar->maximum();
            }
            // Mid-run: the tables are loading into the monitor.
            if (!hardwarePictured && ddc->isVisible() && bar->isVisible() && bar->value() > bar->maximum() / 4) {
                hardwarePictured = true;
                pictureAs(ddc, QStringLiteral("hardware-calibration-page.png"));
            }
        }
    };
    EventWatch watch(watchHardwarePage);
    if (hardwareRoad)
        qApp->installEventFilter(&watch);
    waitFor(
        [&] {
            QObject* page = sequencer->devices() ? sequencer->devices()->currentPage() : nullptr;
            const QString name = page ? QLatin1String(page->metaObject()->className()) : QString();
            if (!name.isEmpty() && name != lastPage) {
                report << QStringLiteral("page=") + name;
                lastPage = name;
            }
            watchHardwarePage();
            if (signalAt == QLatin1String("question") && !signalledDuringTheRun && hardwarePage
                && hardwarePage->isVisible() && stepText.startsWith(QLatin1String("[Step"))) {
                signalledDuringTheRun = true;
                report << QStringLiteral("signal.at=") + signalAt;
                // Where the X server sends the keys: the window Qt has the focus in.
                QWindow* keys = QGuiApplication::focusWindow();
                QWidget* owner = nullptr;
                for (QWidget* window : QApplication::topLevelWidgets())
                    if (keys && window->windowHandle() == keys)
                        owner = window;
                report << QStringLiteral("keys.window=")
                        + (owner ? QLatin1String(owner->metaObject()->className()) : QStringLiteral("none"));
                writeReport();
                signalWhileAskedToQuit = true;
                if (keys)
                    QTest::keyClick(keys, Qt::Key_Q, Qt::ControlModifier);
                if (signalWhileAskedToQuit) {
                    signalWhileAskedToQuit = false;
                    report << QStringLiteral("error=Ctrl+Q asked nothing");
                    ::raise(SIGTERM);
                }
            }
            // Once the patches have been up a moment: the page that came before them has gone.
            if (quitOverThePatches && !quitAsked && name.endsWith(QLatin1String("PatchesView"))
                && qobject_cast<QWidget*>(page) && qobject_cast<QWidget*>(page)->isVisible()) {
                if (!quitPressed.isValid()) {
                    quitPressed.start();
                } else if (quitPressed.elapsed() > 1500) {
                    quitAsked = true;
                    askedToQuitOverThePatches = true;
                    report << QStringLiteral("quit.asked=1");
                    report << QStringLiteral("quit.page=") + name;
                    writeReport();
                    // The question comes in a later pass of the loop, as the X server's keys do.
                    pressOnTheXServer(QStringLiteral("ctrl+q"));
                    quitPressed.start();
                }
            }
            if (quitAsked && askedToQuitOverThePatches && quitPressed.elapsed() > 20000) {
                askedToQuitOverThePatches = false;
                report << QStringLiteral("error=Ctrl+Q asked nothing");
            }
            if (!signalAt.isEmpty() && signalAt != QLatin1String("question") && !signalledDuringTheRun
                && (signalAt == QLatin1String("factory")
                        ? statusText.startsWith(QLatin1String("Loading the monitor's factory tables"))
                        : name.endsWith(QLatin1String("MeasureTestPatchesView")) && qobject_cast<QWidget*>(page)
                            && qobject_cast<QWidget*>(page)->isVisible())) {
                signalledDuringTheRun = true;
                report << QStringLiteral("signal.at=") + signalAt;
                writeReport();
                ::raise(SIGTERM);
            }
            // After the patches the colorimeter reads the room: the simulated hand turns its
            // diffuser over the lens when the page asks.
            if (qobject_cast<LM3DisplayInstructionAmbientView*>(page) && !diffuserTurned) {
                diffuserTurned = true;
                report << QStringLiteral("ambient.asked=1");
            }
            auto* instruction = qobject_cast<DisplayInstructionPageView*>(page);
            if (instruction && instruction->isVisible() && !instruction->indicatorWindow()->nextButton()->isEnabled())
                waitingOn = name + QStringLiteral("|") + instruction->instructionLabel()->text();
            if (instruction && instruction != answered && instruction->isVisible()
                && instruction->indicatorWindow()->nextButton()->isEnabled()) {
                waitingOn.clear();
                answered = instruction;
                picture(instruction->window(), diffuserTurned ? stop(5, "ambient-instruction") : stop(5, "instruction"));
                click(instruction->indicatorWindow()->nextButton());
            }
            // The projector's aim, pictured while the page shows its centre square or a half; when
            // the page finds the instrument off the screen it offers to go on, and the user goes on
            // without adjusting.
            auto* angle = qobject_cast<DisplayProjectorAngleFinderPageView*>(page);
            if (angle && angle != anglePictured && angle->isVisible() && angle->barState() >= 3
                && angle->barState() <= 7) {
                anglePictured = angle;
                picture(angle, stop(5, "angle-finder"));
            }
            if (angle && angle != aimed && angle->isVisible() && angle->buttonPanel()->isVisible()
                && angle->continueButton()->isVisible()) {
                aimed = angle;
                report << QStringLiteral("angle.message=") + QString(angle->messageLabel()->text()).replace('\n', ' ');
                if (angle != anglePictured) {
                    anglePictured = angle;
                    picture(angle, stop(5, "angle-finder"));
                }
                click(angle->continueButton());
            }
            if (!patchPictured && name.endsWith(QLatin1String("MeasureTestPatchesView"))) {
                patchPictured = true;
                // The patch as the user sees it, once the first ones are up.
                QTimer::singleShot(1500, sequencer, [] {
                    const QString folder = qEnvironmentVariable("VELQUOR_PROBE_PICTURES");
                    const QString name
                        = (report.prefix.isEmpty() ? QString() : QStringLiteral("again-")) + stop(6, "patch");
                    if (QScreen* screen = QGuiApplication::primaryScreen())
                        report << QStringLiteral("picture=%1:%2")
                                      .arg(name)
                                      .arg(screen->grabWindow(0).save(
                                               QDir(folder).filePath(QStringLiteral("display-e2e-%1.png").arg(name)))
                                              ? 1
                                              : 0);
                });
            }
            return ended;
        },
        1000 * qMax(60, qEnvironmentVariableIntValue("VELQUOR_PROBE_SECONDS")));
    qApp->removeEventFilter(&watch);
    report << QStringLiteral("ended=%1").arg(ended ? 1 : 0);
    if (askedToQuitOverThePatches) {
        askedToQuitOverThePatches = false;
        report << QStringLiteral("error=Ctrl+Q asked nothing");
    }
    if (signalledDuringTheRun)
        return false;
    if (!ended && !waitingOn.isEmpty()) {
        // What the program and the simulation each hold of the colorimeter's diffuser.
        ZevrinDevice::DeviceController* meter = ZevrinDevice::DeviceController::controllerForDevice("lm3");
        Instruments::InstrumentClient* simulated = simulatedInstrument("lm3");
        report << QStringLiteral("stuck=%1|program: %2|simulation: %3")
                      .arg(waitingOn, meter ? QString::fromStdString(meter->mode()) : QStringLiteral("no colorimeter"),
                          simulated ? QString::fromStdString(simulated->instrument().record().mode)
                                    : QStringLiteral("none"));
    }
    if (hardwarePage) {
        report << QStringLiteral("ddc.progress=%1:%2").arg(progress).arg(progressMaximum);
        report << QStringLiteral("options.ddcCalibrated=%1").arg(DisplayProfileOptionsInfo::getInstance()->ddcCalibrated ? 1 : 0);
    }
    // The full-screen window goes; the main window is back.
    waitFor([sequencer] { return !sequencer->isVisible(); }, 10000);
    return ended;
}

// With the new profile's ramps loaded: the program's patch window shows white, then black, on the
// monitor, and the simulated colorimeter's model reads what the monitor gives for each.
// The measured grey ramp (level 0..1, Y in cd/m2) against the target tone curve: 120 cd/m2 at
// white, gamma 2.2.
void plotGreyRamp(const std::vector<std::pair<double, double>>& ramp)
{
    const QString folder = qEnvironmentVariable("VELQUOR_PROBE_PICTURES");
    if (folder.isEmpty())
        return;
    QImage image(720, 540, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(70, 40, 610, 430);
    const double top = 130;
    auto at = [&area, top](double level, double luminance) {
        return QPointF(area.left() + level * area.width(), area.bottom() - luminance / top * area.height());
    };
    painter.setPen(QColor(220, 220, 220));
    for (int i = 0; i <= 10; ++i) {
        painter.drawLine(at(i / 10.0, 0), at(i / 10.0, top));
        painter.drawLine(at(0, i * 13.0), at(1, i * 13.0));
    }
    painter.setPen(Qt::black);
    painter.drawRect(area);
    for (int i = 0; i <= 10; i += 2) {
        painter.drawText(QRectF(at(i / 10.0, 0) + QPointF(-20, 4), QSizeF(40, 16)), Qt::AlignCenter,
            QString::number(i * 255 / 10));
        painter.drawText(QRectF(at(0, i * 13.0) + QPointF(-60, -8), QSizeF(54, 16)), Qt::AlignRight | Qt::AlignVCenter,
            QString::number(i * 13));
    }
    painter.drawText(QRectF(area.left(), area.bottom() + 24, area.width(), 20), Qt::AlignCenter,
        QStringLiteral("grey level (0..255)"));
    painter.drawText(QRectF(0, 8, image.width(), 24), Qt::AlignCenter,
        QStringLiteral("Monitor grey ramp after the hardware calibration: Y (cd/m\u00B2)"));
    QPainterPath target;
    for (int i = 0; i <= 100; ++i) {
        const double level = i / 100.0;
        const QPointF point = at(level, 120 * std::pow(level, 2.2));
        if (i == 0)
            target.moveTo(point);
        else
            target.lineTo(point);
    }
    painter.setPen(QPen(QColor(40, 90, 200), 2));
    painter.drawPath(target);
    painter.setPen(QPen(QColor(200, 40, 40), 2));
    painter.setBrush(QColor(200, 40, 40));
    for (const auto& point : ramp)
        painter.drawEllipse(at(point.first, point.second), 4, 4);
    painter.setPen(QColor(40, 90, 200));
    painter.drawText(QPointF(area.left() + 14, area.top() + 20), QStringLiteral("target: 120 cd/m\u00B2, gamma 2.2"));
    painter.setPen(QColor(200, 40, 40));
    painter.drawText(QPointF(area.left() + 14, area.top() + 38), QStringLiteral("measured"));
    painter.end();
    QDir().mkpath(folder);
    const QString name = (report.prefix.isEmpty() ? QString() : QStringLiteral("again-"))
        + QStringLiteral("hardware-calibration-result.png");
    const bool saved = image.save(QDir(folder).filePath(name));
    report << QStringLiteral("picture=%1:%2").arg(name).arg(saved ? 1 : 0);
}

void measureAfterInstall()
{
    std::vector<std::pair<double, double>> greyRamp;
    ScreenPatchesPainter patch;
    patch.showFullScreen();
    if (!waitFor([&patch] { return patch.isVisible(); }, 10000)) {
        report << QStringLiteral("error=the patch window did not show");
        return;
    }
    patch.setStartPainting(true);
    Instruments::DisplayColorimeter colorimeter;
    std::vector<std::pair<QString, QColor>> patches { { QStringLiteral("white"), Qt::white },
        { QStringLiteral("black"), Qt::black } };
    // The monitor's own tone curve: a grey ramp read through the loaded ramps.
    if (hardwareRoad)
        for (int level = 0; level <= 255; level += 17)
            patches.emplace_back(QStringLiteral("grey%1").arg(level), QColor(level, level, level));
    for (const auto& shown : patches) {
        patch.setColorToDraw(shown.second);
        const double level = shown.second.redF();
        Instruments::Scene scene;
        const bool painted = waitFor(
            [&] {
                std::string error;
                const Instruments::SceneDisplay* display
                    = Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error) ? scene.display(0)
                                                                                             : nullptr;
                return display && std::abs(display->shown[0] - level) < 1e-6 && std::abs(display->shown[1] - level) < 1e-6
                    && std::abs(display->shown[2] - level) < 1e-6;
            },
            10000);
        Instruments::Vec3 xyz {};
        std::string error;
        if (!painted || !colorimeter.measureShown(*scene.display(0), xyz, error)) {
            report << QStringLiteral("error=no reading of the %1 patch %2")
                          .arg(shown.first, QString::fromStdString(error));
            continue;
        }
        report << QStringLiteral("after.%1=%2 %3 %4")
                      .arg(shown.first)
                      .arg(xyz[0], 0, 'g', 9)
                      .arg(xyz[1], 0, 'g', 9)
                      .arg(xyz[2], 0, 'g', 9);
        if (shown.first.startsWith(QLatin1String("grey")))
            greyRamp.emplace_back(level, xyz[1]);
    }
    patch.setStartPainting(false);
    patch.hide();
    if (hardwareRoad)
        plotGreyRamp(greyRamp);
}

// The top of the virtual display's green ramp as the scene holds it; -1 when unreadable.
double sceneGreenTop()
{
    Instruments::Scene scene;
    std::string error;
    if (!Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error) || !scene.display(0)
        || scene.display(0)->ramp[1].empty())
        return -1;
    return scene.display(0)->ramp[1].back();
}

void clickWidget(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    QCoreApplication::processEvents();
}

// The results' other views as a user looks at them: the LUT plot, then the after and before
// images, leaving "Before" showing.
void lookAtTheResults(MainFrame& window, DisplayIccProfileView* icc)
{
    auto* luts = icc->findChild<QAbstractButton*>(QStringLiteral("lutsButton"));
    auto* plot = icc->findChild<LutsPlot*>(QStringLiteral("lutsWidget"));
    auto* beforeAfter = icc->findChild<QAbstractButton*>(QStringLiteral("baButton"));
    auto* before = icc->findChild<QRadioButton*>(QStringLiteral("beforeButton"));
    auto* after = icc->findChild<QRadioButton*>(QStringLiteral("afterButton"));
    if (!luts || !plot || !beforeAfter || !before || !after) {
        report << QStringLiteral("error=no LUT or before/after controls");
        return;
    }
    click(luts);
    if (!waitFor([plot] { return plot->isVisible(); }, 10000))
        report << QStringLiteral("error=the LUT plot is not shown");
    for (const auto& curve : { std::make_pair("red", plot->redCurve()), std::make_pair("green", plot->greenCurve()),
             std::make_pair("blue", plot->blueCurve()) }) {
        const size_t points = curve.second ? curve.second->dataSize() : 0;
        report << QStringLiteral("luts.%1=%2 %3")
                      .arg(QLatin1String(curve.first))
                      .arg(points)
                      .arg(points ? curve.second->sample(points - 1).y() : -1.0, 0, 'g', 9);
    }
    picture(&window, QStringLiteral("09-luts"));

    click(beforeAfter);
    if (!waitFor([after] { return after->isVisible(); }, 10000))
        report << QStringLiteral("error=the before/after view is not shown");
    // A new user has no picture yet: "Custom..." from the list, then one of their own.
    auto* images = icc->findChild<QComboBox*>(QStringLiteral("cbPreviewImages"));
    auto* loadImage = icc->findChild<QAbstractButton*>(QStringLiteral("btnLoadImage"));
    if (images && loadImage && !before->isEnabled()) {
        clickWidget(images);
        QAbstractItemView* list = images->view();
        const QModelIndex custom = images->model()->index(images->count() - 1, 0);
        if (waitFor([list] { return list->isVisible(); }, 5000)) {
            list->scrollTo(custom);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(custom).center());
        }
        if (waitFor([loadImage] { return loadImage->isVisible(); }, 5000))
            click(loadImage);
        waitFor([before] { return before->isEnabled(); }, 10000);
        report << QStringLiteral("image=%1").arg(images->currentText());
    }
    report << QStringLiteral("after.checked=%1").arg(after->isChecked() ? 1 : 0);
    const double afterTop = sceneGreenTop();
    report << QStringLiteral("after.ramp=%1").arg(afterTop, 0, 'g', 9);
    picture(&window, QStringLiteral("10-after"));

    click(before);
    // The display shows its earlier LUTs once the scene has them.
    waitFor([afterTop] { return sceneGreenTop() != afterTop; }, 10000);
    report << QStringLiteral("before.checked=%1").arg(before->isChecked() ? 1 : 0);
    report << QStringLiteral("before.ramp=%1").arg(sceneGreenTop(), 0, 'g', 9);
    picture(&window, QStringLiteral("11-before"));
}

void saveTheWorkflow(MainFrame& window)
{
    iPhotoButton* save = window.saveWorkflowButton();
    if (!save || !save->isEnabled()) {
        report << QStringLiteral("error=no enabled Save Workflow button");
        return;
    }
    clickWidget(save);
    const bool saved = waitFor([] { return !savedWorkflow.isEmpty() && QFileInfo(savedWorkflow).size() > 0; }, 10000);
    report << QStringLiteral("saved=%1:%2").arg(savedWorkflow).arg(saved ? 1 : 0);
}

// A file dragged from the desktop and let go over a widget.
void dropFile(QWidget* target, const QString& path)
{
    QMimeData mime;
    mime.setUrls({ QUrl::fromLocalFile(path) });
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QCoreApplication::processEvents();
}

// The results page as the user reads it; a hidden note reads as empty.
void reportResults(DisplayIccProfileView* icc, const QString& prefix)
{
    for (const char* name : { "lblTargetWhitePoint", "lblTargetWhitexy", "lblTargetLuminance", "lblAchievedWhitePoint",
             "lblAchievedWhitexy", "lblAchievedLuminance", "lblAchievedContrastRatio", "lblTargetGamma",
             "lblAchievedGamma", "targetMissLabel", "gamutLimitLabel" }) {
        auto* label = icc->findChild<QLabel*>(QLatin1String(name));
        report << QStringLiteral("%1.%2=").arg(prefix, QLatin1String(name))
                + (label ? (
                       label->isHidden() ? QString() : label->text().replace(QLatin1Char('\n'), QLatin1String(" | ")))
                         : QStringLiteral("(none)"));
    }
}

// Create on the ICC Profile step, waiting for the build's end.
bool createProfile(MainFrame& window, DisplayIccProfileView* icc)
{
    bool finished = false;
    // The connection goes with this build: a later one must not reach this one's variables.
    QObject thisBuild;
    QObject::connect(icc->model(), &IccProfileModel::sgProfileCreationFinish, &thisBuild,
        [&finished](bool result, const QString& error, int status) {
            report << QStringLiteral("created=%1:%2:%3").arg(result ? 1 : 0).arg(status).arg(error);
            finished = true;
        });
    auto* create = icc->findChild<QAbstractButton*>(QStringLiteral("createProfileButton"));
    if (!create) {
        report << QStringLiteral("error=no createProfileButton");
        return false;
    }
    // A build the page refuses ends in its box, before it starts.
    const auto shown = [] {
        return report.filter(QStringLiteral("box=")).size() + report.filter(QStringLiteral("question=")).size();
    };
    const int boxes = shown();
    const auto refused = [boxes, shown] { return shown() > boxes; };
    click(create);
    if (!waitFor([&finished, &refused] { return finished || refused(); }, 120000)) {
        report << QStringLiteral("error=no end of the profile build");
        return false;
    }
    if (!finished) {
        report << QStringLiteral("created=refused");
        return false;
    }
    // The install and the results follow the signal on the same pass.
    waitFor([] { return false; }, 500);
    report << QStringLiteral("profile.path=") + icc->model()->getCurrentProfilePath();
    reportResults(icc, QStringLiteral("results"));
    (void)window;
    return true;
}

void reportSettings(QWidget* settings, const QString& prefix)
{
    report << prefix + QStringLiteral(".title=") + labelText(settings, "displayProfileOptionsTitleLabel");
    report << prefix + QStringLiteral(".white=") + text<QComboBox>(settings, "whitePointComboBox");
    if (auto* white = settings->findChild<QComboBox*>(QStringLiteral("whitePointComboBox"))) {
        QStringList items;
        for (int i = 0; i < white->count(); ++i)
            items << white->itemText(i);
        report << prefix + QStringLiteral(".whiteChoices=%1:").arg(white->currentIndex()) + items.join('|');
    }
    report << prefix + QStringLiteral(".luminance=") + text<QComboBox>(settings, "luminanceComboBox");
    report << prefix + QStringLiteral(".gamma=") + text<QComboBox>(settings, "gammaComboBox");
    report << prefix + QStringLiteral(".contrast=") + text<QComboBox>(settings, "cbContrastRatio");
}

// When the watched widget was shown last.
class ShownClock : public QObject {
public:
    QElapsedTimer shown;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            shown.start();
        return false;
    }
};

// The note over the reopened workflow's Settings step: the user shows the step (the file opened
// another), stays until the note has come and presses Return; shows the step again, stays, Escape;
// shows it again and goes on at once with Next, then stays on the next step.
void noteOverTheSettings(MainFrame& window)
{
    WorkflowView* bar = window.ui._workflowFrame;
    QWidget* settings = window.stepPage(QStringLiteral("DisplayProfileOptionsView"));
    if (!settings) {
        report << QStringLiteral("error=no Settings step");
        return;
    }
    report << QStringLiteral("note.opened=") + shownStep();
    // The third for a note that would come over the step after it.
    noteKeys = QStringList { QStringLiteral("Return"), QStringLiteral("Escape"), QStringLiteral("Return") };
    const auto answered = [](const QString& key) {
        return waitFor([key] { return !report.filter(QStringLiteral("note.%1=").arg(key)).isEmpty(); }, 30000);
    };
    if (!settings->isVisible() && !goToStep(window, bar->getDisplayProfileOptionsButton(), "DisplayProfileOptionsView"))
        return;
    if (!answered(QStringLiteral("1.Return")))
        report << QStringLiteral("error=no note over the Settings step the file opened on");
    if (!goToStep(window, bar->getDisplayMeasurementButton(), "DisplayMeasurementView")
        || !goToStep(window, bar->getDisplayProfileOptionsButton(), "DisplayProfileOptionsView"))
        return;
    if (!answered(QStringLiteral("2.Escape")))
        report << QStringLiteral("error=no note over the Settings step shown again");
    if (!goToStep(window, bar->getDisplayMeasurementButton(), "DisplayMeasurementView"))
        return;
    ShownClock clock;
    settings->installEventFilter(&clock);
    QWidget* shown = goToStep(window, bar->getDisplayProfileOptionsButton(), "DisplayProfileOptionsView");
    settings->removeEventFilter(&clock);
    if (!shown)
        return;
    const int notesBefore = report.filter(QStringLiteral("note.over=")).size();
    click(window.ui._nextButton);
    report << QStringLiteral("note.next.ms=%1").arg(clock.shown.isValid() ? clock.shown.elapsed() : -1);
    report << QStringLiteral("note.next.page=") + shownStep();
    // Well past the moment the note comes after a step is shown: a note still to come has come by then.
    waitFor([] { return false; }, 2000);
    report
        << QStringLiteral("note.next.notes=%1").arg(report.filter(QStringLiteral("note.over=")).size() - notesBefore);
    picture(&window, stop(23, "reopened-after-next"));
}

bool chooseTheLandingMode(MainFrame& window);

// The workflow file opened from the landing page's saved workflows, as a user does in the Advanced
// mode: the selector's "Switch to saved workflows", then one left press on the file in the tree.
bool openFromTheSavedWorkflows(MainFrame& window, const QString& path)
{
    auto* stack = window.ui.leftAssetStackWidget;
    QWidget* presets = window.ui.workflowPage;
    // The mode's own slide first: the panel takes no other page while it slides.
    if (!waitFor([stack, presets] { return stack->currentWidget() == presets && presets->isVisible(); }, 10000)) {
        report << QStringLiteral("error=the landing page's preset workflows are not shown");
        return false;
    }
    click(window.ui.btnSwitchToSavedWorkflow);
    WorkflowAssetView* saved = window.ui._savedWorkflowView;
    QTreeView* tree = saved->treeView();
    if (!waitFor([stack, saved, tree] { return stack->currentWidget() == saved->parentWidget() && tree->isVisible(); },
            10000)) {
        report << QStringLiteral("error=the landing page's saved workflows are not shown");
        return false;
    }
    const QString name = QFileInfo(path).fileName();
    const QList<QStandardItem*> found = saved->itemModel()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.size() != 1) {
        report << QStringLiteral("error=the saved workflows list %1 times %2").arg(found.size()).arg(name);
        return false;
    }
    const QModelIndex index = found.first()->index();
    tree->scrollTo(index);
    QCoreApplication::processEvents();
    report << QStringLiteral("reopen.way=saved:%1").arg(found.first()->parent() ? found.first()->parent()->text() : QString());
    // A real press through the window, so the press knows its button.
    const QPoint at = tree->viewport()->mapTo(tree->window(), tree->visualRect(index).center());
    QTest::mousePress(tree->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(tree->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    return true;
}

// A second start: the saved workflow opened and its profile made again from the stored
// measurements. By default from the landing page's Load Workflow, then dropped again on the step
// panel; with VELQUOR_PROBE_REOPEN_BY=menu by File > Load Workflow from the Settings step of a new
// Display Profiling, with =saved from the landing page's saved workflows; either once, the first
// workflow the start opens.
void reopenTheWorkflow(MainFrame& window)
{
    const QString path = qEnvironmentVariable("VELQUOR_PROBE_WORKFLOW");
    const QString by = qEnvironmentVariable("VELQUOR_PROBE_REOPEN_BY");
    if (!chooseTheLandingMode(window))
        return;
    bool loaded = false;
    QObject thisLoad;
    QObject::connect(window.workflowModel(), &WorkflowModel::sgWorkflowLoaded, &thisLoad,
        [&loaded](bool success) { loaded = loaded || success; });
    if (by == QLatin1String("menu")) {
        auto* profiling = window.findChild<QAbstractButton*>(QStringLiteral("btnDisplayProfiling"));
        QWidget* settings = window.stepPage(QStringLiteral("DisplayProfileOptionsView"));
        if (!profiling || !settings) {
            report << QStringLiteral("error=no Display Profiling on the landing page");
            return;
        }
        click(profiling);
        if (!waitFor([settings] { return settings->isVisible(); }, 10000)) {
            report << QStringLiteral("error=Settings step not shown");
            return;
        }
        const DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
        report << QStringLiteral("reopen.before=%1:%2").arg(options->displayName).arg(options->displayId());
        // File > Load Workflow, offered exactly when the bottom bar's Load Workflow is; the button
        // where the menu is not synced yet.
        QAction* menu = window.menuAction(QStringLiteral("actionLoadWorkflow"));
        iPhotoButton* load = window.loadWorkflowButton();
        const auto offered
            = [menu, load] { return (menu && menu->isEnabled()) || (load && load->isVisible() && load->isEnabled()); };
        if (!waitFor(offered, 10000)) {
            report << QStringLiteral("error=no File > Load Workflow");
            return;
        }
        report << QStringLiteral("reopen.way=%1").arg(menu && menu->isEnabled() ? "menu" : "button");
        if (menu && menu->isEnabled())
            menu->trigger();
        else
            clickWidget(load);
    } else if (by == QLatin1String("saved")) {
        if (!openFromTheSavedWorkflows(window, path))
            return;
    } else {
        iPhotoButton* load = window.loadWorkflowButton();
        if (!load) {
            report << QStringLiteral("error=no Load Workflow button");
            return;
        }
        clickWidget(load);
    }
    const int type = projectorRoad ? 2 : 1;
    if (!waitFor([type] { return WorkflowModel::getCurrentWorkflowType() == type; }, 20000)) {
        report << QStringLiteral("error=the workflow file did not open a workflow of type %1").arg(type);
        return;
    }
    if (!by.isEmpty() && !waitFor([&loaded] { return loaded; }, 20000)) {
        report << QStringLiteral("error=the workflow file %1 was not loaded").arg(path);
        return;
    }
    if (qEnvironmentVariable("VELQUOR_PROBE_NOTE") == QLatin1String("keys")) {
        noteOverTheSettings(window);
        return;
    }
    WorkflowView* bar = window.ui._workflowFrame;
    report << QStringLiteral("reopen.loaded.green=%1").arg(bar->getDisplayMeasurementButton()->isGreen() ? 1 : 0);
    if (by.isEmpty()) {
        // Dropped again on the step panel, as a user who drags it from the file manager.
        dropFile(bar->getIccDisplayProfileButton(), path);
        waitFor([] { return false; }, 500);
    }
    QWidget* settings = goToStep(window, bar->getDisplayProfileOptionsButton(), "DisplayProfileOptionsView");
    if (!settings)
        return;
    report << QStringLiteral("reopen.step=") + window.ui._titleLabel->text();
    reportSettings(settings, QStringLiteral("reopen"));
    // The display the workflow came back on, and what the page says of its readings.
    const DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
    report << QStringLiteral("reopen.display=%1:%2").arg(options->displayName).arg(options->displayId());
    auto* readings = settings->findChild<QLabel*>(QStringLiteral("readingsDisplayLabel"));
    report << QStringLiteral("reopen.readings=")
            + (readings ? (readings->isVisible() ? readings->text() : QString()) : QStringLiteral("(none)"));
    picture(&window, stop(20, "reopened-settings"));
    QWidget* measurement = goToStep(window, bar->getDisplayMeasurementButton(), "DisplayMeasurementView");
    if (!measurement)
        return;
    report << QStringLiteral("reopen.measurementTitle=") + labelText(measurement, "displayMeasurementTitleLabel");
    if (auto* start = measurement->findChild<QPushButton*>(QStringLiteral("btnStartMeasurement")))
        report << QStringLiteral("reopen.start=") + start->text();
    report << QStringLiteral("green=19:%1").arg(bar->getDisplayMeasurementButton()->isGreen() ? 1 : 0);
    picture(&window, stop(21, "reopened-measurement"));
    auto* icc = qobject_cast<DisplayIccProfileView*>(
        goToStep(window, bar->getIccDisplayProfileButton(), "DisplayIccProfileView"));
    if (!icc || !createProfile(window, icc))
        return;
    picture(&window, stop(22, "reopened-icc-results"));
    report << QStringLiteral("green=20:%1").arg(bar->getIccDisplayProfileButton()->isGreen() ? 1 : 0);
}

// The main window's Save on the current step; the file the step wrote, reported under key.
void saveTheStep(MainFrame& window, const QString& key)
{
    QAbstractButton* save = window.ui._saveButton;
    if (!save || !save->isVisible() || !save->isEnabled()) {
        report << QStringLiteral("error=no enabled Save button for %1").arg(key);
        return;
    }
    const int before = report.filter(QStringLiteral("file.save=")).size();
    click(save);
    const bool asked = waitFor([before] { return report.filter(QStringLiteral("file.save=")).size() > before; }, 10000);
    const QString path = asked ? report.filter(QStringLiteral("file.save=")).last().section(QLatin1Char('|'), 1) : QString();
    const bool written = waitFor([path] { return !path.isEmpty() && QFileInfo(path).size() > 0; }, 10000);
    report << QStringLiteral("%1=%2:%3").arg(key, path).arg(written ? 1 : 0);
}

// The emissive Lab of a patch of the comparison, "L a b"; "-" when it has none.
QString emissiveLab(MeasurementDetailModel* model, int row, int column)
{
    ZVCT::Patch* patch = model ? model->patchFromIndex(model->index(row, column)) : nullptr;
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* lab = nullptr;
    if (!patch || !patch->measuredColor(eIlluminationMode(5), measured) || !measured
        || !measured->colorValue(kZVColorSpaceLab, lab) || !lab || lab->coordinates().size() != 3)
        return QStringLiteral("-");
    return QStringLiteral("%1 %2 %3")
        .arg(lab->coordinates()[0], 0, 'g', 9)
        .arg(lab->coordinates()[1], 0, 'g', 9)
        .arg(lab->coordinates()[2], 0, 'g', 9);
}

// The colour drawn inside a triangle of a comparison item, as the view shows it.
QString drawnColour(const QImage& picture, const QGraphicsView* view, const QGraphicsItem* item, const QPolygonF& half)
{
    QPointF centre;
    for (const QPointF& corner : half)
        centre += corner / half.size();
    const QPoint at = view->viewport()->mapTo(view, view->mapFromScene(item->mapToScene(centre)));
    if (!picture.rect().contains(at))
        return QStringLiteral("-");
    const QColor colour = picture.pixelColor(at);
    return QStringLiteral("%1 %2 %3").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

// The button of the display of that name in the page's display picker, clicked once the picker
// shows it (opened by its own button when closed); false when the page offers none.
bool clickDisplayButton(QWidget* page, const QString& display)
{
    auto* button = page->findChild<QAbstractButton*>(display);
    if (button && !button->isVisible())
        if (auto* open = page->findChild<QAbstractButton*>(QStringLiteral("selectDisplayButton")))
            click(open);
    if (!button || !waitFor([button] { return button->isVisible() && button->isEnabled(); }, 5000))
        return false;
    click(button);
    return true;
}

// The display $VELQUOR_PROBE_QA_DISPLAY names, chosen on the QA reference step as a user does: its
// button in the display picker. What the step then holds is reported: the profile it names and
// whether it can check that display. False when the step refuses it.
bool chooseTheQADisplay(QWidget* reference)
{
    const QString display = qEnvironmentVariable("VELQUOR_PROBE_QA_DISPLAY");
    if (display.isEmpty())
        return true;
    if (!clickDisplayButton(reference, display)) {
        report << QStringLiteral("error=no button for the display %1 on the QA reference step").arg(display);
        return false;
    }
    QCoreApplication::processEvents();
    auto* profile = reference->findChild<QLabel*>(QStringLiteral("displayProfileLabel"));
    auto* standard = reference->findChild<QWidget*>(QStringLiteral("_standardWidget"));
    const bool canQA = standard && standard->isEnabled();
    report
        << QStringLiteral("qa.display=%1:%2").arg(display).arg(DisplayProfileOptionsInfo::getInstance()->displayId());
    report << QStringLiteral("qa.displayProfileLabel=") + (profile ? profile->text() : QString());
    report << QStringLiteral("qa.canQA=%1").arg(canQA ? 1 : 0);
    report << QStringLiteral("qa.display.note=") + pickerNote(reference);
    return canQA;
}

// Display QA of the profile just made, as the user starts it from the ICC Profile step: the
// reference step on the Mosaix 24 patches, the measurement run, then the QA report page.
// The display the options record selects, "name:index".
QString selectedDisplay()
{
    const DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
    return QStringLiteral("%1:%2").arg(options->displayName).arg(options->displayId());
}

bool goHome(MainFrame& window);

// Uniformity after the profiling, as a user opens it: Home, then the landing page's Display >
// Uniformity. What its first step shows is reported: the display selected, the one its picker
// marks, the profile and the note it names. No run is made.
// Home, then the landing page's Display button of that name; false when the page offers none.
bool clickTheLandingDisplayButton(MainFrame& window, const char* name, const char* what)
{
    if (!goHome(window))
        return false;
    auto* button = window.findChild<QAbstractButton*>(QLatin1String(name));
    // A section the edition keeps closed is opened by its header first.
    if (button && !button->isVisible())
        if (auto* section = window.findChild<QAbstractButton*>(QStringLiteral("displayWidgetButton")))
            click(section);
    if (!button || !waitFor([button] { return button->isVisible(); }, 5000)) {
        report << QStringLiteral("error=no %1 on the landing page").arg(QLatin1String(what));
        return false;
    }
    click(button);
    return true;
}

void openUniformity(MainFrame& window)
{
    if (!clickTheLandingDisplayButton(window, "btnDisplayUniformity", "Display Uniformity"))
        return;
    QWidget* select = window.stepPage(QStringLiteral("DisplayUniformitySelectView"));
    if (!select
        || !waitFor([select] { return WorkflowModel::getCurrentWorkflowType() == 11 && select->isVisible(); }, 20000)) {
        report << QStringLiteral("error=the display uniformity step is not shown");
        return;
    }
    QCoreApplication::processEvents();
    report << QStringLiteral("uniformity.arrived=") + selectedDisplay();
    report << QStringLiteral("uniformity.title=") + labelText(select, "displayNameTitleLabel");
    report << QStringLiteral("uniformity.profileLabel=") + labelText(select, "displayProfileLabel");
    auto* picker = select->findChild<MultipleDisplaySelectorWidget*>(QStringLiteral("multipleDisplayWidget"));
    DisplayEntry marked;
    report << QStringLiteral("uniformity.marked=")
            + (picker && picker->checkedDisplay(marked) ? QStringLiteral("%1:%2").arg(marked.name).arg(marked.displayId)
                                                        : QString());
    auto* note = select->findChild<QLabel*>(QStringLiteral("measuredDisplayNoteLabel"));
    report << QStringLiteral("uniformity.note=") + (note && note->isVisible() ? note->text() : QString());
    report << QStringLiteral("uniformity.pickerNote=") + pickerNote(select);
    picture(&window, stop(3, "uniformity"));
}

void runDisplayQA(MainFrame& window)
{
    qaPhase = true;
    WorkflowView* bar = window.ui._workflowFrame;
    // "uniformity,landing": Uniformity first, then QA from the landing page.
    const QString from = qEnvironmentVariable("VELQUOR_PROBE_QA_FROM");
    if (from.startsWith(QLatin1String("uniformity"))) {
        openUniformity(window);
        if (from == QLatin1String("uniformity"))
            return;
    }
    if (from.endsWith(QLatin1String("landing"))) {
        if (!clickTheLandingDisplayButton(window, "btnDisplayQA", "Display QA"))
            return;
    } else {
        auto* qa = bar->findChild<QAbstractButton*>(QStringLiteral("_displayQAButton"));
        if (!qa || !qa->isVisible() || !qa->isEnabled()) {
            report << QStringLiteral("error=no enabled Display QA button");
            return;
        }
        click(qa);
    }
    QWidget* reference = window.stepPage(QStringLiteral("DisplayQAReferenceView"));
    if (!reference
        || !waitFor([reference] { return WorkflowModel::getCurrentWorkflowType() == 10 && reference->isVisible(); },
            20000)) {
        report << QStringLiteral("error=the display QA reference step is not shown");
        return;
    }
    // The display QA opens on, before the user chooses one, and the profile it names for it.
    if (auto* label = reference->findChild<QLabel*>(QStringLiteral("displayProfileLabel")))
        waitFor([label] { return !label->text().isEmpty(); }, 10000);
    report << QStringLiteral("qa.arrived=") + selectedDisplay();
    report << QStringLiteral("qa.arrived.profileLabel=") + labelText(reference, "displayProfileLabel");
    report << QStringLiteral("qa.arrived.note=") + pickerNote(reference);
    if (!chooseTheQADisplay(reference))
        return;
    auto* profile = reference->findChild<QLabel*>(QStringLiteral("displayProfileLabel"));
    waitFor([profile] { return profile && !profile->text().isEmpty(); }, 10000);
    report << QStringLiteral("qa.profileLabel=") + (profile ? profile->text() : QString());
    report << QStringLiteral("qa.standard=") + text<QComboBox>(reference, "_standardComboBox");
    picture(&window, stop(0, "reference"));
    QWidget* measurement = goToStep(window, bar->getDisplayMeasurementButton(), "DisplayQAMeasurementView");
    if (!measurement)
        return;
    picture(&window, stop(1, "measurement"));
    // The diffuser the room's reading left over the lens: the simulated hand turns it back when
    // the instruction page asks.
    if (!runMeasurement(measurement))
        return;
    auto* page = qobject_cast<DataAnalysisView*>(window.stepPage(QStringLiteral("QAReportView")));
    if (!page) {
        report << QStringLiteral("error=no QA report page");
        return;
    }
    if (!page->isVisible())
        if (auto* step = bar->findChild<QAbstractButton*>(QStringLiteral("_displayQAReportButton")))
            click(step);
    if (!waitFor([page] { return page->isVisible(); }, 10000)) {
        report << QStringLiteral("error=the QA report page is not shown");
        return;
    }
    // The grid is fitted to the view a moment after it shows.
    waitFor([] { return false; }, 1000);
    for (const char* name : { "_deltaEValLbl", "_avgDeltaEMaxValLbl", "_deltaETolLbl", "_avgDeltaEMaxTolLbl" })
        report << QStringLiteral("qa.%1=").arg(QLatin1String(name)) + labelText(page, name);
    picture(&window, stop(2, "report"));
    auto* view = page->findChild<QGraphicsView*>(QStringLiteral("_graphicsView"));
    if (!view || !view->scene()) {
        report << QStringLiteral("error=no patch grid on the QA report page");
        return;
    }
    const QImage grid = view->grab().toImage();
    const QString folder = qEnvironmentVariable("VELQUOR_PROBE_PICTURES");
    if (!folder.isEmpty())
        report << QStringLiteral("picture=qa-grid:%1")
                      .arg(grid.save(QDir(folder).filePath(QStringLiteral("display-e2e-72-qa-grid.png"))) ? 1 : 0);
    // Per patch: the measured Lab (data set A), the reference Lab (B), and the colours of their halves.
    for (QGraphicsItem* item : view->scene()->items()) {
        auto* compare = dynamic_cast<PatchCompareItem*>(item);
        if (!compare)
            continue;
        report << QStringLiteral("qa.patch=%1|%2|%3|%4|%5")
                      .arg(compare->row())
                      .arg(emissiveLab(compare->model(), compare->row(), 0),
                          emissiveLab(compare->model(), compare->row(), 1),
                          drawnColour(grid, view, compare, compare->triangleB()),
                          drawnColour(grid, view, compare, compare->triangleA()));
    }
    // The report saved as a user does, from the page's Save.
    auto* save = page->findChild<QAbstractButton*>(QStringLiteral("btnSaveReport"));
    const QString file = QDir::home().filePath(QStringLiteral("QA report.html"));
    if (!save || !save->isEnabled()) {
        report << QStringLiteral("error=no enabled Save report button");
        return;
    }
    click(save);
    report << QStringLiteral("qa.reportFile=%1:%2")
                  .arg(file)
                  .arg(waitFor([file] { return QFileInfo(file).size() > 0; }, 10000) ? 1 : 0);
}

// The display and the target the test names ($VELQUOR_PROBE_DISPLAY, _WHITE, _GAMMA), chosen on the
// Settings step as a user does: the display's button, the white point's entry, the gamma typed.
void chooseDisplayAndTarget(QWidget* settings)
{
    const QString display = qEnvironmentVariable("VELQUOR_PROBE_DISPLAY");
    if (!display.isEmpty()) {
        if (!clickDisplayButton(settings, display)) {
            report << QStringLiteral("error=no button for the display %1").arg(display);
        } else {
            // The display the run will profile, by name and number.
            const DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
            report << QStringLiteral("settings.display=%1:%2").arg(options->displayName).arg(options->displayId());
        }
    }
    const QString white = qEnvironmentVariable("VELQUOR_PROBE_WHITE");
    if (!white.isEmpty() && !chooseText(settings->findChild<QComboBox*>(QStringLiteral("whitePointComboBox")), white))
        report << QStringLiteral("error=no white point %1 to choose").arg(white);
    const QString gamma = qEnvironmentVariable("VELQUOR_PROBE_GAMMA");
    if (!gamma.isEmpty()) {
        QWidget* slider = settings->findChild<QWidget*>(QStringLiteral("gammaBss"));
        auto* field = slider ? slider->findChild<QLineEdit*>() : nullptr;
        if (!field || !field->isVisible() || !field->isEnabled()) {
            report << QStringLiteral("error=no gamma field to type in");
            return;
        }
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, gamma);
        QTest::keyClick(field, Qt::Key_Return);
        QCoreApplication::processEvents();
        report << QStringLiteral("settings.gammaValue=") + field->text();
    }
}

void walkFromTheSettings(MainFrame& window, QWidget* settings);

// The landing page's user mode of $VELQUOR_PROBE_LANDING_MODE, by its own button; false when the
// page has none.
bool chooseTheLandingMode(MainFrame& window)
{
    if (landingMode.isEmpty())
        return true;
    auto* mode = window.findChild<QAbstractButton*>(
        landingMode == QLatin1String("basic") ? QStringLiteral("_easyModeButton") : QStringLiteral("_proModeButton"));
    if (!mode || !mode->isVisible()) {
        report << QStringLiteral("error=no %1 mode button").arg(landingMode);
        return false;
    }
    if (!mode->isChecked())
        click(mode);
    report << QStringLiteral("landing.mode=%1:%2").arg(landingMode).arg(mode->isChecked() ? 1 : 0);
    return true;
}

void walkTheRoad(MainFrame& window)
{
    picture(&window, stop(0, "landing"));
    const bool basic = landingMode == QLatin1String("basic");
    if (!chooseTheLandingMode(window))
        return;
    auto* landing = window.findChild<QAbstractButton*>(basic
            ? (projectorRoad ? QStringLiteral("_projectorProfilingButton") : QStringLiteral("_displayProfilingButton"))
            : (projectorRoad ? QStringLiteral("btnProjectorProfiling") : QStringLiteral("btnDisplayProfiling")));
    if (!landing) {
        report << QStringLiteral("error=no %1").arg(projectorRoad ? "btnProjectorProfiling" : "btnDisplayProfiling");
        return;
    }
    // The Basic page slides in.
    if (basic)
        waitFor([landing] { return landing->isVisible(); }, 5000);
    // A section the edition keeps closed is opened by its header first.
    if (!landing->isVisible() && !basic) {
        if (auto* section = window.findChild<QAbstractButton*>(QStringLiteral("projectorWidgetButton")))
            click(section);
        waitFor([landing] { return landing->isVisible(); }, 5000);
    }
    // The instrument the user measures with ($VELQUOR_PROBE_INSTRUMENT), chosen on the landing page.
    const QString instrument = qEnvironmentVariable("VELQUOR_PROBE_INSTRUMENT");
    if (!instrument.isEmpty()) {
        auto* devices = window.findChild<QComboBox*>(QStringLiteral("cboDefaultDisplayDevice"));
        const int index = devices ? devices->findData(instrument, Qt::UserRole, Qt::MatchContains) : -1;
        if (index < 0 || !chooseText(devices, devices->itemText(index)))
            report << QStringLiteral("error=no instrument %1 to choose").arg(instrument);
        report << QStringLiteral("landing.instrument=") + DeviceSettings::instance()->defaultDisplayDeviceName();
    }
    click(landing);

    QWidget* settings = window.stepPage(QStringLiteral("DisplayProfileOptionsView"));
    if (!settings || !waitFor([settings] { return settings->isVisible(); }, 10000)) {
        report << QStringLiteral("error=Settings step not shown");
        return;
    }
    report << QStringLiteral("workflow.type=%1").arg(WorkflowModel::getCurrentWorkflowType());
    // The targets the new workflow opens on, before the user changes them.
    reportSettings(settings, QStringLiteral("opened"));
    if (QWidget* slider = settings->findChild<QWidget*>(QStringLiteral("gammaBss")))
        if (auto* field = slider->findChild<QLineEdit*>())
            report << QStringLiteral("opened.gammaValue=") + field->text();
    walkFromTheSettings(window, settings);
}

// The road from the Settings step on: the display and target chosen, the steps, the run, Create.
void walkFromTheSettings(MainFrame& window, QWidget* settings)
{
    const bool basic = landingMode == QLatin1String("basic");
    WorkflowView* bar = window.ui._workflowFrame;
    chooseDisplayAndTarget(settings);
    report << QStringLiteral("settings.step=") + window.ui._titleLabel->text();
    reportSettings(settings, QStringLiteral("settings"));
    if (hardwareRoad) {
        // The primaries the monitor aims at ($VELQUOR_PROBE_COLORSPACE); the default otherwise.
        const QString space = qEnvironmentVariable("VELQUOR_PROBE_COLORSPACE");
        auto* spaces = settings->findChild<QComboBox*>(QStringLiteral("cbColorSpaces"));
        if (!space.isEmpty() && !chooseText(spaces, space))
            report << QStringLiteral("error=no colour space %1 to choose").arg(space);
        report << QStringLiteral("settings.colorSpace=") + text<QComboBox>(settings, "cbColorSpaces");
    }
    picture(&window, stop(1, "settings"));
    if (projectorRoad)
        saveTheStep(window, QStringLiteral("saved.options"));

    // Basic mode has neither Profile Settings nor Patch Set.
    QWidget* profileSettings = basic
        ? nullptr
        : goToStep(window, bar->getDisplayProfileSettingsButton(), "DisplayProfileSettingsView");
    if (!profileSettings && !basic)
        return;
    if (profileSettings) {
        report << QStringLiteral("profile.adaptation=") + text<QComboBox>(profileSettings, "chadComboBox");
        report << QStringLiteral("profile.version=") + text<QComboBox>(profileSettings, "versionComboBox");
        report << QStringLiteral("profile.type=") + text<QComboBox>(profileSettings, "profileTypeComboBox");
        report << QStringLiteral("profile.title=") + labelText(profileSettings, "displayProfileSettingsTitleLabel");
        picture(&window, stop(2, "profile-settings"));
        if (projectorRoad)
            saveTheStep(window, QStringLiteral("saved.profileSettings"));

        QWidget* patchSet = goToStep(window, bar->getDisplayPatchSetButton(), "DisplayPatchSetView");
        if (!patchSet)
            return;
        report << QStringLiteral("patchset.size=") + text<QComboBox>(patchSet, "_defaultOptimizationPatchesComboBox");
        report << QStringLiteral("patchset.count=") + labelText(patchSet, "_defaultOptimizationPatchesLabel");
        report << QStringLiteral("patchset.title=") + labelText(patchSet, "displayPatchSetTitleLabel");
        picture(&window, stop(3, "patch-set"));
    }

    QWidget* measurement = goToStep(window, bar->getDisplayMeasurementButton(), "DisplayMeasurementView");
    if (!measurement)
        return;
    if (hardwareRoad) {
        auto* preset = measurement->findChild<QComboBox*>(QStringLiteral("cbxCalibrationPreset"));
        if (!chooseText(preset, QStringLiteral("Calibration 1")))
            report << QStringLiteral("error=no preset Calibration 1 to choose");
        report << QStringLiteral("measurement.preset=") + text<QComboBox>(measurement, "cbxCalibrationPreset");
        auto* adjust = measurement->findChild<QAbstractButton*>(QStringLiteral("enableDDCCheckBox"));
        report << QStringLiteral("measurement.ddc=%1").arg(adjust && adjust->isChecked() ? 1 : 0);
    }
    picture(&window, stop(4, "measurement"));
    if (!runMeasurement(measurement))
        return;
    if (stopAfterRun)
        return;

    auto* icc = qobject_cast<DisplayIccProfileView*>(
        goToStep(window, bar->getIccDisplayProfileButton(), "DisplayIccProfileView"));
    if (!icc)
        return;
    picture(&window, stop(7, "icc-profile"));
    reportResults(icc, QStringLiteral("before.results"));
    if (!createProfile(window, icc))
        return;
    picture(&window, stop(8, "icc-results"));
    const std::pair<int, WorkflowButton*> steps[] = { { 16, bar->getDisplayProfileOptionsButton() },
        { 17, bar->getDisplayProfileSettingsButton() }, { 18, bar->getDisplayPatchSetButton() },
        { 19, bar->getDisplayMeasurementButton() }, { 20, bar->getIccDisplayProfileButton() } };
    for (const auto& step : steps)
        report << QStringLiteral("green=%1:%2").arg(step.first).arg(step.second && step.second->isGreen() ? 1 : 0);
    // The display's own checks of the loaded ramps and the results' views once, on the display road.
    if (!projectorRoad) {
        measureAfterInstall();
        if (!hardwareRoad)
            lookAtTheResults(window, icc);
    }
    // Basic mode offers no workflow file.
    if (!basic)
        saveTheWorkflow(window);
    if (qaRoad)
        runDisplayQA(window);
}

// With $VELQUOR_PROBE_KEEP set: the scene and the installed profile as this road left them, copied
// into that folder, before a road taken again changes them.
void keepWhatTheRoadLeft()
{
    const QString folder = qEnvironmentVariable("VELQUOR_PROBE_KEEP");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QString tag = report.prefix.isEmpty() ? QStringLiteral("first-") : QStringLiteral("again-");
    const QString scene = QDir(folder).filePath(tag + QStringLiteral("VirtualScene"));
    QFile::remove(scene);
    report << QStringLiteral("kept.scene=%1:%2")
                  .arg(scene)
                  .arg(QFile::copy(QString::fromStdString(Instruments::sceneFilePath()), scene) ? 1 : 0);
    const QStringList made = report.filter(QStringLiteral("profile.path="));
    const QString from = made.isEmpty() ? QString() : made.last().section(QLatin1Char('='), 1);
    const QString profile = QDir(folder).filePath(tag + QFileInfo(from).fileName());
    QFile::remove(profile);
    report
        << QStringLiteral("kept.profile=%1:%2").arg(profile).arg(!from.isEmpty() && QFile::copy(from, profile) ? 1 : 0);
}

// Home on the window's bar, as the user leaves a road that ended; true once the landing page is back.
bool goHome(MainFrame& window)
{
    QWidget* home = window.homeButton();
    if (!home || !waitFor([home] { return home->isVisible() && home->isEnabled(); }, 10000)) {
        report << QStringLiteral("blocked=no Home button");
        return false;
    }
    QTest::mouseClick(home, Qt::LeftButton, Qt::NoModifier, home->rect().center());
    if (!waitFor([&window] { return window.currentStep() == eStepLandingsPage; }, 20000)) {
        report << QStringLiteral("blocked=Home does not go to the landing page");
        return false;
    }
    report << QStringLiteral("home=1");
    return true;
}

// The road taken again: the first road's settings unless the test names others for it. From the
// landing page, or with VELQUOR_PROBE_AGAIN=settings from the same workflow's Settings step.
void walkTheRoadAgain(MainFrame& window)
{
    const bool inTheWorkflow = qEnvironmentVariable("VELQUOR_PROBE_AGAIN") == QLatin1String("settings");
    if (!inTheWorkflow && !goHome(window))
        return;
    for (const char* name : { "WHITE", "GAMMA", "INSTRUMENT" }) {
        const QByteArray again = QByteArrayLiteral("VELQUOR_PROBE_AGAIN_") + name;
        if (qEnvironmentVariableIsSet(again.constData()))
            qputenv((QByteArrayLiteral("VELQUOR_PROBE_") + name).constData(), qgetenv(again.constData()));
    }
    report.prefix = QStringLiteral("again.");
    savedWorkflow.clear();
    if (inTheWorkflow) {
        if (QWidget* settings
            = goToStep(window, window.ui._workflowFrame->getDisplayProfileOptionsButton(), "DisplayProfileOptionsView"))
            walkFromTheSettings(window, settings);
    } else {
        walkTheRoad(window);
    }
    keepWhatTheRoadLeft();
    report.prefix.clear();
}

// The boxes recorded; while a road is left, its questions answered as the leave script says: No
// to building the profile, and the script's answer to what the monitor keeps.
class LeavePrompts : public RecordingPrompts {
public:
    QMessageBox::StandardButton prompt(QWidget* parent, QMessageBox::Icon icon, const QString& title,
        const QString& text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) override
    {
        const QMessageBox::StandardButton given
            = RecordingPrompts::prompt(parent, icon, title, text, buttons, defaultButton);
        if (!leaving)
            return given;
        asked << QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (text.contains(QLatin1String("has not yet been created")))
            return QMessageBox::No;
        if (text.contains(QLatin1String("The monitor holds the new calibration"))) {
            answered.start();
            return monitorAnswer;
        }
        return given;
    }
    bool leaving = false;
    QMessageBox::StandardButton monitorAnswer = QMessageBox::Yes;
    QStringList asked;
    // From the monitor's answer on.
    QElapsedTimer answered;
};

LeavePrompts* leavePrompts = nullptr;

// The scene as it is now, copied into $VELQUOR_PROBE_KEEP under the name given.
QString keepScene(const QString& name)
{
    const QString folder = qEnvironmentVariable("VELQUOR_PROBE_KEEP");
    if (folder.isEmpty())
        return QString();
    QDir().mkpath(folder);
    const QString scene = QDir(folder).filePath(name);
    QFile::remove(scene);
    return QStringLiteral("%1:%2").arg(scene).arg(
        QFile::copy(QString::fromStdString(Instruments::sceneFilePath()), scene) ? 1 : 0);
}

// The asset browser's entry of a file, opened as the user opens it: a double click on its name.
bool openFromTheAssets(MainFrame& window, const QString& name)
{
    AssetTreeView* tree = window.ui._assetView ? window.ui._assetView->assetTree() : nullptr;
    QAbstractItemModel* model = tree ? tree->model() : nullptr;
    if (!model)
        return false;
    const QModelIndexList found = model->match(
        model->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchFixedString | Qt::MatchRecursive | Qt::MatchWrap);
    if (found.isEmpty())
        return false;
    emit tree->doubleClicked(found.first());
    return true;
}

// With $VELQUOR_PROBE_LEAVE: hardware runs finished on the Measurement step and left without Create,
// one "mode:way:answer" an entry (basic or advanced; home, quit, or another workflow opened in the
// run's place: load by the bottom bar's Load Workflow, menu by File > Load Workflow, asset from the
// asset browser, drop on the step bar, each opening $VELQUOR_PROBE_LEAVE_OPEN; Yes, No or Cancel to
// what the monitor keeps), in the white and gamma of $VELQUOR_PROBE_LEAVE_WHITE and _GAMMA. An entry
// after a road that was left starts a new one from the landing page; a Cancel keeps the road for the
// next. Each entry's lines are prefixed "leave<n>."; true once a quit closed the window.
bool leaveFinishedRuns(MainFrame& window)
{
    const QStringList entries = qEnvironmentVariable("VELQUOR_PROBE_LEAVE").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const char* name : { "WHITE", "GAMMA" }) {
        const QByteArray leave = QByteArrayLiteral("VELQUOR_PROBE_LEAVE_") + name;
        if (qEnvironmentVariableIsSet(leave.constData()))
            qputenv((QByteArrayLiteral("VELQUOR_PROBE_") + name).constData(), qgetenv(leave.constData()));
    }
    bool pending = false;
    for (int i = 0; i < entries.size(); ++i) {
        const QStringList entry = entries.at(i).split(QLatin1Char(':'));
        report.prefix = QStringLiteral("leave%1.").arg(i);
        if (entry.size() != 3) {
            report << QStringLiteral("error=the leave entry %1 is not mode:way:answer").arg(entries.at(i));
            return false;
        }
        if (!pending) {
            if (window.currentStep() != eStepLandingsPage && !goHome(window))
                return false;
            landingMode = entry.at(0);
            stopAfterRun = true;
            savedWorkflow.clear();
            walkTheRoad(window);
            stopAfterRun = false;
            if (report.filter(QStringLiteral("done=1")).isEmpty()) {
                report << QStringLiteral("error=the run to leave did not finish");
                return false;
            }
            report << QStringLiteral("run.scene=") + keepScene(QStringLiteral("leave%1-run-VirtualScene").arg(i));
            pending = true;
        }
        leavePrompts->leaving = true;
        leavePrompts->asked.clear();
        leavePrompts->answered.invalidate();
        leavePrompts->monitorAnswer = entry.at(2) == QLatin1String("No") ? QMessageBox::No
            : entry.at(2) == QLatin1String("Cancel")                      ? QMessageBox::Cancel
                                                                          : QMessageBox::Yes;
        // A user's clicks and keys while the monitor is put back: the landing page's roads, Home, and
        // Return where the keyboard's focus is. None of them is done, during the wait or after it.
        int heldInput = 0;
        int heldClicks = 0;
        QObject thisWait;
        QList<QAbstractButton*> roads;
        for (const char* name :
            { "_displayProfilingButton", "btnDisplayProfiling", "_projectorProfilingButton", "btnProjectorProfiling" })
            if (auto* road = window.findChild<QAbstractButton*>(QString::fromLatin1(name))) {
                roads << road;
                QObject::connect(road, &QAbstractButton::clicked, &thisWait, [&heldClicks] { ++heldClicks; });
            }
        auto userInput = [&window, &roads] {
            for (QAbstractButton* road : roads)
                QTest::mouseClick(road, Qt::LeftButton, Qt::NoModifier, road->rect().center());
            if (QWidget* home = window.homeButton())
                QTest::mouseClick(home, Qt::LeftButton, Qt::NoModifier, home->rect().center());
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
            QTest::keyClick(focus, Qt::Key_Return);
            QTest::keyClick(focus, Qt::Key_Space);
        };
        // What the window's status line says while the program works, looked at between any two events.
        QStringList said;
        EventWatch watch([&window, &said, &heldInput, &thisWait, &userInput] {
            const QString text = window.statusLabel() ? window.statusLabel()->text() : QString();
            if (!text.isEmpty() && (said.isEmpty() || said.last() != text))
                said << text;
            if (heldInput == 0 && text.startsWith(QLatin1String("Putting the monitor back"))) {
                heldInput = 1;
                QTimer::singleShot(0, &thisWait, [&heldInput, &userInput] {
                    userInput();
                    heldInput = 2;
                });
            }
        });
        qApp->installEventFilter(&watch);
        // The questions and the work they start are done when the click or the close returns.
        bool left = false;
        qint64 took = -1;
        const QString way = entry.at(1);
        if (way == QLatin1String("quit")) {
            left = window.close();
            took = leavePrompts->answered.isValid() ? leavePrompts->answered.elapsed() : -1;
        } else if (way != QLatin1String("home")) {
            // Another workflow in the run's place: left once the file opened.
            bool opened = false;
            QObject thisLeave;
            QObject::connect(window.workflowModel(), &WorkflowModel::sgWorkflowLoaded, &thisLeave,
                [&opened](bool success) { opened = opened || success; });
            const QString file = qEnvironmentVariable("VELQUOR_PROBE_LEAVE_OPEN");
            QAction* menu = window.menuAction(QStringLiteral("actionLoadWorkflow"));
            iPhotoButton* load = window.loadWorkflowButton();
            bool taken = true;
            if (way == QLatin1String("load") && load && load->isVisible())
                clickWidget(load);
            else if (way == QLatin1String("menu") && menu && menu->isEnabled())
                menu->trigger();
            else if (way == QLatin1String("drop"))
                dropFile(window.ui._workflowFrame->getIccDisplayProfileButton(), file);
            else
                taken = way == QLatin1String("asset") && openFromTheAssets(window, QFileInfo(file).fileName());
            if (!taken)
                report << QStringLiteral("blocked=no %1 way to open %2").arg(way, file);
            took = leavePrompts->answered.isValid() ? leavePrompts->answered.elapsed() : -1;
            left = waitFor([&opened] { return opened; }, 2000);
            report << QStringLiteral("opened.file=%1:%2").arg(file).arg(left ? 1 : 0);
        } else {
            QWidget* home = window.homeButton();
            QTest::mouseClick(home, Qt::LeftButton, Qt::NoModifier, home->rect().center());
            took = leavePrompts->answered.isValid() ? leavePrompts->answered.elapsed() : -1;
            left = waitFor([&window] { return window.currentStep() == eStepLandingsPage; }, 2000);
        }
        qApp->removeEventFilter(&watch);
        // Whatever Qt kept of the input for after the wait has come by now.
        QTest::qWait(300);
        leavePrompts->leaving = false;
        report << QStringLiteral("held.input=%1:%2").arg(heldInput).arg(heldClicks);
        report << QStringLiteral("after.landing=%1").arg(window.currentStep() == eStepLandingsPage ? 1 : 0);
        report << QStringLiteral("entry=") + entries.at(i);
        report << QStringLiteral("left=%1").arg(left ? 1 : 0);
        report << QStringLiteral("asked=") + leavePrompts->asked.join(QStringLiteral(" || "));
        report << QStringLiteral("status=") + said.join(QStringLiteral(" || "));
        report << QStringLiteral("ms=%1").arg(took);
        report << QStringLiteral("scene=") + keepScene(QStringLiteral("leave%1-VirtualScene").arg(i));
        writeReport();
        pending = !left;
        if (left && entry.at(1) == QLatin1String("quit")) {
            report.prefix.clear();
            report << QStringLiteral("closed=1");
            return true;
        }
    }
    report.prefix.clear();
    return false;
}

// The whole of one display's loaded ramps as the scene holds them, as one figure; -1 when unreadable.
double sceneRampSum(int display)
{
    Instruments::Scene scene;
    std::string error;
    if (!Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error) || !scene.display(display))
        return -1;
    double sum = 0;
    for (const auto& channel : scene.display(display)->ramp)
        for (double v : channel)
            sum += v;
    return sum;
}

// With VELQUOR_PROBE_MODE=dropprofile: Display Profiling from the landing page on the display it
// selects, the profile $VELQUOR_PROBE_PROFILE dragged onto the Measurement step, then Create; the
// selected display's loaded ramps before the drop and at the end.
void dropAProfileOnTheMeasurementStep(MainFrame& window)
{
    // In Advanced mode, as the user who profiled the other display.
    auto* advanced = window.findChild<QAbstractButton*>(QStringLiteral("_proModeButton"));
    if (advanced && advanced->isVisible() && !advanced->isChecked())
        click(advanced);
    auto* landing = window.findChild<QAbstractButton*>(QStringLiteral("btnDisplayProfiling"));
    if (!landing || !waitFor([landing] { return landing->isVisible(); }, 5000)) {
        report << QStringLiteral("error=no btnDisplayProfiling");
        return;
    }
    click(landing);
    QWidget* settings = window.stepPage(QStringLiteral("DisplayProfileOptionsView"));
    if (!settings || !waitFor([settings] { return settings->isVisible(); }, 10000)) {
        report << QStringLiteral("error=Settings step not shown");
        return;
    }
    const DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
    const int display = options->displayId();
    report << QStringLiteral("drop.display=%1:%2").arg(options->displayName).arg(display);
    report << QStringLiteral("drop.ramp.before=%1").arg(sceneRampSum(display), 0, 'g', 12);
    WorkflowView* bar = window.ui._workflowFrame;
    QWidget* measurement = goToStep(window, bar->getDisplayMeasurementButton(), "DisplayMeasurementView");
    if (!measurement)
        return;
    const QString profile = qEnvironmentVariable("VELQUOR_PROBE_PROFILE");
    dropFile(measurement, profile);
    waitFor([] { return false; }, 500);
    report << QStringLiteral("drop.green=%1").arg(bar->getDisplayMeasurementButton()->isGreen() ? 1 : 0);
    picture(&window, stop(30, "profile-dropped"));
    auto* icc = qobject_cast<DisplayIccProfileView*>(
        goToStep(window, bar->getIccDisplayProfileButton(), "DisplayIccProfileView"));
    if (!icc)
        return;
    createProfile(window, icc);
    picture(&window, stop(31, "profile-dropped-create"));
    report << QStringLiteral("drop.display.after=%1:%2").arg(options->displayName).arg(options->displayId());
    report << QStringLiteral("drop.ramp.after=%1").arg(sceneRampSum(display), 0, 'g', 12);
}

} // namespace

int main(int argc, char** argv)
{
    LeavePrompts prompts;
    leavePrompts = &prompts;
    PromptService::setInstance(&prompts);
    RecordingFiles files;
    FileChoiceService::setInstance(&files);
    const QString mode = qEnvironmentVariable("VELQUOR_PROBE_MODE");
    projectorRoad = mode == QLatin1String("projector")
        || (mode == QLatin1String("reopen") && qEnvironmentVariable("VELQUOR_PROBE_WORKFLOW").endsWith(QLatin1String(".pjxf")));
    hardwareRoad = mode == QLatin1String("hardware");
    // The landing page's user mode the road starts in ("basic" or "advanced"; unset: as it is).
    landingMode = qEnvironmentVariable("VELQUOR_PROBE_LANDING_MODE");
    qaRoad = mode == QLatin1String("qa")
        || ((hardwareRoad || projectorRoad) && qEnvironmentVariable("VELQUOR_PROBE_QA") == QLatin1String("1"));
    ProgramHooks hooks;
    hooks.beforeWindow = [] { WorkflowSettings::instance()->setCheckUpdatesAtStartup(false); };
    hooks.afterShow = [](MainFrame& window) {
        shownWindow = &window;
        // What the roads did so far stays readable while they run, and if the probe is killed.
        QTimer progress;
        QObject::connect(&progress, &QTimer::timeout, [] { writeReport(); });
        progress.start(2000);
        if (qEnvironmentVariable("VELQUOR_PROBE_MODE") == QLatin1String("reopen"))
            reopenTheWorkflow(window);
        else if (qEnvironmentVariable("VELQUOR_PROBE_MODE") == QLatin1String("dropprofile"))
            dropAProfileOnTheMeasurementStep(window);
        else if (qEnvironmentVariableIntValue("VELQUOR_PROBE_LEAVE_ONLY") != 1)
            walkTheRoad(window);
        // The signal's quit ends the program; nothing more is done in it.
        if (signalledDuringTheRun) {
            writeReport();
            return;
        }
        keepWhatTheRoadLeft();
        writeReport();
        if ((qEnvironmentVariableIntValue("VELQUOR_PROBE_AGAIN") == 1
                || qEnvironmentVariable("VELQUOR_PROBE_AGAIN") == QLatin1String("settings"))
            && !report.filter(QStringLiteral("profile.path=/")).isEmpty()) {
            walkTheRoadAgain(window);
            writeReport();
        }
        if (qEnvironmentVariableIsSet("VELQUOR_PROBE_LEAVE") && leaveFinishedRuns(window)) {
            writeReport();
            QTimer::singleShot(30000, qApp, [] {
                report << QStringLiteral("error=the program did not end when its window closed");
                writeReport();
                QApplication::quit();
            });
            return;
        }
        // The user quits by closing the main window; the program ends when its last window goes.
        QTimer::singleShot(0, &window, [&window] {
            report << QStringLiteral("closed=%1").arg(window.close() ? 1 : 0);
            writeReport();
        });
        // A program that stays after its window closed is a fault the test names.
        QTimer::singleShot(30000, qApp, [] {
            report << QStringLiteral("error=the program did not end when its window closed");
            writeReport();
            QApplication::quit();
        });
    };
    const int result = program_main(argc, argv, &hooks);
    FileChoiceService::setInstance(nullptr);
    PromptService::setInstance(nullptr);
    writeReport();
    return result;
}
