// Asks which calibration standard imported measurements are in (declare mode) or confirms it and
// chooses the standard they are converted to on import (import-and-convert mode).
#ifndef VELQUOR_IMPORTDECLAREANDCONVERTDIALOG_H
#define VELQUOR_IMPORTDECLAREANDCONVERTDIALOG_H

#include <QDialog>
#include <QMap>

namespace Ui {
class ImportDeclareAndConvertDialog;
}
class QComboBox;
class QLabel;

class ImportDeclareAndConvertDialog : public QDialog {
    Q_OBJECT

public:
    ImportDeclareAndConvertDialog();
    ~ImportDeclareAndConvertDialog() override;

    void setPrompt(const QString& prompt);
    // 1: import and convert, with the name of what is imported; anything else: declare.
    void setDialogMode(int mode, const QString& inputName);
    void setDeclareChoices(const QMap<int, QString>& choices);
    void setDeclaredStandard(int standard);
    void setTargetStandard(int standard);
    int declaredStandard() const;
    int importStandard() const;
    void setConvertChoices(int index);

    QComboBox* declareBox() const;
    QComboBox* importBox() const;
    QLabel* promptLabel() const;
    QLabel* inputLabel() const;
    QLabel* importLabel() const;

private slots:
    void on__declareAsCbx_activated(int idx);

private:
    Ui::ImportDeclareAndConvertDialog* ui;
    QString m_declareLabelText;
    QString m_inputLabelFormat;
    int m_declaredStandard = -1;
    int m_targetStandard = -1;
};

#endif
