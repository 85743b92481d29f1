// The measuring-instrument kinds of the printer charts and the names under which the user sees
// them and the asset files store them.
#ifndef VELQUOR_MEASUREMENTDEVICENAMES_H
#define VELQUOR_MEASUREMENTDEVICENAMES_H

#include <QMap>
#include <QString>

enum MeasurementDevice : int {
    MeasurementDeviceUnknown = -1,
    MeasurementDeviceSpectrel = 0,
    MeasurementDeviceSpectrel2 = 1,
    MeasurementDeviceRailvo = 2,
    MeasurementDeviceRailvo2 = 3,
    MeasurementDeviceRailvoCompatibility = 4,
    MeasurementDeviceSheetra = 5,
    MeasurementDeviceSheetraXL = 6,
    MeasurementDeviceSheetra2 = 7,
    MeasurementDeviceSheetra2XL = 8,
    MeasurementDeviceLumivar = 9,
    MeasurementDeviceFerrantMeter = 10
};

// Kinds -1 to 9; built on first use in the language active then.
QMap<int, QString> allMeasurementDeviceNames();
// The instruments offered in a workflow type, built anew at each call: kinds 1, 3 and 5 to 8 for
// optical brightener compensation (8), 0 to 3 for measure chart (18), 0 to 8 for every other type.
QMap<int, QString> measurementDeviceNamesForWorkflow(int workflowType);
// Kinds 0 to 8 and the edition's own instrument 10; cached.
QMap<int, QString> editionMeasurementDeviceNames();
// The display instruments: kinds 0, 1 and 9; cached.
QMap<int, QString> displayMeasurementDeviceNames();
// The sheet-fed chart readers: kinds 5 to 8; cached.
QMap<int, QString> chartReaderNames();
// The hand-held spectrophotometers and the scanning tables: kinds 0 to 3; cached.
QMap<int, QString> spectrophotometerAndTableNames();
// Modes of the hand-held spectrophotometer: 1 single scan, 2 dual scan, 3 single spot, 4 dual spot.
QMap<int, QString> measurementModeNames();

// The instrument layout type the colour engine's chart generator takes for a kind; -1 for none.
int instrumentLayoutType(int deviceKind);
// The kind a layout type stands for; -1 where no kind maps to it alone (7 and 10 among them).
int measurementDeviceForLayoutType(int layoutType);

// Forgets the built tables, so a test starts from a fresh run.
void resetMeasurementDeviceNamesForTests();

#endif
