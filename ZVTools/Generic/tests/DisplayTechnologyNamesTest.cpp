#include <gtest/gtest.h>

#include <QVariant>

#include "DisplayTechnologyNames.h"

namespace {

TEST(DisplayTechnologyNamesTest, KeysAreNamedThroughTheTable)
{
    const struct {
        const char* key;
        const char* name; // the type name after setTechnology on a new record
    } cases[] = { { "Generic Type 2", "CRT" }, { "Generic Type 9", "White LED" }, { "Generic Type 17", "Plasma" },
        { "Generic Type 20", "Projector (RGBW Filter Wheel" }, { "Generic Type 23", "PFS Phosphor" },
        { "__Generic CMF__", "Generic" }, { "TSY1057", "Custom" }, { "Generic Type 1", "Custom" },
        { "generic type 5", "" } };
    for (const auto& c : cases) {
        CalibrationMatrix matrix;
        matrix.setTechnology(QString::fromUtf8(c.key));
        EXPECT_EQ(matrix.getTypeName(), QString::fromUtf8(c.name)) << c.key;
        EXPECT_EQ(matrix.technologyKey, QString::fromUtf8(c.key));
    }
    CalibrationMatrix kept({}, {}, {}, QStringLiteral("Mine"), {});
    kept.setTechnology(QStringLiteral("Vendor Key"));
    EXPECT_EQ(kept.getTypeName(), QStringLiteral("Mine"));
    EXPECT_EQ(kept.genericTypeIndex, 0);

    const QMap<int, QString> names = displayTechnologyNames();
    EXPECT_EQ(names.size(), 25);
    EXPECT_FALSE(names.contains(0));
    EXPECT_EQ(names.value(1), names.value(25));
}

TEST(DisplayTechnologyNamesTest, KeyLookUpIsContainmentInListOrder)
{
    QList<CalibrationMatrix> list;
    for (const char* key : { "Generic Type 10", "Generic Type 1", "TSY1057" }) {
        CalibrationMatrix m;
        m.setTechnology(QString::fromLatin1(key));
        list.append(m);
    }
    EXPECT_EQ(indexOfTechnologyKey(list, QStringLiteral("Generic Type 1")), 0);
    EXPECT_EQ(indexOfTechnologyKey(list, QStringLiteral("tsy1057")), 2);
    EXPECT_EQ(indexOfTechnologyKey(list, QStringLiteral("OLED")), -1);
    EXPECT_EQ(indexOfTechnologyKey({}, QString()), -1);
    // A variant of another type gives a record with empty texts.
    EXPECT_TRUE(QVariant(42).value<CalibrationMatrix>().technologyKey.isEmpty());
    EXPECT_EQ(QVariant::fromValue(list[2]).value<CalibrationMatrix>().getTypeName(), QStringLiteral("Custom"));
}

} // namespace
