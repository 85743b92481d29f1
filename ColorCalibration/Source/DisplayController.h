// Base of the monitor controllers: the calibration target and state, the measure observer, the
// calibration thread and the measurement watchdog. The monitor commands are the makers'.
#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

#include "CalibrateThread.h"
#include "CalibrationState.h"
#include "ColorCalibrator.h"
#include "ColorValue.h"

struct _ZVDisplayUniformityObject;

namespace ColorCalibration {

class DisplayConnection;
class LoopbackConnection;
class IMeasureObserver;
class IMessageObserver;
class UniformityGrid;

class DisplayController : public QObject {
    Q_OBJECT

public:
    enum eLut { PRE_LUT = 0, POST_LUT = 1 };

    DisplayController();
    ~DisplayController() override;
    // Cancels a running operation and waits for its thread, while the whole controller still
    // stands: the thread's last steps call the monitor's own class.
    void stopOperation();

    static DisplayController* createController(const QString& manufacturerId);
    static DisplayController* factory(const QString& manufacturerId, const QString& serialNumber);
    static DisplayController* factory(const QString& manufacturerId, unsigned short& index);
    // The standard luminance of a colour space, from the process-wide table of standard spaces.
    static bool standardLuminance(ColorCalibrator::eDisplayColorSpace space, double& luminance);
    static void createColorSpaces();
    // Every controller's end empties the table; the next query builds it again.
    static void clearColorSpaces();
    static QMap<ColorCalibrator::eDisplayColorSpace, DisplayColorSpace*> _colorSpaceMap;

    // Keys of the protocol values: each key's text is its own name.
    static const QString datHostAddress;
    static const QString datMonitorAddress;
    static const QString datPacketSizeBaseValue;
    static const QString datCommand0;
    static const QString datCommand1;
    static const QString datBrightness;
    static const QString datContrast;
    static const QString datVCPSet;
    static const QString datVCPGet;

    static int _currentClockSpeedKHz;
    static int _currentLatencyTimer;
    static bool _fakeOpen;

    // Connection.
    virtual bool open(const QString& serialNumber);
    virtual bool open(unsigned short index);
    virtual bool isOpen();
    virtual void close();
    virtual bool isMultipleConnectionSupported();
    virtual bool scan(std::vector<unsigned short>& indexes);
    virtual void inhibitClose(bool inhibit);
    virtual void closeInhibited();
    // Opens the connection again as the factory first opened it, when something closed it since
    // (the end of a run closes it, and a put back after that still writes to the monitor).
    // `reopened` says whether it had to; false when the connection is closed and cannot be opened.
    bool reopenIfClosed(bool& reopened);

    // Observers.
    bool attach(IMeasureObserver* observer);
    bool detach(IMeasureObserver* observer);
    bool observer(IMeasureObserver*& out) const;
    virtual bool attachLoopback(IMessageObserver* observer);
    virtual bool detachLoopback(IMessageObserver* observer);

    // Runs.
    bool start();
    // The thread puts back what the last calibration changed (OP_PUT_BACK); false with nothing to.
    bool startMonitorPutBack();
    bool startLuminanceCalibration(double luminance);
    bool contrastCalibration();
    bool startSendCalibration();
    virtual bool finishCalibration(IMeasureObserver* observer, unsigned& code) = 0;
    virtual bool finalizeCalibration();
    CalibrateThread& calibrateThread() { return _thread; }
    bool checkCanceled() const { return _thread.stopsSending(); }
    bool enableLuminanceCalibration(bool on);
    bool isLuminanceCalibrationEnabled() const { return _luminanceCalibration; }
    QList<CVAL::CalibrationPatch> demoPatches() const { return _demoPatches; }
    void setDemoPatches(const QList<CVAL::CalibrationPatch>& patches) { _demoPatches = patches; }
    // Watchdog interval, scaled by the pacing factor.
    int watchdogInterval() const { return _watchdog.interval(); }

    // Colour state and controls of the monitor.
    virtual bool sendInitializeColorState() = 0;
    virtual bool sendApplyColorState() = 0;
    virtual bool sendCloseColorState() = 0;
    virtual bool sendDisableControls() = 0;
    virtual bool sendEnableControls() = 0;
    bool isColorStateOpen() const { return _colorStateOpen; }
    void openColorState() { _colorStateOpen = true; }
    void closeColorState() { _colorStateOpen = false; }
    virtual bool isHybridMode() { return false; }
    virtual bool useCoefficientScaling() { return false; }
    virtual bool shutDown() { return true; }
    virtual bool sendUniformity() { return true; }
    virtual bool restoreCurrentPreset();
    void setCurrentPreset(ColorCalibrator::eDisplayPreset preset) { _currentPreset = preset; }
    ColorCalibrator::eDisplayPreset currentPreset() const { return _currentPreset; }
    virtual bool sendCurrentPreset() = 0;
    bool isConstantBrightness() const { return _constantBrightness; }
    bool setConstantBrightness(bool on)
    {
        _constantBrightness = on;
        return true;
    }
    bool isUsingContrastAdjustment() const { return _usingContrastAdjustment; }
    void setUsingContrastAdjustment(bool on) { _usingContrastAdjustment = on; }
    bool supportsCalibrationTime() const { return _supportsCalibrationTime; }
    void setSupportsCalibrationTime(bool on) { _supportsCalibrationTime = on; }
    bool useUnifiedAPI() const { return _useUnifiedAPI; }
    bool setUseUnifiedAPI(bool on)
    {
        _useUnifiedAPI = on;
        return true;
    }
    bool shouldSetTargetBrightnessBeforeCal() const { return _targetBrightnessBeforeCal; }
    void setTargetBrightnessBeforeCal(bool on) { _targetBrightnessBeforeCal = on; }

    // Brightness and contrast: sent, read back and compared.
    virtual bool sendFactoryDefaultLuminance();
    virtual bool sendMaxLuminance();
    virtual bool sendBrightnessAndVerify(double value);
    virtual bool sendContrastAndVerify(double value);
    virtual bool sendBrightness(unsigned short value);
    virtual bool sendContrast(unsigned short value);
    virtual bool receiveBrightness(unsigned short& value);
    virtual bool receiveContrast(unsigned short& value);
    unsigned retryCount() const { return _retryCount; }
    // Up to the retry count of writes through the connection, the first success ends them.
    bool faultTolerantWrite(const std::vector<unsigned char>& bytes, const QString& name, bool withDelay, bool logRetries);
    // Takes the monitor connection over (the previous one is deleted) and makes it the active one.
    virtual bool setDisplayConnection(DisplayConnection* connection);
    virtual unsigned contrastClippingThreshold() const { return 1500; }

    // LUTs and matrix.
    virtual unsigned long lutCount(eLut lut) const;
    virtual bool sendRedPreLUT(const std::vector<unsigned short>& lut);
    virtual bool sendGreenPreLUT(const std::vector<unsigned short>& lut);
    virtual bool sendBluePreLUT(const std::vector<unsigned short>& lut);
    virtual bool sendRedPostLUT(const std::vector<unsigned short>& lut);
    virtual bool sendGreenPostLUT(const std::vector<unsigned short>& lut);
    virtual bool sendBluePostLUT(const std::vector<unsigned short>& lut);
    virtual bool sendColorMatrix(
        const std::vector<double>& matrix, const std::vector<double>& pre, const std::vector<double>& post)
        = 0;
    virtual bool testPreEncode(double value, unsigned short& encoded);
    virtual bool testPostEncode(double value, unsigned short& encoded);
    virtual bool testMatrixEncode(double value, unsigned short& encoded);
    virtual bool setCommandDelay(ColorCalibrator::eDelayTime kind, int ms);
    virtual bool commandDelay(ColorCalibrator::eDelayTime kind, int& ms);

    // Calibration state: made with the controller, discarded when it ends.
    virtual bool newState();
    virtual void discardState();
    CalibrationState& state() { return *_state; }
    bool stateSetRedPreLUT(const std::vector<unsigned short>& lut) { return storeLut(_state->preLut[0], lut); }
    bool stateSetGreenPreLUT(const std::vector<unsigned short>& lut) { return storeLut(_state->preLut[1], lut); }
    bool stateSetBluePreLUT(const std::vector<unsigned short>& lut) { return storeLut(_state->preLut[2], lut); }
    bool stateSetRedPostLUT(const std::vector<unsigned short>& lut) { return storeLut(_state->postLut[0], lut); }
    bool stateSetGreenPostLUT(const std::vector<unsigned short>& lut) { return storeLut(_state->postLut[1], lut); }
    bool stateSetBluePostLUT(const std::vector<unsigned short>& lut) { return storeLut(_state->postLut[2], lut); }
    bool stateRedPreLUT(std::vector<unsigned short>& lut) const { return loadLut(_state->preLut[0], lut); }
    bool stateGreenPreLUT(std::vector<unsigned short>& lut) const { return loadLut(_state->preLut[1], lut); }
    bool stateBluePreLUT(std::vector<unsigned short>& lut) const { return loadLut(_state->preLut[2], lut); }
    bool stateRedPostLUT(std::vector<unsigned short>& lut) const { return loadLut(_state->postLut[0], lut); }
    bool stateGreenPostLUT(std::vector<unsigned short>& lut) const { return loadLut(_state->postLut[1], lut); }
    bool stateBluePostLUT(std::vector<unsigned short>& lut) const { return loadLut(_state->postLut[2], lut); }
    bool stateSetColorSpace(ColorCalibrator::eDisplayColorSpace space);
    ColorCalibrator::eDisplayColorSpace stateColorSpace() const;
    bool stateColorSpaceName(QString& name) const;
    bool stateSetColorMatrix(const std::vector<double>& matrix);
    bool stateColorMatrix(std::vector<double>& matrix) const;
    bool stateIsCalibrationLoaded() const { return bool(_state); }
    bool stateBrightness(double& value) const;
    bool stateSetBrightness(double value);
    bool stateOptimumContrast(double& value) const;
    bool stateSetOptimumContrast(double value);
    bool stateSave(const QString& profile, const QString& displayIdentifier);
    bool stateLoad(const QString& profile, const QString& displayIdentifier);
    bool stateView(const QString& fileName, QString& text);
    // The calibration folder, the profile's base name and ".xml".
    QString calibrationFile(const QString& profile) const;
    static bool readCalibrationHeader(
        const QString& path, QString& variant, QString& schema, QString& displayIdentifier);

    // Targets (the calibration state's colour space).
    bool setWhitePoint(double x, double y);
    bool setWhitePoint(double kelvin);
    bool setWhitePointIlluminant(ColorCalibrator::eCIEIlluminant illuminant);
    bool setWhitePointNative();
    bool isWhitePointNative() const;
    bool whitePointName(QString& name) const;
    bool setGamma(double gamma);
    bool setGammaSrgb();
    bool setRedPrimary(double x, double y);
    bool setGreenPrimary(double x, double y);
    bool setBluePrimary(double x, double y);
    bool setLuminance(double luminance);
    bool setNativeLuminance();
    bool luminance(double& value) const;
    bool isNativeLuminance() const;
    bool redPrimary(CVAL::xyColorValue& out) const;
    bool greenPrimary(CVAL::xyColorValue& out) const;
    bool bluePrimary(CVAL::xyColorValue& out) const;
    bool gamma(double& value) const;
    bool isGammaSrgb() const;
    bool whitePoint(CVAL::xyColorValue& out) const;
    int whitePointType() const;
    int whitePointIlluminant() const;
    bool setContrastRatio(double ratio)
    {
        _contrastRatio = ratio;
        return true;
    }
    bool setContrastRatioNative() { return setContrastRatio(-1); }
    double contrastRatio() const { return _contrastRatio; }
    bool isContrastRatioNative() const { return _contrastRatio == -1; }
    double minMatrixDiagonalCoefficient() const { return _matrixLimits[0]; }
    double maxMatrixDiagonalCoefficient() const { return _matrixLimits[1]; }
    double minMatrixCoefficient() const { return _matrixLimits[2]; }
    double maxMatrixCoefficient() const { return _matrixLimits[3]; }
    void setMinMatrixDiagonalCoefficient(double v) { _matrixLimits[0] = v; }
    void setMaxMatrixDiagonalCoefficient(double v) { _matrixLimits[1] = v; }
    void setMinMatrixCoefficient(double v) { _matrixLimits[2] = v; }
    void setMaxMatrixCoefficient(double v) { _matrixLimits[3] = v; }

    // Uniformity compensation.
    virtual bool setUniformity(bool on);
    virtual bool getUniformity(bool& on);
    virtual bool uniformityStart();
    virtual bool resetUniformity();
    virtual bool uniformitySave();
    virtual bool uniformitySetScaling(std::vector<unsigned short>& values);
    virtual bool uniformitySetGridSize(int rows, int columns);
    virtual bool uniformityDeviceGridSize(unsigned long& rows, unsigned long& columns);
    virtual bool uniformitySetPrimaryMeasurements(QVector<_ZVColor*>& targets, QVector<_ZVColor*>& measurements);
    virtual bool uniformitySetGridMeasurements(
        unsigned long row, unsigned long column, QVector<_ZVColor*>& targets, QVector<_ZVColor*>& measurements);
    virtual bool uniformityComputeScaling(std::vector<unsigned short>& values);
    virtual bool uniformityQuickScaling(std::vector<unsigned short>& values);

    // Monitor queries and controls, and the service commands; the makers' controllers answer them.
    virtual bool getSerialNumber(QString& serial);
    // A monitor whose serial names what the program last left in it (MonitorRecord).
    virtual bool keepsRecord() const { return false; }
    // A matrix coefficient as a value that a record's few digits keep within the step the monitor
    // holds it at, so that sending it again sets the same.
    virtual double matrixAsKept(double value) const { return value; }
    // The tables the monitor ships with, as the values the senders take; false when unknown.
    virtual bool factoryTables(
        std::vector<unsigned short> pre[3], std::vector<unsigned short> post[3], std::vector<double>& matrix);
    virtual bool matchSerialNumber(const QString& serial);
    // What the base leaves to the makers' controllers: one error line at the caller's location; false.
    static bool notSupported(const char* location);
    static bool notYetImplemented(const char* location);
    // Logs "<name>() not implemented." at the caller's location; false.
    bool notImplemented(const QString& location, const QString& name) const;
    virtual void noMatchingSerialNumber(const QString& serial);
    virtual bool getHueSaturation(std::vector<unsigned char>& values);
    virtual bool sendHue(ColorCalibrator::eAxisColor axis, unsigned char value);
    virtual bool sendSaturation(ColorCalibrator::eAxisColor axis, unsigned char value);
    virtual bool firmwareVersion(unsigned char& major, unsigned char& minor);
    virtual bool isFirmwareVersionSupported();
    virtual bool receiveBrightnessAndRetry(double& value);
    virtual bool receiveContrastAndRetry(double& value);
    virtual bool sendFactoryScreen();
    virtual bool sendFactoryReset();
    virtual bool getCalibrationDateAndTime(QDateTime* when, ColorCalibrator::eDisplayPreset preset);
    virtual bool setCalibrationDateAndTime();
    virtual bool setDestination(ColorCalibrator::eScalarSelect destination);
    virtual bool lutProgress(float& progress);
    virtual bool setCalibrationFlag(bool on);
    virtual bool isSaveCalibrationSupported();
    virtual bool sendLiteral(const std::vector<unsigned char>& bytes);
    virtual bool testCompression(
        const std::vector<unsigned short>& values, std::vector<unsigned char>& first,
        std::vector<unsigned char>& second);
    virtual bool isReadyToReceive();
    virtual bool encodeMatrix(double value, unsigned short& encoded);
    virtual bool sendBadLengthCommand();
    virtual bool testSetEncoding(int encoding);
    virtual bool testReset();
    virtual bool receiveColorMatrix(std::vector<double>& matrix);
    virtual bool initializeUniformity();
    virtual bool byteDelay(int& us);
    virtual bool setByteDelay(int us);
    virtual bool clockSpeedI2C(int& kHz);
    virtual bool sendClockSpeedI2C(int kHz);
    // Off: brightness and contrast writes are trusted without reading them back.
    void enableReadCommands(bool on) { _readCommands = on; }
    bool readCommandsEnabled() const { return _readCommands; }
    // Switches the value encoding of LUT transfers; answers the previous setting.
    bool enableEncoding(bool on)
    {
        const bool previous = _encoding;
        _encoding = on;
        return previous;
    }
    bool isEncodingEnabled() const { return _encoding; }

    static QString f4arg(double value);
    static QString i4arg(int value);
    static QString hex2arg(unsigned int value);

public slots:
    void onEnableMonitor(bool on);
    void onMonitorTimeout();
    void onRefreshMonitor();

protected:
    // The active connection (the monitor's or the loopback), the two connections the controller
    // owns, and the protocol values of the monitor command set.
    DisplayConnection* _connection = nullptr;
    std::unique_ptr<DisplayConnection> _displayConnection;
    std::unique_ptr<LoopbackConnection> _loopbackConnection;
    QMap<QString, unsigned short> _datValues;
    // LUT transfer progress, kept by the LUT senders.
    int _lutTotal = 0;
    int _lutDone = 0;

    bool colorSpaceNotSet(const char* location) const;
    // False with a calibration state; else "No calibration state." at the caller's location.
    bool calibrationNotLoaded(const char* location) const;
    // False with an active connection; else "No connection." at the caller's location.
    bool noConnection(const QString& location) const;

private:
    // How the factory opened the connection; unknown for a controller it did not open.
    struct Opening {
        bool known = false;
        bool bySerial = false;
        QString serial;
        unsigned short index = 0;
    };
    Opening _opening;

    static bool storeLut(std::vector<unsigned short>& stored, const std::vector<unsigned short>& lut)
    {
        stored = lut;
        return true;
    }
    static bool loadLut(const std::vector<unsigned short>& stored, std::vector<unsigned short>& lut)
    {
        lut = stored;
        return true;
    }
    bool startOperation(int operation);
    // Up to the retry count of reads; the first answer ends them.
    bool receiveAndRetry(bool (DisplayController::*receive)(unsigned short&), const QString& name, double& value);

    CalibrateThread _thread;
    QTimer _watchdog;
    IMeasureObserver* _observer = nullptr;
    QList<CVAL::CalibrationPatch> _demoPatches;
    bool _luminanceCalibration = true;
    std::unique_ptr<CalibrationState> _state;
    ColorCalibrator::eDisplayPreset _currentPreset = ColorCalibrator::PRESET_NONE;
    bool _constantBrightness = false;
    bool _usingContrastAdjustment = true;
    bool _targetBrightnessBeforeCal = false;
    bool _useUnifiedAPI = false;
    bool _supportsCalibrationTime = false;
    bool _colorStateOpen = false;
    bool _watchdogArmed = false;
    bool _readCommands = true;
    bool _encoding = true;
    unsigned _retryCount = 7;
    double _contrastRatio = -1;
    double _matrixLimits[4] { 0, 0, 0, 0 };
    // The measured grid and the device grid of the uniformity compensation.
    unsigned long _gridRows = 0;
    unsigned long _gridColumns = 0;
    unsigned long _deviceGridRows = 0;
    unsigned long _deviceGridColumns = 0;
    unsigned long _uniGridRows = 0;
    unsigned long _uniGridColumns = 0;
    ::_ZVDisplayUniformityObject* _uniformityObject = nullptr;
    bool _uniformityPrimariesSet = false;
    bool _uniformityGridSet = false;

public:
    bool setUniGridSize(unsigned long rows, unsigned long columns);
    void setGridRows(unsigned long rows);
    void setGridColumns(unsigned long columns);
    unsigned long gridRows() const { return _gridRows; }
    unsigned long gridColumns() const { return _gridColumns; }
    unsigned long deviceGridRows() const { return _deviceGridRows; }
    unsigned long deviceGridColumns() const { return _deviceGridColumns; }
    float deviceRowPosition(unsigned long i) const;
    float deviceColumnPosition(unsigned long i) const;
    int uniformityValueRange() const;
    // A scaling factor as a value of the range: 1 and above the whole range, below 0 nothing.
    static unsigned short scalingValue(double factor);
    bool createUniformityObject();
    void releaseUniformityObject();
    bool setUniformityWhitePoint();
};

} // namespace ColorCalibration
