// The contrast page's arithmetic: how close a grey just below white comes to the white, against
// a reference pair, and the clip test of the contrast setting.
#ifndef VELQUOR_PRECALCONSTRASTMODEL_H
#define VELQUOR_PRECALCONSTRASTMODEL_H

#include <QList>

#include "Patch.h"

class PreCalConstrastModel {
public:
    double referenceWhite = 0.0;
    double referenceGrey = 0.0;

    void reset();
    // [white (255, 255, 255), grey (242, 242, 242)].
    static QList<ZVCT::Patch> createContrastPatches();
    // Three such pairs, white first.
    static QList<ZVCT::Patch> createClipTestPatches();
    // False, keeping the pair as the new reference, when the white rose by more than 0.1; in
    // [-1, 1] otherwise: positive the highlights clip, negative the grey fell below its reference.
    bool calcContrastIndicator(double& indicator, const QList<ZVCT::Patch>& patches);
    // Y of both measurements, else L* of both.
    static bool getWhiteAndGrayLuminance(
        const ZVCT::Patch& white, const ZVCT::Patch& grey, double& whiteValue, double& greyValue);
    // The last pair's grey stays below 95 % of its white.
    static bool contrastClipTestPassed(const QList<ZVCT::Patch>& patches);
};

#endif
