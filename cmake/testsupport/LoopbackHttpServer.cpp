/*
 * Answers HTTP or HTTPS requests on a loopback port with responses a test registers by path. Each
 * accepted connection goes through serve(), which gathers one request head, records its target,
 * looks the path up among the routes and writes the answer. All of this runs in socket signals, so
 * the event loop must turn while a test waits, as waitUntil() lets it. useTls() has to come before
 * the first client connects, since the scheme is chosen as each connection arrives.
 */
#include "LoopbackHttpServer.h"

#include <QFile>
#include <QProcess>
#include <QSharedPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Longest request head a test client sends.
constexpr int kLongestRequestHead = 64 * 1024;

struct TestCertificate {
    bool made = false;
    QString why;
    QSslCertificate certificate;
    QSslKey key;
};

// Made once per test process: a self-signed certificate for 127.0.0.1 with a P-256 key.
const TestCertificate& testCertificate()
{
    // A failure is kept as well: later calls return the same reason without running openssl again.
    static const TestCertificate made = [] {
        TestCertificate result;
        if (!QSslSocket::supportsSsl()) {
            result.why = QStringLiteral("Qt has no TLS here");
            return result;
        }
        // The folder is deleted when this lambda returns, so key and certificate are loaded into
        // memory before then.
        QTemporaryDir folder;
        const QString keyPath = folder.filePath(QStringLiteral("key.pem"));
        const QString certificatePath = folder.filePath(QStringLiteral("certificate.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
            { "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", keyPath,
                "-out", certificatePath, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                "subjectAltName=IP:127.0.0.1" });
        // The wait also fails when openssl cannot be started; errorString() then tells why, while
        // standard error explains a non-zero exit.
        if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit
            || openssl.exitCode() != 0) {
            result.why = QStringLiteral("openssl could not make a certificate: ") + openssl.errorString()
                + QString::fromLocal8Bit(openssl.readAllStandardError());
            return result;
        }
        QFile keyFile(keyPath);
        keyFile.open(QIODevice::ReadOnly);
        result.key = QSslKey(&keyFile, QSsl::Ec);
        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certificatePath);
        if (result.key.isNull() || certificates.isEmpty()) {
            result.why = QStringLiteral("the certificate openssl made could not be read");
            return result;
        }
        result.certificate = certificates.first();
        result.made = true;
        // The default configuration is process-wide, so clients in this process accept the
        // self-signed certificate; a configuration copied from the default earlier does not gain
        // it.
        QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
        trusted.addCaCertificate(result.certificate);
        QSslConfiguration::setDefaultConfiguration(trusted);
        return result;
    }();
    return made;
}

} // namespace

HttpResponse HttpResponse::ok(const QByteArray& body, const QByteArray& contentType)
{
    HttpResponse response;
    response.body = body;
    response.headers.append({ "Content-Type", contentType });
    return response;
}

HttpResponse HttpResponse::withStatus(int status, const QByteArray& reason)
{
    HttpResponse response;
    response.status = status;
    response.reason = reason;
    return response;
}

// Appends without replacing, so a name given twice is sent twice.
HttpResponse& HttpResponse::withHeader(const QByteArray& name, const QByteArray& value)
{
    headers.append(qMakePair(name, value));
    return *this;
}

HttpResponse HttpResponse::redirect(const QString& location, int status)
{
    HttpResponse response;
    response.status = status;
    response.reason = "Found";
    response.headers.append({ "Location", location.toUtf8() });
    return response;
}

// Port 0 lets the system pick a free port, which address() reads back through serverPort().
LoopbackHttpServer::LoopbackHttpServer()
{
    listen(QHostAddress::LocalHost, 0);
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    for (const QPointer<QTcpSocket>& socket : qAsConst(m_open)) {
        if (socket)
            socket->abort();
    }
}

bool LoopbackHttpServer::useTls(QString* why)
{
    const TestCertificate& made = testCertificate();
    if (!made.made) {
        *why = made.why;
        return false;
    }
    m_certificate = made.certificate;
    m_key = made.key;
    m_tls = true;
    return true;
}

// The path goes in last, so an escape such as %20 in it is not taken for a place marker.
QString LoopbackHttpServer::address(const QString& pathAndQuery) const
{
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(serverPort())
        .arg(pathAndQuery);
}

// The path must carry no query, because serve() cuts it off before the lookup; a second response
// for a path replaces the first.
void LoopbackHttpServer::route(const QString& path, const HttpResponse& response)
{
    m_routes.insert(path, response);
}

// "/a?x=1" and "/a?x=2" both count for "/a", and so do requests answered with 404 or not at all.
int LoopbackHttpServer::requestCount(const QString& path) const
{
    int count = 0;
    for (const QString& target : m_requests) {
        if (target.section(QLatin1Char('?'), 0, 0) == path)
            ++count;
    }
    return count;
}

// Entries stay in the list after their socket is deleted, so null pointers and sockets already
// closing are passed over.
int LoopbackHttpServer::openConnectionCount() const
{
    int count = 0;
    for (const QPointer<QTcpSocket>& socket : m_open) {
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            ++count;
    }
    return count;
}

// Counts the connection before any TLS handshake, so one whose handshake fails is included.
void LoopbackHttpServer::incomingConnection(qintptr descriptor)
{
    ++m_connections;
    if (!m_tls) {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        serve(socket);
        return;
    }
    auto* socket = new QSslSocket(this);
    socket->setSocketDescriptor(descriptor);
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    serve(socket);
    socket->startServerEncryption();
}

void LoopbackHttpServer::serve(QTcpSocket* socket)
{
    m_open.append(socket);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    struct Request {
        QByteArray head;
        bool read = false;
    };
    // Shared by every run of the handler below, as a head may arrive in several pieces.
    auto request = QSharedPointer<Request>::create();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
        // One request is answered per connection; whatever follows the first read of a complete
        // head is drained and dropped.
        if (request->read) {
            socket->readAll();
            return;
        }
        request->head.append(socket->readAll());
        if (!request->head.contains("\r\n\r\n")) {
            if (request->head.size() > kLongestRequestHead)
                socket->abort();
            return;
        }
        request->read = true;
        // "GET /a?x=1 HTTP/1.1" gives the target "/a?x=1", recorded whole, while the route looked
        // up is "/a".
        const QList<QByteArray> requestLine = request->head.left(request->head.indexOf("\r\n")).split(' ');
        const QString target = requestLine.size() > 1 ? QString::fromUtf8(requestLine.at(1)) : QString();
        m_requests.append(target);
        HttpResponse response;
        const auto found = m_routes.constFind(target.section(QLatin1Char('?'), 0, 0));
        if (found != m_routes.constEnd()) {
            response = found.value();
        } else {
            response.status = 404;
            response.reason = "Not Found";
            response.body = "not found";
        }
        // The socket stays open, so the client waits until it gives up or the server is destroyed.
        if (response.delivery == HttpResponse::Delivery::NoAnswer)
            return;
        QByteArray answer = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + response.reason + "\r\n";
        for (const auto& header : qAsConst(response.headers))
            answer += header.first + ": " + header.second + "\r\n";
        // Holding declares 1000 bytes more than are sent: a 5-byte body announces 1005, and the
        // client keeps waiting for the rest on an open connection.
        const bool hold = response.delivery == HttpResponse::Delivery::HoldAfterBody;
        answer += "Content-Length: " + QByteArray::number(response.body.size() + (hold ? 1000 : 0)) + "\r\n";
        answer += "Connection: close\r\n\r\n" + response.body;
        socket->write(answer);
        // Closes only after the pending answer has been written, where abort() would discard it.
        if (!hold)
            socket->disconnectFromHost();
    });
}

// Processes events between checks, so a server in the same thread can answer meanwhile; false
// means the time ran out.
bool waitUntil(const std::function<bool()>& condition, int timeoutMilliseconds)
{
    return QTest::qWaitFor(condition, timeoutMilliseconds);
}
