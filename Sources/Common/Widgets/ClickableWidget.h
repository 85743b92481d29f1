// A plain container that reports every mouse release as sgClicked().
#ifndef VELQUOR_CLICKABLEWIDGET_H
#define VELQUOR_CLICKABLEWIDGET_H

#include <QWidget>

namespace Ui {
class ClickableWidget;
}

class ClickableWidget : public QWidget {
    Q_OBJECT

public:
    explicit ClickableWidget(QWidget* parent = nullptr);
    ~ClickableWidget() override;

signals:
    void sgClicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Ui::ClickableWidget* ui;
};

#endif
