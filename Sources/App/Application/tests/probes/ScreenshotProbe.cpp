// Starts the program, keeps a picture of the main window in $VELQUOR_SCREENSHOT and quits. With
// $VELQUOR_PROBE_REPORT it also writes the window's size, the screen's available size and the page
// area's scroll bars there, one "key=value" a line, and quits through the window's Quit action.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextStream>

#include "MainFrame.h"
#include "ProbeSettings.h"
#include "ProgramMain.h"

namespace {

QString sizeText(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

void writeReport(MainFrame& window, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream out(&file);
    out << "size=" << sizeText(window.size()) << '\n';
    out << "available=" << sizeText(window.screen()->availableGeometry().size()) << '\n';
    const QScrollArea* area = window.ui._scrollArea;
    out << "vertical=" << int(area->verticalScrollBar()->isVisible()) << '\n';
    out << "horizontal=" << int(area->horizontalScrollBar()->isVisible()) << '\n';
}

} // namespace

int main(int argc, char** argv)
{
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
