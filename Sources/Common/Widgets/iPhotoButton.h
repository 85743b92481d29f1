// An image with a one-line caption that works as a button: the pressed image while the left
// button is held, the normal one after, and optionally a toggled look until the next click.
#ifndef VELQUOR_IPHOTOBUTTON_H
#define VELQUOR_IPHOTOBUTTON_H

#include <QPixmap>
#include <QWidget>

namespace Ui {
class iPhotoButton;
}
class QLabel;

class iPhotoButton : public QWidget {
    Q_OBJECT

public:
    iPhotoButton(
        QWidget* parent, const QString& image, const QString& pressedImage, const QString& caption, bool toggleMode);
    explicit iPhotoButton(QWidget* parent = nullptr);
    ~iPhotoButton() override;

    void setPressedImage(const QString& path);
    void setImage(const QString& path);
    void setText(const QString& caption);
    void setToggleMode(bool toggleMode);
    void setToggled(bool toggled);
    bool isToggled() const { return m_toggled; }
    bool toggleMode() const { return m_toggleMode; }
    // A left release handed straight to the release handler: works hidden or disabled too.
    void click();

    QLabel* imageLabel() const;
    QLabel* captionLabel() const;
    QPixmap image() const { return m_image; }
    QPixmap pressedImage() const { return m_pressedImage; }

signals:
    void sgClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Ui::iPhotoButton* ui;
    QPixmap m_pressedImage;
    QPixmap m_image;
    bool m_toggleMode = false;
    bool m_toggled = false;
};

#endif
