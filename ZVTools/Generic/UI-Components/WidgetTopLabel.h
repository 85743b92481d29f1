// The drop-accepting picture label at the top of the workflow bar (the guide frame).
#ifndef VELQUOR_WIDGETTOPLABEL_H
#define VELQUOR_WIDGETTOPLABEL_H

#include <QLabel>

class QDropEvent;

class WidgetTopLabel : public QLabel {
    Q_OBJECT

public:
    explicit WidgetTopLabel(QWidget* parent = nullptr);

signals:
    void sgDropFile(QDropEvent* event);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

#endif
