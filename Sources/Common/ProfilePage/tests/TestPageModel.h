// A page kind for the tests: a settable name, hot folder and patches, and counted sounds.
#pragma once

#include <gtest/gtest.h>

#include <QFile>

#include <lcms2.h>

#include "IccProfileModel.h"
#include "PromptService.h"

// A page kind that names its profile and counts its sounds.
class TestPageModel : public IccProfileModel {
public:
    void resetProfileName() override { name.clear(); }
    void setProfileName(const QString& n) override { name = n; }
    QString getProfileName() const override { return name; }
    bool isDataComplete() const override { return true; }
    QString getHotFolderPath() const override { return hotFolder; }
    bool isHotFolderUsed() const override { return !hotFolder.isEmpty(); }
    int getPatchCount() const override { return 0; }
    bool isMeasurementComplete() const override { return !patches.isEmpty(); }
    PatchList_t getPatches() const override { return patches; }
    bool showAmbientLightControls() const override { return false; }

    void playAlert(int times) override { sounds += times; }
    CalibrationStore* calibrationStore() override { return store; }

    // What the worker would leave: a real profile at the temporary path.
    void prepareBuild()
    {
        startProfileCreation();
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        ASSERT_TRUE(cmsSaveProfileToFile(srgb, QFile::encodeName(getTempProfilePath()).constData()));
        cmsCloseProfile(srgb);
    }

    QString name;
    QString hotFolder;
    int sounds = 0;
    CalibrationStore* store = nullptr;
    PatchList_t patches;
};

// Answers No to every box and keeps its texts.
class RecordingPrompts : public MessageBoxPromptService {
public:
    RecordingPrompts() { PromptService::setInstance(this); }
    ~RecordingPrompts() override { PromptService::setInstance(nullptr); }
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        texts << text;
        titles << title;
        return QMessageBox::No;
    }
    QStringList texts;
    QStringList titles;
};
