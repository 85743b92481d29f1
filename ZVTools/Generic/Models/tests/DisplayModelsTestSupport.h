// What the display model tests share: the lines a log received while a test ran, and patches
// with emissive readings.
#ifndef VELQUOR_DISPLAYMODELSTESTSUPPORT_H
#define VELQUOR_DISPLAYMODELSTESTSUPPORT_H

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "Customization.h"
#include "LogFileWatch.h"
#include "Logger.h"
#include "Patch.h"
#include "PathUtilities.h"

using LogLines = LogFileWatch;

// A patch whose emissive reading holds the given value, taken over.
inline ZVCT::Patch patchMeasuredAs(ZVCT::ColorValue* emissive)
{
    ZVCT::Patch patch;
    patch.addMeasuredColor(eIlluminationEmissive, emissive);
    return patch;
}

#endif
