/*
 * Builds the map from interval value to translated name once and hands out copies; the names keep
 * the language that was installed at the first call.
 */
#include "AmbientMonitorIntervals.h"

#include <QObject>

#include <optional>

QMap<int, QString> ambientMonitorIntervalNames()
{
    static std::optional<QMap<int, QString>> names;
    if (!names) {
        qRegisterMetaType<AmbientMonitorIntervals>("AmbientMonitorIntervals");
        names = QMap<int, QString> {
            { AmbientMonitor10Minutes, QObject::tr("10 minutes") },
            { AmbientMonitor30Minutes, QObject::tr("30 minutes") },
            { AmbientMonitor60Minutes, QObject::tr("60 minutes") },
        };
    }
    return *names;
}
