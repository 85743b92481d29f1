// What the chart model tests share: the lines the main log gains during a test, the native
// settings store of the extra inks, and patches with measurements.
#ifndef VELQUOR_CHARTTESTSUPPORT_H
#define VELQUOR_CHARTTESTSUPPORT_H

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSettings>
#include <QStringList>

#include "Customization.h"
#include "LabColorValue.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "PathUtilities.h"

namespace ChartTest {

using MainLogLines = LogFileWatch;

inline void clearNativeSettings()
{
    const Customization* edition = Customization::getInstance();
    QSettings store(edition->organizationName(), edition->applicationName());
    store.clear();
    store.sync();
}

// Patches numbered first, first + 1, ...
inline QList<ZVCT::Patch> numberedPatches(int count, int first = 1)
{
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < count; ++i) {
        ZVCT::Patch patch;
        patch.setPatchNumber(first + i);
        patches.append(patch);
    }
    return patches;
}

inline QList<int> numbersOf(const QList<ZVCT::Patch>& patches)
{
    QList<int> numbers;
    for (const ZVCT::Patch& patch : patches)
        numbers.append(patch.patchNumber());
    return numbers;
}

// A Lab measurement under each condition, in the order given.
inline void addLabMeasurements(ZVCT::Patch& patch, const QList<eIlluminationMode>& modes)
{
    for (eIlluminationMode mode : modes)
        patch.addMeasuredColor(mode, new ZVCT::LabColorValue(50, 10, -10, kZVIlluminantD50, kZVObserver2Degree));
}

} // namespace ChartTest

#endif
