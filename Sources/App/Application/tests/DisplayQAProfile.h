// A display profile fit for display QA, for the tests that start QA in the real program.
#ifndef VELQUOR_DISPLAYQAPROFILE_H
#define VELQUOR_DISPLAYQAPROFILE_H

#include <QFile>
#include <QString>

#include <lcms2.h>

namespace ProgramRun {

// The program's own display profile with the luminance tag and the creator entry the QA check asks
// for; without its 'chad' when asked.
inline QString qaProfile(const QString& path, bool adaptation = true)
{
    cmsHPROFILE profile = cmsOpenProfileFromFile(VELQUOR_PROGRAM_FOLDER "/Profiles/sRGB-Profile.icc", "r");
    if (!profile)
        return QString();
    cmsCIEXYZ luminance { 0, 120, 0 };
    cmsWriteTag(profile, cmsSigLuminanceTag, &luminance);
    cmsHANDLE dict = cmsDictAlloc(nullptr);
    cmsDictAddEntry(dict, L"CreatorApp", L"Velquor", nullptr, nullptr);
    cmsWriteTag(profile, cmsSigMetaTag, dict);
    cmsDictFree(dict);
    if (!adaptation)
        cmsWriteTag(profile, cmsSigChromaticAdaptationTag, nullptr);
    const bool saved = cmsSaveProfileToFile(profile, QFile::encodeName(path).constData());
    cmsCloseProfile(profile);
    return saved ? path : QString();
}

} // namespace ProgramRun

#endif
