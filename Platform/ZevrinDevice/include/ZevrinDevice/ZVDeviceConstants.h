// The framework's names: attribute keys and values, device identifiers, measurement modes and
// colour-space names. Each is a string that lives for the run (ZVConstStringCreateWithCString of its
// text); callers compare against these and never against their own copies of the texts.
#ifndef ZEVRINDEVICE_ZVDEVICECONSTANTS_H
#define ZEVRINDEVICE_ZVDEVICECONSTANTS_H

#include "ZVBase.h"
#include "ZVString.h"

// The one list of the constants and their texts; the definitions are made from it too, and
// ZVDeviceConstants.tsv beside this header keeps the same texts by group (identifiers, modes, commands,
// command arguments and values, attributes, and the values of each attribute).
#define ZV_DEVICE_STRING_CONSTANTS(X)                                                                                  \
    X(kZVDeviceIdentifierSpectrel, "Spectrel")                                                                         \
    X(kZVDeviceIdentifierRailvo, "Railvo")                                                                             \
    X(kZVDeviceIdentifierSheetra, "Sheetra")                                                                           \
    X(kZVDeviceIdentifierPocketa, "Pocketa")                                                                           \
    X(kZVDeviceIdentifierLumivar, "Lumivar")                                                                           \
    X(kZVDeviceModeSpotReflectance, "SingleReflectance")                                                               \
    X(kZVDeviceModeScanningReflectance, "ScanningReflectance")                                                         \
    X(kZVDeviceModeSpotEmission, "SingleEmission")                                                                     \
    X(kZVDeviceModeSpotAmbientLight, "SingleAmbientLight")                                                             \
    X(kZVDeviceModeSpotReflectanceDual, "SingleReflectanceDual")                                                       \
    X(kZVDeviceModeScanningReflectanceDual, "ScanningReflectanceDual")                                                 \
    X(kZVDeviceCommandMeasure, "Measure")                                                                              \
    X(kZVDeviceCommandSetMode, "SetMode")                                                                              \
    X(kZVDeviceCommandCalibrate, "Calibrate")                                                                          \
    X(kZVDeviceCommandBeginCalibrate, "BeginCalibrate")                                                                \
    X(kZVDeviceCommandBeginMeasure, "BeginMeasure")                                                                    \
    X(kZVDeviceCommandClearCalibration, "ClearCalibration")                                                            \
    X(kZVDeviceCommandSetAttribute, "SetAttribute")                                                                    \
    X(kZVDeviceSpectrelCommandCalibrateBlack, "CalibrateBlack")                                                        \
    X(kZVDeviceCommandCancelMeasure, "CancelMeasure")                                                                  \
    X(kZVDeviceSheetraCommandPrescan, "Prescan")                                                                       \
    X(kZVDeviceCommandSetAttributes, "SetAttributes")                                                                  \
    X(kZVDeviceRailvoCommandSetDevicePosition, "SetDevicePosition")                                                    \
    X(kZVDeviceLumivar3CommandGetCalibrations, "GetCalibrations")                                                      \
    X(kZVDeviceLumivar3CommandSetLed, "SetLed")                                                                        \
    X(kZVDeviceCommandArgSource, "source")                                                                             \
    X(kZVDeviceRailvoCmdArgChartTopLeftX, "ChartTopLeftX")                                                             \
    X(kZVDeviceRailvoCmdArgChartTopLeftY, "ChartTopLeftY")                                                             \
    X(kZVDeviceRailvoCmdArgChartBotLeftX, "ChartBotLeftX")                                                             \
    X(kZVDeviceRailvoCmdArgChartBotLeftY, "ChartBotLeftY")                                                             \
    X(kZVDeviceRailvoCmdArgChartBotRightX, "ChartBotRightX")                                                           \
    X(kZVDeviceRailvoCmdArgChartBotRightY, "ChartBotRightY")                                                           \
    X(kZVDeviceRailvoCmdArgChartNumberOfRows, "ChartNumberOfRows")                                                     \
    X(kZVDeviceRailvoCmdArgChartNumberOfColumns, "ChartNumberOfColumns")                                               \
    X(kZVDeviceRailvoCmdArgChartNumberOfColumnsInLastRow, "ChartNumberOfColumnsInLastRow")                             \
    X(kZVDeviceRailvoCmdArgChartRowToScan, "ChartRowToScan")                                                           \
    X(kZVDeviceRailvoCmdArgChartNumberOfMeasurementsPerSpot, "ChartNumberOfMeasurementsPerSpot")                       \
    X(kZVDeviceCommandArgHardware, "hardware")                                                                         \
    X(kZVDeviceTrue, "true")                                                                                           \
    X(kZVDeviceFalse, "false")                                                                                         \
    X(kZVDeviceLastLaunchErrorCode, "LastLaunchErrorCode")                                                             \
    X(kZVDeviceHardwareRevision, "HardwareRevision")                                                                   \
    X(kZVDeviceAttributeLowResolutionScan, "LowResolutionScan")                                                        \
    X(kZVDeviceAttributeIlluminationMode, "IlluminationMode")                                                          \
    X(kZVDeviceAttributeCalibratesOnButtonPress, "CalibratesOnButtonPress")                                            \
    X(kZVDeviceAttributeAvailableIlluminations, "AvailableIlluminations")                                              \
    X(kZVDeviceAttributeIllumination, "Illumination")                                                                  \
    X(kZVDeviceAttributeActiveCalibration, "ActiveCalibration")                                                        \
    X(kZVDeviceAttributeIntegrationTime, "IntegrationTime")                                                            \
    X(kZVDeviceSpectrelAttributeScanningDirection, "ScanningDirection")                                                \
    X(kZVDeviceSpectrelAttributeLastScanningDirection, "LastScanningDirection")                                        \
    X(kZVDeviceSpectrelAttributeRecognition, "Recognition")                                                            \
    X(kZVDeviceSpectrelAttributeNumberOfPatchesPerLine, "NumberOfPatchesPerLine")                                      \
    X(kZVDeviceSpectrelAttributeAdaptiveMeasurements, "AdaptiveMeasurements")                                          \
    X(kZVDeviceSpectrelAttributePrecisionCalibration, "PrecisionCalibration")                                          \
    X(kZVDeviceSpectrelAttributeOnMeasurementSuccessNoLedIndication, "OnMeasurementSuccessNoLedIndication")            \
    X(kZVDeviceSpectrelAttributeIndicatorLed, "IndicatorLed")                                                          \
    X(kZVDeviceRailvoAttributeEnableElectrostaticFoil, "EnableElectrostaticFoil")                                      \
    X(kZVDeviceRailvoAttributeEnableElectrostaticFoilButton, "EnableElectrostaticFoilButton")                          \
    X(kZVDeviceLumivar3AttributeScreenMeasureMode, "ScreenMeasureMode")                                                \
    X(kZVDeviceLumivar3AIOModeSupported, "AIOModeSupported")                                                           \
    X(kZVDeviceSheetraAttributeIsChartInDevice, "IsChartInDevice")                                                     \
    X(kZVDeviceSheetraAttributeBarCodeText, "BarCodeText")                                                             \
    X(kZVDeviceSheetraAttributeChartType, "ChartType")                                                                 \
    X(kZVDeviceSheetraAttributeIsXl, "IsXl")                                                                           \
    X(kZVDeviceSheetraAttributeChartWidth, "ChartWidth")                                                               \
    X(kZVDeviceSheetraAttributeChartNumberOfRows, "ChartNumberOfRows")                                                 \
    X(kZVDeviceSheetraAttributeChartNumberOfColumns, "ChartNumberOfColumns")                                           \
    X(kZVDeviceSheetraAttributeChartPatchWidth, "ChartPatchWidth")                                                     \
    X(kZVDeviceSheetraAttributeChartPatchHeight, "ChartPatchHeight")                                                   \
    X(kZVDeviceSheetraAttributeChartLargeBarWidth, "ChartLargeBarWidth")                                               \
    X(kZVDeviceSheetraAttributeChartDistanceToLargeBar, "ChartDistanceToLargeBar")                                     \
    X(kZVDeviceSheetraAttributeChartLargeBarHeight, "ChartLargeBarHeight")                                             \
    X(kZVDeviceSheetraAttributeChartMarkerDistance, "ChartMarkerDistance")                                             \
    X(kZVDeviceSheetraAttributeChartDistanceToFirstField, "ChartDistanceToFirstField")                                 \
    X(kZVDeviceSheetraAttributeChartDistanceToFirstLineY, "ChartDistanceToFirstLineY")                                 \
    X(kZVDeviceIlluminationM0, "M0")                                                                                   \
    X(kZVDeviceIlluminationM1, "M1")                                                                                   \
    X(kZVDeviceIlluminationM2, "M2")                                                                                   \
    X(kZVDeviceSpectrelFeatureHasUVCutFilter, "HasUVCutFilter")                                                        \
    X(kZVDeviceSpectrelFeatureHasZebraRulerSensor, "HasZebraRulerSensor")                                              \
    X(kZVDeviceSpectrelFeatureHasIndicatorLed, "HasIndicatorLed")                                                      \
    X(kZVDeviceSpectrelFeatureHasAmbientLight, "HasAmbientLight")                                                      \
    X(kZVDeviceSpectrelFeatureHasLowResolution, "HasLowResolution")                                                    \
    X(kZVDeviceSpectrelFeatureHasUVLed, "HasUVLed")                                                                    \
    X(kZVDeviceSpectrelFeatureHasWavelengthLed, "HasWavelengthLed")                                                    \
    X(kZVDeviceSpectrelIndicatorLedOff, "Off")                                                                         \
    X(kZVDeviceSpectrelIndicatorLedMeasureFailed, "MeasureFailed")                                                     \
    X(kZVDeviceSpectrelIndicatorLedMeasureSucceeded, "MeasureSucceeded")                                               \
    X(kZVDeviceSpectrelIndicatorLedMeasureWrongRow, "MeasureWrongRow")                                                 \
    X(kZVDeviceSpectrelIndicatorLedWaitForScan, "WaitForScan")                                                         \
    X(kZVDeviceSpectrelIndicatorLedWaitForScanLeft, "WaitForScanLeft")                                                 \
    X(kZVDeviceSpectrelIndicatorLedWaitForScanRight, "WaitForScanRight")                                               \
    X(kZVDeviceSpectrelScanningDirectionForward, "Forward")                                                            \
    X(kZVDeviceSpectrelScanningDirectionBackward, "Backward")                                                          \
    X(kZVDeviceSpectrelLastScanningDirectionLeftToRight, "LeftToRight")                                                \
    X(kZVDeviceSpectrelLastScanningDirectionRightToLeft, "RightToLeft")                                                \
    X(kZVDeviceSpectrelLastScanningDirectionUndefined, "Undefined")                                                    \
    X(kZVDeviceSpectrelRecognitionPosition, "Position")                                                                \
    X(kZVDeviceSpectrelRecognitionBasic, "Basic")                                                                      \
    X(kZVDeviceLumivar3ScreenMeasureModeCRT, "CRT")                                                                    \
    X(kZVDeviceLumivar3ScreenMeasureModeLCD, "LCD")                                                                    \
    X(kZVDeviceLumivar3ScreenMeasureModeBurst, "Burst")                                                                \
    X(kZVDeviceSheetraChartTypeBarcodeChartInfo, "BarcodeChartInfo")                                                   \
    X(kZVDeviceSheetraChartTypeNative, "Native")                                                                       \
    X(kZVMeasurementModeReflective, "Reflective")                                                                      \
    X(kZVMeasurementModeOBC, "OBC")                                                                                    \
    X(kZVMeasurementModeEmissive, "Emissive")                                                                          \
    X(kZVMeasurementModeAmbient, "Ambient")                                                                            \
    X(kZVMeasurementModeUnknown, "Unknown")                                                                            \
    X(kZVMeasurementColorSpaceXYZ, "XYZ")                                                                              \
    X(kZVMeasurementColorSpaceLab, "Lab")                                                                              \
    X(kZVMeasurementColorSpaceSpectral, "Spectral")                                                                    \
    X(kZVMeasurementColorSpaceYxY, "yxY")                                                                              \
    X(kZVMeasurementColorSpaceLUX, "LUX")

#ifdef __cplusplus
extern "C" {
#endif

#define ZV_DECLARE_STRING_CONSTANT(name, text) extern ZV_API const ZVStringRef name;
ZV_DEVICE_STRING_CONSTANTS(ZV_DECLARE_STRING_CONSTANT)
#undef ZV_DECLARE_STRING_CONSTANT

#ifdef __cplusplus
}

// The same texts as plain strings at compile time, for code that needs them before the framework's
// strings exist or as C strings (the simulated instruments take their vocabulary from here).
namespace ZVDeviceConstantText {
#define ZV_DEFINE_CONSTANT_TEXT(name, text) constexpr const char* name = text;
ZV_DEVICE_STRING_CONSTANTS(ZV_DEFINE_CONSTANT_TEXT)
#undef ZV_DEFINE_CONSTANT_TEXT
} // namespace ZVDeviceConstantText
#endif

#endif
