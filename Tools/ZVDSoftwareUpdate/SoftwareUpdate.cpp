#include "SoftwareUpdate.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <sys/stat.h>
#include <unistd.h>

#include "Duskwell/Duskwell.h"

namespace {

constexpr qint64 kLongestInfo = 256 * 1024;

// The updater's folder in the user's cache, only this user's; empty when it cannot be made so.
QString installerFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        return QString();
    const QString folder = base + QStringLiteral("/ZVD Software Update");
    const QByteArray path = QFile::encodeName(folder);
    if (!QDir().mkpath(folder) || chmod(path.constData(), 0700) != 0)
        return QString();
    struct stat status { };
    if (lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid())
        return QString();
    return folder;
}

// The top-level string and integer entries of an XML property list's dictionary.
QMap<QString, QString> readInfo(const QString& path)
{
    QMap<QString, QString> info;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return info;
    QXmlStreamReader reader(file.read(kLongestInfo));
    int depth = 0;
    QString key;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD)
            return {};
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        // plist > dict > key/value
        if (depth != 3)
            continue;
        const QStringRef name = reader.name();
        if (name == QLatin1String("key")) {
            key = reader.readElementText();
            --depth;
        } else if (name == QLatin1String("string") || name == QLatin1String("integer")) {
            if (!key.isEmpty())
                info.insert(key, reader.readElementText());
            key.clear();
            --depth;
        } else {
            key.clear();
        }
    }
    return reader.hasError() ? QMap<QString, QString>() : info;
}

QString firstExisting(const QStringList& candidates)
{
    for (const QString& path : candidates) {
        if (QFileInfo::exists(path))
            return path;
    }
    return candidates.isEmpty() ? QString() : candidates.first();
}

void installHandler(void* delegate, const char* path)
{
    static_cast<ZVD_Software_UpdateAppDelegate*>(delegate)->installUpdate(QFile::decodeName(path));
}

void finishedHandler(void* delegate)
{
    QMetaObject::invokeMethod(static_cast<ZVD_Software_UpdateAppDelegate*>(delegate),
        &ZVD_Software_UpdateAppDelegate::sgTerminate, Qt::QueuedConnection);
}

void reportHandler(void* sink, const DuskwellReport* report)
{
    const auto& log = *static_cast<ZVD_Software_UpdateAppDelegate::LogSink*>(sink);
    if (report->outcome == kDuskwellCheckFailed)
        log(QStringLiteral("Update check failed: %1").arg(QString::fromUtf8(report->failure)));
    else if (report->outcome == kDuskwellUpToDate)
        log(QStringLiteral("The device services are up to date (newest %1).")
                .arg(QString::fromUtf8(report->latestVersion)));
    else
        log(QStringLiteral("The device services %1 are available.").arg(QString::fromUtf8(report->latestVersion)));
}

} // namespace

SoftwareUpdatePaths SoftwareUpdatePaths::installed()
{
    const QString own = QCoreApplication::applicationDirPath();
    SoftwareUpdatePaths paths;
    paths.frameworkInfo = firstExisting({ own + QStringLiteral("/../share/ZevrinDevice/Info.plist"),
        own + QStringLiteral("/share/ZevrinDevice/Info.plist") });
    // Beside the updater, never from the environment or the feed.
    paths.publicKey = own + QStringLiteral("/ZVDSoftwareUpdate.pub");
    return paths;
}

HostDescription::HostDescription(const QString& frameworkInfoPath)
    : m_info(readInfo(frameworkInfoPath))
{
}

QString HostDescription::displayVersion() const
{
    const QString shortVersion = m_info.value(QStringLiteral("CFBundleShortVersionString"));
    return shortVersion.isEmpty() ? version() : shortVersion;
}

ZVD_Software_UpdateAppDelegate::ZVD_Software_UpdateAppDelegate(SoftwareUpdatePaths paths, LogSink log)
    : m_paths(std::move(paths))
    , m_host(m_paths.frameworkInfo)
    , m_log(log ? std::move(log) : LogSink([](const QString& line) { qInfo().noquote() << line; }))
{
}

ZVD_Software_UpdateAppDelegate::~ZVD_Software_UpdateAppDelegate()
{
    DuskwellSetInstallHandler(nullptr, nullptr);
    DuskwellSetFinishedHandler(nullptr, nullptr);
    DuskwellSetReportHandler(nullptr, nullptr);
}

QUrl ZVD_Software_UpdateAppDelegate::feedURL()
{
    QString text = qEnvironmentVariable("ZVSoftwareUpdateFeedURL");
    if (text.isEmpty())
        text = QStringLiteral(ZVD_UPDATE_FEED);
    if (text.isEmpty())
        return QUrl();
    return QUrl(text, QUrl::StrictMode);
}

bool ZVD_Software_UpdateAppDelegate::pointFrameworkAtFeed()
{
    const QUrl feed = feedURL();
    const QByteArray address = feed.toString(QUrl::FullyEncoded).toUtf8();
    DuskwellParameters parameters {};
    parameters.size = sizeof parameters;
    parameters.feedAddress = address.constData();
    const int result = DuskwellInitialize(&parameters);
    if (result == kDuskwellMissingFeedAddress) {
        m_log(QStringLiteral("No update feed is set; nothing was checked."));
        return false;
    }
    if (result == kDuskwellInsecureFeedAddress) {
        m_log(QStringLiteral("The update feed %1 is not an https address; nothing was checked.")
                  .arg(feed.toDisplayString()));
        return false;
    }
    if (result != kDuskwellNoError) {
        m_log(QStringLiteral("The update framework could not start (%1).").arg(result));
        return false;
    }
    DuskwellSetReportHandler(&reportHandler, &m_log);
    DuskwellSetHostVersion(m_host.version().toUtf8().constData());
    DuskwellSetUpdateKeyFile(QFile::encodeName(m_paths.publicKey).constData());
    DuskwellSetInstallHandler(&installHandler, this);
    DuskwellSetFinishedHandler(&finishedHandler, this);
    return true;
}

void ZVD_Software_UpdateAppDelegate::applicationDidFinishLaunching()
{
    QSettings defaults(QSettings::IniFormat, QSettings::UserScope, QStringLiteral(ZVD_UPDATE_DEFAULTS_DOMAIN));
    defaults.clear();
    defaults.sync();
    m_log(QStringLiteral("using feedURL: ") + feedURL().toString());
    if (m_host.version().isEmpty()) {
        m_log(QStringLiteral("The device services are not installed (no %1); nothing was checked.")
                  .arg(m_paths.frameworkInfo));
        _killApp();
        return;
    }
    if (!pointFrameworkAtFeed()) {
        _killApp();
        return;
    }
    DuskwellCheckForUpdates(false);
}

void ZVD_Software_UpdateAppDelegate::checkForUpdates()
{
    if (!pointFrameworkAtFeed()) {
        _killApp();
        return;
    }
    DuskwellCheckForUpdates(true);
}

void ZVD_Software_UpdateAppDelegate::installUpdate(const QString& downloadedUpdatePath)
{
    const QString name = QStringLiteral("ZVD Manager.pkg");
    const QString unpacked = QFileInfo(downloadedUpdatePath).absolutePath() + QLatin1Char('/') + name;
    // The framework removes its download folder once this returns, and the installer opens the
    // package later: it waits in a folder of the updater's own, in place of an earlier one.
    const QString folder = installerFolder();
    const QString package = folder + QLatin1Char('/') + name;
    if (folder.isEmpty() || !QDir(package).removeRecursively() || !QDir().rename(unpacked, package)) {
        m_log(QStringLiteral("The installer %1 could not be moved to %2.").arg(unpacked, package));
        _killApp();
        return;
    }
    for (const char* script : { "postinstall", "postupgrade", "preinstall", "preupgrade" }) {
        const QByteArray path = QFile::encodeName(package + QStringLiteral("/Contents/Resources/") + script);
        struct stat status {};
        // Regular files only; a missing script is skipped and failures are not fatal.
        if (lstat(path.constData(), &status) == 0 && S_ISREG(status.st_mode))
            chmod(path.constData(), (status.st_mode & 07777) | S_IXUSR | S_IXGRP | S_IXOTH);
    }
    m_log(QStringLiteral("Opening the installer %1").arg(package));
    if (!QProcess::startDetached(QStringLiteral("xdg-open"), { package }))
        m_log(QStringLiteral("The installer %1 could not be opened.").arg(package));
    _killApp();
}

void ZVD_Software_UpdateAppDelegate::_killApp()
{
    QMetaObject::invokeMethod(this, &ZVD_Software_UpdateAppDelegate::sgTerminate, Qt::QueuedConnection);
}
