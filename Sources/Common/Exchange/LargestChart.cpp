/*
 * Builds the refusal sentence from the bare file name and the patch limit, written with English
 * digit grouping.
 */
#include "LargestChart.h"

#include <QFileInfo>
#include <QLocale>
#include <QObject>

QString LargestChart::refusal(const QString& path)
{
    return QObject::tr("The file %1 is not read: it holds more than %2 patches, the largest chart the program keeps.")
        .arg(QFileInfo(path).fileName())
        .arg(QLocale(QLocale::English).toString(kPatches));
}
