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
#include "FileSave/SaveFile.h"
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QVersionNumber>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <functional>
#include <memory>

#include "Feed.h"

extern "C" const char* const kDuskwellUnsignedUpdate
    = "The update is not signed by the device services' key; nothing was installed.";

namespace {

constexpr qint64 kLongestArchive = 512LL * 1024 * 1024;
constexpr qint64 kLongestSignature = 4096;
constexpr int kEd25519SignatureBytes = 64;
constexpr int kUnpackMilliseconds = 120000;

// True only when signature is data's Ed25519 signature under the PEM public key in keyFile.
bool signatureVerifies(const QByteArray& data, const QByteArray& signature, const QString& keyFile)
{
    if (keyFile.isEmpty() || signature.size() != kEd25519SignatureBytes)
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
                   size_t(signature.size()), reinterpret_cast<const unsigned char*>(data.constData()),
                   size_t(data.size()))
                == 1;
        EVP_MD_CTX_free(context);
    }
    EVP_PKEY_free(key);
    return verified;
}

// A new folder only this user may enter, under the user's cache; empty when none can be made.
QString privateUpdateFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    base += QStringLiteral("/Duskwell");
    if (!QDir().mkpath(base))
        return QString();
    QByteArray pattern = QFile::encodeName(base + QStringLiteral("/update-XXXXXX"));
    if (!mkdtemp(pattern.data()))
        return QString();
    chmod(pattern.constData(), 0700);
    return QFile::decodeName(pattern);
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

    // The archive, then its signature; nothing is kept unless the signature verifies.
    void download(const Duskwell::Release& release)
    {
        fetch(QUrl(release.packageAddress), kLongestArchive, [this, release](const QByteArray& archive, const QString& why) {
            if (!why.isEmpty()) {
                reportAndFinish(kDuskwellCheckFailed, release, why);
                return;
            }
            fetch(QUrl(release.signatureAddress), kLongestSignature,
                [this, release, archive](const QByteArray& signature, const QString& why) {
                    if (!why.isEmpty() || !signatureVerifies(archive, signature, m_keyFile)) {
                        reportAndFinish(kDuskwellCheckFailed, release, QString::fromUtf8(kDuskwellUnsignedUpdate));
                        return;
                    }
                    unpack(release, archive);
                });
        });
    }

    void unpack(const Duskwell::Release& release, const QByteArray& archive)
    {
        m_updateFolder = privateUpdateFolder();
        const QString archivePath = m_updateFolder + QStringLiteral("/update.tar");
        filesave::SaveFile file(archivePath);
        if (m_updateFolder.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(archive) != archive.size()
            || !file.commit()) {
            file.cancelWriting();
            removeUpdateFolder();
            reportAndFinish(kDuskwellCheckFailed, release, QStringLiteral("The update could not be stored."));
            return;
        }
        auto* tar = new QProcess(this);
        tar->setProgram(QStringLiteral("tar"));
        tar->setArguments({ QStringLiteral("-x"), QStringLiteral("-f"), archivePath, QStringLiteral("-C"),
            m_updateFolder, QStringLiteral("--no-same-owner") });
        connect(tar, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this, tar, release, archivePath](int code, QProcess::ExitStatus status) {
                tar->deleteLater();
                if (status != QProcess::NormalExit || code != 0) {
                    removeUpdateFolder();
                    reportAndFinish(kDuskwellCheckFailed, release, QStringLiteral("The update could not be unpacked."));
                    return;
                }
                const QByteArray path = QFile::encodeName(archivePath);
                if (m_installHandler)
                    m_installHandler(m_installContext, path.constData());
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

    // With what tar made of the archive, half an unpacked tree and its links too (never followed);
    // folders the archive made read-only are opened to their owner first.
    void removeUpdateFolder()
    {
        if (m_updateFolder.isEmpty())
            return;
        chmod(QFile::encodeName(m_updateFolder).constData(), 0700);
        QDirIterator folders(m_updateFolder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
            QDirIterator::Subdirectories);
        while (folders.hasNext()) {
            const QString folder = folders.next();
            if (!folders.fileInfo().isSymLink())
                chmod(QFile::encodeName(folder).constData(), 0700);
        }
        QDir(m_updateFolder).removeRecursively();
        m_updateFolder.clear();
    }

    // One download, https all the way, at most limit bytes.
    void fetch(const QUrl& url, qint64 limit, std::function<void(const QByteArray&, const QString&)> done)
    {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(kMostRedirects);
        request.setTransferTimeout(kTransferTimeoutMilliseconds);
        request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Duskwell/1.0"));
        QNetworkReply* reply = m_manager.get(request);
        auto body = std::make_shared<QByteArray>();
        auto failure = std::make_shared<QString>();
        connect(reply, &QNetworkReply::redirected, reply, [reply, failure, url](const QUrl& target) {
            if (target.scheme() != QLatin1String("https")) {
                *failure = insecureRedirect(target, QStringLiteral("The update at %1").arg(url.toDisplayString()));
                reply->abort();
            }
        });
        connect(reply, &QNetworkReply::readyRead, reply, [reply, body, failure, limit] {
            *body += reply->read(limit + 1 - body->size());
            if (body->size() > limit) {
                *failure = QStringLiteral("The update is longer than %1 bytes.").arg(limit);
                reply->abort();
            }
        });
        connect(reply, &QNetworkReply::finished, this, [reply, body, failure, done, url] {
            reply->deleteLater();
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (failure->isEmpty() && reply->error() == QNetworkReply::InsecureRedirectError)
                *failure = insecureRedirect(
                    refusedRedirectTarget(reply), QStringLiteral("The update at %1").arg(url.toDisplayString()));
            if (failure->isEmpty() && (reply->error() != QNetworkReply::NoError || status != 200))
                *failure = QStringLiteral("The update could not be downloaded from %1.")
                               .arg(reply->url().toDisplayString());
            if (failure->isEmpty())
                *body += reply->readAll();
            done(failure->isEmpty() ? *body : QByteArray(), *failure);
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
    // The private folder of the update being unpacked; empty between updates.
    QString m_updateFolder;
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
