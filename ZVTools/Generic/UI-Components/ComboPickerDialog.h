// A modal choice of one entry of a list: a prompt, a combo box, Ok and Cancel.
#ifndef VELQUOR_COMBOPICKERDIALOG_H
#define VELQUOR_COMBOPICKERDIALOG_H

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class ComboPickerDlg;
}

class ComboPickerDialog : public QDialog {
    Q_OBJECT
public:
    explicit ComboPickerDialog(QWidget* parent = nullptr);
    ~ComboPickerDialog() override;

    void setLabelText(const QString& text);
    // After any entries already there.
    void addItems(const QStringList& items);
    // -1 when the list is empty.
    int currentIndex() const;

private:
    std::unique_ptr<Ui::ComboPickerDlg> m_ui;
};

#endif
