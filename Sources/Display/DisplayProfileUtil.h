// Installing and activating display profiles for a display, and putting a profile's video lookup
// curves into the display. This build has no profile-install service: every install fails with
// its error text and a line in the display log, so that callers fall back as they do after any
// failed install.
#ifndef VELQUOR_DISPLAYPROFILEUTIL_H
#define VELQUOR_DISPLAYPROFILEUTIL_H

#include <QString>
#include <QVector>

namespace DisplayProfileUtil {

// False with "Failed to install profile: %1 on display index: %2. Error Code: %3" in error.
bool installProfile(const QString& path, int displayIndex, QString& error);
// The program's linear profile ("Zevrin_LinearProfile.icc"); a failure is logged.
bool installLinearProfile(int displayIndex);

// The red, green and blue curves of the profile's 'vcgt' tag at 256 even inputs, values 0..1;
// false when the profile cannot be opened or has no such tag.
bool readVideoLuts(const QString& path, QVector<double>& red, QVector<double>& green, QVector<double>& blue);
// A profile this program made has its curves loaded into the display (true when it is another's:
// there is nothing of ours to load); false when ours yields no curves or the display refuses them.
bool loadDisplayLutsFromProfile(const QString& path, int displayIndex);

} // namespace DisplayProfileUtil

// Restores the monitor's saved settings of the slot ("original" or "new") and installs the profile;
// the reasons of a failure are appended to error.
bool restoreDisplayLuts(const QString& profilePath, int displayIndex, const QString& slot, QString& error);

#endif
