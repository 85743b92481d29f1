// The colour-mode download against loopback fakes: an HTTP printer answering as told and a raw
// sink that records, refuses, resets or stalls. Nothing but 127.0.0.1 is contacted.
#include "PrinterDownload.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

#include "QtTestApplication.h"

namespace {

const auto* const environment = addQtApplication<QApplication>("LinkWorkflows_tests");

const QString kQuery = QStringLiteral("/get-printer-attributes?requested-attributes=undefined-source-cmyk-text-"
                                      "supported,undefined-source-rgb-text-supported");

// Refuses, and fails the test, for any host but loopback.
class LoopbackOnly : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override
    {
        const QString host = request.url().host();
        EXPECT_TRUE(host == QLatin1String("127.0.0.1") || host == QLatin1String("::1")) << host.toStdString();
        QNetworkRequest checked = request;
        if (host != QLatin1String("127.0.0.1") && host != QLatin1String("::1"))
            checked.setUrl(QUrl(QStringLiteral("http://127.0.0.1:1/")));
        return QNetworkAccessManager::createRequest(op, checked, data);
    }
};

HTTPHandler::ManagerFactory loopbackFactory()
{
    return [](QObject* parent) -> QNetworkAccessManager* { return new LoopbackOnly(parent); };
}

// An HTTP printer: records the request head and answers with what it is told.
struct FakePrinter {
    QTcpServer server;
    QByteArray requestHead;
    QByteArray answer;
    bool silent = false;
    FakePrinter()
    {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket* s = server.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                requestHead += s->readAll();
                if (!requestHead.contains("\r\n\r\n") || silent)
                    return;
                s->write(answer);
                s->disconnectFromHost();
            });
        });
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(server.serverPort()); }
    static QByteArray reply(int status, const QByteArray& body, const QByteArray& extra = QByteArray())
    {
        return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " + QByteArray::number(body.size())
            + "\r\nConnection: close\r\n" + extra + "\r\n" + body;
    }
};

const QByteArray kPage = "<attr name=\"undefined-source-cmyk-text-supported\"><value syntax=\"keyword\">x</value>"
                         "<value syntax=\"name\">Press Proof</value><value syntax=\"name\">Newsprint</value></attr>";

struct Result {
    bool arrived = false;
    QStringList names;
    bool cmyk = false;
};

Result query(FakePrinter& printer, int timeoutMs = 10000)
{
    HTTPHandler handler(nullptr, loopbackFactory());
    handler.setTimeout(timeoutMs);
    Result r;
    QObject::connect(&handler, &HTTPHandler::sgDoneParsing, [&](const QStringList& names, bool cmyk) {
        r.arrived = true;
        r.names = names;
        r.cmyk = cmyk;
    });
    EXPECT_TRUE(handler.get(kQuery, printer.address()));
    QSignalSpy spy(&handler, &HTTPHandler::sgDoneParsing);
    if (!r.arrived)
        spy.wait(timeoutMs + 5000);
    return r;
}

TEST(PrinterDownloadTest, TheAttributeQueryAndItsNames)
{
    FakePrinter printer;
    printer.answer = FakePrinter::reply(200, kPage);
    const Result r = query(printer);
    ASSERT_TRUE(r.arrived);
    EXPECT_TRUE(printer.requestHead.startsWith("GET " + kQuery.toLatin1() + " HTTP/1.1\r\n"))
        << printer.requestHead.toStdString();
    EXPECT_EQ(r.names, (QStringList { "Press Proof", "Newsprint" }));
    EXPECT_TRUE(r.cmyk);
}

TEST(PrinterDownloadTest, FailedAnswersGiveNoNames)
{
    struct Case {
        const char* name;
        QByteArray answer;
        bool silent;
    };
    const Case cases[] = {
        { "status 500", FakePrinter::reply(500, kPage), false },
        { "redirect", FakePrinter::reply(302, kPage, "Location: http://127.0.0.1:1/\r\n"), false },
        { "5 MB", FakePrinter::reply(200, QByteArray(5 * 1024 * 1024, 'x') + kPage), false },
        { "no value end", FakePrinter::reply(200, "<value syntax=\"name\">Only"), false },
        { "no answer", QByteArray(), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePrinter printer;
        printer.answer = c.answer;
        printer.silent = c.silent;
        const Result r = query(printer, 500);
        ASSERT_TRUE(r.arrived);
        EXPECT_TRUE(r.names.isEmpty());
        EXPECT_FALSE(r.cmyk);
    }
}

TEST(PrinterDownloadTest, ParseAndAddresses)
{
    bool cmyk = true;
    EXPECT_EQ(HTTPHandler::parseNames("<value syntax=\"name\">A</value>", cmyk), QStringList());
    EXPECT_FALSE(cmyk);
    EXPECT_EQ(HTTPHandler::parseNames("x</value><value syntax=\"name\">Tail", cmyk), QStringList { "Tail" });
    for (const char* good : { "127.0.0.1", "127.0.0.1:8631", "printer.local", "[::1]:80", "press-2" })
        EXPECT_TRUE(isValidPrinterAddress(QString::fromLatin1(good))) << good;
    for (const char* bad :
        { "", "a/b", "user@host", "host?x", "host#x", "a b", "host:0", "host:70000", "[zz]", "host\n" })
        EXPECT_FALSE(isValidPrinterAddress(QString::fromLatin1(bad))) << bad;
    HTTPHandler handler(nullptr, loopbackFactory());
    EXPECT_FALSE(handler.get(kQuery, QString())) << "no default address";
    EXPECT_EQ(PrintSender().port(), 9100);
}

// A raw sink: records every byte, or refuses, resets after some bytes, or never reads.
struct Sink {
    enum Mode { Record, Reset, Stall };
    QTcpServer server;
    QByteArray received;
    bool closedByPeer = false;
    Sink(Mode mode, int resetAfter = 100)
    {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        if (mode == Stall)
            server.setMaxPendingConnections(1);
        QObject::connect(&server, &QTcpServer::newConnection, [this, mode, resetAfter] {
            QTcpSocket* s = server.nextPendingConnection();
            if (mode == Stall) {
                s->setReadBufferSize(1);
                s->setParent(&server);
                return;
            }
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, mode, resetAfter] {
                received += s->readAll();
                if (mode == Reset && received.size() >= resetAfter)
                    s->abort();
            });
            QObject::connect(s, &QTcpSocket::disconnected, s, [this, s] {
                received += s->readAll();
                closedByPeer = true;
            });
        });
    }
};

struct Sent {
    bool done = false;
    int wait = 0;
    bool failed = false;
};

Sent sendTo(quint16 port, const QString& text, int writeMs = 2000)
{
    PrintSender sender(port);
    sender.setTimeouts(2000, writeMs);
    Sent s;
    QObject::connect(&sender, &PrintSender::sgDone, [&](int wait) {
        s.done = true;
        s.wait = wait;
    });
    QObject::connect(&sender, &PrintSender::sgFailed, [&](const QString&) { s.failed = true; });
    EXPECT_TRUE(sender.send(QStringLiteral("127.0.0.1"), text));
    EXPECT_FALSE(sender.send(QStringLiteral("127.0.0.1"), text)) << "busy";
    QEventLoop loop;
    QObject::connect(&sender, &PrintSender::sgDone, &loop, &QEventLoop::quit);
    QObject::connect(&sender, &PrintSender::sgFailed, &loop, &QEventLoop::quit);
    // A guard against a hang only; the outcome is the signal.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    if (!s.done && !s.failed)
        loop.exec();
    return s;
}

TEST(PrinterDownloadTest, TheJobArrivesWholeThenDone)
{
    Sink sink(Sink::Record);
    QString job = QStringLiteral("%!\n");
    for (int i = 0; i < 256; ++i)
        job += QChar(i);
    const Sent s = sendTo(sink.server.serverPort(), job);
    EXPECT_TRUE(s.done);
    EXPECT_EQ(s.wait, 4000);
    while (!sink.closedByPeer)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(sink.received, job.toLatin1());
}

TEST(PrinterDownloadTest, RefusedResetAndStalledPeersFail)
{
    const QString big(32 * 1024 * 1024, QLatin1Char('x'));
    {
        quint16 closed = 0;
        {
            QTcpServer probe;
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
            closed = probe.serverPort();
        }
        const Sent s = sendTo(closed, QStringLiteral("%!\n"));
        EXPECT_TRUE(s.failed) << "refused";
        EXPECT_FALSE(s.done);
    }
    {
        Sink sink(Sink::Reset, 100);
        const Sent s = sendTo(sink.server.serverPort(), big);
        EXPECT_TRUE(s.failed) << "reset";
        EXPECT_FALSE(s.done);
    }
    {
        Sink sink(Sink::Stall);
        const Sent s = sendTo(sink.server.serverPort(), big, 500);
        EXPECT_TRUE(s.failed) << "stalled";
        EXPECT_FALSE(s.done);
    }
}

} // namespace
