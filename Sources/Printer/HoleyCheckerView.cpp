#include "HoleyCheckerView.h"

#include "NotInThisBuild.h"

namespace {

bool proofMissing(const QString& path)
{
    return reportNotInThisBuild(
        QStringLiteral("The checker-chart proof is not part of this build: the profile %1 is not used.").arg(path));
}

} // namespace

HoleyCheckerView::HoleyCheckerView(HoleyCheckerModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
}

bool HoleyCheckerView::setActiveProfile(const QString& path)
{
    return proofMissing(path);
}

bool HoleyCheckerView::onIccProfileDropped(const QString& path)
{
    return proofMissing(path);
}
