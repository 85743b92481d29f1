/*
 * Shows the pass or fail verdict and lets the user choose the colour-difference type, observer
 * angle and illuminant. Choices travel as item data: a box change calls its slot, which emits the
 * value for receivers to act on. The lists are filled with signals blocked, so filling announces
 * nothing; the difference type is sent whenever the selector is shown.
 */
#include "CriteriaWidgets.h"

#include <QIcon>
#include <QShowEvent>

#include "OptionNameTables.h"
#include "VelquorSettings.h"
#include "ui_CriteriaPassFailForm.h"
#include "ui_CriteriaSelectorForm.h"

namespace {

int itemInt(const QVariant& data)
{
    // Data that is missing or not a number becomes 0.
    bool ok = false;
    const int value = data.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

CriteriaPassFailWidget::CriteriaPassFailWidget(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CriteriaPassFailForm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("CriteriaPassFailWidget"));
}

CriteriaPassFailWidget::~CriteriaPassFailWidget() = default;

QString CriteriaPassFailWidget::resultText() const
{
    return ui->_resultsPassFailValLabel->text();
}

bool CriteriaPassFailWidget::hasMark() const
{
    // onClearCriteriaResult leaves the label without a pixmap, so this is true only while a result
    // icon is set.
    return !ui->_resultsPassFailTestLbl->pixmap(Qt::ReturnByValue).isNull();
}

void CriteriaPassFailWidget::onSetCriteriaResult(bool pass)
{
    ui->_resultsPassFailValLabel->setText(pass ? tr("PASS") : tr("FAIL"));
    ui->_resultsPassFailTestLbl->setPixmap(
        QPixmap(pass ? QStringLiteral(":/q5g2style/printerqa/Passed-Icon-Large-29x29.png")
                     : QStringLiteral(":/q5g2style/printerqa/Failed-Icon-Large-29x29.png")));
}

void CriteriaPassFailWidget::onClearCriteriaResult()
{
    ui->_resultsPassFailValLabel->setText(tr("N/A"));
    ui->_resultsPassFailTestLbl->clear();
}

CriteriaSelectorWidget::CriteriaSelectorWidget(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CriteriaSelectorForm>())
{
    // Registers the enum by name, so that it can travel in a QVariant and through queued signals.
    qRegisterMetaType<eDeltaEType>("eDeltaEType");
    ui->setupUi(this);
    setObjectName(QStringLiteral("CriteriaSelectorWidget"));
    fillDeltaETypeList();
    // Filled silently: the starting observer and illuminant are the receivers' own (2, D50).
    {
        // setupUi has already connected the slots by name, and the first item added to an empty
        // box changes its index. Unblocked, that would emit from within the constructor.
        const QSignalBlocker observer(ui->_observerComboBox);
        const QSignalBlocker illuminant(ui->_illuminantComboBox);
        ui->_observerComboBox->addItem(QStringLiteral("2"), 2);
        ui->_observerComboBox->addItem(QStringLiteral("10"), 10);
        ui->_observerComboBox->setCurrentIndex(0);
        ui->_illuminantComboBox->addItem(QStringLiteral("D50"), 0);
        // The data is what the signal carries, not the position: choosing this second entry sends
        // 2, not 1.
        ui->_illuminantComboBox->addItem(QStringLiteral("D65"), 2);
        ui->_illuminantComboBox->setCurrentIndex(0);
    }
}

CriteriaSelectorWidget::~CriteriaSelectorWidget() = default;

eDeltaEType CriteriaSelectorWidget::presetFromText(const QString& text)
{
    // The first match wins, so a text with both "2000" and "CMC" gives DeltaE2000. A text with
    // none of the four falls back to DeltaE2000 as well.
    if (text.contains(QLatin1String("2000")))
        return DeltaE2000;
    if (text.contains(QLatin1String("76")))
        return DeltaE1976;
    if (text.contains(QLatin1String("94")))
        return DeltaE1994;
    if (text.contains(QLatin1String("CMC")))
        return DeltaECMC;
    return DeltaE2000;
}

void CriteriaSelectorWidget::fillDeltaETypeList()
{
    QSettings* settings = VelquorSettings::instance();
    // Settled before the loop, which compares each key with it to find the entry to select. The
    // stored type counts only while the certification setting is on.
    deltaEType = DeltaE2000;
    if (settings->value(QStringLiteral("Japan Color Certification"), false).toBool())
        deltaEType
            = presetFromText(settings->value(QStringLiteral("DeltaE Type"), QStringLiteral("DeltaE 2000")).toString());
    // The preset is not changed by the inserts: they run with the box's signals blocked.
    const QSignalBlocker blocker(ui->_deltaECbx);
    ui->_deltaECbx->clear();
    for (auto it = deltaENames.cbegin(); it != deltaENames.cend(); ++it) {
        // Key 0 is not offered as a choice.
        if (it.key() == 0)
            continue;
        ui->_deltaECbx->addItem(it.value(), QVariant::fromValue(eDeltaEType(it.key())));
        // The entry just added is the last one, hence count() - 1.
        if (it.key() == deltaEType)
            ui->_deltaECbx->setCurrentIndex(ui->_deltaECbx->count() - 1);
    }
}

void CriteriaSelectorWidget::on__deltaECbx_currentIndexChanged(int index)
{
    // An index of -1 means that the box has no current item; the previous type is then kept.
    if (index < 0)
        return;
    const QVariant data = ui->_deltaECbx->itemData(index);
    // Stored before the signal goes out, so the next showEvent repeats the user's choice and not
    // the preset.
    deltaEType = data.canConvert<eDeltaEType>() ? data.value<eDeltaEType>() : eDeltaEType(itemInt(data));
    emit sgSetDeltaEType(deltaEType);
}

void CriteriaSelectorWidget::on__observerComboBox_currentIndexChanged(int index)
{
    if (index >= 0)
        emit sgSetObserverAngle(itemInt(ui->_observerComboBox->itemData(index)));
}

void CriteriaSelectorWidget::on__illuminantComboBox_currentIndexChanged(int index)
{
    if (index >= 0)
        emit sgSetIlluminant(itemInt(ui->_illuminantComboBox->itemData(index)));
}

void CriteriaSelectorWidget::on__dataAnalysisButton_clicked(bool checked)
{
    ui->_criteriaWidget->setVisible(checked);
    // The form's icon carries both states; the button's checked state picks one.
    ui->_dataAnalysisButton->setChecked(checked);
}

void CriteriaSelectorWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Sent on each show, because the silent fill told receivers nothing of the preset. Observer
    // and illuminant are not repeated here.
    emit sgSetDeltaEType(deltaEType);
}
