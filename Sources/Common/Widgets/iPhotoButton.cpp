/*
 * Swaps two pixmaps on an image label as the left button goes down and up, and reports the release
 * as a click. The release handler does the real work: it restores the normal image, switches the
 * toggled look and emits the signal. Programmatic clicks and double clicks are led into that same
 * handler.
 */
#include "iPhotoButton.h"

#include <QMouseEvent>

#include "VelquorImages.h"
#include "ui_iPhotoButton.h"

iPhotoButton::iPhotoButton(
    QWidget* parent, const QString& image, const QString& pressedImage, const QString& caption, bool toggleMode)
    : QWidget(parent)
    , ui(new Ui::iPhotoButton)
{
    ensureVelquorImages();
    ui->setupUi(this);
    m_pressedImage = QPixmap(pressedImage);
    m_image = QPixmap(image);
    ui->lblTxt->setText(caption);
    m_toggleMode = toggleMode;
    m_toggled = false;
    ui->lblImg->setPixmap(m_image);
    ui->lblImg->setStyleSheet(QString());
    ui->lblTxt->setStyleSheet(QStringLiteral("font: 10px;"));
}

// Leaves the form's own placeholder text and styles in place and both pixmaps null until the
// setters are called.
iPhotoButton::iPhotoButton(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::iPhotoButton)
{
    ensureVelquorImages();
    ui->setupUi(this);
}

iPhotoButton::~iPhotoButton()
{
    delete ui;
}

void iPhotoButton::setPressedImage(const QString& path)
{
    m_pressedImage = QPixmap(path);
}

void iPhotoButton::setImage(const QString& path)
{
    m_image = QPixmap(path);
    ui->lblImg->setPixmap(m_image);
}

void iPhotoButton::setText(const QString& caption)
{
    ui->lblTxt->setText(caption);
}

void iPhotoButton::setToggleMode(bool toggleMode)
{
    m_toggleMode = toggleMode;
}

void iPhotoButton::setToggled(bool toggled)
{
    m_toggled = toggled;
    // Switching on changes the flag alone and leaves the look as it is; the next release then
    // takes the branch that switches off.
    if (toggled)
        return;
    ui->lblTxt->setStyleSheet(QStringLiteral("font: 9px;"));
    ui->lblImg->setStyleSheet(QString());
}

void iPhotoButton::click()
{
    // The release handler looks at the button alone, so the position given here has no effect.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(pos()), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    mouseReleaseEvent(&release);
}

void iPhotoButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        ui->lblImg->setPixmap(m_pressedImage);
}

void iPhotoButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    ui->lblImg->setPixmap(m_image);
    // In toggle mode releases alternate: the first sets the flag and the tile look, the second
    // clears both. Without toggle mode a flag set through setToggled() is cleared as well.
    if (!m_toggleMode || m_toggled) {
        ui->lblImg->setStyleSheet(QString());
        ui->lblTxt->setStyleSheet(QStringLiteral("font: 10px;"));
        m_toggled = false;
    } else {
        // Style classes of the application style sheet: the grey tile of a toggled button.
        ui->lblImg->setStyleSheet(QStringLiteral("imgReleased"));
        ui->lblTxt->setStyleSheet(QStringLiteral("txtReleased"));
        m_toggled = true;
    }
    // Comes last, so that slots asking isToggled() get the new state.
    emit sgClicked();
}

void iPhotoButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    mouseReleaseEvent(event);
}

QLabel* iPhotoButton::imageLabel() const
{
    return ui->lblImg;
}

QLabel* iPhotoButton::captionLabel() const
{
    return ui->lblTxt;
}
