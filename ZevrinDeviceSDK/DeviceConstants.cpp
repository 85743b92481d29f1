#include "DeviceConstants.h"

#include "Type.h"
#include "ZevrinDevice/ZVDeviceConstants.h"

namespace ZevrinDevice {

const std::string kZVDeviceIdentifierSpectrel = detail::text(::kZVDeviceIdentifierSpectrel);
const std::string kZVDeviceIdentifierRailvo = detail::text(::kZVDeviceIdentifierRailvo);
const std::string kZVDeviceIdentifierSheetra = detail::text(::kZVDeviceIdentifierSheetra);
const std::string kZVDeviceIdentifierPocketa = detail::text(::kZVDeviceIdentifierPocketa);
const std::string kZVDeviceIdentifierLumivar = detail::text(::kZVDeviceIdentifierLumivar);
const std::string kZVDeviceModeSpotEmission = detail::text(::kZVDeviceModeSpotEmission);
const std::string kZVDeviceModeSpotReflectance = detail::text(::kZVDeviceModeSpotReflectance);
const std::string kZVDeviceModeSpotAmbientLight = detail::text(::kZVDeviceModeSpotAmbientLight);
const std::string kZVDeviceModeScanningReflectance = detail::text(::kZVDeviceModeScanningReflectance);
const std::string kZVDeviceModeSpotReflectanceDual = detail::text(::kZVDeviceModeSpotReflectanceDual);
const std::string kZVDeviceModeScanningReflectanceDual = detail::text(::kZVDeviceModeScanningReflectanceDual);
const std::string kZVDeviceCommandBeginCalibrate = detail::text(::kZVDeviceCommandBeginCalibrate);
const std::string kZVDeviceCommandCalibrate = detail::text(::kZVDeviceCommandCalibrate);
const std::string kZVDeviceSpectrelCommandCalibrateBlack = detail::text(::kZVDeviceSpectrelCommandCalibrateBlack);
const std::string kZVDeviceCommandClearCalibration = detail::text(::kZVDeviceCommandClearCalibration);
const std::string kZVDeviceCommandBeginMeasure = detail::text(::kZVDeviceCommandBeginMeasure);
const std::string kZVDeviceCommandMeasure = detail::text(::kZVDeviceCommandMeasure);
const std::string kZVDeviceCommandSetMode = detail::text(::kZVDeviceCommandSetMode);
const std::string kZVDeviceCommandCancelMeasure = detail::text(::kZVDeviceCommandCancelMeasure);
const std::string kZVDeviceSheetraCommandPrescan = detail::text(::kZVDeviceSheetraCommandPrescan);
const std::string kZVDeviceCommandSetAttribute = detail::text(::kZVDeviceCommandSetAttribute);
const std::string kZVDeviceCommandSetAttributes = detail::text(::kZVDeviceCommandSetAttributes);
const std::string kZVDeviceRailvoCommandSetDevicePosition = detail::text(::kZVDeviceRailvoCommandSetDevicePosition);
const std::string kZVDeviceLumivar3CommandGetCalibrations = detail::text(::kZVDeviceLumivar3CommandGetCalibrations);
const std::string kZVDeviceLumivar3CommandSetLed = detail::text(::kZVDeviceLumivar3CommandSetLed);
const std::string kZVDeviceCommandArgSource = detail::text(::kZVDeviceCommandArgSource);
const std::string kZVDeviceCommandArgHardware = detail::text(::kZVDeviceCommandArgHardware);
const std::string kZVDeviceRailvoCmdArgChartTopLeftX = detail::text(::kZVDeviceRailvoCmdArgChartTopLeftX);
const std::string kZVDeviceRailvoCmdArgChartTopLeftY = detail::text(::kZVDeviceRailvoCmdArgChartTopLeftY);
const std::string kZVDeviceRailvoCmdArgChartBotLeftX = detail::text(::kZVDeviceRailvoCmdArgChartBotLeftX);
const std::string kZVDeviceRailvoCmdArgChartBotLeftY = detail::text(::kZVDeviceRailvoCmdArgChartBotLeftY);
const std::string kZVDeviceRailvoCmdArgChartBotRightX = detail::text(::kZVDeviceRailvoCmdArgChartBotRightX);
const std::string kZVDeviceRailvoCmdArgChartBotRightY = detail::text(::kZVDeviceRailvoCmdArgChartBotRightY);
const std::string kZVDeviceRailvoCmdArgChartNumberOfRows = detail::text(::kZVDeviceRailvoCmdArgChartNumberOfRows);
const std::string kZVDeviceRailvoCmdArgChartNumberOfColumns = detail::text(::kZVDeviceRailvoCmdArgChartNumberOfColumns);
const std::string kZVDeviceRailvoCmdArgChartNumberOfColumnsInLastRow
    = detail::text(::kZVDeviceRailvoCmdArgChartNumberOfColumnsInLastRow);
const std::string kZVDeviceRailvoCmdArgChartRowToScan = detail::text(::kZVDeviceRailvoCmdArgChartRowToScan);
const std::string kZVDeviceRailvoCmdArgChartNumberOfMeasurementsPerSpot
    = detail::text(::kZVDeviceRailvoCmdArgChartNumberOfMeasurementsPerSpot);
const std::string kZVDeviceLastLaunchErrorCode = detail::text(::kZVDeviceLastLaunchErrorCode);
const std::string kZVDeviceHardwareRevision = detail::text(::kZVDeviceHardwareRevision);
const std::string kZVDeviceAttributeLowResolutionScan = detail::text(::kZVDeviceAttributeLowResolutionScan);
const std::string kZVDeviceAttributeIlluminationMode = detail::text(::kZVDeviceAttributeIlluminationMode);
const std::string kZVDeviceAttributeCalibratesOnButtonPress = detail::text(::kZVDeviceAttributeCalibratesOnButtonPress);
const std::string kZVDeviceAttributeAvailableIlluminations = detail::text(::kZVDeviceAttributeAvailableIlluminations);
const std::string kZVDeviceAttributeIllumination = detail::text(::kZVDeviceAttributeIllumination);
const std::string kZVDeviceIlluminationM0 = detail::text(::kZVDeviceIlluminationM0);
const std::string kZVDeviceIlluminationM1 = detail::text(::kZVDeviceIlluminationM1);
const std::string kZVDeviceIlluminationM2 = detail::text(::kZVDeviceIlluminationM2);
const std::string kZVDeviceTrue = detail::text(::kZVDeviceTrue);
const std::string kZVDeviceFalse = detail::text(::kZVDeviceFalse);
const std::string kZVDeviceSpectrelAttributeScanningDirection
    = detail::text(::kZVDeviceSpectrelAttributeScanningDirection);
const std::string kZVDeviceSpectrelScanningDirectionForward = detail::text(::kZVDeviceSpectrelScanningDirectionForward);
const std::string kZVDeviceSpectrelScanningDirectionBackward
    = detail::text(::kZVDeviceSpectrelScanningDirectionBackward);
const std::string kZVDeviceSpectrelAttributeLastScanningDirection
    = detail::text(::kZVDeviceSpectrelAttributeLastScanningDirection);
const std::string kZVDeviceSpectrelLastScanningDirectionLeftToRight
    = detail::text(::kZVDeviceSpectrelLastScanningDirectionLeftToRight);
const std::string kZVDeviceSpectrelLastScanningDirectionUndefined
    = detail::text(::kZVDeviceSpectrelLastScanningDirectionUndefined);
const std::string kZVDeviceSpectrelAttributeRecognition = detail::text(::kZVDeviceSpectrelAttributeRecognition);
const std::string kZVDeviceSpectrelRecognitionPosition = detail::text(::kZVDeviceSpectrelRecognitionPosition);
const std::string kZVDeviceSpectrelRecognitionBasic = detail::text(::kZVDeviceSpectrelRecognitionBasic);
const std::string kZVDeviceSpectrelAttributeNumberOfPatchesPerLine
    = detail::text(::kZVDeviceSpectrelAttributeNumberOfPatchesPerLine);
const std::string kZVDeviceSpectrelAttributeAdaptiveMeasurements
    = detail::text(::kZVDeviceSpectrelAttributeAdaptiveMeasurements);
const std::string kZVDeviceSpectrelAttributePrecisionCalibration
    = detail::text(::kZVDeviceSpectrelAttributePrecisionCalibration);
const std::string kZVDeviceSpectrelAttributeOnMeasurementSuccessNoLedIndication
    = detail::text(::kZVDeviceSpectrelAttributeOnMeasurementSuccessNoLedIndication);
const std::string kZVDeviceSpectrelAttributeIndicatorLed = detail::text(::kZVDeviceSpectrelAttributeIndicatorLed);
const std::string kZVDeviceSpectrelIndicatorLedMeasureFailed
    = detail::text(::kZVDeviceSpectrelIndicatorLedMeasureFailed);
const std::string kZVDeviceSpectrelFeatureHasUVCutFilter = detail::text(::kZVDeviceSpectrelFeatureHasUVCutFilter);
const std::string kZVDeviceSpectrelFeatureHasZebraRulerSensor
    = detail::text(::kZVDeviceSpectrelFeatureHasZebraRulerSensor);
const std::string kZVDeviceSpectrelFeatureHasIndicatorLed = detail::text(::kZVDeviceSpectrelFeatureHasIndicatorLed);
const std::string kZVDeviceSpectrelFeatureHasAmbientLight = detail::text(::kZVDeviceSpectrelFeatureHasAmbientLight);
const std::string kZVDeviceSpectrelFeatureHasLowResolution = detail::text(::kZVDeviceSpectrelFeatureHasLowResolution);
const std::string kZVDeviceSpectrelFeatureHasUVLed = detail::text(::kZVDeviceSpectrelFeatureHasUVLed);
const std::string kZVDeviceSpectrelFeatureHasWavelengthLed = detail::text(::kZVDeviceSpectrelFeatureHasWavelengthLed);
const std::string kZVDeviceRailvoAttributeEnableElectrostaticFoil
    = detail::text(::kZVDeviceRailvoAttributeEnableElectrostaticFoil);
const std::string kZVDeviceRailvoAttributeEnableElectrostaticFoilButton
    = detail::text(::kZVDeviceRailvoAttributeEnableElectrostaticFoilButton);
const std::string kZVDeviceLumivar3AttributeScreenMeasureMode
    = detail::text(::kZVDeviceLumivar3AttributeScreenMeasureMode);
const std::string kZVDeviceLumivar3ScreenMeasureModeCRT = detail::text(::kZVDeviceLumivar3ScreenMeasureModeCRT);
const std::string kZVDeviceLumivar3ScreenMeasureModeLCD = detail::text(::kZVDeviceLumivar3ScreenMeasureModeLCD);
const std::string kZVDeviceLumivar3ScreenMeasureModeBurst = detail::text(::kZVDeviceLumivar3ScreenMeasureModeBurst);
const std::string kZVDeviceSheetraAttributeIsChartInDevice = detail::text(::kZVDeviceSheetraAttributeIsChartInDevice);
const std::string kZVDeviceSheetraAttributeBarCodeText = detail::text(::kZVDeviceSheetraAttributeBarCodeText);
const std::string kZVDeviceSheetraAttributeChartType = detail::text(::kZVDeviceSheetraAttributeChartType);
const std::string kZVDeviceSheetraChartTypeBarcodeChartInfo = detail::text(::kZVDeviceSheetraChartTypeBarcodeChartInfo);
const std::string kZVDeviceSheetraChartTypeNative = detail::text(::kZVDeviceSheetraChartTypeNative);
const std::string kZVDeviceSheetraAttributeIsXl = detail::text(::kZVDeviceSheetraAttributeIsXl);
const std::string kZVDeviceSheetraAttributeChartWidth = detail::text(::kZVDeviceSheetraAttributeChartWidth);
const std::string kZVDeviceSheetraAttributeChartNumberOfRows
    = detail::text(::kZVDeviceSheetraAttributeChartNumberOfRows);
const std::string kZVDeviceSheetraAttributeChartNumberOfColumns
    = detail::text(::kZVDeviceSheetraAttributeChartNumberOfColumns);
const std::string kZVDeviceSheetraAttributeChartPatchWidth = detail::text(::kZVDeviceSheetraAttributeChartPatchWidth);
const std::string kZVDeviceSheetraAttributeChartPatchHeight = detail::text(::kZVDeviceSheetraAttributeChartPatchHeight);
const std::string kZVDeviceSheetraAttributeChartLargeBarWidth
    = detail::text(::kZVDeviceSheetraAttributeChartLargeBarWidth);
const std::string kZVDeviceSheetraAttributeChartDistanceToLargeBar
    = detail::text(::kZVDeviceSheetraAttributeChartDistanceToLargeBar);
const std::string kZVDeviceSheetraAttributeChartLargeBarHeight
    = detail::text(::kZVDeviceSheetraAttributeChartLargeBarHeight);
const std::string kZVDeviceSheetraAttributeChartMarkerDistance
    = detail::text(::kZVDeviceSheetraAttributeChartMarkerDistance);
const std::string kZVDeviceSheetraAttributeChartDistanceToFirstField
    = detail::text(::kZVDeviceSheetraAttributeChartDistanceToFirstField);
const std::string kZVDeviceSheetraAttributeChartDistanceToFirstLineY
    = detail::text(::kZVDeviceSheetraAttributeChartDistanceToFirstLineY);

const std::string kSpectrelSerialNumberKey = "SpectrelSerialNumber";

} // namespace ZevrinDevice

// After the copies above: one translation unit initialises in order of definition.
const std::string spectrelDeviceIdentifier = ZevrinDevice::kZVDeviceIdentifierSpectrel;
const std::string lm3DeviceIdentifier = "lm3";
