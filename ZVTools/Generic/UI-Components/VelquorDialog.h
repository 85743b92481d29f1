// The program's message box: window-modal, with a two-part explanatory text.
#ifndef VELQUOR_VELQUORDIALOG_H
#define VELQUOR_VELQUORDIALOG_H

#include <QMessageBox>

class VelquorDialog : public QMessageBox {
public:
    VelquorDialog(QMessageBox::Icon icon, const QString& title, const QString& text, QWidget* parent,
        QMessageBox::StandardButtons buttons, const QString& informativeText, const QString& detailText,
        Qt::WindowFlags flags);
    // Titled with the application's name and showing the program's warning icon.
    VelquorDialog(const QString& text, const QString& informativeText, QWidget* parent,
        QMessageBox::StandardButtons buttons, const QString& detailText, Qt::WindowFlags flags);

private:
    void setTexts(const QString& informativeText, const QString& detailText);
};

#endif
