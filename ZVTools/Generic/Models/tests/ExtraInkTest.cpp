/*
 * Checks how a set of four extra inks is edited, saved in the native settings store, loaded again
 * and turned into text. A PlusNColorInfo loads its slots on construction or on reloadSettings, and
 * setting an ink writes just that slot under the key "prefix+slot". The stored form carries only
 * name and Lab colour, while the nine-field text form also carries the generation parameters and
 * the number. Slot names are shared by the whole process, but each set keeps its own colours until
 * it reloads. The fixture therefore clears both the store and the shared names around each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "Customization.h"
#include "LogFileWatch.h"
#include "PathUtilities.h"
#include "PlusNColorInfo.h"

namespace {

// The caller owns the returned object; the fixture puts it in a unique_ptr. It opens the store
// that PlusNColorInfo writes to, as the key checks below rely on.
QSettings* nativeStore()
{
    const Customization* edition = Customization::getInstance();
    return new QSettings(edition->organizationName(), edition->applicationName());
}

using MainLogWatch = LogFileWatch;

struct ExpectedInk {
    const char* name;
    double L, a, b;
};

// The trace adds the expected ink's name to each failure, since one test calls this helper for
// several inks. Colours are compared as doubles to within a few units in the last place.
void expectInk(const PlusNColor& ink, int number, const ExpectedInk& expected)
{
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(ink.number(), number);
    EXPECT_EQ(ink.name(), QString::fromLatin1(expected.name));
    EXPECT_DOUBLE_EQ(ink.lab.L(), expected.L);
    EXPECT_DOUBLE_EQ(ink.lab.a(), expected.a);
    EXPECT_DOUBLE_EQ(ink.lab.b(), expected.b);
}

void expectDefaultGeneration(const PlusNColor& ink)
{
    EXPECT_DOUBLE_EQ(ink.neutralAmount, 50.0);
    EXPECT_DOUBLE_EQ(ink.hueLikeness, 50.0);
    EXPECT_EQ(ink.inkGenerationType, 2);
    EXPECT_TRUE(ink.preserveGamut);
}

// Indexed from 0 while ink positions start at 1, so position n is compared with entry n - 1.
const ExpectedInk kBuiltIn[4] = {
    { "Orange", 68.02, 43.06, 68.15 },
    { "Green", 87.82, -81.04, 71.47 },
    { "Red", 54.28, 78.98, 64.91 },
    { "Blue", 29.57, 67.02, -128.0 },
};

class ExtraInkTest : public testing::Test {
protected:
    // Clearing must come before a test builds its first PlusNColorInfo, because the constructor
    // loads what is stored. sync writes the cleared state out. The names live outside the store
    // and need their own reset.
    void SetUp() override
    {
        m_store.reset(nativeStore());
        m_store->clear();
        m_store->sync();
        PlusNColorInfo::resetSlotNamesForTests();
    }
    void TearDown() override
    {
        m_store->clear();
        PlusNColorInfo::resetSlotNamesForTests();
    }

    // A missing key reads as an empty string, so a comparison with a non-empty text also proves
    // that the key exists.
    QString stored(const QString& key) const { return m_store->value(key).toString(); }

    std::unique_ptr<QSettings> m_store;
};

} // namespace

TEST_F(ExtraInkTest, EmptyStoreGivesTheBuiltInInksAndStaysEmpty)
{
    const PlusNColorInfo inks;
    EXPECT_EQ(inks.settingsKeyPrefix(), -1);
    for (int n = 1; n <= 4; ++n) {
        const PlusNColor ink = inks.plusNColor(n);
        expectInk(ink, n, kBuiltIn[n - 1]);
        expectDefaultGeneration(ink);
    }
    // Building a set from an empty store uses the built-in inks without writing them back.
    EXPECT_TRUE(m_store->allKeys().isEmpty());
}

TEST_F(ExtraInkTest, SettingAnInkSavesItsSlotForEverySet)
{
    // This set is built before the change, so it shows what another live set sees before and after
    // it reloads.
    PlusNColorInfo earlier;
    PlusNColorInfo inks;
    PlusNColor violet(2, "Violet", 40, 60, -70);
    violet.inkGenerationType = 0;
    ASSERT_TRUE(inks.setPlusNColor(2, violet));

    // The key is the prefix -1, a plus sign and the slot number; the value is the name, a pipe,
    // and L, a and b joined by underscores. The generation type of 0 is kept in memory but not
    // saved.
    EXPECT_EQ(stored("-1+2"), "Violet|40_60_-70");
    EXPECT_EQ(m_store->allKeys(), QStringList({ "-1+2" }));
    EXPECT_EQ(inks.plusNColor(2).inkGenerationType, 0);
    // The names are shared by the process at once; the other set's colour follows on its next load.
    EXPECT_EQ(PlusNColorInfo::slotNames().at(1), "Violet");
    // Before reloading, the earlier set pairs the new shared name with its old green colour.
    EXPECT_TRUE(earlier.isSlotDefault(2, PlusNColor(2, "Violet", 87.82, -81.04, 71.47)));
    earlier.reloadSettings();
    // Removing restores the slot's current default, which after the reload is the saved violet and
    // not the built-in green.
    earlier.removePlusNColor(2);
    expectInk(earlier.plusNColor(2), 2, { "Violet", 40, 60, -70 });

    PlusNColorInfo later;
    later.removePlusNColor(2);
    expectInk(later.plusNColor(2), 2, { "Violet", 40, 60, -70 });
    expectDefaultGeneration(later.plusNColor(2));
}

TEST_F(ExtraInkTest, SavedSlotTextsUseSixSignificantDigits)
{
    PlusNColorInfo inks(3);
    inks.saveAllToSettings();
    EXPECT_EQ(stored("3+1"), "Orange|68.02_43.06_68.15");
    EXPECT_EQ(stored("3+2"), "Green|87.82_-81.04_71.47");
    EXPECT_EQ(stored("3+3"), "Red|54.28_78.98_64.91");
    EXPECT_EQ(stored("3+4"), "Blue|29.57_67.02_-128");

    ASSERT_TRUE(inks.setPlusNColor(1, PlusNColor(1, "Deep Orange", 66.123456789, 0.000012345678, -3)));
    // Six significant digits turn 66.123456789 into 66.1235, and the very small value switches to
    // exponent notation.
    EXPECT_EQ(stored("3+1"), "Deep Orange|66.1235_1.23457e-05_-3");
}

TEST_F(ExtraInkTest, LoadResetsGenerationParametersAndKeepsOnlyNameAndColour)
{
    PlusNColorInfo inks;
    PlusNColor tuned = inks.plusNColor(3);
    tuned.setName("Magenta Light");
    tuned.neutralAmount = 10;
    tuned.hueLikeness = 90;
    tuned.inkGenerationType = 1;
    tuned.preserveGamut = false;
    ASSERT_TRUE(inks.setPlusNColor(3, tuned));

    // The four tuned parameters are not part of the stored text, so reloading returns them to
    // their defaults, while the name and colour survive.
    inks.reloadSettings();
    const PlusNColor loaded = inks.plusNColor(3);
    expectInk(loaded, 3, { "Magenta Light", 54.28, 78.98, 64.91 });
    // Commas and quotes are what the native store's text format treats specially.
    ASSERT_TRUE(inks.setPlusNColor(4, PlusNColor(4, "Blue, \"deep\"; = 2", 20, 10, -60)));
    PlusNColorInfo other;
    expectInk(other.plusNColor(4), 4, { "Blue, \"deep\"; = 2", 20, 10, -60 });
    expectDefaultGeneration(loaded);

    // Removing brings back the slot with default generation and saves nothing.
    inks.setPlusNColor(3, tuned);
    // With the store emptied, the name "Magenta Light" can only come from the slot default held in
    // memory, so removing an ink does not read the store again.
    m_store->clear();
    inks.removePlusNColor(3);
    expectDefaultGeneration(inks.plusNColor(3));
    EXPECT_EQ(inks.plusNColor(3).name(), "Magenta Light");
    EXPECT_TRUE(m_store->allKeys().isEmpty());
}

TEST_F(ExtraInkTest, PositionsOutsideOneToFourGiveDefaultInksAndChangeNothing)
{
    PlusNColorInfo inks;
    for (int position : { 0, 5, -1 }) {
        SCOPED_TRACE(position);
        const PlusNColor ink = inks.plusNColor(position);
        EXPECT_TRUE(ink.name().isEmpty());
        EXPECT_EQ(ink.number(), -1);
        EXPECT_FALSE(inks.setPlusNColor(position, PlusNColor(position, "Teal", 50, -40, -20)));
        inks.removePlusNColor(position);
        EXPECT_FALSE(inks.isSlotDefault(position, inks.plusNColor(1)));
    }
    // Here 4 is already out of range, although it is a valid position for the calls above. Mixing
    // the two ways of counting would address the wrong slot.
    inks.saveSlotToSettings(-1);
    inks.saveSlotToSettings(4);
    EXPECT_TRUE(m_store->allKeys().isEmpty());
    for (int n = 1; n <= 4; ++n)
        expectInk(inks.plusNColor(n), n, kBuiltIn[n - 1]);
}

TEST_F(ExtraInkTest, SlotDefaultNeedsTheExactNameAndAColourWithinATenth)
{
    const PlusNColorInfo inks;
    struct Case {
        PlusNColor ink;
        bool isDefault;
    };
    // The tolerance applies to each component. The second case is off by 0.09, 0.09 and 0.05, a
    // Euclidean distance of about 0.14, and still matches. The third is off by 0.11 in L alone and
    // does not. The name must match in case and trailing spaces too.
    const Case cases[] = {
        { PlusNColor(1, "Orange", 68.02, 43.06, 68.15), true },
        { PlusNColor(1, "Orange", 68.11, 42.97, 68.2), true },
        { PlusNColor(1, "Orange", 68.13, 43.06, 68.15), false },
        { PlusNColor(1, "orange", 68.02, 43.06, 68.15), false },
        { PlusNColor(1, "Orange ", 68.02, 43.06, 68.15), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ink.name().toStdString() << " " << c.ink.lab.L());
        EXPECT_EQ(inks.isSlotDefault(1, c.ink), c.isDefault);
    }
    // The position argument selects the default to compare with; the ink's own number of 1 does
    // not make it match slot 1.
    EXPECT_FALSE(inks.isSlotDefault(2, PlusNColor(1, "Orange", 68.02, 43.06, 68.15)));
}

TEST_F(ExtraInkTest, TextFormHasNineFields)
{
    EXPECT_EQ(
        PlusNColorInfo::toString(PlusNColor(1, "Orange", 68.02, 43.06, 68.15)), "Orange|68.02|43.06|68.15|1|2|50|50|1");

    PlusNColor ink(3, "Light Cyan", 70.5, -20.25, -30.125);
    ink.preserveGamut = false;
    ink.inkGenerationType = 0;
    ink.neutralAmount = 12.5;
    ink.hueLikeness = 80;
    // The fields are name, L, a, b, gamut flag, generation type, neutral amount, hue likeness and
    // number. The order matters to both toString and fromString.
    const QString text = PlusNColorInfo::toString(ink);
    EXPECT_EQ(text, "Light Cyan|70.5|-20.25|-30.125|0|0|12.5|80|3");
    const PlusNColor back = PlusNColorInfo::fromString(text);
    EXPECT_EQ(PlusNColorInfo::toString(back), text);
    // The text has no field for illuminant or observer, so parsing must set D50 and 2 degrees
    // itself.
    EXPECT_EQ(back.lab.illuminant(), kZVIlluminantD50);
    EXPECT_EQ(back.lab.observer(), kZVObserver2Degree);
}

TEST_F(ExtraInkTest, TextFormReadsOutOfRangeAndMalformedFields)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // A generation type above the range becomes 3, but a negative one becomes the default 2. A
    // non-zero gamut flag reads as true, so 5 is written back as 1. Fields that are not numbers
    // read as 0, not as the parameter's default.
    const Case cases[] = {
        { "Red|54|79|65|1|7|50|50|3", "Red|54|79|65|1|3|50|50|3" },
        { "Red|54|79|65|1|-5|50|50|3", "Red|54|79|65|1|2|50|50|3" },
        { "Red|54|79|65|5|1|50|50|3", "Red|54|79|65|1|1|50|50|3" },
        { "Red|x|79|65|0|1|n|50|y", "Red|0|79|65|0|1|0|50|0" },
        { "||||||||", "|0|0|0|0|0|0|0|0" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlusNColorInfo::toString(PlusNColorInfo::fromString(c.text)), c.expected) << c.text;

    // With eight or ten fields nothing is taken over, not even the name; the result is a default
    // ink with number -1.
    for (const char* wrongCount : { "Red|54|79|65|1|2|50|50", "Red|54|79|65|1|2|50|50|3|", "" }) {
        const PlusNColor ink = PlusNColorInfo::fromString(wrongCount);
        EXPECT_TRUE(ink.name().isEmpty()) << wrongCount;
        EXPECT_EQ(ink.number(), -1) << wrongCount;
        expectDefaultGeneration(ink);
    }
}

TEST_F(ExtraInkTest, InksThatTheStoredFormsCannotCarryAreRefused)
{
    PlusNColorInfo inks;
    // The watch is created before the call so that added() covers the line the refusal logs.
    const MainLogWatch log;
    EXPECT_FALSE(inks.setPlusNColor(1, PlusNColor(1, "Cyan|Light", 70, -20, -30)));
    EXPECT_TRUE(log.added().contains("Extra ink name \"Cyan|Light\" contains \"|\"; the ink is not stored."));

    // A refused ink leaves both the store and the slots in memory as they were.
    EXPECT_TRUE(m_store->allKeys().isEmpty());
    expectInk(inks.plusNColor(1), 1, kBuiltIn[0]);
    expectInk(inks.plusNColor(2), 2, kBuiltIn[1]);
    EXPECT_FALSE(PlusNColorInfo::isStorableName("a|b"));
    // An underscore is allowed in a name, because it separates numbers only in the part after the
    // pipe.
    EXPECT_TRUE(PlusNColorInfo::isStorableName("Cyan_Light 2"));
}

TEST_F(ExtraInkTest, MalformedStoredSlotsKeepTheirColour)
{
    // Slot 1 has no colour part and slot 2 has two numbers instead of three: both keep the
    // built-in colour but take the stored name. Slot 3 has three parts, so it is accepted with x
    // read as 0. Slot 4 takes its empty name and its colour, and the extra field is ignored.
    m_store->setValue("-1+1", "Violet");
    m_store->setValue("-1+2", "Teal|1_2");
    m_store->setValue("-1+3", "Rose|x_10_20");
    m_store->setValue("-1+4", "|1_2_3|extra");
    m_store->sync();

    // Loading happens in the constructor, so the watch has to exist before the set does.
    const MainLogWatch log;
    const PlusNColorInfo inks;
    expectInk(inks.plusNColor(1), 1, { "Violet", 68.02, 43.06, 68.15 });
    expectInk(inks.plusNColor(2), 2, { "Teal", 87.82, -81.04, 71.47 });
    expectInk(inks.plusNColor(3), 3, { "Rose", 0, 10, 20 });
    expectInk(inks.plusNColor(4), 4, { "", 1, 2, 3 });
    EXPECT_TRUE(log.added().contains("Extra ink setting -1+1 has no colour: \"Violet\""));
    EXPECT_TRUE(log.added().contains("Extra ink setting -1+2 has no valid colour: \"Teal|1_2\""));
    // A load never writes.
    EXPECT_EQ(m_store->value("-1+1").toString(), "Violet");
}

TEST_F(ExtraInkTest, CopiesTakeInksAndPrefixAndAssignmentSavesAllSlots)
{
    PlusNColorInfo source(7);
    PlusNColor tuned(1, "Yellow", 90, -5, 95);
    tuned.neutralAmount = 20;
    tuned.preserveGamut = false;
    ASSERT_TRUE(source.setPlusNColor(1, tuned));
    // Setting the ink has just saved "7+1". Clearing it lets the next check show that copy
    // construction writes nothing.
    m_store->clear();

    const PlusNColorInfo copy(source);
    EXPECT_EQ(copy.settingsKeyPrefix(), 7);
    EXPECT_EQ(PlusNColorInfo::toString(copy.plusNColor(1)), PlusNColorInfo::toString(tuned));
    EXPECT_TRUE(m_store->allKeys().isEmpty());

    PlusNColorInfo target;
    // Declared first and assigned separately, so this runs the assignment operator and not the
    // copy constructor. The target changes its prefix from -1 to 7 and saves all four slots under
    // the new one, including those still built in.
    target = source;
    EXPECT_EQ(target.settingsKeyPrefix(), 7);
    // The flag is absent from the stored text, so it must have been copied from the source in
    // memory.
    EXPECT_FALSE(target.plusNColor(1).preserveGamut);
    EXPECT_EQ(m_store->allKeys(), QStringList({ "7+1", "7+2", "7+3", "7+4" }));
    EXPECT_EQ(stored("7+1"), "Yellow|90_-5_95");
    EXPECT_EQ(stored("7+4"), "Blue|29.57_67.02_-128");

    PlusNColorInfo& self = target;
    // Self-assignment through a reference must leave the ink intact, including its unsaved
    // parameters.
    target = self;
    EXPECT_EQ(PlusNColorInfo::toString(target.plusNColor(1)), PlusNColorInfo::toString(tuned));
}

TEST_F(ExtraInkTest, SingleInkCopiesCarryAllMembers)
{
    // Every parameter differs from its default, so a member left out by either way of copying
    // would show in the text.
    PlusNColor ink(4, "Grey", 50, 1, -1);
    ink.neutralAmount = 33;
    ink.hueLikeness = 66;
    ink.inkGenerationType = 3;
    ink.preserveGamut = false;
    const PlusNColor copy(ink);
    PlusNColor assigned;
    assigned.copyFrom(ink);
    // The cast gives both list elements the same pointer type, which the braced list needs for its
    // type to be deduced.
    for (const PlusNColor* other : { &copy, static_cast<const PlusNColor*>(&assigned) })
        EXPECT_EQ(PlusNColorInfo::toString(*other), "Grey|50|1|-1|0|3|33|66|4");

    // Building from a Lab value takes over just the colour; the generation parameters return to 1,
    // 2, 50 and 50, and the number is the one passed in.
    const PlusNColor fromLab(2, "Copy", copy.lab);
    EXPECT_EQ(PlusNColorInfo::toString(fromLab), "Copy|50|1|-1|1|2|50|50|2");
}
