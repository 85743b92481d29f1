#include "ReferenceQASettingsView.h"

#include "NotInThisBuild.h"

namespace {

const eWorkflowStep kReferenceStep = eWorkflowStep(9);

bool referencePageMissing(const QString& what)
{
    return reportNotInThisBuild(QStringLiteral("Printer QA is not part of this build: %1").arg(what));
}

} // namespace

ReferenceQASettingsView::ReferenceQASettingsView(ReferenceQASettingsModel* model, AssetsModel* assets, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_assets(assets)
{
}

bool ReferenceQASettingsView::loadReferenceByName(const QString& name)
{
    if (name.isEmpty() || name == tr("Select..."))
        return false;
    return onMeasurementDropped(name);
}

void ReferenceQASettingsView::onImportButtonPressed(eWorkflowStep step)
{
    if (step == kReferenceStep)
        referencePageMissing(QStringLiteral("no reference is loaded."));
}

bool ReferenceQASettingsView::onMeasurementDropped(const QString& path)
{
    return referencePageMissing(QStringLiteral("the reference %1 is not loaded.").arg(path));
}

void ReferenceQASettingsView::onReferenceChartNameChanged(const QString&) { }
