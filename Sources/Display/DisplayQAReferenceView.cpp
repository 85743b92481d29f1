/*
 * Keeps the model and engine pointers and answers reference drops, imports and saves with an error
 * line in the main log, leaving the model untouched. Import and save are filtered by workflow
 * step; a drop is not.
 */
#include "DisplayQAReferenceView.h"

#include "MainLog.h"

DisplayQAReferenceView::DisplayQAReferenceView(
    DisplayQAReferenceModel* model, KaleonSDKWrapper* engine, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_engine(engine)
{
}

void DisplayQAReferenceView::onMeasurementDropped(const QString& path)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("Display QA is not part of this build: no reference is loaded from '%1'.").arg(path));
}

void DisplayQAReferenceView::onImportButtonPressed(eWorkflowStep step)
{
    // Presses for steps other than 26 and 34 are ignored without a log line.
    if (step != 26 && step != 34)
        return;
    mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Display QA is not part of this build: no reference is loaded."));
}

void DisplayQAReferenceView::onSaveButtonPressed(eWorkflowStep step)
{
    if (step != 26 && step != 34)
        return;
    mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Display QA is not part of this build: no reference is saved."));
}
