#include "ProgramMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSplashScreen>
#include <QTimer>
#include <QTranslator>

#include <vector>

#include "ApplicationVersion.h"
#include "AutoUpdater.h"
#include "CGATSExportOptionsOpener.h"
#include "CGATSFile.h"
#include "CGATSFormavex5File.h"
#include "ColorToolsLogger.h"
#include "CreateProfileThread.h"
#include "CrossLibraryLinker.h"
#include "Customization.h"
#include "CxfWrapper.h"
#include "DaemonLauncher.h"
#include "DefaultDataFiles.h"
#include "DeviceController.h"
#include "DeviceEventPump.h"
#include "DeviceSDKWrapper.h"
#include "DeviceStatusControlBase.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayModelFactory.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayQAReferenceInfo.h"
#include "DisplayRunQuit.h"
#include "DisplayUniformityInfo.h"
#include "Exception.h"
#include "KaleonSDKWrapper.h"
#include "LogFolderFailureBox.h"
#include "MainFrame.h"
#include "MainLog.h"
#include "MeasurementModel.h"
#include "MeasuringTimeEstimate.h"
#include "ModelFactory.h"
#include "Patch.h"
#include "PathHandler.h"
#include "PowerAwareApplication.h"
#include "ProgramDisplays.h"
#include "ProgramMessages.h"
#include "ProgramSimulation.h"
#include "QOcProxyStyle.h"
#include "SelectMeasurementConditionDialog.h"
#include "StringsFactory.h"
#include "TerminationSignals.h"
#include "TestChartWrapper.h"
#include "Utilities.h"
#include "VelquorImages.h"
#include "WorkFlow.h"
#include "WorkflowFactory.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"

namespace {

// 196, the splash's own flags: horizontally centred, with both bottom and vertical centre set.
const int kSplashAlignment = Qt::AlignHCenter | Qt::AlignBottom | Qt::AlignVCenter;

// failure holds %1 for the folder and %2 for the file name.
void loadTranslation(QTranslator& translator, const QString& name, const QString& folder, const QString& failure)
{
    if (!translator.load(name, folder))
        mainLog()->error(VELQUOR_LOCATION, failure.arg(folder, name));
    QCoreApplication::installTranslator(&translator);
}

// Each is made again by its getter, should anything ask for it later.
void deleteProgramSingletons()
{
    WorkflowSettings::deleteInstance();
    StringsFactory::deleteInstance();
    KaleonSDKWrapper::deleteInstance();
}

} // namespace

QString programImagesFolder(const QString& appDir)
{
    const QString images = appDir + QStringLiteral("/Images");
    const QFileInfo info(images);
    return info.isSymLink() ? info.symLinkTarget() : images;
}

bool languageNeedsTranslation(const QString& language)
{
    // The program's texts are English: the C locale and English need no catalogue.
    return !(language.isEmpty() || language == QLatin1String("C") || language == QLatin1String("POSIX")
        || language == QLatin1String("en") || language.startsWith(QLatin1String("en_")));
}

QString programPluginFolder(const QString& appDir)
{
    QDir folder(appDir);
    folder.cd(QStringLiteral("plugins"));
    return folder.absolutePath();
}

int program_main(int argc, char** argv, const ProgramHooks* hooks)
{
    // Before the application, so that it also holds for what the application's end still logs.
    const ProgramMessageRouting messages;
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    PowerAwareApplication app(argc, argv);
    // The end of a desktop session or a Ctrl+C quits as the menu does: the run's temporary folder
    // goes with the destructors.
    TerminationSignals::quitOnTermination();
    ensureVelquorImages();
    if (app.isRunning())
        return 0;

    Customization* edition = Customization::getInstance();
    // The edition's files of the run go with any end: a quit signalled during the start skips the
    // event loop and its aboutToQuit, a lost X server exits at once.
    struct EditionRunFiles {
        Customization* edition;
        std::vector<int> registered;
        ~EditionRunFiles()
        {
            edition->removeRunFiles();
            for (const int id : registered)
                TerminationSignals::forget(id);
        }
    } editionRunFiles { edition, {} };
    for (const QString& file : edition->runFiles())
        editionRunFiles.registered.push_back(TerminationSignals::removeIfCutShort(file));
    QCoreApplication::setOrganizationName(edition->organizationName());
    QCoreApplication::setApplicationName(edition->applicationName());
    // Everything below may report a log folder that cannot be made.
    installLogFolderFailureBox();
    ZVCT::ColorToolsLogger::getInstance();

    QSplashScreen splash(QPixmap(edition->getStyleResourceRoot() + QStringLiteral("Velquor_Splash.png")));
    const QColor splashColor(edition->getSplashMessageColor());
    auto showMessage = [&splash, &splashColor, hooks](const QString& text) {
        splash.showMessage(text, kSplashAlignment, splashColor);
        if (hooks && hooks->splashMessage)
            hooks->splashMessage(text, kSplashAlignment, splashColor);
    };
    splash.show();

    QApplication::setStyle(new QOcProxyStyle());
    QFile styleSheet(QStringLiteral(":/stylesheet.qss"));
    if (!styleSheet.open(QIODevice::ReadOnly))
        return -1;
    QByteArray sheet = styleSheet.readAll();
    const int nul = sheet.indexOf('\0');
    if (nul >= 0)
        sheet.truncate(nul);
    app.setStyleSheet(QString::fromLatin1(sheet));

    CrossLibraryLinker linker;
    const QString appDir = QCoreApplication::applicationDirPath();
    PathHandler::setPath("IMAGES", programImagesFolder(appDir));
    WorkspaceUtilities::createSpotColorsFolder();
    mainLog();

    const QString language = Utilities::resolveChineseLocale(QLocale::system().name());
    const QString translations = appDir + QStringLiteral("/Translations");
    QTranslator programTranslator, qtTranslator, qtBaseTranslator;
    if (languageNeedsTranslation(language)) {
        loadTranslation(programTranslator, edition->getFilePrefix() + language, translations,
            QStringLiteral("Could not load localization file '%1/%2'."));
        loadTranslation(qtTranslator, QStringLiteral("qt_") + language, translations,
            QStringLiteral("Could not load Qt localization file '%1/%2'."));
        loadTranslation(qtBaseTranslator, QStringLiteral("qtbase_") + language, translations,
            QStringLiteral("Could not load Qt Base localization file '%1/%2'."));
    }

    showMessage(QObject::tr("Starting application..."));
    app.processEvents();
    StringsFactory::getInstance()->initStrings();

    // Only the program's own folder: the build links Qt's image-format, print-support and other
    // plug-in folders into it.
    QCoreApplication::setLibraryPaths({ programPluginFolder(appDir) });

    writeDefaultDataFiles();
    writeStandardDataFiles();
    startSimulation();
    // On the daemon's bus a daemon answers before the first device center is made, and comes back
    // when it ends.
    DaemonLauncher::ensureDaemon();
    DaemonLauncher::keepDaemonRunning();
    // An instrument panel says why no instrument can come while the daemon is away, or when the
    // simulation asked for could not start.
    DeviceStatusControlBase::setServiceNoteSource([] {
        switch (DaemonLauncher::watchState()) {
        case DaemonLauncher::WatchState::Restarting:
        case DaemonLauncher::WatchState::PortHeldByOtherUser:
        case DaemonLauncher::WatchState::GaveUp:
            return DaemonLauncher::watchStateText();
        case DaemonLauncher::WatchState::Off:
        case DaemonLauncher::WatchState::Watching:
            break;
        }
        return simulationNotStartedReason();
    });

    // What the lower libraries ask of the layers above them.
    installEditionHooks();
    installCGATSExportOptionsDialog();
    CGATSFile::setMeasurementConditionQuestion(askMeasurementConditionInDialog);
    CGATSFormavex5File::setMeasurementModelSource([]() -> MeasurementModel* {
        try {
            return WorkFlow::getInstance()->getMeasurementModel();
        } catch (const Exception&) {
            return nullptr;
        }
    });
    CxfWrapper::installDialogs();
    installProfileBuild();
    ZevrinDevice::installMeasuringTimeEstimate();
    ZVCT::Patch::setPatchViewerWindowSource([&app]() -> QObject* { return app.activationWindow(); });

    int result = 0;
    try {
        WorkflowSettings::instance();
        if (hooks && hooks->beforeWindow)
            hooks->beforeWindow();
        StringsFactory::getInstance();
        CxfWrapper* cxf = CxfWrapper::getInstance();
        KaleonSDKWrapper::instance();
        auto* deviceSDK = new DeviceSDKWrapper();
        deviceSDK->initialize();
        // Each plugged instrument is served from its arrival on, whichever page comes first.
        ZevrinDevice::DeviceController::takeOnHandledDevices();
        // The event loop delivers the device services' notifications for the run.
        new DeviceEventPump(&app);
        startDisplayList(app);
        auto* testChartWrapper = new TestChartWrapper();
        auto* modelFactory = new ModelFactory(testChartWrapper, cxf);
        DisplayProfileOptionsInfo* displayOptions = DisplayProfileOptionsInfo::getInstance();
        DisplayMeasurementInfo displayMeasurement;
        DisplayQAReferenceInfo displayQAReference;
        DisplayUniformityInfo displayUniformity;
        auto* displayModelFactory
            = new DisplayModelFactory(displayOptions, &displayMeasurement, &displayQAReference, &displayUniformity);

        AutoUpdater::checkAtStartup([&] {
            showMessage(QObject::tr("Check for updates..."));
            app.processEvents();
        });
        readApplicationVersion();
        showMessage(QObject::tr("Loading user interface..."));

        auto* window = new MainFrame(modelFactory, displayModelFactory, cxf);
        mainFrameInstance = window;
        // A signal during a measuring run ends the run through its Cancel, the display put back, first.
        TerminationSignals::setQuitRequest([] { DisplayRunQuit::quitOnSignal(); });
        window->setWindowTitle(QCoreApplication::applicationName());
        app.setActivationWindow(window, true);
        window->show();
        splash.finish(window);
        // A bare X server gives a new window no keyboard: the window takes it as it opens, so that its
        // keys (Ctrl+Q) work before a first click; under a window manager this is the usual activation.
        window->activateWindow();
        if (hooks && hooks->afterShow)
            QTimer::singleShot(0, window, [hooks, window] { hooks->afterShow(*window); });
        // A signal during the start had no event loop to end.
        result = TerminationSignals::requested() ? 0 : app.exec();

        TerminationSignals::setQuitRequest({});
        // However the program was ended, a build under way ends first and its profile is saved
        // while its page is still there.
        WorkFlow::finishActiveWork();
        // The window's pages point into the factory: the window goes first.
        MeasurementModel* measurement = modelFactory->getMeasurementModel();
        delete window;
        ZVCT::Patch::setPatchViewerWindowSource({});
        delete measurement;
        delete displayModelFactory;
        delete modelFactory;
        delete testChartWrapper;
        stopSimulation();
        delete deviceSDK;
    } catch (const Exception& e) {
        mainLog()->error(VELQUOR_LOCATION, e.text());
        return 2;
    } catch (...) {
        return 2;
    }
    deleteProgramSingletons();
    return result;
}
