// The display ICC profile step's page (steps 20 and 25) on the shared profile page.
#ifndef VELQUOR_DISPLAYICCPROFILEVIEW_H
#define VELQUOR_DISPLAYICCPROFILEVIEW_H

#include "IccProfileView.h"
#include "WorkflowPages.h"
#include "WorkflowTypes.h"

class DisplayIccProfileModel;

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
    void on_gamutButton_clicked() override;
    void on_lutsButton_clicked() override;
    void on_resultsButton_clicked() override;
    void on_afterButton_toggled(bool checked) override;
    void onChromaticityCoordinatesChanged(bool isUPrimeVPrime) override;
    void on_cbProfileReminder_activated(int index) override;
    void on_cbMonitorInterval_activated(int index) override;

protected:
    // The display leaves the step with the new profile's LUTs loaded.
    void hideEvent(QHideEvent* event) override;
    virtual void showResultsPage();
    void fillLutsPlot();
    QString targetBlackPointText() const;
    void hidePreviewControls();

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

    private:
        DisplayIccProfileView* m_view;
    };

    DisplayIccProfileModel* m_displayModel = nullptr;
    LeaveQuestion m_leaveQuestion { this };
};

#endif
