// What the main window's launch, file and asset slots hand to pages and models of later
// subsystems. Each entry is installed by the issue that builds its page; an empty entry is logged
// as missing, never taken for a success.
#ifndef VELQUOR_MAINFRAMEPAGEHOOKS_H
#define VELQUOR_MAINFRAMEPAGEHOOKS_H

#include <QString>

#include <functional>

#include "AssetRouting.h"

struct MainFramePageHooks {
    // HoleyCheckerView::setActiveProfile
    std::function<void(const QString& name)> setMosaixActiveProfile;
    // PatchSetView::onProfileDropped
    std::function<void(const QString& name)> patchSetProfileDropped;
    // OBCParametersModel::refreshAfterWorkflowLoad
    std::function<void()> refreshOBCAfterWorkflowLoad;
    // OBCParametersModel::loadFromProfile, LightingParametersModel::loadFromProfile,
    // PrinterProfileSettingsModel::loadFromProfile
    std::function<bool(const QString& path)> loadOBCFromProfile;
    std::function<bool(const QString& path)> loadLightingFromProfile;
    std::function<bool(const QString& path)> loadProfileSettingsFromProfile;
    // The asset browser's AssetsModel::findProfileFolder.
    std::function<QString(const QString& fileName)> findProfileFolder;
    // The page slots of the asset routing (all but the main window's own).
    std::function<void(AssetReceiver receiver, const QString& path)> assetDropped;
};

#endif
