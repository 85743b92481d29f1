// The colour source that shows test colours through a monitor's uniformity compensation, against a
// recording stand-in of the monitor calibration library.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>

#include "ColorCalibrator.h"
#include "Customization.h"
#include "LogFileWatch.h"
#include "QtTestApplication.h"
#include "UniformityColorSource.h"

namespace {

// As a namespace-scope initialiser this runs before main, ahead of the tests that create QColor
// values and the colour source.
const auto* const application = addQtApplication<QApplication>("DisplayPages_tests");

// Each override writes its call as a line of text, so a test can compare the whole sequence at
// once, and one chosen line can be made to fail by putting the same text in refused.
class RecordingCalibrator : public UniformityCalibrator {
public:
    // The bool is formatted as a number, so the recorded text is setUniformity(0) or
    // setUniformity(1). Expected lists and refused must use that spelling.
    bool setUniformity(bool on) override { return note(QStringLiteral("setUniformity(%1)").arg(on)); }
    bool uniformityStart() override { return note("start"); }
    bool uniformitySetGridSize(unsigned long rows, unsigned long columns) override
    {
        return note(QStringLiteral("grid %1x%2").arg(rows).arg(columns));
    }
    bool uniformityDeviceGridSize(unsigned long& rows, unsigned long& columns) override
    {
        rows = deviceRows;
        columns = deviceColumns;
        return note("device grid");
    }
    // The table is stored before the refusal is decided, so a refused scaling call still replaces
    // what the previous colour left there.
    bool uniformitySetScaling(const std::vector<unsigned short>& values) override
    {
        table = values;
        return note("scaling");
    }
    bool uniformitySave() override { return note("save"); }

    // A refused call is recorded too, and is therefore the last entry if the source stops at it.
    bool note(const QString& call)
    {
        calls << call;
        return call != refused;
    }
    QStringList calls;
    std::vector<unsigned short> table;
    unsigned long deviceRows = 2, deviceColumns = 3;
    QString refused;
};

// The calibrator source is static and outlives a test, while its lambda points into this fixture.
// TearDown has to clear it, or a later caller would be given the address of a destroyed member.
class UniformityColorSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UniformityColorSource::setCalibratorSource([this] { return &library; });
    }
    void TearDown() override { UniformityColorSource::setCalibratorSource({}); }

    RecordingCalibrator library;
    UniformityColorSource source;
};

} // namespace

TEST_F(UniformityColorSourceTest, PaintsWhiteAndScalesEveryCompensationCell)
{
    struct Case {
        QColor requested;
        QColor painted;
        unsigned short gains[3];
    };
    // The gain is the channel's share of 8191 with the fraction cut off: 128 / 255 * 8191 is
    // 4111.56 and becomes 4111. Black is the exception: it is painted as black with full gains,
    // not as white with zero gains.
    const Case cases[] = {
        { QColor(128, 128, 128), Qt::white, { 4111, 4111, 4111 } },
        { QColor(255, 0, 0), Qt::white, { 8191, 0, 0 } },
        { QColor(0, 0, 0), Qt::black, { 8191, 8191, 8191 } },
    };
    for (const Case& c : cases) {
        library.calls.clear();
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        QColor painted;
        ASSERT_TRUE(source.colorForPatch(c.requested, painted));
        EXPECT_EQ(painted, c.painted);
        ASSERT_EQ(library.table.size(), 2u * 3u * 3u);
        // The table is interleaved, three values per cell, so i % 3 picks the channel. A 2 by 3
        // grid gives 18 entries.
        for (size_t i = 0; i < library.table.size(); ++i)
            EXPECT_EQ(library.table[i], c.gains[i % 3]) << c.requested.name().toStdString() << " " << i;
        // The order is part of the contract: compensation goes off before the table is changed and
        // comes back on after the save. The table is sized from the grid the device reports, not
        // from the 1x1 that was set.
        EXPECT_EQ(library.calls,
            (QStringList { "setUniformity(0)", "start", "grid 1x1", "device grid", "scaling", "save", "setUniformity(1)" }));
        EXPECT_TRUE(log.contains(QStringLiteral("Uniformity Color Value sent is %1\t%2\t%3")
                                     .arg(c.gains[0])
                                     .arg(c.gains[1])
                                     .arg(c.gains[2])));
    }
    EXPECT_EQ(UniformityColorSource::deviceRows(), 2u);
    // The grid is asked for again with each colour, so a changed device takes effect without a new
    // source: 8 * 8 * 3 is 192.
    library.deviceRows = library.deviceColumns = 8;
    QColor painted;
    ASSERT_TRUE(source.colorForPatch(QColor(10, 20, 30), painted));
    EXPECT_EQ(library.table.size(), 192u);
}

TEST_F(UniformityColorSourceTest, ARefusedCallIsLoggedAndEndsTheColour)
{
    for (const char* refused : { "scaling", "setUniformity(0)", "save" }) {
        // Clearing the list makes last() below refer to this round's calls.
        library.calls.clear();
        library.refused = refused;
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        QColor painted;
        EXPECT_FALSE(source.colorForPatch(QColor(200, 10, 10), painted)) << refused;
        // The screen is painted white all the same.
        EXPECT_EQ(painted, QColor(Qt::white));
        // A failed step must not be followed by switching compensation back on.
        EXPECT_NE(library.calls.last(), "setUniformity(1)");
        // While sending a colour, the failed switch is logged with the word false; the direct call
        // to setUniformityEnabled further down logs it with 0.
        const QString expected = QString(refused) == "scaling" ? "uniformitySetScaling failed."
            : QString(refused) == "save"                       ? "uniformitySave failed."
                                                               : "setUniformity(false) failed.";
        EXPECT_TRUE(log.contains(expected)) << log.added().toStdString();
    }
    library.refused = "setUniformity(0)";
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    EXPECT_FALSE(source.setUniformityEnabled(false));
    EXPECT_TRUE(log.contains("setUniformity(0) failed."));

    // Without the library nothing is sent.
    UniformityColorSource::setCalibratorSource({});
    QColor painted;
    EXPECT_FALSE(source.colorForPatch(QColor(1, 2, 3), painted));
    EXPECT_TRUE(log.contains("ColorCalibrator failed to get instance."));
}

// Through the real library: without a monitor the facade refuses, and says why in its own log.
TEST(UniformityColorSourceLibrary, TheFacadeAnswersWithoutAMonitor)
{
    // The observer lives on this test's stack while the library instance is shared, so it has to
    // be detached before the test returns.
    class Lines : public ColorCalibration::IMessageObserver {
    public:
        void update(const std::string& text) override { lines << QString::fromStdString(text); }
        void statusUpdate(int) override { }
        QStringList lines;
    } library;
    ColorCalibration::ColorCalibrator::getInstance()->attach(&library);
    // This test has no fixture, so it installs the source itself and clears it again at the end.
    UniformityColorSource::setCalibratorSource(UniformityColorSource::libraryCalibrator());
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    UniformityColorSource source;
    QColor painted;
    EXPECT_FALSE(source.colorForPatch(QColor(10, 20, 30), painted));
    // An instance was found, but its first step was refused. The two log checks tell this case
    // from a library that is absent.
    EXPECT_TRUE(log.contains("setUniformity(false) failed."));
    EXPECT_FALSE(log.contains("ColorCalibrator failed to get instance."));
    EXPECT_EQ(library.lines.filter("Current display is not set.").size(), 1) << library.lines.join('\n').toStdString();
    ColorCalibration::ColorCalibrator::getInstance()->detach(&library);
    UniformityColorSource::setCalibratorSource({});
}

namespace {

// An edition that sends offsets instead of gains and may show black through the compensation.
class OffsetEdition : public Customization {
public:
    explicit OffsetEdition(bool blackThroughCompensation)
        : m_black(blackThroughCompensation)
    {
    }
    bool useUniformityOffsetScaling() const override { return true; }
    bool isBlackShownThroughUniformity() const override { return m_black; }

private:
    bool m_black;
};

} // namespace

// An offset is the channel's share minus one, times 128, cut towards zero: 255 gives 0, 0 gives
// -128, and 128 gives -63.75, which becomes -63. Black is painted black with zero offsets unless
// the edition shows it through the compensation; then white is painted with -128 in each channel.
TEST_F(UniformityColorSourceTest, TheOffsetFormSendsSignedStepsOfOneHundredTwentyEighth)
{
    // A failed ASSERT leaves the test at once. The destructor still runs then, so the edition does
    // not leak into other tests.
    struct EditionBack {
        ~EditionBack() { Customization::resetForTests(); }
    } editionBack;
    struct Case {
        bool blackThroughCompensation;
        QColor requested;
        QColor painted;
        unsigned short values[3];
    };
    // -64 is 65472, -63 is 65473, -128 is 65408 as 16-bit two's complement.
    const Case cases[] = {
        { false, QColor(128, 128, 128), Qt::white, { 65473, 65473, 65473 } },
        { false, QColor(255, 0, 255), Qt::white, { 0, 65408, 0 } },
        { false, QColor(0, 0, 0), Qt::black, { 0, 0, 0 } },
        { true, QColor(0, 0, 0), Qt::white, { 65408, 65408, 65408 } },
    };
    for (const Case& c : cases) {
        // The same source object serves all rows, so the edition has to be read for each colour
        // and not remembered from the first one.
        Customization::setInstanceForTests(new OffsetEdition(c.blackThroughCompensation));
        QColor painted;
        ASSERT_TRUE(source.colorForPatch(c.requested, painted));
        EXPECT_EQ(painted, c.painted) << c.requested.name().toStdString();
        ASSERT_EQ(library.table.size(), 2u * 3u * 3u);
        for (size_t i = 0; i < library.table.size(); ++i)
            EXPECT_EQ(library.table[i], c.values[i % 3]) << c.requested.name().toStdString() << " " << i;
    }
    // sendColor takes shares from 0 to 1 directly. Exactly 0.5 gives -64, one step away from the
    // -63 of the 8-bit value 128.
    ASSERT_TRUE(source.sendColor(0.5f, 1.0f, 0.0f));
    EXPECT_EQ(library.table[0], 65472);
    EXPECT_EQ(library.table[1], 0);
    EXPECT_EQ(library.table[2], 65408);
}
