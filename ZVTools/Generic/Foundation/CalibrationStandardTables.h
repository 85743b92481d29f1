// The names of the instrument calibration standards (in the user interface, in CGATS and CxF files,
// in the import dialog's conversion choices) and their codes in the calibration-standard library.
#ifndef VELQUOR_CALIBRATIONSTANDARDTABLES_H
#define VELQUOR_CALIBRATIONSTANDARDTABLES_H

#include <QCoreApplication>
#include <QMap>
#include <QString>

// The standard an instrument's spectral data follows; -1 also occurs and means none is known (the
// fixed underlying type makes it a value of the type).
enum eDeviceCalibrationStandard : int {
    eCalibrationStandardUnknown = 0,
    eCalibrationStandardZVGA = 1,
    eCalibrationStandardKVDI = 2,
    eCalibrationStandardZVDI = 3,
    eCalibrationStandardNIST = 4,
    eCalibrationStandardReference = 5
};

class CalibrationStandardTables {
    Q_DECLARE_TR_FUNCTIONS(CalibrationStandardTables)

public:
    // Name formats of calibrationStandardNames.
    enum { UserInterfaceNames = 1, CgatsNames = 2, CxfNames = 3 };

    // Made by the first caller and kept for the run.
    static CalibrationStandardTables* instance();

    // Standard to name for a format (CGATS and CxF share the short names), filled on first use;
    // null for any other format.
    QMap<int, QString>* calibrationStandardNames(unsigned format);
    // Puts the standard's display name into target; false, leaving target alone, for an unknown standard.
    static bool addDisplayName(int standard, QMap<int, QString>& target);
    // "(no conversion)" for the source itself, "(recommended)" for the recommended standard, else empty.
    static QString conversionSuffix(int candidate, int source, int recommended);
    // Source standard to the standards its data can be converted to, each with its choice text;
    // rebuilt on every call, so an earlier pointer sees the new texts.
    static QMap<int, QMap<int, QString>>* conversionChoices(int source, int recommended);

private:
    CalibrationStandardTables() = default;

    QMap<int, QString> m_displayNames;
    QMap<int, QString> m_shortNames;
    QMap<int, QMap<int, QString>> m_conversionChoices;
};

// Standard to its code for ZVCalTransform; -1 where no conversion is possible.
const QMap<int, int>& calibrationTransformCodes();
// "ZVGA" for ZVGA data, "Non-ZVGA" for KVDI, ZVDI and NIST, empty for unknown.
QMap<int, QString> calibrationStandardGroupNames();

#endif
