#include "Duskwell/Duskwell.h"

#include <QCoreApplication>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <QVersionNumber>

#include "Feed.h"

namespace {

// A feed server that stops sending gives up the check after this long without data.
constexpr int kTransferTimeoutMilliseconds = 15000;
constexpr int kMostRedirects = 10;

// Runs the checks on the thread that initialised the framework.
class Checker : public QObject {
public:
    void setFeed(const QUrl& feed) { m_feed = feed; }
    bool hasFeed() const { return m_feed.isValid(); }

    void setHandler(DuskwellReportHandler handler, void* context)
    {
        m_handler = handler;
        m_context = context;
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
    static QString insecureRedirect(const QUrl& target)
    {
        return QStringLiteral("The feed redirected to %1, which is not an https address.")
            .arg(target.toDisplayString());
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
        if (m_failure.isEmpty() && reply->error() == QNetworkReply::InsecureRedirectError) {
            const QUrl target
                = reply->url().resolved(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
            m_failure = insecureRedirect(target);
        }
        if (m_failure.isEmpty()) {
            if (status >= 400)
                m_failure = QStringLiteral("The feed server answered %1.").arg(status);
            else if (reply->error() != QNetworkReply::NoError)
                m_failure = QStringLiteral("The feed could not be fetched: %1").arg(reply->errorString());
            else if (status != 200)
                m_failure = QStringLiteral("The feed server answered %1.").arg(status);
        }
        if (!m_failure.isEmpty()) {
            report(kDuskwellCheckFailed, Duskwell::Release(), m_failure);
            return;
        }
        m_body += reply->readAll();
        Duskwell::Release newest;
        QString failure;
        if (!Duskwell::readNewestRelease(m_body, &newest, &failure)) {
            report(kDuskwellCheckFailed, Duskwell::Release(), failure);
            return;
        }
        const QString runningText = QCoreApplication::applicationVersion();
        const QVersionNumber running = QVersionNumber::fromString(runningText);
        if (running.isNull()) {
            report(kDuskwellCheckFailed, Duskwell::Release(),
                QStringLiteral("The running program's version \"%1\" is not a version number.").arg(runningText));
            return;
        }
        report(newest.version > running ? kDuskwellUpdateAvailable : kDuskwellUpToDate, newest, QString());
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

void DuskwellResetForTests(void)
{
    delete s_checker;
    s_checker = nullptr;
    s_feedAddress.clear();
}

} // extern "C"
