#include "SoftwareUpdate.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QXmlStreamReader>

#include <unistd.h>

#include <exception>

#include "Duskwell/Duskwell.h"
#include "XmlSafety/XmlSafety.h"

namespace {

constexpr qint64 kLongestInfo = 256 * 1024;

// How much of a failed installer's output goes to the log.
constexpr qint64 kLongestInstallerOutput = 4096;

// The update's package for this system: the one Debian archive directly in the update's folder
// (never a link). Empty, with the reason, when there is none, more than one, or it is no Debian
// archive.
QString debianPackageIn(const QString& folder, QString& why)
{
    const QFileInfoList found
        = QDir(folder).entryInfoList({ QStringLiteral("*.deb") }, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    if (found.size() != 1) {
        why = found.isEmpty() ? QStringLiteral("The update holds no Debian package (.deb).")
                              : QStringLiteral("The update holds %1 Debian packages, not one.").arg(found.size());
        return QString();
    }
    const QString package = found.first().absoluteFilePath();
    QFile file(package);
    // An ar archive whose first member is "debian-binary".
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(21) : QByteArray();
    if (head != QByteArrayLiteral("!<arch>\ndebian-binary")) {
        why = QStringLiteral("%1 is not a Debian package.").arg(found.first().fileName());
        return QString();
    }
    return package;
}

// The top-level string and integer entries of an XML property list's dictionary.
QMap<QString, QString> readInfoEntries(const QString& path)
{
    QMap<QString, QString> info;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return info;
    const QByteArray content = file.read(kLongestInfo);
    const QString refused = xmlsafety::refusalOf(content);
    if (!refused.isEmpty()) {
        qWarning().noquote() << path << refused;
        return {};
    }
    QXmlStreamReader reader(content);
    int depth = 0;
    QString key;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (xmlsafety::refuseDeclarations(reader)) {
            qWarning().noquote() << path << reader.errorString();
            return {};
        }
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

QMap<QString, QString> readInfo(const QString& path)
{
    try {
        return readInfoEntries(path);
    } catch (const std::exception& e) {
        qWarning().noquote() << path << "not read:" << e.what();
        return {};
    }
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

QStringList updateInstallCommand(const QString& installer, const QString& package, bool asRoot)
{
    if (!installer.isEmpty())
        return { installer, package };
    // The package by its absolute path: apt-get takes it as a file, never as a name or an option.
    const QStringList aptGet { QStringLiteral("/usr/bin/apt-get"), QStringLiteral("install"), QStringLiteral("--yes"),
        QStringLiteral("--no-remove"), QFileInfo(package).absoluteFilePath() };
    return asRoot ? aptGet : QStringList { QStringLiteral("/usr/bin/pkexec") } + aptGet;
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
    // A run killed while its installer ran left its download and package behind.
    const int stale = DuskwellRemoveStaleUpdates();
    if (stale > 0)
        m_log(QStringLiteral("Removed %1 update folder(s) an earlier run left.").arg(stale));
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
    QString why;
    const QString package = debianPackageIn(QFileInfo(downloadedUpdatePath).absolutePath(), why);
    if (package.isEmpty()) {
        m_log(why + QStringLiteral(" Nothing was installed."));
        _killApp();
        return;
    }
    QStringList command = updateInstallCommand(m_paths.installer, package, geteuid() == 0);
    QProcess installer;
    installer.setProgram(command.takeFirst());
    installer.setArguments(command);
    installer.setProcessChannelMode(QProcess::MergedChannels);
    m_log(QStringLiteral("Installing %1 with %2").arg(package, installer.program()));
    installer.start(QIODevice::ReadOnly);
    // The consent prompt and the package tool take what time they take; the folder must stay meanwhile.
    if (!installer.waitForFinished(-1) && installer.error() == QProcess::FailedToStart) {
        m_log(QStringLiteral("The installer %1 could not be started.").arg(installer.program()));
    } else if (installer.exitStatus() != QProcess::NormalExit || installer.exitCode() != 0) {
        m_log(QStringLiteral("The installer ended with %1; the update is not installed.")
                  .arg(installer.exitStatus() == QProcess::NormalExit ? installer.exitCode() : -1));
        const QString output = QString::fromLocal8Bit(installer.readAll().right(kLongestInstallerOutput)).trimmed();
        if (!output.isEmpty())
            m_log(output);
    } else {
        m_log(QStringLiteral("The update %1 is installed.").arg(QFileInfo(package).fileName()));
    }
    _killApp();
}

void ZVD_Software_UpdateAppDelegate::_killApp()
{
    QMetaObject::invokeMethod(this, &ZVD_Software_UpdateAppDelegate::sgTerminate, Qt::QueuedConnection);
}
