// The printer "Profile Settings" step page (step 13). Empty until it is built; its loads say so.
#ifndef VELQUOR_PRINTERPROFILESETTINGSVIEW_H
#define VELQUOR_PRINTERPROFILESETTINGSVIEW_H

#include <QString>
#include <QWidget>

#include "WorkflowTypes.h"

class PrinterProfileSettingsModel;

class PrinterProfileSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit PrinterProfileSettingsView(PrinterProfileSettingsModel* model, QWidget* parent = nullptr);

    PrinterProfileSettingsModel* model() const { return m_model; }

signals:
    void sgRebuildAssetView(eWorkflowType type);

public slots:
    void onImportButtonPressed(eWorkflowStep step);
    void onSaveButtonPressed(eWorkflowStep step);
    bool onIccProfileDropped(const QString& path);
    bool onProfileSettingsDropped(const QString& path);
    bool onLoadInProfileSettingsPage(const QString& path);
    void onMeasurementFileLoaded() { }
    void onSetProfileSettingsTitleString(const QString& title);
    void onUpdateWhitePointValues() { }

private:
    PrinterProfileSettingsModel* m_model = nullptr;
};

#endif
