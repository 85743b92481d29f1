/*
 * Shows the illumination condition and the calibration standard of measurements, each with a
 * warning area. Setters store their values in members, and the onUpdateWidget of each class then
 * works out what is visible from those members. In both classes -1 stands for a value not yet
 * known. The illumination box reports a choice made by the user, while selections made by code
 * stay silent.
 */
#include "ConditionWidgets.h"

#include <QStringList>

#include "IlluminationConditionNames.h"
#include "TestChartInfo.h"
#include "ui_IlluminationConditionWidget.h"
#include "ui_MeasurementConditionWidget.h"

IlluminationConditionWidget::IlluminationConditionWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::IlluminationConditionWidget>())
    , m_names(IlluminationConditionNames::getInstance().names(IlluminationConditionNames::LongNames))
{
    m_ui->setupUi(this);
}

// Defined here because the unique_ptr needs the complete form class, which the header just
// declares.
IlluminationConditionWidget::~IlluminationConditionWidget() = default;

void IlluminationConditionWidget::setMeasurementConditions(const ZVCT::IlluminationModeList& modes)
{
    m_modes = modes;
    m_ui->_dualConditionCbx->clear();
    // Each item carries its mode as data, so later lookups go by mode and do not depend on the
    // position in the box.
    for (eIlluminationMode mode : m_modes)
        m_ui->_dualConditionCbx->addItem(m_names.value(int(mode)), int(mode));
    onUpdateWidget();
}

void IlluminationConditionWidget::showUnknownCondition()
{
    // Touches the display alone: the stored modes and warning stay, and the next onUpdateWidget
    // brings them back.
    m_ui->_singleConditionLbl->setText(tr("?"));
    m_ui->_singleConditionLbl->setVisible(true);
    m_ui->_dualConditionCbx->setVisible(false);
    m_ui->illumWarningWidget->setVisible(false);
    m_ui->gridWidget->setVisible(false);
}

void IlluminationConditionWidget::showConditionsToMeasure(const ZVCT::IlluminationModeList& modes)
{
    // Modes and warning are dropped here, so nothing from an earlier measurement can return with a
    // later refresh.
    m_modes.clear();
    m_warning.clear();
    QStringList names;
    const QMap<int, QString>& shortNames
        = IlluminationConditionNames::getInstance().names(IlluminationConditionNames::ShortNames);
    for (eIlluminationMode mode : modes)
        names << shortNames.value(int(mode), tr("?"));
    // Hides the box and the warning and sets "?", which stays when modes is empty. One mode then
    // replaces it with its long name, two with both short names joined by a comma.
    showUnknownCondition();
    if (modes.size() == 1)
        m_ui->_singleConditionLbl->setText(m_names.value(int(modes.first()), tr("?")));
    else if (!modes.isEmpty())
        m_ui->_singleConditionLbl->setText(names.join(QStringLiteral(", ")));
}

void IlluminationConditionWidget::setMeasurementConditionSelection(eIlluminationMode mode)
{
    m_selected = int(mode);
    // A mode the box does not hold gives index -1, which leaves the box without a current item
    // while m_selected keeps the mode.
    m_ui->_dualConditionCbx->setCurrentIndex(m_ui->_dualConditionCbx->findData(m_selected));
}

void IlluminationConditionWidget::setWarning(
    const QString& message, const QString& labelA, const QString& valueA, const QString& labelB, const QString& valueB)
{
    m_warning = message;
    m_labelA = labelA;
    m_valueA = valueA;
    m_labelB = labelB;
    m_valueB = valueB;
    onUpdateWidget();
}

void IlluminationConditionWidget::clearWarning()
{
    // Only the message is emptied. It alone decides whether the warning shows, so the old labels
    // and values can stay.
    m_warning = QString();
    onUpdateWidget();
}

void IlluminationConditionWidget::onUpdateWidget()
{
    const int n = m_modes.size();
    // Fewer than two modes need no choice and use the label. An empty list looks up -1, and a mode
    // without a long name shows the error text.
    if (n < 2) {
        const int shown = n == 0 ? -1 : int(m_modes.first());
        m_ui->_singleConditionLbl->setText(m_names.contains(shown) ? m_names.value(shown) : tr("<error>"));
    } else {
        // With no selection so far the first mode is taken, without a signal. A single mode leaves
        // m_selected at -1.
        if (m_selected == -1)
            m_selected = int(m_modes.first());
        m_ui->_dualConditionCbx->setCurrentIndex(m_ui->_dualConditionCbx->findData(m_selected));
    }
    m_ui->_singleConditionLbl->setVisible(n < 2);
    m_ui->_dualConditionCbx->setVisible(n >= 2);
    // A warning set before there are any modes stays stored and appears once
    // setMeasurementConditions supplies one.
    const bool warning = n >= 1 && !m_warning.isEmpty();
    m_ui->illumWarningWidget->setVisible(warning);
    m_ui->gridWidget->setVisible(warning);
    if (warning) {
        m_ui->illuminationReasonLbl->setText(m_warning);
        m_ui->labelA->setText(m_labelA);
        m_ui->valueA->setText(m_valueA);
        m_ui->labelB->setText(m_labelB);
        m_ui->valueB->setText(m_valueB);
    }
}

// Connected through its name by setupUi, so it must match the box's object name. Qt sends
// activated for user actions only, which keeps setCurrentIndex calls from being announced.
void IlluminationConditionWidget::on__dualConditionCbx_activated(int index)
{
    const QVariant data = m_ui->_dualConditionCbx->itemData(index);
    if (!data.isValid())
        return;
    m_selected = data.toInt();
    emit sgActiveIllumination(eIlluminationMode(m_selected));
}

MeasurementConditionWidget::MeasurementConditionWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::MeasurementConditionWidget>())
{
    m_ui->setupUi(this);
    resetDisplay();
}

MeasurementConditionWidget::~MeasurementConditionWidget() = default;

QString MeasurementConditionWidget::longName(int standard) const
{
    const QMap<int, QString>* names = CalibrationStandardTables::instance()->calibrationStandardNames(
        CalibrationStandardTables::UserInterfaceNames);
    return names ? names->value(standard) : QString();
}

void MeasurementConditionWidget::setTestChartInfo(const TestChartInfo& chart)
{
    m_measurement = int(chart.calibrationStandard());
    m_reference = int(chart.defaultCalibrationStandard());
    m_hasData = chart.hasAnyMeasurement();
    // The reference's name is preferred; the measurement's stands in when the reference is -1.
    // Without measured patches neither is shown.
    if (m_hasData)
        m_ui->_calibrationLbl->setText(longName(m_reference != -1 ? m_reference : m_measurement));
    else
        m_ui->_calibrationLbl->setText(tr("?"));
    onUpdateWidget();
}

void MeasurementConditionWidget::showStandard(int given)
{
    // Once the display is fixed the given standard is ignored. With the reference chosen, a new
    // measurement standard leaves the reference's name on the label; without a fixed choice the
    // last standard set is shown.
    const int shown = m_fixedDisplay ? (m_showMeasurement ? m_measurement : m_reference) : given;
    const QMap<int, QString>* names = CalibrationStandardTables::instance()->calibrationStandardNames(
        CalibrationStandardTables::UserInterfaceNames);
    m_ui->_calibrationLbl->setText(names && names->contains(shown) ? names->value(shown) : tr("?"));
}

void MeasurementConditionWidget::setMeasurementCalibration(eDeviceCalibrationStandard standard)
{
    // Stored before showStandard, which reads the member and not its argument when the display is
    // fixed.
    m_measurement = int(standard);
    showStandard(m_measurement);
    m_hasData = true;
    onUpdateWidget();
}

void MeasurementConditionWidget::setReferenceCalibration(eDeviceCalibrationStandard standard)
{
    m_reference = int(standard);
    showStandard(m_reference);
    m_hasData = true;
    onUpdateWidget();
}

void MeasurementConditionWidget::setDisplayedCalibration(int which)
{
    if (which != 0 && which != 1)
        return;
    // The label changes with the next calibration setter, not here. Nothing in this class clears
    // the flag again.
    m_fixedDisplay = true;
    m_showMeasurement = which == 0;
}

void MeasurementConditionWidget::resetDisplay()
{
    // Resets the label and the two role words used in the mismatch text. The stored standards, the
    // data flag and the display choice are kept.
    m_ui->_calibrationLbl->setText(tr("?"));
    m_measurementRole = tr("measurement");
    m_referenceRole = tr("reference");
}

void MeasurementConditionWidget::onUpdateWidget()
{
    // Both standards must be known and differ, with data present and the check enabled.
    // Measurement 1 against reference 2 shows the note; reference -1 hides it.
    const bool mismatch
        = m_reference != -1 && m_measurement != -1 && m_mismatchCheck && m_reference != m_measurement && m_hasData;
    m_ui->calibrationMatchWidget->setVisible(mismatch);
    if (mismatch)
        m_ui->_reasonLbl->setText(
            tr("Calibration Mismatch.\n\nThe %1 calibration (%2) is different from the %3 calibration (%4).\n")
                .arg(m_measurementRole, longName(m_measurement), m_referenceRole, longName(m_reference)));
}
