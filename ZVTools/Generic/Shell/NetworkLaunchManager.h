// A GET whose outcome comes back once, as one boolean signal: true as soon as the address answers
// (redirects followed), false when it fails.
#ifndef VELQUOR_NETWORKLAUNCHMANAGER_H
#define VELQUOR_NETWORKLAUNCHMANAGER_H

#include <QAuthenticator>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;

// Watches one request, following its redirects, and deletes itself once it has reported.
class NetworkLaunchManagerSignalConnector : public QObject {
    Q_OBJECT
public:
    // More redirects than this for one request count as a failure.
    static constexpr int kMostRedirects = 10;

    explicit NetworkLaunchManagerSignalConnector(QNetworkReply* reply);
    ~NetworkLaunchManagerSignalConnector() override;

signals:
    void sgReplyFinished(bool success);

public slots:
    // Also on the first data: that already counts as an answer.
    void onReplyFinished();
    void onReplyError(QNetworkReply::NetworkError code);
    // No credentials are given: the request ends as a failure.
    void onAuthenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator);

private:
    enum class Redirect { None, Followed, Refused };

    void watch(QNetworkReply* reply);
    Redirect followRedirect();
    void report(bool success);

    QPointer<QNetworkReply> m_reply;
    bool m_done = false;
    int m_redirects = 0;
};

class NetworkLaunchManager {
public:
    // The process's manager, made on the first call.
    static QNetworkAccessManager*& sharedNetworkManager();
    // Deletes the manager with its pending requests, which then never report, and puts a new one in
    // its place.
    static void resetNetworkManager(QNetworkAccessManager*& manager);
    // slot is a SLOT() signature taking one bool; it is called once, later.
    static void startRequest(QNetworkAccessManager*& manager, const QString& url, QObject* receiver, const char* slot);
};

#endif
