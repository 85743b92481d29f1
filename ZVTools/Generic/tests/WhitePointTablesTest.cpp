// The white-point choices of the display profiling pages and the conversions around them.
#include <gmock/gmock.h>

#include <climits>

#include "WhitePointTables.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

namespace {

// Order and repeated -1 entries are kept, so comparing the keys also checks where the separators
// stand.
QList<int> keysOf(const QList<QPair<int, QString>>& choices)
{
    QList<int> keys;
    for (const auto& choice : choices)
        keys << choice.first;
    return keys;
}

TEST(WhitePointTablesTest, ChoicesByWorkflowType)
{
    struct Case {
        int workflowType;
        bool withSaved, withMeasurement;
        QList<int> keys;
    };
    // Every workflow type that offers choices starts with these entries; -1 marks a separator.
    const QList<int> base { 0, 1, 2, 3, -1, 4, -1, 5, 6, 7 };
    // Key 8 needs type 1 and a saved white point, so type 3 ignores withSaved. Key 9 comes with
    // both types whatever the flags. Key 10 needs withMeasurement and brings its own separator:
    // type 3 with both flags adds 9, -1, 10. Types 2 and 4 stay at the base list, and types
    // outside 1 to 4 give an empty list, not a default one.
    const Case cases[] = {
        { 1, true, true, base + QList<int> { 8, 9, -1, 10 } },
        { 1, false, true, base + QList<int> { 9, -1, 10 } },
        { 1, true, false, base + QList<int> { 8, 9 } },
        { 3, true, true, base + QList<int> { 9, -1, 10 } },
        { 3, false, false, base + QList<int> { 9 } },
        { 2, true, true, base },
        { 4, false, false, base },
        { 0, true, true, {} },
        { 5, true, true, {} },
        { -1, false, false, {} },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keysOf(whitePointChoices(c.workflowType, c.withSaved, c.withMeasurement)), c.keys)
            << "workflow " << c.workflowType << " saved " << c.withSaved << " measured " << c.withMeasurement;
    }
}

TEST(WhitePointTablesTest, ChoiceTextsAndSeparators)
{
    const QList<QPair<int, QString>> choices = whitePointChoices(1, true, true);
    QMap<int, QString> texts;
    for (const auto& choice : choices) {
        // Separators share the key -1 and would overwrite each other in the map, so they are
        // checked here and left out of it.
        if (choice.first == -1) {
            EXPECT_EQ(choice.second, QStringLiteral("-"));
        } else {
            texts.insert(choice.first, choice.second);
        }
    }
    // ElementsAre wants the full set in key order, so a missing or additional text fails too.
    EXPECT_THAT(texts.toStdMap(),
        ElementsAre(Pair(0, "CIE Illuminant D50"), Pair(1, "CIE Illuminant D55"), Pair(2, "CIE Illuminant D65"),
            Pair(3, "CIE Illuminant D75"), Pair(4, "Native"), Pair(5, "Daylight Temperature..."), Pair(6, "xy..."),
            Pair(7, "u'v'..."), Pair(8, "Saved..."), Pair(9, "Measure..."), Pair(10, "From Measurement")));
}

TEST(WhitePointTablesTest, CieDaylightNamesAndEngineIlluminants)
{
    EXPECT_THAT(whitePointIlluminantNames().toStdMap(),
        ElementsAre(Pair(0, "CIE Illuminant D50"), Pair(1, "CIE Illuminant D55"), Pair(2, "CIE Illuminant D65"),
            Pair(3, "CIE Illuminant D75")));
    // The engine number is the choice plus 1, so D65 goes from 2 to 3. Choice 4, "Native", is no
    // CIE illuminant and must have no entry.
    EXPECT_THAT(whitePointIlluminantToEngineIlluminant().toStdMap(),
        ElementsAre(Pair(0, 1), Pair(1, 2), Pair(2, 3), Pair(3, 4)));
    EXPECT_FALSE(whitePointIlluminantToEngineIlluminant().contains(4));
}

TEST(WhitePointTablesTest, CieIndexChecksPassOnlyZeroToThree)
{
    // The four functions share one signature, so one loop can hold them all to the same rule: 0 to
    // 3 pass unchanged and anything else gives -1.
    int (*const checks[])(int)
        = { cieWhitePointToEngine, cieWhitePointFromEngine, cieIlluminantToChoiceIndex, choiceIndexToCieIlluminant };
    for (auto check : checks) {
        for (int index = 0; index < 4; ++index)
            EXPECT_EQ(check(index), index);
        EXPECT_EQ(check(4), -1);
        EXPECT_EQ(check(-1), -1);
        EXPECT_EQ(check(INT_MIN), -1);
    }
}

TEST(WhitePointTablesTest, WhitePointKindsBetweenPagesAndEngine)
{
    // The position is the page's kind and the value is the engine's type, so kind 0 becomes 5.
    const int toEngine[] = { 5, 3, 4, 0, 1, 6, 7 };
    for (int kind = 0; kind < 7; ++kind)
        EXPECT_EQ(whitePointKindToEngine(kind), toEngine[kind]) << kind;
    EXPECT_EQ(whitePointKindToEngine(7), -1);
    EXPECT_EQ(whitePointKindToEngine(-1), -1);

    // The reverse table: type 5 leads back to kind 0. Type 2 has no kind on the pages and gives
    // -1, so the round trip holds only when it starts from a kind. A new kind needs an entry in
    // both tables and a higher loop limit.
    const int fromEngine[] = { 3, 4, -1, 1, 2, 0, 5, 6 };
    for (int type = 0; type < 8; ++type)
        EXPECT_EQ(whitePointKindFromEngine(type), fromEngine[type]) << type;
    EXPECT_EQ(whitePointKindFromEngine(8), -1);
    EXPECT_EQ(whitePointKindFromEngine(-1), -1);

    // Every kind that reaches the engine comes back as itself.
    for (int kind = 0; kind < 7; ++kind)
        EXPECT_EQ(whitePointKindFromEngine(whitePointKindToEngine(kind)), kind) << kind;
}

TEST(WhitePointTablesTest, RgbPrimariesNamesKeepTheirSpelling)
{
    // Names are compared letter by letter, "Cusyom_uv" included, so changing a spelling in the
    // table fails here.
    const char* const names[] = { "AdobeRGB", "sRGB", "Rec601", "Rec709", "DCIP3", "SMPTEC", "Native", "Custom_xy",
        "Cusyom_uv", "NTSC", "PAL-SECAM" };
    for (unsigned index = 0; index < 11; ++index)
        EXPECT_STREQ(rgbPrimariesName(index), names[index]);
    EXPECT_STREQ(rgbPrimariesName(11), "Unknown");
    // UINT_MAX is what -1 turns into as an unsigned argument, so a negative index also ends at
    // "Unknown".
    EXPECT_STREQ(rgbPrimariesName(UINT_MAX), "Unknown");
}

} // namespace
