/*
 * Reads a white point from the typed fields and marks an xy point on the diagram. Leaving the x or
 * y field stores the point and redraws the marker, while OK reads the fields of the checked button
 * afresh and emits the matching signal, so the stored point serves the marker and point() only.
 */
#include "CustomWhitePointDialog.h"

#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include <optional>

#include "Customization.h"
#include "PromptService.h"
#include "TypedNumber.h"
#include "ui_CustomWhitePointDialogForm.h"

namespace {
const char* const kDiagram = ":/ShoeSole.png";
}

CustomWhitePointDialog::CustomWhitePointDialog(QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui::CustomWhitePointDialogForm)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("_customWhitePointDialog"));
    setMinimumSize(640, 480);
    setWindowTitle(tr("Custom White Point"));
    m_choice.setExclusive(true);
    m_choice.addButton(m_ui->rbColorTemp);
    m_choice.addButton(m_ui->rbXy);
}

// Defined here because unique_ptr needs the complete form type to delete it, and the header only
// declares that type.
CustomWhitePointDialog::~CustomWhitePointDialog() = default;

QPoint CustomWhitePointDialog::markerCentre(double x, double y)
{
    // The diagram's origin lies at pixel (31, 619) and y grows upwards. For x = 0.3127 and y =
    // 0.3290 the result is (176, 416).
    return QPoint(int(x * 1400.0 / 3.0) + 31, 619 - int(y * 5570.0 / 9.0));
}

void CustomWhitePointDialog::takePoint()
{
    // A point half typed or unreadable moves no marker; OK says what it cannot read.
    const std::optional<double> x = readTypedNumber(m_ui->lEditX->text());
    const std::optional<double> y = readTypedNumber(m_ui->lEditY->text());
    if (!x || !y)
        return;
    m_point = { 1.0, *x, *y };
    drawMarker();
}

// The editingFinished slots are connected by name in setupUi, so they must be renamed together
// with the form's fields.
void CustomWhitePointDialog::on_lEditX_editingFinished()
{
    takePoint();
}

void CustomWhitePointDialog::on_lEditY_editingFinished()
{
    takePoint();
}

void CustomWhitePointDialog::on_lEditColorTemp_editingFinished()
{
    // A temperature gets no marker.
}

void CustomWhitePointDialog::drawMarker()
{
    // Loaded afresh each time, so the previous marker does not remain.
    QPixmap diagram(QString::fromLatin1(kDiagram));
    if (m_point.size() == 3 && !diagram.isNull()) {
        QPainter painter(&diagram);
        painter.setPen(Qt::black);
        const QPoint centre = markerCentre(m_point[1], m_point[2]);
        painter.drawEllipse(QRect(centre - QPoint(3, 3), centre + QPoint(3, 3)));
        painter.drawLine(centre - QPoint(3, 0), centre + QPoint(3, 0));
        painter.drawLine(centre - QPoint(0, 3), centre + QPoint(0, 3));
    }
    m_ui->_shoeSoleLabel->setPixmap(diagram);
}

void CustomWhitePointDialog::accept()
{
    QList<QLineEdit*> fields;
    if (m_ui->rbColorTemp->isChecked())
        fields = { m_ui->lEditColorTemp };
    else if (m_ui->rbXy->isChecked())
        fields = { m_ui->lEditX, m_ui->lEditY };
    QList<double> values;
    for (QLineEdit* field : fields) {
        const std::optional<double> value = readTypedNumber(field->text());
        if (!value) {
            // The dialog stays open with what was typed, as nothing is chosen yet.
            PromptService::warning(this, Customization::getInstance()->applicationName(),
                tr("\"%1\" is not a number: no white point is chosen.").arg(field->text().trimmed()));
            field->setFocus(Qt::OtherFocusReason);
            return;
        }
        values << *value;
    }
    // The count of values selects the signal: one is a temperature, rounded to a whole number, two
    // are x and y. With no button checked, the dialog closes without a signal.
    if (values.size() == 1)
        emit sgSetCustomWhitePoint(qRound(values[0]));
    else if (values.size() == 2)
        emit sgSetCustomWhitePoint(values[0], values[1]);
    QDialog::accept();
}
