// Runs the program's own modal dialogs (declare-and-convert, picker), so that tests can give the
// answer without a nested event loop, as the prompt service does for message boxes.
#ifndef VELQUOR_DIALOGRUNNER_H
#define VELQUOR_DIALOGRUNNER_H

class QDialog;

class DialogRunner {
public:
    virtual ~DialogRunner() = default;

    // Runs the dialog modally and returns its result (QDialog::Accepted or Rejected).
    virtual int run(QDialog& dialog) = 0;

    // The runner in use: the one set last, else the one that calls exec().
    static DialogRunner* instance();
    // Not taken over; null puts the exec() runner back.
    static void setInstance(DialogRunner* runner);
    static int exec(QDialog& dialog) { return instance()->run(dialog); }
};

#endif
