// The shared illuminant name tables, checked against what the colour engine accepts.
#include <gmock/gmock.h>

#include <vector>

#include "Kaleon/Kaleon.h"
#include "OptionNameTables.h"

using ::testing::ElementsAre;
using ::testing::Pair;

namespace {

class OptionNameTablesTest : public ::testing::Test {
protected:
    void SetUp() override { resetOptionNameTablesForTests(); }
    void TearDown() override { resetOptionNameTablesForTests(); }
};

TEST_F(OptionNameTablesTest, StandardIlluminantNamesAreTheEnginesShortNames)
{
    EXPECT_THAT(standardIlluminantNames().toStdMap(),
        ElementsAre(Pair(1, "D50"), Pair(3, "D65"), Pair(6, "Tungsten"), Pair(7, "A"), Pair(9, "E"), Pair(10, "F1"),
            Pair(11, "F2"), Pair(12, "F3"), Pair(13, "F7"), Pair(14, "F8"), Pair(15, "F9"), Pair(16, "F10"),
            Pair(17, "F11"), Pair(18, "F12")));
    EXPECT_TRUE(standardIlluminantNames().value(kZVIlluminantD55).isEmpty());

    // Each name is one under which the engine converts spectra.
    const std::vector<double> grey(36, 0.5);
    const QMap<int, QString> names = standardIlluminantNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        KLStatus status = -1;
        ZVColorRef lab = ZVConvertSpectralToLabWithIlluminant(
            grey.data(), it.value().toUtf8().constData(), 2, 380, 730, 10, &status);
        EXPECT_EQ(status, KL_SUCCESS) << it.value().toStdString();
        ZVColorRelease(lab);
    }
}

TEST_F(OptionNameTablesTest, CieIlluminantNamesNameEveryStandardIlluminantButTungsten)
{
    EXPECT_THAT(cieIlluminantNames().toStdMap(),
        ElementsAre(Pair(1, "CIE Illuminant D50"), Pair(2, "CIE Illuminant D55"), Pair(3, "CIE Illuminant D65"),
            Pair(4, "CIE Illuminant D75"), Pair(7, "CIE Illuminant A"), Pair(9, "CIE Illuminant E"),
            Pair(10, "CIE Illuminant F1"), Pair(11, "CIE Illuminant F2"), Pair(12, "CIE Illuminant F3"),
            Pair(13, "CIE Illuminant F7"), Pair(14, "CIE Illuminant F8"), Pair(15, "CIE Illuminant F9"),
            Pair(16, "CIE Illuminant F10"), Pair(17, "CIE Illuminant F11"), Pair(18, "CIE Illuminant F12")));

    const QMap<int, QString> names = cieIlluminantNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        KLStatus status = -1;
        ZVIlluminantRef illuminant = ZVIlluminantCreateForStandard(it.key(), &status);
        EXPECT_EQ(status, KL_SUCCESS) << it.key();
        ZVIlluminantRelease(illuminant);
    }
}

TEST_F(OptionNameTablesTest, CallersGetCopies)
{
    QMap<int, QString> names = cieIlluminantNames();
    names.insert(kZVIlluminantTungsten, QStringLiteral("Tungsten"));
    names[kZVIlluminantD50] = QStringLiteral("changed");
    EXPECT_FALSE(cieIlluminantNames().contains(kZVIlluminantTungsten));
    EXPECT_EQ(cieIlluminantNames().value(kZVIlluminantD50), QStringLiteral("CIE Illuminant D50"));
}

} // namespace
