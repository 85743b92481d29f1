#include "CustomWhitePointDialog.h"

#include <QPainter>
#include <QPixmap>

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

CustomWhitePointDialog::~CustomWhitePointDialog() = default;

QPoint CustomWhitePointDialog::markerCentre(double x, double y)
{
    return QPoint(int(x * 1400.0 / 3.0) + 31, 619 - int(y * 5570.0 / 9.0));
}

void CustomWhitePointDialog::takePoint()
{
    m_point = { 1.0, m_ui->lEditX->text().toDouble(), m_ui->lEditY->text().toDouble() };
    drawMarker();
}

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
    if (m_ui->rbColorTemp->isChecked())
        emit sgSetCustomWhitePoint(m_ui->lEditColorTemp->text().toInt(nullptr, 10));
    else if (m_ui->rbXy->isChecked())
        emit sgSetCustomWhitePoint(m_ui->lEditX->text().toDouble(), m_ui->lEditY->text().toDouble());
    QDialog::accept();
}
