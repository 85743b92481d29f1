#include "ImportDeclareAndConvertDialog.h"

#include <QApplication>

#include "CalibrationStandardTables.h"
#include "Customization.h"
#include "Logger.h"
#include "ui_ImportDeclareAndConvertDialog.h"

// The images of a static library are registered by hand, once, before the first form needs them.
static void initGenericUIResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(GenericUI);
        return true;
    }();
    (void)done;
}

ImportDeclareAndConvertDialog::ImportDeclareAndConvertDialog()
    : QDialog(QApplication::activeWindow(), Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
    , m_ui(new Ui::ImportDeclareAndConvertDialog)
    , m_declareLabelText(tr("Declare as calibration:"))
    , m_inputLabelFormat(tr("%1:"))
{
    initGenericUIResources();
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ImportDeclareAndConvertDialog"));
    m_ui->setupUi(this);
    m_ui->_promptLbl->clear();
    m_ui->_inputLbl->setText(m_inputLabelFormat);
}

ImportDeclareAndConvertDialog::~ImportDeclareAndConvertDialog() = default;

void ImportDeclareAndConvertDialog::setPrompt(const QString& text)
{
    m_ui->_promptLbl->setText(text);
}

void ImportDeclareAndConvertDialog::setDialogMode(int mode, const QString& inputName)
{
    const bool importing = mode == 1;
    m_ui->_importAsLbl->setVisible(importing);
    m_ui->_importAsCbx->setVisible(importing);
    m_ui->_inputLbl->setText(importing ? m_inputLabelFormat.arg(inputName) : m_declareLabelText);
    setWindowTitle(importing ? tr("Import and Convert Measurements") : tr("Declare and Convert Measurements"));
}

void ImportDeclareAndConvertDialog::setDeclareChoices(const QMap<int, QString>& choices)
{
    m_ui->_declareAsCbx->clear();
    for (auto it = choices.cbegin(); it != choices.cend(); ++it)
        m_ui->_declareAsCbx->addItem(it.value(), it.key());
    setConvertChoices(0);
}

void ImportDeclareAndConvertDialog::setDeclaredStandard(int standard)
{
    m_declaredStandard = standard;
    const int index = m_ui->_declareAsCbx->findData(standard);
    if (index < 0)
        return;
    m_ui->_declareAsCbx->setCurrentIndex(index);
    setConvertChoices(index);
}

void ImportDeclareAndConvertDialog::setTargetStandard(int standard)
{
    m_targetStandard = standard;
}

namespace {
int standardOf(const QComboBox* box, int index)
{
    bool ok = false;
    const int value = box->itemData(index).toInt(&ok);
    return ok ? value : 0;
}
} // namespace

int ImportDeclareAndConvertDialog::declaredStandard() const
{
    return standardOf(m_ui->_declareAsCbx, m_ui->_declareAsCbx->currentIndex());
}

int ImportDeclareAndConvertDialog::importStandard() const
{
    return standardOf(m_ui->_importAsCbx, m_ui->_importAsCbx->currentIndex());
}

void ImportDeclareAndConvertDialog::setConvertChoices(int index)
{
    const int from = standardOf(m_ui->_declareAsCbx, index);
    if (from == -1 || m_targetStandard == -1)
        Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("Logger.txt"))
            ->error(VELQUOR_LOCATION,
                QStringLiteral("ImportDeclareAndConvertDialog::setConvertChoices(): Calibration conversion not "
                               "defined: from=%1, to=%2.")
                    .arg(from)
                    .arg(m_targetStandard));
    const QMap<int, QMap<int, QString>>* table = CalibrationStandardTables::conversionChoices(from, m_targetStandard);
    const QMap<int, QString> offered = table ? table->value(from) : QMap<int, QString>();
    m_ui->_importAsCbx->clear();
    for (auto it = offered.cbegin(); it != offered.cend(); ++it)
        m_ui->_importAsCbx->addItem(it.value(), it.key());
    const int target = m_ui->_importAsCbx->findData(m_targetStandard);
    if (target >= 0)
        m_ui->_importAsCbx->setCurrentIndex(target);
}

QComboBox* ImportDeclareAndConvertDialog::declareBox() const
{
    return m_ui->_declareAsCbx;
}

QComboBox* ImportDeclareAndConvertDialog::importBox() const
{
    return m_ui->_importAsCbx;
}

void ImportDeclareAndConvertDialog::on__declareAsCbx_activated(int idx)
{
    setConvertChoices(idx);
}
