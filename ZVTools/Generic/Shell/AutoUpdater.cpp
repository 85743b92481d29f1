/*
 * Connects the program to the Duskwell framework: picks the feed address, asks for a check and
 * turns the report into log lines and message boxes. initialize registers the handler and passes
 * the address, so it comes before checkForUpdates, whose result arrives later in
 * reportUpdateCheck. An AutoUpdater object holds no state of its own, so it may go out of scope
 * while a check is still running.
 */
#include "AutoUpdater.h"

#include <QApplication>
#include <QObject>
#include <QUrl>

#include "ApplicationVersion.h"
#include "Customization.h"
#include "Duskwell/Duskwell.h"
#include "Host/HostDesktop.h"
#include "MainLog.h"
#include "PromptService.h"
#include "Utilities.h"
#include "VelquorSettings.h"
#include "WorkflowSettings.h"

namespace {

void showAvailableUpdate(const QString& version, const QString& notes)
{
    const QString text = QObject::tr("Version %1 of %2 is available. You are running version %3.")
                             .arg(version, Customization::getInstance()->applicationName(), applicationVersionString());
    // Without a notes address there is nothing to open, so the message has no Open button.
    if (notes.isEmpty()) {
        PromptService::information(QApplication::activeWindow(), QObject::tr("Software Update"), text);
        return;
    }
    const QMessageBox::StandardButton answer = PromptService::information(QApplication::activeWindow(),
        QObject::tr("Software Update"), text, QMessageBox::Open | QMessageBox::Close, QMessageBox::Open);
    // The framework took only https addresses from the feed.
    if (answer == QMessageBox::Open)
        Host::openUrl(QUrl(notes));
}

// Receives the result of a check. A newer version is shown to the user in either case; the other
// two outcomes open a message box only when the user asked, and otherwise leave just their log
// line.
void reportUpdateCheck(void*, const DuskwellReport* report)
{
    const QString version = QString::fromUtf8(report->latestVersion);
    switch (report->outcome) {
    case kDuskwellUpdateAvailable:
        mainLog()->info(QStringLiteral("Update check: version %1 is available.").arg(version));
        showAvailableUpdate(version, QString::fromUtf8(report->notesAddress));
        break;
    case kDuskwellUpToDate:
        mainLog()->info(QStringLiteral("Update check: %1 is the newest version.").arg(version));
        if (report->interactive)
            PromptService::information(QApplication::activeWindow(), QObject::tr("Software Update"),
                QObject::tr("%1 %2 is the newest version available.")
                    .arg(Customization::getInstance()->applicationName(), applicationVersionString()));
        break;
    case kDuskwellCheckFailed:
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Update check failed: %1").arg(QString::fromUtf8(report->failure)));
        // A check in the background fails quietly.
        if (report->interactive)
            PromptService::warning(QApplication::activeWindow(), QObject::tr("Software Update"),
                QObject::tr("Could not check for updates. Please try again later."));
        break;
    }
}

} // namespace

bool AutoUpdater::initialize()
{
    // Kept in a variable because parameters holds a bare pointer into it; a temporary would be
    // gone before DuskwellInitialize reads the address.
    const QByteArray address = feedAddress();
    DuskwellParameters parameters {};
    parameters.size = sizeof parameters;
    parameters.feedAddress = address.constData();
    // Registered before the framework is initialized, so that no report can come while there is no
    // handler.
    DuskwellSetReportHandler(&reportUpdateCheck, nullptr);
    const int result = DuskwellInitialize(&parameters);
    if (result == kDuskwellNoError)
        return true;
    mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Auto-update library initialization failure = %1.").arg(result));
    return false;
}

void AutoUpdater::checkForUpdates(bool interactive)
{
    DuskwellCheckForUpdates(interactive);
}

QByteArray AutoUpdater::feedAddress()
{
    const QByteArray server = VelquorSettings::instance()->updateServer().toUtf8();
    // The length counts UTF-8 bytes: an address of 10239 bytes is taken, one of 10240 gives way to
    // the edition's feed.
    if (!server.isEmpty() && server.size() < kLongestUpdateServer)
        return server;
    return QByteArray(Customization::getInstance()->getAppcastUrl());
}

bool AutoUpdater::checkAtStartup(const std::function<void()>& announce)
{
    // The setting is read first, so a user who turned the check off does not cause a connection
    // test either.
    if (!WorkflowSettings::instance()->checkUpdatesAtStartup() || !Utilities::isInternetConnected())
        return false;
    if (announce)
        announce();
    AutoUpdater updater;
    updater.initialize();
    updater.checkForUpdates(false);
    return true;
}
