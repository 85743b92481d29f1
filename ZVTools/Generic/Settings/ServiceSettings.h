// The service store "ZVq5G2Service.ini": network ports, an address prefix, the control-panel
// path and two switches, each with a default written when its key is missing.
#ifndef VELQUOR_SERVICESETTINGS_H
#define VELQUOR_SERVICESETTINGS_H

#include "BaseSettings.h"

class Settings : public BaseSettings {
public:
    Settings();

    virtual void writeDefaults();

    QString rootIpAddress() const;
    int adminUdpPort() const;
    int serviceUdpPort() const;
    int adminTcpPort() const;
    int trayTcpPort() const;
    QString controlPanelExePath() const;
    bool popupProfilingReminder() const;
    bool publishDisplayStatus() const;
    // The support page the scanning table's firmware warning names; read only, with its default
    // when the key is missing.
    QString railvoSupportAddress() const;
};

#endif
