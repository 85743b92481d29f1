#include <gtest/gtest.h>

#include <initializer_list>

#include <QMap>
#include <QString>

#include "MeasurementDeviceNames.h"

namespace {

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
