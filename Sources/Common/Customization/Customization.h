// The edition policy object: everything that differs between editions of the program.
#ifndef VELQUOR_CUSTOMIZATION_H
#define VELQUOR_CUSTOMIZATION_H

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include "DisplayMatrixSelectorKind.h"
#include "EditionHooks.h"
#include "WorkflowTypes.h"

class BaseDisplayController;
class Logger;
class DeviceMatrixSelector;
class PreCalBaseModel;
class WorkFlow;
struct DisplayEntry;

class Customization : public QObject {
    Q_OBJECT
public:
    // The one edition object of the run, created on first use: the one the program chose
    // (ProgramEdition.h), the monitor maker's unless it chose another.
    static Customization* getInstance();
    // Deletes the edition object so a test starts afresh.
    static void resetForTests();
    // Replaces the edition object (taking ownership) so a test can run as another edition.
    static void setInstanceForTests(Customization* edition);

    // The hooks into the higher targets; installed at start-up or by a test.
    static EditionHooks& hooks();

    ~Customization() override;

    static constexpr bool isVelquorEdition() { return true; }
    // The entry-instrument edition's switch: off in this build.
    static constexpr bool isTintaraEdition() { return false; }
    // The entry-level instrument family is not handled by this build.
    static constexpr bool isPrinterProfilingEdition() { return false; }
    static constexpr bool isLM3Supported() { return true; }
    static constexpr bool isSpectrelSupported() { return true; }
    static constexpr bool isRailvoSupported() { return true; }
    static constexpr bool isSheetraSupported() { return true; }

    const QString& applicationName() const { return m_applicationName; }
    const QString& organizationName() const { return m_organizationName; }
    const QString& displayManufacturerCode() const { return m_displayManufacturerCode; }

    // The display name of a display-instrument type key, or "<unknown device type>".
    QString getDeviceTypeName(const QString& typeKey) const;
    // The monitor mode code of a calibration preset (1 to 3); an unset or unknown preset gives the
    // first one's code after a warning line.
    int calibrationPresetCode(int preset) const;

    // A new workflow of the class that serves the type, owned by the caller; null (with an error
    // line) only while no workflow factory is installed.
    virtual WorkFlow* createWorkflow(eWorkflowType type);
    virtual const QString& getDisplayManufacturerId() const;
    // Zero-terminated; valid for the object's life.
    virtual const char* getAppcastUrl() const;
    // The controller of the selected display, creating the controllers on first use; null when
    // there is none.
    virtual BaseDisplayController* getDisplayController(PreCalBaseModel* preCalibration);
    virtual bool checkDisplayConnection(int& resultCode);
    virtual void getHelpSearchPaths(QStringList& paths);
    virtual QString getDisplayConnectionMessage(int resultCode);
    virtual bool isGenericDisplay(const QString& manufacturerId) const;
    virtual bool showApplicationHelp() const;
    // The kind of colorimeter correction selector this edition uses.
    virtual DisplayMatrixSelectorKind displayMatrixSelectorKind() const;
    // A new selector of the edition's kind, owned by the caller.
    DeviceMatrixSelector* createDeviceMatrixSelector() const;
    virtual bool getSelectableDisplays(QList<DisplayEntry>& displays);
    virtual QString getNoDisplayFoundMessage() const;
    virtual bool showCalibrationPresetOptions() const;
    // Why the Measurement step's Calibration Setup cannot serve the selected display, empty when it
    // can or cannot tell: its presets and uniformity are settings of the edition's own monitors.
    virtual QString calibrationSetupRefusal();
    virtual bool isUniformityCompensationEnabled() const;
    // Compensation values as signed offsets in 1/128 steps instead of 13-bit gains.
    virtual bool useUniformityOffsetScaling() const;
    // Black produced through the compensation like the other colours instead of painted.
    virtual bool isBlackShownThroughUniformity() const;
    virtual bool showUniformityOptions() const;
    virtual bool showUniformityCorrectionOptions() const;
    virtual bool isSupportedDisplayModel(const QString& displayName);
    virtual bool isHardwareCalibrationDefault() const;
    // The files the edition keeps while the program runs (none by default); the program removes them
    // at its end, however it ends.
    virtual QStringList runFiles() const;
    virtual void removeRunFiles();
    virtual bool isColorSpacePresetAvailable(int preset) const;
    virtual QString getCalibrationErrorMessage() const;
    virtual bool showChromaticityDiagramChoice() const;
    // Whether the profile reminder and ambient-light monitoring are offered.
    virtual bool isProfileReminderSupported() const;
    virtual bool showLuminanceControls() const;
    virtual bool showWhitePointControls() const;
    virtual bool showGammaControls() const;
    virtual bool showContrastRatioControls() const;
    virtual bool showAmbientLightControls() const;
    virtual bool showHaloquellControls() const;
    virtual void setUseCustomColorSpace(bool on);
    virtual bool useCustomColorSpace() const;
    virtual int getCalibrationProgressSteps() const;
    // Whether the black-point choices include "From Printer Profile".
    virtual bool offerPrinterProfileBlackPoint() const;
    virtual bool showCorrectionMatrixChoice() const;
    virtual void fillDisplayConnectionMessages();
    virtual bool preventSleepDuringMeasurement() const;
    virtual int getUniformityMeasurementMinutes() const;
    virtual bool showDisplayProfilingMenu() const;
    virtual bool isDisplayProfilingMenuExpanded() const;
    virtual bool showDisplayProfilingIcon() const;
    virtual bool showProjectorProfilingMenu() const;
    virtual bool isProjectorProfilingMenuExpanded() const;
    virtual bool showProjectorProfilingIcon() const;
    virtual bool showPrinterProfilingMenu() const;
    virtual bool isPrinterProfilingMenuExpanded() const;
    virtual bool showPrinterProfilingIcon() const;
    virtual bool showScannerProfilingMenu() const;
    virtual bool isScannerProfilingMenuExpanded() const;
    virtual bool showScannerProfilingIcon() const;
    virtual bool showToolsMenu() const;
    virtual bool isToolsMenuExpanded() const;
    virtual bool showToolsIcon() const;
    virtual bool showLoadCalibrationWorkflow() const;
    // Whether a firmware check was started.
    virtual bool startFirmwareCheck();
    virtual bool showRgbPrinterWorkflows() const;
    virtual bool showCmykPrinterWorkflows() const;
    virtual bool showPrinterQualityWorkflows() const;
    virtual bool showDeviceLinkWorkflows() const;
    virtual QString getResourceRoot() const;
    virtual QString getStyleResourceRoot() const;
    virtual QString getLandingPageResourceRoot() const;
    virtual QString getWorkflowButtonResourceRoot() const;
    virtual QString getDeviceResourceRoot() const;
    virtual QString getColorimeterImageRoot() const;
    virtual QString getSupportUrl() const;
    virtual bool isHelpTopicAvailable(const QString& topic) const;
    virtual bool showAmbientMonitorMode() const;
    // The edition's hook on the display names the selector hands out.
    virtual void mapDisplayName(QString& name) const;
    virtual QString getCurrentDisplayName() const;
    virtual QString getSelectedDisplaySerialNumber() const;
    virtual int getLuminanceSliderMaximum() const;
    virtual QString getFilePrefix() const;
    virtual bool getUniformityGridNames(QMap<int, QString>& names) const;
    virtual bool allowUniformityPreviousCell() const;
    virtual bool showErrorCheckOptions() const;
    virtual bool warnAboutHighLuminance() const;
    // A colour, not an int: QColor would take a plain int as an RGB value.
    virtual Qt::GlobalColor getSplashMessageColor() const;
    virtual void getPresetCalibrationTime(QDateTime& time, int preset) const;
    virtual bool usesCalibrationPresets() const;
    virtual bool hasThirdCalibrationPreset() const;
    virtual bool offerPocketReferenceChart() const;
    virtual bool useUniformColorGains() const;
    virtual bool getColorimeterCorrectionFile(QString& path) const;
    // The EDR display-correction file offered to the colorimeter; false, path left empty, when the
    // edition has none (neither edition has one).
    virtual bool edrCalibrationFile(QString& path) const;
    virtual bool compensateBlackUniformity() const;
    virtual bool showFullDisplaySettings() const;
    // Screen protection caps safe luminance: the 160 and 250 cd/m2 presets go and a warning shows above 120.
    virtual bool isScreenProtectionActive() const;
    // The first year of the edition's copyright span.
    virtual int getCopyrightFirstYear() const;
    virtual int getCurrentYear() const;
    virtual int makeVersionNumber(int major, int minor) const;
    // The translated copyright line: one year while the current year is the first, else the span.
    QString getCopyrightText() const;

signals:
    // Whether the advanced monitor editor shall be offered; receivers may write the flag.
    void sgShowAdvancedEditorWorkflow(bool& show);

public slots:
    void onDefaultDisplayDeviceChanged();

protected:
    Customization();

    void createDisplayControllers(PreCalBaseModel* preCalibration = nullptr);
    void setAppcastUrl(const QString& url);

    // Builds a workflow of the class through the installed factory.
    WorkFlow* makeWorkflow(WorkflowClass kind, eWorkflowType type) const;
    // The type of the most recently constructed workflow object; 0 with an error line when the
    // workflow framework is not there.
    eWorkflowType currentWorkflowObjectType() const;
    // The selected display's id from the display profiling options; -1 when unavailable.
    int selectedDisplayId() const;
    QString helpLanguageCode() const;
    // Superseded controllers are kept alive: anyone may still hold them.
    void retireDisplayControllers();
    // This edition's main and display logs (the edition under construction may not be the
    // program's instance yet).
    Logger* mainLogger() const;
    Logger* displayLogger() const;
    void logMissing(const QString& what) const;
    // An information line for the display log. While getInstance builds this object the logger
    // cannot ask for the instance yet, so the line waits until the object is in place.
    void logDisplayInfo(const QString& text);
    void flushPendingDisplayInfo();

    QMap<int, BaseDisplayController*> m_displayControllers;
    QString m_displayManufacturerCode;
    QMap<QString, QString> m_deviceTypeNames;
    QString m_applicationName;
    QString m_organizationName;
    QString m_connectionMessageFormat;
    bool m_useCustomColorSpace = false;

private:
    QByteArray m_appcastUrl;
    QList<BaseDisplayController*> m_retiredControllers;
    QStringList m_pendingDisplayInfo;
};

#endif
