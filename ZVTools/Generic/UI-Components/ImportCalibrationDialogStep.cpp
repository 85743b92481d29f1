/*
 * Asks the user which calibration standard imported data has and, if spectral data allows a
 * conversion, which standard to import it as. It builds the message and the choices, fills one
 * ImportDeclareAndConvertDialog and runs it through PromptService. target and source are written
 * only after the user accepts, so a cancel leaves both unchanged.
 */
#include "ImportCalibrationDialogStep.h"

#include <QCoreApplication>
#include <QDialog>

#include "CalibrationStandardTables.h"
#include "ImportDeclareAndConvertDialog.h"
#include "OverrideCursor.h"
#include "PromptService.h"

namespace {

// The texts are looked up in the "CxfWrapper" context; under another one their translations would
// not be found.
QString tr(const char* text)
{
    return QCoreApplication::translate("CxfWrapper", text);
}

// What the prompts call the imported data.
QString importedNoun(int workflowType, bool isAnchorCalibration)
{
    if (isAnchorCalibration && workflowType == 7)
        return tr("profile");
    if (isAnchorCalibration && workflowType == 13)
        return tr("reference measurement");
    return tr("measurement file");
}

QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

} // namespace

bool askImportCalibrationInDialog(
    int& target, int& source, bool hasSpectralData, bool isAnchorCalibration, int workflowType)
{
    // A copy, so the changes to the choices below do not reach the shared table.
    QMap<int, QString> names = *CalibrationStandardTables::instance()->calibrationStandardNames(
        CalibrationStandardTables::UserInterfaceNames);
    const QString noun = importedNoun(workflowType, isAnchorCalibration);
    QString message
        = tr("Velquor recommends measurements that are calibrated to the %1 standard here. ").arg(names.value(target));
    const QString hint = tr("\n\nIf you know the calibration, you can declare it here.");
    QMap<int, QString> choices = names;
    // Anchor data must be given a definite standard, so "unknown" is not offered.
    if (isAnchorCalibration)
        choices.remove(eCalibrationStandardUnknown);

    OverrideCursor arrow(Qt::ArrowCursor);
    ImportDeclareAndConvertDialog dialog;
    if (hasSpectralData) {
        message += source == 0 ? tr("The %1 you want to import does not use a known standard.").arg(noun)
                               : tr("The %1 you want to import uses a different standard.").arg(noun);
        // A known source leaves itself as the only entry, so the user picks just the import
        // standard. With source 0 the full list stays and the hint invites a declaration.
        if (source != 0) {
            const QString own = choices.value(source);
            choices.clear();
            choices.insert(source, own);
        } else {
            message += hint;
        }
        dialog.setPrompt(message);
        dialog.setDialogMode(1, capitalised(noun));
        // The order counts: filling the choices builds the conversion list from the target, and
        // the declared standard can be selected only once its entry exists.
        dialog.setTargetStandard(target);
        dialog.setDeclareChoices(choices);
        dialog.setDeclaredStandard(source);
        if (PromptService::run(dialog) != QDialog::Accepted)
            return false;
        // With source 0 coming in, declaring 2 and importing as 3 returns source 2 and target 3.
        source = dialog.declaredStandard();
        target = dialog.importStandard();
        return true;
    }

    // Replaces the recommendation built above, since no conversion can follow.
    message = tr("The %1 you want to import cannot be converted to another standard because spectral data is not "
                 "available.")
                  .arg(noun)
        + hint;
    dialog.setPrompt(message);
    dialog.setDialogMode(0, QString());
    dialog.setTargetStandard(target);
    dialog.setDeclareChoices(choices);
    dialog.setDeclaredStandard(source);
    if (PromptService::run(dialog) != QDialog::Accepted)
        return false;
    // Without a conversion the data keeps the standard it is declared as, so that becomes the
    // target; source stays as passed in.
    target = dialog.declaredStandard();
    return true;
}
