/*
 * Checks CGATSWrapper's own decisions with a recording dialect in place of the real ones. SetUp
 * installs a factory that copies the options of each request into Record and returns a
 * RecordingDialect, which notes the paths it writes and reads in the same Record. The tests drive
 * exportFile, createFile, detectVersion and loadFile, then compare Record, the chart, the log and
 * the files on disk with the expected outcome. The factory and the dialog opener are set through
 * static calls, so they outlast a single wrapper and have to be put back after a test.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QRadioButton>

#include "CGATSDialogTestSupport.h"
#include "CGATSExportOptionsOpener.h"
#include "CGATSOptionsDialog.h"
#include "CGATSTestDialect.h"
#include "CGATSWrapper.h"
#include "LogFileWatch.h"
#include "ModalAnswer.h"
#include "TestChartInfo.h"
#include "WorkflowModel.h"

namespace {

// What the facade asked the version factory for, and what the object it got was asked to do.
struct Record {
    // Heap copies owned by this record, in the order of the requests; the destructor frees them.
    QList<CGATSOptionsInfo*> options;
    QStringList written;
    QStringList read;
    ~Record() { qDeleteAll(options); }
};

// The test dialect, which writes one line naming its version so that an export leaves a file.
class RecordingDialect : public CGATSTestDialect {
public:
    RecordingDialect(Record& record, int version)
        : record(record)
        , version(version)
    {
    }
    bool write(const QString& path, TestChartInfo& chart) override
    {
        record.written << path;
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        out.write(QByteArray("version ") + QByteArray::number(version) + " patches "
            + QByteArray::number(chart.patchCount()) + "\n");
        return true;
    }
    int read(const QString& path, TestChartInfo& chart, CGATSHeaderInfo* header) override
    {
        record.read << path;
        return CGATSTestDialect::read(path, chart, header);
    }
    Record& record;
    int version;
};

class CGATSWrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ExchangeTest::ensureApplication();
        installCGATSExportOptionsDialog();
        WorkflowModel::resetForTests();
        ASSERT_TRUE(folder.isValid());
        // The lambda holds the fixture's this, so TearDown has to take the factory out before the
        // fixture is destroyed.
        CGATSWrapper::setFileFactoryForTests([this](CGATSOptionsInfo& options) -> CGATSFile* {
            // A copy, because the caller's options may be gone or changed by the time a test looks
            // at them.
            auto* copy = new CGATSOptionsInfo;
            *copy = options;
            record.options << copy;
            return new RecordingDialect(record, options.SelectedCGATSVersion);
        });
        // Two patches to begin with; the lab_measurement fixture has three, so the count tells a
        // loaded chart from an untouched one.
        chart.patches() << DialogTest::patch(DialogTest::Spectrum) << DialogTest::patch(DialogTest::Spectrum);
    }
    void TearDown() override
    {
        CGATSWrapper::setFileFactoryForTests({});
        WorkflowModel::resetForTests();
    }
    QString exported() const { return folder.filePath(QStringLiteral("chart.txt")); }

    QTemporaryDir folder;
    Record record;
    TestChartInfo chart;
    CGATSWrapper wrapper;
};

TEST_F(CGATSWrapperTest, FilterChoosesTheWriterWithoutAskingUnlessCustom)
{
    // Letter case does not matter, a filter that names no dialect gets version 0, and Formavex5
    // wins over Custom, so the last case opens no dialog.
    const struct {
        const char* filter;
        int version;
    } cases[] = { { "Formavex5 CGATS(*.txt)", 3 }, { "formavex5 cgats(*.txt)", 3 }, { "Velquor CGATS(*.txt)", 0 },
        { "Text (*.txt)", 0 }, { "Custom Formavex5 CGATS(*.txt)", 3 } };
    for (const auto& c : cases) {
        // Closes a dialog that should not come, so that the test fails on answered() instead of
        // waiting for input.
        ExchangeTest::ModalAnswer noDialog([](QDialog* shown) { shown->reject(); });
        const int before = record.options.size();
        EXPECT_TRUE(wrapper.exportFile(exported(), &chart, QString::fromLatin1(c.filter))) << c.filter;
        EXPECT_FALSE(noDialog.answered()) << c.filter;
        ASSERT_EQ(record.options.size(), before + 1) << c.filter;
        EXPECT_EQ(record.options.last()->SelectedCGATSVersion, c.version) << c.filter;
    }
    QFile out(exported());
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // The five exports went to one path and the file is truncated each time, so only the line of
    // the last case, version 3, is left.
    EXPECT_EQ(out.readAll(), QByteArray("version 3 patches 2\n"));
}

TEST_F(CGATSWrapperTest, CancelledCustomExportWritesNothingAndSucceeds)
{
    ExchangeTest::ModalAnswer cancel([](QDialog* shown) {
        EXPECT_NE(qobject_cast<CGATSOptionsDialog*>(shown), nullptr);
        shown->reject();
    });
    EXPECT_TRUE(wrapper.exportFile(exported(), &chart, QStringLiteral("Custom CGATS(*.txt)")));
    EXPECT_TRUE(cancel.answered());
    EXPECT_TRUE(record.options.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(exported()));
}

TEST_F(CGATSWrapperTest, CustomExportWithoutTheDialogFailsAndWritesNothing)
{
    CGATSWrapper::setExportOptionsOpener({});
    LogFileWatch log;
    ExchangeTest::ModalAnswer noDialog([](QDialog* shown) { shown->accept(); });
    EXPECT_FALSE(wrapper.exportFile(exported(), &chart, QStringLiteral("Custom CGATS(*.txt)")));
    EXPECT_FALSE(noDialog.answered());
    EXPECT_TRUE(record.options.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(exported()));
    EXPECT_TRUE(log.contains(QStringLiteral("No custom export options dialog is installed")));
    installCGATSExportOptionsDialog();
}

TEST_F(CGATSWrapperTest, AcceptedCustomExportWritesTheDialogsChoices)
{
    ExchangeTest::ModalAnswer accept([](QDialog* shown) {
        shown->findChild<QCheckBox*>(QStringLiteral("_idCheckBox"))->setChecked(false);
        shown->findChild<QRadioButton*>(QStringLiteral("_commaRadioButton"))->click();
        shown->accept();
    });
    EXPECT_TRUE(wrapper.exportFile(exported(), &chart, QStringLiteral("Custom CGATS(*.txt)")));
    ASSERT_TRUE(accept.answered());
    ASSERT_EQ(record.options.size(), 1);
    const CGATSOptionsInfo& used = *record.options.first();
    EXPECT_EQ(used.SelectedCGATSVersion, 2);
    // Only the two options switched in the dialog come through as false; the untouched SAMPLE_NAME
    // stays true.
    EXPECT_FALSE(used.WriteSampleID);
    EXPECT_FALSE(used.UsePeriodSeparator);
    EXPECT_TRUE(used.WriteSAMPLE_NAME);
    EXPECT_EQ(record.written, QStringList { exported() });
}

TEST_F(CGATSWrapperTest, OnlyTheWritableDialectsAreMade)
{
    for (int version : { -1, 5, 6, 7 }) {
        // A new watch for each pass, so that errors() holds this version's line alone.
        LogFileWatch log;
        CGATSOptionsInfo options;
        options.SelectedCGATSVersion = version;
        // The test factory would make an object for any number, so null shows that createFile
        // turns these versions down before it asks the factory.
        EXPECT_EQ(wrapper.createFile(options), nullptr) << version;
        EXPECT_EQ(
            log.errors(), QStringList { QStringLiteral("Internal error: unknown CGATS version %1.").arg(version) });
    }
    for (int version = 0; version <= 4; ++version) {
        CGATSOptionsInfo options;
        options.SelectedCGATSVersion = version;
        options.WriteLch = true;
        std::unique_ptr<CGATSFile> made(wrapper.createFile(options));
        EXPECT_NE(made, nullptr) << version;
        EXPECT_EQ(record.options.last()->SelectedCGATSVersion, version);
        EXPECT_TRUE(record.options.last()->WriteLch);
    }
    // No writer: the export fails.
    CGATSWrapper::setFileFactoryForTests([](CGATSOptionsInfo&) -> CGATSFile* { return nullptr; });
    EXPECT_FALSE(wrapper.exportFile(exported(), &chart, QStringLiteral("Velquor CGATS(*.txt)")));
}

TEST_F(CGATSWrapperTest, FirstLineTellsTheOlderDialect)
{
    const struct {
        const char* firstLine;
        int version;
    } cases[] = { { "LGOROWLENGTH\t6", 3 }, { "CGATS.17 with a logo", 3 }, { "lgomcchannel 5", 3 }, { "CGATS.17", 0 },
        { "", 0 } };
    for (const auto& c : cases) {
        // Every file has LGOROWLENGTH in its second line, yet the last two cases expect 0: the
        // first line alone decides.
        const QString path = writeFile(
            folder, QStringLiteral("first.txt"), QByteArray(c.firstLine) + "\nLGOROWLENGTH\t6\nBEGIN_DATA_FORMAT\n");
        EXPECT_EQ(wrapper.detectVersion(path), c.version) << c.firstLine;
    }
    LogFileWatch log;
    const QString missing = folder.filePath(QStringLiteral("missing.txt"));
    EXPECT_EQ(wrapper.detectVersion(missing), -1);
    EXPECT_EQ(wrapper.loadFile(missing, &chart), 2);
    // Two calls, two log lines. The factory is not asked and the chart keeps its two patches.
    EXPECT_EQ(log.errors().count(QStringLiteral("Unable to load file: %1").arg(missing)), 2);
    EXPECT_TRUE(record.options.isEmpty());
    EXPECT_EQ(chart.patchCount(), 2);
}

TEST_F(CGATSWrapperTest, LoadReadsTheFileIntoTheChart)
{
    LogFileWatch log;
    const QString path = QStringLiteral(VELQUOR_TEST_DATA "/lab_measurement.txt");
    EXPECT_EQ(wrapper.loadFile(path, &chart), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("INFO  loading CGATS file: %1").arg(path)));
    ASSERT_EQ(record.options.size(), 1);
    EXPECT_EQ(record.options.first()->SelectedCGATSVersion, 0);
    // The chart held two patches, so three means that the load replaced them; appending would give
    // five.
    EXPECT_EQ(chart.patchCount(), 3);
    EXPECT_EQ(chart.titleString(), QStringLiteral("lab_measurement"));

    const QString older = writeFile(folder, QStringLiteral("older.txt"),
        "LGOROWLENGTH\t3\n" + fixtureText(QStringLiteral("lab_measurement.txt")).toUtf8());
    EXPECT_EQ(wrapper.loadFile(older, &chart), 0);
    EXPECT_EQ(record.options.last()->SelectedCGATSVersion, 3);
}

// The fixture with its lines ending in a lone carriage return.
QByteArray carriageReturnText()
{
    return fixtureText(QStringLiteral("lab_measurement.txt")).toUtf8().replace('\n', '\r');
}

TEST_F(CGATSWrapperTest, CarriageReturnFileIsReadFromItsCopy)
{
    // The process id keeps this name apart from that of another run on the same machine, as the
    // copy goes below the shared temporary folder.
    const QString name = QStringLiteral("cr_%1.txt").arg(QCoreApplication::applicationPid());
    const QString path = writeFile(folder, name, carriageReturnText());
    EXPECT_EQ(wrapper.loadFile(path, &chart), 0);
    // The first read is of the original file; the second is of a copy with the same name in
    // another folder.
    ASSERT_EQ(record.read.size(), 2);
    EXPECT_EQ(record.read.first(), path);
    const QFileInfo copy(record.read.last());
    EXPECT_EQ(copy.fileName(), name);
    // The added slash keeps a sibling folder from passing, such as /tmp2 where the temporary
    // folder is /tmp.
    ASSERT_TRUE(copy.absoluteFilePath().startsWith(QDir::tempPath() + QLatin1Char('/')));
    EXPECT_NE(copy.absoluteFilePath(), QFileInfo(path).absoluteFilePath());
    EXPECT_EQ(chart.patchCount(), 3);
    EXPECT_FALSE(copy.absoluteDir().exists()) << "the copy's folder is left behind";
}

} // namespace
