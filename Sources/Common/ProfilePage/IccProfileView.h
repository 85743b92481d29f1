// The base of the profile pages' views: the form, the result views and the gamut comparison of
// up to four loaded profiles. Each page kind adds its own settings and builds.
#ifndef VELQUOR_ICCPROFILEVIEW_H
#define VELQUOR_ICCPROFILEVIEW_H

#include <QList>
#include <QMetaObject>
#include <QWidget>

#include "EditProfileListOwner.h"
#include "ui_IccProfileForm.h"

class EditProfileList;
class IccProfileModel;

class IccProfileView : public QWidget, public EditProfileListOwner, protected Ui::IccProfileForm {
    Q_OBJECT
public:
    // The model stays its owner's.
    explicit IccProfileView(IccProfileModel* model, QWidget* parent = nullptr);
    ~IccProfileView() override;

    // The display kind's layout (true) or that of the other kinds.
    virtual void setDisplayProfileLayout(bool display);
    virtual void clearProfileCreationStarted() { m_profileCreationStarted = false; }
    virtual bool isProfileCreationStarted() const { return m_profileCreationStarted; }
    virtual void setModel(IccProfileModel* model) { m_model = model; }

    // EditProfileListOwner. The base adds nothing: the kinds know where a profile's measurements are.
    bool addProfileToGamutView(const QString& path, bool checked) override;
    void updateInkButtonsEnabled() override;
    QList<GamutDescription*>& gamutDescriptions() override { return m_gamutDescriptions; }
    QList<QAbstractButton*>& inkButtons() override { return m_inkButtons; }
    GamutWindow* gamutWidget() override { return Ui::IccProfileForm::gamutWidget; }

    EditProfileList* profileList() const { return m_profileList; }

    // The profile's gamut into the first free slot; false when none is free or no gamut could
    // be made (the engine's failure is logged).
    virtual bool addProfileGamut(
        const PatchList_t& patches, bool hasMeasurements, const QString& path, bool clearFirst);
    virtual bool clearGamutView();
    virtual void setInkButtonsVisible(bool visible);

    // The message of a failed build: the engine's text for its status, else lastError.
    static QString profileCreationErrorText(const QString& lastError, int status);
    static bool isProfileCreationSuccessful(bool result, int status) { return result && (status == 0 || status == 53); }
    virtual void updateSaveLevelWritability();
    // The line above Create says what Create waits for, or that it is ready.
    void updateCreateHint();
    // No hot folder, or "None", needs no folder and counts as writable.
    virtual bool isHotFolderWritable() const;

    bool isNameSectionOpen() const { return m_nameSectionOpen; }
    bool isVersionSectionOpen() const { return m_versionSectionOpen; }
    bool isDistributionSectionOpen() const { return m_distributionSectionOpen; }
    bool isFocusTrackingConnected() const { return m_focusTrackingConnected; }

signals:
    void sgUpdateProgressValue(int value);
    void sgRunProgressTimer(bool run);
    void sgUpdateMetaInfo(QString text);
    void sgEnableIterativeWorkflow(bool enable);

public slots:
    virtual bool onCreateAndSaveProfile();
    virtual void on_compareProfileButton_clicked() { }
    virtual void onStartProfileCreation(bool overwite);
    virtual void onCancelProfileCreation() { }
    virtual void onProfileCreationFinish(bool result, int status);
    virtual void onProfileLoaded();
    virtual void on_gamutButton_clicked() { }
    virtual void on_lutsButton_clicked() { }
    virtual void on_baButton_clicked() { }
    virtual void on_resultsButton_clicked() { }
    virtual void on_btnLoadImage_clicked() { }
    virtual void on_btnRestoreImage_clicked() { }
    virtual void on_afterButton_toggled(bool) { }
    virtual void on__enableCxfChk_clicked(bool checked);
    virtual void on_cbPreviewImages_activated(int) { }
    virtual void onWorkFlowTypeChanged();
    virtual void onResetView();
    virtual void on_cbHotFolder_activated(const QString& text);
    virtual void on_btnHotFolferPlus_clicked();
    virtual void on_btnHotFolferMinus_clicked();
    virtual void onReadyToMakeProfile(bool ready);
    virtual void on_profileNameButton_clicked();
    virtual void on_profileVersionButton_clicked();
    virtual void on_profileDistributionButton_clicked();
    virtual void on_profileNameLineEdit_editingFinished();
    virtual void on_userLevelCheckBox_stateChanged(int check);
    virtual void on_systemLevelCheckBox_stateChanged(int checkState);
    virtual void onChromaticityCoordinatesChanged(bool isUPrimeVPrime);
    virtual void onRunProgressTimer(bool) { }
    virtual void onUpdateGamutGraph();
    virtual void onUpdateView();

protected slots:
    virtual void on_createProfileButton_clicked();
    virtual void on_cancelProfileButton_clicked();
    virtual void on_cbAmbientMonitorMode_activated(const QString&) { }
    virtual void on_cbProfileReminder_activated(int) { }
    virtual void on_ambientMonitoringButton_clicked(bool) { }
    virtual void on_cbMonitorInterval_activated(int) { }
    virtual void onFocusChanged(QWidget*, QWidget*) { }
    virtual void on__yellowButton_toggled(bool checked) { onInkButtonToggled(0, checked); }
    virtual void on__magentaButton_toggled(bool checked) { onInkButtonToggled(1, checked); }
    virtual void on__blackButton_toggled(bool checked) { onInkButtonToggled(2, checked); }
    virtual void on__cyanButton_toggled(bool checked) { onInkButtonToggled(3, checked); }
    virtual void on__openEditGamutListButton_clicked();

protected:
    // Called at the end of onUpdateView: the kinds' own controls.
    virtual void updateKindControls() { }
    // Called by setDisplayProfileLayout(true).
    virtual void prepareDisplayLayout() { }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    void onInkButtonToggled(int slot, bool checked);

    IccProfileModel* m_model = nullptr;
    EditProfileList* m_profileList = nullptr;
    QList<GamutDescription*> m_gamutDescriptions;
    QList<QAbstractButton*> m_inkButtons;
    bool m_creatingProfile = false;
    bool m_profileCreationStarted = false;
    bool m_focusTrackingConnected = false;
    bool m_nameSectionOpen = false;
    bool m_versionSectionOpen = false;
    bool m_distributionSectionOpen = false;
    // The gamuts' toggles are wanted in the title bar; each shows once its slot holds a gamut.
    bool m_inkButtonsShown = false;

private:
    void deleteMeshes();
    void toggleSection(bool& open, QWidget* body, QAbstractButton* header);

    QMetaObject::Connection m_focusConnection;
};

#endif
