/*
 * Reads and sets panel brightness through the backlight folders of sysfs. Callers deal in a
 * fraction of full brightness, which is scaled with the max_brightness read afresh on each call.
 * Setting asks logind first and writes the device's brightness file itself when that does not
 * succeed. The reading and setting calls check the device name before they build a path from it.
 */
#include "Host/HostBacklight.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace Host {

namespace {

QString deviceFolder(const QString& device)
{
    return sysfsRoot() + QStringLiteral("/class/backlight/") + device;
}

// The 64 bytes are more than the 18 digits and newline the parser accepts, so an overlong file is
// refused instead of being cut to a wrong number.
bool readValue(const QString& path, long& value)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return parseBacklightValue(file.read(64), value);
}

// A device name is one path element: nothing from outside may lead elsewhere in sysfs.
bool isDeviceName(const QString& device)
{
    return !device.isEmpty() && !device.contains(QLatin1Char('/')) && device != QLatin1String(".")
        && device != QLatin1String("..");
}

bool setThroughLogind(const QString& device, long value)
{
    // logind writes the real device; a fake root is never handed to it.
    if (sysfsRoot() != QLatin1String("/sys"))
        return false;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected() || !bus.interface()
        || !bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.login1")).value())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
        QStringLiteral("/org/freedesktop/login1/session/auto"), QStringLiteral("org.freedesktop.login1.Session"),
        QStringLiteral("SetBrightness"));
    call << QStringLiteral("backlight") << device << quint32(value);
    // Blocks the caller for at most 5 seconds; an error or a timeout is not a ReplyMessage and
    // sends the setter on to the file.
    return bus.call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

} // namespace

QString sysfsRoot()
{
    const QByteArray root = qgetenv("VELQUOR_SYSFS_ROOT");
    return root.isEmpty() ? QStringLiteral("/sys") : QString::fromLocal8Bit(root);
}

QStringList backlightDevices()
{
    QDir folder(sysfsRoot() + QStringLiteral("/class/backlight"));
    return folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
}

// An empty or unmatched connector gets the first device by name; the result is empty only when
// there is no device at all.
QString backlightForConnector(const QString& connector)
{
    const QStringList devices = backlightDevices();
    for (const QString& device : devices) {
        // The device's parent is the connector it lights (…/card0-eDP-1/intel_backlight).
        const QString parent = QFileInfo(QFileInfo(deviceFolder(device) + QStringLiteral("/device")).canonicalFilePath())
                                   .fileName();
        // A missing device link gives an empty parent, which must not count as a match for an
        // empty connector.
        if (!connector.isEmpty() && parent == connector)
            return device;
    }
    return devices.isEmpty() ? QString() : devices.first();
}

// Takes digits with at most one newline after them: "937\n" gives 937, while "-1", " 5" and an
// empty text are refused with value untouched.
bool parseBacklightValue(const QByteArray& text, long& value)
{
    QByteArray digits = text;
    if (digits.endsWith('\n'))
        digits.chop(1);
    if (digits.isEmpty() || digits.size() > 18)
        return false;
    for (const char c : digits)
        if (c < '0' || c > '9')
            return false;
    bool ok = false;
    value = digits.toLong(&ok);
    return ok;
}

bool backlightBrightness(const QString& device, double& brightness)
{
    long value = 0, maximum = 0;
    if (!isDeviceName(device) || !readValue(deviceFolder(device) + QStringLiteral("/brightness"), value)
        || !readValue(deviceFolder(device) + QStringLiteral("/max_brightness"), maximum) || maximum <= 0)
        return false;
    brightness = double(value) / double(maximum);
    return true;
}

bool setBacklightBrightness(const QString& device, double brightness, int& error)
{
    error = 0;
    long maximum = 0;
    if (!isDeviceName(device) || !readValue(deviceFolder(device) + QStringLiteral("/max_brightness"), maximum)
        || maximum <= 0) {
        error = ENODEV;
        return false;
    }
    // NaN and both infinities become 0, not full brightness. With a maximum of 937, 0.5 gives
    // 468.5, which lround takes to 469; 1.7 is held at 937.
    const double clamped = std::isfinite(brightness) ? std::min(1.0, std::max(0.0, brightness)) : 0.0;
    const long value = std::lround(clamped * double(maximum));
    if (setThroughLogind(device, value))
        return true;
    QFile node(deviceFolder(device) + QStringLiteral("/brightness"));
    // A sysfs attribute is written in place, never through a temporary file.
    if (!node.open(QIODevice::WriteOnly | QIODevice::ExistingOnly)) {
        // EACCES tells the caller that permission is what is lacking; other failures to open are
        // EIO.
        error = node.error() == QFileDevice::OpenError && !QFileInfo(node.fileName()).isWritable() ? EACCES : EIO;
        return false;
    }
    const QByteArray text = QByteArray::number(qlonglong(value)) + '\n';
    // QFile buffers the write, so a value the driver refuses may show only at the flush.
    if (node.write(text) != text.size() || !node.flush()) {
        error = EIO;
        return false;
    }
    return true;
}

} // namespace Host
