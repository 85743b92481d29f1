// A drop target of a page: files and engine colours dragged from this or another program.
// Pages connect its signals by name (on_<objectName>_filesDropped ...); the colour handles are
// the drop's: receivers read them during the signal and neither keep nor release them.
#ifndef VELQUOR_DROPAREAWIDGET_H
#define VELQUOR_DROPAREAWIDGET_H

#include <QStringList>
#include <QWidget>

#include "ColorArrayData.h"

class QMimeData;

class DropAreaWidget : public QWidget {
    Q_OBJECT
public:
    explicit DropAreaWidget(QWidget* parent = nullptr);

signals:
    void filesDropped(QStringList& flist);
    void colorsDropped(ZVColorVec_t& clist);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    static bool acceptable(const QMimeData* data);
};

#endif
