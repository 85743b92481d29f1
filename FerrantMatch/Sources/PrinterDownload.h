// The printer side of a colour-mode download: the attribute page of a network printer read over
// HTTP for its colour-mode names, the raw job sent on the print port, and the installed printers'
// names. Only a validated printer address is ever contacted; errors go to "FerrantLog.txt".
#ifndef VELQUOR_PRINTERDOWNLOAD_H
#define VELQUOR_PRINTERDOWNLOAD_H

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QTcpSocket;

// A host name or IP literal (IPv6 in brackets) with an optional ":port"; nothing else.
bool isValidPrinterAddress(const QString& address);

// The installed printers as the print service shows them (their info text, else the queue name), in
// the engine's order.
QStringList findPrinterNames();

class HTTPHandler : public QObject {
    Q_OBJECT
public:
    // Makes the handler's network access manager; tests hand their own.
    using ManagerFactory = std::function<QNetworkAccessManager*(QObject* parent)>;
    static constexpr int kTimeoutMs = 10000;
    static constexpr qint64 kLargestReply = 1024 * 1024;

    explicit HTTPHandler(QObject* parent = nullptr, const ManagerFactory& factory = {});

    // GET of the query text (path and query) from host: no proxy, no redirect followed, the reply
    // capped. False, sending nothing, for an empty or invalid host.
    bool get(const QString& query, const QString& host);
    void setTimeout(int ms) { m_timeoutMs = ms; }
    // The colour-mode names of an attribute page, and whether it names the CMYK attribute.
    static QStringList parseNames(const QByteArray& body, bool& isCMYK);

signals:
    // Empty with false after any failure, which is also logged.
    void sgDoneParsing(const QStringList& list, bool isCMYK);

private slots:
    void parsePage();

private:
    void fail(const QString& text);

    QNetworkAccessManager* m_manager = nullptr;
    QPointer<QNetworkReply> reply;
    QByteArray m_body;
    bool m_tooLarge = false;
    int m_timeoutMs = kTimeoutMs;
};

class PrintSender : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kPrintPort = 9100;

    explicit PrintSender(quint16 port = kPrintPort, QObject* parent = nullptr);

    // Sends text (as Latin-1) to host. False while a job is under way, for an invalid host or for
    // text that is not Latin-1.
    bool send(const QString& host, const QString& text);
    bool busy() const { return m_busy; }
    quint16 port() const { return m_port; }
    void setTimeouts(int connectMs, int writeMs);

signals:
    // Every byte written and the connection closed; wait is 4000.
    void sgDone(int wait);
    void sgFailed(const QString& reason);

private slots:
    void on__socket_connected();
    void sendDone();
    void onBytesWritten(qint64 bytes);
    void onTimeout();
    void onSocketError();

private:
    void finish(bool ok, const QString& reason = QString());

    QTcpSocket* socket = nullptr;
    QString jobText;
    QByteArray m_bytes;
    qint64 m_written = 0;
    bool m_busy = false;
    quint16 m_port;
    int m_connectMs = 10000;
    int m_writeMs = 30000;
    QTimer m_timer;
};

#endif
