#include "LinearizationView.h"

#include "NotInThisBuild.h"

namespace {

const eWorkflowStep kLinearizationStep = eWorkflowStep(10);

bool linearizationMissing(const QString& what)
{
    return reportNotInThisBuild(QStringLiteral("Linearization is not part of this build: %1").arg(what));
}

} // namespace

LinearizationView::LinearizationView(MeasurementModel* measurement, QWidget* parent)
    : QWidget(parent)
    , m_measurement(measurement)
{
}

void LinearizationView::onImportButtonPressed(eWorkflowStep step)
{
    if (step == kLinearizationStep)
        linearizationMissing(QStringLiteral("no linearization measurement is loaded."));
}

void LinearizationView::onSaveButtonPressed(eWorkflowStep step)
{
    if (step == kLinearizationStep)
        linearizationMissing(QStringLiteral("the linearization is not saved."));
}

bool LinearizationView::onLinearizationMeasurementDropped(const QString& path)
{
    return linearizationMissing(QStringLiteral("the linearization measurement %1 is not loaded.").arg(path));
}
