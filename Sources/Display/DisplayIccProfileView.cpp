#include "DisplayIccProfileView.h"

#include "DisplayIccProfileModel.h"

DisplayIccProfileView::DisplayIccProfileView(DisplayIccProfileModel* model, QWidget* parent)
    : IccProfileView(model, parent)
    , m_displayModel(model)
{
}

bool DisplayIccProfileView::LeaveQuestion::isDataComplete() const
{
    return m_view->m_displayModel && m_view->m_displayModel->isDataComplete();
}

bool DisplayIccProfileView::LeaveQuestion::isProfileCreated() const
{
    return m_view->m_displayModel && !m_view->m_displayModel->getCurrentProfilePath().isEmpty();
}

void DisplayIccProfileView::LeaveQuestion::onCreateAndSaveProfile()
{
    m_view->onCreateAndSaveProfile();
}
