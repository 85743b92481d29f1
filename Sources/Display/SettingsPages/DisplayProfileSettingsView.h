// The display profile settings step's page (steps 17 and 22): chromatic adaptation, ICC version
// and profile type, or the defaults; the Import and Save buttons and dropped files while the
// step is current.
#ifndef VELQUOR_DISPLAYPROFILESETTINGSVIEW_H
#define VELQUOR_DISPLAYPROFILESETTINGSVIEW_H

#include <QString>
#include <QWidget>

#include <memory>

#include "WorkflowTypes.h"

class DisplayProfileSettingsModel;
namespace Ui {
class DisplayProfileSettingsForm;
}

class DisplayProfileSettingsView : public QWidget {
    Q_OBJECT
public:
    // The model stays its owner's.
    explicit DisplayProfileSettingsView(DisplayProfileSettingsModel* model, QWidget* parent = nullptr);
    ~DisplayProfileSettingsView() override;

    DisplayProfileSettingsModel* model() const { return m_model; }
    // The name of the settings the title shows.
    QString pageTitle() const { return m_title; }
    Ui::DisplayProfileSettingsForm* ui() const { return m_ui.get(); }

signals:
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);
    void sgRefreshAssetView(eWorkflowType type, eWorkflowStep step);
    void sgRebuildAssetView(eWorkflowType type);
    void sgEnableWorkflowButton(eWorkflowButton button, bool enable);

public slots:
    void onUpdateView();
    void onImportButtonPressed(eWorkflowStep step);
    void onSaveButtonPressed(eWorkflowStep step);
    void onLoadInDisplayProfileSettingsPage(const QString& path);
    void onDisplayProfileSettingsDropped(const QString& path);
    void onIccProfileDropped(const QString& path);
    // The label follows at the next refresh.
    void onSetDisplayProfileSettingsTitleString(const QString& title);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void on_chadComboBox_activated(const QString& text);
    void on_versionComboBox_activated(const QString& text);
    void on_profileTypeComboBox_activated(const QString& text);
    void on_generalSettingsButton_clicked(bool checked);
    void on_useDefaultCheckBox_clicked(bool checked);

private:
    void leaveDefaults();
    void takeLoadedName(const QString& path);

    std::unique_ptr<Ui::DisplayProfileSettingsForm> m_ui;
    DisplayProfileSettingsModel* m_model = nullptr;
    QString m_title;
    bool m_useDefaults = false;
};

#endif
