// Every line of text the user types into a modal input box comes through the one text-input
// service, so that tests can type it.
#ifndef VELQUOR_TEXTINPUTSERVICE_H
#define VELQUOR_TEXTINPUTSERVICE_H

#include <QLineEdit>
#include <QString>

class QWidget;

class TextInputService {
public:
    virtual ~TextInputService() = default;
    // The typed text, or empty when the box was cancelled.
    virtual QString text(
        QWidget* parent, const QString& title, const QString& label, QLineEdit::EchoMode echo, const QString& initial)
        = 0;

    // The service in use: the one set last, else the input-box service.
    static TextInputService* instance();
    // Not taken over; null puts the input-box service back.
    static void setInstance(TextInputService* service);
    static QString getText(QWidget* parent, const QString& title, const QString& label,
        QLineEdit::EchoMode echo = QLineEdit::Normal, const QString& initial = QString())
    {
        return instance()->text(parent, title, label, echo, initial);
    }
};

// Shows real input boxes.
class InputDialogTextService : public TextInputService {
public:
    QString text(QWidget* parent, const QString& title, const QString& label, QLineEdit::EchoMode echo,
        const QString& initial) override;
};

#endif
