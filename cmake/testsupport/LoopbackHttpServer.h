// An HTTP server on 127.0.0.1 for tests, plain or with TLS, answering each request from a table of
// paths. Each connection carries one request and is closed after the answer.
#ifndef VELQUOR_LOOPBACKHTTPSERVER_H
#define VELQUOR_LOOPBACKHTTPSERVER_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>
#include <QTcpServer>

#include <functional>

struct HttpResponse {
    enum class Delivery {
        Complete,
        // Headers and body go out, but the connection stays open as if more were to come.
        HoldAfterBody,
        // The request is read and never answered.
        NoAnswer
    };

    int status = 200;
    QByteArray reason = "OK";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    Delivery delivery = Delivery::Complete;

    static HttpResponse ok(const QByteArray& body, const QByteArray& contentType = "text/html");
    static HttpResponse withStatus(int status, const QByteArray& reason);
    HttpResponse& withHeader(const QByteArray& name, const QByteArray& value);
    static HttpResponse redirect(const QString& location, int status = 302);
};

class LoopbackHttpServer : public QTcpServer {
    Q_OBJECT
public:
    // Listens on a free port of 127.0.0.1.
    LoopbackHttpServer();
    ~LoopbackHttpServer() override;

    // Serves https with a certificate for 127.0.0.1 that the process trusts from then on. False, with
    // the reason, when no certificate could be made (openssl missing) or Qt has no TLS.
    bool useTls(QString* why);

    // scheme://127.0.0.1:port followed by the path (and query).
    QString address(const QString& pathAndQuery) const;
    // The answer for a path (the query is not looked at); other paths get 404.
    void route(const QString& path, const HttpResponse& response);

    // Request targets in arrival order, with their queries.
    QStringList requests() const { return m_requests; }
    int requestCount(const QString& path) const;
    int connectionCount() const { return m_connections; }
    // Connections the client has not closed yet.
    int openConnectionCount() const;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void serve(QTcpSocket* socket);

    bool m_tls = false;
    QSslCertificate m_certificate;
    QSslKey m_key;
    QHash<QString, HttpResponse> m_routes;
    QStringList m_requests;
    int m_connections = 0;
    QList<QPointer<QTcpSocket>> m_open;
};

// Waits, running the event loop, until condition holds or the time is up; returns the condition.
bool waitUntil(const std::function<bool()>& condition, int timeoutMilliseconds = 10000);

#endif
