/*
 * Tries to average the white patches and, when that fails, shows the reason the call gave in one
 * critical box before passing the failure on.
 */
#include "WhitePointPrompt.h"

#include <QApplication>
#include <QString>

#include "Customization.h"
#include "OverrideCursor.h"
#include "PatchVec.h"
#include "PromptService.h"

bool averageWhitePointTellingUser(ZVCT::PatchVec& patches, ZVCT::Patch& out, ZVColorSpace space)
{
    QString reason;
    if (patches.averageWhitePoint(out, space, &reason))
        return true;
    // A failure that comes without a reason returns false with no box.
    if (!reason.isEmpty()) {
        // Scoped, so the cursor stack is balanced once the box is closed.
        OverrideCursor cursor(Qt::ArrowCursor);
        PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Critical,
            Customization::getInstance()->applicationName(), reason, QMessageBox::Ok, QMessageBox::Ok);
    }
    return false;
}
