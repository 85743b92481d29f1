/*
 * Feeds the Qt event loop with device events: a read notifier on the device center's wake-up
 * descriptor calls onWakeUp, which runs one pass.
 */
#include "DeviceEventPump.h"

#include <QSocketNotifier>

#include "Utilities.h"
#include "ZevrinDevice/ZVDeviceCenter.h"
#include "ZevrinDevice/ZVLog.h"

DeviceEventPump::DeviceEventPump(QObject* parent)
    : QObject(parent)
{
    const int descriptor = ZVDeviceCenterGetWakeUpFileDescriptor(ZVDeviceCenterGetDistributedCenter());
    if (descriptor < 0) {
        ZVLogError("[DeviceEventPump] - no wake-up descriptor; the event loop does not deliver device events");
        return;
    }
    // The notifier fires for as long as the descriptor is readable, so a pass that did not drain
    // it would be called again at once.
    m_notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &DeviceEventPump::onWakeUp);
}

DeviceEventPump::~DeviceEventPump() = default;

bool DeviceEventPump::isActive() const
{
    return m_notifier != nullptr;
}

void DeviceEventPump::onWakeUp()
{
    // The pass drains the descriptor; the center is safe against a nested pass from a callback.
    Utilities::processDeviceEvents();
}
