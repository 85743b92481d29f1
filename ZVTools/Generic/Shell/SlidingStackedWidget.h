// A page stack whose pages slide: the current page leaves on one side while the next one comes in
// from the other. Requests that come while a slide runs are ignored.
#ifndef VELQUOR_SLIDINGSTACKEDWIDGET_H
#define VELQUOR_SLIDINGSTACKEDWIDGET_H

#include <QEasingCurve>
#include <QPoint>
#include <QPointer>
#include <QStackedWidget>

class SlidingStackedWidget : public QStackedWidget {
    Q_OBJECT
public:
    enum t_direction { SlideLeftToRight, SlideRightToLeft, SlideTopToBottom, SlideBottomToTop, SlideAutomatic };

    explicit SlidingStackedWidget(QWidget* parent = nullptr);

    bool isSliding() const { return m_active; }

public slots:
    // Each takes effect with the next slide.
    void setSpeed(int speed);
    void setAnimation(QEasingCurve::Type animationtype);
    void setVerticalMode(bool vertical = true);
    void setWrap(bool wrap);

    void slideInNext();
    void slideInPrev();
    // An index past either end wraps round and slides in from the side it wrapped to.
    void slideInIdx(int idx, SlidingStackedWidget::t_direction direction = SlideAutomatic);

    void animationDoneSlot();

signals:
    void animationFinished();

private:
    void slideInWidget(QWidget* target, t_direction direction);

    int m_speed = 500;
    QEasingCurve::Type m_animationType = QEasingCurve::OutBack;
    bool m_vertical = false;
    bool m_wrap = false;
    int m_now = 0;
    int m_next = 0;
    QPoint m_nowPosition;
    bool m_active = false;
    // Pages can be removed while they slide.
    QPointer<QWidget> m_outgoing;
    QPointer<QWidget> m_incoming;
};

#endif
