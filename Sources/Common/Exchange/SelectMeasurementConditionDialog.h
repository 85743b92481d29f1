// Asks which measurement condition imported data was measured in, when the file does not say.
// OK is the only button; closing the dialog any other way also keeps the current choice.
#ifndef VELQUOR_SELECTMEASUREMENTCONDITIONDIALOG_H
#define VELQUOR_SELECTMEASUREMENTCONDITIONDIALOG_H

#include <QDialog>

#include <memory>

namespace Ui {
class SelectMeasurementConditionDialog;
}

class SelectMeasurementConditionDialog : public QDialog {
    Q_OBJECT
public:
    // Parented to the application's active window.
    SelectMeasurementConditionDialog();
    ~SelectMeasurementConditionDialog() override;

    // eIlluminationMode: 0 (M0), 1 (M1) or 2 (M2).
    int measurementCondition() const { return m_measurementCondition; }

private slots:
    void on__M0Button_toggled(bool checked);
    void on__M1Button_toggled(bool checked);
    void on__M2Button_toggled(bool checked);

private:
    std::unique_ptr<Ui::SelectMeasurementConditionDialog> m_ui;
    int m_measurementCondition = 0;
};

// Runs the dialog through the prompt service, over the callers' wait cursor lifted; the chosen
// condition. The reading pages install it as CGATSFile's measurement-condition question.
int askMeasurementConditionInDialog();

#endif
