// Bridges between the program's Qt types and the colour engine's strings, maps and arrays.
#ifndef VELQUOR_KALEONUTILITIES_H
#define VELQUOR_KALEONUTILITIES_H

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QString>

#include "BlackCoordinate.h"
#include "Kaleon/KLTypes.h"

class KaleonUtilities {
    Q_DECLARE_TR_FUNCTIONS(KaleonUtilities)
public:
    // Adds every entry in key order; an entry the engine refuses is logged and left out.
    static void toNameValueMap(ZVNameValueMapRef map, const QMap<QString, QString>& entries);
    static bool addNameValue(ZVNameValueMapRef map, const QString& name, const QString& value);
    // Entries whose value cannot be read are logged and left out.
    static QMap<QString, QString> toQMap(ZVNameValueMapRef map);

    // x and y of CIE daylight of a correlated colour temperature; empty when the engine refuses it.
    static QList<double> convertColorTempTo_xy(int kelvin);
    // 0 to 3 are D50, D55, D65 and D75.
    static QList<double> standardIlluminantXY(int index);
    static QString colorSpaceShortName(ZVColorSpace space);

    static QList<double> toDoubleList(const double* values, int count);
    // values must hold list.size() doubles.
    static int toDoubleArray(const QList<double>& list, double* values);
    // -1 when an array is null or the list is empty.
    static int curvePointsToArrays(const QList<BlackCoordinate>& points, double* x, double* y);
    // The settings keep a custom black curve (type 8) as its control points, (black, tone); the
    // engine reads every black curve as black (y) over grey (x). Other types pass unchanged.
    static QList<BlackCoordinate> blackCurveToEngine(const QList<BlackCoordinate>& points, int curveType);
    static QList<BlackCoordinate> blackCurveFromEngine(const QList<BlackCoordinate>& points, int curveType);
};

#endif
