/*
 * Opens the service's settings store, adds the defaults that are missing and writes the result
 * back, all in the constructor. The getters then read m_store through the typed readers, passing
 * the same default again, so a value of the wrong type still yields a usable result. Nothing is
 * cached: each getter call looks the key up anew.
 */
#include "ServiceSettings.h"

#include <QSettings>

#include "SettingsValues.h"

namespace {

const QString kRootIpAddress = QStringLiteral("RootIPAddress");
const QString kAdminUdpPort = QStringLiteral("AdminUdpPort");
const QString kServiceUdpPort = QStringLiteral("ServiceUdpPort");
const QString kAdminTcpPort = QStringLiteral("AdminTcpPort");
const QString kTrayTcpPort = QStringLiteral("TrayTcpPort");
const QString kControlPanelExePath = QStringLiteral("ControlPanelExePath");
const QString kPopupProfilingReminder = QStringLiteral("PopupProfilingReminder");
const QString kPublishDisplayStatus = QStringLiteral("PublishDisplayStatus");
// Left out of writeDefaults(), so this key gets no entry in the file and its default can change
// without touching stored settings.
const QString kRailvoSupportAddress = QStringLiteral("RailvoSupportAddress");
const QString kDefaultRailvoSupportAddress = QStringLiteral("https://support.example.com/railvo");

const QString kDefaultRootIpAddress = QStringLiteral("192.168.1");
constexpr int kDefaultAdminUdpPort = 45454;
constexpr int kDefaultServiceUdpPort = 45455;
constexpr int kDefaultAdminTcpPort = 9012;
constexpr int kDefaultTrayTcpPort = 9013;
// From the program folder up to the control panel's debug build.
const QString kDefaultControlPanelExePath = QStringLiteral("../../../Debug/ControlPanel");

} // namespace

// The order matters: writeDefaults() works on m_store, so it follows open(), and writeBack() comes
// last to include the added defaults. Inside a constructor the virtual call runs this class's
// writeDefaults(), even when a derived class overrides it.
Settings::Settings()
{
    m_fileName = QStringLiteral("ZVq5G2Service.ini");
    open();
    writeDefaults();
    writeBack();
}

void Settings::writeDefaults()
{
    const QList<QPair<QString, QVariant>> defaults {
        { kRootIpAddress, kDefaultRootIpAddress },
        { kAdminUdpPort, kDefaultAdminUdpPort },
        { kServiceUdpPort, kDefaultServiceUdpPort },
        { kAdminTcpPort, kDefaultAdminTcpPort },
        { kTrayTcpPort, kDefaultTrayTcpPort },
        { kControlPanelExePath, kDefaultControlPanelExePath },
        { kPopupProfilingReminder, true },
        { kPublishDisplayStatus, true },
    };
    // Only the presence of a key counts. An entry edited by hand survives, even one of the wrong
    // type, which its getter then reports on reading.
    for (const auto& entry : defaults) {
        if (!m_store->contains(entry.first))
            m_store->setValue(entry.first, entry.second);
    }
}

QString Settings::rootIpAddress() const
{
    return readStringSetting(*m_store, kRootIpAddress, kDefaultRootIpAddress);
}

int Settings::adminUdpPort() const
{
    return readIntSetting(*m_store, kAdminUdpPort, kDefaultAdminUdpPort);
}

int Settings::serviceUdpPort() const
{
    return readIntSetting(*m_store, kServiceUdpPort, kDefaultServiceUdpPort);
}

int Settings::adminTcpPort() const
{
    return readIntSetting(*m_store, kAdminTcpPort, kDefaultAdminTcpPort);
}

int Settings::trayTcpPort() const
{
    return readIntSetting(*m_store, kTrayTcpPort, kDefaultTrayTcpPort);
}

// The path is returned as stored; a relative one, such as the default, is not resolved here.
QString Settings::controlPanelExePath() const
{
    return readStringSetting(*m_store, kControlPanelExePath, kDefaultControlPanelExePath);
}

bool Settings::popupProfilingReminder() const
{
    return readBoolSetting(*m_store, kPopupProfilingReminder, true);
}

bool Settings::publishDisplayStatus() const
{
    return readBoolSetting(*m_store, kPublishDisplayStatus, true);
}

QString Settings::railvoSupportAddress() const
{
    return readStringSetting(*m_store, kRailvoSupportAddress, kDefaultRailvoSupportAddress);
}
