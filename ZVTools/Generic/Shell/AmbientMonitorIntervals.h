// How often the tray program measures the ambient light.
#ifndef VELQUOR_AMBIENTMONITORINTERVALS_H
#define VELQUOR_AMBIENTMONITORINTERVALS_H

#include <QMap>
#include <QMetaType>
#include <QString>

// 1 is not offered.
enum AmbientMonitorIntervals : qint32 {
    AmbientMonitor10Minutes = 2,
    AmbientMonitor30Minutes = 3,
    AmbientMonitor60Minutes = 4
};
Q_DECLARE_METATYPE(AmbientMonitorIntervals)

// Interval to its translated name; built on the first call.
QMap<int, QString> ambientMonitorIntervalNames();

#endif
