// The patch-set model's file and source-colour operations that are not in this build yet: each
// answers false (or does nothing) with one error line, never a pretended success.
#include "PatchSetModel.h"

#include "MainLog.h"

namespace {

bool pending(const char* operation)
{
    mainLog()->error(
        VELQUOR_LOCATION, QStringLiteral("PatchSetModel::%1 is not part of this build.").arg(QLatin1String(operation)));
    return false;
}

} // namespace

bool PatchSetModel::setSourceProfile(const QString&)
{
    return pending("setSourceProfile");
}

bool PatchSetModel::loadPatchesFromImage(const QString&, int, bool)
{
    return pending("loadPatchesFromImage");
}

void PatchSetModel::setNumberOfImageColors(int)
{
    pending("setNumberOfImageColors");
}

void PatchSetModel::setColorCorrectionPatchCount(int)
{
    pending("setColorCorrectionPatchCount");
}

bool PatchSetModel::addSpotColors(const std::vector<_ZVColor*>&)
{
    return pending("addSpotColors");
}

bool PatchSetModel::setSpotColors(const QList<ZVCT::Patch>&)
{
    return pending("setSpotColors");
}

bool PatchSetModel::loadSpotColorsFromFile(const QString&, bool)
{
    return pending("loadSpotColorsFromFile");
}

void PatchSetModel::clearCorePatches()
{
    pending("clearCorePatches");
}

void PatchSetModel::clearImagePatches()
{
    pending("clearImagePatches");
}

void PatchSetModel::clearSpotPatches()
{
    pending("clearSpotPatches");
}

bool PatchSetModel::savePatchSet(const QString&, const QString&)
{
    return pending("savePatchSet");
}

bool PatchSetModel::loadPatchSetFile(const QString&)
{
    return pending("loadPatchSetFile");
}

bool PatchSetModel::loadProfilePatchSet(const QString&)
{
    return pending("loadProfilePatchSet");
}
