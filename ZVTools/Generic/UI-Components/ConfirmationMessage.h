// A message with a box such as "Do not show again.": once ticked, the answer is kept in the native
// settings under the message's text and later runs of the same message return it at once.
#ifndef VELQUOR_CONFIRMATIONMESSAGE_H
#define VELQUOR_CONFIRMATIONMESSAGE_H

#include "VelquorDialog.h"

class QCheckBox;

class ConfirmationMessage : public VelquorDialog {
    Q_OBJECT

public:
    ConfirmationMessage(QMessageBox::Icon icon, const QString& title, const QString& text, const QString& checkText,
        QMessageBox::StandardButtons buttons, QWidget* parent);
    ConfirmationMessage(
        const QString& text, const QString& informativeText, QWidget* parent, QMessageBox::StandardButtons buttons);

    // True while no answer is stored.
    bool isShownAgain() const;
    // The stored answer at once, else the dialog's.
    int exec() override;
    void done(int result) override;

    QCheckBox* checkBox() const { return m_checkBox; }
    // The answer stored under this message's text; -1 when there is none.
    int storedAnswer() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Sized now, the box is kept wholly on its screen: past the screen's edge it is never painted.
    void showEvent(QShowEvent* event) override;

private slots:
    void storeAnswer(int result);

private:
    void createCheckBox(const QString& text);

    QString m_key;
    QCheckBox* m_checkBox = nullptr;
};

#endif
