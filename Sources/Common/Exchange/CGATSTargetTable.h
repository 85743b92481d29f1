// A CGATS target table: the CMYK target of every data row, in file order, read by the program's
// CGATS reader (bounded as it bounds any outside file).
#ifndef VELQUOR_CGATSTARGETTABLE_H
#define VELQUOR_CGATSTARGETTABLE_H

#include <QList>
#include <QString>
#include <QVector>

class CGATSHeaderInfo;

// Empty when the file does not read or a row has no CMYK target; header, when given, receives the
// file's header.
QList<QVector<double>> readCgatsCmykTable(const QString& path, CGATSHeaderInfo* header = nullptr);

#endif
