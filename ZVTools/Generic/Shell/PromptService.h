// Every modal message box and dialog of the program goes through the one prompt service, so that
// tests can answer them.
#ifndef VELQUOR_PROMPTSERVICE_H
#define VELQUOR_PROMPTSERVICE_H

#include <QMessageBox>
#include <QString>

class QDialog;
class QWidget;

class PromptService {
public:
    virtual ~PromptService() = default;

    // Shows a modal box and returns the button that closed it.
    virtual QMessageBox::StandardButton prompt(QWidget* parent, QMessageBox::Icon icon, const QString& title,
        const QString& text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
        = 0;
    // Runs a dialog of the program modally and returns its result (QDialog::DialogCode).
    virtual int exec(QDialog& dialog);

    // The service in use: the one set last, else the message-box service.
    static PromptService* instance();
    // Not taken over; null puts the message-box service back.
    static void setInstance(PromptService* service);
    // The service in use runs the dialog.
    static int run(QDialog& dialog);

    static QMessageBox::StandardButton information(QWidget* parent, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
};

// Shows real message boxes; a test double that derives from it answers the boxes through exec.
class MessageBoxPromptService : public PromptService {
public:
    QMessageBox::StandardButton prompt(QWidget* parent, QMessageBox::Icon icon, const QString& title,
        const QString& text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) override;
};

#endif
