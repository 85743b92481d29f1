// The printer download's driver list from the engine's printer finder, against a print scheduler
// of the test's own: never the machine's.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Management.h"
#include "PrinterDownload.h"
#include "PrivateCups.h"

TEST(PrinterDriverListTest, TheFinderNamesAQueueByItsInfoAndTheListKeepsTheFamily)
{
    PrivateCups cups;
    QString why;
    ASSERT_TRUE(cups.start(&why)) << "no private print scheduler: " << why.toStdString();
    ASSERT_TRUE(cups.addQueue(QStringLiteral("Ferrant5120"), PrivateCups::cmykPostScriptPpd(), &why))
        << why.toStdString();
    ASSERT_TRUE(cups.setQueueInfo(QStringLiteral("Ferrant5120"), QStringLiteral("Ferrant 5120"), &why))
        << why.toStdString();
    ASSERT_TRUE(cups.addQueue(QStringLiteral("OfficeLaser"), PrivateCups::cmykPostScriptPpd(), &why))
        << why.toStdString();

    const QStringList names = findPrinterNames();
    EXPECT_TRUE(names.contains(QStringLiteral("Ferrant 5120"))) << names.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("OfficeLaser"))) << "a queue without info goes by its name";
    Management page;
    EXPECT_EQ(page.drivers(), QStringList { QStringLiteral("Ferrant 5120") });
    EXPECT_EQ(page.driverLabel(), QStringLiteral("Select Printer:"));
}

TEST(PrinterDriverListTest, NoSchedulerGivesNoDriversAndTheMessage)
{
    // A socket nobody listens on: the finder finds nothing and says nothing more.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray before = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", QFile::encodeName(folder.filePath(QStringLiteral("nobody.sock"))));
    EXPECT_TRUE(findPrinterNames().isEmpty());
    Management page;
    EXPECT_TRUE(page.drivers().isEmpty());
    EXPECT_EQ(page.driverLabel(), QStringLiteral("Select Printer:\tNo Morvex Ferrant 5120 print drivers found!"));
    if (before.isEmpty())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", before);
}
