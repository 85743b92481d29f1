// The base of the profile pages' views: the form, the result views and the gamut comparison of
// up to four loaded profiles. Each page kind adds its own settings and builds.
#ifndef VELQUOR_ICCPROFILEVIEW_H
#define VELQUOR_ICCPROFILEVIEW_H

#include <QList>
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

    // EditProfileListOwner. The base adds nothing: the kinds know where a profile's measurements are.
    bool addProfileToGamutView(const QString& path, bool checked) override;
    void updateInkButtonsEnabled() override;
    QList<GamutDescription*>& gamutDescriptions() override { return m_gamutDescriptions; }
    QList<QAbstractButton*>& inkButtons() override { return m_inkButtons; }
    GamutWindow* gamutWidget() override { return Ui::IccProfileForm::gamutWidget; }

    EditProfileList* profileList() const { return m_profileList; }

    // The profile's gamut into the first free slot; false when none is free or no gamut could
    // be made (the engine's failure is logged).
    bool addProfileGamut(const PatchList_t& patches, bool hasMeasurements, const QString& path, bool clearFirst);
    void clearGamutView();

    // The message of a failed build: the engine's text for its status, else lastError.
    static QString profileCreationErrorText(const QString& lastError, int status);
    void updateSaveLevelWritability();

signals:
    void sgUpdateProgressValue(int value);
    void sgRunProgressTimer(bool run);
    void sgUpdateMetaInfo(QString text);
    void sgEnableIterativeWorkflow(bool enable);

public slots:
    void onUpdateGamutGraph();
    void onReadyToMakeProfile(bool ready);
    void onStartProfileCreation(bool overwite);
    bool onCreateAndSaveProfile();
    void onProfileCreationFinish(bool result, int status);
    void onProfileLoaded();
    void onWorkFlowTypeChanged();
    void onResetView();

protected slots:
    void onInkButtonToggled(int slot, bool checked);
    void on_profileNameLineEdit_editingFinished();
    void on_cbHotFolder_activated(const QString& text);
    void on_btnHotFolferPlus_clicked();
    void on_btnHotFolferMinus_clicked();
    void on_createProfileButton_clicked();
    void on_cancelProfileButton_clicked();
    void on_userLevelCheckBox_stateChanged(int check);
    void on_systemLevelCheckBox_stateChanged(int checkState);

protected:
    void showEvent(QShowEvent* event) override;

    IccProfileModel* m_model = nullptr;
    EditProfileList* m_profileList = nullptr;
    QList<GamutDescription*> m_gamutDescriptions;
    QList<QAbstractButton*> m_inkButtons;
    bool m_creatingProfile = false;

private:
    void deleteMeshes();
};

#endif
