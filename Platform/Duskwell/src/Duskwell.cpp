#include "Duskwell/Duskwell.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QVersionNumber>

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "Feed.h"
#include "TarMembers.h"

extern "C" const char* const kDuskwellUnsignedUpdate
    = "The update is not signed by the device services' key; nothing was installed.";

namespace {

constexpr qint64 kLongestArchive = 512LL * 1024 * 1024;
constexpr qint64 kLongestSignature = 4096;
constexpr int kEd25519SignatureBytes = 64;
constexpr int kUnpackMilliseconds = 120000;
// What of a download is in memory at once; the rest goes to the update's folder as it comes.
constexpr qint64 kDownloadChunk = 256 * 1024;

// When this run began, on the clock file times are stamped with: an update folder made before it
// belongs to an earlier run.
timespec coarseNow()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}
const timespec kRunStarted = coarseNow();

// True only when signature is the Ed25519 signature of the file at path under the PEM public key
// in keyFile. The file is mapped, not read: Ed25519 signs the whole message in one pass, and
// mapped pages of the file cost no memory of the process's own.
bool signatureVerifies(const QString& path, const QByteArray& signature, const QString& keyFile)
{
    if (keyFile.isEmpty() || signature.size() != kEd25519SignatureBytes)
        return false;
    QFile archive(path);
    if (!archive.open(QIODevice::ReadOnly))
        return false;
    static const uchar kNothing = 0;
    const qint64 size = archive.size();
    const uchar* data = size > 0 ? archive.map(0, size) : &kNothing;
    if (!data)
        return false;
    QFile file(keyFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pem = file.read(16 * 1024);
    BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    EVP_PKEY* key = bio ? PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    bool verified = false;
    if (key && EVP_PKEY_id(key) == EVP_PKEY_ED25519) {
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        verified = context && EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, key) == 1
            && EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature.constData()),
                   size_t(signature.size()), data, size_t(size))
                == 1;
        EVP_MD_CTX_free(context);
    }
    EVP_PKEY_free(key);
    return verified;
}

QString updateFoldersBase()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    return base + QStringLiteral("/Duskwell");
}

// A new folder only this user may enter, under the user's cache, locked (flock on the folder
// itself, so no member of an archive can take the lock's place) for as long as lock stays open;
// empty when none can be made.
QString privateUpdateFolder(int* lock)
{
    *lock = -1;
    const QString base = updateFoldersBase();
    if (!QDir().mkpath(base))
        return QString();
    QByteArray pattern = QFile::encodeName(base + QStringLiteral("/update-XXXXXX"));
    if (!mkdtemp(pattern.data()))
        return QString();
    chmod(pattern.constData(), 0700);
    const int fd = open(pattern.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (fd >= 0)
            close(fd);
        rmdir(pattern.constData());
        return QString();
    }
    *lock = fd;
    return QFile::decodeName(pattern);
}

// With what tar made of the archive, half an unpacked tree and its links too (never followed);
// folders the archive made read-only are opened to their owner first.
void removeUpdateTree(const QString& folder)
{
    chmod(QFile::encodeName(folder).constData(), 0700);
    QDirIterator folders(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (folders.hasNext()) {
        const QString inner = folders.next();
        if (!folders.fileInfo().isSymLink())
            chmod(QFile::encodeName(inner).constData(), 0700);
    }
    QDir(folder).removeRecursively();
}

bool madeBeforeThisRun(const struct stat& status)
{
    return status.st_mtim.tv_sec < kRunStarted.tv_sec
        || (status.st_mtim.tv_sec == kRunStarted.tv_sec && status.st_mtim.tv_nsec < kRunStarted.tv_nsec);
}

// Whether a process of this user names a path in the folder on its command line: an installer
// given the package, also one that closed the descriptors it inherited (as a consent prompt may).
bool namedByARunningProcess(const QString& folder)
{
    const QByteArray inside = QFile::encodeName(folder) + '/';
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : processes) {
        bool number = false;
        pid.toUInt(&number);
        struct stat status { };
        const QByteArray process = QFile::encodeName(QStringLiteral("/proc/") + pid);
        if (!number || stat(process.constData(), &status) != 0 || status.st_uid != geteuid())
            continue;
        QFile commandLine(QString::fromLatin1(process + "/cmdline"));
        if (!commandLine.open(QIODevice::ReadOnly))
            continue;
        // Paths are short; a command line past this is not read further.
        const QList<QByteArray> arguments = commandLine.read(256 * 1024).split('\0');
        for (const QByteArray& argument : arguments)
            if (argument.startsWith(inside))
                return true;
    }
    return false;
}

// The update folders of this user's that a run which ended before its folder was removed (killed
// while its installer ran) left in the cache: made before this run began, locked by no run or the
// installer it started, and named by no running process.
int removeStaleUpdateFolders()
{
    const QString base = updateFoldersBase();
    const QStringList names = QDir(base).entryList({ QStringLiteral("update-*") },
        QDir::Dirs | QDir::NoSymLinks | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    int removed = 0;
    for (const QString& name : names) {
        const QString folder = base + QLatin1Char('/') + name;
        const int fd = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status {};
        if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid()
            && madeBeforeThisRun(status) && flock(fd, LOCK_EX | LOCK_NB) == 0 && !namedByARunningProcess(folder)) {
            removeUpdateTree(folder);
            if (!QFileInfo::exists(folder))
                ++removed;
            else
                qWarning().noquote() << "Duskwell: the stale update folder" << folder << "could not be removed.";
        }
        close(fd);
    }
    return removed;
}

// A feed server that stops sending gives up the check after this long without data.
constexpr int kTransferTimeoutMilliseconds = 15000;
constexpr int kMostRedirects = 10;

// Runs the checks on the thread that initialised the framework.
class Checker : public QObject {
public:
    Checker() = default;
    ~Checker() override
    {
        // An unpack still running when the framework is reset ends here, and its folder goes with it.
        for (QProcess* tar : findChildren<QProcess*>()) {
            tar->disconnect(this);
            tar->kill();
            tar->waitForFinished();
        }
        removeUpdateFolder();
    }

    void setFeed(const QUrl& feed) { m_feed = feed; }
    bool hasFeed() const { return m_feed.isValid(); }

    void setHandler(DuskwellReportHandler handler, void* context)
    {
        m_handler = handler;
        m_context = context;
    }

    void setHostVersion(const QString& version) { m_hostVersion = version; }
    void setLongestArchive(qint64 bytes) { m_longestArchive = bytes > 0 ? bytes : kLongestArchive; }
    void setKeyFile(const QString& path) { m_keyFile = path; }
    void setInstallHandler(DuskwellInstallHandler handler, void* context)
    {
        m_installHandler = handler;
        m_installContext = context;
    }
    void setFinishedHandler(DuskwellFinishedHandler handler, void* context)
    {
        m_finishedHandler = handler;
        m_finishedContext = context;
    }

    void check(bool interactive)
    {
        if (m_reply) {
            m_interactive = m_interactive || interactive;
            return;
        }
        m_interactive = interactive;
        m_body.clear();
        m_failure.clear();
        QNetworkRequest request(m_feed);
        // Qt refuses the step from https to http by itself; the check below refuses every other scheme.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(kMostRedirects);
        request.setTransferTimeout(kTransferTimeoutMilliseconds);
        request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Duskwell/1.0"));
        QNetworkReply* reply = m_manager.get(request);
        m_reply = reply;
        connect(reply, &QNetworkReply::redirected, this, [this](const QUrl& target) {
            if (target.scheme() != QLatin1String("https"))
                abortWith(insecureRedirect(target));
        });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > Duskwell::kLongestFeed)
                abortWith(tooLong());
        });
        connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
            m_body += reply->read(Duskwell::kLongestFeed + 1 - m_body.size());
            if (m_body.size() > Duskwell::kLongestFeed)
                abortWith(tooLong());
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
    }

private:
    static QString insecureRedirect(const QUrl& target, const QString& what = QStringLiteral("The feed"))
    {
        return QStringLiteral("%1 redirected to %2, which is not an https address.")
            .arg(what, target.toDisplayString());
    }

    // Qt refuses a step down to http before the redirected signal: its target is only in the reply.
    static QUrl refusedRedirectTarget(QNetworkReply* reply)
    {
        return reply->url().resolved(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
    }

    static QString tooLong() { return QStringLiteral("The feed is longer than %1 bytes.").arg(Duskwell::kLongestFeed); }

    void abortWith(const QString& failure)
    {
        if (m_failure.isEmpty())
            m_failure = failure;
        if (m_reply)
            m_reply->abort();
    }

    void finish(QNetworkReply* reply)
    {
        reply->deleteLater();
        if (reply != m_reply)
            return;
        m_reply = nullptr;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (m_failure.isEmpty() && reply->error() == QNetworkReply::InsecureRedirectError)
            m_failure = insecureRedirect(refusedRedirectTarget(reply));
        if (m_failure.isEmpty()) {
            if (status >= 400)
                m_failure = QStringLiteral("The feed server answered %1.").arg(status);
            else if (reply->error() != QNetworkReply::NoError)
                m_failure = QStringLiteral("The feed could not be fetched: %1").arg(reply->errorString());
            else if (status != 200)
                m_failure = QStringLiteral("The feed server answered %1.").arg(status);
        }
        if (!m_failure.isEmpty()) {
            reportAndFinish(kDuskwellCheckFailed, Duskwell::Release(), m_failure);
            return;
        }
        m_body += reply->readAll();
        Duskwell::Release newest;
        QString failure;
        if (!Duskwell::readNewestRelease(m_body, &newest, &failure)) {
            reportAndFinish(kDuskwellCheckFailed, Duskwell::Release(), failure);
            return;
        }
        const QString runningText
            = m_hostVersion.isEmpty() ? QCoreApplication::applicationVersion() : m_hostVersion;
        const QVersionNumber running = QVersionNumber::fromString(runningText);
        if (running.isNull()) {
            reportAndFinish(kDuskwellCheckFailed, Duskwell::Release(),
                QStringLiteral("The running program's version \"%1\" is not a version number.").arg(runningText));
            return;
        }
        const bool newer = newest.version > running;
        report(newer ? kDuskwellUpdateAvailable : kDuskwellUpToDate, newest, QString());
        if (newer && m_installHandler && !newest.packageAddress.isEmpty())
            download(newest);
        else
            finished();
    }

    // The archive, streamed into a private folder, then its signature; nothing is kept unless the
    // signature verifies.
    void download(const Duskwell::Release& release)
    {
        m_updateFolder = privateUpdateFolder(&m_updateFolderLock);
        if (m_updateFolder.isEmpty()) {
            reportAndFinish(kDuskwellCheckFailed, release, QStringLiteral("The update could not be stored."));
            return;
        }
        const QString archivePath = m_updateFolder + QStringLiteral("/update.tar");
        fetch(QUrl(release.packageAddress), m_longestArchive, archivePath,
            [this, release, archivePath](const QByteArray&, const QString& why) {
                if (!why.isEmpty()) {
                    removeUpdateFolder();
                    reportAndFinish(kDuskwellCheckFailed, release, why);
                    return;
                }
                fetch(QUrl(release.signatureAddress), kLongestSignature, QString(),
                    [this, release, archivePath](const QByteArray& signature, const QString& why) {
                        if (!why.isEmpty() || !signatureVerifies(archivePath, signature, m_keyFile)) {
                            removeUpdateFolder();
                            reportAndFinish(kDuskwellCheckFailed, release, QString::fromUtf8(kDuskwellUnsignedUpdate));
                            return;
                        }
                        unpack(release, archivePath);
                    });
            });
    }

    void unpack(const Duskwell::Release& release, const QString& archivePath)
    {
        // Only plain files and folders inside the update's folder: the headers are read before tar
        // makes anything, and tar takes neither the archive's owners nor its permission bits.
        QFile archive(archivePath);
        QString why;
        if (!archive.open(QIODevice::ReadOnly) || !Duskwell::archiveHoldsOnlyPlainMembers(archive, &why)) {
            removeUpdateFolder();
            reportAndFinish(kDuskwellCheckFailed, release,
                QStringLiteral("The update could not be unpacked: %1")
                    .arg(why.isEmpty() ? QStringLiteral("its archive cannot be read.") : why));
            return;
        }
        archive.close();
        auto* tar = new QProcess(this);
        tar->setProgram(QStringLiteral("tar"));
        tar->setArguments({ QStringLiteral("-x"), QStringLiteral("-f"), archivePath, QStringLiteral("-C"),
            m_updateFolder, QStringLiteral("--no-same-owner"), QStringLiteral("--no-same-permissions") });
        connect(tar, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this, tar, release, archivePath](int code, QProcess::ExitStatus status) {
                tar->deleteLater();
                if (status != QProcess::NormalExit || code != 0) {
                    removeUpdateFolder();
                    reportAndFinish(kDuskwellCheckFailed, release, QStringLiteral("The update could not be unpacked."));
                    return;
                }
                const QByteArray path = QFile::encodeName(archivePath);
                if (m_installHandler) {
                    // The installer the handler starts inherits the folder's lock: should this run be
                    // killed meanwhile, a later run leaves the folder to the installer still using it.
                    if (m_updateFolderLock >= 0)
                        fcntl(m_updateFolderLock, F_SETFD, 0);
                    m_installHandler(m_installContext, path.constData());
                    if (m_updateFolderLock >= 0)
                        fcntl(m_updateFolderLock, F_SETFD, FD_CLOEXEC);
                }
                // The handler has taken what it needs; nothing of the update stays in the cache.
                removeUpdateFolder();
                finished();
            });
        connect(tar, &QProcess::errorOccurred, this, [this, tar, release](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            tar->deleteLater();
            removeUpdateFolder();
            reportAndFinish(kDuskwellCheckFailed, release, QStringLiteral("The update could not be unpacked."));
        });
        tar->start();
        QTimer::singleShot(kUnpackMilliseconds, tar, [tar] { tar->kill(); });
    }

    void removeUpdateFolder()
    {
        if (m_updateFolder.isEmpty())
            return;
        removeUpdateTree(m_updateFolder);
        m_updateFolder.clear();
        if (m_updateFolderLock >= 0)
            close(m_updateFolderLock);
        m_updateFolderLock = -1;
    }

    // What a download has taken so far: in memory, or in its file when it has one.
    struct Transfer {
        QByteArray body;
        std::unique_ptr<QFile> file;
        qint64 received = 0;
        QString failure;
    };

    // Takes what the reply holds, a chunk at a time; false once the download is over its limit or
    // its file cannot take more.
    static bool takeAvailable(QNetworkReply* reply, Transfer& transfer, qint64 limit)
    {
        char chunk[16 * 1024];
        while (transfer.failure.isEmpty() && reply->bytesAvailable() > 0) {
            const qint64 wanted = qMin<qint64>(qint64(sizeof chunk), limit + 1 - transfer.received);
            const qint64 got = reply->read(chunk, wanted);
            if (got <= 0)
                break;
            transfer.received += got;
            if (transfer.received > limit)
                transfer.failure = QStringLiteral("The update is longer than %1 bytes.").arg(limit);
            else if (!transfer.file)
                transfer.body.append(chunk, int(got));
            else if (transfer.file->write(chunk, got) != got)
                transfer.failure = QStringLiteral("The update could not be stored.");
        }
        return transfer.failure.isEmpty();
    }

    // One download, https all the way, at most limit bytes: into memory, or into a new file at
    // path when one is given, never holding more than a chunk of it.
    void fetch(const QUrl& url, qint64 limit, const QString& path,
        std::function<void(const QByteArray&, const QString&)> done)
    {
        auto transfer = std::make_shared<Transfer>();
        if (!path.isEmpty()) {
            transfer->file = std::make_unique<QFile>(path);
            if (!transfer->file->open(QIODevice::WriteOnly | QIODevice::NewOnly)
                || !transfer->file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
                done(QByteArray(), QStringLiteral("The update could not be stored."));
                return;
            }
        }
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(kMostRedirects);
        request.setTransferTimeout(kTransferTimeoutMilliseconds);
        request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Duskwell/1.0"));
        QNetworkReply* reply = m_manager.get(request);
        // Without a bound Qt keeps reading from the server into the reply whatever this side takes.
        reply->setReadBufferSize(kDownloadChunk);
        connect(reply, &QNetworkReply::redirected, reply, [reply, transfer, url](const QUrl& target) {
            if (target.scheme() != QLatin1String("https")) {
                transfer->failure
                    = insecureRedirect(target, QStringLiteral("The update at %1").arg(url.toDisplayString()));
                reply->abort();
            }
        });
        connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, transfer, limit] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > limit && transfer->failure.isEmpty()) {
                transfer->failure = QStringLiteral("The update is longer than %1 bytes.").arg(limit);
                reply->abort();
            }
        });
        connect(reply, &QNetworkReply::readyRead, reply, [reply, transfer, limit] {
            if (transfer->failure.isEmpty() && !takeAvailable(reply, *transfer, limit))
                reply->abort();
        });
        connect(reply, &QNetworkReply::finished, this, [reply, transfer, done, url, limit] {
            reply->deleteLater();
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            QString& failure = transfer->failure;
            if (failure.isEmpty() && reply->error() == QNetworkReply::InsecureRedirectError)
                failure = insecureRedirect(
                    refusedRedirectTarget(reply), QStringLiteral("The update at %1").arg(url.toDisplayString()));
            if (failure.isEmpty() && (reply->error() != QNetworkReply::NoError || status != 200))
                failure = QStringLiteral("The update could not be downloaded from %1.").arg(reply->url().toDisplayString());
            if (failure.isEmpty())
                takeAvailable(reply, *transfer, limit);
            if (transfer->file && !transfer->file->flush() && failure.isEmpty())
                failure = QStringLiteral("The update could not be stored.");
            if (transfer->file)
                transfer->file->close();
            done(failure.isEmpty() ? transfer->body : QByteArray(), failure);
        });
    }

    void reportAndFinish(DuskwellOutcome outcome, const Duskwell::Release& release, const QString& failure)
    {
        report(outcome, release, failure);
        finished();
    }

    void finished()
    {
        if (m_finishedHandler)
            m_finishedHandler(m_finishedContext);
    }

    void report(DuskwellOutcome outcome, const Duskwell::Release& release, const QString& failure)
    {
        const QByteArray version = release.versionText.toUtf8();
        const QByteArray notes = release.notesAddress.toUtf8();
        const QByteArray why = failure.toUtf8();
        DuskwellReport report {};
        report.size = sizeof report;
        report.outcome = outcome;
        report.interactive = m_interactive;
        report.latestVersion = version.constData();
        report.notesAddress = notes.constData();
        report.failure = why.constData();
        if (m_handler)
            m_handler(m_context, &report);
        else if (outcome == kDuskwellCheckFailed)
            qInfo().noquote() << "Update check failed:" << failure;
        else
            qInfo().noquote() << "Update check: the newest version is" << release.versionText;
    }

    QNetworkAccessManager m_manager;
    // The private folder of the update being fetched or unpacked, empty between updates, and the
    // descriptor that holds its lock.
    QString m_updateFolder;
    int m_updateFolderLock = -1;
    qint64 m_longestArchive = kLongestArchive;
    QString m_hostVersion;
    QString m_keyFile;
    DuskwellInstallHandler m_installHandler = nullptr;
    void* m_installContext = nullptr;
    DuskwellFinishedHandler m_finishedHandler = nullptr;
    void* m_finishedContext = nullptr;
    QUrl m_feed;
    QPointer<QNetworkReply> m_reply;
    bool m_interactive = false;
    QByteArray m_body;
    QString m_failure;
    DuskwellReportHandler m_handler = nullptr;
    void* m_context = nullptr;
};

Checker* s_checker = nullptr;
QByteArray s_feedAddress;

bool reservedFieldsAreZero(const DuskwellParameters& parameters)
{
    for (uint32_t field : parameters.reserved) {
        if (field != 0)
            return false;
    }
    return true;
}

} // namespace

extern "C" {

int DuskwellInitialize(const DuskwellParameters* parameters)
{
    if (!parameters || parameters->size != sizeof(DuskwellParameters) || !reservedFieldsAreZero(*parameters))
        return kDuskwellBadParameters;
    if (!parameters->feedAddress || !*parameters->feedAddress)
        return kDuskwellMissingFeedAddress;
    const QByteArray address(parameters->feedAddress);
    const QUrl feed(QString::fromUtf8(address), QUrl::StrictMode);
    if (!feed.isValid() || feed.scheme() != QLatin1String("https") || feed.host().isEmpty())
        return kDuskwellInsecureFeedAddress;
    if (!QCoreApplication::instance())
        return kDuskwellNoApplication;
    if (!s_checker)
        s_checker = new Checker;
    s_checker->setFeed(feed);
    s_feedAddress = address;
    return kDuskwellNoError;
}

void DuskwellCheckForUpdates(bool interactive)
{
    if (!s_checker || !s_checker->hasFeed())
        return;
    Checker* checker = s_checker;
    QMetaObject::invokeMethod(
        checker, [checker, interactive] { checker->check(interactive); }, Qt::AutoConnection);
}

void DuskwellSetReportHandler(DuskwellReportHandler handler, void* context)
{
    if (!s_checker) {
        if (!QCoreApplication::instance())
            return;
        s_checker = new Checker;
    }
    s_checker->setHandler(handler, context);
}

const char* DuskwellFeedAddress(void)
{
    return s_feedAddress.constData();
}

namespace {

Checker* checker()
{
    if (!s_checker && QCoreApplication::instance())
        s_checker = new Checker;
    return s_checker;
}

} // namespace

void DuskwellSetHostVersion(const char* version)
{
    if (Checker* c = checker())
        c->setHostVersion(version ? QString::fromUtf8(version) : QString());
}

void DuskwellSetUpdateKeyFile(const char* path)
{
    if (Checker* c = checker())
        c->setKeyFile(path ? QFile::decodeName(path) : QString());
}

void DuskwellSetInstallHandler(DuskwellInstallHandler handler, void* context)
{
    if (Checker* c = checker())
        c->setInstallHandler(handler, context);
}

void DuskwellSetLongestUpdate(int64_t bytes)
{
    if (Checker* c = checker())
        c->setLongestArchive(bytes);
}

int DuskwellRemoveStaleUpdates(void)
{
    return removeStaleUpdateFolders();
}

void DuskwellSetFinishedHandler(DuskwellFinishedHandler handler, void* context)
{
    if (Checker* c = checker())
        c->setFinishedHandler(handler, context);
}

void DuskwellResetForTests(void)
{
    delete s_checker;
    s_checker = nullptr;
    s_feedAddress.clear();
}

} // extern "C"
