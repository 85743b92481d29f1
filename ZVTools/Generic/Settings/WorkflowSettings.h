// The program-wide store "ZVq5G2WorkflowSettings.ini" of what the workflows remember between
// runs. Every getter reads the store and every setter writes it at once.
#ifndef VELQUOR_WORKFLOWSETTINGS_H
#define VELQUOR_WORKFLOWSETTINGS_H

#include <QStringList>

#include "BaseSettings.h"

class WorkflowSettings : public BaseSettings {
public:
    static WorkflowSettings* instance();
    // Deletes the store when it exists (at shutdown); instance() makes a new one.
    static void deleteInstance();
    // Deletes the store, so a test starts from a fresh run.
    static void resetForTests();

    ~WorkflowSettings() override;

    virtual void writeDefaults();

    // The last files of a printer workflow kind (6 profiling, 7 optimisation, 8 OBC, 9 linearization).
    QString lastTestChart(int workflowType) const;
    void setLastTestChart(int workflowType, const QString& path);
    QString lastMeasurements(int workflowType) const;
    void setLastMeasurements(int workflowType, const QString& path);
    QString lastUsedProfileConfiguration() const;
    void setLastUsedProfileConfiguration(const QString& name);

    QStringList hotFolders() const;
    void setHotFolders(const QStringList& folders);
    QString lastHotFolderSelected() const;
    // Where the LUT error dialog's "here" link leads; the edition's support address by default.
    QString lutsErrorInfoUrl() const;
    void setLastHotFolderSelected(const QString& folder);
    // The lists below, except the paper names, come back without empty entries.
    QStringList printerNames() const;
    void setPrinterNames(const QStringList& names);
    QStringList paperNames() const;
    void setPaperNames(const QStringList& names);
    QStringList companyNames() const;
    void setCompanyNames(const QStringList& names);
    QStringList locationNames() const;
    void setLocationNames(const QStringList& names);
    QStringList clientNames() const;
    void setClientNames(const QStringList& names);
    QStringList brandNames() const;
    void setBrandNames(const QStringList& names);
    QStringList jobIDNames() const;
    void setJobIDNames(const QStringList& names);
    QStringList substrateNames() const;
    void setSubstrateNames(const QStringList& names);

    bool saveToSystemFolder() const;
    void setSaveToSystemFolder(bool save);
    bool saveToUserFolder() const;
    void setSaveToUserFolder(bool save);
    QString lastIlluminantSelectionFile() const;
    void setLastIlluminantSelectionFile(const QString& path);
    QString lastLuminanceSelectionFile() const;
    void setLastLuminanceSelectionFile(const QString& path);
    int lastLuminanceValue() const;
    void setLastLuminanceValue(int value);
    int lastLuminanceTypeSelected() const;
    void setLastLuminanceTypeSelected(int index);
    int lastLuminanceSourceSelected() const;
    void setLastLuminanceSourceSelected(int index);
    QString lastPresetSelected() const;
    void setLastPresetSelected(const QString& name);
    int lastRGBPrimary() const;
    void setLastRGBPrimary(int index);
    // Red, green and blue primaries, two coordinates each; false, leaving the arguments alone,
    // unless exactly six values are stored.
    bool lastRGBPrimaryXY(double& rx, double& ry, double& gx, double& gy, double& bx, double& by) const;
    void setLastRGBPrimaryXY(double rx, double ry, double gx, double gy, double bx, double by);
    bool lastRGBPrimaryUV(double& ru, double& rv, double& gu, double& gv, double& bu, double& bv) const;
    void setLastRGBPrimaryUV(double ru, double rv, double gu, double gv, double bu, double bv);
    int projectorWhitePointLightness() const;
    int projectorAlignmentMaxDeltaE() const;
    bool lastLoadedBAImageTypeCustom() const;
    void setLastLoadedBAImageTypeCustom(bool custom);
    QString lastLoadedBAImage() const;
    void setLastLoadedBAImage(const QString& name);
    QString lastLoadedCustomBAImage() const;
    void setLastLoadedCustomBAImage(const QString& path);
    bool lastPrintPreviewImageTypeCustom() const;
    void setLastPrintPreviewImageTypeCustom(bool custom);
    QString lastPrintPreviewStandardImageName() const;
    void setLastPrintPreviewStandardImageName(const QString& name);
    QString lastPrintPreviewCustomImageName() const;
    void setLastPrintPreviewCustomImageName(const QString& path);

    bool useEasyMode() const;
    void setUseEasyMode(bool easy);
    bool checkUpdatesAtStartup() const;
    void setCheckUpdatesAtStartup(bool check);
    bool needToClearCalibration() const;
    void setNeedToClearCalibration(bool clear);
    // Read afresh from the file, so an edit made while the program runs is seen.
    double measurementTolerance() const;
    void setMeasurementTolerance(double tolerance);
    double measurementRGBTolerance() const;
    bool fastModeOn() const;
    void setFastModeOn(bool on);
    bool performCalibration() const;
    bool ignoreDisplayCheck() const;
    int calibrationPreset() const;
    void setCalibrationPreset(int preset);
    QString defaultDisplayDeviceName(const QString& defaultName) const;
    void setDefaultDisplayDeviceName(const QString& name);
    bool hasDefaultDisplayDeviceName() const;
    QString measurementFilesFilter() const;
    void setMeasurementFilesFilter(const QString& filter);

    bool appSettingsNode() const;
    void setAppSettingsNode(bool expanded);
    bool perceptualNodeExpanded() const;
    void setPerceptualNodeExpanded(bool expanded);
    bool whitePointNodeExpanded() const;
    void setWhitePointNodeExpanded(bool expanded);
    bool tablesNodeExpanded() const;
    void setTablesNodeExpanded(bool expanded);
    bool advancedNodeExpanded() const;
    void setAdvancedNodeExpanded(bool expanded);
    bool deviceNodeExpanded() const;
    void setDeviceNodeExpanded(bool expanded);
    bool paperNodeExpanded() const;
    void setPaperNodeExpanded(bool expanded);
    bool patchNodeExpanded() const;
    void setPatchNodeExpanded(bool expanded);

private:
    WorkflowSettings();

    bool boolSetting(const QString& key, bool defaultValue) const;
    int intSetting(const QString& key, int defaultValue) const;
    QString stringSetting(const QString& key, const QString& defaultValue = QString()) const;
    QStringList nonEmptyNames(const QString& key) const;
    bool textSwitch(const QString& key, const QString& defaultText) const;
    bool sixValues(const QString& key, double* values[6]) const;
    void setValue(const QString& key, const QVariant& value);

    static WorkflowSettings* s_instance;
};

#endif
