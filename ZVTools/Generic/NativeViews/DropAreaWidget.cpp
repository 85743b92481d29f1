/*
 * Accepts drags that offer engine colours or URLs and turns a drop into a signal. Enter and move
 * look only at the offered formats; the bytes are decoded at the drop, so an array that was
 * welcomed on entry can still be refused there. Colours are tried before URLs, and a drop with
 * both reports the colours alone.
 */
#include "DropAreaWidget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "Kaleon/KLColor.h"
#include "MainLog.h"

DropAreaWidget::DropAreaWidget(QWidget* parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
}

bool DropAreaWidget::acceptable(const QMimeData* data)
{
    return data && (data->hasFormat(ColorArrayData::mimeType()) || data->hasUrls());
}

void DropAreaWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptable(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DropAreaWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (acceptable(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DropAreaWidget::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!data) {
        event->ignore();
        return;
    }
    if (data->hasFormat(ColorArrayData::mimeType())) {
        ZVColorVec_t colors;
        QString error;
        // On failure colors is still empty, as decode hands over nothing, so there are no handles
        // to release.
        if (!ColorArrayData::decode(data->data(ColorArrayData::mimeType()), colors, &error)) {
            mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Dropped colours refused: %1.").arg(error));
            event->ignore();
            return;
        }
        mainLog()->info(QStringLiteral("received colors: %1").arg(colors.size()));
        event->acceptProposedAction();
        // Receivers only read the handles; the drop frees what it decoded, whatever they did to the list.
        const ZVColorVec_t decoded = colors;
        // The handles are freed right after the emit, so receivers must run inside it, as direct
        // connections do; a queued slot would run after the release.
        emit colorsDropped(colors);
        for (ZVColorRef color : decoded)
            ZVColorRelease(color);
        return;
    }
    if (data->hasUrls()) {
        QStringList files;
        for (const QUrl& url : data->urls()) {
            const QString path = url.toLocalFile();
            mainLog()->info(QStringLiteral("path: %1").arg(path));
            files << path;
        }
        mainLog()->info(QStringLiteral("received files: %1").arg(files.join(QStringLiteral(", "))));
        event->acceptProposedAction();
        emit filesDropped(files);
        return;
    }
    event->acceptProposedAction();
}
