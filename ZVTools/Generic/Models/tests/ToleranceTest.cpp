/*
 * Checks how three kinds of tolerance judge a measured value against a limit, and who owns the
 * filter models hung on them. The rounding tests build a fresh tolerance for each verdict through
 * one template helper, so no measured value carries over between cases. The ownership tests watch
 * filters through QPointer, which turns null when its object is deleted.
 */
#include <QIdentityProxyModel>
#include <QPointer>
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "StandardCriteria.h"
#include "Tolerance.h"

namespace {

template <typename T> bool passes(double limit, double measured)
{
    T tolerance(QStringLiteral("All patches:"), limit);
    tolerance.measured = measured;
    return tolerance.passes();
}

} // namespace

// The expected columns fit three rules: plain compares the value as it is, delta E rounds it to a
// whole number, and the Japanese rule rounds it to tenths when the limit has a fraction. For limit
// 4.35, a measured 4.36 fails as it is, passes as 4 and fails as 4.4.
TEST(ToleranceTest, EachKindRoundsBeforeComparing)
{
    struct Case {
        double limit;
        double measured;
        bool plain;
        bool deltaE;
        bool japan;
    };
    const Case cases[] = {
        { 3, 3.0, true, true, true },
        { 3, 3.0001, false, true, true },
        { 3, 3.49, false, true, true },
        { 3, 3.5, false, false, false },
        // Tenths of the limit count for the Japanese rule only.
        { 2.5, 2.54, false, false, true },
        { 2.5, 2.56, false, false, false },
        { 2.5, 2.44, true, true, true },
        { 4.35, 4.34, true, true, true },
        { 4.35, 4.36, false, true, false },
        { 4.35, 4.45, false, true, false },
        { 0, 0.49, false, true, true },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(passes<Tolerance>(c.limit, c.measured), c.plain) << c.limit << " " << c.measured;
        EXPECT_EQ(passes<DeltaETolerance>(c.limit, c.measured), c.deltaE) << c.limit << " " << c.measured;
        EXPECT_EQ(passes<JapanDeltaETolerance>(c.limit, c.measured), c.japan) << c.limit << " " << c.measured;
    }
}

TEST(ToleranceTest, ValuesThatAreNoNumberOrTooLargeFail)
{
    // 1e300 is finite but far beyond any integer type, so a rounding that went through an integer
    // would have to catch it. The Japanese rule is tried with 2.5 and 3 because fractional and
    // whole limits round differently.
    const double values[]
        = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300 };
    for (double measured : values) {
        EXPECT_FALSE(passes<Tolerance>(3, measured)) << measured;
        EXPECT_FALSE(passes<DeltaETolerance>(3, measured)) << measured;
        EXPECT_FALSE(passes<JapanDeltaETolerance>(2.5, measured)) << measured;
        EXPECT_FALSE(passes<JapanDeltaETolerance>(3, measured)) << measured;
    }
}

TEST(ToleranceTest, OnlyALimitEnablesACriterion)
{
    const Tolerance open(QStringLiteral("Paper:"));
    EXPECT_EQ(open.name, "Paper:");
    EXPECT_FALSE(open.enabled);
    EXPECT_EQ(open.limit, 0);
    EXPECT_TRUE(open.description.isEmpty());
    const JapanDeltaETolerance limited(QStringLiteral("Primaries:"), 2.5);
    EXPECT_TRUE(limited.enabled);
    EXPECT_EQ(limited.limit, 2.5);
    EXPECT_EQ(limited.measured, 0);
}

TEST(ToleranceTest, FiltersAreChainedOntoTheSourceAndDeletedWithTheTolerance)
{
    QStandardItemModel source;
    auto tolerance = std::make_unique<DeltaETolerance>(QStringLiteral("All patches:"), 3);
    tolerance->setSourceModel(&source);
    EXPECT_EQ(tolerance->filteredModel(), &source);

    QPointer<QIdentityProxyModel> first = new QIdentityProxyModel;
    QPointer<QIdentityProxyModel> second = new QIdentityProxyModel;
    tolerance->filters << first << second;
    // Called again because the filters were added after the first call; the expected chain is
    // source, first, second.
    tolerance->setSourceModel(&source);
    EXPECT_EQ(first->sourceModel(), &source);
    EXPECT_EQ(second->sourceModel(), first.data());
    EXPECT_EQ(tolerance->filteredModel(), second.data());

    tolerance.reset();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
}

TEST(StandardCriteriaTest, CriteriaTakeTheirTolerancesWithThem)
{
    // The tolerances themselves are not watched: the filter's deletion shows that its tolerance
    // went with the criteria.
    QPointer<QIdentityProxyModel> filter = new QIdentityProxyModel;
    {
        StandardCriteria criteria;
        EXPECT_TRUE(criteria.name.isEmpty());
        EXPECT_TRUE(criteria.tolerances.isEmpty());
        auto* tolerance = new Tolerance(QStringLiteral("Paper:"), 3);
        tolerance->filters << filter;
        criteria.tolerances.insert(2, tolerance);
        criteria.tolerances.insert(0, new JapanDeltaETolerance(QStringLiteral("All patches:"), 2.5));
    }
    EXPECT_TRUE(filter.isNull());
}
