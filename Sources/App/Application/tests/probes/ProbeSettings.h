// What the window probe does first: the display check off, as for a machine without the edition's
// display, and no update check.
#ifndef VELQUOR_PROBESETTINGS_H
#define VELQUOR_PROBESETTINGS_H

#include <QSettings>

#include "PathUtilities.h"
#include "WorkflowSettings.h"

inline void ignoreDisplayCheck()
{
    {
        QSettings store(PathUtilities::applicationSupportFolder() + QStringLiteral("ZVq5G2WorkflowSettings.ini"),
            QSettings::IniFormat);
        store.setValue(QStringLiteral("IgnoreDisplayCheck"), QStringLiteral("true"));
    }
    WorkflowSettings::resetForTests();
    // The tests ask no update feed.
    WorkflowSettings::instance()->setCheckUpdatesAtStartup(false);
}

#endif
