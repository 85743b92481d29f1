/*
 * Finds which pairing of measured and expected strip colours fits best by comparing summed RGB
 * distances. One pass over the targets adds up the distances for both directions and, when one
 * extra colour was measured, for both directions shifted by one as well. A patch that is too far
 * off both ways, or sums above the combined limit, ends the search with Invalid and a log entry.
 * Sums that pass are compared last. Nothing is kept between calls.
 */
#include "MeasurementOrder.h"

#include <cmath>

#include "MainLog.h"

namespace {

QString colorPairText(const QColor& target, const QColor& measured)
{
    return QStringLiteral("Target : R[%1]\tG[%2]\tB[%3] --- Measured : R[%4]\tG[%5]\tB[%6]")
        .arg(target.red())
        .arg(target.green())
        .arg(target.blue())
        .arg(measured.red())
        .arg(measured.green())
        .arg(measured.blue());
}

QString number(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

// Components run from 0 to 255, so the largest result is black against white: sqrt(3 * 255 * 255),
// about 441.7.
double MeasurementOrder::distance(const QColor& a, const QColor& b)
{
    const double red = a.red() - b.red();
    const double green = a.green() - b.green();
    const double blue = a.blue() - b.blue();
    return std::sqrt(red * red + green * green + blue * blue);
}

int MeasurementOrder::detect(const QList<QColor>& targets, const QList<QColor>& measured, double factor)
{
    const int n = targets.size();
    const int m = measured.size();
    // The indexes below rely on this check: they reach measured[n] only when there is exactly one
    // extra colour.
    if (m != n && m != n + 1) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Data set does not match."));
        return Invalid;
    }
    // With no target or just one there is no direction to tell, so no distance is checked.
    if (n < 2)
        return Forward;

    // 384 is 1.5 times the largest component; with the default factors a patch rarely exceeds it.
    const double limit = factor * 384;
    const bool shifted = m == n + 1;
    double sumF = 0, sumB = 0, sumFs = 0, sumBs = 0, sumLimit = 0;

    for (int i = 0; i < n; ++i) {
        const double dF = distance(measured[i], targets[i]);
        // With n = 3, target 0 is compared with measured 0 going forward and measured 2 going
        // backward.
        const double dB = distance(measured[n - 1 - i], targets[i]);
        if (shifted) {
            // Here measured 0 is skipped: with n = 3, target 0 is compared with measured 1 going
            // forward and measured 3 going backward.
            const double dFs = distance(measured[i + 1], targets[i]);
            const double dBs = distance(measured[n - i], targets[i]);
            sumFs += dFs;
            sumBs += dBs;
            if (dFs > limit && dBs > limit) {
                mainLog()->error(VELQUOR_LOCATION,
                    QStringLiteral("MeasureOrder_Invalid at PatchIndex[%1]: deltaForward_shifted:[%2] - "
                                   "deltaBackward_shifted[%3] - magicNumber[%4]")
                        .arg(i)
                        .arg(number(dFs), number(dBs), number(limit)));
                mainLog()->debug(VELQUOR_LOCATION, colorPairText(targets[i], measured[i + 1]));
                return Invalid;
            }
        } else if (dF > limit && dB > limit) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("MeasureOrder_Invalid at PatchIndex[%1]: deltaForward:[%2] - deltaBackward[%3] - "
                               "magicNumber[%4]")
                    .arg(i)
                    .arg(number(dF), number(dB), number(limit)));
            mainLog()->debug(VELQUOR_LOCATION, colorPairText(targets[i], measured[i]));
            return Invalid;
        }
        sumF += dF;
        sumB += dB;
        // Ends as n * limit, so the test after the loop compares average distances with the limit.
        // A factor of 0.25 gives 96 per patch and 960 for ten patches.
        sumLimit += limit;
    }

    // Patches can pass one by one and still fail here when they fit different directions. With a
    // limit of 96, forward distances 0 and 300 against backward 300 and 0 both sum to 300, above
    // 192.
    if (sumF > sumLimit && sumB > sumLimit) {
        if (!shifted) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("MeasureOrder_Invalid: deltaForward_sum:[%1] - deltaBackward_sum[%2] - "
                               "list_overLimit_sum[%3]")
                    .arg(number(sumF), number(sumB), number(sumLimit)));
            return Invalid;
        }
        if (sumFs > sumLimit && sumBs > sumLimit) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("MeasureOrder_Invalid: deltaForwardShift_sum:[%1] - deltaBackwardShift_sum[%2] - "
                               "list_overLimit_sum[%3]")
                    .arg(number(sumFs), number(sumBs), number(sumLimit)));
            return Invalid;
        }
    }

    // Equal sums, as from a strip that reads the same both ways, give Forward.
    if (!shifted)
        return sumB < sumF ? Backward : Forward;
    // Ties go to the earlier test, so an unshifted order wins over a shifted one with the same
    // sum.
    if (sumF <= sumFs && sumF <= sumBs && sumF <= sumB)
        return Forward;
    if (sumB <= sumFs && sumB <= sumF && sumB <= sumBs)
        return Backward;
    if (sumFs <= sumF && sumFs <= sumBs && sumFs <= sumB)
        return ForwardShifted;
    return BackwardShifted;
}
