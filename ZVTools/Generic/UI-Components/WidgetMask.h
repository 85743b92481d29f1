// A translucent black overlay the workflow bar fades in over itself while an asset is dragged,
// optionally with a spinning wait wheel.
#ifndef VELQUOR_WIDGETMASK_H
#define VELQUOR_WIDGETMASK_H

#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>

class QDropEvent;

// The fade animation finds the opacity property by its name, so renaming it needs the same change
// in the constructor.
class WidgetMask : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int opacity READ opacity WRITE setOpacity)
    Q_PROPERTY(bool showWaitCursor READ showWaitCursor WRITE setShowWaitCursor)

public:
    explicit WidgetMask(QWidget* parent = nullptr);

    int opacity() const { return m_opacity; }
    void setOpacity(int opacity);
    bool showWaitCursor() const { return m_showWaitCursor; }
    // Does not repaint: the wheel appears or goes with the next paint, at the latest on the next
    // spinner tick while the timer runs.
    void setShowWaitCursor(bool show) { m_showWaitCursor = show; }

    // rect is in the parent's coordinates.
    void showMask(const QRect& rect);
    void hideMask();

    int spinnerFrame() const { return m_frame; }
    QTimer* spinnerTimer() { return &m_timer; }
    QPropertyAnimation* opacityAnimation() { return &m_animation; }

signals:
    // The event is valid during the emission, so receivers need a direct connection.
    void sgDropFile(QDropEvent* event);

public slots:
    void finishAnimation();
    void timesup();

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int m_opacity = 0;
    QTimer m_timer;
    int m_frame = 0;
    bool m_showWaitCursor = false;
    // Also the divisor in paintEvent(), so it must stay above 0.
    int m_spokes = 16;
    QPropertyAnimation m_animation;
};

#endif
