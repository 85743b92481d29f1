// The device-link profile page (step 42), on the profile pages' shared view and form: the link's
// name, where it is saved, the build with its progress, the results and the printer colour-mode
// install of the link just built.
#ifndef VELQUOR_LINKPROFILEVIEW_H
#define VELQUOR_LINKPROFILEVIEW_H

#include <QPointer>

#include "IccProfileView.h"
#include "LinkProfileInfo.h"
#include "LinkProfileWorkflow.h"
#include "WorkflowTypes.h"

class QPushButton;
class QTimer;

class LinkProfileView : public IccProfileView, public LinkProfileModelPage {
    Q_OBJECT
public:
    // The model is not owned; it must be a LinkProfileModel (else the view throws Exception). The
    // page works on it while no device-link workflow lends it its own.
    explicit LinkProfileView(LinkProfileModel* model, QWidget* parent = nullptr);

    LinkProfileModel* linkModel() const { return m_linkModel; }
    void setModel(IccProfileModel* model) override;
    void lendModel(LinkProfileModel* model) override;
    void returnModel(LinkProfileModel* model) override;
    // The name rule of link names, with its message on a refusal.
    bool checkProfileName();
    QPushButton* installButton() const { return m_installButton; }
    bool isProgressTimerRunning() const { return m_timer != nullptr; }

signals:
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool setGreen);
    void sgRebuildAssetView(eWorkflowType type);
    void sgSourceProfileDropped(const QString& path);
    void sgDestinationProfileDropped(const QString& path);
    void sgDeviceLinkProfileSettingsDropped(const LinkProfileInfo& settings);

public slots:
    void onProfileLoaded() override;
    void on__enableCxfChk_clicked(bool checked) override;
    void onResetView() override;
    void on_cbHotFolder_activated(const QString& text) override;
    void on_btnHotFolferPlus_clicked() override;
    void on_btnHotFolferMinus_clicked() override;
    void on_profileNameLineEdit_editingFinished() override;
    void onRunProgressTimer(bool run) override;
    void onUpdateView() override;
    void updateHotFolderButtons();
    void onProfileCreationFinish(bool result, int status) override;
    // The model's finish, with its text (ignored here).
    void onLinkProfileCreationFinish(bool result, const QString& text, int status);
    // A device-link profile dropped, loaded from the workspace or from its step button: its
    // inputs go to the profile pages and its parameters to the settings page.
    bool onProfileDropped(const QString& profilePath);
    void onClearLinkProfileResults();
    // Opens the printer colour-mode download for the link just built.
    void onInstallColorMode();

protected slots:
    void on_createProfileButton_clicked() override;
    void on_cancelProfileButton_clicked() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    LinkProfileWorkflow* linkWorkflow();

    LinkProfileModel* m_linkModel = nullptr;
    LinkProfileModel* m_ownModel = nullptr;
    QTimer* m_timer = nullptr;
    QPushButton* m_installButton = nullptr;
    QPointer<LinkProfileWorkflow> m_connected;
};

#endif
