// Paints a mirrored copy of a source widget that fades out downwards.
#ifndef VELQUOR_REFLECTIONWIDGET_H
#define VELQUOR_REFLECTIONWIDGET_H

#include <QWidget>

namespace Ui {
class ReflectionWidget;
}

class ReflectionWidget : public QWidget {
public:
    explicit ReflectionWidget(QWidget* parent = nullptr);
    ~ReflectionWidget() override;

    void setWidget(QWidget* source);
    QWidget* widget() const { return m_source; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Ui::ReflectionWidget* ui;
    QWidget* m_source = nullptr;
};

#endif
