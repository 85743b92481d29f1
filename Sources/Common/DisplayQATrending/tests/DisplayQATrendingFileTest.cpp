/*
 * Exercises the static functions of DisplayQATrendingFile against real files: reading a trend,
 * adding and removing entries, deleting the file and turning an identifier into a path. The
 * fixture removes the trend folder before each test, so a test sees just the files it makes
 * itself. Documents are mostly put together by trendDocument and written as raw bytes, and the
 * results are checked both as parsed data and as the bytes left on disk. Two tests also compare
 * the error lines in DisplayLogger.txt. A refused file has to give an empty map and stay
 * unchanged.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "CostlyStartTags.h"
#include "DisplayQATrendingFile.h"
#include "LogFileWatch.h"
#include "WorkspaceUtilities.h"
#include "XmlSafety/XmlSafety.h"

namespace {

using TF = DisplayQATrendingFile;

// The line feed belongs to the constant: the tests compare whole files and file starts with it,
// and the bound test inserts its comment at exactly this offset.
const QByteArray kHeader = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";

// Puts the texts into the attributes unescaped, so callers must pass text that is valid inside
// quotes. Values are not checked either, which lets a test write "abc" as a number.
QByteArray trendDocument(const QList<QPair<QByteArray, QByteArray>>& entries)
{
    QByteArray text = kHeader + "<Trending>\n";
    for (const auto& e : entries)
        text += "    <Measurement MeasurementTime=\"" + e.first + "\" AverageDeltaE=\"" + e.second + "\"/>\n";
    return text + "</Trending>\n";
}

// Each costly subset as the first document type, a second one and one inside the root, and each
// costly start tag.
std::vector<VelquorTest::CostlyTag> costlyTrendFiles()
{
    // The markup is built around a document that would read normally on its own, so a refusal can
    // be put down to the added markup.
    return VelquorTest::costlyMarkup(trendDocument({ { "2015 03 07 - 09:00:00", "0.42" } }).toStdString(), "Trending");
}

class TrendFileTest : public ::testing::Test {
protected:
    // Takes the whole folder away, not just the file of one identifier, because some tests check
    // that no file exists or list the folder's files. QFile creates no folders, so write depends
    // on trendFilePath giving a path whose folder exists again.
    void SetUp() override { QDir(WorkspaceUtilities::getDisplayQATrendingFolder()).removeRecursively(); }

    // The return type must stay void, because a failing ASSERT returns from the function without a
    // value. It leaves this helper only, and the calling test goes on. The bytes are flushed when
    // the QFile goes out of scope, before the test reads the path.
    static void write(const QString& id, const QByteArray& bytes)
    {
        QFile out(TF::trendFilePath(id));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    // A file that cannot be opened gives empty bytes, the same as an empty file; where absence
    // matters, the tests ask QFileInfo::exists.
    static QByteArray read(const QString& id)
    {
        QFile in(TF::trendFilePath(id));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    const QString id = QStringLiteral("SN-4711");
    // Four entries on three days: two on the 7th, so that removing a day has to take more than
    // one, and none on the 9th, which serves as the prefix that matches nothing.
    const QByteArray threeDays
        = trendDocument({ { "2015 03 07 - 09:00:00", "0.42" }, { "2015 03 07 - 18:00:00", "0.80" },
            { "2015 03 08 - 10:00:00", "12.50" }, { "2015 03 10 - 10:00:00", "3.00" } });
};

TEST_F(TrendFileTest, ReadGivesEveryTimeStampWithItsValue)
{
    write(id, threeDays);
    const QMap<QString, double> data = TF::readTrendData(id);
    // The count is asserted first because value() gives 0.0 for a missing key rather than failing.
    ASSERT_EQ(data.size(), 4);
    EXPECT_DOUBLE_EQ(data.value(QStringLiteral("2015 03 07 - 09:00:00")), 0.42);
    EXPECT_DOUBLE_EQ(data.value(QStringLiteral("2015 03 08 - 10:00:00")), 12.5);
    EXPECT_DOUBLE_EQ(data.value(QStringLiteral("2015 03 10 - 10:00:00")), 3.0);
}

TEST_F(TrendFileTest, SameSecondCollapsesToTheLaterAndBadNumbersReadAsZero)
{
    // The first two entries share one key, so the map holds two entries for three elements and the
    // later 2.00 replaces 1.00. The text "abc" is no number, yet its time stamp is kept with the
    // value 0.0.
    write(id,
        trendDocument({ { "2015 03 07 - 09:00:00", "1.00" }, { "2015 03 07 - 09:00:00", "2.00" },
            { "2015 03 08 - 09:00:00", "abc" } }));
    const QMap<QString, double> data = TF::readTrendData(id);
    ASSERT_EQ(data.size(), 2);
    // QMap is ordered by key, so first() is the entry of the 7th and last() that of the 8th,
    // whatever their order in the file.
    EXPECT_DOUBLE_EQ(data.first(), 2.0);
    EXPECT_DOUBLE_EQ(data.last(), 0.0);
}

// Files that are not trend documents read as no trend, and neither removal nor anything else
// replaces them.
TEST_F(TrendFileTest, UnreadableFilesGiveNoDataAndAreNeverRewritten)
{
    // Rows that leave out the reason take the one for a document type with a subset; the costly
    // and oversized rows bring their own.
    struct Case {
        const char* name;
        QByteArray bytes;
        bool declarations; // refused from its bytes, for the reason the display log says
        std::string reason = VelquorTest::subsetReason();
    };
    // The truncated row cuts 388 bytes to 194, which still holds the first entry whole and ends
    // inside the second: entries parsed before the error must not be returned.
    const Case cases[] = {
        { "empty", QByteArray(), false },
        { "not xml", "Trending 2015 03 07 0.42", false },
        { "truncated", threeDays.left(threeDays.size() / 2), false },
        { "other root", kHeader + "<Trend><Measurement MeasurementTime=\"2015 03 07 - 09:00:00\"/></Trend>\n", false },
        { "document type",
            kHeader
                + "<!DOCTYPE Trending [<!ENTITY e \"2015\">]>\n"
                  "<Trending><Measurement MeasurementTime=\"&e; 03 07\" AverageDeltaE=\"1\"/></Trending>",
            true },
        { "attribute defaults",
            kHeader
                + "<!DOCTYPE Trending [<!ATTLIST Measurement AverageDeltaE CDATA \"9\">]>\n"
                  "<Trending><Measurement MeasurementTime=\"2015 03 07 - 09:00:00\"/></Trending>",
            true },
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Has to live as long as the list of cases, whose names point into the strings held here.
    const std::vector<VelquorTest::CostlyTag> costly = costlyTrendFiles();
    for (const auto& c : costly)
        all.push_back({ c.what.c_str(), QByteArray::fromStdString(c.document), true, c.reason });
    all.push_back({ "8 MB of wide tags", QByteArray::fromStdString(VelquorTest::withWideTags(threeDays.toStdString())),
        true, "it is larger than 4 MB, more than any trend holds." });
    for (const auto& c : all) {
        SCOPED_TRACE(c.name);
        write(id, c.bytes);
        // Made anew for each case and before the read, so that the lines compared below belong to
        // this case.
        const LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        EXPECT_TRUE(TF::readTrendData(id).isEmpty());
        if (c.declarations) {
            // Compared before the removal below, since a removal that refuses the file logs the
            // same sentence again.
            EXPECT_EQ(log.errors(),
                QStringList {
                    QStringLiteral("The QA trend file SN-4711.xml is not read: ") + QString::fromStdString(c.reason) });
        }
        // An empty prefix matches every entry of a readable file, so it is the removal that would
        // change the most.
        EXPECT_FALSE(TF::removeMeasurements(id, QString()));
        EXPECT_EQ(read(id), c.bytes);
    }
    // The plain file beside them reads.
    write(id, trendDocument({ { "2015 03 07 - 09:00:00", "0.42" } }));
    // The same path gives data again once its bytes are a plain document, so the refusals above
    // came from the content and not from the identifier.
    EXPECT_EQ(TF::readTrendData(id).size(), 1);
}

TEST_F(TrendFileTest, RemovingADayTakesAllItsEntriesAndKeepsTheOthersInOrder)
{
    write(id, threeDays);
    // The prefix is the date alone, so it takes both the 09:00 and the 18:00 entry of the 7th.
    ASSERT_TRUE(TF::removeMeasurements(id, QStringLiteral("2015 03 07")));
    const QByteArray after = read(id);
    EXPECT_TRUE(after.startsWith(kHeader)) << after.constData();
    EXPECT_EQ(TF::readTrendData(id).keys(),
        QStringList({ QStringLiteral("2015 03 08 - 10:00:00"), QStringLiteral("2015 03 10 - 10:00:00") }));
    // The rewritten file keeps one entry to a line with an indent of four spaces.
    EXPECT_TRUE(after.contains("\n    <Measurement ")) << after.constData();
    // The order is checked in the bytes, because the map sorts its keys and would hide a reordered
    // file.
    EXPECT_LT(after.indexOf("2015 03 08"), after.indexOf("2015 03 10"));
}

TEST_F(TrendFileTest, APrefixMatchingNothingLeavesTheFileByteForByte)
{
    write(id, threeDays);
    EXPECT_FALSE(TF::removeMeasurements(id, QStringLiteral("2015 03 09")));
    // One character longer than a complete time stamp: the trailing space counts, so the prefix is
    // not trimmed before it is compared.
    EXPECT_FALSE(TF::removeMeasurements(id, QStringLiteral("2015 03 07 - 09:00:00 ")));
    EXPECT_EQ(read(id), threeDays);
    // A display without a file gives false, and asking must not create one.
    EXPECT_FALSE(TF::removeMeasurements(QStringLiteral("no-such-display"), QString()));
    EXPECT_FALSE(QFileInfo::exists(TF::trendFilePath(QStringLiteral("no-such-display"))));
}

TEST_F(TrendFileTest, AnEmptyPrefixLeavesTheInstructionAndAnEmptyRootThatParses)
{
    write(id, threeDays);
    ASSERT_TRUE(TF::removeMeasurements(id, QString()));
    // Pins the exact bytes: an emptied trend keeps its root element, so the file is still a
    // well-formed document and reads as an empty trend instead of being refused.
    EXPECT_EQ(read(id).toStdString(), (kHeader + "<Trending/>\n").toStdString());
    EXPECT_TRUE(TF::readTrendData(id).isEmpty());
    // A second opinion from a separate parser. The checks above have already run by the time a
    // missing tool marks the test as skipped.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        GTEST_SKIP() << "xmllint is not installed";
    EXPECT_EQ(QProcess::execute(xmllint, { QStringLiteral("--noout"), TF::trendFilePath(id) }), 0);
}

TEST_F(TrendFileTest, DeletingGivesWhetherAFileWasThere)
{
    // The fixture has just cleared the folder, so there is nothing to delete yet.
    EXPECT_FALSE(TF::deleteTrendFile(id));
    write(id, threeDays);
    EXPECT_TRUE(TF::deleteTrendFile(id));
    EXPECT_FALSE(QFileInfo::exists(TF::trendFilePath(id)));
    EXPECT_TRUE(TF::readTrendData(id).isEmpty());
}

TEST_F(TrendFileTest, IdentifiersStayPlainFileNamesInsideTheFolder)
{
    const QString folder = QDir(WorkspaceUtilities::getDisplayQATrendingFolder()).absolutePath();
    // Separators, the backslash, the line feed and leading dots each become an underscore, while
    // spaces and later dots stay. In "../../evil" the two leading dots and the first slash give
    // "___", the next two dots remain, and the second slash gives "_".
    const struct {
        QString id;
        QString name;
    } cases[] = {
        { QStringLiteral("DEL-U2720Q 1234"), QStringLiteral("DEL-U2720Q 1234.xml") },
        { QStringLiteral("iMac 4k"), QStringLiteral("iMac 4k.xml") },
        { QStringLiteral("../../evil"), QStringLiteral("___.._evil.xml") },
        { QStringLiteral("/etc/passwd"), QStringLiteral("_etc_passwd.xml") },
        { QStringLiteral("a\\b\nc"), QStringLiteral("a_b_c.xml") },
        { QStringLiteral(".hidden"), QStringLiteral("_hidden.xml") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        const QFileInfo path(TF::trendFilePath(c.id));
        EXPECT_EQ(path.fileName().toStdString(), c.name.toStdString());
        // The name alone would not show an escape: the folder of the path must also be the trend
        // folder itself.
        EXPECT_EQ(path.absolutePath().toStdString(), folder.toStdString());
    }
}

} // namespace

TEST_F(TrendFileTest, EachAddAppendsOneMeasurementAndAnUnreadableFileIsLeftAlone)
{
    const QDateTime first(QDate(2015, 3, 7), QTime(9, 5, 2));
    // No file exists yet, so the first add has to create it; the second, 60 seconds later, has to
    // keep the first entry.
    ASSERT_TRUE(DisplayQATrendingFile::addMeasurement(QStringLiteral("hw-add"), 1.234, first));
    ASSERT_TRUE(DisplayQATrendingFile::addMeasurement(QStringLiteral("hw-add"), 10.0, first.addSecs(60)));
    const QMap<QString, double> data = DisplayQATrendingFile::readTrendData(QStringLiteral("hw-add"));
    ASSERT_EQ(data.size(), 2);
    // Values are stored with two decimals, so 1.234 comes back as 1.23 and 10.0 stands in the file
    // as "10.00".
    EXPECT_DOUBLE_EQ(data.value(QStringLiteral("2015 03 07 - 09:05:02")), 1.23);
    EXPECT_DOUBLE_EQ(data.value(QStringLiteral("2015 03 07 - 09:06:02")), 10.0);
    QFile written(DisplayQATrendingFile::trendFilePath(QStringLiteral("hw-add")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")) << text.toStdString();
    EXPECT_TRUE(text.contains("AverageDeltaE=\"10.00\"")) << text.toStdString();
    written.close();

    const QString other = DisplayQATrendingFile::trendFilePath(QStringLiteral("hw-other"));
    QFile stranger(other);
    ASSERT_TRUE(stranger.open(QIODevice::WriteOnly));
    // Well-formed XML with a foreign root: adding must refuse it rather than append to it or start
    // a new trend over it.
    stranger.write("<Other/>");
    stranger.close();
    EXPECT_FALSE(DisplayQATrendingFile::addMeasurement(QStringLiteral("hw-other"), 1.0, first));
    ASSERT_TRUE(stranger.open(QIODevice::ReadOnly));
    EXPECT_EQ(stranger.readAll(), QByteArray("<Other/>"));
}

TEST_F(TrendFileTest, AFilePastTheBoundIsSaidKeptByteForByteAndTakesNoEntry)
{
    // Years of history with a long comment: a whole trend document, one byte past the bound.
    QByteArray bytes = threeDays;
    // Stands for the fixed characters of the comment inserted below, ten bytes, so the padding can
    // be worked out from its size.
    const QByteArray comment = "<!--  -->\n";
    // The comment goes after the XML declaration, which must come first in a document. With 388
    // bytes of history and 10 fixed ones, the padding is the bound less 398 plus 1, which makes
    // the file one byte larger than allowed.
    bytes.insert(kHeader.size(),
        "<!-- " + QByteArray(int(TF::kMaxFileSize) - bytes.size() - comment.size() + 1, ' ') + " -->\n");
    ASSERT_EQ(bytes.size(), TF::kMaxFileSize + 1);
    write(id, bytes);
    const QString sentence
        = QStringLiteral("The QA trend file %1 is larger than 4 MB, more than any trend holds. It is "
                         "kept as it is, but its trend is not shown and no measurement can be "
                         "added to it.")
              .arg(QDir::toNativeSeparators(TF::trendFilePath(id)));
    EXPECT_EQ(TF::beyondBoundText(id), sentence);

    const LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    EXPECT_TRUE(TF::readTrendData(id).isEmpty());
    EXPECT_FALSE(TF::addMeasurement(id, 0.5, QDateTime(QDate(2016, 1, 1), QTime(9, 0))));
    EXPECT_FALSE(TF::removeMeasurements(id, QStringLiteral("2015 03 07")));
    // One line for each refused call, in call order. Adding quotes the long sentence meant for the
    // user, while reading and removing log the short one.
    EXPECT_EQ(log.errors(),
        (QStringList { QStringLiteral("The QA trend file SN-4711.xml is not read: it is larger than 4 MB, more than "
                                      "any trend holds."),
            QStringLiteral("No measurement is added: ") + sentence,
            QStringLiteral("The QA trend file SN-4711.xml is not read: it is larger than 4 MB, more than any trend "
                           "holds.") }));
    EXPECT_EQ(read(id), bytes);
    // The list must hold this file alone, so a refused add may not leave a temporary or backup
    // file either.
    EXPECT_EQ(
        QDir(QFileInfo(TF::trendFilePath(id)).absolutePath()).entryList(QDir::Files), QStringList { "SN-4711.xml" })
        << "nothing written beside it";

    // A little shorter, the same history reads and takes the entry.
    bytes.remove(kHeader.size() + 5, 200);
    // The 200 bytes removed are spaces inside the comment, which starts five characters after the
    // declaration. The file is now 199 bytes under the bound, enough for one more entry of about
    // 80 bytes.
    write(id, bytes);
    EXPECT_TRUE(TF::beyondBoundText(id).isEmpty());
    EXPECT_EQ(TF::readTrendData(id).size(), 4);
    EXPECT_TRUE(TF::addMeasurement(id, 0.5, QDateTime(QDate(2016, 1, 1), QTime(9, 0))));
    EXPECT_EQ(TF::readTrendData(id).size(), 5);
}
