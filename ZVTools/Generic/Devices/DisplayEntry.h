// One connected display, as the engine wrapper lists them.
#ifndef VELQUOR_DISPLAYENTRY_H
#define VELQUOR_DISPLAYENTRY_H

#include <QString>

// One connected display.
struct DisplayEntry {
    QString name;
    int displayId = -1;
    QString serialNumber;
    QString manufacturerId;
    bool primary = false;
    bool appleDisplay = false;
    QString hardwareId;
    // Empty when the wrapper has no correction-matrix selector.
    QString technologyType;
    int refreshRate = 0;
    QString deviceName;
};

#endif
