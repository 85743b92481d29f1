/*
 * Hands a modal dialog to the installed runner, or to a built-in one that calls exec() while none
 * is installed.
 */
#include "DialogRunner.h"

#include <QDialog>

namespace {

class ExecDialogRunner : public DialogRunner {
public:
    int run(QDialog& dialog) override { return dialog.exec(); }
};

DialogRunner* installed = nullptr;

} // namespace

DialogRunner* DialogRunner::instance()
{
    static ExecDialogRunner execRunner;
    return installed ? installed : &execRunner;
}

void DialogRunner::setInstance(DialogRunner* runner)
{
    installed = runner;
}
