#include "OBCParametersView.h"

#include "NotInThisBuild.h"

namespace {

const eWorkflowStep kOBCStep = eWorkflowStep(11);

bool obcPageMissing(const QString& what)
{
    return reportNotInThisBuild(QStringLiteral("The OBC page is not part of this build: %1").arg(what));
}

} // namespace

OBCParametersView::OBCParametersView(MeasurementModel* measurement, OBCParametersModel* model, QWidget* parent)
    : QWidget(parent)
    , m_measurement(measurement)
    , m_model(model)
{
}

void OBCParametersView::onImportButtonPressed(eWorkflowStep step)
{
    if (step == kOBCStep)
        obcPageMissing(QStringLiteral("no OBC measurement is loaded."));
}

void OBCParametersView::onSaveButtonPressed(eWorkflowStep step)
{
    if (step == kOBCStep)
        obcPageMissing(QStringLiteral("the OBC measurement is not saved."));
}

bool OBCParametersView::onMeasurementDropped(const QString& path)
{
    return obcPageMissing(QStringLiteral("the OBC measurement %1 is not loaded.").arg(path));
}

bool OBCParametersView::onProfileDropped(const QString& path)
{
    return obcPageMissing(QStringLiteral("no OBC data is taken from the profile %1.").arg(path));
}
