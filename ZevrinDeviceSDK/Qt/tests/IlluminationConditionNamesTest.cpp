/*
 * Checks the condition tables on local IlluminationConditionNames objects, so that what one test
 * builds, replaces or empties cannot reach another. The translation test installs a marking
 * translator, builds two of the tables, removes the translator and then reads again, which shows
 * when a text is translated. The other tests compare whole tables and look names up in both
 * directions.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

#include "IlluminationConditionNames.h"

namespace {

// Marks every text of the context "QObject", so a test sees which texts went through translation.
class MarkingTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        // A null string tells Qt that this translator has no text, so other contexts keep their
        // source text. With the context "QObject", "M0" becomes "~M0".
        return QByteArray(context) == "QObject" ? QStringLiteral("~") + QString::fromUtf8(sourceText) : QString();
    }
    // No translation file is loaded, so the inherited answer would be true; the texts come from
    // translate() instead.
    bool isEmpty() const override { return false; }
};

QCoreApplication& application()
{
    // QCoreApplication keeps referring to argc and argv after its constructor returns, so both
    // have to live as long as it does.
    static int argc = 1;
    static char name[] = "IlluminationConditionNamesTest";
    static char* argv[] = { name, nullptr };
    static auto* app = new QCoreApplication(argc, argv);
    return *app;
}

TEST(IlluminationConditionNamesTest, EachFormatHasItsTable)
{
    IlluminationConditionNames tables;
    const QMap<int, QString> longNames { { -1, "?" }, { 0, "M0 (UV Included)" }, { 1, "M1 (D50)" },
        { 2, "M2 (UV Excluded)" }, { 3, "Custom" }, { 4, "Ambient Measurements" }, { 5, "Emissive Measurements" } };
    const QMap<int, QString> shortNames { { -1, "?" }, { 0, "M0" }, { 1, "M1" }, { 2, "M2" }, { 3, "Cus" },
        { 4, "Amb" }, { 5, "Esv" } };
    const QMap<int, QString> bracketedNames { { -1, "Unknown" }, { 0, "UV included [M0]" }, { 1, "[M1]" },
        { 2, "UV excluded [M2]" }, { 3, "Custom" } };
    EXPECT_EQ(tables.names(IlluminationConditionNames::LongNames), longNames);
    EXPECT_EQ(tables.names(2), shortNames);
    EXPECT_EQ(tables.names(3), bracketedNames) << "no names for ambient and emissive";
    for (int other : { 0, 4, -1 })
        EXPECT_TRUE(tables.names(other).isEmpty()) << other;
    // Compares addresses, not contents: the second call must return the same map object.
    EXPECT_EQ(&tables.names(1), &tables.names(1)) << "built once";
}

TEST(IlluminationConditionNamesTest, TextsAreTranslatedWhenTheTableIsBuilt)
{
    // Qt needs an application object before a translator can be installed.
    application();
    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    IlluminationConditionNames tables;
    const QMap<int, QString> shortNames = tables.names(2);
    // Both tables have to be built before the translator is removed; the long table is left
    // unbuilt for the last check.
    const QString bracketedM2 = tables.names(3).value(2);
    QCoreApplication::removeTranslator(&translator);

    for (auto it = shortNames.begin(); it != shortNames.end(); ++it)
        EXPECT_TRUE(it.value().startsWith('~')) << it.key();
    EXPECT_EQ(bracketedM2, "~UV excluded [M2]");
    EXPECT_EQ(tables.names(2).value(0), "~M0") << "a built table keeps the language it was built in";
    EXPECT_EQ(tables.names(1).value(0), "M0 (UV Included)") << "built after the translator left";
}

TEST(IlluminationConditionNamesTest, DefaultConditionsAreFilledOnlyWhenEmpty)
{
    IlluminationConditionNames tables;
    EXPECT_EQ(tables.conditions(), (QList<int> { 0, 1, 2, 4, 5 }));
    // Assigns through the returned reference, so the object's own list changes.
    tables.conditions() = { 2 };
    EXPECT_EQ(tables.conditions(), (QList<int> { 2 })) << "a caller's list stays";
    tables.conditions().clear();
    EXPECT_EQ(tables.conditions(), (QList<int> { 0, 1, 2, 4, 5 }));
    EXPECT_EQ(&IlluminationConditionNames::getInstance(), &IlluminationConditionNames::getInstance());
}

TEST(IlluminationConditionNamesTest, NamesAndConditionsLookEachOtherUp)
{
    IlluminationConditionNames tables;
    EXPECT_EQ(tables.conditionForName("UV excluded [M2]", 3), 2);
    EXPECT_EQ(tables.conditionForName("UV excluded [M2]", 1), -1) << "each format has its own texts";
    EXPECT_EQ(tables.conditionForName("M2 (UV Excluded)", 1), 2);
    EXPECT_EQ(tables.conditionForName("m2", 2), -1) << "texts compare exactly";
    EXPECT_EQ(tables.conditionForName("Custom", 3), 3);
    EXPECT_EQ(tables.conditionForName("?", 2), -1) << "the unknown condition's own text gives -1 too";
    EXPECT_EQ(tables.conditionForName("M0", 4), -1) << "a format without names";

    EXPECT_EQ(tables.nameForCondition(2, 2, "x"), "M2");
    EXPECT_EQ(tables.nameForCondition(4, 3, "x"), "x") << "the bracketed format has no ambient name";
    EXPECT_EQ(tables.nameForCondition(0, 0, "x"), "x");
    EXPECT_TRUE(tables.names(0).isEmpty());
    EXPECT_TRUE(tables.names(4).isEmpty());

    EXPECT_EQ(tables.illuminationCodeMap(), (QMap<int, int> { { 0, 0 }, { 1, 1 }, { 2, 2 } }));
    // Two entries remain, so the map is not empty and the removed code 2 stays away.
    tables.illuminationCodeMap().remove(2);
    EXPECT_EQ(tables.illuminationCodeMap().size(), 2) << "refilled only when found empty";
}

} // namespace
