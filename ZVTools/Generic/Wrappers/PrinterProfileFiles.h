// What the printer-profile builds of the engine wrapper need of the CxF3 profile files, which sit
// above this library: the profile-build library installs its implementation at start-up.
#ifndef VELQUOR_PRINTERPROFILEFILES_H
#define VELQUOR_PRINTERPROFILEFILES_H

#include <QList>
#include <QString>
#include <QVector>

#include <memory>

#include "IlluminationModeList.h"
#include "Kaleon/KLColorSpace.h"
#include "Kaleon/KLProgress.h"
#include "Kaleon/KLTypes.h"

class LightingInfo;
class OBCInfo;
class ProfileSettingsInfo;
class TestChartInfo;
namespace ZVCT {
class Patch;
} // namespace ZVCT

class PrinterProfileFiles {
public:
    virtual ~PrinterProfileFiles() = default;
    // A CxF3 profile file (format 1.1) for path builds the profile through the engine and writes
    // it there. May throw the program's Exception.
    virtual bool saveProfile(const QString& path, TestChartInfo& chart, ProfileSettingsInfo& settings,
        LightingInfo& lighting, ZVProgressControlRef progress, KLStatus& status)
        = 0;
    // The same for an optical-brightener profile, with the grey chart's information.
    virtual bool saveOBCProfile(const QString& path, TestChartInfo& chart, ProfileSettingsInfo& settings,
        LightingInfo& lighting, OBCInfo& obc, ZVProgressControlRef progress, KLStatus& status)
        = 0;
    // The version classification of the CxF3 document embedded in a profile: 3 for one this
    // program writes now, lower for older or foreign ones and profiles without a document.
    virtual int profileDocumentVersion(const QString& profilePath) = 0;
    // The object-type name of a document's colour group for a condition and a base name.
    virtual QString objectTypeName(int condition, const QString& base) = 0;
    // Engine colours of the patches' values of the condition in the first space held of spaces;
    // they stay owned by the patches. False at the first patch without one.
    virtual bool collectMeasuredColors(const QList<ZVCT::Patch>& patches, eIlluminationMode condition,
        const QVector<ZVColorSpace>& spaces, QVector<ZVColorRef>& colors)
        = 0;
};

// Null until installed; installing replaces (and deletes) the earlier one.
PrinterProfileFiles* printerProfileFiles();
void installPrinterProfileFiles(std::unique_ptr<PrinterProfileFiles> files);

#endif
