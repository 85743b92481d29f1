/*
 * Keeps one float in step with a slider, a text field and two arrow buttons. updateControls() is
 * the meeting point: it clamps m_value to the limits, then redraws every control from it. The
 * property setters stop there and emit nothing, while a change made by the user also emits
 * dataChanged. The slider holds integers, the value times ten to the number of decimals. A slider
 * step is taken over at once, whereas a drag only changes the shown text until the handle is
 * released.
 */
#include "BrenloStyleSliderWidget.h"

#include <QAbstractSlider>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QToolTip>
#include <QtMath>

#include <cmath>

#include "TypedNumber.h"
#include "VelquorImages.h"
#include "ui_BrenloStyleSliderWidget.h"

BrenloStyleSliderWidget::BrenloStyleSliderWidget(QWidget* parent)
    : QWidget(parent)
{
    ensureVelquorImages();
    ui = new Ui::BrenloStyleSliderWidget;
    ui->setupUi(this);
    updateControls();
    m_sliderActionPending = false;
    ui->lineEdit->setAttribute(Qt::WA_MacShowFocusRect, false);
    setFocusPolicy(Qt::TabFocus);
    // The widget has no focus of its own: the text field takes it, and the keys the field ignores,
    // such as Up and Down, come back to keyPressEvent().
    setFocusProxy(ui->lineEdit);
}

BrenloStyleSliderWidget::~BrenloStyleSliderWidget()
{
    delete ui;
}

// With the zero rule on, the lowest position stands for 0. With a lower limit of 49, a stored 49
// reads as 0 and a stored 50 as 50.
float BrenloStyleSliderWidget::data() const
{
    if (m_useZeroValueAsFirstValue && m_value == m_lowerLimit)
        return 0.0f;
    return m_value;
}

// Set the limits first: the value is clamped at once and the excess is lost. With an upper limit
// of 100, setData(200) stores 100, and raising the limit later does not bring 200 back.
void BrenloStyleSliderWidget::setData(float value)
{
    m_value = value;
    updateControls();
}

void BrenloStyleSliderWidget::setUpperLimit(float limit)
{
    m_upperLimit = limit;
    updateControls();
}

void BrenloStyleSliderWidget::setLowerLimit(float limit)
{
    m_lowerLimit = limit;
    updateControls();
}

void BrenloStyleSliderWidget::setNumDecimal(int decimals)
{
    m_numDecimal = decimals;
    updateControls();
}

void BrenloStyleSliderWidget::setUseZeroValueAsFirstValue(bool use)
{
    m_useZeroValueAsFirstValue = use;
    updateControls();
}

void BrenloStyleSliderWidget::setUseText(bool use)
{
    m_useText = use;
    // Names are chosen by slider, arrows or keys and cannot be typed.
    ui->lineEdit->setReadOnly(use);
}

// Only stores the names. The field keeps its old text until the next showValue(), so set the list
// before the value.
void BrenloStyleSliderWidget::setTextList(const QStringList& names)
{
    m_textList = names;
}

QSlider* BrenloStyleSliderWidget::slider() const
{
    return ui->horizontalSlider;
}

QLineEdit* BrenloStyleSliderWidget::textField() const
{
    return ui->lineEdit;
}

QPushButton* BrenloStyleSliderWidget::upButton() const
{
    return ui->btnUp;
}

QPushButton* BrenloStyleSliderWidget::downButton() const
{
    return ui->btnDown;
}

// Slider positions per unit, and the inverse of one step: two decimals give 100, so 12.34 sits at
// position 1234 and an arrow moves by 0.01.
double BrenloStyleSliderWidget::scale() const
{
    return std::pow(10.0, m_numDecimal);
}

std::optional<float> BrenloStyleSliderWidget::textValue() const
{
    const std::optional<double> value = readTypedNumber(ui->lineEdit->text());
    if (!value)
        return std::nullopt;
    return float(*value);
}

void BrenloStyleSliderWidget::updateControls()
{
    if (m_value >= m_upperLimit)
        m_value = m_upperLimit;
    // Under the zero rule the lower limit itself means 0, so a value that is too low but not 0
    // lands one above it. With a lower limit of 49, 20 becomes 50, while 0 becomes 49 and is shown
    // as 0.
    if (m_lowerLimit > m_value)
        m_value = (m_useZeroValueAsFirstValue && m_value != 0.0f) ? m_lowerLimit + 1.0f : m_lowerLimit;
    ui->btnUp->setEnabled(!qFuzzyCompare(m_value, m_upperLimit));
    ui->btnDown->setEnabled(!qFuzzyCompare(m_value, m_lowerLimit));
    if (m_numDecimal == 0)
        ui->horizontalSlider->setPageStep(1);
    const double s = scale();
    // The slider's own signals would feed its position back as a user change.
    {
        const QSignalBlocker blocker(ui->horizontalSlider);
        ui->horizontalSlider->setRange(qRound(m_lowerLimit * s), qRound(m_upperLimit * s));
        ui->horizontalSlider->setValue(qRound(m_value * s));
    }
    if (m_useZeroValueAsFirstValue && m_value == m_lowerLimit)
        showValue(0.0f);
    else
        showValue(m_value);
}

// In text mode the value is cut to an integer and used as an index into the names; an index
// outside the list shows "invalid" instead of reading past it.
void BrenloStyleSliderWidget::showValue(float value)
{
    if (m_useText) {
        const int index = int(value);
        ui->lineEdit->setText(index >= 0 && index < m_textList.size() ? m_textList.at(index) : tr("invalid"));
        return;
    }
    QString text = QString::number(value, 'f', m_numDecimal);
    // QString::number writes a point whatever the locale, so 12.5 becomes 12,5 where a comma is
    // used.
    text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    ui->lineEdit->setText(text);
}

// Clamping comes before the signal, so listeners receive a value within the limits.
void BrenloStyleSliderWidget::userChanged()
{
    updateControls();
    emit dataChanged(m_value);
}

void BrenloStyleSliderWidget::setFocus()
{
    ui->lineEdit->setFocus(Qt::OtherFocusReason);
    ui->lineEdit->selectAll();
}

void BrenloStyleSliderWidget::on_btnUp_clicked()
{
    m_value = float(double(m_value) + 1.0 / scale());
    userChanged();
}

void BrenloStyleSliderWidget::on_btnDown_clicked()
{
    m_value = float(double(m_value) - 1.0 / scale());
    userChanged();
}

// Qt emits actionTriggered before the slider's value changes. Marking a single or page step here
// lets on_horizontalSlider_valueChanged() tell it from a drag, which falls to the default case.
void BrenloStyleSliderWidget::on_horizontalSlider_actionTriggered(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepAdd:
    case QAbstractSlider::SliderPageStepSub:
        m_sliderActionPending = true;
        break;
    default:
        break;
    }
}

void BrenloStyleSliderWidget::on_horizontalSlider_valueChanged(int value)
{
    // Runs during a drag too, so the text follows the handle while m_value stays as it was.
    showValue(float(value / scale()));
    if (!m_sliderActionPending)
        return;
    // The number is read back from the text just written, so the stored value has the decimals the
    // user sees. In text mode the position is the index itself.
    m_value = m_useText ? float(value) : textValue().value_or(m_value);
    updateControls();
    emit dataChanged(m_value);
    m_sliderActionPending = false;
}

// Ends a drag by taking over what the field shows. In text mode the name is looked up again and
// the first match wins, so names must be distinct; a text not in the list gives -1, which is then
// clamped.
void BrenloStyleSliderWidget::on_horizontalSlider_sliderReleased()
{
    m_value = m_useText ? float(m_textList.indexOf(ui->lineEdit->text())) : textValue().value_or(m_value);
    userChanged();
}

void BrenloStyleSliderWidget::on_lineEdit_editingFinished()
{
    // editingFinished also comes when focus leaves an untouched field. setText() clears the
    // modified mark, so once a typed number has been redrawn, a second signal for it ends here.
    if (!ui->lineEdit->isModified())
        return;
    if (!m_useText) {
        // Copied before updateControls() overwrites the field, because the message needs both the
        // typed text and the restored one.
        const QString typed = ui->lineEdit->text();
        const std::optional<float> value = textValue();
        if (!value) {
            // Nothing the user meant is known: the value stays, and the field says so (an emptied
            // field just shows it again).
            updateControls();
            const QString sentence
                = typed.trimmed().isEmpty() ? QString() : unreadableNumberSentence(typed, ui->lineEdit->text());
            ui->lineEdit->setToolTip(sentence);
            if (!sentence.isEmpty())
                QToolTip::showText(
                    ui->lineEdit->mapToGlobal(QPoint(0, ui->lineEdit->height())), sentence, ui->lineEdit);
            return;
        }
        m_value = *value;
        ui->lineEdit->setToolTip(QString());
        // Clamps before the signal below: 150 typed under an upper limit of 100 is shown and sent
        // as 100.
        updateControls();
    }
    emit dataChanged(m_value);
}

void BrenloStyleSliderWidget::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        // The zero position counts as 0, which is not above a positive lower limit, so Down does
        // nothing there.
        const float test = (m_useZeroValueAsFirstValue && m_value == m_lowerLimit) ? 0.0f : float(int(m_value));
        if (key == Qt::Key_Up && m_upperLimit > test) {
            m_value = float(double(m_value) + 1.0 / scale());
            userChanged();
        } else if (key == Qt::Key_Down && test > m_lowerLimit) {
            m_value = float(double(m_value) - 1.0 / scale());
            userChanged();
        }
    }
    // Every key ends here: none reaches the parent.
    event->accept();
}

void BrenloStyleSliderWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}

// The map is filled on the first call and kept, so the translator must be installed before that
// call. Callers get a copy they may change.
QMap<int, QString> ambientMonitoringModeNames()
{
    static QMap<int, QString> names;
    if (names.isEmpty()) {
        names.insert(0, QCoreApplication::translate("QObject", "Off"));
        names.insert(1, QCoreApplication::translate("QObject", "On (automatic)"));
        names.insert(2, QCoreApplication::translate("QObject", "On (user notify)"));
    }
    return names;
}
