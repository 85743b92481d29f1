// The scanner profile step's page (step 56), on the profile pages' shared view and form: the
// profile's name, version and hot folder, the build, and the six figures of the result.
#ifndef VELQUOR_SCANNERICCPROFILEVIEW_H
#define VELQUOR_SCANNERICCPROFILEVIEW_H

#include "IccProfileView.h"
#include "WorkflowTypes.h"

class ScannerIccProfileModel;

class ScannerIccProfileView : public IccProfileView {
    Q_OBJECT
public:
    // The model is not owned. Throws Exception for a null model.
    explicit ScannerIccProfileView(ScannerIccProfileModel* model);
    ~ScannerIccProfileView() override;

    // The first page made: the one the main window shows and each scanner workflow hands its
    // model to.
    static ScannerIccProfileView* mainPage();

    ScannerIccProfileModel* localModel() const { return m_localModel; }
    void setModel(IccProfileModel* model) override;
    // A workflow that goes takes its model back: the page returns to the one it was made with.
    void releaseModel(IccProfileModel* model);
    virtual void showResults(bool show);
    using IccProfileView::onProfileCreationFinish;

signals:
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool setGreen);
    void sgRefreshAssetView(eWorkflowType type);
    void sgRebuildAssetView();

public slots:
    virtual void onProfileCreationFinish(bool result, const QString& lastError, int zvStatus);
    void onProfileLoaded() override;
    void on__enableCxfChk_clicked(bool checked) override;
    void on_cbHotFolder_activated(const QString& text) override;
    void on_btnHotFolferPlus_clicked() override;
    void on_btnHotFolferMinus_clicked() override;
    void onUpdateView() override;
    void on_versionComboBox_activated(const QString& versionSelected);
    // Throws Exception for a model that is not a ScannerIccProfileModel.
    void setLocalModel(IccProfileModel* model);

protected slots:
    void on_createProfileButton_clicked() override;
    void on_cancelProfileButton_clicked() override { }

protected:
    void resizeEvent(QResizeEvent*) override { }
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void updateHotFolderButtons();

private:
    void fillVersionComboBox();
    void fillQualityFigures();
    void showScanQualityMessage();
    void connectModel();
    void disconnectModel();

    ScannerIccProfileModel* m_localModel = nullptr;
    ScannerIccProfileModel* m_ownModel = nullptr;
    QList<QMetaObject::Connection> m_shownConnections;
    QMetaObject::Connection m_readyConnection;
    QMetaObject::Connection m_versionConnection;
};

#endif
