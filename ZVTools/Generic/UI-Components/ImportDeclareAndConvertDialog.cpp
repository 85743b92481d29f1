/*
 * Links two combo boxes: the standard the data is declared as, and the standards it can be
 * converted to from there. Each entry carries its standard's number as item data, and the results
 * are read from that, not from the text. setConvertChoices() rebuilds the second box from the
 * declared entry and the target whenever the first changes. Callers set the target, then the
 * choices, then the declared standard, and read the results after the dialog has run.
 */
#include "ImportDeclareAndConvertDialog.h"

#include <QApplication>

#include "CalibrationStandardTables.h"
#include "MainLog.h"
#include "VelquorImages.h"
#include "ui_ImportDeclareAndConvertDialog.h"

namespace {

// An empty box yields an invalid variant and so 0, the value the import step treats as no known
// standard.
int itemStandard(const QVariant& data)
{
    bool ok = false;
    const int value = data.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

ImportDeclareAndConvertDialog::ImportDeclareAndConvertDialog()
    : QDialog(QApplication::activeWindow(), Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
    , ui(new Ui::ImportDeclareAndConvertDialog)
    , m_declareLabelText(tr("Declare as calibration:"))
    , m_inputLabelFormat(tr("%1:"))
{
    ensureVelquorImages();
    ui->setupUi(this);
    ui->_promptLbl->setText(QString());
    // Only the bare pattern; setDialogMode() has to run before the dialog is shown to put in a
    // real label.
    ui->_inputLbl->setText(m_inputLabelFormat);
}

ImportDeclareAndConvertDialog::~ImportDeclareAndConvertDialog()
{
    delete ui;
}

void ImportDeclareAndConvertDialog::setPrompt(const QString& prompt)
{
    ui->_promptLbl->setText(prompt);
}

// Mode 1 shows the import box and names the input; any other value hides that box and turns the
// label into the declare question. The hidden box is still filled.
void ImportDeclareAndConvertDialog::setDialogMode(int mode, const QString& inputName)
{
    const bool importMode = mode == 1;
    ui->_importAsLbl->setVisible(importMode);
    ui->_importAsCbx->setVisible(importMode);
    ui->_inputLbl->setText(importMode ? m_inputLabelFormat.arg(inputName) : m_declareLabelText);
    setWindowTitle(importMode ? tr("Import and Convert Measurements") : tr("Declare and Convert Measurements"));
}

void ImportDeclareAndConvertDialog::setDeclareChoices(const QMap<int, QString>& choices)
{
    ui->_declareAsCbx->clear();
    // QMap iterates by ascending key, so the entries are ordered by standard number and the lowest
    // one is current at first.
    for (auto it = choices.constBegin(); it != choices.constEnd(); ++it)
        ui->_declareAsCbx->addItem(it.value(), it.key());
    setConvertChoices(0);
}

void ImportDeclareAndConvertDialog::setDeclaredStandard(int standard)
{
    m_declaredStandard = standard;
    const int index = ui->_declareAsCbx->findData(standard);
    // A standard that is not offered leaves the current selection and its conversions alone.
    if (index < 0)
        return;
    ui->_declareAsCbx->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated, so the conversions must be rebuilt by hand here.
    setConvertChoices(index);
}

// Does not rebuild the conversion list, so call it before the choices are set.
void ImportDeclareAndConvertDialog::setTargetStandard(int standard)
{
    m_targetStandard = standard;
}

int ImportDeclareAndConvertDialog::declaredStandard() const
{
    return itemStandard(ui->_declareAsCbx->currentData());
}

int ImportDeclareAndConvertDialog::importStandard() const
{
    return itemStandard(ui->_importAsCbx->currentData());
}

void ImportDeclareAndConvertDialog::setConvertChoices(int index)
{
    const int from = itemStandard(ui->_declareAsCbx->itemData(index));
    // Only logged: the lookup still runs, and without a table the import box ends up empty.
    if (from == -1 || m_targetStandard == -1) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("ImportDeclareAndConvertDialog::setConvertChoices(): Calibration conversion not defined: "
                           "from=%1, to=%2.")
                .arg(from)
                .arg(m_targetStandard));
    }
    const QMap<int, QMap<int, QString>>* table = CalibrationStandardTables::conversionChoices(from, m_targetStandard);
    const QMap<int, QString> offered = table ? table->value(from) : QMap<int, QString>();
    ui->_importAsCbx->clear();
    for (auto it = offered.constBegin(); it != offered.constEnd(); ++it)
        ui->_importAsCbx->addItem(it.value(), it.key());
    const int target = ui->_importAsCbx->findData(m_targetStandard);
    // Preselects the wanted target when it can be reached; otherwise the first offered standard
    // stays current.
    if (target >= 0)
        ui->_importAsCbx->setCurrentIndex(target);
}

// Connected by its name through setupUi(). The double underscore belongs to the object name
// _declareAsCbx, so renaming either one breaks the link without a build error.
void ImportDeclareAndConvertDialog::on__declareAsCbx_activated(int idx)
{
    setConvertChoices(idx);
}

QComboBox* ImportDeclareAndConvertDialog::declareBox() const
{
    return ui->_declareAsCbx;
}

QComboBox* ImportDeclareAndConvertDialog::importBox() const
{
    return ui->_importAsCbx;
}

QLabel* ImportDeclareAndConvertDialog::promptLabel() const
{
    return ui->_promptLbl;
}

QLabel* ImportDeclareAndConvertDialog::inputLabel() const
{
    return ui->_inputLbl;
}

QLabel* ImportDeclareAndConvertDialog::importLabel() const
{
    return ui->_importAsLbl;
}
