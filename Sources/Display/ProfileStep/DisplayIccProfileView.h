// The display ICC profile step's page (steps 20 and 25) on the shared profile page.
#ifndef VELQUOR_DISPLAYICCPROFILEVIEW_H
#define VELQUOR_DISPLAYICCPROFILEVIEW_H

#include <QPixmap>

#include "IccProfileView.h"
#include "WorkflowPages.h"
#include "WorkflowTypes.h"

class DisplayIccProfileModel;
class QLabel;

class DisplayIccProfileView : public IccProfileView {
    Q_OBJECT
public:
    // The model stays its owner's.
    explicit DisplayIccProfileView(DisplayIccProfileModel* model, QWidget* parent = nullptr);

    DisplayIccProfileModel* model() const { return m_displayModel; }
    // What the step panel asks before an easy display workflow is left.
    WorkflowProfilePage* leaveQuestion() { return &m_leaveQuestion; }

public slots:
    // The end of a build: installs and shows the results on success (result true, status 0 or 53).
    virtual void onProfileCreationFinish(bool result, const QString& lastError, int status);
    void on_compareProfileButton_clicked() override;
    // The base's view reset, and for a profile made here its measurements and options.
    void onProfileLoaded() override;
    void on_gamutButton_clicked() override;
    void on_lutsButton_clicked() override;
    void on_baButton_clicked() override;
    void on_resultsButton_clicked() override;
    void on_btnLoadImage_clicked() override;
    void on_btnRestoreImage_clicked() override;
    void on_afterButton_toggled(bool checked) override;
    void on_cbPreviewImages_activated(int index) override;
    void onChromaticityCoordinatesChanged(bool isUPrimeVPrime) override;
    void onUpdateView() override;
    // A new run or new measurements: the last build's result line goes with its profile.
    void onResetView() override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void on_cbProfileReminder_activated(int index) override;
    void on_cbMonitorInterval_activated(int index) override;

    // The gamut of a profile made by this program, from the measurements embedded in it; those
    // also replace the display options. False for another program's profile.
    bool addProfileToGamutView(const QString& path, bool replace) override;

protected slots:
    void on_createProfileButton_clicked() override;
    // A display build is not cancelled from this page.
    void on_cancelProfileButton_clicked() override { }
    void on_cbAmbientMonitorMode_activated(const QString& mode) override;
    void on_ambientMonitoringButton_clicked(bool checked) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The display leaves the step with the new profile's LUTs loaded.
    void hideEvent(QHideEvent* event) override;
    virtual void showResultsPage();
    virtual void showPreviewImage(bool scaled);
    void fillLutsPlot();
    QString targetBlackPointText() const;
    // The target and the achieved gamma in the results' grid.
    void showGammaRow();
    void hidePreviewControls();

    void fillPreviewImages();
    void selectLastPreviewImage();
    void fillAmbientMonitorModes();
    void fillMonitorIntervals();
    void updateAmbientMonitorControls();
    void updateProfileReminder();
    void rememberPreviewImage(bool custom, const QString& path);
    // The remembered image: the custom one or one of the folder's.
    QString rememberedPreviewImage() const;
    bool loadPreviewImage(const QString& path, bool after, bool useLinearProfile);
    void loadCustomImage(const QString& path);

signals:
    void sgRebuildAssetView(eWorkflowType type);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);

private:
    class LeaveQuestion : public WorkflowProfilePage {
    public:
        explicit LeaveQuestion(DisplayIccProfileView* view)
            : m_view(view)
        {
        }
        bool isDataComplete() const override;
        bool isProfileCreated() const override;
        void onCreateAndSaveProfile() override;
        bool confirmLeaveDevice() override;

    private:
        DisplayIccProfileView* m_view;
    };

    DisplayIccProfileModel* m_displayModel = nullptr;
    QPixmap m_previewPixmap;
    QLabel* m_previewLabel = nullptr;
    // Where the profile went after Create ("installedProfileLabel").
    QLabel* m_installedLabel = nullptr;
    // The profile that line names.
    QString m_resultPath;
    LeaveQuestion m_leaveQuestion { this };
};

#endif
