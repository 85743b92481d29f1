// A stand-in of the colour daemon on a test bus: the display devices it is given, in the order
// given, each with its metadata and at most one profile file. It answers the calls the engine
// makes (GetDevicesByKind, FindDeviceByProperty, the devices' and profiles' properties) and those
// of a profile install (FindProfileByFilename, FindProfileById, CreateProfileWithFd, the devices'
// AddProfile and MakeProfileDefault) on a thread of its own, so that the engine may wait for it on
// the test's thread.
#ifndef KALEON_COLORDSTANDIN_H
#define KALEON_COLORDSTANDIN_H

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QThread>

#include <unistd.h>

#include <vector>

// A device's place in the vector given to the service is its number in the object paths: the third
// one is devices/xrandr_2, and its own profile is profiles/icc_2.
struct ColordDevice {
    QString outputName; // "XRANDR_name"; none when empty
    QString edidMd5; // "OutputEdidMd5"; none when empty
    QString profileFile; // no profile when empty
};

// A profile imported through CreateProfileWithFd.
struct ColordImport {
    // The key of an import: a second import with the same id is refused, while two ids may share a
    // filename.
    QString id;
    QString scope;
    QString filename;
    // Stays 0 when the descriptor is not valid or has nothing left to read. Reading starts at the
    // descriptor's current offset, which a passed descriptor shares with the sender's.
    qint64 bytesRead = 0; // of the descriptor passed
};

// Runs on two threads: the bus calls handleMessage while the test calls the public getters and
// refuseAddProfile. m_mutex guards the profile lists, the imports and the refusal flag.
// handleMessage holds it for the whole answer, so the private helpers must not lock it again: a
// QMutex is not recursive.
class ColordService : public QDBusVirtualObject {
public:
    explicit ColordService(std::vector<ColordDevice> devices)
        : m_devices(std::move(devices))
    {
        // One list per device, an empty one included, so that m_profiles can be indexed by device
        // number everywhere. The loop reads m_devices because the parameter has been moved from.
        for (size_t i = 0; i < m_devices.size(); ++i) {
            m_profiles.append(m_devices[i].profileFile.isEmpty() ? QStringList() : QStringList { profilePath(i) });
        }
    }

    // While set, AddProfile fails before it looks at the profile, but CreateProfileWithFd still
    // works. A test can thus have an import that is listed in imports() and attached to no device.
    void refuseAddProfile(bool refuse)
    {
        QMutexLocker locker(&m_mutex);
        m_refuseAdd = refuse;
    }
    // The profile object paths of the device, the default first.
    QStringList deviceProfiles(size_t device) const
    {
        QMutexLocker locker(&m_mutex);
        // A device number out of range gives an empty list, the same as a device without profiles.
        return device < size_t(m_profiles.size()) ? m_profiles[int(device)] : QStringList();
    }
    // Returns a copy taken under the lock, so the caller can walk it while further calls arrive.
    QList<ColordImport> imports() const
    {
        QMutexLocker locker(&m_mutex);
        return m_imports;
    }
    // The number is the position in m_imports. Imports are appended and never removed, so a path
    // once handed out keeps naming the same import.
    static QString importPath(int i)
    {
        return QStringLiteral("/org/freedesktop/ColorManager/profiles/import_%1").arg(i);
    }

    QString introspect(const QString&) const override { return {}; }

    // Returning true tells Qt that the message has been dealt with, so Qt sends no error of its
    // own. That holds because answer() has a reply for each message, an UnknownMethod error at the
    // least.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        QMutexLocker locker(&m_mutex);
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
    // Empty fields are left out of the map instead of being sent as empty values.
    QMap<QString, QString> metadata(const ColordDevice& device) const
    {
        QMap<QString, QString> values;
        if (!device.outputName.isEmpty())
            values.insert(QStringLiteral("XRANDR_name"), device.outputName);
        if (!device.edidMd5.isEmpty())
            values.insert(QStringLiteral("OutputEdidMd5"), device.edidMd5);
        return values;
    }

    QDBusMessage notFound(const QDBusMessage& message, const QString& what) const
    {
        return message.createErrorReply(QStringLiteral("org.freedesktop.ColorManager.NotFound"), what);
    }

    // The install's calls; an invalid message when the member is none of them.
    QDBusMessage answerInstall(const QDBusMessage& message, bool* handled)
    {
        *handled = true;
        // handled is true from the start and is cleared only at the very end, so every return
        // before that counts as an answer, error replies too.
        const QString member = message.member();
        const QVariantList args = message.arguments();
        if (message.path() == QLatin1String("/org/freedesktop/ColorManager")) {
            // Searches the imports only; the profileFile of a device is not matched here. With two
            // imports of one filename the earlier one is returned.
            if (member == QLatin1String("FindProfileByFilename") && args.size() == 1) {
                for (int i = 0; i < m_imports.size(); ++i) {
                    if (m_imports[i].filename == args[0].toString())
                        return message.createReply(QVariant::fromValue(QDBusObjectPath(importPath(i))));
                }
                return notFound(message, QStringLiteral("no such profile"));
            }
            if (member == QLatin1String("FindProfileById") && args.size() == 1) {
                for (int i = 0; i < m_imports.size(); ++i) {
                    if (m_imports[i].id == args[0].toString())
                        return message.createReply(QVariant::fromValue(QDBusObjectPath(importPath(i))));
                }
                return notFound(message, QStringLiteral("no such profile"));
            }
            // The arguments are the id, the scope, the descriptor and a string map of properties.
            if (member == QLatin1String("CreateProfileWithFd") && args.size() == 4) {
                // The id is compared before the descriptor is read, so a refused import leaves no
                // entry behind.
                for (const ColordImport& known : m_imports) {
                    if (known.id == args[0].toString())
                        return message.createErrorReply(
                            QStringLiteral("org.freedesktop.ColorManager.AlreadyExists"), known.id);
                }
                ColordImport import;
                import.id = args[0].toString();
                import.scope = args[1].toString();
                // The Qt object holds its own duplicate of the descriptor and closes it when
                // destroyed, so nothing here calls close.
                const auto fd = args[2].value<QDBusUnixFileDescriptor>();
                // A map inside a received message arrives as a QDBusArgument still to be unpacked,
                // and has to be streamed into a typed map. Without a Filename key the import's
                // filename is empty.
                QMap<QString, QString> properties;
                args[3].value<QDBusArgument>() >> properties;
                import.filename = properties.value(QStringLiteral("Filename"));
                char buffer[4096];
                // Reads until the end or an error, counting and dropping the bytes. A plain file
                // of 10000 bytes comes as 4096, 4096 and 1808.
                for (ssize_t n = 0; fd.isValid() && (n = ::read(fd.fileDescriptor(), buffer, sizeof buffer)) > 0;)
                    import.bytesRead += n;
                // Appended before the reply is built, since the path is taken from the last index:
                // the first import is import_0.
                m_imports.append(import);
                return message.createReply(QVariant::fromValue(QDBusObjectPath(importPath(m_imports.size() - 1))));
            }
        }
        for (size_t i = 0; i < m_devices.size(); ++i) {
            if (message.path() != devicePath(i))
                continue;
            // A reference, so that the changes below reach the stored list.
            QStringList& profiles = m_profiles[int(i)];
            // The first argument is not looked at; the profile's path is the second.
            if (member == QLatin1String("AddProfile") && args.size() == 2) {
                if (m_refuseAdd)
                    return message.createErrorReply(
                        QStringLiteral("org.freedesktop.ColorManager.Failed"), QStringLiteral("refused"));
                const QString profile = args[1].value<QDBusObjectPath>().path();
                if (profiles.contains(profile))
                    return message.createErrorReply(
                        QStringLiteral("org.freedesktop.ColorManager.Device.AlreadyExists"), profile);
                // Goes to the end, so a device that has a default keeps it: [icc_0] becomes
                // [icc_0, import_0].
                profiles.append(profile);
                return message.createReply();
            }
            if (member == QLatin1String("MakeProfileDefault") && args.size() == 1) {
                const QString profile = args[0].value<QDBusObjectPath>().path();
                // The profile must have been added to this device before. Otherwise the list is
                // left as it was and the caller gets NotFound.
                if (!profiles.removeOne(profile))
                    return notFound(message, profile);
                // The first place is what makes a profile the default: [icc_0, import_0] becomes
                // [import_0, icc_0].
                profiles.prepend(profile);
                return message.createReply();
            }
        }
        *handled = false;
        // Also reached for a device path with another member, such as Get, which answer() then
        // handles.
        return {};
    }

    // Tries the install's calls first and then the engine's reading ones. Called with m_mutex
    // held.
    QDBusMessage answer(const QDBusMessage& message)
    {
        bool handled = false;
        QDBusMessage installed = answerInstall(message, &handled);
        if (handled)
            return installed;
        const QString member = message.member();
        const QVariantList args = message.arguments();
        if (message.path() == QLatin1String("/org/freedesktop/ColorManager")) {
            // The kind asked for is not looked at: all devices are returned, in the order given.
            if (member == QLatin1String("GetDevicesByKind")) {
                QList<QDBusObjectPath> paths;
                for (size_t i = 0; i < m_devices.size(); ++i)
                    paths.append(QDBusObjectPath(devicePath(i)));
                return message.createReply(QVariant::fromValue(paths));
            }
            if (member == QLatin1String("FindDeviceByProperty") && args.size() == 2) {
                for (size_t i = 0; i < m_devices.size(); ++i) {
                    // The first match wins, so of two devices with the same checksum the one given
                    // first is found.
                    if (metadata(m_devices[i]).value(args[0].toString()) == args[1].toString())
                        return message.createReply(QVariant::fromValue(QDBusObjectPath(devicePath(i))));
                }
                return message.createErrorReply(
                    QStringLiteral("org.freedesktop.ColorManager.NotFound"), QStringLiteral("no such device"));
            }
        }
        // The property reads of devices and profiles, told apart by the object path. The first
        // argument, the interface, is not compared.
        if (member == QLatin1String("Get") && args.size() == 2) {
            const QString property = args[1].toString();
            for (size_t i = 0; i < m_devices.size(); ++i) {
                const ColordDevice& device = m_devices[i];
                // A property read replies with a D-Bus variant, hence the QDBusVariant around the
                // QVariant that holds the map.
                if (message.path() == devicePath(i) && property == QLatin1String("Metadata"))
                    return message.createReply(
                        QVariant::fromValue(QDBusVariant(QVariant::fromValue(metadata(device)))));
                // Built from the current list, so an added profile or a new default shows in the
                // next read.
                if (message.path() == devicePath(i) && property == QLatin1String("Profiles")) {
                    QList<QDBusObjectPath> profiles;
                    for (const QString& path : m_profiles[int(i)])
                        profiles.append(QDBusObjectPath(path));
                    return message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(profiles))));
                }
                if (message.path() == profilePath(i) && property == QLatin1String("Filename"))
                    return message.createReply(QVariant::fromValue(QDBusVariant(device.profileFile)));
            }
            for (int i = 0; i < m_imports.size(); ++i) {
                if (message.path() == importPath(i) && property == QLatin1String("Filename"))
                    return message.createReply(QVariant::fromValue(QDBusVariant(m_imports[i].filename)));
            }
        }
        // An error reply for everything else, so that a caller fails at once instead of waiting
        // for its timeout.
        return message.createErrorReply(QDBusError::UnknownMethod, member);
    }

    // Not changed after construction, unlike the members below the mutex.
    std::vector<ColordDevice> m_devices;
    mutable QMutex m_mutex;
    // Indexed like m_devices; the first path of a list is the default.
    QList<QStringList> m_profiles;
    QList<ColordImport> m_imports;
    bool m_refuseAdd = false;
};

// Owns the service, its thread and the bus connection. Call start() once and service() only after
// it; the destructor undoes whatever part of start() was reached.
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
        // The service lives on this thread, so it is deleted only after the event loop has ended.
        // If start() never ran, quit and wait have nothing to do and the pointer is null.
        m_thread.quit();
        m_thread.wait();
        delete m_service;
    }
    // A copy would delete the same service and close the same named connection a second time.
    ColordStandIn(const ColordStandIn&) = delete;
    ColordStandIn& operator=(const ColordStandIn&) = delete;

    // Connects to the bus and takes the daemon's name.
    bool start(const QString& busAddress, std::vector<ColordDevice> devices, QString* why)
    {
        // Qt can send these two types inside a QVariant only once they are registered, so this
        // comes before any reply.
        qDBusRegisterMetaType<QMap<QString, QString>>();
        qDBusRegisterMetaType<QList<QDBusObjectPath>>();
        // Has no parent, because an object with a parent cannot be moved to another thread.
        m_service = new ColordService(std::move(devices));
        QDBusConnection connection = QDBusConnection::connectToBus(busAddress, kConnectionName);
        // Set before the check below, so that the destructor gives the connection name back after
        // a failed attempt as well.
        m_connected = true;
        if (!connection.isConnected()) {
            *why = QStringLiteral("no connection to the test bus: ") + connection.lastError().message();
            return false;
        }
        // Registered before the move: the bus gives the object helpers of its own thread.
        const bool registered = connection.registerVirtualObject(
            QStringLiteral("/org/freedesktop/ColorManager"), m_service, QDBusConnection::SubPath);
        // The service name is requested only after the object is registered and its thread runs,
        // so a client that sees the name finds something to answer it.
        m_thread.start();
        m_service->moveToThread(&m_thread);
        if (!registered || !connection.registerService(QStringLiteral("org.freedesktop.ColorManager"))) {
            *why = QStringLiteral("the daemon's name is taken: ") + connection.lastError().message();
            return false;
        }
        return true;
    }

    // Valid once start() has been called, even if it returned false, since the service is made
    // first.
    ColordService& service() { return *m_service; }

private:
    static constexpr const char* kConnectionName = "colord-stand-in";
    QThread m_thread;
    ColordService* m_service = nullptr;
    bool m_connected = false;
};

#endif
