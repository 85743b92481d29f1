// The display ICC profile step's model over the shared options and measurement records: it builds
// the display profile on the profile-creation thread, installs and activates it, records it for
// the display, and gives the page its results, LUT curves and before/after previews.
#ifndef VELQUOR_DISPLAYICCPROFILEMODEL_H
#define VELQUOR_DISPLAYICCPROFILEMODEL_H

#include <QList>
#include <QMap>
#include <QPixmap>
#include <QString>

#include "DisplayCalibrationStore.h"
#include "IccProfileModel.h"

class DisplayMeasurementInfo;
class DisplayProfileOptionsInfo;

struct DisplayReminderSettings {
    int monitorInterval = 4; // AmbientMonitorIntervals key
    int reminderWeeks = 0; // 0: no reminder
    int ambientMonitorMode = 0; // ambientMonitoringModeNames key
};

class DisplayIccProfileModel : public IccProfileModel {
    Q_OBJECT
public:
    // The records are shared and not owned.
    DisplayIccProfileModel(
        DisplayProfileOptionsInfo* options, DisplayMeasurementInfo* measurement, QObject* parent = nullptr);

    DisplayProfileOptionsInfo* options() const { return m_options; }
    DisplayMeasurementInfo* measurement() const { return m_measurementInfo; }

    // The main window starts each display workflow here: the page forgets the last run's profile and
    // results. A new run (initialize) offers a name no earlier profile has; a reopened workflow
    // makes its own name again, and Create asks before it replaces that file.
    void startWorkflow(bool initialize);
    void resetProfileName() override;
    void setProfileName(const QString& name) override;
    // Made from the display's name while the options hold none; the cleaned stored name.
    QString getProfileName() const override;
    bool isDataComplete() const override;
    QString getHotFolderPath() const override { return QString(); }
    bool isHotFolderUsed() const override { return false; }
    int getPatchCount() const override;
    bool isMeasurementComplete() const override;
    PatchList_t getPatches() const override;
    bool showAmbientLightControls() const override;
    bool includeCxfData() const override;
    void setIncludeCxfData(bool include) override;
    // Refused for readings of another display than the one selected.
    bool checkBeforeProfileCreation(QString& message) override;
    bool startProfileCreation() override;

    // After a successful build: installs the profile (a failure shows LutsErrorView and stops),
    // computes the results and records the profile, its date and the reminder choices.
    virtual bool saveAndInstallProfile();
    // Whether the step offers the profile reminder and ambient light monitoring: the edition has
    // them and a tray program beside the program acts on them.
    bool remindersOffered() const;
    int profileReminder();
    void setProfileReminder(int weeks);
    QString ambientMonitorModeName();
    void setAmbientMonitorMode(int mode);
    int monitorInterval();
    void setMonitorInterval(int interval);

    // Results.
    void resetResults();
    bool computeResults();
    bool achievedWhitePointTexts(QString& cct, QString& xy, QString& uv) const;
    bool achievedWhitePointXy(QList<double>& xy) const;
    bool targetWhitePointTexts(QString& cct, QString& xy, QString& uv) const;
    bool targetWhitePointXy(QList<double>& xy) const;
    // The measured gamut: xy of the full red, green and blue patches of the measurement, in that
    // order; false when one of them was not measured.
    bool achievedPrimariesXy(QList<double>& xy) const;
    // The target gamut: the primaries of a custom target colour space or of a standard one; false
    // for the display's own gamut (native, or no colour space chosen).
    bool targetPrimariesXy(QList<double>& xy) const;
    QString targetContrastRatioText() const;
    QString targetLuminanceText() const;
    QString achievedLuminanceText() const { return m_achievedLuminanceText; }
    // The gamma aimed at (0 for the sRGB curve) and, after computeResults(), the one the new
    // profile's greys show.
    double targetGamma() const;
    QString targetGammaText() const;
    QString achievedGammaText() const;
    // After computeResults(): how the measured white misses the target (white beyond 1 dE00,
    // luminance beyond 3 %), one line each; empty when it does not.
    QString targetMissText() const { return m_targetMissText; }
    // The target primaries the monitor's own calibration of this run could only come near; empty
    // when there was none or it reached them all.
    QString gamutLimitText() const;
    QString achievedContrastRatio() const { return m_achievedContrastRatio; }
    // The high bytes of the current profile's video LUT, 256 per channel; false (untouched) without one.
    bool lutCurves(double* red, double* green, double* blue) const;
    bool hasOriginalProfile() const;
    // The display's earlier LUTs, or the new profile's again, on the display the new profile was
    // installed on (the one selected before Create): a display chosen since has nothing of it.
    bool restoreOriginalLuts();
    bool restoreNewLuts();
    // Whether the display the profile was installed on shows its earlier LUTs now.
    bool showsOriginalLuts() const { return m_showsOriginalLuts; }
    // The image through the display's current profile (or the linear one); cached per side and path.
    QPixmap previewImage(const QString& imagePath, bool after, bool useLinearProfile);

    // The page base's calibration save goes through this store: the display's monitor controller
    // unless another is set (null: not supported).
    void setCalibrationStore(CalibrationStore* store) { m_calibrationStore = store; }

public slots:
    void onDisplayMeasurementsUpdated(const QString& displayName);
    void onDisplayNameChanged(const QString& displayName);

protected:
    CalibrationStore* calibrationStore() override { return m_calibrationStore; }
    // New measurements: the achieved figures were the earlier profile's, not theirs.
    void forgetResults() override { resetResults(); }
    // Tests replace the boxes.
    virtual void showInstallError(const QString& error);
    virtual void showSerializationError();
    // The tray program that acts on the reminder and monitoring choices; tests give their own.
    virtual QString trayProgram() const;

private:
    // An Eizo monitor calibrated through its own LUTs gets the profile's LUTs: its new settings
    // first, then the LUTs, kept as its new settings. False when the LUTs could not be written.
    bool writeEizoLuts(const QString& path);
    DisplayReminderSettings& ensureDisplaySettings();
    // The display the current profile was installed on; before its install, the one selected.
    int displayOfTheNewProfile() const;
    void writeReminderChoices();

    DisplayProfileOptionsInfo* m_options = nullptr;
    DisplayMeasurementInfo* m_measurementInfo = nullptr;
    QPixmap m_beforePreview;
    QPixmap m_afterPreview;
    // The profile whose install failed last: its LUTs are not the display's to load.
    QString m_notInstalledPath;
    // The profile installed last and the display it went on.
    QString m_installedPath;
    int m_installedDisplay = -1;
    bool m_showsOriginalLuts = false;
    QString m_beforeImagePath;
    QString m_afterImagePath;
    QMap<QString, DisplayReminderSettings> m_displaySettings;
    QString m_notAvailableText;
    QString m_cctFormat;
    QString m_xyFormat;
    QString m_uvFormat;
    QString m_achievedCctText;
    QString m_achievedXyText;
    QString m_achievedUvText;
    QList<double> m_achievedWhiteXy;
    QString m_achievedLuminanceText;
    QString m_targetMissText;
    double m_achievedGamma = 0;
    QString m_achievedContrastRatio;
    QString m_nativeText;
    DisplayCalibrationStore m_controllerStore;
    CalibrationStore* m_calibrationStore = &m_controllerStore;
};

#endif
