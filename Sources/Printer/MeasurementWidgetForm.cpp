/*
 * Turns requests for the measurement step into a single error line each in the main log. The slots
 * keep no state and touch no file: they word a sentence and pass it to one helper, whose false
 * result the drop and load slots hand back, so their callers see the request as not handled.
 */
#include "MeasurementWidgetForm.h"

#include "NotInThisBuild.h"

namespace {

const eWorkflowStep kMeasurementStep = eWorkflowStep(8);

bool measurementPagesMissing(const QString& what)
{
    return reportNotInThisBuild(QStringLiteral("The chart measurement pages are not part of this build: %1").arg(what));
}

} // namespace

MeasurementWidgetForm::MeasurementWidgetForm(QWidget* parent)
    : QWidget(parent)
{
}

void MeasurementWidgetForm::onImportButtonPressed(eWorkflowStep step)
{
    // The button slots receive the step they were pressed for; any step other than 8 is ignored
    // without a log line.
    if (step == kMeasurementStep)
        measurementPagesMissing(QStringLiteral("no measurement is loaded."));
}

void MeasurementWidgetForm::onSaveButtonPressed(eWorkflowStep step)
{
    if (step == kMeasurementStep)
        measurementPagesMissing(QStringLiteral("the measurements are not saved."));
}

bool MeasurementWidgetForm::onMeasurementDropped(const QString& path)
{
    return measurementPagesMissing(QStringLiteral("the measurement %1 is not loaded.").arg(path));
}

bool MeasurementWidgetForm::onMeasurementsDropped(const QStringList& paths)
{
    return measurementPagesMissing(
        QStringLiteral("the measurements %1 are not loaded.").arg(paths.join(QStringLiteral(", "))));
}

bool MeasurementWidgetForm::onProfileDropped(const QString& path)
{
    return measurementPagesMissing(QStringLiteral("no measurement is taken from the profile %1.").arg(path));
}

bool MeasurementWidgetForm::onLoadInMeasurementPage(const QString& path)
{
    return measurementPagesMissing(QStringLiteral("the measurement %1 is not loaded.").arg(path));
}
