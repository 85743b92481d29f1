#include "PatchViewerWidget.h"

#include "MainLog.h"

PatchViewerWidget::PatchViewerWidget(QWidget*, LightingParametersModel* lightingModel, int plotKind)
    : QWidget(nullptr)
    , _lightingModel(lightingModel)
    , _plotKind(plotKind)
{
    setObjectName(QStringLiteral("_patchViewerWidget"));
}

bool PatchViewerWidget::setPatch(const ZVCT::Patch& patch)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The patch viewer is not part of this build: patch %1 is not shown.").arg(patch.patchNumber()));
    return false;
}
