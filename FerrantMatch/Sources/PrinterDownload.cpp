#include "PrinterDownload.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include "Kaleon/KLPrinter.h"
#include "Kaleon/KLString.h"
#include "Logger.h"
#include "PathUtilities.h"

namespace {

void logError(const QString& location, const QString& text)
{
    Logger::getLogger(QStringLiteral("FerrantLog.txt"))->error(location, text);
}

// Host and port of a valid address.
bool splitAddress(const QString& address, QString& host, int& port)
{
    static const QRegularExpression form(QStringLiteral(
        "\\A(\\[[0-9A-Fa-f:.]+\\]|[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}"
        "[A-Za-z0-9])?)*)(?::([0-9]{1,5}))?\\z"));
    const QRegularExpressionMatch m = form.match(address);
    if (!m.hasMatch() || address.size() > 260)
        return false;
    host = m.captured(1);
    if (host.startsWith(QLatin1Char('['))) {
        host = host.mid(1, host.size() - 2);
        if (QHostAddress(host).protocol() != QAbstractSocket::IPv6Protocol)
            return false;
    }
    port = -1;
    if (!m.captured(2).isEmpty()) {
        bool ok = false;
        port = m.captured(2).toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            return false;
    }
    return true;
}

} // namespace

bool isValidPrinterAddress(const QString& address)
{
    QString host;
    int port = -1;
    return splitAddress(address, host, port);
}

QStringList findPrinterNames()
{
    QStringList names;
    KLStatus status = KL_SUCCESS;
    ZVPrinterFinderRef finder = ZVPrinterFinderObjectCreate(&status);
    if (!finder)
        return names;
    const int count = ZVPrinterFinderGetNumberOfPrinters(finder, &status);
    for (int i = 0; i < count; ++i) {
        // The queue's info text: queue names hold no blanks, the family's name does.
        ZVUniStringRef name = ZVPrinterFinderGetPrinterInfo(finder, i, &status);
        if (name) {
            names << fromZVUniString(name);
            ZVUniStringRelease(name);
        }
    }
    ZVPrinterFinderRelease(finder);
    return names;
}

HTTPHandler::HTTPHandler(QObject* parent, const ManagerFactory& factory)
    : QObject(parent)
    , m_manager(factory ? factory(this) : new QNetworkAccessManager(this))
{
    m_manager->setProxy(QNetworkProxy::NoProxy);
}

void HTTPHandler::fail(const QString& text)
{
    logError(VELQUOR_LOCATION, text);
    emit sgDoneParsing(QStringList(), false);
}

bool HTTPHandler::get(const QString& query, const QString& host)
{
    QString name;
    int port = -1;
    if (host.isEmpty() || !splitAddress(host, name, port)) {
        logError(
            VELQUOR_LOCATION, QStringLiteral("The printer address is not a host name or IP address: %1").arg(host));
        return false;
    }
    const int mark = query.indexOf(QLatin1Char('?'));
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(name, QUrl::StrictMode);
    if (port > 0)
        url.setPort(port);
    url.setPath(mark < 0 ? query : query.left(mark), QUrl::StrictMode);
    if (mark >= 0)
        url.setQuery(QUrlQuery(query.mid(mark + 1)));
    if (!url.isValid()) {
        logError(VELQUOR_LOCATION, QStringLiteral("No valid request for %1").arg(host));
        return false;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(m_timeoutMs);
    m_body.clear();
    m_tooLarge = false;
    reply = m_manager->get(request);
    connect(reply, &QNetworkReply::readyRead, this, [this] {
        if (!reply || m_tooLarge)
            return;
        m_body += reply->readAll();
        if (m_body.size() > kLargestReply) {
            m_tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, &HTTPHandler::parsePage);
    return true;
}

void HTTPHandler::parsePage()
{
    if (!reply)
        return;
    QNetworkReply* done = reply;
    reply = nullptr;
    done->deleteLater();
    if (m_tooLarge) {
        fail(QStringLiteral("The printer's answer is larger than %1 bytes.").arg(kLargestReply));
        return;
    }
    m_body += done->readAll();
    const int status = done->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (done->error() != QNetworkReply::NoError && status == 0) {
        fail(QStringLiteral("The printer did not answer: %1").arg(done->errorString()));
        return;
    }
    if (status != 200) {
        fail(QStringLiteral("The printer answered with HTTP status %1.").arg(status));
        return;
    }
    bool isCMYK = false;
    const QStringList names = parseNames(m_body, isCMYK);
    if (!m_body.contains("</value>")) {
        fail(QStringLiteral("The printer's answer holds no colour modes."));
        return;
    }
    emit sgDoneParsing(names, isCMYK);
}

QStringList HTTPHandler::parseNames(const QByteArray& body, bool& isCMYK)
{
    const int nul = body.indexOf('\0');
    const QString text = QString::fromUtf8(nul >= 0 ? body.left(nul) : body);
    isCMYK = text.contains(QLatin1String("undefined-source-cmyk-text-supported"));
    const QStringList pieces = text.split(QStringLiteral("</value>"));
    QStringList names;
    for (int i = 1; i < pieces.size(); ++i) {
        const QString& piece = pieces[i];
        if (piece.contains(QLatin1String("<value syntax=\"name\">")))
            names << piece.mid(piece.lastIndexOf(QLatin1Char('>')) + 1);
    }
    return names;
}

PrintSender::PrintSender(quint16 port, QObject* parent)
    : QObject(parent)
    , socket(new QTcpSocket(this))
    , m_port(port)
{
    socket->setProxy(QNetworkProxy::NoProxy);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &PrintSender::onTimeout);
    connect(socket, &QTcpSocket::connected, this, &PrintSender::on__socket_connected);
    connect(socket, &QTcpSocket::bytesWritten, this, &PrintSender::onBytesWritten);
    connect(socket, &QTcpSocket::disconnected, this, &PrintSender::sendDone);
    connect(socket, &QAbstractSocket::errorOccurred, this, &PrintSender::onSocketError);
}

void PrintSender::setTimeouts(int connectMs, int writeMs)
{
    m_connectMs = connectMs;
    m_writeMs = writeMs;
}

bool PrintSender::send(const QString& host, const QString& text)
{
    if (m_busy) {
        logError(VELQUOR_LOCATION, QStringLiteral("A colour-mode job is still being sent."));
        return false;
    }
    QString name;
    int port = -1;
    // The job goes to the print port of the printer's host, never to another port.
    if (!splitAddress(host, name, port)) {
        logError(
            VELQUOR_LOCATION, QStringLiteral("The printer address is not a host name or IP address: %1").arg(host));
        return false;
    }
    for (const QChar c : text)
        if (c.unicode() > 0xff) {
            logError(VELQUOR_LOCATION, QStringLiteral("The job holds characters outside Latin-1."));
            return false;
        }
    jobText = text;
    m_bytes = text.toLatin1();
    m_written = 0;
    m_busy = true;
    m_timer.start(m_connectMs);
    socket->connectToHost(name, m_port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    return true;
}

void PrintSender::on__socket_connected()
{
    if (!m_busy)
        return;
    m_timer.start(m_writeMs);
    if (socket->write(m_bytes) != m_bytes.size())
        finish(false, QStringLiteral("The job could not be written: %1").arg(socket->errorString()));
}

void PrintSender::onBytesWritten(qint64 bytes)
{
    m_written += bytes;
    if (!m_busy)
        return;
    // The write timeout runs from the last progress.
    m_timer.start(m_writeMs);
    if (m_written >= m_bytes.size())
        socket->disconnectFromHost();
}

void PrintSender::sendDone()
{
    if (!m_busy)
        return;
    if (m_written >= m_bytes.size())
        finish(true);
    else
        finish(false,
            QStringLiteral("The printer closed the connection after %1 of %2 bytes.")
                .arg(m_written)
                .arg(m_bytes.size()));
}

void PrintSender::onSocketError()
{
    if (!m_busy)
        return;
    // A close by the printer after the whole job is the normal end.
    if (socket->error() == QAbstractSocket::RemoteHostClosedError && m_written >= m_bytes.size())
        return;
    finish(false, QStringLiteral("Sending the job failed: %1").arg(socket->errorString()));
}

void PrintSender::onTimeout()
{
    if (m_busy)
        finish(false, QStringLiteral("The printer did not take the job in time."));
}

void PrintSender::finish(bool ok, const QString& reason)
{
    m_busy = false;
    m_timer.stop();
    if (socket->state() != QAbstractSocket::UnconnectedState)
        socket->abort();
    if (ok) {
        emit sgDone(4000);
        return;
    }
    logError(VELQUOR_LOCATION, reason);
    emit sgFailed(reason);
}
