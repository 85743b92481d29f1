// What the printer QA workflow compares: the control wedge, its measured patches and the
// reference data.
#ifndef VELQUOR_PRINTERQAINFO_H
#define VELQUOR_PRINTERQAINFO_H

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include "Patch.h"

class PrinterQAInfo : public QObject {
public:
    PrinterQAInfo();
    PrinterQAInfo& operator=(const PrinterQAInfo& other);

    void reset();
    QMap<QString, QString> toAttributeMap() const;
    // Unknown keys are ignored; always true.
    bool fromAttributeMap(const QMap<QString, QString>& map);

    // Key of controlWedgeNames; -1 while none is chosen.
    int controlWedgeType = -1;
    QList<ZVCT::Patch> controlWedgePatches;
    QString referenceFileName;
    QList<ZVCT::Patch> referencePatches;
};

#endif
