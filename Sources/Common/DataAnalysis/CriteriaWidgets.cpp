#include "CriteriaWidgets.h"

CriteriaPassFailWidget::CriteriaPassFailWidget()
    : QWidget(nullptr)
{
    setObjectName(QStringLiteral("CriteriaPassFailWidget"));
}

void CriteriaPassFailWidget::onSetCriteriaResult(bool) { }

void CriteriaPassFailWidget::onClearCriteriaResult() { }

CriteriaSelectorWidget::CriteriaSelectorWidget()
    : QWidget(nullptr)
{
    setObjectName(QStringLiteral("CriteriaSelectorWidget"));
}
