// The modal chooser in which the user settles a measurement-condition mismatch between two data
// sets. It knows only texts and positions; the active workflow fills it and reads the picks back.
#ifndef VELQUOR_RESOLVEMISMATCHDIALOG_H
#define VELQUOR_RESOLVEMISMATCHDIALOG_H

#include <QDialog>
#include <QStringList>

#include <memory>

class QComboBox;
class QLabel;

namespace Ui {
class ResolveMismatchDlg;
}

class ResolveMismatchDialog : public QDialog {
    Q_OBJECT
public:
    explicit ResolveMismatchDialog(QWidget* parent = nullptr);
    ~ResolveMismatchDialog() override;

    void setMessage(const QString& text);
    void setAdvice(const QString& text);
    // choice 1 is data set A, choice 2 data set B.
    void setLabel(int choice, const QString& text);
    void loadChoices(int choice, const QStringList& entries);
    // Only for a choice of two or more entries; -1 leaves none chosen. Shows Cancel.
    void setCurrentChoice(int choice, int position);
    // 0 for a single entry, else the chosen position or -1.
    int currentChoice(int choice) const;

    // The widgets by choice, for the code that reads them back.
    QComboBox* choiceBox(int choice) const;
    QLabel* singleChoiceLabel(int choice) const;
    bool isCancelShown() const;

private slots:
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    int entryCount(int choice) const;

    std::unique_ptr<Ui::ResolveMismatchDlg> m_ui;
    int m_countA = 0;
    int m_countB = 0;
};

#endif
