// The program's dialogs behind the wrapper's two questions: the calibration standard of imported
// data and the choice among several measurement groups.
#include <QApplication>

#include "ComboPickerDialog.h"
#include "CxfWrapper.h"
#include "ImportDeclareAndConvertDialog.h"
#include "OverrideCursor.h"
#include "PromptService.h"

// Gives the wrapper two callbacks and shows nothing itself; each dialog is built when its callback
// runs.
void CxfWrapper::installDialogs()
{
    // Returns false if the user cancels, and then leaves declared and converted untouched.
    setCalibrationDialogStep([](const CalibrationDialogRequest& request, int& declared, int& converted) {
        // Shows the normal arrow while the dialog is open, even if the caller has set a busy
        // cursor; being a local, it ends with either return.
        OverrideCursor arrow(Qt::ArrowCursor);
        ImportDeclareAndConvertDialog dialog;
        dialog.setPrompt(request.message);
        // Declaring uses mode 0 with no list label, otherwise mode 1 with the label from the
        // request.
        dialog.setDialogMode(request.declareMode ? 0 : 1, request.declareMode ? QString() : request.listLabel);
        dialog.setTargetStandard(request.recommended);
        dialog.setDeclareChoices(request.choices);
        dialog.setDeclaredStandard(request.preselected);
        if (PromptService::run(dialog) != QDialog::Accepted)
            return false;
        declared = dialog.declaredStandard();
        converted = dialog.importStandard();
        return true;
    });
    // Reports the position of the chosen item, not its text. Cancelling returns false and leaves
    // chosen as it was.
    setGroupPickerStep([](const QString& title, const QString& label, const QStringList& items, int& chosen) {
        ComboPickerDialog dialog(QApplication::activeWindow());
        dialog.setModal(true);
        dialog.setWindowTitle(title);
        dialog.setLabelText(label);
        dialog.addItems(items);
        if (PromptService::run(dialog) != QDialog::Accepted)
            return false;
        chosen = dialog.currentIndex();
        return true;
    });
}
