// The framework's string constants the client layer uses, each copied once into a standard string
// at start-up; every comparison and every command or attribute key of the layer reads these copies.
#ifndef ZEVRINDEVICESDK_DEVICECONSTANTS_H
#define ZEVRINDEVICESDK_DEVICECONSTANTS_H

#include <string>

namespace ZevrinDevice {

// Same names as the framework's strings, so code inside the namespace reads these copies.
extern const std::string kZVDeviceIdentifierSpectrel;
extern const std::string kZVDeviceIdentifierRailvo;
extern const std::string kZVDeviceIdentifierSheetra;
extern const std::string kZVDeviceIdentifierPocketa;
extern const std::string kZVDeviceIdentifierLumivar;
extern const std::string kZVDeviceModeSpotEmission;
extern const std::string kZVDeviceModeSpotReflectance;
extern const std::string kZVDeviceModeSpotAmbientLight;
extern const std::string kZVDeviceModeScanningReflectance;
extern const std::string kZVDeviceModeSpotReflectanceDual;
extern const std::string kZVDeviceModeScanningReflectanceDual;
extern const std::string kZVDeviceCommandBeginCalibrate;
extern const std::string kZVDeviceCommandCalibrate;
extern const std::string kZVDeviceSpectrelCommandCalibrateBlack;
extern const std::string kZVDeviceCommandClearCalibration;
extern const std::string kZVDeviceCommandBeginMeasure;
extern const std::string kZVDeviceCommandMeasure;
extern const std::string kZVDeviceCommandSetMode;
extern const std::string kZVDeviceCommandCancelMeasure;
extern const std::string kZVDeviceSheetraCommandPrescan;
extern const std::string kZVDeviceCommandSetAttribute;
extern const std::string kZVDeviceCommandSetAttributes;
extern const std::string kZVDeviceRailvoCommandSetDevicePosition;
extern const std::string kZVDeviceLumivar3CommandGetCalibrations;
extern const std::string kZVDeviceLumivar3CommandSetLed;
extern const std::string kZVDeviceCommandArgSource;
extern const std::string kZVDeviceCommandArgHardware;
extern const std::string kZVDeviceRailvoCmdArgChartTopLeftX;
extern const std::string kZVDeviceRailvoCmdArgChartTopLeftY;
extern const std::string kZVDeviceRailvoCmdArgChartBotLeftX;
extern const std::string kZVDeviceRailvoCmdArgChartBotLeftY;
extern const std::string kZVDeviceRailvoCmdArgChartBotRightX;
extern const std::string kZVDeviceRailvoCmdArgChartBotRightY;
extern const std::string kZVDeviceRailvoCmdArgChartNumberOfRows;
extern const std::string kZVDeviceRailvoCmdArgChartNumberOfColumns;
extern const std::string kZVDeviceRailvoCmdArgChartNumberOfColumnsInLastRow;
extern const std::string kZVDeviceRailvoCmdArgChartRowToScan;
extern const std::string kZVDeviceRailvoCmdArgChartNumberOfMeasurementsPerSpot;
extern const std::string kZVDeviceLastLaunchErrorCode;
extern const std::string kZVDeviceHardwareRevision;
extern const std::string kZVDeviceAttributeLowResolutionScan;
extern const std::string kZVDeviceAttributeIlluminationMode;
extern const std::string kZVDeviceAttributeCalibratesOnButtonPress;
extern const std::string kZVDeviceAttributeAvailableIlluminations;
extern const std::string kZVDeviceAttributeIllumination;
extern const std::string kZVDeviceIlluminationM0;
extern const std::string kZVDeviceIlluminationM1;
extern const std::string kZVDeviceIlluminationM2;
extern const std::string kZVDeviceTrue;
extern const std::string kZVDeviceFalse;
extern const std::string kZVDeviceSpectrelAttributeScanningDirection;
extern const std::string kZVDeviceSpectrelScanningDirectionForward;
extern const std::string kZVDeviceSpectrelScanningDirectionBackward;
extern const std::string kZVDeviceSpectrelAttributeLastScanningDirection;
extern const std::string kZVDeviceSpectrelLastScanningDirectionLeftToRight;
extern const std::string kZVDeviceSpectrelLastScanningDirectionUndefined;
extern const std::string kZVDeviceSpectrelAttributeRecognition;
extern const std::string kZVDeviceSpectrelRecognitionPosition;
extern const std::string kZVDeviceSpectrelRecognitionBasic;
extern const std::string kZVDeviceSpectrelAttributeNumberOfPatchesPerLine;
extern const std::string kZVDeviceSpectrelAttributeAdaptiveMeasurements;
extern const std::string kZVDeviceSpectrelAttributePrecisionCalibration;
extern const std::string kZVDeviceSpectrelAttributeOnMeasurementSuccessNoLedIndication;
extern const std::string kZVDeviceSpectrelAttributeIndicatorLed;
extern const std::string kZVDeviceSpectrelIndicatorLedMeasureFailed;
extern const std::string kZVDeviceSpectrelFeatureHasUVCutFilter;
extern const std::string kZVDeviceSpectrelFeatureHasZebraRulerSensor;
extern const std::string kZVDeviceSpectrelFeatureHasIndicatorLed;
extern const std::string kZVDeviceSpectrelFeatureHasAmbientLight;
extern const std::string kZVDeviceSpectrelFeatureHasLowResolution;
extern const std::string kZVDeviceSpectrelFeatureHasUVLed;
extern const std::string kZVDeviceSpectrelFeatureHasWavelengthLed;
extern const std::string kZVDeviceRailvoAttributeEnableElectrostaticFoil;
extern const std::string kZVDeviceRailvoAttributeEnableElectrostaticFoilButton;
extern const std::string kZVDeviceLumivar3AttributeScreenMeasureMode;
extern const std::string kZVDeviceLumivar3ScreenMeasureModeCRT;
extern const std::string kZVDeviceLumivar3ScreenMeasureModeLCD;
extern const std::string kZVDeviceLumivar3ScreenMeasureModeBurst;
extern const std::string kZVDeviceSheetraAttributeIsChartInDevice;
extern const std::string kZVDeviceSheetraAttributeBarCodeText;
extern const std::string kZVDeviceSheetraAttributeChartType;
extern const std::string kZVDeviceSheetraChartTypeBarcodeChartInfo;
extern const std::string kZVDeviceSheetraChartTypeNative;
extern const std::string kZVDeviceSheetraAttributeIsXl;
extern const std::string kZVDeviceSheetraAttributeChartWidth;
extern const std::string kZVDeviceSheetraAttributeChartNumberOfRows;
extern const std::string kZVDeviceSheetraAttributeChartNumberOfColumns;
extern const std::string kZVDeviceSheetraAttributeChartPatchWidth;
extern const std::string kZVDeviceSheetraAttributeChartPatchHeight;
extern const std::string kZVDeviceSheetraAttributeChartLargeBarWidth;
extern const std::string kZVDeviceSheetraAttributeChartDistanceToLargeBar;
extern const std::string kZVDeviceSheetraAttributeChartLargeBarHeight;
extern const std::string kZVDeviceSheetraAttributeChartMarkerDistance;
extern const std::string kZVDeviceSheetraAttributeChartDistanceToFirstField;
extern const std::string kZVDeviceSheetraAttributeChartDistanceToFirstLineY;

// A key of the program's own under which the hand-held spectrophotometer's serial number is kept.
extern const std::string kSpectrelSerialNumberKey;

} // namespace ZevrinDevice

// The device-services identifiers of the hand-held spectrophotometer and of the third-generation
// colorimeter, the one family the framework names by a text of the program ("lm3").
extern const std::string spectrelDeviceIdentifier;
extern const std::string lm3DeviceIdentifier;

#endif
