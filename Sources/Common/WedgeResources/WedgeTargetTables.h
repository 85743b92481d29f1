// The "[name] count" sections of the control wedges' targets file, read by the build-time tools
// that make the wedges and the printing standards' charts.
#ifndef VELQUOR_WEDGETARGETTABLES_H
#define VELQUOR_WEDGETARGETTABLES_H

#include <QFile>
#include <QMap>
#include <QString>
#include <QTextStream>
#include <QVector>

using WedgeTargetTable = QList<QVector<double>>;

// One CMYK row per line under its section; empty when the file does not read.
inline QMap<QString, WedgeTargetTable> readWedgeTargetTables(const QString& path)
{
    QMap<QString, WedgeTargetTable> tables;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return tables;
    QTextStream in(&file);
    QString current;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            current = line.mid(1, line.indexOf(QLatin1Char(']')) - 1);
            continue;
        }
        QVector<double> cmyk;
        for (const QString& field : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            cmyk << field.toDouble();
        if (cmyk.size() == 4 && !current.isEmpty())
            tables[current] << cmyk;
    }
    return tables;
}

#endif
