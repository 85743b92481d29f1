#include "PrinterIccProfileView.h"

#include "NotInThisBuild.h"
#include "PrinterIccProfileModel.h"
#include "WorkflowPages.h"

namespace {

// The leave question's view of the page: its own onCreateAndSaveProfile answers a bool, the
// question's does not, so the page answers through this.
class LeaveQuestionPage : public WorkflowProfilePage {
public:
    explicit LeaveQuestionPage(PrinterIccProfileView* view)
        : m_view(view)
    {
    }
    bool isDataComplete() const override { return m_view->printerModel() && m_view->printerModel()->isDataComplete(); }
    bool isProfileCreated() const override { return m_view->isProfileCreated(); }
    void onCreateAndSaveProfile() override { m_view->onCreateAndSaveProfile(); }

private:
    PrinterIccProfileView* m_view;
};

} // namespace

PrinterIccProfileView::PrinterIccProfileView(PrinterIccProfileModel* model, QWidget* parent)
    : IccProfileView(model, parent)
    , m_printerModel(model)
    , m_leavePage(std::make_unique<LeaveQuestionPage>(this))
{
}

PrinterIccProfileView::~PrinterIccProfileView() = default;

bool PrinterIccProfileView::onCreateAndSaveProfile()
{
    return reportNotInThisBuild(
        QStringLiteral("Printer profile creation is not part of this build: no printer profile is built."));
}
