/*
 * Builds the translated sentences returned when a chart, a file or a grid is past its bound. The
 * functions only format: the caller has already decided to refuse and passes in the totals, and
 * nothing here is checked, logged or kept. Patch counts go through the English locale, so 12000
 * reads 12,000 whatever language the sentence is translated into. A path is cut to its file name
 * before it enters a sentence.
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

QString LargestChart::sizeRefusal(const QString& path, qint64 bound)
{
    // The bound comes in bytes and the integer division drops any fraction: 268435456 gives 256,
    // 1572864 gives 1.
    return QObject::tr("The file %1 is not read: it is larger than %2 MB, far beyond any chart.")
        .arg(QFileInfo(path).fileName())
        .arg(bound / (1024 * 1024));
}

QString LargestChart::saveRefusal(const QString& path, qint64 patches)
{
    const QLocale english(QLocale::English);
    // One arg() call takes all three texts and fills the markers in a single pass, so a %2 inside
    // the file name stays as it is.
    return QObject::tr("The file %1 is not saved: its %2 patches are more than the %3 of the largest chart the "
                       "program keeps, so it could not be opened again.")
        .arg(QFileInfo(path).fileName(), english.toString(patches), english.toString(kPatches));
}

QString LargestChart::additionRefusal(const QString& path, qint64 added, qint64 chart, int perSpot)
{
    const QLocale english(QLocale::English);
    QString sentence;
    // Above 1, added counts colours, not patches: with perSpot 9, 40 colours bring 360 patches and
    // the sentence names 40 and 9. In the other branch added is the patch count itself. In both,
    // chart is the total with the addition included.
    if (perSpot > 1) {
        sentence = path.isEmpty()
            ? QObject::tr("The %1 dropped colours are not added: with their surrounding colours, %5 patches each, "
                          "they would take the chart to %2, past the %3 of the largest chart the program keeps.")
            : QObject::tr("The file %4 is not added: its %1 colours with their surrounding colours, %5 patches "
                          "each, would take the chart to %2, past the %3 of the largest chart the program keeps.");
        sentence.replace(QLatin1String("%5"), english.toString(perSpot));
    } else {
        sentence = path.isEmpty()
            ? QObject::tr("The dropped colours are not added: their %1 patches would take the chart to %2, past "
                          "the %3 of the largest chart the program keeps.")
            : QObject::tr("The file %4 is not added: its %1 patches would take the chart to %2, past the %3 of the "
                          "largest chart the program keeps.");
    }
    // Markers 5 and 4 are filled by replace() first, which leaves %1 to %3 for the three texts of
    // arg() below. With an empty path the sentence has no %4 and this changes nothing.
    sentence.replace(QLatin1String("%4"), QFileInfo(path).fileName());
    return sentence.arg(english.toString(added), english.toString(chart), english.toString(kPatches));
}

QString LargestChart::surroundingsRefusal(qint64 spots, int perSpot, qint64 chart)
{
    const QLocale english(QLocale::English);
    return QObject::tr("The surrounding colours are not changed: %1 patches for each of the %2 spot colours would "
                       "take the chart to %3, past the %4 of the largest chart the program keeps.")
        .arg(english.toString(perSpot), english.toString(spots), english.toString(chart), english.toString(kPatches));
}

QString LargestChart::coreSetRefusal(qint64 core, qint64 others, qint64 chart)
{
    const QLocale english(QLocale::English);
    return QObject::tr("The core set of %1 patches is not made: with the %2 patches of the chart's spot and image "
                       "colours it would take the chart to %3, past the %4 of the largest chart the program keeps.")
        .arg(english.toString(core), english.toString(others), english.toString(chart), english.toString(kPatches));
}

QString LargestChart::gridRefusal(qint64 rows, qint64 columns)
{
    // The product is taken in 64 bits and named beside its factors: 200 x 300 gives 60,000.
    const QLocale english(QLocale::English);
    return QObject::tr("The grid of %1 x %2 patches is not made: its %3 patches are more than the %4 of the largest "
                       "chart the program keeps.")
        .arg(english.toString(rows), english.toString(columns), english.toString(rows * columns),
            english.toString(kPatches));
}
