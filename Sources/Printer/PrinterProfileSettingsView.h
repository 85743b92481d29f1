// The printer "Profile Settings" step page (step 13): its settings files and the settings of
// dropped profiles go through the model. The form with its controls and preview is not part of
// this page yet.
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
    // The name of the settings in use, and the one the headline shows now.
    const QString& titleString() const { return m_titleString; }
    const QString& shownTitle() const { return m_shownTitle; }
    bool useFileWhitePoint() const { return m_useFileWhitePoint; }

signals:
    void sgRebuildAssetView(eWorkflowType type);

public slots:
    void onImportButtonPressed(eWorkflowStep step);
    void onSaveButtonPressed(eWorkflowStep step);
    bool onIccProfileDropped(const QString& path);
    bool onProfileSettingsDropped(const QString& path);
    // A file of the asset browser, by its suffix.
    bool onLoadInProfileSettingsPage(const QString& path);
    void onMeasurementFileLoaded() { }
    void onSetProfileSettingsTitleString(const QString& title);
    void onUpdateWhitePointValues() { }

private:
    bool finishSettingsLoad(bool ok, const QString& path);

    PrinterProfileSettingsModel* m_model = nullptr;
    QString m_titleString;
    QString m_shownTitle;
    bool m_useFileWhitePoint = false;
};

#endif
