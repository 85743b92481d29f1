/*
 * Sends a GET and turns its outcome into one boolean signal. startRequest hands the reply to a
 * connector that nobody else holds; its slots follow redirects by swapping in a new reply, and
 * report() emits the result and schedules the connector's deletion. m_done keeps signals that come
 * after the report from causing a second one. When the manager is deleted, its replies go with it
 * and their connectors end silently.
 */
#include "NetworkLaunchManager.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

#include "CheckedConnect.h"

namespace {

// A server that stops sending must not keep the request open for ever.
constexpr int kTransferTimeoutMilliseconds = 30000;

QNetworkRequest requestFor(const QUrl& url)
{
    QNetworkRequest request(url);
    // Redirects are followed here, one by one, so that each counts.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(kTransferTimeoutMilliseconds);
    return request;
}

bool isWebAddress(const QUrl& url)
{
    // QUrl keeps the scheme in lower case, so "HTTPS" in the address passes this exact comparison
    // too.
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

} // namespace

NetworkLaunchManagerSignalConnector::NetworkLaunchManagerSignalConnector(QNetworkReply* reply)
{
    watch(reply);
}

NetworkLaunchManagerSignalConnector::~NetworkLaunchManagerSignalConnector()
{
    // The connector disposes of the reply it watches; the QPointer is null if the manager has
    // already deleted it.
    if (m_reply)
        m_reply->deleteLater();
}

void NetworkLaunchManagerSignalConnector::watch(QNetworkReply* reply)
{
    m_reply = reply;
    // The first of readyRead and finished decides, so a large body need not arrive in full before
    // the outcome is known.
    connect(reply, &QNetworkReply::readyRead, this, &NetworkLaunchManagerSignalConnector::onReplyFinished);
    connect(reply, &QNetworkReply::finished, this, &NetworkLaunchManagerSignalConnector::onReplyFinished);
    connect(reply, &QNetworkReply::errorOccurred, this, &NetworkLaunchManagerSignalConnector::onReplyError);
    // A manager deleted with the request pending takes the reply along; nothing is reported then.
    connect(reply, &QObject::destroyed, this, [this] {
        if (!m_done)
            deleteLater();
    });
}

void NetworkLaunchManagerSignalConnector::onReplyFinished()
{
    // Signals can still arrive between report() and the deferred deletion.
    if (m_done) {
        deleteLater();
        return;
    }
    switch (followRedirect()) {
    case Redirect::Followed:
        return;
    case Redirect::Refused:
        report(false);
        return;
    case Redirect::None:
        break;
    }
    // An error page is data too, but no answer.
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A 200 reports true and a 404 false; a reply without an HTTP status reads as 0 and reports
    // true.
    report(status < 400);
}

void NetworkLaunchManagerSignalConnector::onReplyError(QNetworkReply::NetworkError code)
{
    if (m_done)
        return;
    if (code == QNetworkReply::NoError) {
        const Redirect redirect = followRedirect();
        if (redirect == Redirect::Followed)
            return;
        report(redirect == Redirect::None);
        return;
    }
    report(false);
}

void NetworkLaunchManagerSignalConnector::onAuthenticationRequired(QNetworkReply* reply, QAuthenticator*)
{
    // The signal belongs to the manager, so the connectors of its other requests hear it too; the
    // comparison picks out the one concerned.
    if (reply == m_reply)
        reply->close();
}

NetworkLaunchManagerSignalConnector::Redirect NetworkLaunchManagerSignalConnector::followRedirect()
{
    const QUrl target = m_reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (target.isEmpty())
        return Redirect::None;
    // The target may be relative, such as "/b", so it is resolved against the current address
    // before its scheme is checked.
    const QUrl resolved = m_reply->url().resolved(target);
    // Ten redirects are followed and the eleventh is refused, which ends a redirect loop. A target
    // that is neither http nor https, such as a local file, is refused as well.
    if (m_redirects >= kMostRedirects || !isWebAddress(resolved))
        return Redirect::Refused;
    ++m_redirects;
    // Through the request's own manager: a reset of that manager drops the whole chain.
    QNetworkReply* next = m_reply->manager()->get(requestFor(resolved));
    QNetworkReply* previous = m_reply;
    // Must come before the old reply is dropped: its destroyed signal would otherwise reach this
    // connector with m_done still false and delete it, and the request would never report.
    disconnect(previous, nullptr, this, nullptr);
    previous->deleteLater();
    watch(next);
    return Redirect::Followed;
}

void NetworkLaunchManagerSignalConnector::report(bool success)
{
    // Set before the emit, so that a receiver running a nested event loop cannot bring about a
    // second report.
    m_done = true;
    emit sgReplyFinished(success);
    deleteLater();
}

QNetworkAccessManager*& NetworkLaunchManager::sharedNetworkManager()
{
    // Returned as a reference to the pointer, so that resetNetworkManager can swap the manager for
    // later callers as well.
    static QNetworkAccessManager* manager = new QNetworkAccessManager;
    return manager;
}

void NetworkLaunchManager::resetNetworkManager(QNetworkAccessManager*& manager)
{
    delete manager;
    manager = new QNetworkAccessManager;
}

void NetworkLaunchManager::startRequest(
    QNetworkAccessManager*& manager, const QString& url, QObject* receiver, const char* slot)
{
    // The new manager is stored in the caller's own variable, so later requests share it.
    if (!manager)
        manager = new QNetworkAccessManager;
    QNetworkReply* reply = manager->get(requestFor(QUrl(url)));
    auto* connector = new NetworkLaunchManagerSignalConnector(reply);
    QObject::connect(manager, &QNetworkAccessManager::authenticationRequired, connector,
        &NetworkLaunchManagerSignalConnector::onAuthenticationRequired);
    checkedConnect(connector, SIGNAL(sgReplyFinished(bool)), receiver, slot);
}
