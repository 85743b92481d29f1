/*
 * Registers a callback that shows the options dialog and copies the edited record back only on
 * acceptance, so cancelling leaves the caller's options as they were.
 */
#include "CGATSExportOptionsOpener.h"

#include <QApplication>

#include "CGATSOptionsDialog.h"
#include "CGATSOptionsInfo.h"
#include "CGATSWrapper.h"
#include "PromptService.h"

void installCGATSExportOptionsDialog()
{
    CGATSWrapper::setExportOptionsOpener([](TestChartInfo& chart, CGATSOptionsInfo& options) {
        // Takes off one override cursor, so the dialog is not shown under a busy pointer.
        QApplication::restoreOverrideCursor();
        CGATSOptionsDialog dialog(&chart, options, QApplication::activeWindow());
        if (PromptService::run(dialog) != QDialog::Accepted)
            return false;
        options = dialog.options;
        return true;
    });
}
