// Starts the program and writes what the start left behind to $VELQUOR_PROBE_REPORT, one
// "key=value" a line, then quits, and adds what the shutdown deleted, in its order. With $VELQUOR_PROBE_FEED "on" or
// "off" a loopback HTTPS feed server runs in the probe and the start-up update check is switched so.
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLocale>
#include <QTextStream>

#include "KaleonSDKWrapper.h"
#include "LoopbackHttpServer.h"
#include "MainFrame.h"
#include "PathHandler.h"
#include "ProbeReport.h"
#include "ProbeSettings.h"
#include "ProgramMain.h"
#include "PromptService.h"
#include "StringsFactory.h"
#include "Utilities.h"
#include "VelquorSettings.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"

namespace {

// Prompts, hooks, destroyed handlers and main() all append here, and both calls of writeReport()
// pass the whole list, so the second one carries the shutdown's lines as well.
QStringList report;

// Boxes are written down and answered at once.
class RecordingPrompts : public MessageBoxPromptService {
public:
    // Answers without opening a window, so a box cannot hold up the unattended run. The text is
    // copied because replace() changes a string in place, and its line breaks become spaces since
    // an entry must stay on one line. A caller that names no default button gets Ok.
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
    // Lives on main()'s stack, so it has to be installed before program_main() runs and taken out
    // again before main() returns.
    RecordingPrompts prompts;
    PromptService::setInstance(&prompts);
    const QString feed = qEnvironmentVariable("VELQUOR_PROBE_FEED");
    LoopbackHttpServer* server = nullptr;

    ProgramHooks hooks;
    hooks.splashMessage = [](const QString& text, int alignment, const QColor& color) {
        report << QStringLiteral("splash=%1|%2|%3").arg(text).arg(alignment).arg(color.name());
    };
    // With no feed value, neither a server nor the update setting is touched; a value other than
    // "on" switches the check off. When TLS cannot be set up, the settings stay as they were, but
    // the server object remains, so afterShow still waits and reports a count.
    hooks.beforeWindow = [&] {
        ignoreDisplayCheck();
        if (feed.isEmpty())
            return;
        server = new LoopbackHttpServer;
        QString why;
        if (!server->useTls(&why)) {
            report << QStringLiteral("feedSkipped=") + why;
            return;
        }
        server->route(QStringLiteral("/feed.xml"), HttpResponse::ok("<rss/>", "application/rss+xml"));
        VelquorSettings::instance()->setValue(
            QStringLiteral("UpdateServer"), server->address(QStringLiteral("/feed.xml")));
        WorkflowSettings::instance()->setCheckUpdatesAtStartup(feed == QLatin1String("on"));
    };
    hooks.afterShow = [&](MainFrame& window) {
        if (server) {
            // With "on" the wait ends at the first request. With "off" none is expected, so the
            // shorter limit is simply the time in which one could still show up.
            waitUntil([&] { return server->requestCount(QStringLiteral("/feed.xml")) > 0; },
                feed == QLatin1String("on") ? 10000 : 1000);
            report << QStringLiteral("feedRequests=%1").arg(server->requestCount(QStringLiteral("/feed.xml")));
        }
        // A queued box (the log folder's) comes on one of the next passes.
        waitUntil([] { return report.filter(QStringLiteral("box=")).size() > 0; }, 1000);
        report << QStringLiteral("mainFrameInstance=%1").arg(mainFrameInstance == &window ? 1 : 0);
        const std::pair<QObject*, const char*> watched[] = { { &window, "MainFrame" },
            { WorkflowSettings::instance(), "WorkflowSettings" }, { StringsFactory::getInstance(), "StringsFactory" },
            { KaleonSDKWrapper::instance(), "KaleonSDKWrapper" } };
        // destroyed is emitted from ~QObject, when the derived part is already gone, so each
        // handler carries its own copy of the name. Objects made after this point are not watched
        // and add no line.
        for (const auto& [object, name] : watched)
            QObject::connect(object, &QObject::destroyed,
                [name = QString::fromLatin1(name)] { report << QStringLiteral("deleted=") + name; });
        report << QStringLiteral("title=") + window.windowTitle();
        report << QStringLiteral("version=") + QCoreApplication::applicationVersion();
        report << QStringLiteral("images=") + PathHandler::path("IMAGES");
        report << QStringLiteral("appdir=") + QCoreApplication::applicationDirPath();
        report << QStringLiteral("language=") + Utilities::resolveChineseLocale(QLocale::system().name());
        report << QStringLiteral("spotColors=") + WorkspaceUtilities::getSpotColorsFolder();
        report << QStringLiteral("libraryPaths=") + QCoreApplication::libraryPaths().join(QLatin1Char(':'));
        // Debian's image plug-ins stay reachable: a TIFF round trip.
        const QString tiff
            = QDir::temp().filePath(QStringLiteral("velquor-probe-%1.tif").arg(QCoreApplication::applicationPid()));
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QImageWriter writer(tiff, "tiff");
        const bool written = writer.write(picture);
        QImageReader reader(tiff);
        const QImage back = reader.read();
        QFile::remove(tiff);
        // A failed read gives a null image and so 0. Success needs the 8 x 8 size back; the
        // colours are not compared.
        report << QStringLiteral("tiff=%1").arg(written && !back.isNull() && back.size() == picture.size() ? 1 : 0);
        // Written before quit() so that the start's lines exist even if the shutdown does not come
        // to its end.
        writeReport();
        QApplication::quit();
    };
    const int result = program_main(argc, argv, &hooks);
    report << QStringLiteral("mainFrameInstanceAfter=%1").arg(mainFrameInstance ? 1 : 0);
    // What asks for a deleted singleton later gets a new one, never the deleted one.
    const bool fresh = StringsFactory::getInstance()->patchSetsText.isEmpty();
    // The result is dropped: the call only has to get through on the instance handed out after the
    // shutdown.
    WorkflowSettings::instance()->hotFolders();
    const bool usable = !KaleonSDKWrapper::instance()->colorSpaceName(ZVColorSpace(1)).isEmpty();
    report << QStringLiteral("remade=%1").arg(fresh && usable ? 1 : 0);
    WorkflowSettings::deleteInstance();
    StringsFactory::deleteInstance();
    KaleonSDKWrapper::deleteInstance();
    writeReport();
    // Null when no feed was asked for, which delete accepts. The server has to outlive
    // program_main(), whose update check talks to it.
    delete server;
    PromptService::setInstance(nullptr);
    return result;
}
