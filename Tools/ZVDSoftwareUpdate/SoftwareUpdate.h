// The device services' updater: points the update framework at the feed, compares the installed
// device services' version (not its own), and replaces the framework's installation step with
// handing the Debian package delivered in the update to the system's package tool.
#ifndef ZVDSOFTWAREUPDATE_SOFTWAREUPDATE_H
#define ZVDSOFTWAREUPDATE_SOFTWAREUPDATE_H

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Where the installed device services keep their information list, and the public key updates must
// be signed with; both found from the updater's own folder. The installer is the program a verified
// update's package goes to; empty (as installed) for the system's package tool.
struct SoftwareUpdatePaths {
    QString frameworkInfo;
    QString publicKey;
    QString installer;
    static SoftwareUpdatePaths installed();
};

// The program, then its arguments, that install package: the installer given with the package as
// its one argument; else apt-get (which also brings the package's dependencies, and never removes a
// package for it), through pkexec, which asks the user's consent, unless the updater runs as root.
QStringList updateInstallCommand(const QString& installer, const QString& package, bool asRoot);

// The host the framework asks about: answered from the device services' information list.
class HostDescription {
public:
    explicit HostDescription(const QString& frameworkInfoPath);
    QString name() const { return QStringLiteral("Zevrin Device Services"); }
    // Empty when the device services are not installed.
    QString version() const { return m_info.value(QStringLiteral("CFBundleVersion")); }
    QString displayVersion() const;
    QString objectForInfoKey(const QString& key) const { return m_info.value(key); }

private:
    QMap<QString, QString> m_info;
};

class ZVD_Software_UpdateAppDelegate : public QObject {
    Q_OBJECT
public:
    using LogSink = std::function<void(const QString&)>;

    explicit ZVD_Software_UpdateAppDelegate(
        SoftwareUpdatePaths paths = SoftwareUpdatePaths::installed(), LogSink log = LogSink());
    ~ZVD_Software_UpdateAppDelegate() override;

    // "ZVSoftwareUpdateFeedURL", else the feed the updater was built with; invalid when neither.
    static QUrl feedURL();
    // Removes what earlier runs of the updater left in the cache, then checks the feed.
    void applicationDidFinishLaunching();
    void checkForUpdates();
    // The installation step: the one Debian package beside the downloaded update goes to the
    // installer, which runs to its end before this returns (the framework then removes the folder).
    void installUpdate(const QString& downloadedUpdatePath);

signals:
    void sgTerminate();

private:
    bool pointFrameworkAtFeed();
    void _killApp();

    SoftwareUpdatePaths m_paths;
    HostDescription m_host;
    LogSink m_log;
};

#endif
