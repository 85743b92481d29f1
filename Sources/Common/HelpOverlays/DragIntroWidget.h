// The overlay of the step panel that explains dragging assets onto the step buttons.
#ifndef VELQUOR_DRAGINTROWIDGET_H
#define VELQUOR_DRAGINTROWIDGET_H

#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>

#include "ui_DragIntroForm.h"

// The animation finds opacity by name through Q_PROPERTY, so renaming it there breaks the fades.
// The on__ slots are likewise connected by object name in setupUi.
class DragIntroWidget : public QWidget, public Ui::DragIntroForm {
    Q_OBJECT
    Q_PROPERTY(int opacity READ opacity WRITE setOpacity)

public:
    static constexpr int shownOpacity = 240;

    explicit DragIntroWidget(QWidget* parent = nullptr);
    ~DragIntroWidget() override;

    void fadeIn();
    void fadeOut();
    int opacity() const { return m_opacity; }
    void setOpacity(int opacity);

    QPropertyAnimation* fadeAnimation() { return m_animation; }
    QTimer* stepTimer() { return m_timer; }

signals:
    // Sent with true when a fade-in starts and again when it ends, but with false only once a
    // fade-out has ended.
    void sgDragIntroWidgetUpdate(bool isShowing);

public slots:
    void finishAnimation();
    void timesup();

private slots:
    void on__showAtStartupCheckBox_stateChanged(int state);
    void on__closeButton_clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The alpha of the ground, running between 0 and shownOpacity.
    int m_opacity = 0;
    QTimer* m_timer = nullptr;
    QPropertyAnimation* m_animation = nullptr;
};

#endif
