// The texts the simulated instruments use for modes, commands, arguments and attributes. Those the
// framework also publishes as kZVDevice constants are taken from its list, so there is one text each;
// the rest are literals of the plug-ins and the program that have no constant.
#ifndef VELQUOR_INSTRUMENTS_SIMULATORVOCABULARY_H
#define VELQUOR_INSTRUMENTS_SIMULATORVOCABULARY_H

#include "ZevrinDevice/ZVDeviceConstants.h"

namespace Instruments::Vocabulary {

namespace T = ::ZVDeviceConstantText;

// Device names.
constexpr const char* kSpectrel = T::kZVDeviceIdentifierSpectrel;
// makeSimulatedInstrument compares the requested name with these texts exactly, and each family
// hands its own to the base class as its name. InstrumentClient then registers for commands under
// that name, so both sides must go on using the same constant.
constexpr const char* kRailvo = T::kZVDeviceIdentifierRailvo;
constexpr const char* kSheetra = T::kZVDeviceIdentifierSheetra;
constexpr const char* kPocketa = T::kZVDeviceIdentifierPocketa;
constexpr const char* kLm3 = "lm3";

// Modes.
constexpr const char* kModeSpotReflectance = T::kZVDeviceModeSpotReflectance;
// A hand-held instrument in a scanning mode reads the whole chart row under the sensor in one
// measurement; in the spot mode it reads one patch.
constexpr const char* kModeScanningReflectance = T::kZVDeviceModeScanningReflectance;
constexpr const char* kModeSpotEmission = T::kZVDeviceModeSpotEmission;
constexpr const char* kModeSpotAmbientLight = T::kZVDeviceModeSpotAmbientLight;
// The dual modes read several illuminations for one command: M0 and M2, with M1 between them where
// the instrument can give it. The single modes read just the one named by kAttrIlluminationMode.
constexpr const char* kModeSpotReflectanceDual = T::kZVDeviceModeSpotReflectanceDual;
constexpr const char* kModeScanningReflectanceDual = T::kZVDeviceModeScanningReflectanceDual;

// Commands.
constexpr const char* kMeasure = T::kZVDeviceCommandMeasure;
constexpr const char* kSetMode = T::kZVDeviceCommandSetMode;
constexpr const char* kCalibrate = T::kZVDeviceCommandCalibrate;
// On the hand-held instrument this sets kAttrIsBlackCalibrated, which is enough for emission and
// ambient readings even while the calibration status is not 1.
constexpr const char* kCalibrateBlack = T::kZVDeviceSpectrelCommandCalibrateBlack;
// This and kBeginMeasure are notices ahead of the real work, as is kLampRestore.
// InstrumentClient::commandFor compares against these three texts to keep them from being sent as
// commands.
constexpr const char* kBeginCalibrate = T::kZVDeviceCommandBeginCalibrate;
constexpr const char* kBeginMeasure = T::kZVDeviceCommandBeginMeasure;
constexpr const char* kClearCalibration = T::kZVDeviceCommandClearCalibration;
constexpr const char* kSetAttribute = T::kZVDeviceCommandSetAttribute;
constexpr const char* kSetAttributes = T::kZVDeviceCommandSetAttributes;
// The scanning table accepts this without changing anything, while the sheet-fed reader puts its
// sheet out.
constexpr const char* kCancelMeasure = T::kZVDeviceCommandCancelMeasure;
// Looks at the inserted sheet without measuring it: the answer is in the chart attributes, or in
// an error code when no sheet is there.
constexpr const char* kPrescan = T::kZVDeviceSheetraCommandPrescan;
constexpr const char* kSetDevicePosition = T::kZVDeviceRailvoCommandSetDevicePosition;
constexpr const char* kGetCalibrations = T::kZVDeviceLumivar3CommandGetCalibrations;
constexpr const char* kSetLed = T::kZVDeviceLumivar3CommandSetLed;
// Answered by the scanning table for kFirmwareOptionKey alone, with the text as raw bytes in the
// response data.
constexpr const char* kGetOption = "GetOption";
constexpr const char* kAddCalibrationFromFile = "AddCalibrationFromFile";
constexpr const char* kLampRestore = "LampRestore";

// Arguments and values.
constexpr const char* kArgSource = T::kZVDeviceCommandArgSource;
constexpr const char* kArgHardware = T::kZVDeviceCommandArgHardware;
constexpr const char* kArgMode = "Mode";
constexpr const char* kArgKey = "key";
constexpr const char* kArgValue = "value";
// The lists of a kSetAttributes command: texts separated by commas and paired by position. For
// example, keys "a,b" with values "1,2" set a to 1 and b to 2; lists of different lengths are
// refused.
constexpr const char* kArgKeys = "keys";
constexpr const char* kArgValues = "values";
// Flags are kept as text, not as numbers, and are compared with these exact texts.
// kAttrIsChartInDevice is the exception and uses the literals YES and NO.
constexpr const char* kTrue = T::kZVDeviceTrue;
constexpr const char* kFalse = T::kZVDeviceFalse;

// Attributes common to several families.
constexpr const char* kAttrAutoCalibratesOnButtonPress = "AutoCalibratesOnButtonPress";
constexpr const char* kAttrHardwareRevision = T::kZVDeviceHardwareRevision;
constexpr const char* kAttrFeatures = "Features";
constexpr const char* kAttrIlluminationMode = T::kZVDeviceAttributeIlluminationMode; // number: 1 M0, 0 M2
constexpr const char* kAttrIllumination = T::kZVDeviceAttributeIllumination;
constexpr const char* kAttrLowResolutionScan = T::kZVDeviceAttributeLowResolutionScan;
// An array, not a text: the reader puts in the one entry "M0,M1,M2" when it supports M1 and leaves
// the array empty otherwise.
constexpr const char* kAttrAvailableIlluminations = T::kZVDeviceAttributeAvailableIlluminations;

// Hand-held spectrophotometer.
constexpr const char* kAttrIsBlackCalibrated = "IsBlackCalibrated";
constexpr const char* kAttrSensorPosition = "SensorPosition";
constexpr const char* kAttrCalibratesOnButtonPress = T::kZVDeviceAttributeCalibratesOnButtonPress;
constexpr const char* kAttrOnSuccessNoLed = T::kZVDeviceSpectrelAttributeOnMeasurementSuccessNoLedIndication;
constexpr const char* kAttrIndicatorLed = T::kZVDeviceSpectrelAttributeIndicatorLed;
// Set with "1" for forward or "2" for backward, but reported as the framework's word for the
// direction.
constexpr const char* kAttrScanningDirection = T::kZVDeviceSpectrelAttributeScanningDirection;
constexpr const char* kAttrLastScanningDirection = T::kZVDeviceSpectrelAttributeLastScanningDirection;
constexpr const char* kAttrPatchesPerLine = T::kZVDeviceSpectrelAttributeNumberOfPatchesPerLine;
constexpr const char* kAttrAdaptiveMeasurements = T::kZVDeviceSpectrelAttributeAdaptiveMeasurements;
constexpr const char* kAttrPrecisionCalibration = T::kZVDeviceSpectrelAttributePrecisionCalibration;
// Held by the hand-held instrument with extras and by the second generation of the scanning table;
// the first generation of the table refuses it.
constexpr const char* kAttrRecognition = T::kZVDeviceSpectrelAttributeRecognition;
// The kFeature texts are keys inside the kAttrFeatures dictionary, not attributes of the record,
// and their values are the numbers 0 and 1.
constexpr const char* kFeatureUVCutFilter = T::kZVDeviceSpectrelFeatureHasUVCutFilter;
constexpr const char* kFeatureZebraRuler = T::kZVDeviceSpectrelFeatureHasZebraRulerSensor;
constexpr const char* kFeatureIndicatorLed = T::kZVDeviceSpectrelFeatureHasIndicatorLed;
constexpr const char* kFeatureAmbientLight = T::kZVDeviceSpectrelFeatureHasAmbientLight;
constexpr const char* kFeatureLowResolution = T::kZVDeviceSpectrelFeatureHasLowResolution;
// On the hand-held instrument this feature decides whether a dual mode reads M1 as well.
constexpr const char* kFeatureUVLed = T::kZVDeviceSpectrelFeatureHasUVLed;
constexpr const char* kFeatureWavelengthLed = T::kZVDeviceSpectrelFeatureHasWavelengthLed;
// A key for kSetAttribute that acts instead of being stored. Only the value "All" is taken, and it
// puts all attributes back and drops the calibration.
constexpr const char* kResetKey = "Reset";
// Also an acting key: the value "yes" makes the instrument give its kLampRestore notice, and other
// values are accepted without effect.
constexpr const char* kSimulateLampRestoreKey = "SimulateLampRestore";
constexpr const char* kServiceKey = "A30930D";

// Scanning table.
constexpr const char* kAttrElectrostaticFoil = T::kZVDeviceRailvoAttributeEnableElectrostaticFoil;
constexpr const char* kAttrElectrostaticFoilButton = T::kZVDeviceRailvoAttributeEnableElectrostaticFoilButton;
constexpr const char* kArgChartTopLeftX = T::kZVDeviceRailvoCmdArgChartTopLeftX;
constexpr const char* kArgChartTopLeftY = T::kZVDeviceRailvoCmdArgChartTopLeftY;
constexpr const char* kArgChartBotLeftX = T::kZVDeviceRailvoCmdArgChartBotLeftX;
constexpr const char* kArgChartBotLeftY = T::kZVDeviceRailvoCmdArgChartBotLeftY;
constexpr const char* kArgChartBotRightX = T::kZVDeviceRailvoCmdArgChartBotRightX;
constexpr const char* kArgChartBotRightY = T::kZVDeviceRailvoCmdArgChartBotRightY;
// Its mere presence turns a measure command to the scanning table into a row scan; without it the
// table takes one spot reading at its head.
constexpr const char* kArgChartNumberOfRows = T::kZVDeviceRailvoCmdArgChartNumberOfRows;
constexpr const char* kArgChartNumberOfColumns = T::kZVDeviceRailvoCmdArgChartNumberOfColumns;
// When this is missing or no whole number, the last row is taken to be as long as the others.
constexpr const char* kArgChartNumberOfColumnsInLastRow = T::kZVDeviceRailvoCmdArgChartNumberOfColumnsInLastRow;
// Counted from 0, so a page of 10 rows takes 0 to 9. Without it the table goes on from the row it
// stands at to the end of the page.
constexpr const char* kArgChartRowToScan = T::kZVDeviceRailvoCmdArgChartRowToScan;
constexpr const char* kArgChartMeasurementsPerSpot = T::kZVDeviceRailvoCmdArgChartNumberOfMeasurementsPerSpot;
constexpr const char* kArgX = "x";
constexpr const char* kArgY = "y";
constexpr const char* kFirmwareOptionKey = "Q5T_FirmwareVersion";

// Sheet-fed chart reader.
constexpr const char* kAttrIsChartInDevice = T::kZVDeviceSheetraAttributeIsChartInDevice;
constexpr const char* kAttrIsXl = T::kZVDeviceSheetraAttributeIsXl;
constexpr const char* kAttrBarCodeText = T::kZVDeviceSheetraAttributeBarCodeText;
// Filled in by a prescan: the barcode type when the sheet was inserted with a barcode text, the
// native type when that text was empty.
constexpr const char* kAttrChartType = T::kZVDeviceSheetraAttributeChartType;
constexpr const char* kChartTypeBarcode = T::kZVDeviceSheetraChartTypeBarcodeChartInfo;
constexpr const char* kChartTypeNative = T::kZVDeviceSheetraChartTypeNative;
constexpr const char* kAttrChartNumberOfRows = T::kZVDeviceSheetraAttributeChartNumberOfRows;
constexpr const char* kAttrChartNumberOfColumns = T::kZVDeviceSheetraAttributeChartNumberOfColumns;
constexpr const char* kAttrChartWidth = T::kZVDeviceSheetraAttributeChartWidth;
// The reader accepts this both as the value of kArgKey and as the name of an argument, and stores
// nothing in either case.
constexpr const char* kAttrErrorCode = "ErrorCode";
constexpr const char* kAttrRow = "Row";
constexpr const char* kAttrColumn = "Column";

// Colorimeter.
constexpr const char* kAttrCalibrationInternalKey = "Calibration_InternalKey";
constexpr const char* kAttrScreenMeasureMode = T::kZVDeviceLumivar3AttributeScreenMeasureMode;
constexpr const char* kScreenModeLCD = T::kZVDeviceLumivar3ScreenMeasureModeLCD;
constexpr const char* kAttrAioSupported = T::kZVDeviceLumivar3AIOModeSupported;
constexpr const char* kArgFilename = "filename";

// Measurement modes and colour spaces of the measurements the instruments report.
constexpr const char* kMeasurementReflective = T::kZVMeasurementModeReflective;
constexpr const char* kMeasurementEmissive = T::kZVMeasurementModeEmissive;
constexpr const char* kMeasurementAmbient = T::kZVMeasurementModeAmbient;
constexpr const char* kSpaceXYZ = T::kZVMeasurementColorSpaceXYZ;
constexpr const char* kSpaceLab = T::kZVMeasurementColorSpaceLab;
constexpr const char* kSpaceSpectral = T::kZVMeasurementColorSpaceSpectral;
constexpr const char* kSpaceYxY = T::kZVMeasurementColorSpaceYxY;
constexpr const char* kSpaceLUX = T::kZVMeasurementColorSpaceLUX;

} // namespace Instruments::Vocabulary

#endif
