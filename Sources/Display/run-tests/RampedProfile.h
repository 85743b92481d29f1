// A display profile of the tests' own whose 'vcgt' tells how the display's video LUT was left.
#ifndef VELQUOR_RAMPEDPROFILE_H
#define VELQUOR_RAMPEDPROFILE_H

#include <QFile>
#include <QString>

#include <lcms2.h>

// An sRGB display profile whose 'vcgt' drives each channel linearly up to top; the path back.
inline QString writeRampedProfile(const QString& path, double top)
{
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    const cmsUInt16Number entries[2] = { 0, cmsUInt16Number(top * 65535.0 + 0.5) };
    cmsToneCurve* ramp = cmsBuildTabulatedToneCurve16(nullptr, 2, entries);
    const cmsToneCurve* ramps[3] = { ramp, ramp, ramp };
    cmsWriteTag(profile, cmsSigVcgtTag, ramps);
    cmsSaveProfileToFile(profile, QFile::encodeName(path).constData());
    cmsFreeToneCurve(ramp);
    cmsCloseProfile(profile);
    return path;
}

#endif
