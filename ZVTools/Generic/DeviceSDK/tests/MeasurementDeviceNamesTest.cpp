/*
 * Checks the name tables against a list spelled out by hand, and the layout conversion against
 * literal numbers. The tables are cached for the whole process, so the tests that read them begin
 * with a reset and do not depend on which ran before. The translation test installs a translator
 * that marks the texts passing through it, which shows both what is translated and when.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <QTranslator>

#include "FerrantCalibrationDevices.h"
#include "MeasurementDeviceNames.h"

namespace {

// Written out instead of taken from the code under test, so a changed spelling there fails here.
// Kind 10 is absent, so a test that needs it adds the name itself.
const QMap<int, QString> kAllNames {
    { -1, "unknown" },
    { 0, "Spectrel" },
    { 1, "Spectrel 2" },
    { 2, "Railvo" },
    { 3, "Railvo 2" },
    { 4, "Railvo (Compatibility Mode)" },
    { 5, "Sheetra" },
    { 6, "Sheetra XL" },
    { 7, "Sheetra 2" },
    { 8, "Sheetra 2 XL" },
    { 9, "Lumivar" },
};

// The names of the given kinds, as the full table spells them.
QMap<int, QString> namesOf(std::initializer_list<int> kinds)
{
    QMap<int, QString> names;
    for (int kind : kinds)
        names.insert(kind, kAllNames.value(kind));
    return names;
}

// Marks every text of the context "QObject", so a test sees which texts went through translation.
class MarkingTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        // A null string for other contexts tells Qt that there is no translation here, so those
        // texts stay as they are.
        return QByteArray(context) == "QObject" ? QStringLiteral("~") + QString::fromUtf8(sourceText) : QString();
    }
    // A QTranslator with no file loaded reports itself empty, and installTranslator() may then
    // return false, which would stop the translation test at its ASSERT.
    bool isEmpty() const override { return false; }
};

// Needed before a translator can be installed. The application is never deleted, and its arguments
// are static because Qt keeps references to them.
QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "MeasurementDeviceNamesTest";
    static char* argv[] = { name, nullptr };
    static auto* app = new QCoreApplication(argc, argv);
    return *app;
}

} // namespace

// The chart's attribute map writes its instrument with the full table and reads it back with the
// table of the workflow, so the two must agree on every name.
TEST(MeasurementDeviceNamesTest, EveryTableSpellsTheInstrumentsAlike)
{
    resetMeasurementDeviceNamesForTests();
    EXPECT_EQ(allMeasurementDeviceNames(), kAllNames);
    EXPECT_FALSE(allMeasurementDeviceNames().contains(10));

    struct Case {
        int workflowType;
        QMap<int, QString> offered;
    };
    const Case cases[] = {
        { 8, namesOf({ 1, 3, 5, 6, 7, 8 }) },
        { 18, namesOf({ 0, 1, 2, 3 }) },
        { 0, namesOf({ 0, 1, 2, 3, 4, 5, 6, 7, 8 }) },
        { 13, namesOf({ 0, 1, 2, 3, 4, 5, 6, 7, 8 }) },
    };
    // Types 0 and 13 have no case of their own and stand for the default list.
    for (const Case& c : cases)
        EXPECT_EQ(measurementDeviceNamesForWorkflow(c.workflowType), c.offered) << c.workflowType;
}

TEST(MeasurementDeviceNamesTest, ModeNames)
{
    resetMeasurementDeviceNamesForTests();
    const QMap<int, QString> expected { { 1, "Single Scan" }, { 2, "Dual Scan" }, { 3, "Single Spot" },
        { 4, "Dual Spot" } };
    EXPECT_EQ(measurementModeNames(), expected);
}

TEST(MeasurementDeviceNamesTest, EachInstrumentTableOffersItsKinds)
{
    resetMeasurementDeviceNamesForTests();
    QMap<int, QString> edition = namesOf({ 0, 1, 2, 3, 4, 5, 6, 7, 8 });
    edition.insert(10, "FerrantMeter");
    EXPECT_EQ(editionMeasurementDeviceNames(), edition);
    EXPECT_EQ(ferrantCalibrationDeviceNames(), edition) << "the calibration has no kind 9";
    EXPECT_EQ(displayMeasurementDeviceNames(), namesOf({ 0, 1, 9 }));
    EXPECT_EQ(chartReaderNames(), namesOf({ 5, 6, 7, 8 }));
    EXPECT_EQ(spectrophotometerAndTableNames(), namesOf({ 0, 1, 2, 3 }));
    // QMap keeps its keys in ascending order, so the first instrument of type 8 is kind 1, not 0.
    EXPECT_EQ(measurementDeviceNamesForWorkflow(8).firstKey(), 1);
    EXPECT_EQ(measurementDeviceNamesForWorkflow(18).keys(), (QList<int> { 0, 1, 2, 3 }));
}

// The marked texts go through translation, in the language of the moment each table is first built.
TEST(MeasurementDeviceNamesTest, MarkedNamesAreTranslatedWhenTheTableIsBuilt)
{
    application();
    // Empties the tables before the translator goes in; one built earlier would keep its unmarked
    // names and fail the checks below.
    resetMeasurementDeviceNamesForTests();
    MarkingTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    const QMap<int, QString> all = allMeasurementDeviceNames();
    const QMap<int, QString> tables = spectrophotometerAndTableNames();
    const QMap<int, QString> modes = measurementModeNames();
    const QMap<int, QString> edition = editionMeasurementDeviceNames();
    // Removed before the checks, so the last two comparisons can tell a cached table, still
    // marked, from one built at this moment, which is unmarked.
    QCoreApplication::removeTranslator(&translator);

    EXPECT_EQ(all.value(-1), "~unknown");
    EXPECT_EQ(all.value(0), "Spectrel");
    EXPECT_EQ(all.value(1), "~Spectrel 2");
    EXPECT_EQ(all.value(3), "Railvo 2") << "translated only in the table of spectrophotometers and tables";
    EXPECT_EQ(all.value(4), "~Railvo (Compatibility Mode)");
    EXPECT_EQ(tables.value(3), "~Railvo 2");
    EXPECT_EQ(tables.value(1), "~Spectrel 2");
    EXPECT_EQ(edition.value(10), "FerrantMeter");
    EXPECT_EQ(modes.value(3), "~Single Spot");
    EXPECT_EQ(allMeasurementDeviceNames().value(1), "~Spectrel 2") << "a built table keeps its language";
    EXPECT_EQ(measurementDeviceNamesForWorkflow(18).value(1), "Spectrel 2") << "built anew at each call";
    // Drops the marked tables, so they do not reach a test that runs later in the same process.
    resetMeasurementDeviceNamesForTests();
}

TEST(MeasurementDeviceNamesTest, LayoutTypesAndTheirPartialInverse)
{
    const int layouts[] = { 3, 4, 6, 7, 2, 9, 10, 9, 10, -1, 13 };
    for (int kind = 0; kind <= 10; ++kind)
        EXPECT_EQ(instrumentLayoutType(kind), layouts[kind]) << kind;
    EXPECT_EQ(instrumentLayoutType(11), -1);
    EXPECT_EQ(instrumentLayoutType(-1), -1);

    // Pairs of layout and expected kind. Layout 9 belongs to kinds 5 and 7 and gives 5, while 7
    // and 10 give -1 although kinds map to them; 0, -1 and 14 belong to no kind.
    const std::pair<int, int> inverse[] = { { 2, 4 }, { 3, 0 }, { 4, 1 }, { 6, 2 }, { 9, 5 }, { 13, 10 }, { 7, -1 },
        { 10, -1 }, { 0, -1 }, { -1, -1 }, { 14, -1 } };
    for (const auto& [layout, kind] : inverse)
        EXPECT_EQ(measurementDeviceForLayoutType(layout), kind) << layout;
    EXPECT_EQ(instrumentLayoutType(3), 7);
    EXPECT_EQ(measurementDeviceForLayoutType(7), -1) << "the inverse leaves layout 7 out";
}
