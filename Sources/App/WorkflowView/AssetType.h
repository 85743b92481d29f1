// The kind of asset the asset views announce while one is dragged; the step panel uncovers the
// step buttons that take it.
#ifndef VELQUOR_ASSETTYPE_H
#define VELQUOR_ASSETTYPE_H

#include <QMetaType>

enum AssetType : int {
    eAssetSourceProfile = 0, // ICC profile that can only be a source (device-link workflow)
    eAssetSourceOrDestinationProfile = 1, // ICC profile for source or destination (device-link workflow)
    eAssetDeviceLinkProfile = 2, // device-link profile (device-link workflow)
    eAssetWorkflowOrProfile = 3, // workflow file, or ICC profile in any other workflow
    eAssetNoTargets = 4,
    eAssetPatchSet = 5,
    eAssetTestChart = 6,
    eAssetMeasurement = 7,
    eAssetQAReference = 8, // measurement offered as printer QA reference
    eAssetLinearization = 9,
    eAssetOpticalBrightener = 10,
    eAssetLighting = 11,
    eAssetProfileSettings = 12,
    eAssetDeviceLinkSettings = 13,
    eAssetDisplayProfileOptions = 14,
    eAssetDisplayProfileSettings = 15,
    eAssetDisplayPatchSet = 16,
    eAssetDisplayMeasurement = 17
};

Q_DECLARE_METATYPE(AssetType)

#endif
