/*
 * Checks appending, file naming and the refusal of foreign files against real files in a temporary
 * folder. The fixture points the trend folder there before each test and puts the default back
 * afterwards, since that setting is shared by the whole process. Results are read with a separate
 * small parser, so a mistake in the tested reader cannot hide one in the writer.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "DisplayQATrendingFile.h"

namespace {

struct Entry {
    QString time;
    QString average;
};

// A missing file or another root gives an empty list, so callers notice it by the entry count.
QList<Entry> readBack(const QString& path, QString* encoding = nullptr)
{
    QList<Entry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    QXmlStreamReader xml(&file);
    // The first token is the start of the document; once it is read, the declared encoding is
    // known.
    xml.readNext();
    if (encoding)
        *encoding = xml.documentEncoding().toString();
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("Trending"))
        return entries;
    while (xml.readNextStartElement()) {
        Entry entry;
        while (xml.readNextStartElement()) {
            // Every other child counts as the average, which suits only files with the two
            // expected elements.
            if (xml.name() == QLatin1String("MeasurementTime"))
                entry.time = xml.readElementText();
            else
                entry.average = xml.readElementText();
        }
        entries << entry;
    }
    return entries;
}

class TrendFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt allows one application object per process, so only the first test creates it. The
        // arguments are static because QCoreApplication keeps referring to them after SetUp() has
        // returned.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "DisplayQATrending_tests";
            static char* argv[] = { name, nullptr };
            new QCoreApplication(argc, argv); // kept for the rest of the run
        }
        // A fatal failure here keeps the test body from running, so nothing is written when there
        // is no temporary folder.
        ASSERT_TRUE(folder.isValid());
        // Only the path is set; the folder does not exist yet, so the first append also has to
        // create it.
        trends = folder.filePath(QStringLiteral("DisplayQATrending"));
        DisplayQATrendingFile::setTrendFolderForTests(trends);
    }
    void TearDown() override { DisplayQATrendingFile::setTrendFolderForTests(QString()); }

    QTemporaryDir folder;
    QString trends;
    // Fixed, with one-digit month, day, hour, minute and second, so the expected text "2015 03 07
    // - 09:05:02" proves the zero padding.
    const QDateTime when { QDate(2015, 3, 7), QTime(9, 5, 2) };
};

} // namespace

TEST_F(TrendFileTest, EachAddAppendsOneMeasurementToAFileCreatedWhenMissing)
{
    ASSERT_TRUE(DisplayQATrendingFile::addMeasurement(QStringLiteral("DELL-1234"), 1.234, when));
    // Sixty seconds later only the minute changes, from 09:05:02 to 09:06:02, and 10.0 shows that
    // both decimals are written even when they are zero.
    ASSERT_TRUE(DisplayQATrendingFile::addMeasurement(QStringLiteral("DELL-1234"), 10.0, when.addSecs(60)));
    QString encoding;
    const QList<Entry> entries = readBack(QDir(trends).filePath(QStringLiteral("DELL-1234.xml")), &encoding);
    EXPECT_EQ(encoding, QStringLiteral("ISO-8859-1"));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].time, QStringLiteral("2015 03 07 - 09:05:02"));
    EXPECT_EQ(entries[0].average, QStringLiteral("1.23"));
    EXPECT_EQ(entries[1].time, QStringLiteral("2015 03 07 - 09:06:02"));
    EXPECT_EQ(entries[1].average, QStringLiteral("10.00"));
}

TEST_F(TrendFileTest, IdentifiersWithSeparatorsStayInsideTheTrendFolder)
{
    // The names become "___escape", "a_b", "__" and "_abs_path". They all differ, so each file
    // must hold exactly one entry.
    for (const char* id : { "../escape", "a/b", "..", "/abs/path" }) {
        SCOPED_TRACE(id);
        const QString path = DisplayQATrendingFile::trendFilePath(QString::fromLatin1(id));
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(trends).absolutePath());
        EXPECT_TRUE(DisplayQATrendingFile::addMeasurement(QString::fromLatin1(id), 2.0, when));
        EXPECT_EQ(readBack(path).size(), 1);
    }
    // Joined unchanged, "../escape" would name this file, one level above the trend folder.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("escape.xml"))));
}

TEST_F(TrendFileTest, AFileWithAnotherRootOrUnreadableIsLeftAsItWas)
{
    // QFile creates no folders, and this test writes its files before an append could make one.
    ASSERT_TRUE(QDir().mkpath(trends));
    const struct {
        const char* id;
        QByteArray content;
    } cases[] = {
        { "other-root", "<?xml version=\"1.0\"?><Other/>" },
        { "not-xml", "no xml at all" },
    };
    // The first content is well-formed XML with the wrong root and the second is no XML, so both
    // ways of failing at the root are covered.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const QString path = DisplayQATrendingFile::trendFilePath(QString::fromLatin1(c.id));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        // Closing flushes the bytes to disk; otherwise the append could meet an empty file and
        // refuse it for the wrong reason.
        file.close();
        EXPECT_FALSE(DisplayQATrendingFile::addMeasurement(QString::fromLatin1(c.id), 1.0, when));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Compares the raw bytes, so even a rewrite with equivalent XML would fail.
        EXPECT_EQ(file.readAll(), c.content);
    }
}
