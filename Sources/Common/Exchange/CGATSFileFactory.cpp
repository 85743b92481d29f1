// The CGATS version factory: one dialect object per version number.
#include "CGATSFile.h"
#include "CGATSOptionsInfo.h"
#include "MainLog.h"

CGATSFile* CGATSFile::createForVersion(CGATSOptionsInfo& options)
{
    int version = options.SelectedCGATSVersion;
    if (version == -1) {
        // An unrecognised file is read as the custom dialect.
        options.SelectedCGATSVersion = 2;
        version = 2;
    }
    switch (version) {
    case 0: // the program's spectral dialect
    case 1: // the program's CIELab dialect
    case 2: // the program's custom dialect, with a copy of the options
    case 3: // the older product's spectral dialect
    case 4: // the older product's CIELab dialect
    case 5: // IT8.7 reference reader
    case 6: // HCT reference reader
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("CGATS version %1 has no reader or writer yet.").arg(version));
        return nullptr;
    default:
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unknown CGATS version %1.").arg(version));
        return nullptr;
    }
}
