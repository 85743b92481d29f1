/*
 * Holds the patch list, its name and the target profile path, and tells views about list changes
 * through sgPatchesChanged. A profile change takes another path: it clears cached display colours
 * and calls the subclass hook, without emitting a signal itself.
 */
#include "BasePatchSetModel.h"

#include "ColorValue.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"

BasePatchSetModel::BasePatchSetModel()
    : QObject(nullptr)
{
}

BasePatchSetModel::~BasePatchSetModel() = default;

void BasePatchSetModel::setTargetColorProfilePath(const QString& path)
{
    m_targetColorProfilePath = path;
    for (ZVCT::Patch& patch : m_patches) {
        const int count = patch.measuredColors().size();
        for (int i = 0; i < count; ++i) {
            ZVCT::MeasuredColorValue* measured = nullptr;
            // A failed lookup is logged and skipped, so the remaining measurements still lose
            // their cached colours.
            if (!patch.measuredColorByIndex(static_cast<unsigned long>(i), measured) || !measured) {
                mainLog()->error(VELQUOR_LOCATION,
                    QStringLiteral("BasePatchSetModel::setTargetColorProfilePath(): Error getting measurement %1.")
                        .arg(i));
                continue;
            }
            for (ZVCT::ColorValue* value : measured->colorValues()) {
                if (value)
                    value->clearDisplayRGB();
            }
        }
    }
    // Runs last, so that an override already finds the new path stored and the old display colours
    // dropped.
    updatePatchesForProfile();
}

void BasePatchSetModel::setPatches(const PatchList_t& patches, const QString& patchSetName)
{
    // Lists that share their data are equal already, so only the name and the signal remain.
    if (!m_patches.isSharedWith(patches))
        m_patches = patches;
    m_patchSetName = patchSetName;
    emit sgPatchesChanged();
}

void BasePatchSetModel::clearPatches(bool notify)
{
    m_patches.clear();
    m_patchSetName = QString();
    if (notify)
        emit sgPatchesChanged();
}
