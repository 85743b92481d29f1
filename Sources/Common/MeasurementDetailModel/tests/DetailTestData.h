// Patches with an RGB target and one measured Lab value under M2, for the detail table tests.
#pragma once

#include <QList>

#include "LabColorValue.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "RgbColorValue.h"

inline ZVCT::Patch labPatch(int sampleId, double l)
{
    ZVCT::Patch patch;
    patch.location().sampleId = sampleId;
    patch.addTargetColor(new ZVCT::RgbColorValue(sampleId, 20, 30));
    auto* measured = new ZVCT::MeasuredColorValue();
    measured->setMeasurementCondition(eIlluminationM2);
    measured->addColorValue(new ZVCT::LabColorValue({ l, 1.5, -2.25 }, kZVIlluminantD50, kZVObserver2Degree));
    patch.addMeasuredColor(measured);
    return patch;
}

// count patches of rising lightness.
inline QList<ZVCT::Patch> dataSet(int count, double lightness = 50.0)
{
    QList<ZVCT::Patch> set;
    for (int i = 0; i < count; ++i)
        set << labPatch(i, lightness + i);
    return set;
}
