/*
 * Supplies the paper and orientation tables for charts and the checks for the numbers that index
 * them. A format number means the same paper in the metric and the inch table, so callers can
 * switch units without converting it. Numbers from outside go through the two FromInt functions,
 * which turn unknown ones into -1.
 */
#include "PaperFormats.h"

#include <QLocale>
#include <QObject>

const QMap<int, QString> paperOrientationNames = {
    { 0, QStringLiteral("Portrait") },
    { 1, QStringLiteral("Landscape") },
};

QMap<int, QString> paperFormatNames(bool metric)
{
    // The spacing of the texts is part of them: charts stored in files name their paper so.
    if (metric) {
        // The numbers must stay paired with those of the inch table below. Inch sizes are rounded:
        // A4 is 210 / 25.4 = 8.27, shown as 8.3, by 297 / 25.4 = 11.69, shown as 11.7.
        return {
            { 0, QObject::tr("Custom Paper Size") },
            { 1, QObject::tr("Paper Size A5  148 x 210 mm") },
            { 2, QObject::tr("Paper Size A4  210 x 297 mm") },
            { 3, QObject::tr("Paper Size A3  297 x 420 mm") },
            { 4, QObject::tr("Paper Size A2  420 x 594 mm") },
            { 5, QObject::tr("Paper Size Tabloid  279 x 432 mm") },
            { 6, QObject::tr("Paper Size Super-B  330 x 483 mm") },
            { 7, QObject::tr("Paper Size B4  250 x 353 mm") },
            { 8, QObject::tr("Paper Size B5_JIS  182 x 257 mm") },
            { 9, QObject::tr("Paper Size B5_ISO  176 x 250 mm") },
            { 10, QObject::tr("Paper Size C5  162 x 229 mm") },
            { 13, QObject::tr("Paper Size Executive  184 x 267 mm") },
            { 15, QObject::tr("Paper Size Legal  216 x 356 mm") },
            { 16, QObject::tr("Paper Size Letter  216 x 279 mm") },
            { 17, QObject::tr("Paper Size Photo 203 x 254 mm") },
            { 18, QObject::tr("Paper Size Photo 203 x 305 mm") },
        };
    }
    // The double space stands before the name for 8 and 9, unlike in the metric texts. Evening it
    // out would also change the source text by which tr finds the translation.
    return {
        { 0, QObject::tr("Custom Paper Size") },
        { 1, QObject::tr("Paper Size A5  5.8 x 8.3 in") },
        { 2, QObject::tr("Paper Size A4  8.3 x 11.7 in") },
        { 3, QObject::tr("Paper Size A3  11.7 x 16.5 in") },
        { 4, QObject::tr("Paper Size A2  16.5 x 23.4 in") },
        { 5, QObject::tr("Paper Size Tabloid  11 x 17 in") },
        { 6, QObject::tr("Paper Size Super-B  13 x 19 in") },
        { 7, QObject::tr("Paper Size B4  9.8 x 13.9 in") },
        { 8, QObject::tr("Paper Size  B5_JIS 7.2 x 10.1 in") },
        { 9, QObject::tr("Paper Size  B5_ISO 6.9 x 9.8 in") },
        { 10, QObject::tr("Paper Size C5  6.4 x 9.0 in") },
        { 13, QObject::tr("Paper Size Executive  7.2 x 10.9 in") },
        { 15, QObject::tr("Paper Size Legal  8.5 x 14 in") },
        { 16, QObject::tr("Paper Size Letter  8.5 x 11 in") },
        { 17, QObject::tr("Paper Size Photo 8 x 10 in") },
        { 18, QObject::tr("Paper Size Photo 8 x 12 in") },
    };
}

int defaultPaperFormat()
{
    const QLocale locale;
    // Only the US system matches. A locale with UK imperial units goes on to the country test and
    // ends at A4.
    if (locale.measurementSystem() == QLocale::ImperialUSSystem)
        return kPaperFormatLetter;
    // The countries of the Americas and the Philippines whose office paper is Letter though they measure in metres.
    switch (locale.country()) {
    case QLocale::Canada:
    case QLocale::Mexico:
    case QLocale::Chile:
    case QLocale::Colombia:
    case QLocale::Venezuela:
    case QLocale::PuertoRico:
    case QLocale::Philippines:
        return kPaperFormatLetter;
    default:
        return kPaperFormatA4;
    }
}

int paperFormatFromInt(int format)
{
    // A number that passes need not have a name: 14 is returned as it is but has no entry in
    // paperFormatNames, while 20 gives -1.
    return format >= 0 && format <= 19 ? format : -1;
}

bool paperFormatUsesLandscape(int format)
{
    // The listed papers are those whose long side is at most 305 mm in the metric table; the next
    // longer one, B4, has 353 mm. Custom size, the unnamed numbers and -1 give false.
    switch (format) {
    case 1:
    case 2:
    case 8:
    case 9:
    case 10:
    case 13:
    case 16:
    case 17:
    case 18:
        return true;
    default:
        return false;
    }
}

int orientationFromInt(int orientation)
{
    // The -1 for a refused value is not a key of paperOrientationNames.
    return orientation == 0 || orientation == 1 ? orientation : -1;
}
