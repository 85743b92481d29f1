// The printer profile settings: defaults, the ink-limit bounds, the black curve's text form,
// the attribute map and the extra inks the model edits or owns.
#include <gmock/gmock.h>

#include <QMetaObject>

#include <memory>

#include "ColorToolsLogger.h"
#include "KaleonSDKWrapper.h"
#include "LabColorValue.h"
#include "LogLines.h"
#include "LogStream.h"
#include "OptionNameTables.h"
#include "PlusNColorInfo.h"
#include "PrinterOptionTables.h"
#include "ProfileSettingsInfo.h"

using ::testing::ElementsAre;
using ::testing::Pair;

namespace {

// Gives each test fresh option name tables and drops the shared engine wrapper afterwards, so that
// neither carries state from one test into the next.
class ProfileSettingsInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetOptionNameTablesForTests();
        resetPrinterOptionTablesForTests();
    }
    void TearDown() override { KaleonSDKWrapper::resetForTests(); }
};

// Turns a curve into plain number pairs, which compare with == and are printed readably when a
// test fails. The comparison is exact, with no tolerance.
std::vector<std::pair<double, double>> pointsOf(const QList<BlackCoordinate>& curve)
{
    std::vector<std::pair<double, double>> points;
    for (const BlackCoordinate& point : curve)
        points.emplace_back(point.x(), point.y());
    return points;
}

TEST_F(ProfileSettingsInfoTest, AnUnsetWhitePointIsNoBadColour)
{
    // Every loaded measurement file makes settings: their unset white point writes no error line.
    ZVCT::ColorToolsLogger::getInstance();
    // The logger has to exist before its stream can be asked for, hence the getInstance call just
    // above.
    LogStream* colours = ZVCT::ColorToolsLogger::getStream(0);
    ASSERT_NE(colours, nullptr);
    LogLines log;
    colours->attach(&log);
    ProfileSettingsInfo settings;
    settings.setDefaults(true);
    ProfileSettingsInfo read;
    // Covers the other route to an unset white point: a map written from defaults has no
    // coordinates, and reading it must stay quiet as well.
    read.fromAttributeMap(settings.toAttributeMap(), true);
    // Taken before the bad colour is made, so that its line cannot be mixed up with one from the
    // settings.
    const QStringList quiet = log.take();
    EXPECT_TRUE(quiet.isEmpty()) << quiet.join('\n').toStdString();
    EXPECT_EQ(settings.profileWhitePoint().L(), -999.0);
    EXPECT_EQ(read.profileWhitePoint().b(), -999.0);
    // A real bad colour is still told.
    const ZVCT::LabColorValue bad(-999.0, -999.0, -999.0, kZVIlluminantD50, kZVObserver2Degree);
    // The stream outlives this local log, so it is detached before the ASSERT below, which leaves
    // the test when it fails.
    colours->detach(&log);
    const QStringList told = log.take();
    ASSERT_EQ(told.size(), 1);
    // Only the end of the line is compared, which leaves room for whatever the logger puts in
    // front.
    EXPECT_TRUE(told.first().endsWith(QStringLiteral("LabColorValue: bad coordinate value(s) = (-999, -999, -999).")))
        << told.first().toStdString();
}

TEST_F(ProfileSettingsInfoTest, DefaultsOfANewModel)
{
    const ProfileSettingsInfo settings;
    EXPECT_EQ(settings.neutralizeGray(), 0.0);
    EXPECT_EQ(settings.saturation(), 50.0);
    EXPECT_EQ(settings.smoothness(), 50.0);
    EXPECT_EQ(settings.contrast(), 50.0);
    EXPECT_EQ(settings.chromaticAdaptation(), 0);
    EXPECT_EQ(settings.blackType(), 0);
    EXPECT_EQ(settings.blackStart(), 30);
    EXPECT_EQ(settings.blackWidth(), 50);
    EXPECT_EQ(settings.maxBlack(), 100.0);
    EXPECT_EQ(settings.inkLimit(), 300.0);
    EXPECT_EQ(settings.geometry(), 45.0);
    EXPECT_EQ(settings.iccVersion(), 4);
    EXPECT_EQ(settings.bitDepth(), 16);
    EXPECT_TRUE(settings.useIntelligentBlack());
    EXPECT_FALSE(settings.useMaximumBlack);
    // -1 means that no colour space is chosen yet. The ink limit of 300 above is a plain default
    // then, not the upper bound of a space.
    EXPECT_EQ(settings.colorSpace(), -1);
    EXPECT_EQ(settings.blackCurveType(), 4);
    EXPECT_EQ(settings.profileWhitePointType(), 0);
    // -999 in all three coordinates marks an unset white point; it lies far outside the Lab range,
    // so no real colour can be taken for it.
    EXPECT_EQ(settings.profileWhitePoint().L(), -999.0);
    EXPECT_EQ(settings.profileWhitePoint().a(), -999.0);
    EXPECT_EQ(settings.profileWhitePoint().b(), -999.0);
    EXPECT_EQ(settings.aToBTableSize(), 1);
    EXPECT_EQ(settings.bToATableSize(), 1);
    EXPECT_EQ(settings.tableType(), 0);
    EXPECT_EQ(settings.perceptualType(), 0);
    EXPECT_TRUE(settings.embedCxfData());
    EXPECT_TRUE(settings.profileFilename().isEmpty());
    ASSERT_NE(settings.plusNColorInfo(), nullptr);
    EXPECT_EQ(settings.plusNColorInfo()->settingsKeyPrefix(), -1);

    // The black curve is the engine's preset 4 for maximum black 100 and black start 30.
    const QList<BlackCoordinate> preset = KaleonSDKWrapper::instance()->presetBlackCurve(100, 30.0, 4);
    // Without this, two empty curves would compare equal and the check below would prove nothing.
    ASSERT_FALSE(preset.isEmpty());
    EXPECT_EQ(pointsOf(settings.blackCoordinates()), pointsOf(preset));
}

TEST_F(ProfileSettingsInfoTest, SetDefaultsKeepsTheWhitePointUnlessAsked)
{
    ProfileSettingsInfo settings;
    settings.setColorSpace(2);
    settings.setSaturation(80.0);
    // Written straight to the field, which is reachable from outside, so whatever else the model
    // does on a change of black type plays no part here.
    settings.m_blackType = 3;
    settings.setBlackCoordinates({ BlackCoordinate(0.0, 0.0) });
    settings.setEmbedCxfData(false);
    settings.setProfileWhitePointType(1);
    settings.setProfileWhitePoint(ZVCT::LabColorValue(95.5, 1.0, -2.0, kZVIlluminantD50, kZVObserver2Degree));

    settings.setDefaults(false);
    EXPECT_EQ(settings.colorSpace(), -1);
    EXPECT_EQ(settings.inkLimit(), 300.0);
    EXPECT_EQ(settings.saturation(), 50.0);
    EXPECT_EQ(settings.blackType(), 0);
    // The single point set above has given way to the preset curve, which has several.
    EXPECT_GT(settings.blackCoordinates().size(), 1);
    // Embedding survives this call like the white point does, although a new model starts with it
    // switched on.
    EXPECT_FALSE(settings.embedCxfData());
    EXPECT_EQ(settings.profileWhitePointType(), 1);
    EXPECT_EQ(settings.profileWhitePoint().L(), 95.5);

    settings.setDefaults(true);
    EXPECT_EQ(settings.profileWhitePointType(), 0);
    EXPECT_EQ(settings.profileWhitePoint().L(), -999.0);
    EXPECT_EQ(settings.profileWhitePoint().b(), -999.0);
}

TEST_F(ProfileSettingsInfoTest, InkLimitStaysWithinTheColourSpacesBounds)
{
    ProfileSettingsInfo settings;
    settings.setInkLimit(1000.0);
    // With no colour space chosen, 1000 passes, but the lower bound of 120 already holds, as the
    // next step shows.
    EXPECT_EQ(settings.inkLimit(), 1000.0);
    settings.setInkLimit(50.0);
    EXPECT_EQ(settings.inkLimit(), 120.0);

    settings.setColorSpace(1);
    // The limit was 120, which is within bounds, yet it jumps to 400: choosing another space moves
    // the limit to the top of that space instead of only clamping it.
    EXPECT_EQ(settings.inkLimit(), 400.0);
    settings.setInkLimit(450.0);
    EXPECT_EQ(settings.inkLimit(), 400.0);
    settings.setColorSpace(3);
    EXPECT_EQ(settings.inkLimit(), 600.0);
    settings.setInkLimit(550.0);
    settings.setColorSpace(3);
    // Setting the space already held changes nothing, so a limit chosen by the user, 550 here, is
    // not pushed back to 600.
    EXPECT_EQ(settings.inkLimit(), 550.0);
    settings.setColorSpace(0);
    EXPECT_EQ(settings.inkLimit(), 300.0);

    // The chart's signal reaches the slot by name, and is held the same way.
    ASSERT_TRUE(QMetaObject::invokeMethod(&settings, "onInkLimitUpdated", Q_ARG(int, 100)));
    // The slot is found by its name at run time, so renaming it or changing its int parameter
    // would still compile and fail only here. Both sides live in one thread, so the call has
    // finished when it returns.
    EXPECT_EQ(settings.inkLimit(), 120.0);
    settings.onInkLimitUpdated(900);
    // 900 is cut to 300, the bound of colour space 0 chosen above.
    EXPECT_EQ(settings.inkLimit(), 300.0);
}

TEST_F(ProfileSettingsInfoTest, BlackCurveTextForm)
{
    ProfileSettingsInfo settings;
    settings.setBlackCoordinates({ BlackCoordinate(0.0, 0.0), BlackCoordinate(100.0, 85.5) });
    // The form is the point count, two colons, then x,y pairs parted by bars, each number with two
    // decimals.
    EXPECT_EQ(settings.blackCoordinatesToString(), QStringLiteral("2::0.00,0.00|100.00,85.50"));
    settings.setBlackCoordinates({});
    // An empty curve is written as the bare count, without the colons.
    EXPECT_EQ(settings.blackCoordinatesToString(), QStringLiteral("0"));

    struct Case {
        const char* text;
        std::vector<std::pair<double, double>> points;
    };
    // The count guards the whole text: three announced but two present, a count that is no number,
    // or a second pair of colons gives an empty curve. Within an accepted text a missing or
    // unreadable number becomes 0 and the point stays, so "1::5" gives (5, 0) and "2::x,7|," gives
    // (0, 7) and (0, 0).
    const Case cases[] = {
        { "2::0.00,0.00|100.00,85.50", { { 0.0, 0.0 }, { 100.0, 85.5 } } },
        { "3::1,2|3,4", {} },
        { "0", {} },
        { "0::", {} },
        { "1::1,2::3,4", {} },
        { "x::1,2", {} },
        { "1::5", { { 5.0, 0.0 } } },
        { "2::x,7|,", { { 0.0, 7.0 }, { 0.0, 0.0 } } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(pointsOf(ProfileSettingsInfo::blackCoordinatesFromString(QString::fromLatin1(c.text))), c.points)
            << c.text;

    // The preset curve reads back to 2 decimals.
    settings.setDefaults(true);
    const QList<BlackCoordinate> read
        = ProfileSettingsInfo::blackCoordinatesFromString(settings.blackCoordinatesToString());
    const QList<BlackCoordinate> written = settings.blackCoordinates();
    // The sizes must match before the loop, which indexes both lists by the same i.
    ASSERT_EQ(read.size(), written.size());
    for (int i = 0; i < read.size(); ++i) {
        // Rounding to two decimals moves a value by at most half of 0.01.
        EXPECT_NEAR(read[i].x(), written[i].x(), 0.005) << i;
        EXPECT_NEAR(read[i].y(), written[i].y(), 0.005) << i;
    }
}

TEST_F(ProfileSettingsInfoTest, AttributeMapWritesOptionTextsAndAChosenWhitePoint)
{
    ProfileSettingsInfo settings;
    // Option 0 is written as the text Custom, while the white point type is written as a number.
    // No coordinate keys appear, because type 0 means that none is chosen.
    EXPECT_THAT(settings.toAttributeMap().toStdMap(),
        ElementsAre(Pair("PerceptualType", "Custom"), Pair("ProfileWhitePointType", "0"), Pair("TableType", "Custom")));

    // No table option has the number 7, so its text comes out empty below; it is neither refused
    // here nor left out of the map.
    settings.setTableType(7);
    settings.setPerceptualType(2);
    settings.setProfileWhitePointType(1);
    settings.setProfileWhitePoint(ZVCT::LabColorValue(95.5, -0.25, 1.0, kZVIlluminantD50, kZVObserver2Degree));
    EXPECT_THAT(settings.toAttributeMap().toStdMap(),
        ElementsAre(Pair("PerceptualType", "Saturation"), Pair("ProfileWhitePointType", "1"),
            Pair("ProfileWhitePoint_L", "95.5000"), Pair("ProfileWhitePoint_a", "-0.2500"),
            Pair("ProfileWhitePoint_b", "1.0000"), Pair("TableType", "")));
}

TEST_F(ProfileSettingsInfoTest, ReadingAnAttributeMap)
{
    // A deliberately uneven map: the a coordinate is missing, b is no number, and InkLimit is a
    // key that reading does not know.
    const QMap<QString, QString> chosen { { QStringLiteral("ProfileWhitePointType"), QStringLiteral("1") },
        { QStringLiteral("ProfileWhitePoint_L"), QStringLiteral("96") },
        { QStringLiteral("ProfileWhitePoint_b"), QStringLiteral("none") },
        { QStringLiteral("PerceptualType"), QStringLiteral("Colorful") },
        { QStringLiteral("TableType"), QStringLiteral("Optimize Size") },
        { QStringLiteral("ProfileFilename"), QStringLiteral("Press.icc") },
        { QStringLiteral("InkLimit"), QStringLiteral("200") } };

    ProfileSettingsInfo ignoring;
    ignoring.fromAttributeMap(chosen, false);
    // With false only the white point keys are passed over; the options and the file name from the
    // same map are still taken.
    EXPECT_EQ(ignoring.profileWhitePointType(), 0);
    EXPECT_EQ(ignoring.profileWhitePoint().L(), -999.0);
    EXPECT_EQ(ignoring.perceptualType(), 1);
    EXPECT_EQ(ignoring.tableType(), 2);
    EXPECT_EQ(ignoring.profileFilename(), QStringLiteral("Press.icc"));
    // The 200 in the map is ignored, so the ink limit keeps its default.
    EXPECT_EQ(ignoring.inkLimit(), 300.0);

    ProfileSettingsInfo reading;
    reading.fromAttributeMap(chosen, true);
    EXPECT_EQ(reading.profileWhitePointType(), 1);
    EXPECT_EQ(reading.profileWhitePoint().L(), 96.0);
    // An unreadable coordinate leaves the value held before, while L from the same map is taken.
    // One bad text does not cost the others.
    EXPECT_EQ(reading.profileWhitePoint().b(), -999.0);

    // Coordinates count only while a white point is chosen, by this map or before it.
    ProfileSettingsInfo unchosen;
    unchosen.fromAttributeMap({ { QStringLiteral("ProfileWhitePointType"), QStringLiteral("x") },
                                  { QStringLiteral("ProfileWhitePoint_a"), QStringLiteral("2") } },
        true);
    // A type that is no number reads as 0, so the a coordinate next to it is dropped.
    EXPECT_EQ(unchosen.profileWhitePointType(), 0);
    EXPECT_EQ(unchosen.profileWhitePoint().a(), -999.0);
    unchosen.setProfileWhitePointType(2);
    unchosen.fromAttributeMap({ { QStringLiteral("ProfileWhitePoint_a"), QStringLiteral("2") } }, true);
    // The second map has no type key; the type 2 set on the model is enough for the coordinate to
    // count.
    EXPECT_EQ(unchosen.profileWhitePoint().a(), 2.0);

    // Texts of another language, or of no option, read as option 0.
    reading.fromAttributeMap({ { QStringLiteral("PerceptualType"), QStringLiteral("Farbenfroh") },
                                 { QStringLiteral("TableType"), QString() } },
        true);
    // The model held options 1 and 2 from the earlier map, so these zeros show that an unknown
    // text replaces the old choice and does not keep it.
    EXPECT_EQ(reading.perceptualType(), 0);
    EXPECT_EQ(reading.tableType(), 0);
}

TEST_F(ProfileSettingsInfoTest, ExtraInkGenerationIsEditedInTheSet)
{
    ProfileSettingsInfo settings;
    struct Case {
        int given;
        int stored;
    };
    // Too large a number is cut to the highest type, 7 to 3, but a negative one falls back to the
    // default type 2, not to 0.
    for (const Case c : { Case { -5, 2 }, { 7, 3 }, { 0, 0 }, { 3, 3 } }) {
        settings.setPlusNInkGenerationType(2, c.given);
        EXPECT_EQ(settings.plusNInkGenerationType(2), c.stored) << c.given;
        // Read once more from the set itself: the model keeps no copy of its own that could drift
        // apart from it.
        EXPECT_EQ(settings.plusNColorInfo()->plusNColor(2).inkGenerationType, c.stored) << c.given;
    }
    settings.setPlusNPreserveGamut(1, false);
    settings.setPlusNNeutralAmount(1, 20.0);
    settings.setPlusNHueLikeness(4, 75.0);
    EXPECT_FALSE(settings.plusNPreserveGamut(1));
    EXPECT_EQ(settings.plusNNeutralAmount(1), 20.0);
    EXPECT_EQ(settings.plusNHueLikeness(4), 75.0);
    // Ink 4 still has its default, although the same setting was switched off for ink 1.
    EXPECT_TRUE(settings.plusNPreserveGamut(4));

    // Numbers outside 1 to 4 read a default ink and write nothing.
    for (const int ink : { 0, 5 }) {
        settings.setPlusNInkGenerationType(ink, 0);
        settings.setPlusNNeutralAmount(ink, 10.0);
        // The 0 and the 10 written just before do not come back; the defaults 2 and 50 do.
        EXPECT_EQ(settings.plusNInkGenerationType(ink), 2) << ink;
        EXPECT_TRUE(settings.plusNPreserveGamut(ink)) << ink;
        EXPECT_EQ(settings.plusNNeutralAmount(ink), 50.0) << ink;
        EXPECT_EQ(settings.plusNHueLikeness(ink), 50.0) << ink;
    }
    // Ink 1 still has its default type, so the write to number 0 did not slip onto a neighbouring
    // ink.
    EXPECT_EQ(settings.plusNInkGenerationType(1), 2);
}

// A set that tells when it is deleted.
class WatchedSet : public PlusNColorInfo {
public:
    // Keeps a reference to the caller's flag, which therefore has to outlive the set; the
    // destructor writes to it.
    explicit WatchedSet(bool& deleted)
        : m_deleted(deleted)
    {
    }
    ~WatchedSet() override { m_deleted = true; }

private:
    bool& m_deleted;
};

TEST_F(ProfileSettingsInfoTest, TheModelDeletesOnlyTheSetItOwns)
{
    // Declared ahead of the set and the models, so both flags still exist when those are
    // destroyed.
    bool sharedDeleted = false;
    bool ownedDeleted = false;
    WatchedSet shared(sharedDeleted);
    {
        ProfileSettingsInfo settings;
        settings.setPlusNColorInfo(nullptr, true);
        // Handing over null still leaves the model with a set, which the ink getters and setters
        // can then use without a check.
        ASSERT_NE(settings.plusNColorInfo(), nullptr);
        settings.setPlusNColorInfo(&shared, false);
        EXPECT_EQ(settings.plusNColorInfo(), &shared);
    }
    // The model is gone at this point, and the set passed with false was left alone. That set
    // lives on the stack, so deleting it would be an error.
    EXPECT_FALSE(sharedDeleted);

    {
        ProfileSettingsInfo settings;
        auto* owned = new WatchedSet(ownedDeleted);
        settings.setPlusNColorInfo(owned, true);
        // Handing the held set back keeps it.
        settings.setPlusNColorInfo(owned, true);
        // Deleting the old set before storing the new pointer would destroy the very set being
        // handed over, so the same pointer has to be recognised.
        EXPECT_FALSE(ownedDeleted);
        settings.setPlusNInkGenerationType(3, 1);
        // The edit made through the model shows in the set passed in, so the model works on that
        // object and not on a copy.
        EXPECT_EQ(owned->plusNColor(3).inkGenerationType, 1);

        // A copy of the held set replaces it.
        settings.copyPlusNColorInfo(settings.plusNColorInfo());
        EXPECT_TRUE(ownedDeleted);
        // The type 1 set earlier is still there although its set was deleted, so the copy is
        // finished before the old set goes.
        EXPECT_EQ(settings.plusNInkGenerationType(3), 1);

        settings.copyPlusNColorInfo(&shared);
        EXPECT_NE(settings.plusNColorInfo(), &shared);
        // The shared set was never edited, so its default 2 replaces the 1 held until now.
        EXPECT_EQ(settings.plusNInkGenerationType(3), 2);
        settings.copyPlusNColorInfo(nullptr);
        // Copying from null also leaves a set in place.
        EXPECT_NE(settings.plusNColorInfo(), nullptr);
    }
    EXPECT_FALSE(sharedDeleted);
}

} // namespace
