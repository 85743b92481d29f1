// Asks the user to pick one entry of a list.
#ifndef VELQUOR_COMBOPICKERDIALOG_H
#define VELQUOR_COMBOPICKERDIALOG_H

#include <QDialog>
#include <QStringList>

namespace Ui {
class ComboPickerDlg;
}
class QComboBox;
class QLabel;

class ComboPickerDialog : public QDialog {
    Q_OBJECT

public:
    explicit ComboPickerDialog(QWidget* parent = nullptr);
    ~ComboPickerDialog() override;

    void setLabelText(const QString& text);
    void addItems(const QStringList& items);
    // -1 when the list is empty.
    int currentIndex() const;

    QComboBox* choiceBox() const;
    QLabel* promptLabel() const;

private:
    Ui::ComboPickerDlg* ui;
};

#endif
