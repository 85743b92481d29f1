// The shared option tables: their texts, the illuminant names checked against what the colour
// engine accepts, the conversions, and the language a cached table keeps.
#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QTranslator>

#include <memory>
#include <vector>

#include "Kaleon/Kaleon.h"
#include "OptionNameTables.h"

using ::testing::ElementsAre;
using ::testing::Pair;

namespace {

// The tables are cached for the whole process once requested. Resetting on both sides keeps a
// translated table from reaching another test, whichever order they run in.
class OptionNameTablesTest : public ::testing::Test {
protected:
    void SetUp() override { resetOptionNameTablesForTests(); }
    void TearDown() override { resetOptionNameTablesForTests(); }
};

// toStdMap() turns each table into a standard map, whose key and value pairs the matchers can
// read. ElementsAre also fails on an extra or missing entry, so adding an option means extending
// the list here.
TEST_F(OptionNameTablesTest, ChoiceTablesHoldTheirTexts)
{
    EXPECT_THAT(
        perceptualTypeNames().toStdMap(), ElementsAre(Pair(0, "Custom"), Pair(1, "Colorful"), Pair(2, "Saturation")));
    EXPECT_THAT(standardCustomSrgbNames().toStdMap(),
        ElementsAre(Pair(0, "Standard (default)"), Pair(1, "Custom"), Pair(2, "sRGB")));
    EXPECT_THAT(iccVersionNames().toStdMap(), ElementsAre(Pair(0, "Version 2"), Pair(1, "Version 4 (default)")));
    EXPECT_THAT(illuminantSourceNames().toStdMap(),
        ElementsAre(Pair(0, "Standard Illuminants"), Pair(1, "Daylight Temperature..."),
            Pair(2, "Saved Measurements..."), Pair(3, "Measure..."), Pair(4, "From Measurement")));
    EXPECT_THAT(densityStatusNames().toStdMap(),
        ElementsAre(Pair(0, "Status T"), Pair(1, "Status E"), Pair(2, "Status I"), Pair(3, "Status A"),
            Pair(4, "Status M"), Pair(5, "Type 1"), Pair(6, "Type 2")));
    // The first character is U+2206 INCREMENT, not the Greek capital delta.
    EXPECT_THAT(deltaENames.toStdMap(),
        ElementsAre(Pair(0, "\u2206E All"), Pair(1, "\u2206E 1976"), Pair(2, "\u2206E CMC(1:1)"),
            Pair(3, "\u2206E 1994(1:1:1)"), Pair(4, "\u2206E 2000(1:1:1)")));
    // Checks the code unit itself, since the two characters look alike in a failure message or an
    // editor.
    EXPECT_EQ(deltaENames.value(0).at(0).unicode(), 0x2206);
}

TEST_F(OptionNameTablesTest, IlluminantEngineNamesAreTheEnginesShortNames)
{
    EXPECT_THAT(illuminantEngineNames().toStdMap(),
        ElementsAre(Pair(1, "D50"), Pair(3, "D65"), Pair(6, "Tungsten"), Pair(7, "A"), Pair(9, "E"), Pair(10, "F1"),
            Pair(11, "F2"), Pair(12, "F3"), Pair(13, "F7"), Pair(14, "F8"), Pair(15, "F9"), Pair(16, "F10"),
            Pair(17, "F11"), Pair(18, "F12")));
    // D55 has no short name here although it does have a display name in
    // standardIlluminantNames(). value() returns an empty string for an absent key, so callers
    // have to expect one.
    EXPECT_TRUE(illuminantEngineNames().value(kZVIlluminantD55).isEmpty());

    // Each name is one under which the engine converts spectra.
    const std::vector<double> grey(36, 0.5);
    const QMap<int, QString> names = illuminantEngineNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        KLStatus status = -1;
        // The temporary byte array lives until the end of this full expression, which keeps the
        // character pointer valid during the call.
        ZVColorRef lab = ZVConvertSpectralToLabWithIlluminant(
            grey.data(), it.value().toUtf8().constData(), 2, 380, 730, 10, &status);
        EXPECT_EQ(status, KL_SUCCESS) << it.value().toStdString();
        // The result is released in each pass, as the loop makes a new one for every name.
        ZVColorRelease(lab);
    }
}

// Key 6, Tungsten among the engine names, is left out here, while 2 and 4, which have no engine
// name, are present. The two tables are therefore not interchangeable as key sets.
TEST_F(OptionNameTablesTest, StandardIlluminantNamesNameEveryStandardIlluminantButTungsten)
{
    EXPECT_THAT(standardIlluminantNames().toStdMap(),
        ElementsAre(Pair(1, "CIE Illuminant D50"), Pair(2, "CIE Illuminant D55"), Pair(3, "CIE Illuminant D65"),
            Pair(4, "CIE Illuminant D75"), Pair(7, "CIE Illuminant A"), Pair(9, "CIE Illuminant E"),
            Pair(10, "CIE Illuminant F1"), Pair(11, "CIE Illuminant F2"), Pair(12, "CIE Illuminant F3"),
            Pair(13, "CIE Illuminant F7"), Pair(14, "CIE Illuminant F8"), Pair(15, "CIE Illuminant F9"),
            Pair(16, "CIE Illuminant F10"), Pair(17, "CIE Illuminant F11"), Pair(18, "CIE Illuminant F12")));

    const QMap<int, QString> names = standardIlluminantNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        KLStatus status = -1;
        // Each key doubles as the engine's number for the illuminant, so a key the engine does not
        // know would fail here.
        ZVIlluminantRef illuminant = ZVIlluminantCreateForStandard(it.key(), &status);
        EXPECT_EQ(status, KL_SUCCESS) << it.key();
        ZVIlluminantRelease(illuminant);
    }
}

TEST_F(OptionNameTablesTest, CallersGetCopies)
{
    // QMap shares its data until written to, so the two changes below detach this copy. Both an
    // added key and an altered value must leave the cached table untouched.
    QMap<int, QString> names = standardIlluminantNames();
    names.insert(kZVIlluminantTungsten, QStringLiteral("Tungsten"));
    names[kZVIlluminantD50] = QStringLiteral("changed");
    EXPECT_FALSE(standardIlluminantNames().contains(kZVIlluminantTungsten));
    EXPECT_EQ(standardIlluminantNames().value(kZVIlluminantD50), QStringLiteral("CIE Illuminant D50"));
}

TEST_F(OptionNameTablesTest, Conversions)
{
    struct Case {
        int in;
        int out;
    };
    // 0 to 2 pass unchanged in both directions; anything outside gives -1. The first element names
    // its type so that the braced list can be deduced.
    for (const Case c : { Case { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, -1 }, { -1, -1 } }) {
        EXPECT_EQ(toEngineGammaType(c.in), c.out) << c.in;
        EXPECT_EQ(fromEngineGammaType(c.in), c.out) << c.in;
    }
    // Only index 1 means version 4; every other index tried, even -1, falls back to 2.
    for (const Case c : { Case { 1, 4 }, { 0, 2 }, { 5, 2 }, { -1, 2 } })
        EXPECT_EQ(iccVersionFromIndex(c.in), c.out) << c.in;
    // The way back is strict: an unknown version gives -1 instead of a default. Index 5 thus
    // becomes version 2 and returns as index 0.
    for (const Case c : { Case { 2, 0 }, { 4, 1 }, { 3, -1 }, { 0, -1 } })
        EXPECT_EQ(indexFromIccVersion(c.in), c.out) << c.in;
    // The order is not linear: status 0 gives 26 but status 3 gives 24. 7 converts to 21 although
    // densityStatusNames() has no text for it, and 8 and -1 share the fallback 29.
    for (const Case c : { Case { 0, 26 }, { 1, 27 }, { 2, 28 }, { 3, 24 }, { 4, 25 }, { 5, 22 }, { 6, 23 }, { 7, 21 },
             { 8, 29 }, { -1, 29 } }) {
        EXPECT_EQ(densityStatusToColorSpace(c.in), c.out) << c.in;
        // Several inputs end at 29, so it cannot be turned back into one of them.
        if (c.out != 29) {
            EXPECT_EQ(colorSpaceToDensityStatus(c.out), c.in) << c.out;
        }
    }
    // 20 and 29 lie directly outside the convertible range of 21 to 28.
    for (const int space : { 20, 29, 0, 12 })
        EXPECT_EQ(colorSpaceToDensityStatus(space), -1) << space;
}

// Answers every lookup it knows with its own text, as a German catalogue would.
class GermanCatalogue : public QTranslator {
public:
    // No catalogue file is loaded, so the base class would report itself empty and
    // installTranslator() would return false.
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char*, int) const override
    {
        const QString text = QString::fromUtf8(source);
        if (text == QLatin1String("Colorful"))
            return QStringLiteral("Farbig");
        if (text == QLatin1String("Type 1"))
            return QStringLiteral("Typ 1");
        // Offered as a trap: if the table asked for a translation of this status, "Zustand T"
        // would show up in the test below.
        if (text == QLatin1String("Status T"))
            return QStringLiteral("Zustand T");
        // A null string tells Qt that there is no translation, so the source text is used.
        return QString();
    }
};

TEST_F(OptionNameTablesTest, ACachedTableKeepsTheLanguageOfItsFirstRequest)
{
    // Declared outside the inner block so that the application outlives the translator installed
    // in it.
    std::unique_ptr<QCoreApplication> application;
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "Generic_tests";
        static char* argv[] = { name, nullptr };
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    {
        GermanCatalogue german;
        ASSERT_TRUE(QCoreApplication::installTranslator(&german));
        // This first request builds the table while German is installed, which fixes its language.
        EXPECT_EQ(perceptualTypeNames().value(1), QStringLiteral("Farbig"));
        EXPECT_EQ(densityStatusNames().value(5), QStringLiteral("Typ 1"));
        // Statuses 0 to 4 are names of the standard and stay as they are.
        EXPECT_EQ(densityStatusNames().value(0), QStringLiteral("Status T"));
        QCoreApplication::removeTranslator(&german);
    }
    // The translator is gone, yet the text stays German because the cached table is not looked up
    // again. A change of language reaches it only after a reset.
    EXPECT_EQ(perceptualTypeNames().value(1), QStringLiteral("Farbig"));
    // A table first asked for now is in English.
    EXPECT_EQ(iccVersionNames().value(0), QStringLiteral("Version 2"));
}

} // namespace
