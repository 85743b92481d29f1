#include "LightingParametersView.h"

#include "NotInThisBuild.h"

namespace {

const eWorkflowStep kLightingStep = eWorkflowStep(12);

bool lightingPageMissing(const QString& what)
{
    return reportNotInThisBuild(QStringLiteral("The lighting page is not part of this build: %1").arg(what));
}

} // namespace

LightingParametersView::LightingParametersView(LightingParametersModel* model, QWidget* parent, int kind)
    : QWidget(parent)
    , m_model(model)
    , m_kind(kind)
{
}

void LightingParametersView::onImportButtonPressed(eWorkflowStep step)
{
    if (step == kLightingStep)
        lightingPageMissing(QStringLiteral("no lighting is loaded."));
}

void LightingParametersView::onSaveButtonPressed(eWorkflowStep step)
{
    if (step == kLightingStep)
        lightingPageMissing(QStringLiteral("the lighting is not saved."));
}

bool LightingParametersView::onIccProfileDropped(const QString& path)
{
    return lightingPageMissing(QStringLiteral("no lighting is taken from the profile %1.").arg(path));
}

bool LightingParametersView::onLightingParametersDropped(const QString& path)
{
    return lightingPageMissing(QStringLiteral("the lighting %1 is not loaded.").arg(path));
}

bool LightingParametersView::onLoadInLightingParametersPage(const QString& path)
{
    return lightingPageMissing(QStringLiteral("the lighting %1 is not loaded.").arg(path));
}

void LightingParametersView::onSetLightingParametersTitleString(const QString&) { }
