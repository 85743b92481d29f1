/*
 * Checks that two ways of finding a patch by its CMYK target agree: a scan over the list and a
 * TargetIndex built once from the same list. Each case runs through both and through
 * findPatchByTarget, which reports only whether a patch was found.
 */
#include <gtest/gtest.h>

#include "CmykColorValue.h"
#include "PatchTargetMatch.h"
#include "RgbColorValue.h"

using namespace ZVCT;

namespace {

Patch cmyk(double c, double m, double y, double k)
{
    Patch patch;
    patch.addTargetColor(new CmykColorValue(QVector<double> { c, m, y, k }));
    return patch;
}

} // namespace

// The bucketed look-up answers as the plain scan does: the first patch in list order within 0.1.
TEST(PatchTargetMatch, TheIndexAnswersAsThePlainRule)
{
    // Against 66.1, both 66.12 and 66.15 are within 0.1, so index 1 wins by order; against 0.0,
    // both 0.05 and -0.04 are, so index 3 wins.
    QList<Patch> list { cmyk(10, 0, 0, 0), cmyk(66.12, 0, 0, 0), cmyk(66.15, 0, 0, 0), cmyk(0.05, 0, 0, 0),
        cmyk(-0.04, 0, 0, 0), cmyk(100, 100, 100, 100) };
    Patch rgb;
    rgb.addTargetColor(new RgbColorValue(1, 2, 3));
    const struct {
        const char* what;
        Patch patch;
        int index;
    } cases[] = {
        { "exact", cmyk(10, 0, 0, 0), 0 },
        { "within a tenth, first in order", cmyk(66.1, 0, 0, 0), 1 },
        { "across a bucket edge", cmyk(0.0, 0, 0, 0), 3 },
        { "two tenths apart is no match", cmyk(10.2, 0, 0, 0), -1 },
        { "four channels", cmyk(99.95, 100, 100, 99.95), 5 },
        { "no CMYK target", rgb, -1 },
        { "no target", Patch(), -1 },
    };
    const TargetIndex index(list);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(findPatchIndexByTarget(list, c.patch), c.index);
        EXPECT_EQ(index.find(c.patch), c.index);
        Patch found;
        EXPECT_EQ(findPatchByTarget(list, c.patch, found), c.index >= 0);
    }
}
