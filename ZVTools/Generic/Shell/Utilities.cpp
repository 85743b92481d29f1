#include "Utilities.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMenuBar>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <set>

#include "DeviceSettings.h"
#include "Host/HostDesktop.h"
#include "Host/HostPower.h"
#include "Host/HostProcesses.h"
#include "MainLog.h"
#include "PaperWhite.h"
#include "PathUtilities.h"
#include "PromptService.h"
#include "TerminationSignals.h"
#include "ZevrinDevice/ZVDeviceCenter.h"

const QString kSuperscriptTwo = QStringLiteral("\u00B2");
const QString kRegisteredSign = QStringLiteral("\u00AE");

namespace {

constexpr int kSpectrelDeviceType = 0;
constexpr int kLumivarDeviceType = 11;
constexpr double kLumivarMillisecondsPerPatch = 900;
constexpr int kKeepAwakeIntervalMilliseconds = 30000;

Utilities* s_instance = nullptr;

} // namespace

Utilities* Utilities::instance()
{
    if (!s_instance)
        s_instance = new Utilities;
    return s_instance;
}

void Utilities::resetForTests()
{
    delete s_instance;
    s_instance = nullptr;
}

Utilities::Utilities() = default;

Utilities::~Utilities()
{
    stopKeepAwake();
}

int Utilities::processDeviceEvents()
{
    const int result = ZVDeviceCenterRunLoopOnce(ZVDeviceCenterGetDistributedCenter());
    // Measuring pages sleep right after this, with no event loop to paint what they changed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    return result;
}

void Utilities::sleepMilliseconds(unsigned milliseconds)
{
    timespec remaining { time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L };
    // A signal must not cut the settle time short.
    while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) { }
}

void Utilities::playAlertSound()
{
    Host::playAlertSound();
}

void Utilities::playAlertSoundThreeTimes()
{
    for (int i = 0; i < 3; ++i) {
        sleepMilliseconds(250);
        playAlertSound();
    }
}

int Utilities::osVersionKind()
{
    // The older systems that kind 3 stands for do not run this program.
    if (m_cachedOsVersionKind == 5)
        m_cachedOsVersionKind = 4;
    return m_cachedOsVersionKind;
}

bool Utilities::platformFlag()
{
    osVersionKind();
    return m_platformFlag;
}

QString Utilities::languageCode()
{
    const QLocale locale;
    if (locale.language() == QLocale::Chinese)
        return isTraditionalChinese() ? QStringLiteral("ZH-CHT") : QStringLiteral("ZH-CHS");
    return locale.name().left(2);
}

QStringList Utilities::preferredLanguages()
{
    // As gettext reads them: the LANGUAGE list first, then the first locale variable that is set.
    const auto withoutCodeset
        = [](const QString& entry) { return entry.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0); };
    QStringList languages;
    const QStringList entries = qEnvironmentVariable("LANGUAGE").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& entry : entries)
        languages.append(withoutCodeset(entry));
    for (const char* variable : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty()) {
            languages.append(withoutCodeset(value));
            break;
        }
    }
    return languages;
}

bool Utilities::isTraditionalChinese()
{
    const QString first = preferredLanguages().value(0);
    if (first.isEmpty())
        return false;
    if (first.endsWith(QLatin1String("Hant")))
        return true;
    const QLocale locale(first);
    return locale.language() == QLocale::Chinese && locale.script() == QLocale::TraditionalChineseScript;
}

QString Utilities::resolveChineseLocale(const QString& locale)
{
    if (!locale.contains(QLatin1String("zh")))
        return locale;
    return isTraditionalChinese() ? QStringLiteral("zh_TW") : QStringLiteral("zh_CN");
}

bool Utilities::useMetricUnits()
{
    return QLocale::system().country() != QLocale::UnitedStates;
}

void Utilities::openUrl(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty())
        Host::openUrl(url);
}

QWidget* Utilities::screenWidget()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->findChild<QMenuBar*>(QString(), Qt::FindChildrenRecursively))
            return window;
    }
    return nullptr;
}

QRect Utilities::screenGeometry()
{
    QString piece = QStringLiteral("screenWidget");
    if (QWidget* widget = screenWidget()) {
        piece = QStringLiteral("window");
        if (QWindow* window = widget->windowHandle()) {
            piece = QStringLiteral("pScreen");
            if (QScreen* screen = window->screen())
                return screen->geometry();
        }
    }
    mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Could not load the %1.").arg(piece));
    return QRect(0, 0, 10, 10);
}

QWidget* Utilities::topLevelWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->isWindow() && !window->isHidden())
            return window;
    }
    return QApplication::activeWindow();
}

int Utilities::activeScreenNumber()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (QWidget* active = QApplication::activeWindow())
        return screens.indexOf(active->screen());
    return screens.indexOf(QGuiApplication::primaryScreen());
}

namespace {

std::atomic<Utilities::SpectrelStateSource>& spectrelStateSource()
{
    static std::atomic<Utilities::SpectrelStateSource> source { nullptr };
    return source;
}

} // namespace

void Utilities::setSpectrelStateSource(SpectrelStateSource source)
{
    spectrelStateSource() = source;
}

double Utilities::estimateDisplayMeasuringTime(int patches)
{
    double perPatch = 0;
    switch (DeviceSettings::instance()->defaultDisplayDeviceType()) {
    case kLumivarDeviceType:
        perPatch = kLumivarMillisecondsPerPatch;
        break;
    case kSpectrelDeviceType: {
        // Without a controller to ask, the time is that of the first generation.
        bool secondGeneration = false, adaptive = false, revisionE = false;
        const SpectrelStateSource source = spectrelStateSource();
        if (!source || !source(secondGeneration, adaptive, revisionE))
            secondGeneration = adaptive = revisionE = false;
        perPatch = spectrelMillisecondsPerPatch(secondGeneration, adaptive, revisionE);
        break;
    }
    default:
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Device is not supported for display estimation time"));
        return -1;
    }
    return double(float(patches)) * perPatch;
}

double Utilities::spectrelMillisecondsPerPatch(bool secondGeneration, bool adaptiveMeasurements, bool revisionEOrLater)
{
    return secondGeneration && !adaptiveMeasurements && revisionEOrLater ? 3250 : 2300;
}

void Utilities::launchTrayApplication()
{
    launchTrayApplicationBeside(QCoreApplication::applicationFilePath());
}

void Utilities::launchTrayApplicationBeside(const QString& programFile)
{
    const QString tray = trayProgramPath(programFile);
    const QString trayName = QFileInfo(tray).fileName();
    if (countRunningProcesses(trayName) > 0)
        return;
    if (QProcess::startDetached(tray, QStringList()))
        return;
    PromptService::warning(QApplication::activeWindow(), trayName,
        tr("Unable to launch %1. Please reinstall %2.").arg(trayName, Customization::getInstance()->applicationName()),
        QMessageBox::Ok);
}

QString Utilities::trayProgramPath(const QString& programFile)
{
    const QFileInfo program(programFile);
    return program.absolutePath() + QLatin1Char('/') + program.completeBaseName() + QStringLiteral("Tray");
}

int Utilities::countRunningProcesses(const QString& name)
{
    return Host::countProcessesNamed(name);
}

QString Utilities::environmentUserName()
{
    const QStringList environment = QProcess::systemEnvironment();
    for (const char* pattern :
        { "USERNAME.*", "USERDOMAIN.*", "HOSTNAME.*", "DOMAINNAME.*", "COMPUTERNAME.*", "USER.*" }) {
        const QRegularExpression whole(QRegularExpression::anchoredPattern(QLatin1String(pattern)));
        for (const QString& entry : environment) {
            if (!whole.match(entry).hasMatch())
                continue;
            const QStringList parts = entry.split(QLatin1Char('='));
            if (parts.size() == 2)
                return parts.at(1);
            break; // only the first entry of a pattern counts
        }
    }
    return QString();
}

namespace {

// In each run's temporary folder, locked while the run lives: a folder whose marker no process holds
// is what a killed run left.
const char* const kRunMarker = ".run";

// The marker appears already locked (made under another name, locked, then renamed), so a start
// that looks at the folder meanwhile never finds it free. The descriptor stays open for the run.
// Sets errno when it fails.
int markRunFolder(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder + QLatin1Char('/'));
    const QByteArray making = path + ".run-new";
    const int marker = ::open(making.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (marker < 0)
        return -1;
    if (::flock(marker, LOCK_EX | LOCK_NB) != 0 || ::rename(making.constData(), (path + kRunMarker).constData()) != 0) {
        const int failure = errno;
        ::unlink(making.constData());
        ::close(marker);
        errno = failure;
        return -1;
    }
    return marker;
}

// The folders "<prefix>XXXXXX" of this user's earlier runs in parent whose marker no process holds:
// their runs were killed. A folder without a marker (another program's, or a run that has not marked
// it yet) and one whose run lives are left alone.
void removeFoldersOfEndedRuns(const QString& parent, const QString& prefix)
{
    const QDir temporary(parent);
    const QStringList names = temporary.entryList(
        { prefix + QStringLiteral("??????") }, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::CaseSensitive);
    for (const QString& name : names) {
        const QString folder = temporary.filePath(name);
        const QByteArray native = QFile::encodeName(folder);
        struct stat status { };
        if (::lstat(native.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
            continue;
        const int marker
            = ::open((native + '/' + kRunMarker).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (marker < 0)
            continue;
        struct stat markerStatus { };
        const bool ended = ::fstat(marker, &markerStatus) == 0 && S_ISREG(markerStatus.st_mode)
            && markerStatus.st_uid == ::geteuid() && ::flock(marker, LOCK_EX | LOCK_NB) == 0;
        if (ended) {
            if (QDir(folder).removeRecursively())
                mainLog()->info(QStringLiteral("Removed %1, left by a run that was killed").arg(folder));
            else
                mainLog()->error(
                    VELQUOR_LOCATION, QStringLiteral("Could not remove %1, left by a run that was killed").arg(folder));
        }
        ::close(marker);
    }
}

} // namespace

namespace {

// Private to a run, so that no other user can put a file where a profile is to go; a quit cut short
// removes it too, and the next start what a killed run left.
struct RunFolder {
    explicit RunFolder(const QString& parent)
        : parent(parent)
    {
    }
    ~RunFolder()
    {
        folder.remove();
        TerminationSignals::forget(registered);
        if (marker >= 0)
            ::close(marker);
    }
    // A folder without its marker would stay for good after a kill, since the sweep passes over
    // unmarked folders: it is not used.
    bool usable() const { return folder.isValid() && marker >= 0; }
    QString error() const { return markError.isEmpty() ? folder.errorString() : markError; }

    const QString parent;
    const QString prefix = Customization::getInstance()->applicationName() + QLatin1Char('-');
    bool swept = (removeFoldersOfEndedRuns(parent, prefix), true);
    QTemporaryDir folder { parent + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX") };
    int marker = folder.isValid() ? markRunFolder(folder.path()) : -1;
    QString markError = marker < 0 && folder.isValid() ? unmarked(folder) : QString();
    int registered = usable() ? TerminationSignals::removeIfCutShort(folder.path()) : -1;

private:
    static QString unmarked(QTemporaryDir& made)
    {
        const QString why = QStringLiteral("the run's folder in it cannot be marked (%1)")
                                .arg(QString::fromLocal8Bit(std::strerror(errno)));
        made.remove();
        return why;
    }
};

// Why the run's folder could not be made in parent, in words for the log.
QString whyUnusable(const QString& parent, const RunFolder* run)
{
    const QFileInfo info(parent);
    if (!info.exists())
        return QStringLiteral("it does not exist");
    if (!info.isDir())
        return QStringLiteral("it is not a folder");
    if (run && !run->markError.isEmpty())
        return run->markError;
    return QStringLiteral("no folder can be made in it (%1)").arg(run ? run->error() : QString());
}

// The user's own stand-in for a temporary folder that cannot be used: 0700, so that what the runs
// put there is no other user's to see, also when an earlier version made it open to all.
bool makePrivateFolder(const QString& folder)
{
    if (!QDir().mkpath(QFileInfo(folder).absolutePath()))
        return false;
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat status { };
    if (::lstat(native.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
        return false;
    return (status.st_mode & 07777) == 0700 || ::chmod(native.constData(), 0700) == 0;
}

} // namespace

QString Utilities::temporaryFolder()
{
    // One for each temporary folder the run was given (tests set TMPDIR for themselves), made at
    // its first use there, so that it always lies where the run's files go. One in use elsewhere
    // stays while it lives, so no path it handed out goes; one whose folder was taken away is let go.
    static QMutex guard;
    static std::map<QString, std::unique_ptr<RunFolder>> runs;
    const QMutexLocker lock(&guard);
    for (auto it = runs.begin(); it != runs.end();) {
        if (it->second->folder.isValid() && !QFileInfo(it->second->folder.path()).isDir())
            it = runs.erase(it);
        else
            ++it;
    }
    // Qt gives no path for a TMPDIR that does not exist.
    const QString parent = QDir::tempPath();
    const RunFolder* refused = nullptr;
    if (!parent.isEmpty()) {
        std::unique_ptr<RunFolder>& run = runs[parent];
        if (!run)
            run = std::make_unique<RunFolder>(parent);
        if (run->usable())
            return run->folder.path();
        refused = run.get();
    }
    // A temporary folder the run cannot use: the run's folder goes to the user's cache, marked and
    // swept there the same way, so that a killed run's files go at the next start there too.
    const QString fallback = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/tmp");
    RunFolder* instead = nullptr;
    if (makePrivateFolder(fallback)) {
        std::unique_ptr<RunFolder>& there = runs[fallback];
        if (!there)
            there = std::make_unique<RunFolder>(fallback);
        instead = there.get();
    }
    const bool usable = instead && instead->usable();
    static std::set<QString> said;
    const QString given = qEnvironmentVariable("TMPDIR");
    const QString named = !parent.isEmpty() ? parent : given.isEmpty() ? QStringLiteral("/tmp") : given;
    if (said.insert(named).second) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("The temporary folder %1 cannot be used: %2; %3")
                .arg(QDir::toNativeSeparators(named), whyUnusable(named, refused),
                    usable ? QStringLiteral("the run's files go to %1 instead")
                                 .arg(QDir::toNativeSeparators(instead->folder.path()))
                           : QStringLiteral("nor can the folder in its place, %1")
                                 .arg(QDir::toNativeSeparators(fallback))));
    }
    return usable ? instead->folder.path() : fallback;
}

std::unique_ptr<QTemporaryDir> Utilities::newRunSubfolder(const QString& prefix)
{
    // Inside the marked run folder, so that no end of the run (a signal, SIGKILL, the X server gone)
    // leaves it in the shared temporary folder; 0700 and of a random name, as QTemporaryDir makes it.
    auto folder
        = std::make_unique<QTemporaryDir>(temporaryFolder() + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX"));
    if (!folder->isValid())
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("No private folder %1 in the run's folder: %2").arg(prefix, folder->errorString()));
    return folder;
}

QString Utilities::tempProfilePath(const QString& name, int number)
{
    return QDir::toNativeSeparators(
        temporaryFolder() + QLatin1Char('/') + QStringLiteral("%1_%2.icc").arg(sanitizeFileName(name)).arg(number));
}

QString Utilities::tempVersionedProfilePath(const QString& name, const QString& version, int number)
{
    QString versionPart = version;
    versionPart.replace(QLatin1Char('.'), QLatin1Char('_'));
    return temporaryFolder()
        + QStringLiteral("/%1_%2_%3.icc").arg(sanitizeFileName(name), sanitizeFileName(versionPart)).arg(number);
}

bool Utilities::removeFile(const QString& path)
{
    return QFile::remove(path);
}

QSize Utilities::fitToAspectRatio(int width, int height, int refWidth, int refHeight)
{
    const double ratio = height > 0 ? double(width) / height : 1.0;
    const double refRatio = refHeight > 0 ? double(refWidth) / refHeight : 1.0;
    // In 64 bits: the products of two screen sizes can pass the int range.
    const auto scaled = [](int length, int numerator, int denominator) {
        return int(qBound<qint64>(INT_MIN, qint64(length) * numerator / denominator, INT_MAX));
    };
    if (ratio > refRatio)
        width = refHeight > 0 ? scaled(height, refWidth, refHeight) : height;
    else
        height = refWidth > 0 ? scaled(width, refHeight, refWidth) : width;
    return QSize(width, height);
}

void Utilities::stopKeepAwake()
{
    delete m_keepAwake;
    m_keepAwake = nullptr;
}

void Utilities::startKeepAwake()
{
    // Never two timers: the first would run on unseen.
    stopKeepAwake();
    m_keepAwake = new Host::KeepAwakeTimer(kKeepAwakeIntervalMilliseconds, this);
    m_keepAwake->start();
}

void Utilities::onVideoRequestFinished(bool success)
{
    if (success) {
        openUrl(videoUrl);
        return;
    }
    const QString video = QCoreApplication::applicationDirPath() + QStringLiteral("/Video/")
        + QFileInfo(videoName).fileName() + QStringLiteral(".mov");
    if (QFileInfo(video).isFile())
        Host::openUrl(QUrl::fromLocalFile(video));
}

bool Utilities::findPaperWhitePatch(ZVCT::Patch& out, const QList<ZVCT::Patch>& patches)
{
    return ZVCT::findPaperWhitePatch(out, patches);
}

bool Utilities::lookupDensity(const ZVCT::Patch& patch, int illuminationMode, ZVCT::DensityColorValue& density)
{
    return ZVCT::lookupDensity(patch, illuminationMode, density);
}
