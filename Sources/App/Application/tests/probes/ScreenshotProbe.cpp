// Starts the program (the suite's edition with $VELQUOR_PROBE_EDITION=suite), keeps a picture of the
// main window in $VELQUOR_SCREENSHOT and quits. With
// $VELQUOR_PROBE_REPORT it also writes the window's size and frame, the screen's available size and the page
// area's scroll bars there, one "key=value" a line, and quits through the window's Quit action.
// With $VELQUOR_PROBE_WALK it first opens Display Profiling and reports its page area ("settings."),
// with a picture of the window in $VELQUOR_PROBE_PICTURES when it is set (in the Advanced user mode
// with $VELQUOR_PROBE_ADVANCED=1),
// then turns Full Screen on and off and reports the window's geometry each time, then opens About
// and closes its box, and reports where the keyboard is for Qt and for the X server ("about.focus.").
// With $VELQUOR_PROBE_WALK=printer it walks the printer roads' steps instead, each as the step bar
// shows it, and reports for each page what it needs and what the page area and window have
// ("step.<road>.<step>=") and a picture in $VELQUOR_PROBE_PICTURES. With $VELQUOR_PROBE_WALK=help it
// presses F1 and reports where the help window stands beside the main window, its menu bar and
// selector ("help."), keeps a picture of the screen in $VELQUOR_PROBE_PICTURES, then closes the
// window by Escape, by F1 and by its Close button, opening it by F1 before each.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include "HelpWindow.h"
#include "MainFrame.h"
#include "ProbeFocus.h"
#include "ProbeSettings.h"
#include "ProgramEdition.h"
#include "ProgramMain.h"
#include "WorkflowButton.h"
#include "WorkflowView.h"
#include "iPhotoButton.h"
#include "ui_MainFrameForm.h"

// The window that has the X server's keyboard focus, 0 without a server (at the end of the file,
// after Xlib's macros can no longer reach Qt's headers).

namespace {

QString sizeText(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

QString geometryText(const QRect& geometry)
{
    return QStringLiteral("%1,%2 ").arg(geometry.x()).arg(geometry.y()) + sizeText(geometry.size());
}

template <typename Done> bool waitFor(Done done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Where the X server has the keyboard: "main" once it has the window (the server may take a hand-back
// after Qt has it), else what it has when a deadline of its own has passed.
QString serversFocusText(const QWidget& window)
{
    unsigned long focus = 0;
    const bool main = waitFor([&] { return (focus = serversFocusWindow()) == window.winId(); }, 5000);
    return main ? QStringLiteral("main") : QString::number(focus);
}

void writePageArea(QTextStream& out, MainFrame& window, const char* prefix)
{
    const QScrollArea* area = window.ui._scrollArea;
    out << prefix << "vertical=" << int(area->verticalScrollBar()->isVisible()) << '\n';
    out << prefix << "horizontal=" << int(area->horizontalScrollBar()->isVisible()) << '\n';
}

// The first step of Display Profiling once the window has grown for it, then Full Screen and back.
void walk(QTextStream& out, MainFrame& window)
{
    // The Advanced user mode when asked for, as its radio button on the landing page gives it.
    if (qEnvironmentVariableIntValue("VELQUOR_PROBE_ADVANCED") == 1)
        if (auto* advanced = window.findChild<QAbstractButton*>(QStringLiteral("_proModeButton")))
            advanced->click();
    window.ui._displayProfilingButton->click();
    const QScrollArea* area = window.ui._scrollArea;
    QWidget* page = area->widget();
    waitFor(
        [&] {
            return area->widget() != page && !area->verticalScrollBar()->isVisible()
                && !area->horizontalScrollBar()->isVisible();
        },
        10000);
    out << "settings.page=" << (area->widget() ? area->widget()->metaObject()->className() : "none") << '\n';
    out << "settings.size=" << sizeText(window.size()) << '\n';
    writePageArea(out, window, "settings.");
    if (area->widget())
        out << "settings.needs=" << sizeText(area->widget()->minimumSizeHint())
            << " room=" << sizeText(area->maximumViewportSize()) << '\n';
    if (const QString pictures = qEnvironmentVariable("VELQUOR_PROBE_PICTURES"); !pictures.isEmpty())
        window.grab().save(pictures + QStringLiteral("/display-settings-") + sizeText(window.screen()->size())
            + QStringLiteral(".png"));
    const QRect normal = window.geometry();
    const QRect screen = window.screen()->geometry();
    out << "screen=" << geometryText(screen) << '\n';
    iPhotoButton* fullScreen = window.fullScreenButton();
    QTest::mouseClick(fullScreen, Qt::LeftButton, Qt::NoModifier, fullScreen->rect().center());
    waitFor([&] { return window.geometry() == screen; }, 5000);
    out << "fullscreen=" << geometryText(window.geometry()) << '\n';
    QTest::mouseClick(fullScreen, Qt::LeftButton, Qt::NoModifier, fullScreen->rect().center());
    waitFor([&] { return window.geometry() == normal; }, 5000);
    out << "normal=" << geometryText(window.geometry()) << " was " << geometryText(normal) << '\n';
    // A box over the window, closed as the user closes it.
    QTimer::singleShot(0, &window, [] {
        waitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000);
        if (QWidget* box = QApplication::activeModalWidget()) {
            if (QTest::qWaitForWindowExposed(box))
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->close();
        }
    });
    window.menuAction(QStringLiteral("actionAbout"))->trigger();
    const bool back = waitFor([&window] { return QGuiApplication::focusWindow() == window.windowHandle(); }, 5000);
    out << "about.focus.qt=" << (back ? "main" : "other") << '\n';
    out << "about.focus.x=" << serversFocusText(window) << '\n';
}

// The printer roads, each opened as its landing button opens it.
const struct {
    const char* name;
    void (MainFrame::*open)();
} kPrinterRoads[] = {
    { "profiling", &MainFrame::on_btnPrinterProfiling_clicked },
    { "qa", &MainFrame::on_btnPrinterQA_clicked },
    { "linearization", &MainFrame::on_btnPrinterLinearization_clicked },
    { "obc", &MainFrame::on_btnPrinterOBCProfiling_clicked },
};

// Each step page of the printer roads once the window has had its turn to fit it: the least size the
// page's layout takes, the page area's room for it, the window's and the screen's geometry.
void walkPrinterRoads(QTextStream& out, MainFrame& window)
{
    const QString pictures = qEnvironmentVariable("VELQUOR_PROBE_PICTURES");
    const QRect available = window.screen()->availableGeometry();
    out << "available=" << geometryText(available) << '\n';
    for (const auto& road : kPrinterRoads) {
        window.onHomeButtonClicked();
        waitFor([&window] { return window.currentStep() == eStepLandingsPage; }, 5000);
        (window.*road.open)();
        const QList<WorkflowButton*> steps = window.ui._workflowFrame->stepList();
        out << "road." << road.name << '=' << steps.size() << '\n';
        for (WorkflowButton* button : steps) {
            const eWorkflowStep step = button->workflowStep;
            if (window.currentStep() != step && button->isVisible() && button->isEnabled())
                QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
            // A step that waits for data is opened by the window's own step switch.
            if (window.currentStep() != step)
                window.onWorkflowButtonPressed(step);
            const QString key = QStringLiteral("step.%1.%2").arg(QLatin1String(road.name)).arg(int(step));
            QScrollArea* area = window.ui._scrollArea;
            QWidget* page = area->widget();
            if (window.currentStep() != step || !page) {
                out << key << "=skipped\n";
                continue;
            }
            // The window grows for its page once the page is laid out in its place.
            const QSize before = window.size();
            waitFor([&] { return window.size() != before; }, 300);
            QCoreApplication::processEvents();
            const QSize needs = page->minimumSizeHint().expandedTo(page->minimumSize());
            out << key << '=' << page->metaObject()->className() << " needs=" << sizeText(needs)
                << " room=" << sizeText(area->maximumViewportSize()) << " shown=" << sizeText(page->size())
                << " bar=" << area->verticalScrollBar()->sizeHint().width()
                << " window=" << geometryText(window.frameGeometry()) << '\n';
            if (!pictures.isEmpty())
                window.grab().save(
                    QStringLiteral("%1/printer-%2-step-%3.png").arg(pictures, QLatin1String(road.name)).arg(int(step)));
        }
    }
}

QRect onScreen(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// F1 on the main window, then each way out of the help window as the user takes it.
void walkHelp(QTextStream& out, MainFrame& window)
{
    const auto open = [&window]() -> HelpWindow* {
        QTest::keyClick(&window, Qt::Key_F1);
        HelpWindow* help = window.helpWindow();
        if (!help || !QTest::qWaitForWindowExposed(help) || !waitFor([help] { return help->isActiveWindow(); }, 5000))
            return nullptr;
        return help;
    };
    HelpWindow* help = open();
    out << "help.opened=" << int(help != nullptr) << '\n';
    if (!help)
        return;
    out << "help.main=" << geometryText(window.frameGeometry()) << '\n';
    out << "help.menu=" << geometryText(onScreen(window.menuBar())) << '\n';
    out << "help.selector=" << geometryText(onScreen(window.ui.leftMainWidget)) << '\n';
    out << "help.window=" << geometryText(help->frameGeometry()) << '\n';
    out << "help.screen=" << geometryText(window.screen()->geometry()) << '\n';
    const QString pictures = qEnvironmentVariable("VELQUOR_PROBE_PICTURES");
    if (!pictures.isEmpty())
        window.screen()->grabWindow(0).save(pictures + QStringLiteral("/help-window-beside-main.png"));
    const struct {
        const char* way;
        void (*close)(HelpWindow&);
    } ways[] = {
        { "escape", [](HelpWindow& w) { QTest::keyClick(w._textEdit, Qt::Key_Escape); } },
        { "f1", [](HelpWindow& w) { QTest::keyClick(w._textEdit, Qt::Key_F1); } },
        { "button",
            [](HelpWindow& w) {
                QTest::mouseClick(w.closeButton(), Qt::LeftButton, Qt::NoModifier, w.closeButton()->rect().center());
            } },
    };
    for (const auto& way : ways) {
        if (!help->isVisible())
            help = open();
        if (!help) {
            out << "help." << way.way << "=unopened\n";
            return;
        }
        help->_textEdit->setFocus();
        way.close(*help);
        const bool closed = waitFor([help] { return !help->isVisible(); }, 5000);
        const bool back = waitFor([&window] { return QGuiApplication::focusWindow() == window.windowHandle(); }, 5000);
        out << "help." << way.way << '=' << (closed ? "closed" : "open") << '\n';
        out << "help." << way.way << ".focus.qt=" << (back ? "main" : "other") << '\n';
        out << "help." << way.way << ".focus.x=" << serversFocusText(window) << '\n';
    }
}

void writeReport(MainFrame& window, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream out(&file);
    out << "size=" << sizeText(window.size()) << '\n';
    out << "frame=" << geometryText(window.frameGeometry()) << '\n';
    out << "available=" << sizeText(window.screen()->availableGeometry().size()) << '\n';
    writePageArea(out, window, "");
    if (qEnvironmentVariable("VELQUOR_PROBE_WALK") == QLatin1String("printer"))
        walkPrinterRoads(out, window);
    else if (qEnvironmentVariable("VELQUOR_PROBE_WALK") == QLatin1String("help"))
        walkHelp(out, window);
    else if (!qEnvironmentVariableIsEmpty("VELQUOR_PROBE_WALK"))
        walk(out, window);
}

} // namespace

int main(int argc, char** argv)
{
    // The monitor maker's edition unless the suite's is asked for.
    if (qEnvironmentVariable("VELQUOR_PROBE_EDITION") == QLatin1String("suite"))
        chooseProgramEdition(ProgramEdition::Suite);
    ProgramHooks hooks;
    hooks.beforeWindow = ignoreDisplayCheck;
    hooks.afterShow = [](MainFrame& window) {
        const QString path = qEnvironmentVariable("VELQUOR_SCREENSHOT");
        if (!path.isEmpty())
            window.grab().save(path);
        const QString report = qEnvironmentVariable("VELQUOR_PROBE_REPORT");
        if (report.isEmpty()) {
            QApplication::quit();
            return;
        }
        writeReport(window, report);
        window.menuAction(QStringLiteral("actionQuit"))->trigger();
    };
    return program_main(argc, argv, &hooks);
}
