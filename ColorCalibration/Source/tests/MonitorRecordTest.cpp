// What the program keeps of what it left in a monitor: written for the user alone, read back as
// it was, and a file that is no record of this monitor ignored with a line that says so.
#include <gtest/gtest.h>

#include <functional>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "CalibrationFile.h"
#include "CalibrationState.h"
#include "ColorCalibrator.h"
#include "ColorValue.h"
#include "CostlyStartTags.h"
#include "DisplayColorSpace.h"
#include "MonitorRecord.h"
#include "QtTestApplication.h"
#include "SimulatedMonitor.h"
#include "TestFolder.h"

using namespace ColorCalibration;

namespace {

const auto* const app = addQtApplication<QCoreApplication>("OrdvaneColorCalibration_tests");

constexpr int kOwnerOnly = int(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
// The owner's, the group's and the others' bits (Qt adds the current user's beside them).
constexpr int kAnyone = 0x7077;

class MonitorRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        MonitorRecord::setFolder(records());
        ColorCalibrator::getInstance()->attach(&messages);
    }
    void TearDown() override
    {
        ColorCalibrator::getInstance()->detach(&messages);
        MonitorRecord::setFolder(QString());
    }
    QString records() const { return QString::fromStdString(folder.path()) + QStringLiteral("/Monitor Records"); }
    QString file(const QString& name) const { return records() + QLatin1Char('/') + name; }
    bool logged(const QString& text)
    {
        return QTest::qWaitFor([&] { return messages.contains(text); }, 5000);
    }
    // A calibration's state: a colour space, a matrix and tables of the monitor's sizes.
    static void fill(CalibrationState& state)
    {
        state.setColorSpace(ColorCalibrator::CS_SRGB);
        state.colorSpace()->setWhitePoint(CVAL::xyColorValue(std::vector<double> { 0.3127, 0.329 }));
        state.colorSpace()->setGamma(2.2);
        state.colorSpace()->setLuminance(120);
        state.matrix = { 0.9, 0.05, 0.05, 0.02, 0.96, 0.02, 0.01, 0.03, 0.96 };
        for (int c = 0; c < 3; ++c) {
            state.preLut[c].resize(256);
            state.postLut[c].resize(1024);
            for (size_t i = 0; i < 256; ++i)
                state.preLut[c][i] = (unsigned short)(i * 257 - (i ? c : 0));
            for (size_t i = 0; i < 1024; ++i)
                state.postLut[c][i] = (unsigned short)(i * 64 + c);
        }
        state.uniformity = true;
    }

    VelquorTest::TestFolder folder { "monitor-record" };
    calibtest::RecordingMessageObserver messages;
};

TEST_F(MonitorRecordTest, WhatIsKeptReadsBackAsItWasAndIsTheUsersAlone)
{
    const MonitorRecord record(QStringLiteral("SIM2512001 "));
    ASSERT_TRUE(record.isUsable());
    int preset = 0;
    bool uniformity = true;
    // Nothing kept yet: nothing read, and nothing to tell.
    EXPECT_FALSE(record.switches(preset, uniformity));
    CalibrationState none;
    EXPECT_FALSE(record.tables(ColorCalibrator::PRESET_CAL1, none));

    ASSERT_TRUE(record.keepSwitches(ColorCalibrator::PRESET_CAL2, true));
    ASSERT_TRUE(record.switches(preset, uniformity));
    EXPECT_EQ(preset, int(ColorCalibrator::PRESET_CAL2));
    EXPECT_TRUE(uniformity);

    CalibrationState kept;
    fill(kept);
    kept.displayIdentifier = QStringLiteral("the run's own");
    kept.profilePath = QStringLiteral("/home/user/profile.icc");
    ASSERT_TRUE(record.keepTables(ColorCalibrator::PRESET_CAL2, kept));
    // The state keeps its own names.
    EXPECT_EQ(kept.displayIdentifier, QStringLiteral("the run's own"));
    EXPECT_EQ(kept.profilePath, QStringLiteral("/home/user/profile.icc"));
    CalibrationState read;
    ASSERT_TRUE(record.tables(ColorCalibrator::PRESET_CAL2, read));
    EXPECT_EQ(read.matrix, kept.matrix);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(read.preLut[c], kept.preLut[c]) << c;
        EXPECT_EQ(read.postLut[c], kept.postLut[c]) << c;
    }
    // Each preset has tables of its own.
    EXPECT_FALSE(record.tables(ColorCalibrator::PRESET_CAL1, none));

    EXPECT_EQ(int(QFile::permissions(records()) & kAnyone),
        int(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    for (const QString& name : QDir(records()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_EQ(int(QFile::permissions(file(name)) & kAnyone), kOwnerOnly) << name.toStdString();
    // The tables, the switches and the mark that the monitor holds the tables.
    EXPECT_EQ(QDir(records()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    EXPECT_TRUE(record.held(ColorCalibrator::PRESET_CAL2));
    EXPECT_FALSE(record.held(ColorCalibrator::PRESET_CAL1));
}

// The mark stands only beside the very tables it was written for: a record changed behind it, one
// of an earlier build, one whose send was cut short or one put back without it is not held.
TEST_F(MonitorRecordTest, TheHeldMarkNamesTheKeptTablesByteForByte)
{
    const MonitorRecord record(QStringLiteral("SIM2512001"));
    const int preset = ColorCalibrator::PRESET_CAL1;
    CalibrationState kept;
    fill(kept);
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const QString tables = file(QStringLiteral("SIM2512001-preset5.xml"));
    const QString mark = file(QStringLiteral("SIM2512001-preset5-held.txt"));
    auto append = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(bytes);
    };
    const Case cases[] = {
        { "tables written behind the mark", [&] { append(tables, "\n"); } },
        { "a record of an earlier build", [&] { ASSERT_TRUE(QFile::remove(mark)); } },
        { "a send cut short", [&] { ASSERT_TRUE(record.forgetHeld(preset)); } },
        { "a mark of other tables", [&] { append(mark, "x"); } },
        { "a put back without the mark",
            [&] {
                const MonitorRecord::Files files = record.files(preset);
                ASSERT_TRUE(files.hasHeld);
                ASSERT_TRUE(record.restoreFiles(preset, files, false));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(record.keepTables(preset, kept));
        ASSERT_TRUE(record.held(preset));
        c.change();
        EXPECT_FALSE(record.held(preset));
        // Marked again once the program has sent the kept tables.
        ASSERT_TRUE(record.markHeld(preset));
        EXPECT_TRUE(record.held(preset));
    }
    // A put back with the mark brings it back with the tables.
    const MonitorRecord::Files files = record.files(preset);
    ASSERT_TRUE(record.forgetHeld(preset));
    ASSERT_TRUE(record.restoreFiles(preset, files));
    EXPECT_TRUE(record.held(preset));
}

// A switches file is two exact lines; anything else is no record.
TEST_F(MonitorRecordTest, OnlyExactSwitchesAreTaken)
{
    struct Case {
        const char* text;
        bool taken;
        int preset;
        bool uniformity;
    };
    const Case cases[] = {
        { "preset 5\nuniformity 0\n", true, 5, false },
        { "preset 7\nuniformity 1\n", true, 7, true },
        { "preset 4\nuniformity 1\n", false, 0, false },
        { "preset 5\nuniformity 2\n", false, 0, false },
        { "preset 5\nuniformity 1", false, 0, false },
        { "preset 5\nuniformity 1\n\n", false, 0, false },
        { "uniformity 1\npreset 5\n", false, 0, false },
        { "preset  5\nuniformity 1\n", false, 0, false },
        { "", false, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int preset = 0;
        bool uniformity = false;
        EXPECT_EQ(MonitorRecord::parseSwitches(QByteArray(c.text), preset, uniformity), c.taken);
        if (c.taken) {
            EXPECT_EQ(preset, c.preset);
            EXPECT_EQ(uniformity, c.uniformity);
        }
    }
    int preset = 0;
    bool uniformity = false;
    EXPECT_FALSE(
        MonitorRecord::parseSwitches(QByteArray("preset 5\nuniformity 1\n") + QByteArray(64, ' '), preset, uniformity));
}

// A file that is not this monitor's record, or no record at all, is ignored with a line; the
// cancel then falls back on the factory state.
TEST_F(MonitorRecordTest, AForeignOrCorruptRecordIsIgnoredWithALine)
{
    const MonitorRecord record(QStringLiteral("SIM2512001"));
    CalibrationState kept;
    fill(kept);
    ASSERT_TRUE(MonitorRecord(QStringLiteral("OTHER00001")).keepTables(ColorCalibrator::PRESET_CAL1, kept));
    // Another monitor's tables under this monitor's name.
    ASSERT_TRUE(
        QFile::copy(file(QStringLiteral("OTHER00001-preset5.xml")), file(QStringLiteral("SIM2512001-preset5.xml"))));
    CalibrationState read;
    EXPECT_FALSE(record.tables(ColorCalibrator::PRESET_CAL1, read));
    EXPECT_TRUE(logged(QStringLiteral("SIM2512001-preset5.xml' is ignored")));

    // A switches file that grew past any record, and one of other words.
    messages.lines.clear();
    for (const QByteArray& text : { QByteArray(MonitorRecord::kMaxSwitchesSize + 1, 'p'), QByteArray("preset 9\n") }) {
        QFile switches(file(QStringLiteral("SIM2512001-switches.txt")));
        ASSERT_TRUE(switches.open(QIODevice::WriteOnly | QIODevice::Truncate));
        switches.write(text);
        switches.close();
        int preset = 0;
        bool uniformity = false;
        EXPECT_FALSE(record.switches(preset, uniformity));
        EXPECT_TRUE(logged(QStringLiteral("SIM2512001-switches.txt' is ignored")));
        messages.lines.clear();
    }

    // A link where a record should be is no record, whatever it points at.
    ASSERT_TRUE(QFile::remove(file(QStringLiteral("SIM2512001-preset5.xml"))));
    ASSERT_TRUE(
        QFile::link(file(QStringLiteral("OTHER00001-preset5.xml")), file(QStringLiteral("SIM2512001-preset5.xml"))));
    EXPECT_FALSE(record.tables(ColorCalibrator::PRESET_CAL1, read));
    EXPECT_TRUE(logged(QStringLiteral("SIM2512001-preset5.xml' is ignored")));
}

// The monitor's own tables behind a costly subset or with a costly start tag in their body:
// refused from the text, before any parse (the 60,000 declarations are past the record's size as
// well); the same tables written back as they were read again.
TEST_F(MonitorRecordTest, TablesBehindACostlySubsetOrStartTagAreIgnored)
{
    const MonitorRecord record(QStringLiteral("SIM2512001"));
    CalibrationState kept;
    fill(kept);
    ASSERT_TRUE(record.keepTables(ColorCalibrator::PRESET_CAL1, kept));
    const QString path = file(QStringLiteral("SIM2512001-preset5.xml"));
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const std::string tables = in.readAll().toStdString();
    in.close();
    std::vector<VelquorTest::CostlyTag> files;
    for (auto& costly : VelquorTest::costlyMarkup(tables, "Calibration"))
        files.push_back(std::move(costly));
    // The start tags go into the body the reader unscrambles.
    const QString text = QString::fromStdString(tables);
    const int split = text.lastIndexOf(QStringLiteral("?>")) + 3;
    QString body = text.mid(split);
    decrypt(body);
    for (auto& costly : VelquorTest::costlyStartTags(body.toStdString())) {
        QString scrambled = QString::fromStdString(costly.document);
        encrypt(scrambled);
        files.push_back({ costly.what + " in the body", (text.left(split) + scrambled).toStdString(), costly.reason });
    }
    for (const auto& costly : files) {
        SCOPED_TRACE(costly.what);
        messages.lines.clear();
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(QByteArray::fromStdString(costly.document));
        out.close();
        CalibrationState read;
        EXPECT_FALSE(record.tables(ColorCalibrator::PRESET_CAL1, read));
        if (QFileInfo(path).size() <= MonitorRecord::kMaxTablesSize) {
            EXPECT_TRUE(logged(QStringLiteral("SIM2512001-preset5.xml' is ignored")));
            EXPECT_TRUE(logged(QString::fromStdString(costly.reason)));
        }
    }
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(QByteArray::fromStdString(tables));
    out.close();
    CalibrationState read;
    EXPECT_TRUE(record.tables(ColorCalibrator::PRESET_CAL1, read));
}

// A serial that could reach out of the folder names no file: nothing is read or kept.
TEST_F(MonitorRecordTest, ASerialThatCannotNameAFileKeepsNothing)
{
    for (const char* serial : { "../escape", "a/b", "", "  ", ".hidden", "name with spaces" }) {
        SCOPED_TRACE(serial);
        const MonitorRecord record(QString::fromLatin1(serial));
        EXPECT_FALSE(record.isUsable());
        EXPECT_FALSE(record.keepSwitches(ColorCalibrator::PRESET_CAL1, false));
    }
    EXPECT_FALSE(QFileInfo::exists(records()));
    // Without a folder the program keeps nothing either.
    MonitorRecord::setFolder(QString());
    EXPECT_FALSE(MonitorRecord(QStringLiteral("SIM2512001")).isUsable());
}

} // namespace
