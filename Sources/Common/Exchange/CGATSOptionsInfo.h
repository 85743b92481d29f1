// What one CGATS export writes: the dialect, the data set, the data fields and the number format.
// The user's last custom choices are kept in the "CGATS_OPTIONS" store (CGATSWrapper).
#ifndef VELQUOR_CGATSOPTIONSINFO_H
#define VELQUOR_CGATSOPTIONSINFO_H

#include <QObject>

class CGATSOptionsInfo : public QObject {
public:
    CGATSOptionsInfo();
    // Copies the eighteen values only, never the object's name or parent. A copy is made by default
    // construction followed by assignment.
    CGATSOptionsInfo& operator=(const CGATSOptionsInfo& other);

    // 0 and 1 the program's spectral and CIELab dialects, 2 the custom dialect, 3 and 4 the older
    // product's spectral and CIELab dialects.
    int SelectedCGATSVersion = 0;
    // 0 M0, 1 M1, 2 M2 (eIlluminationMode); -1 every data set the chart holds.
    int SelectedMeasurementCondition = -1;
    // ZVIlluminantType (1 = D50) and ZVObserverType (0 = 2 degrees, 1 = 10 degrees) for values
    // computed from spectra; never stored.
    int cieIlluminant = 1;
    int cieObserver = 0;
    bool WriteSampleID = true;
    bool WriteSAMPLE_NAME = true;
    // The sample name is the patch's location code rather than its text.
    bool WriteSAMPLE_NAMELocationCode = true;
    bool WriteXYZ = false;
    bool WritexyY = false;
    bool WriteInkColorValues = true;
    bool WriteLab = false;
    bool WriteLch = false;
    bool WriteSpectrum = true;
    bool WriteDensity = false;
    // Densities relative to the paper.
    bool WriteMinusPaper = false;
    // Full stop as decimal separator, else comma.
    bool UsePeriodSeparator = true;
    // Output scale 0.0 to 1.0, else 0.0 to 100.0.
    bool Use0_1Scale = true;
    // Spectra from 380 to 730 nm, else from 400 to 700 nm.
    bool Use380_730Range = true;
};

#endif
