// The monitor maker's edition of the program.
#ifndef VELQUOR_ORDVANECUSTOMIZATION_H
#define VELQUOR_ORDVANECUSTOMIZATION_H

#include "Customization.h"

class QThread;

class OrdvaneCustomization : public Customization {
    Q_OBJECT
public:
    OrdvaneCustomization();
    ~OrdvaneCustomization() override;

    WorkFlow* createWorkflow(eWorkflowType type) override;
    BaseDisplayController* getDisplayController(PreCalBaseModel* preCalibration) override;
    bool checkDisplayConnection(int& resultCode) override;
    void getHelpSearchPaths(QStringList& paths) override;
    bool isGenericDisplay(const QString& manufacturerId) const override;
    bool showApplicationHelp() const override;
    DisplayMatrixSelectorKind displayMatrixSelectorKind() const override;
    bool getSelectableDisplays(QList<DisplayEntry>& displays) override;
    QString getNoDisplayFoundMessage() const override;
    bool showCalibrationPresetOptions() const override;
    // Another maker's display, even one that answers over DDC/CI, reads none of its settings.
    QString calibrationSetupRefusal() override;
    bool isUniformityCompensationEnabled() const override;
    bool showUniformityOptions() const override;
    bool isSupportedDisplayModel(const QString& displayName) override;
    bool isHardwareCalibrationDefault() const override;
    // The daemon trigger file, once made.
    QStringList runFiles() const override;
    void removeRunFiles() override;
    bool isColorSpacePresetAvailable(int preset) const override;
    QString getCalibrationErrorMessage() const override;
    // The tray application's reminder is not part of this edition.
    bool isProfileReminderSupported() const override;
    bool showAmbientLightControls() const override;
    bool showHaloquellControls() const override;
    int getCalibrationProgressSteps() const override;
    // This edition offers no black point taken from a printer profile.
    bool offerPrinterProfileBlackPoint() const override;
    bool showPrinterProfilingMenu() const override;
    bool showPrinterProfilingIcon() const override;
    bool showScannerProfilingMenu() const override;
    bool showScannerProfilingIcon() const override;
    bool showToolsMenu() const override;
    bool showLoadCalibrationWorkflow() const override;
    bool startFirmwareCheck() override;
    bool showRgbPrinterWorkflows() const override;
    bool showCmykPrinterWorkflows() const override;
    bool showPrinterQualityWorkflows() const override;
    bool showDeviceLinkWorkflows() const override;
    QString getResourceRoot() const override;
    QString getStyleResourceRoot() const override;
    QString getLandingPageResourceRoot() const override;
    QString getWorkflowButtonResourceRoot() const override;
    QString getDeviceResourceRoot() const override;
    bool showAmbientMonitorMode() const override;
    QString getFilePrefix() const override;
    bool getUniformityGridNames(QMap<int, QString>& names) const override;
    Qt::GlobalColor getSplashMessageColor() const override;
    int getCopyrightFirstYear() const override;

    // The head and the title rows of the edition's HTML reports.
    virtual QString getReportHeaderHtml() const;
    virtual QString getReportTitleRowHtml() const;

    // Where the daemon trigger file lives: the per-user runtime folder.
    static QString triggerFilePath();

public slots:
    void onConnectFinished(bool found);

private:
    // The connected display the user selected; false, with a line, when there is none or no selector.
    bool selectedDisplay(DisplayEntry& display) const;
    void createTriggerFile();
    void removeTriggerFile();
    // The firmware check's thread, made on first use (its class lives above this library).
    QThread* firmwareCheckThread();

    QThread* m_firmwareThread = nullptr;
    BaseDisplayController* m_currentController = nullptr;
    QString m_candidateDisplayName;
    bool m_triggerFileMade = false;
};

#endif
