// The CGATS version factory: one dialect object per version number.
#include "CGATSFile.h"
#include "CGATSFormavex5CIELabFile.h"
#include "CGATSFormavex5SpectralFile.h"
#include "CGATSHCTCIELabFile.h"
#include "CGATSIT8CIELabFile.h"
#include "CGATSOptionsInfo.h"
#include "CGATSVelquorFile.h"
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
        return new CGATSVelquorSpectralFile;
    case 1: // the program's CIELab dialect
        return new CGATSVelquorCIELabFile;
    case 2: // the program's custom dialect, with a copy of the options
        return new CGATSVelquorCustomFile(options);
    case 3: // the older product's spectral dialect
        return new CGATSFormavex5SpectralFile;
    case 4: // the older product's CIELab dialect
        return new CGATSFormavex5CIELabFile;
    case 5: // IT8.7 reference reader
        return new CGATSIT8CIELabFile;
    case 6: // HCT reference reader
        return new CGATSHCTCIELabFile;
    default:
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unknown CGATS version %1.").arg(version));
        return nullptr;
    }
}
