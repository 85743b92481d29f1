// Every modal message box of the program goes through the one prompt service, so that tests can
// answer them.
#ifndef VELQUOR_PROMPTSERVICE_H
#define VELQUOR_PROMPTSERVICE_H

#include <QMessageBox>
#include <QString>

class QWidget;

class PromptService {
public:
    virtual ~PromptService() = default;

    // Shows a modal box and returns the button that closed it.
    virtual QMessageBox::StandardButton prompt(QWidget* parent, QMessageBox::Icon icon, const QString& title,
        const QString& text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
        = 0;

    // The service in use: the one set last, else the message-box service.
    static PromptService* instance();
    // Not taken over; null puts the message-box service back.
    static void setInstance(PromptService* service);

    static QMessageBox::StandardButton information(QWidget* parent, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
};

// Shows real message boxes.
class MessageBoxPromptService : public PromptService {
public:
    QMessageBox::StandardButton prompt(QWidget* parent, QMessageBox::Icon icon, const QString& title,
        const QString& text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) override;
};

#endif
