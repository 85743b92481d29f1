// The display profile settings step's page (steps 17 and 22); loads answer with an error line.
#ifndef VELQUOR_DISPLAYPROFILESETTINGSVIEW_H
#define VELQUOR_DISPLAYPROFILESETTINGSVIEW_H

#include <QString>
#include <QWidget>

#include "WorkflowTypes.h"

class DisplayProfileSettingsModel;

class DisplayProfileSettingsView : public QWidget {
    Q_OBJECT
public:
    // The model stays its owner's.
    explicit DisplayProfileSettingsView(DisplayProfileSettingsModel* model, QWidget* parent = nullptr);

    DisplayProfileSettingsModel* model() const { return m_model; }
    // The title a model announced for the page.
    QString pageTitle() const { return m_pageTitle; }

signals:
    void sgRebuildAssetView(eWorkflowType type);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);
    void sgEnableWorkflowButton(eWorkflowButton button, bool enable);

public slots:
    void onSetDisplayProfileSettingsTitleString(const QString& title);
    void onDisplayProfileSettingsDropped(const QString& path);
    void onIccProfileDropped(const QString& path);
    void onLoadInDisplayProfileSettingsPage(const QString& path);
    void onImportButtonPressed(eWorkflowStep step);
    void onSaveButtonPressed(eWorkflowStep step);
    void onUpdateView() { }

private:
    DisplayProfileSettingsModel* m_model = nullptr;
    QString m_pageTitle;
};

#endif
