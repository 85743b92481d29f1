#include "DisplayMeasurementView.h"

#include "MainLog.h"

DisplayMeasurementView::DisplayMeasurementView(
    DisplayMeasurementModel* model, FullScreenStackedWidget* fullScreen, int mode, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_fullScreen(fullScreen)
    , m_mode(mode)
{
}

void DisplayMeasurementView::onDisplayMeasurementsDropped(const QString& path)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The display measurement run is not part of this build: '%1' is not loaded.").arg(path));
}

void DisplayMeasurementView::onIccProfileDropped(const QString& path)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The display measurement run is not part of this build: '%1' is not loaded.").arg(path));
}

void DisplayMeasurementView::onLoadInDisplayMeasurementPage(const QString& path)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The display measurement run is not part of this build: '%1' is not loaded.").arg(path));
}

void DisplayMeasurementView::onImportButtonPressed(eWorkflowStep step)
{
    if (step != 19 && step != 24)
        return;
    mainLog()->error(
        VELQUOR_LOCATION, QStringLiteral("The display measurement run is not part of this build: nothing is loaded."));
}

void DisplayMeasurementView::onSaveButtonPressed(eWorkflowStep step)
{
    if (step != 19 && step != 24)
        return;
    mainLog()->error(
        VELQUOR_LOCATION, QStringLiteral("The display measurement run is not part of this build: nothing is saved."));
}
