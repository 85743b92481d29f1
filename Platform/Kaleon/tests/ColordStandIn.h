// A stand-in of the colour daemon on a test bus: the display devices it is given, in the order
// given, each with its metadata and at most one profile file. It answers the calls the engine
// makes (GetDevicesByKind, FindDeviceByProperty, the devices' and profiles' properties) on a
// thread of its own, so that the engine may wait for it on the test's thread.
#ifndef KALEON_COLORDSTANDIN_H
#define KALEON_COLORDSTANDIN_H

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMap>
#include <QString>
#include <QThread>

#include <vector>

struct ColordDevice {
    QString outputName; // "XRANDR_name"; none when empty
    QString edidMd5; // "OutputEdidMd5"; none when empty
    QString profileFile; // no profile when empty
};

class ColordService : public QDBusVirtualObject {
public:
    explicit ColordService(std::vector<ColordDevice> devices)
        : m_devices(std::move(devices))
    {
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        connection.send(answer(message));
        return true;
    }

private:
    static QString devicePath(size_t i)
    {
        return QStringLiteral("/org/freedesktop/ColorManager/devices/xrandr_%1").arg(i);
    }
    static QString profilePath(size_t i)
    {
        return QStringLiteral("/org/freedesktop/ColorManager/profiles/icc_%1").arg(i);
    }
    QMap<QString, QString> metadata(const ColordDevice& device) const
    {
        QMap<QString, QString> values;
        if (!device.outputName.isEmpty())
            values.insert(QStringLiteral("XRANDR_name"), device.outputName);
        if (!device.edidMd5.isEmpty())
            values.insert(QStringLiteral("OutputEdidMd5"), device.edidMd5);
        return values;
    }

    QDBusMessage answer(const QDBusMessage& message) const
    {
        const QString member = message.member();
        const QVariantList args = message.arguments();
        if (message.path() == QLatin1String("/org/freedesktop/ColorManager")) {
            if (member == QLatin1String("GetDevicesByKind")) {
                QList<QDBusObjectPath> paths;
                for (size_t i = 0; i < m_devices.size(); ++i)
                    paths.append(QDBusObjectPath(devicePath(i)));
                return message.createReply(QVariant::fromValue(paths));
            }
            if (member == QLatin1String("FindDeviceByProperty") && args.size() == 2) {
                for (size_t i = 0; i < m_devices.size(); ++i) {
                    if (metadata(m_devices[i]).value(args[0].toString()) == args[1].toString())
                        return message.createReply(QVariant::fromValue(QDBusObjectPath(devicePath(i))));
                }
                return message.createErrorReply(
                    QStringLiteral("org.freedesktop.ColorManager.NotFound"), QStringLiteral("no such device"));
            }
        }
        if (member == QLatin1String("Get") && args.size() == 2) {
            const QString property = args[1].toString();
            for (size_t i = 0; i < m_devices.size(); ++i) {
                const ColordDevice& device = m_devices[i];
                if (message.path() == devicePath(i) && property == QLatin1String("Metadata"))
                    return message.createReply(
                        QVariant::fromValue(QDBusVariant(QVariant::fromValue(metadata(device)))));
                if (message.path() == devicePath(i) && property == QLatin1String("Profiles")) {
                    QList<QDBusObjectPath> profiles;
                    if (!device.profileFile.isEmpty())
                        profiles.append(QDBusObjectPath(profilePath(i)));
                    return message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(profiles))));
                }
                if (message.path() == profilePath(i) && property == QLatin1String("Filename"))
                    return message.createReply(QVariant::fromValue(QDBusVariant(device.profileFile)));
            }
        }
        return message.createErrorReply(QDBusError::UnknownMethod, member);
    }

    std::vector<ColordDevice> m_devices;
};

class ColordStandIn {
public:
    ColordStandIn() = default;
    ~ColordStandIn()
    {
        if (m_connected) {
            // Unregistering waits for a call in progress on the bus's thread: none reaches the
            // service once it is deleted.
            QDBusConnection(kConnectionName).unregisterObject(
                QStringLiteral("/org/freedesktop/ColorManager"), QDBusConnection::UnregisterTree);
            QDBusConnection::disconnectFromBus(kConnectionName);
        }
        m_thread.quit();
        m_thread.wait();
        delete m_service;
    }
    ColordStandIn(const ColordStandIn&) = delete;
    ColordStandIn& operator=(const ColordStandIn&) = delete;

    // Connects to the bus and takes the daemon's name.
    bool start(const QString& busAddress, std::vector<ColordDevice> devices, QString* why)
    {
        qDBusRegisterMetaType<QMap<QString, QString>>();
        qDBusRegisterMetaType<QList<QDBusObjectPath>>();
        m_service = new ColordService(std::move(devices));
        QDBusConnection connection = QDBusConnection::connectToBus(busAddress, kConnectionName);
        m_connected = true;
        if (!connection.isConnected()) {
            *why = QStringLiteral("no connection to the test bus: ") + connection.lastError().message();
            return false;
        }
        // Registered before the move: the bus gives the object helpers of its own thread.
        const bool registered = connection.registerVirtualObject(
            QStringLiteral("/org/freedesktop/ColorManager"), m_service, QDBusConnection::SubPath);
        m_thread.start();
        m_service->moveToThread(&m_thread);
        if (!registered || !connection.registerService(QStringLiteral("org.freedesktop.ColorManager"))) {
            *why = QStringLiteral("the daemon's name is taken: ") + connection.lastError().message();
            return false;
        }
        return true;
    }

private:
    static constexpr const char* kConnectionName = "colord-stand-in";
    QThread m_thread;
    ColordService* m_service = nullptr;
    bool m_connected = false;
};

#endif
