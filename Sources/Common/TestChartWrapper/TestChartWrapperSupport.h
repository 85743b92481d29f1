// What the units of the test-chart wrapper share.
#ifndef VELQUOR_TESTCHARTWRAPPERSUPPORT_H
#define VELQUOR_TESTCHARTWRAPPERSUPPORT_H

#include <QObject>
#include <QString>

#include "Kaleon/KLTypes.h"

// The wrapper's own status for a call without a generator.
constexpr KLStatus kChartNotInitialized = 47;

// The maker's fixed notice on the optical-brightener grey chart.
inline QString grayChartCopyrightText()
{
    return QStringLiteral("Copyright \u00a9 2009-2026 Zevrin. All rights reserved.");
}

#endif
