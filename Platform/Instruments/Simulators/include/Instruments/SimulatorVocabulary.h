// The texts the simulated instruments use for modes, commands, arguments and attributes. Those the
// framework also publishes as kZVDevice constants must carry the same text.
#ifndef VELQUOR_INSTRUMENTS_SIMULATORVOCABULARY_H
#define VELQUOR_INSTRUMENTS_SIMULATORVOCABULARY_H

namespace Instruments::Vocabulary {

// Device names.
constexpr const char* kSpectrel = "Spectrel";
constexpr const char* kRailvo = "Railvo";
constexpr const char* kSheetra = "Sheetra";
constexpr const char* kPocketa = "Pocketa";
constexpr const char* kLm3 = "lm3";

// Modes.
constexpr const char* kModeSpotReflectance = "SingleReflectance";
constexpr const char* kModeScanningReflectance = "ScanningReflectance";
constexpr const char* kModeSpotEmission = "SingleEmission";
constexpr const char* kModeSpotAmbientLight = "SingleAmbientLight";
constexpr const char* kModeSpotReflectanceDual = "SingleReflectanceDual";
constexpr const char* kModeScanningReflectanceDual = "ScanningReflectanceDual";

// Commands.
constexpr const char* kMeasure = "Measure";
constexpr const char* kSetMode = "SetMode";
constexpr const char* kCalibrate = "Calibrate";
constexpr const char* kCalibrateBlack = "CalibrateBlack";
constexpr const char* kBeginCalibrate = "BeginCalibrate";
constexpr const char* kBeginMeasure = "BeginMeasure";
constexpr const char* kClearCalibration = "ClearCalibration";
constexpr const char* kSetAttribute = "SetAttribute";
constexpr const char* kSetAttributes = "SetAttributes";
constexpr const char* kCancelMeasure = "CancelMeasure";
constexpr const char* kPrescan = "Prescan";
constexpr const char* kSetDevicePosition = "SetDevicePosition";
constexpr const char* kGetCalibrations = "GetCalibrations";
constexpr const char* kSetLed = "SetLed";
constexpr const char* kGetOption = "GetOption";
constexpr const char* kAddCalibrationFromFile = "AddCalibrationFromFile";
constexpr const char* kLampRestore = "LampRestore";

// Arguments and values.
constexpr const char* kArgSource = "source";
constexpr const char* kArgHardware = "hardware";
constexpr const char* kArgMode = "Mode";
constexpr const char* kArgKey = "key";
constexpr const char* kArgValue = "value";
constexpr const char* kArgKeys = "keys";
constexpr const char* kArgValues = "values";
constexpr const char* kTrue = "true";
constexpr const char* kFalse = "false";

// Attributes common to several families.
constexpr const char* kAttrAutoCalibratesOnButtonPress = "AutoCalibratesOnButtonPress";
constexpr const char* kAttrHardwareRevision = "HardwareRevision";
constexpr const char* kAttrFeatures = "Features";
constexpr const char* kAttrIlluminationMode = "IlluminationMode"; // number: 1 M0, 0 M2
constexpr const char* kAttrIllumination = "Illumination";
constexpr const char* kAttrLowResolutionScan = "LowResolutionScan";
constexpr const char* kAttrAvailableIlluminations = "AvailableIlluminations";

// Hand-held spectrophotometer.
constexpr const char* kAttrIsBlackCalibrated = "IsBlackCalibrated";
constexpr const char* kAttrSensorPosition = "SensorPosition";
constexpr const char* kAttrCalibratesOnButtonPress = "CalibratesOnButtonPress";
constexpr const char* kAttrOnSuccessNoLed = "OnMeasurementSuccessNoLedIndication";
constexpr const char* kAttrIndicatorLed = "IndicatorLed";
constexpr const char* kAttrScanningDirection = "ScanningDirection";
constexpr const char* kAttrLastScanningDirection = "LastScanningDirection";
constexpr const char* kAttrPatchesPerLine = "NumberOfPatchesPerLine";
constexpr const char* kAttrAdaptiveMeasurements = "AdaptiveMeasurements";
constexpr const char* kAttrPrecisionCalibration = "PrecisionCalibration";
constexpr const char* kAttrRecognition = "Recognition";
constexpr const char* kFeatureUVCutFilter = "HasUVCutFilter";
constexpr const char* kFeatureZebraRuler = "HasZebraRulerSensor";
constexpr const char* kFeatureIndicatorLed = "HasIndicatorLed";
constexpr const char* kFeatureAmbientLight = "HasAmbientLight";
constexpr const char* kFeatureLowResolution = "HasLowResolution";
constexpr const char* kFeatureUVLed = "HasUVLed";
constexpr const char* kFeatureWavelengthLed = "HasWavelengthLed";
constexpr const char* kResetKey = "Reset";
constexpr const char* kSimulateLampRestoreKey = "SimulateLampRestore";
constexpr const char* kServiceKey = "A30930D";

// Scanning table.
constexpr const char* kAttrElectrostaticFoil = "EnableElectrostaticFoil";
constexpr const char* kAttrElectrostaticFoilButton = "EnableElectrostaticFoilButton";
constexpr const char* kArgChartTopLeftX = "ChartTopLeftX";
constexpr const char* kArgChartTopLeftY = "ChartTopLeftY";
constexpr const char* kArgChartBotLeftX = "ChartBotLeftX";
constexpr const char* kArgChartBotLeftY = "ChartBotLeftY";
constexpr const char* kArgChartBotRightX = "ChartBotRightX";
constexpr const char* kArgChartBotRightY = "ChartBotRightY";
constexpr const char* kArgChartNumberOfRows = "ChartNumberOfRows";
constexpr const char* kArgChartNumberOfColumns = "ChartNumberOfColumns";
constexpr const char* kArgChartNumberOfColumnsInLastRow = "ChartNumberOfColumnsInLastRow";
constexpr const char* kArgChartRowToScan = "ChartRowToScan";
constexpr const char* kArgChartMeasurementsPerSpot = "ChartNumberOfMeasurementsPerSpot";
constexpr const char* kArgX = "x";
constexpr const char* kArgY = "y";
constexpr const char* kFirmwareOptionKey = "Q5T_FirmwareVersion";

// Sheet-fed chart reader.
constexpr const char* kAttrIsChartInDevice = "IsChartInDevice";
constexpr const char* kAttrIsXl = "IsXl";
constexpr const char* kAttrBarCodeText = "BarCodeText";
constexpr const char* kAttrChartType = "ChartType";
constexpr const char* kChartTypeBarcode = "BarcodeChartInfo";
constexpr const char* kChartTypeNative = "Native";
constexpr const char* kAttrChartNumberOfRows = "ChartNumberOfRows";
constexpr const char* kAttrChartNumberOfColumns = "ChartNumberOfColumns";
constexpr const char* kAttrChartWidth = "ChartWidth";
constexpr const char* kAttrErrorCode = "ErrorCode";
constexpr const char* kAttrRow = "Row";

// Colorimeter.
constexpr const char* kAttrCalibrationInternalKey = "Calibration_InternalKey";
constexpr const char* kAttrScreenMeasureMode = "ScreenMeasureMode";
constexpr const char* kScreenModeLCD = "LCD";
constexpr const char* kAttrAioSupported = "AIOSupported";
constexpr const char* kArgFilename = "filename";

} // namespace Instruments::Vocabulary

#endif
