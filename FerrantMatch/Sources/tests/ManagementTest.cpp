// The printer management page against a loopback printer: the driver filter, the colour-mode
// table from the attribute page, and the confirmed install of a link as a colour mode.
#include "Management.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <lcms2.h>

#include <vector>

#include "PromptService.h"
#include "QtTestApplication.h"

namespace {

const auto* const environment = addQtApplication<QApplication>("LinkWorkflows_tests");

class Answers : public PromptService {
public:
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        texts << text;
        return answer;
    }
    QStringList texts;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
};

template <typename Done> bool waitFor(Done done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

QString writeLink(const QString& file)
{
    cmsHPROFILE h = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(h, 4.3);
    cmsSetDeviceClass(h, cmsSigLinkClass);
    cmsSetColorSpace(h, cmsSigCmykData);
    cmsSetPCS(h, cmsSigCmykData);
    cmsPipeline* lut = cmsPipelineAlloc(nullptr, 4, 4);
    cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr));
    std::vector<cmsUInt16Number> table(81 * 4, 0x8000);
    cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocCLut16bit(nullptr, 3, 4, 4, table.data()));
    cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr));
    cmsWriteTag(h, cmsSigAToB0Tag, lut);
    cmsPipelineFree(lut);
    cmsSaveProfileToFile(h, QFile::encodeName(file).constData());
    cmsCloseProfile(h);
    return file;
}

TEST(ManagementTest, DriversOfTheFamilyOnlyAndTheMessageWithoutThem)
{
    Management some(nullptr, {}, [] {
        return QStringList { "Office Laser", "morvex ferrant 5120 PS", "Ferrant 5120" };
    });
    EXPECT_EQ(some.drivers(), (QStringList { "morvex ferrant 5120 PS", "Ferrant 5120" }));
    EXPECT_EQ(some.driverLabel(), QStringLiteral("Select Printer:"));
    Management none(nullptr, {}, [] { return QStringList(); });
    EXPECT_EQ(none.driverLabel(), QStringLiteral("Select Printer:\tNo Morvex Ferrant 5120 print drivers found!"));
    EXPECT_TRUE(none.printerAddress().isEmpty()) << "no default address";
}

TEST(ManagementTest, TheTableListsThePrintersColourModesAndTheInstallIsConfirmed)
{
    QTcpServer http;
    ASSERT_TRUE(http.listen(QHostAddress::LocalHost, 0));
    QByteArray request;
    QObject::connect(&http, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = http.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, s, [&request, s] {
            request += s->readAll();
            if (!request.contains("\r\n\r\n"))
                return;
            const QByteArray body = "x</value><value syntax=\"name\">Proof A</value><value syntax=\"name\">B</value>";
            s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
                + "\r\nConnection: close\r\n\r\n" + body);
            s->disconnectFromHost();
        });
    });
    QTcpServer sink;
    ASSERT_TRUE(sink.listen(QHostAddress::LocalHost, 0));
    QByteArray job;
    bool closed = false;
    QObject::connect(&sink, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = sink.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, s, [&job, s] { job += s->readAll(); });
        QObject::connect(s, &QTcpSocket::disconnected, s, [&job, &closed, s] {
            job += s->readAll();
            closed = true;
        });
    });
    Answers answers;
    PromptService::setInstance(&answers);
    Management page(nullptr, {}, [] { return QStringList(); }, sink.serverPort());
    page.setPrinterAddress(QStringLiteral("127.0.0.1:%1").arg(http.serverPort()));
    ASSERT_TRUE(waitFor([&] { return page.colorModes().size() == 2; }));
    EXPECT_EQ(page.colorModes(), (QStringList { "Proof A", "B" }));
    EXPECT_TRUE(request.startsWith("GET " + Management::kAttributeQuery.toLatin1() + " HTTP/1.1\r\n"));

    QTemporaryDir dir;
    const QString link = writeLink(QDir(dir.path()).filePath("link.icc"));
    answers.answer = QMessageBox::No;
    EXPECT_FALSE(page.installColorMode(link, QStringLiteral("Press Proof")));
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(answers.texts[0].contains("Press Proof"));
    EXPECT_TRUE(answers.texts[0].contains(QStringLiteral("127.0.0.1:%1").arg(http.serverPort())));
    EXPECT_FALSE(page.installColorMode(link, QStringLiteral("a)(x")));
    EXPECT_EQ(answers.texts.size(), 1) << "a refused name asks nothing";

    answers.answer = QMessageBox::Yes;
    bool done = false;
    QObject::connect(&page.sender(), &PrintSender::sgDone, [&](int) { done = true; });
    ASSERT_TRUE(page.installColorMode(link, QStringLiteral("Press Proof")));
    ASSERT_TRUE(waitFor([&] { return done && closed; }));
    EXPECT_TRUE(job.startsWith("%!\n"));
    EXPECT_EQ(job.count("(Press Proof)"), 2);
    PromptService::setInstance(nullptr);
}

} // namespace
