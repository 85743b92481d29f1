// Starts the program, clicks Display Profiling on the landing page and writes what it met to
// $VELQUOR_PROBE_REPORT, one "key=value" a line: the boxes, the step shown afterwards, the display
// registry, the instruments on the bus and whether a scene file was written. Then quits.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTextStream>

#include "Host/HostDisplays.h"
#include "Instruments/VirtualScene.h"
#include "MainFrame.h"
#include "ProbeReport.h"
#include "ProgramMain.h"
#include "PromptService.h"
#include "WorkflowSettings.h"
#include "ZevrinDevice/ZevrinDevice.h"
#include "ui_MainFrameForm.h"

namespace {

QStringList report;

// Boxes are written down and answered at once.
class RecordingPrompts : public MessageBoxPromptService {
public:
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton defaultButton) override
    {
        report << QStringLiteral("box=") + title + QStringLiteral("|") + QString(text).replace('\n', ' ');
        return defaultButton == QMessageBox::NoButton ? QMessageBox::Ok : defaultButton;
    }
};

void writeReport()
{
    writeProbeReport(report);
}

} // namespace

int main(int argc, char** argv)
{
    RecordingPrompts prompts;
    PromptService::setInstance(&prompts);
    ProgramHooks hooks;
    // No update feed is asked.
    hooks.beforeWindow = [] { WorkflowSettings::instance()->setCheckUpdatesAtStartup(false); };
    hooks.afterShow = [](MainFrame& window) {
        for (const Host::HostDisplay& display : Host::hostDisplays())
            report << QStringLiteral("display=") + display.outputName;
        ZVArrayRef devices = ZVDeviceCenterCopyDevicesWithName(ZVDeviceCenterGetDistributedCenter(), nullptr);
        for (ZVIndex i = 0; i < ZVArrayGetCount(devices); ++i) {
            auto device = static_cast<ZVDeviceRef>(const_cast<void*>(ZVArrayGetValueAtIndex(devices, i)));
            report << QStringLiteral("device=") + QString::fromUtf8(ZVStringGetCString(ZVDeviceGetName(device)));
        }
        ZVRelease(devices);
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        report << QStringLiteral("scene=%1")
                      .arg(QFileInfo::exists(runtime + QStringLiteral("/Velquor/VirtualScene")) ? 1 : 0);
        QAbstractButton* button = window.ui._displayProfilingButton;
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        report << QStringLiteral("step=%1").arg(int(window.currentStep()));
        writeReport();
        QApplication::quit();
    };
    const int result = program_main(argc, argv, &hooks);
    PromptService::setInstance(nullptr);
    return result;
}
