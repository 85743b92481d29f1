// Small chart-layout and CGATS files that declare or hold more than the readers take are refused
// before their nodes or patches outgrow the file. Each is read once in a child process whose peak
// resident memory is measured, and once here for the message.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

#include "CGATSTestDialect.h"
#include "CGATSVelquorFile.h"
#include "ChildPeakMemory.h"
#include "LogFileWatch.h"
#include "MainLog.h"
#include "ModalAnswer.h"
#include "WorkflowModel.h"
#include "XMLPortavelFile.h"

namespace {

// Reserves the full length first, so megabytes of text are built without repeated reallocation:
// 2000000 copies of the four bytes "<a/>" give 8000000 bytes.
QByteArray repeated(const char* text, int count)
{
    QByteArray out;
    const QByteArray one(text);
    out.reserve(one.size() * count);
    for (int i = 0; i < count; ++i)
        out += one;
    return out;
}

// The page argument is only the opening targetPage tag; the closing tag is added here after the
// patches.
QByteArray layout(const QByteArray& page, const QByteArray& patches)
{
    return "<?xml version=\"1.0\"?>\n<root colorSpace=\"CMYK\">\n<patchSpec patchHeight=\"8\" "
           "patchWidth=\"8\"/>\n<pages>"
        + page + patches + "</targetPage></pages></root>\n";
}

// The announced count and the rows are independent, so a file can promise far more than it holds.
// Rows must end in a newline, because END_DATA follows them directly.
QByteArray cgats(int sets, const QByteArray& rows)
{
    return "CGATS.17\nMEASUREMENT_SOURCE\t\"Filter=no\"\nBEGIN_DATA_FORMAT\nSAMPLE_ID\tLAB_L\tLAB_A\tLAB_B\n"
           "END_DATA_FORMAT\nNUMBER_OF_SETS\t"
        + QByteArray::number(sets) + "\nBEGIN_DATA\n" + rows + "END_DATA\n";
}

class ReaderBoundsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ExchangeTest::ensureApplication();
        WorkflowModel::resetForTests();
        // A fatal failure in SetUp keeps the test body from running without a folder.
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override { WorkflowModel::resetForTests(); }

    QTemporaryDir folder;
};

TEST_F(ReaderBoundsTest, SmallFilesDeclaringHugeSizesAreRefusedInLittleMemory)
{
    const QByteArray page = "<targetPage totalPatches=\"4\" Priority=\"Row\" Rows=\"2\" Columns=\"2\" index=\"1\">";
    const QByteArray cmykPatch = "<patchSpec deviceValues=\"0 0 0 0\"/>";
    // Each case pairs a file with the log text expected for it. Limits come from the readers' own
    // constants, and "+ 1" builds the smallest file past a limit. In the third case 50000 rows
    // times 40000 columns agree with the declared 2000000000, which still fits a 32-bit int, while
    // only two patches follow.
    const struct {
        const char* name;
        bool xml;
        QByteArray content;
        QString error;
    } cases[] = {
        { "8 MB of tiny elements", true, layout(page, repeated("<a/>", 2000000)),
            QStringLiteral("XML file holds more than %1 nodes").arg(XMLPortavelFile::kMaxNodes) },
        { "more patches than a chart takes", true,
            layout("<targetPage totalPatches=\"100001\" Priority=\"Row\" Rows=\"1\" Columns=\"100001\" index=\"1\">",
                repeated("<patchSpec deviceValues=\"0 0 0 0\"/>", XMLPortavelFile::kMaxPatches + 1)),
            QStringLiteral("XML file holds more than %1 patches").arg(XMLPortavelFile::kMaxPatches) },
        { "a page declaring two thousand million patches", true,
            layout("<targetPage totalPatches=\"2000000000\" Priority=\"Row\" Rows=\"50000\" Columns=\"40000\" "
                   "index=\"1\">",
                cmykPatch + cmykPatch),
            QStringLiteral("Unequal patch count in parseChartPage()") },
        { "two thousand million data rows announced", false, cgats(2000000000, "1 50 0 0\n2 60 1 1\n"),
            QStringLiteral("CGATS keyword NUMBER_OF_SETS has the value \"2000000000\"; a whole number from 0 to %1 is "
                           "expected.")
                .arg(CGATSFile::kMaxSets) },
        { "more data rows than a file takes", false,
            cgats(CGATSFile::kMaxSets + 1, repeated("1 50 0 0\n", CGATSFile::kMaxSets + 1)),
            QStringLiteral(
                "CGATS keyword NUMBER_OF_SETS has the value \"%1\"; a whole number from 0 to %2 is expected.")
                .arg(CGATSFile::kMaxSets + 1)
                .arg(CGATSFile::kMaxSets) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps the inputs small, so that large memory use could come only from how they are read.
        ASSERT_LT(c.content.size(), 10 * 1024 * 1024);
        const QString path = writeFile(folder, QStringLiteral("bounded.txt"), c.content);
        const bool xml = c.xml;
        // Gives 1 for a refused file and 0 otherwise, whichever reader is used. Readers are
        // created inside, so the two runs share no reader object.
        const std::function<int()> read = [path, xml] {
            if (xml) {
                XMLPortavelFile reader(TestChartInfo(), mainLog());
                return reader.loadFile(path) ? 0 : 1;
            }
            CGATSVelquorSpectralFile reader;
            CGATSHeaderInfo header;
            QList<ZVCT::Patch> patches;
            return reader.readPatches(path, header, patches) == CGATSFile::ReadFailed ? 1 : 0;
        };

        const ChildPeakMemory run = runInChild(read);
        // The result and the peak say something only if the child ran to its end.
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.result, 1);
        if (kPeakMemoryMeaningful) {
            // The limit is 100 MiB, counted in KiB, about ten times the largest input allowed
            // above.
            EXPECT_LT(run.peakGrowthKiB, 100 * 1024);
        }

        // Created before the second read, whose messages it has to catch; that read runs in this
        // process.
        LogFileWatch log;
        EXPECT_EQ(read(), 1);
        if (!c.error.isEmpty()) {
            EXPECT_TRUE(log.errors().contains(c.error)) << log.added().toStdString();
        }
    }
}

} // namespace
