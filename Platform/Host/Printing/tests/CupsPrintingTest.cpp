#include "HostPrinting/CupsPrinting.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cups/cups.h>

#include "PrivateCups.h"
#include "QtPrinters.h"

using namespace HostPrinting;

namespace {

constexpr int kJobMilliseconds = 60000;

class CupsPrintingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        ASSERT_TRUE(m_cups.start(&why)) << "no private print scheduler: " << why.toStdString();
        ASSERT_TRUE(m_cups.addChartQueues(&why)) << why.toStdString();
    }
    PrivateCups m_cups;
};

TEST_F(CupsPrintingTest, ListsTheQueuesAndWhatTheyTake)
{
    QList<PrintQueue> queues;
    QString why;
    ASSERT_TRUE(printQueues(&queues, &why)) << why.toStdString();
    QStringList names;
    for (const PrintQueue& queue : queues)
        names << queue.name;
    names.sort();
    EXPECT_EQ(names, (QStringList { PrivateCups::kCmykQueue, PrivateCups::kRgbQueue }));
    EXPECT_EQ(resolveQueueName(queues, QStringLiteral("chartcmyk")), QLatin1String(PrivateCups::kCmykQueue));
    EXPECT_EQ(resolveQueueName(queues, QStringLiteral("nothing")), QString()) << "no default queue yet";
    ASSERT_TRUE(m_cups.setDefaultQueue(PrivateCups::kRgbQueue, &why)) << why.toStdString();
    ASSERT_TRUE(printQueues(&queues, &why));
    EXPECT_EQ(resolveQueueName(queues, QStringLiteral("nothing")), QLatin1String(PrivateCups::kRgbQueue));

    EXPECT_TRUE(queueAcceptsFormat(PrivateCups::kCmykQueue, "application/postscript", &why)) << why.toStdString();
    EXPECT_FALSE(queueAcceptsFormat(PrivateCups::kRgbQueue, "application/postscript", &why));
    EXPECT_TRUE(queueAcceptsFormat(PrivateCups::kRgbQueue, "application/pdf", &why));
    EXPECT_FALSE(queueAcceptsFormat(QStringLiteral("NoSuchQueue"), "application/pdf", &why));
}

TEST_F(CupsPrintingTest, JobCarriesTheChartOptionsAndReachesTheDeviceUnchanged)
{
    const QByteArray page("%!PS-Adobe-3.0\n%%Title: Chart\n0 0 moveto 72 72 lineto stroke showpage\n");
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("page.ps"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(page);
    }
    QString why;
    const int id = submitPrintJob(PrivateCups::kCmykQueue, file, "application/postscript", QStringLiteral("My chart"),
        chartJobOptions(mediaNameForPageSize(QStringLiteral("A4"), QSizeF())), &why);
    ASSERT_GT(id, 0) << why.toStdString();
    QList<PrivateCups::Job> jobs;
    ASSERT_TRUE(m_cups.waitForEndedJobs(1, kJobMilliseconds, &jobs, &why)) << why.toStdString();
    ASSERT_EQ(jobs.size(), 1);
    const PrivateCups::Job& job = jobs.first();
    EXPECT_EQ(job.id, id);
    EXPECT_EQ(job.state, QStringLiteral("completed"));
    EXPECT_EQ(job.attributes.value(QStringLiteral("job-name")), QStringLiteral("My chart"));
    EXPECT_EQ(job.attributes.value(QStringLiteral("print-scaling")), QStringLiteral("none"));
    EXPECT_EQ(job.attributes.value(QStringLiteral("cm-calibration")), QStringLiteral("true"));
    EXPECT_EQ(job.attributes.value(QStringLiteral("media")), QStringLiteral("iso_a4_210x297mm"));
    EXPECT_EQ(
        job.attributes.value(QStringLiteral("document-format-supplied")), QStringLiteral("application/postscript"));
    EXPECT_EQ(m_cups.jobDocument(id), page);
    QFile device(m_cups.deviceFile(PrivateCups::kCmykQueue));
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    EXPECT_EQ(device.readAll(), page);
}

TEST(CupsPrintingWithoutService, ReportsTheServiceCannotBeReached)
{
    QTemporaryDir folder;
    const QByteArray saved = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", folder.filePath(QStringLiteral("no.sock")).toUtf8());
    cupsSetServer(nullptr);
    QList<PrintQueue> queues;
    QString why;
    EXPECT_FALSE(printQueues(&queues, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_TRUE(queues.isEmpty());
    EXPECT_EQ(submitPrintJob(QStringLiteral("Any"), folder.path(), "application/pdf", QString(), {}, &why), 0);
    if (saved.isNull())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", saved);
    cupsSetServer(nullptr);
}

TEST(CupsMediaNames, FromPpdKeyOrSize)
{
    EXPECT_EQ(mediaNameForPageSize(QStringLiteral("Letter"), QSizeF()), QByteArray("na_letter_8.5x11in"));
    EXPECT_EQ(mediaNameForPageSize(QString(), QSizeF(595.28, 841.89)), QByteArray("iso_a4_210x297mm"));
    EXPECT_EQ(mediaNameForPageSize(QString(), QSizeF()), QByteArray());
}

} // namespace
