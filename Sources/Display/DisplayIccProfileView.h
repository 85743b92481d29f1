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
