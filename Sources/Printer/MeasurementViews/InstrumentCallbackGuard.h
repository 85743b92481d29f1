// What the instrument pages share about the instrument's callbacks: nothing a callback throws may
// cross back into the device framework's pass, and what it threw is logged and shown.
#ifndef VELQUOR_INSTRUMENTCALLBACKGUARD_H
#define VELQUOR_INSTRUMENTCALLBACKGUARD_H

#include <QString>

#include <exception>

#include "Customization.h"
#include "Logger.h"

inline Logger* instrumentMeasurementLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("MeasurementLogger.txt"));
}

// Runs body; empty when it returned, else the text of what it threw, logged as "<page>::<where>: ...".
template <typename Body> QString instrumentCallbackFailure(const char* page, const char* where, Body&& body)
{
    QString failure;
    try {
        body();
        return QString();
    } catch (const std::exception& error) {
        failure = QString::fromLocal8Bit(error.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    instrumentMeasurementLog()->error(VELQUOR_LOCATION,
        QStringLiteral("%1::%2: %3").arg(QLatin1String(page), QLatin1String(where), failure));
    return failure.isEmpty() ? QStringLiteral("unknown error") : failure;
}

#endif
