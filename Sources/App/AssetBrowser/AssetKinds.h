// What a dragged workspace file announces to the step panel, and the icon the drag shows. The
// kind of a file is told by the end of its name, compared without regard to case.
#ifndef VELQUOR_ASSETKINDS_H
#define VELQUOR_ASSETKINDS_H

#include <QString>

#include <optional>

#include "AssetType.h"

namespace AssetKinds {

// profileClass is the engine's device class of an ICC profile (0 when it cannot be read); it is
// used only for a profile in the device-link workflow. Nothing for a file that is not draggable
// in this workflow.
std::optional<AssetType> dragAssetType(const QString& fileName, int workflowType, int profileClass);

// The resource path of the drag icon; empty for a file that is not draggable.
QString dragIconPath(const QString& fileName);

bool isIccProfilePath(const QString& path);

} // namespace AssetKinds

#endif
