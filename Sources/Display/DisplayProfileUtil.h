// Puts a display profile's video lookup curves into the display.
#ifndef VELQUOR_DISPLAYPROFILEUTIL_H
#define VELQUOR_DISPLAYPROFILEUTIL_H

#include <QString>
#include <QVector>

namespace DisplayProfileUtil {

// The red, green and blue curves of the profile's 'vcgt' tag at 256 even inputs, values 0..1;
// false when the profile cannot be opened or has no such tag.
bool readVideoLuts(const QString& path, QVector<double>& red, QVector<double>& green, QVector<double>& blue);
// A profile this program made has its curves loaded into the display (true when it is another's:
// there is nothing of ours to load); false when ours yields no curves or the display refuses them.
bool loadDisplayLutsFromProfile(const QString& path, int displayIndex);

} // namespace DisplayProfileUtil

#endif
