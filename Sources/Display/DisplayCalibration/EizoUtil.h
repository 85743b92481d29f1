// The Eizo monitor that shows the full-screen measurement window: two snapshots of its settings
// (before the calibration and after the measurement), putting one back, and loading a display
// profile's LUTs into the monitor's own LUTs. Any other display passes through with a log line.
// One per process; GUI thread only.
#ifndef VELQUOR_EIZOUTIL_H
#define VELQUOR_EIZOUTIL_H

#include <QObject>
#include <QString>

#include <EizoIF/Kplx_EizoIF.h>

class EizoUtil : public QObject {
    Q_OBJECT
public:
    // Created on first use, never destroyed.
    static EizoUtil* getInstance();

    // The display indexes only name the display in the log; the monitor is the one under the
    // measurement window. Until a DDC controller has enumerated the Eizo monitors none is found.
    bool isEizoDisplay(int displayIndex);
    // The monitor's Eizo index; -1 when it is none.
    short getEizoDisplayIndex();
    bool saveSettings(int displayIndex, bool before);
    bool restoreSettings(int displayIndex, bool before);
    // Writes the profile's display LUTs into the monitor and commits them. False with an empty
    // message for another display; otherwise false with the reason for the user.
    bool setDisplayLutsFromProfile(int displayIndex, const QString& profilePath, QString& errorMessage);

private:
    EizoUtil();

    ZV_EIZO_SETTINGS m_before;
    bool m_beforeValid = false;
    ZV_EIZO_SETTINGS m_after;
    bool m_afterValid = false;
};

#endif
