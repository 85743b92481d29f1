// Asks the calibration standard of imported spectral data: declared where the data carry none,
// confirmed and converted on import otherwise. Only the conversions the program supports for the
// declared standard are offered, the recommended one marked.
#ifndef VELQUOR_IMPORTDECLAREANDCONVERTDIALOG_H
#define VELQUOR_IMPORTDECLAREANDCONVERTDIALOG_H

#include <QDialog>
#include <QMap>
#include <QString>

#include <memory>

namespace Ui {
class ImportDeclareAndConvertDialog;
}
class QComboBox;

class ImportDeclareAndConvertDialog : public QDialog {
    Q_OBJECT
public:
    // Parented to the active window.
    ImportDeclareAndConvertDialog();
    ~ImportDeclareAndConvertDialog() override;

    void setPrompt(const QString& text);
    // 1 import and convert, with the name of what is imported; anything else declare mode.
    void setDialogMode(int mode, const QString& inputName);
    void setDeclareChoices(const QMap<int, QString>& choices);
    void setDeclaredStandard(int standard);
    // Takes effect when the import choices are filled again.
    void setTargetStandard(int standard);
    // The standards of the current entries; 0 when a box is empty.
    int declaredStandard() const;
    int importStandard() const;
    // Refills the import choices for the declared standard at index of the declare box.
    void setConvertChoices(int index);

    // For tests and callers that answer without a user.
    QComboBox* declareBox() const;
    QComboBox* importBox() const;

private slots:
    void on__declareAsCbx_activated(int idx);

private:
    std::unique_ptr<Ui::ImportDeclareAndConvertDialog> m_ui;
    QString m_declareLabelText;
    QString m_inputLabelFormat;
    int m_declaredStandard = -1;
    int m_targetStandard = -1;
};

#endif
