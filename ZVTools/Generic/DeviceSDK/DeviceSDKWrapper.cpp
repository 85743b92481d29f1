/*
 * Sends commands to the measuring instruments through the device center and turns the answers into
 * Qt signals. A command method resolves its kind through getDevice(), sends, and most keep the
 * receipt of what they sent. The framework later calls responseCallback(), and
 * onControlResponseCallbackImpl() lets through just the answers whose command carries that kept
 * receipt. Device notifications take a separate path, deviceCallback(), and need no receipt.
 * initialize() has to run first, since without m_center no device is found and no observer is
 * registered. Results of Copy and Create calls are released here, while those of Get calls are
 * borrowed.
 */
#include "DeviceSDKWrapper.h"

#include "Customization.h"
#include "Logger.h"
#include "ZevrinDevice/ZVArray.h"
#include "ZevrinDevice/ZVString.h"

namespace {

// The framework strings of the wrapper, made once and never released.
ZVStringRef constant(const char* text)
{
    return ZVConstStringCreateWithCString(text);
}

ZVStringRef sourceName()
{
    // A function-local static: the string is made on the first call, and each later call returns
    // the same reference, so callers must not release it. The other name functions work the same
    // way.
    static const ZVStringRef s = constant("Velquor");
    return s;
}

ZVStringRef spectrelName()
{
    static const ZVStringRef s = constant("Spectrel");
    return s;
}

ZVStringRef lumivarName()
{
    static const ZVStringRef s = constant("Lumivar");
    return s;
}

ZVStringRef pocketaName()
{
    static const ZVStringRef s = constant("Pocketa");
    return s;
}

// The colorimeter is reported under this name; the identifier above names its older family.
ZVStringRef colorimeterName()
{
    static const ZVStringRef s = constant("lm3");
    return s;
}

ZVStringRef measureName()
{
    static const ZVStringRef s = constant("Measure");
    return s;
}

ZVStringRef lockName()
{
    static const ZVStringRef s = constant("Lock");
    return s;
}

ZVStringRef setModeName()
{
    static const ZVStringRef s = constant("SetMode");
    return s;
}

ZVStringRef blackCalibratedKey()
{
    static const ZVStringRef s = constant("IsBlackCalibrated");
    return s;
}

Logger* mainLog()
{
    // The log file is named after the application: a name of Abc gives AbcLogger.txt here and
    // AbcDisplayLogger.txt in displayLog().
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("Logger.txt"));
}

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

} // namespace

DeviceSDKWrapper::DeviceSDKWrapper()
{
    // The signals' arguments, for queued connections and signal recorders.
    qRegisterMetaType<MeasurementDevice>("MeasurementDevice");
    qRegisterMetaType<ZVMeasurementSetWrapper*>("ZVMeasurementSetWrapper*");
}

DeviceSDKWrapper::~DeviceSDKWrapper()
{
    // m_center is null when initialize() never ran. Unregistering comes before the releases
    // because the response path reads m_lastReceipt.
    if (m_center)
        ZVDeviceCenterUnregisterObserver(m_center, this);
    if (m_lastReceipt)
        ZVRelease(m_lastReceipt);
    if (m_colorimeterDevice)
        ZVRelease(m_colorimeterDevice);
}

void DeviceSDKWrapper::registerObservers(bool includeOwnProcess)
{
    // The wrapper itself is the observer pointer, which the static callbacks get back as void* and
    // cast. includeOwnProcess concerns the response observer alone.
    ZVDeviceCenterRegisterDeviceObserver(m_center, this, spectrelName(), &DeviceSDKWrapper::deviceCallback);
    ZVDeviceCenterRegisterCommandResponseObserver(
        m_center, this, spectrelName(), &DeviceSDKWrapper::responseCallback, includeOwnProcess);
}

void DeviceSDKWrapper::initialize()
{
    m_center = ZVDeviceCenterGetDistributedCenter();
    ZVDeviceCenterRegisterSourceName(m_center, sourceName());
    registerObservers(true);
}

ZVDeviceRef DeviceSDKWrapper::spectrophotometerDevice()
{
    // The device is looked up anew on each call and is borrowed from the center, unlike the
    // colorimeter, which getDevice() keeps.
    if (!m_center) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Got NULL for device center for Spectrel."));
        return nullptr;
    }
    return ZVDeviceCenterGetDeviceByName(m_center, spectrelName());
}

ZVDeviceRef DeviceSDKWrapper::entryLevelDevice()
{
    // Gives null without a log line when there is no center. getDevice() does not lead here:
    // MeasurementDeviceFerrantMeter falls through to its error line.
    return m_center ? ZVDeviceCenterGetDeviceByName(m_center, pocketaName()) : nullptr;
}

ZVDeviceRef DeviceSDKWrapper::getDevice(MeasurementDevice kind)
{
    if (kind == MeasurementDeviceSpectrel)
        return spectrophotometerDevice();
    if (kind == MeasurementDeviceLumivar) {
        // The lookup runs until it first succeeds. A miss leaves the member null, so the next call
        // tries again; after a hit the same reference is returned until the destructor releases
        // it.
        if (!m_colorimeterDevice && m_center) {
            ZVArrayRef devices = ZVDeviceCenterCopyDevicesWithName(m_center, colorimeterName());
            if (devices && ZVArrayGetCount(devices) > 0) {
                // A reference of our own: the center's record goes when the device goes.
                m_colorimeterDevice
                    = static_cast<ZVDeviceRef>(const_cast<void*>(ZVRetain(ZVArrayGetValueAtIndex(devices, 0))));
            }
            // The copied array is ours to release. The element was retained above, so it outlives
            // the array.
            if (devices)
                ZVRelease(devices);
        }
        return m_colorimeterDevice;
    }
    mainLog()->error(
        VELQUOR_LOCATION, QStringLiteral("DeviceSDKWrapper::getDevice(): device %1 not handled").arg(int(kind)));
    return nullptr;
}

MeasurementDevice DeviceSDKWrapper::kindForDeviceName(ZVStringRef name)
{
    if (ZVEqual(name, pocketaName()))
        return MeasurementDeviceFerrantMeter;
    if (ZVEqual(name, lumivarName()))
        return MeasurementDeviceLumivar;
    if (ZVEqual(name, spectrelName()))
        return MeasurementDeviceSpectrel;
    return MeasurementDeviceUnknown;
}

bool DeviceSDKWrapper::isAvailable(MeasurementDevice kind)
{
    const ZVDeviceRef device = getDevice(kind);
    // A missing device gives false, so callers cannot tell it from one that is present but
    // unavailable. isEnabled() and isConnected() answer in the same way.
    return device && ZVDeviceGetAvailable(device);
}

bool DeviceSDKWrapper::isEnabled(MeasurementDevice kind)
{
    const ZVDeviceRef device = getDevice(kind);
    return device && ZVDeviceGetEnabled(device);
}

bool DeviceSDKWrapper::isConnected(MeasurementDevice kind)
{
    const ZVDeviceRef device = getDevice(kind);
    return device && ZVDeviceGetConnected(device);
}

void DeviceSDKWrapper::keepReceipt(ZVReceiptRef receipt)
{
    // Only one receipt is kept, so a new command replaces the one before. If measure() is followed
    // by lockDevice() before the measurement is answered, that answer no longer matches and is
    // dropped. A null receipt clears the member, and then no answer passes.
    if (m_lastReceipt)
        ZVRelease(m_lastReceipt);
    m_lastReceipt = receipt ? static_cast<ZVReceiptRef>(const_cast<void*>(ZVRetain(receipt))) : nullptr;
}

bool DeviceSDKWrapper::enable(MeasurementDevice kind)
{
    const ZVDeviceRef device = getDevice(kind);
    if (!device)
        return false;
    // True means the command was handed over, not that the instrument carried it out. A failure
    // comes later as sgDeviceError; success signals exist for measure, lock and set mode.
    keepReceipt(ZVDeviceSendEnableCommand(device, true));
    return true;
}

bool DeviceSDKWrapper::disable(MeasurementDevice kind)
{
    const ZVDeviceRef device = getDevice(kind);
    if (!device)
        return false;
    keepReceipt(ZVDeviceSendEnableCommand(device, false));
    return true;
}

bool DeviceSDKWrapper::isBlackCalibrated(MeasurementDevice kind)
{
    const ZVDeviceRef device = getDevice(kind);
    if (!device) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Got NULL for device reference."));
        return false;
    }
    const ZVTypeRef value = ZVDeviceGetAttribute(device, blackCalibratedKey());
    if (!value)
        return false;
    // The attribute is compared as text, case included: "true" counts, "True" or "1" does not. A
    // null from the cast becomes an empty string in toQString() and so gives false.
    return toQString(static_cast<ZVStringRef>(ZVDynamicCastHelper(value, "ZVStringRef"))) == QLatin1String("true");
}

bool DeviceSDKWrapper::measure(MeasurementDevice kind)
{
    const ZVDeviceRef device = getDevice(kind);
    if (!device) {
        mainLog()->info(QStringLiteral("DeviceSDKWrapper::measure - Failed to get device Exiting... "));
        return false;
    }
    // The measured values arrive later through responseCallback() and go out with
    // sgMeasurementSetReceived, provided no other kept receipt has replaced this one.
    keepReceipt(ZVDeviceSendMeasureCommand(device));
    return true;
}

bool DeviceSDKWrapper::lockDevice(MeasurementDevice kind)
{
    const ZVDeviceRef device = getDevice(kind);
    if (!device)
        return false;
    keepReceipt(ZVDeviceSendLockCommand(device));
    return true;
}

bool DeviceSDKWrapper::unlockDevice(MeasurementDevice kind)
{
    const ZVDeviceRef device = getDevice(kind);
    if (!device)
        return false;
    // The last receipt stays: the unlock answer is not reported.
    ZVDeviceSendUnlockCommand(device);
    return true;
}

int DeviceSDKWrapper::calibrationStatus(MeasurementDevice kind)
{
    const ZVDeviceRef device = getDevice(kind);
    // 0 is also the answer when there is no device.
    return device ? ZVDeviceGetCalibrationStatus(device) : 0;
}

bool DeviceSDKWrapper::setMode(const QString& mode, MeasurementDevice kind)
{
    const ZVDeviceRef device = getDevice(kind);
    // getDevice() copes with a null center by itself; this test adds a line that names the failed
    // mode change. For the Spectrel kind two lines are logged, one from the lookup and one from
    // here.
    if (!m_center) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Got NULL for device center when trying to set current mode."));
        return false;
    }
    if (!device)
        return false;
    // The temporary UTF-8 bytes live until the end of this statement. The created string is ours
    // and is released once the command has been sent.
    ZVStringRef text = ZVStringCreateWithCString(mode.toUtf8().constData());
    keepReceipt(ZVDeviceSendSetModeCommand(device, text));
    if (text)
        ZVRelease(text);
    return true;
}

QString DeviceSDKWrapper::currentMode(MeasurementDevice kind)
{
    const ZVDeviceRef device = getDevice(kind);
    if (!device) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Got NULL for device reference when trying to get current mode."));
        return QString();
    }
    // A device without a mode text gives an empty string, as a missing device does, but without
    // the error line.
    return toQString(ZVDeviceGetMode(device));
}

QStringList DeviceSDKWrapper::modes(MeasurementDevice kind)
{
    const ZVDeviceRef device = getDevice(kind);
    QStringList out;
    if (!device) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Got NULL for device reference when trying to get mode."));
        return out;
    }
    // Borrowed from the device, so it is not released. A null array counts as 0 and gives an empty
    // list.
    const ZVArrayRef modes = ZVDeviceGetModes(device);
    const ZVIndex count = modes ? ZVArrayGetCount(modes) : 0;
    for (ZVIndex i = 0; i < count; ++i)
        out.append(toQString(static_cast<ZVStringRef>(ZVArrayGetValueAtIndex(modes, i))));
    return out;
}

void DeviceSDKWrapper::setResponseObserverFlag(bool flag)
{
    if (flag == m_responseObserverFlag)
        return;
    // The flag is an argument of the registration, so changing it means taking both observers off
    // and registering them again. The center must exist by now, as m_center is passed on
    // unchecked.
    unregisterObservers(spectrelName());
    registerObservers(flag);
    m_responseObserverFlag = flag;
}

void DeviceSDKWrapper::unregisterObservers(ZVStringRef name)
{
    ZVDeviceCenterUnregisterDeviceObserver(m_center, this, name);
    ZVDeviceCenterUnregisterCommandResponseObserver(m_center, this, name);
}

bool DeviceSDKWrapper::isResponseToCommand(ZVStringRef name, ZVDeviceCommandResponseRef response)
{
    ZVDeviceCommandRef command = ZVDeviceCommandResponseCopyCommand(response);
    // The name belongs to the command, so the comparison has to be finished before the command is
    // released.
    const bool same = command && ZVEqual(ZVDeviceCommandGetCommandName(command), name);
    if (command)
        ZVRelease(command);
    return same;
}

QString DeviceSDKWrapper::toQString(ZVStringRef text)
{
    // Null text and a null character pointer both end as a null QString, so callers can pass on
    // framework results without testing them.
    const char* characters = text ? ZVStringGetCString(text) : nullptr;
    return characters ? QString::fromUtf8(characters) : QString();
}

ZVMeasurementColorRef DeviceSDKWrapper::firstColor(ZVDeviceCommandResponseRef response)
{
    ZVMeasurementSetRef set = ZVDeviceCommandResponseCopyMeasurementSet(response);
    if (!set)
        return nullptr;
    ZVMeasurementColorRef found = nullptr;
    const ZVIndex count = ZVMeasurementSetGetCount(set);
    // Takes the first colour in set order, passing over measurements that are null or have none:
    // if the first has 0 colours and the second 3, the second's colour 0 is returned. Both loops
    // stop as soon as found is set.
    for (ZVIndex i = 0; i < count && !found; ++i) {
        const ZVMeasurementRef measurement = ZVMeasurementSetGetMeasurementAtIndex(set, i);
        const ZVIndex colors = measurement ? ZVMeasurementGetColorCount(measurement) : 0;
        for (ZVIndex c = 0; c < colors && !found; ++c)
            found = ZVMeasurementGetColorAtIndex(measurement, c);
    }
    // The response keeps the set (and so the colour) alive.
    ZVRelease(set);
    return found;
}

void DeviceSDKWrapper::deviceCallback(void* observer, ZVDeviceRef device, ZVDeviceNotificationKind)
{
    auto* wrapper = static_cast<DeviceSDKWrapper*>(observer);
    if (!device) {
        mainLog()->info(QStringLiteral("Device callback for unknown device."));
        return;
    }
    // The signal carries just the instrument, not what changed, so a receiver has to ask for the
    // state. A name that matches none is still reported, as MeasurementDeviceUnknown.
    emit wrapper->sgDeviceState(kindForDeviceName(ZVDeviceGetName(device)));
}

void DeviceSDKWrapper::responseCallback(void* observer, ZVDeviceCommandResponseRef response)
{
    const ZVStringRef source = ZVDeviceCommandResponseGetSourceDeviceName(response);
    if (!source)
        return;
    // Holds the response until the handler is done, so it stays valid while directly connected
    // slots run.
    ZVRetain(response);
    static_cast<DeviceSDKWrapper*>(observer)->onControlResponseCallbackImpl(response, source);
    ZVRelease(response);
}

void DeviceSDKWrapper::onControlResponseCallbackImpl(ZVDeviceCommandResponseRef response, ZVStringRef sourceName)
{
    ZVDeviceCommandRef command = ZVDeviceCommandResponseCopyCommand(response);
    if (!command)
        return;
    const ZVReceiptRef receipt = ZVDeviceCommandGetReceipt(command);
    // Answers to commands other than the last one kept stop here. The receipt is not cleared after
    // a match, so further responses to the same command pass too.
    if (!m_lastReceipt || !receipt || !ZVEqual(receipt, m_lastReceipt)) {
        ZVRelease(command);
        return;
    }
    const ZVStringRef name = ZVDeviceCommandGetCommandName(command);
    const MeasurementDevice kind = kindForDeviceName(sourceName);
    const int code = ZVDeviceCommandResponseGetCode(response);
    // An error does not end the handling. A lock answered with code 5 emits sgDeviceError(5, kind)
    // and then sgLockCommand(false); a failed measurement that still carries a set delivers it
    // after the error.
    if (code != 0) {
        mainLog()->info(QStringLiteral("DeviceSDKWrapper::onControlResponseCallbackImpl - Error response code: %1 "
                                       "emitting sgDeviceError... ")
                            .arg(code));
        emit sgDeviceError(code, kind);
    }
    if (ZVEqual(name, measureName())) {
        ZVMeasurementSetRef set = ZVDeviceCommandResponseCopyMeasurementSet(response);
        if (set)
            emit sgMeasurementSetReceived(new ZVMeasurementSetWrapper(set), kind);
        else
            mainLog()->info(QStringLiteral(
                "DeviceSDKWrapper::onControlResponseCallbackImpl - measurement set is NULL Exiting... "));
    } else if (ZVEqual(name, lockName())) {
        emit sgLockCommand(code == 0);
    } else if (ZVEqual(name, setModeName())) {
        emit sgSetModeCommand(code == 0);
    }
    // Released last, because receipt and name are borrowed from the command and name is compared
    // up to this point.
    ZVRelease(command);
}
