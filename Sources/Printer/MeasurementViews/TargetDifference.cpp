/*
 * Measures how far readings lie from their patches' target colours and turns the mean into a
 * verdict on the sheet. Each target is converted to an estimated Lab value, each reading to the
 * default Lab, and the two are compared by ΔE. A difference cannot be negative, so -1 travels up
 * through the sums as the failure mark, and the verdict reads any negative sum as failed. Failures
 * are logged where they are found, under the caller's page name, so callers need only pass the
 * mark on.
 */
#include "TargetDifference.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "ColorValue.h"
#include "Customization.h"
#include "KaleonSDKWrapper.h"
#include "LabColorValue.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "PromptService.h"
#include "WorkflowModel.h"

namespace TargetDifference {

namespace {

Logger* mainLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("Logger.txt"));
}

// The page tests compare this line word for word in the main log, so its wording must stay.
void noTarget(const char* page)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("%1::getTarget2MeasurementDeltaE(): Couldn't get target color.").arg(QLatin1String(page)));
}

void noEstimatedLab(const char* page)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("%1::convertTargetColorToEstimatedLab(): Couldn't get estimated Lab").arg(QLatin1String(page)));
}

void noLabValues(const char* page)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("%1::getTarget2MeasurementDeltaE(): Couldn't get Lab values.").arg(QLatin1String(page)));
}

// The checks run in a fixed order: a target with fewer than three coordinates counts as missing,
// and one with more than four gives 0 before the reading is looked at, so there even a null
// reading is no failure.
double targetToReading(const ZVCT::Patch& patch, ZVCT::MeasuredColorValue* measured, const char* page)
{
    ZVCT::ColorValue* target = nullptr;
    if (!patch.targetColor(target) || !target || target->coordinates().size() <= 2) {
        noTarget(page);
        return -1;
    }
    if (target->coordinates().size() > 4)
        return 0;
    ZVCT::LabColorValue estimated;
    if (!KaleonSDKWrapper::instance()->convertTargetColorToEstimatedLab(target->coordinates(), estimated)) {
        noEstimatedLab(page);
        return -1;
    }
    ZVCT::LabColorValue lab;
    if (!measured || !measured->convertToDefaultLab(lab)) {
        noLabValues(page);
        return -1;
    }
    return estimated.deltaE(eDeltaEType(1), &lab);
}

// Null when the patch holds no reading; the null is passed on and becomes a logged -1 where Lab
// values are needed.
ZVCT::MeasuredColorValue* firstReading(const ZVCT::Patch& patch)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    return patch.measuredColorByIndex(0, measured) ? measured : nullptr;
}

} // namespace

double ofPatch(const ZVCT::Patch& patch, const char* page)
{
    return targetToReading(patch, firstReading(patch), page);
}

// The pointers must not be null, as each is dereferenced here.
double sumOfPatches(const QVector<const ZVCT::Patch*>& patches, const char* page)
{
    QVector<Reading> pairs;
    for (const ZVCT::Patch* patch : patches)
        pairs.append({ patch, firstReading(*patch) });
    return sumOfReadings(pairs, page);
}

double sumOfReadings(const QVector<Reading>& readings, const char* page)
{
    // A row's targets share their inks: one transform for all of them, instead of one a patch.
    QVector<QVector<double>> targets;
    QVector<ZVCT::MeasuredColorValue*> estimated;
    for (const auto& [patch, measured] : readings) {
        ZVCT::ColorValue* target = nullptr;
        // The single-patch path repeats this check, so it logs the missing target and returns -1
        // for the whole row.
        if (!patch->targetColor(target) || !target || target->coordinates().size() <= 2)
            return targetToReading(*patch, measured, page);
        // Counts as 0. Neither list gets an entry, which keeps targets and estimated in step.
        if (target->coordinates().size() > 4)
            continue;
        // One transform needs targets of one size. When 3 and 4 coordinates meet in a row, the
        // lists gathered so far are dropped and all readings are summed again from the first, one
        // at a time.
        if (!targets.isEmpty() && targets.first().size() != target->coordinates().size()) {
            double sum = 0;
            for (const auto& [each, value] : readings) {
                const double d = targetToReading(*each, value, page);
                if (d < 0)
                    return -1;
                sum += d;
            }
            return sum;
        }
        targets.append(target->coordinates());
        estimated.append(measured);
    }
    // No readings, or only targets of more than four inks: nothing to convert.
    if (targets.isEmpty())
        return 0;
    QVector<QVector<double>> labs;
    if (!KaleonSDKWrapper::instance()->convertTargetColorsToEstimatedLab(targets, labs)) {
        noEstimatedLab(page);
        return -1;
    }
    double sum = 0;
    // labs[i] belongs to estimated[i], so the transform must return one Lab per target in the same
    // order. A null reading gathered above is caught only here.
    for (int i = 0; i < estimated.size(); ++i) {
        ZVCT::LabColorValue target;
        ZVCT::LabColorValue lab;
        if (!target.setCoordinates(labs[i]) || !estimated[i] || !estimated[i]->convertToDefaultLab(lab)) {
            noLabValues(page);
            return -1;
        }
        sum += target.deltaE(eDeltaEType(1), &lab);
    }
    return sum;
}

// The sum is divided by count, not by the number of pairs. For 20 readings summing to 900 the mean
// is 45: far for a CMYK chart, near for another. A mean of exactly 40 is still near for CMYK.
Verdict judgeRow(const QVector<Reading>& readings, int count, const QList<ZVCT::Patch>& chartPatches, const char* page)
{
    // Also keeps the division below from a count of zero.
    if (WorkflowModel::getCurrentWorkflowType() == eWorkflowMeasureChart || readings.isEmpty() || count <= 0)
        return Verdict::Near;
    const double sum = sumOfReadings(readings, page);
    if (sum < 0)
        return Verdict::Failed;
    // The chart's first patch decides the limit for every row, whatever inks the row itself has.
    ZVCT::ColorValue* target = nullptr;
    const bool cmyk = !chartPatches.isEmpty() && chartPatches.first().targetColor(target) && target
        && target->coordinates().size() == 4;
    return sum / double(count) > (cmyk ? 40.0 : 50.0) ? Verdict::Far : Verdict::Near;
}

bool userKeepsSheet()
{
    // The program's own box, so the prompt service answers it in tests.
    QMessageBox box(QMessageBox::Information, Customization::getInstance()->applicationName(),
        QCoreApplication::translate(
            "TargetDifference", "The test chart colors differ significantly from the measurements."),
        QMessageBox::Ok | QMessageBox::Cancel, nullptr);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(QCoreApplication::translate("TargetDifference",
        "Please make sure that you are measuring the correct test chart page and press 'OK' to continue"));
    const int answer = PromptService::run(box);
    // Rejected is 0, which names no button, so the clicked button is asked instead. Without one
    // the answer stays 0 and counts as not going on.
    const int button
        = answer == QDialog::Rejected && box.clickedButton() ? box.standardButton(box.clickedButton()) : answer;
    return button == QMessageBox::Ok;
}

} // namespace TargetDifference
