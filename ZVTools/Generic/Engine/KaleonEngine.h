// What the libraries below the engine wrapper need of the engine: status names, the preset black
// curve and the profile questions. KaleonSDKWrapper's members of the same names forward here.
#ifndef VELQUOR_KALEONENGINE_H
#define VELQUOR_KALEONENGINE_H

#include <QList>
#include <QMap>
#include <QString>

#include "BlackCoordinate.h"
#include "Kaleon/KLTypes.h"

// What the engine says of an ICC profile file; printer profiles are 4 to 128.
using ProfileKind = int;
enum : ProfileKind {
    kProfileKindNone = 0,
    kProfileKindDisplay = 1,
    kProfileKindRGBPrinter = 4,
    kProfileKindCMYKPrinter = 8,
    kProfileKindCMYKPlus1Printer = 16,
    kProfileKindCMYKPlus2Printer = 32,
    kProfileKindCMYKPlus3Printer = 64,
    kProfileKindCMYKPlus4Printer = 128,
    kProfileKindDeviceLink = 256
};

namespace KaleonEngine {

// "Unknown Error" for a status without a name.
QString statusName(const KLStatus& status);
// The preset curve of a black curve type (0 to 8); empty when the engine gives none.
QList<BlackCoordinate> presetBlackCurve(int maximumBlack, double blackStart, int curveType);

// The kind of the profile at path; kProfileKindNone (and a log line) when it cannot be read.
ProfileKind profileDeviceClass(const QString& path);
// Adds what can be read of the profile's metadata to metadata.
void profileMetadata(const QString& path, QMap<QString, QString>& metadata);
// "0x" and the header's version in hexadecimal; "0x0" when it cannot be read.
QString profileVersionString(const QString& path);
// Made by this program.
bool profileCreatorMatches(const QString& path);
// An optical-brightener printer profile of this program.
bool isOBCPrinterProfile(const QString& path);

} // namespace KaleonEngine

#endif
