// The base of the profile pages' models: naming, saving the built profile to its destinations,
// the calibration save and the gamut sources. Each page kind supplies the pure operations.
#ifndef VELQUOR_ICCPROFILEMODEL_H
#define VELQUOR_ICCPROFILEMODEL_H

#include <QObject>
#include <QString>

#include <vector>

#include "GamutDescription.h"
#include "PatchList.h"
#include "WorkflowTypes.h"

class ProfileBuildThread;

// What the calibration save needs of a display controller. The controllers live above the
// page library, so a page kind that saves calibrations hands one in (calibrationStore()).
class CalibrationStore {
public:
    virtual ~CalibrationStore() = default;
    virtual bool supportsSavingCalibration() const = 0;
    virtual bool setCalibrationPath(const QString& folder) = 0;
    virtual bool saveCalibration(const QString& profilePath) = 0;
};

class IccProfileModel : public QObject {
    Q_OBJECT
public:
    explicit IccProfileModel(QObject* parent = nullptr);
    ~IccProfileModel() override;

    virtual void resetProfileName() = 0;
    virtual void setProfileName(const QString& name) = 0;
    virtual QString getProfileName() const = 0;
    virtual bool isDataComplete() const = 0;
    virtual QString getHotFolderPath() const = 0;
    virtual bool isHotFolderUsed() const = 0;
    virtual int getPatchCount() const = 0;
    virtual bool isMeasurementComplete() const = 0;
    virtual PatchList_t getPatches() const = 0;
    virtual bool showAmbientLightControls() const = 0;

    // A kind may refuse a build with a message, which the page shows.
    virtual bool checkBeforeProfileCreation(QString& message)
    {
        Q_UNUSED(message);
        return true;
    }
    virtual bool isUserLevelAvailable() const { return true; }
    // The kinds that can embed the measurements in the profile keep the option.
    virtual bool includeCxfData() const { return false; }
    virtual void setIncludeCxfData(bool include) { Q_UNUSED(include); }
    // The main window calls this when the workflow type changes.
    virtual void resetForWorkflowType()
    {
        m_currentProfilePath.clear();
        emit sgWorkFlowTypeChanged();
        emit sgUpdateGamutView();
    }
    // Prepares the temporary output and the worker. Every kind calls the base first and stops
    // when it answers false.
    virtual bool startProfileCreation();

    QString getCurrentProfilePath() const { return m_currentProfilePath; }
    void setCurrentProfilePath(const QString& path) { m_currentProfilePath = path; }
    QString getTempProfilePath() const { return m_tempProfilePath; }
    QString getProfileFileName() const { return m_profileFileName; }
    bool isProfilingRunning() const { return m_profilingRunning; }
    // The worker startProfileCreation made; the kind gives it its inputs and starts it.
    ProfileBuildThread* profilingThread() const { return m_profilingThread; }

    bool isAllowedToMakeProfile() const;
    // What Create waits for, in the user's words; empty when it can act.
    QString profileCreationBlocker() const;
    // What a build still needs from the measurements; each kind names its own steps.
    virtual QString missingDataText() const;
    void updateReadyToMakeProfile() { emit sgReadyToMakeProfile(isAllowedToMakeProfile()); }
    bool isSaveToSystemFolder() const;
    bool isSaveToUserFolder() const;
    void setSaveToSystemFolder(bool save);
    void setSaveToUserFolder(bool save);
    bool profileExists() const;
    // The name, or "<name> 2", "<name> 3" ... before its extension: the first that no profile has in a
    // folder a build may write to, whichever levels are checked. The name itself when all are taken.
    QString unusedProfileName(const QString& name) const;
    QString completeProfileName() const;
    static bool isProfileCreationSuccessful(int status) { return status == 0 || status == 53; }
    // Whether a finished build of the current kind made a profile. For the engine-built kinds
    // 53 is the engine's cancel and 79 a profile made; for the display kinds 53 is a saved
    // profile whose calibration was not stored.
    virtual bool isBuildSuccessful(bool result, int status) const;

    // The caller owns the outputs. Throws Exception when the engine cannot sample the profile.
    void getGamutBoundaryFromProfile(
        std::vector<GamutVertex>& vertices, std::vector<GamutFace>& faces, int& vertexCount, int& faceCount) const;
    void getMeasuredLabPoints(std::vector<GamutVertex>& vertices, int& vertexCount) const;

    void loadProfile(const QString& path);
    // A kind whose workflow stops its own builds overrides this.
    virtual bool cancelProfileCreation();
    bool saveCalibrationData();

    // The file name a profile name becomes: a bare base name with the profile extension, empty
    // when nothing usable is left. Names from profiles and the name field never pick a folder.
    static QString safeProfileFileName(const QString& name);

signals:
    void sgProfileCreationFinish(bool result, QString lastError, int status);
    void sgReadyToMakeProfile(bool ready);
    void sgWorkFlowTypeChanged();
    void sgUpdateGamutView();
    void sgResetView();
    void sgProfileLoaded();
    void sgAnimateUpdate(eWorkflowStep step);
    void sgUpdateIndependentTitleString(QString title);

public slots:
    void onProfilingThreadFinished(bool result, int status);
    // New data (readings stored, measurements cleared, a new chart made): a profile shown for the
    // data before is not theirs, and the page forgets it.
    void onNewData();

protected slots:
    void onTestChartInfoUpdated();

protected:
    // A profile is now the page's: one loaded, or one whose build starts from the data as they are.
    virtual void keepShownData() { }
    // The page forgets its profile for new data: a kind may offer the name of the next one here.
    virtual void proposeNameForNewData() { }
    // And the figures it showed of that profile: a kind that keeps results of its own clears them.
    virtual void forgetResults() { }
    // Sounds go through here so a test can count them.
    virtual void playAlert(int times);
    // Null: the kind saves no calibration (answers as "not supported").
    virtual CalibrationStore* calibrationStore() { return nullptr; }

    QString m_currentProfilePath;
    QString m_tempProfilePath;
    QString m_profileFileName;
    bool m_profilingRunning = false;
    ProfileBuildThread* m_profilingThread = nullptr;

private:
    // Copies the built profile into folder through a temporary name renamed over the old file.
    bool copyToFolder(const QString& folder, QString& destination) const;
    // The built profile written to destination whole, or not at all.
    bool writeCopy(const QString& destination) const;
    // A built profile that reached none of its destinations, moved into the workspace's "Unsaved
    // Profiles" folder under a name of its own; its path, or empty when it could not be kept there.
    QString keepUnsavedProfile() const;
};

#endif
