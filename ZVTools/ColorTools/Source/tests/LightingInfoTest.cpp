// The lighting of a printer workflow: the text form of its illuminant with the errors a bad text
// gives, the saved illuminant of an attribute map, and the luminance and black-point choices.
#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "ColorToolsTestSupport.h"
#include "Customization.h"
#include "LightingInfo.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "OptionNameTables.h"
#include "PathUtilities.h"
#include "SpectralColorValue.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Pair;
using namespace ZVCT;

namespace {

using MainLogWatch = LogFileWatch;

// Clears the lighting tables before and after each test, because their content depends on the
// edition in Customization and is kept between uses. Without the clearing afterwards, choices
// built for one edition could show up in the next test.
class LightingInfoTest : public ColorToolsTest {
protected:
    void SetUp() override
    {
        ColorToolsTest::SetUp();
        resetOptionNameTablesForTests();
        resetLightingTablesForTests();
    }
    void TearDown() override
    {
        resetLightingTablesForTests();
        ColorToolsTest::TearDown();
    }
};

// 0.0271234 has more digits than the four decimals of the text form, so the writing has to round:
// sample 2 is 0.0542468 and becomes 0.0542. The last sample is 35 * 0.0271234 = 0.949319.
QVector<double> rampSamples()
{
    QVector<double> samples;
    for (int i = 0; i < 36; ++i)
        samples << 0.0271234 * i;
    return samples;
}

TEST_F(LightingInfoTest, DaylightTextReadsBackToTheSameIlluminant)
{
    LightingInfo lighting;
    lighting.viewIlluminant = ViewingIlluminant(5000.0);
    lighting.viewIlluminant.setName(QStringLiteral("Daylight 5000 K"));
    const QString text = lighting.viewIlluminantToString();
    EXPECT_EQ(text, QStringLiteral("Daylight 5000 K | Daylight Temperature... | 5000.0000"));

    // A null pointer comes in and a new illuminant comes out, which the caller deletes. The text
    // holds only the temperature, so the equal curve shows that it is computed again from that.
    ViewingIlluminant* read = nullptr;
    ASSERT_TRUE(LightingInfo::viewIlluminantFromString(text, read));
    EXPECT_EQ(read->type(), 1);
    EXPECT_EQ(read->colorTemperature(), 5000.0);
    EXPECT_EQ(read->name(), QStringLiteral("Daylight 5000 K"));
    EXPECT_EQ(toStd(read->spectralCurve.coordinates()), toStd(lighting.viewIlluminant.spectralCurve.coordinates()));
    delete read;
}

TEST_F(LightingInfoTest, StandardAndSpectralTextsReadBack)
{
    LightingInfo standard;
    standard.setStandardIlluminant(kZVIlluminantF11);
    EXPECT_EQ(standard.viewIlluminantToString(),
        QStringLiteral("CIE Illuminant F11 | Standard Illuminants | CIE Illuminant F11"));

    LightingInfo spectral;
    spectral.viewIlluminant = ViewingIlluminant(SpectralColorValue(rampSamples(), eCalibrationStandardUnknown));
    spectral.viewIlluminant.setName(QStringLiteral("Booth"));
    EXPECT_TRUE(spectral.viewIlluminantToString().startsWith(
        QStringLiteral("Booth | Saved Measurements... | 0.0000,0.0271,0.0542,")));

    // A curve on other wavelengths is written on those of the text form, so it reads back.
    QVector<double> flat31(31, 0.5);
    LightingInfo narrow;
    narrow.viewIlluminant
        = ViewingIlluminant(SpectralColorValue(flat31, SpectralRange(31, 400.0, 10.0), eCalibrationStandardUnknown));

    // This time the pointer comes in set. It starts as illuminant A so that F11 can only come from
    // the text, and the same pointer goes through all three reads and is deleted once at the end.
    ViewingIlluminant* read = new ViewingIlluminant(kZVIlluminantA);
    ASSERT_TRUE(LightingInfo::viewIlluminantFromString(standard.viewIlluminantToString(), read));
    EXPECT_EQ(read->type(), 0);
    EXPECT_EQ(read->standardIlluminant(), kZVIlluminantF11);
    EXPECT_EQ(read->name(), QStringLiteral("CIE Illuminant F11"));

    ASSERT_TRUE(LightingInfo::viewIlluminantFromString(spectral.viewIlluminantToString(), read));
    EXPECT_EQ(read->type(), 2);
    EXPECT_EQ(read->name(), QStringLiteral("Booth"));
    const QVector<double> samples = read->spectralCurve.coordinates();
    ASSERT_EQ(samples.size(), 36);
    for (int i = 0; i < 36; ++i)
        EXPECT_NEAR(samples.at(i), rampSamples().at(i), 0.00005) << i;

    ASSERT_TRUE(LightingInfo::viewIlluminantFromString(narrow.viewIlluminantToString(), read));
    // 31 samples went in and 36 come back. A flat curve stays flat on the other wavelengths, and
    // 0.5 is written as 0.5000 without loss, so the comparison can be exact.
    EXPECT_EQ(toStd(read->spectralCurve.coordinates()), std::vector<double>(36, 0.5));
    delete read;
}

TEST_F(LightingInfoTest, MalformedTextsAreRefusedAndLeaveTheIlluminant)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // The first two rows have the wrong number of fields, two and four, as the bar in A|B also
    // splits. The rest have three fields but a value that does not fit the kind, or a kind that
    // the reader does not accept.
    const Case cases[] = {
        { "Daylight 5000 K | Daylight Temperature...",
            "Failed to parse: Invalid view illuminant string - Daylight 5000 K | Daylight Temperature..." },
        { "A|B | Standard Illuminants | CIE Illuminant A",
            "Failed to parse: Invalid view illuminant string - A|B | Standard Illuminants | CIE Illuminant A" },
        { "Lamp | Standard Illuminants | CIE Illuminant Q",
            "Failed to parse standard illum type from - CIE Illuminant Q" },
        { "Lamp | Standard Illuminants | ", "Failed to parse standard illum type from - " },
        { "Lamp | Measure... | 1", "Unexpected illuminant type" },
        { "Lamp | Saved Measurements... | ", "Failed to parse spectrals from - " },
        { "Lamp | Saved Measurements... | 0.1,0.2,0.3", "Failed to parse spectrals from - 0.1,0.2,0.3" },
    };
    ViewingIlluminant* const original = new ViewingIlluminant(kZVIlluminantD50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const MainLogWatch mainLog;
        // held is a copy of the pointer, so a replaced illuminant would show as held differing
        // from original. The object serves all the rows, and its own content is checked after the
        // loop.
        ViewingIlluminant* held = original;
        EXPECT_FALSE(LightingInfo::viewIlluminantFromString(QString::fromUtf8(c.text), held));
        EXPECT_EQ(held, original);
        EXPECT_THAT(mainLog.errors(), ElementsAre(QString::fromUtf8(c.error)));
    }
    EXPECT_EQ(original->standardIlluminant(), kZVIlluminantD50);
    delete original;
}

TEST_F(LightingInfoTest, AnUnknownKindNameCountsAsAStandardIlluminant)
{
    ViewingIlluminant* read = nullptr;
    // Normlicht is no kind name the reader knows. It falls back to a standard illuminant, and the
    // third field then decides which one.
    ASSERT_TRUE(LightingInfo::viewIlluminantFromString(QStringLiteral("Lamp | Normlicht | CIE Illuminant A"), read));
    EXPECT_EQ(read->type(), 0);
    EXPECT_EQ(read->standardIlluminant(), kZVIlluminantA);
    EXPECT_EQ(read->name(), QStringLiteral("Lamp"));
    delete read;
}

TEST_F(LightingInfoTest, NamesWithTheFieldSeparatorAreNotStorable)
{
    EXPECT_TRUE(LightingInfo::isStorableIlluminantName(QStringLiteral("Booth D50 (north)")));
    EXPECT_FALSE(LightingInfo::isStorableIlluminantName(QStringLiteral("Booth|north")));

    // Why: such a name makes a text that no longer reads.
    LightingInfo lighting;
    lighting.setStandardIlluminant(kZVIlluminantD65);
    // The text becomes Booth|north | Standard Illuminants | CIE Illuminant D65, four fields
    // instead of three. Setting and writing the name both go through; only reading refuses it, so
    // a name has to be checked beforehand with isStorableIlluminantName().
    lighting.viewIlluminant.setName(QStringLiteral("Booth|north"));
    ViewingIlluminant* read = nullptr;
    EXPECT_FALSE(LightingInfo::viewIlluminantFromString(lighting.viewIlluminantToString(), read));
    EXPECT_EQ(read, nullptr);
}

TEST_F(LightingInfoTest, UndefinedLightingHasNoTextAndNoAttributes)
{
    LightingInfo lighting;
    lighting.setStandardIlluminant(kZVIlluminantD65);
    EXPECT_EQ(lighting.viewIlluminant.name(), QStringLiteral("CIE Illuminant D65"));
    lighting.reset();
    EXPECT_EQ(lighting.viewIlluminant.type(), -1);
    EXPECT_THAT(lighting.toAttributeMap().toStdMap(), IsEmpty());

    // Created after the reset, so that it watches the writing alone. The text keeps both
    // separators around three empty fields, and the undefined kind is reported as an error.
    const MainLogWatch mainLog;
    EXPECT_EQ(lighting.viewIlluminantToString(), QStringLiteral(" |  | "));
    EXPECT_THAT(mainLog.errors(), ElementsAre(QStringLiteral("Unexpected illuminant type")));
}

TEST_F(LightingInfoTest, ExportNamesTheIlluminantAndSavesOnlyMissingFilesInTheFolder)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    // The folder lies one level down, so a file written for ../Booth would land in the temporary
    // directory, where the test can look for it. The slash at the end matters, as file names are
    // appended directly.
    const QString folder = temporary.path() + QStringLiteral("/inner/");
    ASSERT_TRUE(QDir().mkpath(folder));
    LightingInfo lighting;
    lighting.viewIlluminant = ViewingIlluminant(6500.0);

    {
        // The key is matched with its case: viewingilluminant is not ViewingIlluminant, so the
        // call returns true, sets no name and logs nothing.
        const MainLogWatch mainLog;
        EXPECT_TRUE(
            lighting.exportViewIlluminant({ { QStringLiteral("viewingilluminant"), QStringLiteral("x") } }, folder));
        EXPECT_TRUE(lighting.viewIlluminant.name().isEmpty());
        EXPECT_THAT(mainLog.errors(), IsEmpty());
    }

    // An existing file is kept, and a value with folders names a file in the folder only.
    QFile kept(folder + QStringLiteral("Booth.cxf"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("earlier measurement");
    kept.close();
    for (const char* value : { "Booth", "../Booth" }) {
        SCOPED_TRACE(value);
        const MainLogWatch mainLog;
        EXPECT_TRUE(lighting.exportViewIlluminant(
            { { QString::fromLatin1(LightingInfo::VIEWING_ILLUMINANT_KEY), QString::fromLatin1(value) } }, folder));
        // The name takes the value whole, ../ included; only the file name is cut down to its last
        // part.
        EXPECT_EQ(lighting.viewIlluminant.name(), QString::fromLatin1(value));
        EXPECT_THAT(mainLog.errors(), IsEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(temporary.path() + QStringLiteral("/Booth.cxf")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("earlier measurement"));
    kept.close();

    // A missing file is asked for; without a CxF3 writer in this build nothing is written.
    const MainLogWatch mainLog;
    // The result is true even though nothing can be saved: the name is set and the failure shows
    // only in the log.
    EXPECT_TRUE(
        lighting.exportViewIlluminant({ { QStringLiteral("ViewingIlluminant"), QStringLiteral("Window") } }, folder));
    EXPECT_EQ(lighting.viewIlluminant.name(), QStringLiteral("Window"));
    EXPECT_THAT(mainLog.errors(),
        ElementsAre(
            QStringLiteral("saveMeasuredColorAsText(): No CxF3 writer for ambient measurements is available.")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Window.cxf")));
}

TEST_F(LightingInfoTest, LuminancePresets)
{
    const int values[] = { 80, 100, 120, 160, 250 };
    for (int index = 0; index < 5; ++index) {
        EXPECT_EQ(luminancePresetValue(index), values[index]);
        EXPECT_EQ(luminancePresetIndex(values[index]), index);
    }
    for (const int index : { 5, -1 })
        EXPECT_EQ(luminancePresetValue(index), -1) << index;
    for (const int value : { 110, -1, 0 })
        EXPECT_EQ(luminancePresetIndex(value), -1) << value;
}

// Keeps order and repeats, which a map would not: the separators share the key -1 and their places
// are part of what is tested.
std::vector<int> keysOf(const QList<QPair<int, QString>>& choices)
{
    std::vector<int> keys;
    for (const auto& choice : choices)
        keys.push_back(choice.first);
    return keys;
}

TEST_F(LightingInfoTest, LuminanceChoicesFollowTheFlags)
{
    // A precondition: with screen protection on, the presets 3 and 4 are missing from the list.
    ASSERT_FALSE(Customization::getInstance()->isScreenProtectionActive());
    const QList<QPair<int, QString>> plain = LuminanceSourceTypes::options(false, false, false);
    EXPECT_THAT(keysOf(plain), ElementsAreArray({ 0, 1, 2, 3, 4, -1, 5, -1, 6, 8 }));
    EXPECT_EQ(plain.first().second, QStringLiteral("  80 cd/m\u00B2"));
    EXPECT_EQ(plain.at(3).second, QStringLiteral("160 cd/m\u00B2 (ISO 3664 condition P2)"));
    EXPECT_EQ(plain.at(5).second, QStringLiteral("-"));

    // With the first two flags set, 7 appears and 9 follows behind a separator of its own. With
    // the first and third set, the list is the same as with none.
    EXPECT_THAT(keysOf(LuminanceSourceTypes::options(true, true, false)),
        ElementsAreArray({ 0, 1, 2, 3, 4, -1, 5, -1, 6, 7, 8, -1, 9 }));
    EXPECT_THAT(
        keysOf(LuminanceSourceTypes::options(true, false, true)), ElementsAreArray({ 0, 1, 2, 3, 4, -1, 5, -1, 6, 8 }));
}

TEST_F(LightingInfoTest, BlackPointAndMatchTargetChoices)
{
    // This build is the monitor maker's edition, which offers no black point of a printer profile.
    ASSERT_FALSE(Customization::getInstance()->offerPrinterProfileBlackPoint());
    // Key 3 belongs to the printer profile entry. Without it the other entries keep their numbers
    // and do not move up.
    EXPECT_THAT(blackPointNames().keys(), ElementsAre(0, 1, 2, 4, 5));
    EXPECT_EQ(blackPointNames().value(2), QStringLiteral("ICC PCS Black point (287:1)"));

    EXPECT_THAT(luminanceMatchTargetNames(true).toStdMap(), ElementsAre(Pair(0, "...ambient light")));
    EXPECT_THAT(luminanceMatchTargetNames(false).keys(), ElementsAre(0, 1, 2));
}

// The base edition's choices, with the high presets hidden as an edition may ask.
class EditionWithScreenProtection : public Customization {
public:
    bool isScreenProtectionActive() const override { return true; }
};

TEST_F(LightingInfoTest, TheEditionDecidesOnTheHighPresetsAndThePrinterProfileBlackPoint)
{
    // The order counts: the tables are cleared after the edition is changed, so that the next use
    // builds them for the new one.
    Customization::setInstanceForTests(new EditionWithScreenProtection);
    resetLightingTablesForTests();
    EXPECT_THAT(
        keysOf(LuminanceSourceTypes::options(false, false, false)), ElementsAreArray({ 0, 1, 2, -1, 5, -1, 6, 8 }));
    EXPECT_THAT(blackPointNames().keys(), ElementsAre(0, 1, 2, 3, 4, 5));
    EXPECT_EQ(blackPointNames().value(3), QStringLiteral("From Printer Profile"));
    // The edition is shared by the whole program, so it has to go back for the tests that follow.
    // The checks above are EXPECT, which carry on after a failure, so this line is still reached.
    Customization::resetForTests();
}

} // namespace
