// An expander panel: pages open and close it from a toggle button, and it remembers the largest
// size it ever had so that opening restores it.
#ifndef VELQUOR_ZVSHRINKWIDGET_H
#define VELQUOR_ZVSHRINKWIDGET_H

#include <QWidget>

class ZVShrinkWidget : public QWidget {
    Q_OBJECT

public:
    explicit ZVShrinkWidget(QWidget* parent = nullptr);

    void expand();
    void collapse();

    QPoint rememberedPosition() const { return m_position; }
    int largestWidth() const { return m_largestWidth; }
    int largestHeight() const { return m_largestHeight; }

public slots:
    void onHide();
    void onShow();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    QPoint m_position;
    int m_largestWidth = 0;
    int m_largestHeight = 0;
};

#endif
