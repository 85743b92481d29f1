// The interface of the monitor calibration library: one process-wide object that owns the
// controller of the monitor being calibrated and forwards the program's calls to it.
#pragma once

#include <QList>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <functional>
#include <vector>

#include "CalException.h"
#include "ColorCalibrationGlobal.h"
#include "ColorValue.h"
#include "FileObserver.h"
#include "IMeasureObserver.h"
#include "IMessageObserver.h"

struct _ZVColor;

namespace ColorCalibration {

class DisplayController;
class Logger;

class CC_EXPORT ColorCalibrator {
public:
    enum eDisplayColorSpace {
        CS_UNKNOWN = -1,
        CS_CUSTOM = 0,
        CS_ADOBE_RGB = 1,
        CS_SRGB = 2,
        CS_REC601 = 3,
        CS_REC709 = 4,
        CS_DCI_P3 = 5,
        CS_SMPTE_C = 6,
        CS_NATIVE = 7,
        CS_NTSC = 8,
        CS_PAL_SECAM = 9
    };
    enum eCIEIlluminant { CIE_NONE = -1, CIE_D50 = 0, CIE_D55 = 1, CIE_D65 = 2, CIE_D75 = 3 };
    enum eDisplayPreset { PRESET_NONE = -1, PRESET_CAL1 = 5, PRESET_CAL2 = 6, PRESET_CAL3 = 7 };
    enum eAxisColor { AXIS_0 = 0, AXIS_1, AXIS_2, AXIS_3, AXIS_4, AXIS_5 };
    enum eDelayTime { DELAY_0 = 0, DELAY_1 = 1, DELAY_2 = 2, DELAY_3 = 3 };
    enum eScalarSelect { SCALAR_0 = 0 };
    enum eUniformityDataFormat { UNIFORMITY_FORMAT_0 = 0 };
    // What a put back left in the monitor. The monitor answers no reads of its tables: they are
    // as they were only where the program's record says what it last left there.
    enum ePutBack {
        PUT_BACK_AS_IT_WAS = 0,
        PUT_BACK_LAST_CALIBRATION = 1, // the record's tables; the monitor may have held others
        PUT_BACK_FACTORY_TABLES = 2, // no record: the factory's
        PUT_BACK_FAILED = 3
    };
    // Completion codes of a run (the argument of IMeasureObserver::complete).
    enum eCompletion {
        COMPLETE_GENERAL_FAILURE = 0,
        COMPLETE_SUCCESS = 1,
        COMPLETE_NO_OBSERVER = 2,
        COMPLETE_INIT_STATE = 3,
        COMPLETE_ENGINE_INIT = 4,
        COMPLETE_APPLY_STATE = 5,
        COMPLETE_CLOSE_STATE = 6,
        COMPLETE_FACTORY_LUMINANCE = 7,
        COMPLETE_MAX_LUMINANCE = 8,
        COMPLETE_DESIRED_LUMINANCE = 9,
        COMPLETE_CONTRAST = 10,
        COMPLETE_CONTRAST_BOUNDS = 11,
        COMPLETE_MEASURE = 12,
        COMPLETE_SET_PATCHES = 13,
        COMPLETE_BUILD_TRANSFORM = 14,
        COMPLETE_GET_PRELUT = 15,
        COMPLETE_SEND_PRELUT = 16,
        COMPLETE_GET_MATRIX = 17,
        COMPLETE_SEND_MATRIX = 18,
        COMPLETE_GET_POSTLUT = 19,
        COMPLETE_SEND_POSTLUT = 20,
        COMPLETE_NEXT_TARGET = 24,
        COMPLETE_DISABLE_OSD = 26,
        COMPLETE_ENABLE_OSD = 27,
        COMPLETE_UNDEFINED_OPERATION = 28,
        COMPLETE_SEND_UNIFORMITY = 30,
        COMPLETE_STORE_PRELUT = 31,
        COMPLETE_STORE_POSTLUT = 32,
        COMPLETE_STORE_MATRIX = 33,
        COMPLETE_WATCHDOG = 34,
        COMPLETE_CANCELED_LUMINANCE = 35,
        COMPLETE_CANCELED_CONTRAST = 36,
        COMPLETE_USER_CANCEL = 110
    };

    static ColorCalibrator* getInstance();

    bool scan(const QString& manufacturerId, std::vector<unsigned short>& indexes);
    bool isMultipleConnectionSupported(const QString& manufacturerId, std::vector<unsigned short>& indexes);
    bool setCurrentDisplay(const QString& manufacturerId, const QString& serialNumber);
    bool setCurrentDisplayDirect(const QString& manufacturerId, int connectionIndex);
    void closeCurrentDisplay();
    bool displayIsSet() const;
    bool displayNotSet() const;
    bool displayNotSet(const char* location) const;

    bool attach(IMessageObserver* observer);
    bool detach(IMessageObserver* observer);
    bool attach(FileObserver* observer);
    bool detach(FileObserver* observer);
    bool attach(IMeasureObserver* observer);
    bool detach(IMeasureObserver* observer);
    bool attachLoopback(IMessageObserver* observer);
    bool detachLoopback(IMessageObserver* observer);

    bool setColorSpace(eDisplayColorSpace space);
    eDisplayColorSpace colorSpace();
    bool colorSpaceName(QString& name);
    bool setWhitePoint(double x, double y);
    bool whitePoint(double& x, double& y);
    bool setWhitePoint(double kelvin);
    bool setWhitePointIlluminant(eCIEIlluminant illuminant);
    bool whitePointIlluminant(eCIEIlluminant& illuminant);
    bool setWhitePointNative();
    bool isWhitePointNative();
    bool whitePointName(QString& name);
    bool setGamma(double gamma);
    bool gamma(double& gamma);
    bool setGammaSrgb();
    bool isGammaSrgb();
    bool setRedPrimary(double x, double y);
    bool setGreenPrimary(double x, double y);
    bool setBluePrimary(double x, double y);
    bool redPrimary(double& x, double& y);
    bool greenPrimary(double& x, double& y);
    bool bluePrimary(double& x, double& y);
    bool setLuminance(double luminance);
    bool setNativeLuminance();
    bool isNativeLuminance();
    bool luminance(double& luminance);
    bool setContrastRatio(double ratio);
    bool setContrastRatioNative();
    bool setCurrentPreset(eDisplayPreset preset);
    eDisplayPreset currentPreset();
    bool sendCurrentPreset();
    bool setUniformity(bool on);
    bool getUniformity(bool& on);

    bool start();
    // What the last calibration changed in the monitor while its road has not installed a profile:
    // a road that ends before that puts the monitor back (tables, preset, uniformity, brightness,
    // contrast and the record) in the background; isCalibrating() until it is done.
    bool hasMonitorToPutBack();
    bool startMonitorPutBack();
    bool isCalibrating();
    // Whether the last put back (a cancelled or failed run's own, or the road's) left all of it back
    // as it was; monitorPutBack() says what it restored otherwise.
    bool monitorPutBackWorked();
    ePutBack monitorPutBack();
    // The road's profile is installed: what the calibration left in the monitor stays.
    bool keepMonitor();
    bool startLuminanceCalibration(double luminance);
    bool contrastCalibration();
    bool startSendCalibration();
    bool finalizeCalibration();
    bool testApplyColorSpace();
    bool desiredLuminance(double& value);
    bool achievedLuminance(double& value);
    // The target primaries the last run's panel could not show, set as near as its gamut allows:
    // 1 red, 2 green, 4 blue.
    bool limitedPrimaries(int& mask);
    bool enableLuminanceCalibration(bool on);

    bool uniformityStart();
    bool resetUniformity();
    bool uniformitySave();
    bool uniformitySetGridSize(int rows, int columns);
    bool uniformityDeviceGridSize(unsigned long& rows, unsigned long& columns);
    bool uniformityComputeScaling(std::vector<unsigned short>& values);
    bool uniformityQuickScaling(std::vector<unsigned short>& values);
    bool uniformitySetScaling(std::vector<unsigned short>& values);
    bool uniformitySetPrimaryMeasurements(QVector<_ZVColor*>& targets, QVector<_ZVColor*>& measurements);
    bool uniformitySetGridMeasurements(unsigned long row, unsigned long column, QVector<_ZVColor*>& targets,
        QVector<_ZVColor*>& measurements);

    bool sendDisableOsdControls();
    bool sendEnableOsdControls();
    bool setBacklight(double brightness);
    bool getBacklight(double& brightness);
    bool setContrast(double contrast);
    bool contrast(double& contrast);
    bool getSerialNumber(QString& serial);
    bool getHueSaturation(std::vector<unsigned char>& values);
    bool setHue(eAxisColor axis, unsigned char value);
    bool setSaturation(eAxisColor axis, unsigned char value);
    bool firmwareVersion(unsigned char& major, unsigned char& minor);
    bool isFirmwareVersionSupported();
    bool checkHybridModeOn();
    bool sendFactoryScreen();
    bool getCalibrationTime(QDateTime* when, eDisplayPreset preset);
    bool setCalTimeForCurrentPreset();
    bool setDestination(eScalarSelect destination);
    bool lutProgress(float& progress);
    bool setCalibrationFlag(bool on);
    bool isSaveCalibrationSupported();
    bool uniformitySetFormat(eUniformityDataFormat format);

    bool stateSetColorMatrix(std::vector<double>& matrix);
    bool stateColorMatrix(std::vector<double>& matrix);
    bool stateIsCalibrationLoaded();
    bool stateSetCalibrationPath(const QString& folder);
    // The user's own folder where what the program last left in each monitor is kept (its tables,
    // preset and uniformity switch), for a cancelled run to put back; empty keeps nothing.
    void setMonitorRecordFolder(const QString& folder);
    bool stateCalibrationPath(QString& folder);
    bool stateProfileName(QString& name);
    bool stateSave(const QString& profile, const QString& displayIdentifier);
    bool stateLoad(const QString& profile, const QString& displayIdentifier);
    bool stateView(const QString& fileName, QString& text);
    // Reads only the plain head of a calibration file.
    bool readCalibrationHeader(const QString& path, QString& variant, QString& schema, QString& identifier);
    bool setConstantBrightness(bool on);
    bool isUsingContrastAdjustment();
    bool setUsingContrastAdjustment(bool on);
    bool standardLuminance(eDisplayColorSpace space, double& luminance);
    bool useCoefficientScaling();
    void setMinMatrixCoefficient(double value);
    void setMaxMatrixCoefficient(double value);
    double minMatrixCoefficient();
    double maxMatrixCoefficient();
    bool shutDown();
    void enableReadCommands(bool on);
    bool readCommandsEnabled(bool& on);
    bool testFactoryReset();

    // Test and service hooks.
    bool setCommandDelay(eDelayTime kind, int ms);
    bool commandDelay(eDelayTime kind, int& ms);
    bool testPreEncode(double value, unsigned short& encoded);
    bool testPostEncode(double value, unsigned short& encoded);
    bool testMatrixEncode(double value, unsigned short& encoded);
    bool sendLiteral(const std::vector<unsigned char>& bytes);
    bool testCompression(
        const std::vector<unsigned short>& values, std::vector<unsigned char>& first,
        std::vector<unsigned char>& second);
    bool testInitColorSpace();
    bool testCloseColorSpace();
    bool testReadyToReceive();
    bool test_sendBackLight(double value);
    bool test_sendContrast(double value);
    bool encode(double value, unsigned short& encoded);
    bool testBadLengthCommand();
    bool testSetEncodingSignMagnitude();
    bool testSetEncodingTwosComplement();
    bool testReset();
    // One table as given, without the value encoding.
    bool testSendRedPreLUT(const std::vector<unsigned short>& lut);
    bool testSendGreenPreLUT(const std::vector<unsigned short>& lut);
    bool testSendBluePreLUT(const std::vector<unsigned short>& lut);
    bool testSendRedPostLUT(const std::vector<unsigned short>& lut);
    bool testSendGreenPostLUT(const std::vector<unsigned short>& lut);
    bool testSendBluePostLUT(const std::vector<unsigned short>& lut);
    // Generated tables: a 2.2 power pre-LUT; a 0.45 power post-LUT, halved on the channels of the mask.
    bool testSetPreLUT();
    bool testSetPostLUT(unsigned mask);
    bool testSendColorMatrix(double m00, double m01, double m02, double m10, double m11, double m12, double m20,
        double m21, double m22, double pre0, double pre1, double pre2, double post0, double post1, double post2);
    bool testGetColorMatrix();
    bool testSendUniformity();
    bool testInitUniformity();
    bool testGetByteDelay(int& us);
    bool testSetByteDelay(int us);
    bool testGetClockSpeed(int& kHz);
    bool testSetClockSpeed(int kHz);
    bool testGetLatencyTimer(int& value);
    bool testSetLatencyTimer(int value);
    bool testSetFakeOpen(bool on);
    bool setDemoData(const QList<CVAL::CalibrationPatch>& patches);
    // Makes a controller of the caller's (owned by the facade from now on) the current one, so
    // that a calibration runs against a simulated monitor. Null drops the current controller.
    void testSetCurrentController(DisplayController* controller);
    // Called on the engine's thread once a put back has sent the monitor's tables back, before its
    // controls: a test holds the engine there until it has seen what the program shows meanwhile.
    // An empty one holds nothing.
    static void testSetPutBackGate(std::function<void()> gate);

private:
    ColorCalibrator();
    ~ColorCalibrator();
    void dropController();

    static ColorCalibrator* _instance;
    static DisplayController* _currentController;
    Logger* _logger;
};

} // namespace ColorCalibration
