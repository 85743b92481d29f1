// A thinner road to the instruments beside the controllers: the device framework's plain functions,
// instruments named by their MeasurementDevice kind, answers to its own commands as Qt signals. The
// program makes one at start-up and keeps it for the run.
#ifndef VELQUOR_DEVICESDKWRAPPER_H
#define VELQUOR_DEVICESDKWRAPPER_H

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

#include "MeasurementDeviceNames.h"
#include "ZVMeasurementSetWrapper.h"
#include "ZevrinDevice/ZVDevice.h"
#include "ZevrinDevice/ZVDeviceCenter.h"

class DeviceSDKWrapper : public QObject {
    Q_OBJECT
public:
    DeviceSDKWrapper();
    // Unregisters from the device center, so no notification reaches a wrapper that is gone.
    ~DeviceSDKWrapper() override;
    DeviceSDKWrapper(const DeviceSDKWrapper&) = delete;
    DeviceSDKWrapper& operator=(const DeviceSDKWrapper&) = delete;

    virtual void initialize();
    virtual bool isAvailable(MeasurementDevice kind);
    virtual bool isEnabled(MeasurementDevice kind);
    virtual bool isConnected(MeasurementDevice kind);
    virtual bool enable(MeasurementDevice kind);
    virtual bool disable(MeasurementDevice kind);
    virtual bool isBlackCalibrated(MeasurementDevice kind);
    virtual bool measure(MeasurementDevice kind);
    virtual bool lockDevice(MeasurementDevice kind);
    virtual bool unlockDevice(MeasurementDevice kind);
    virtual int calibrationStatus(MeasurementDevice kind);
    virtual bool setMode(const QString& mode, MeasurementDevice kind);
    virtual QString currentMode(MeasurementDevice kind);
    virtual QStringList modes(MeasurementDevice kind);

    // Not owned by the caller; null, with an error line for a kind other than 0 and 9.
    ZVDeviceRef getDevice(MeasurementDevice kind);
    ZVDeviceRef spectrophotometerDevice();
    ZVDeviceRef entryLevelDevice();
    static MeasurementDevice kindForDeviceName(ZVStringRef name);
    void setResponseObserverFlag(bool flag);
    bool responseObserverFlag() const { return m_responseObserverFlag; }
    void unregisterObservers(ZVStringRef name);
    static bool isResponseToCommand(ZVStringRef name, ZVDeviceCommandResponseRef response);
    static QString toQString(ZVStringRef text);
    // Borrowed from the response's set, which stays alive with the response.
    static ZVMeasurementColorRef firstColor(ZVDeviceCommandResponseRef response);

signals:
    void sgDeviceState(MeasurementDevice device);
    // The receiver owns the wrapper and deletes it.
    void sgMeasurementSetReceived(ZVMeasurementSetWrapper* measurements, MeasurementDevice device);
    void sgDeviceError(int errorCode, MeasurementDevice device);
    void sgLockCommand(bool success);
    void sgSetModeCommand(bool success);

private:
    static void deviceCallback(void* observer, ZVDeviceRef device, ZVDeviceNotificationKind kind);
    static void responseCallback(void* observer, ZVDeviceCommandResponseRef response);
    void onControlResponseCallbackImpl(ZVDeviceCommandResponseRef response, ZVStringRef sourceName);
    void registerObservers(bool includeOwnProcess);
    // Keeps a reference of its own to the receipt of the command just sent.
    void keepReceipt(ZVReceiptRef receipt);

    ZVDeviceCenterRef m_center = nullptr;
    ZVDeviceRef m_colorimeterDevice = nullptr;
    ZVReceiptRef m_lastReceipt = nullptr;
    bool m_responseObserverFlag = false;
};

Q_DECLARE_METATYPE(MeasurementDevice)
Q_DECLARE_METATYPE(ZVMeasurementSetWrapper*)

#endif
