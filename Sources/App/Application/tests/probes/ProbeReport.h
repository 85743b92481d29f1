// The probes' report: one "key=value" a line, written whole to $VELQUOR_PROBE_REPORT each time.
#ifndef VELQUOR_PROBEREPORT_H
#define VELQUOR_PROBEREPORT_H

#include <QFile>
#include <QStringList>
#include <QTextStream>

inline void writeProbeReport(const QStringList& lines)
{
    QFile file(qEnvironmentVariable("VELQUOR_PROBE_REPORT"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream out(&file);
    for (const QString& line : lines)
        out << line << '\n';
}

#endif
