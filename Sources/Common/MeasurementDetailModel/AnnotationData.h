// The mark of one cell of the comparison table: whether the patch is highlighted and in which
// colour. The data-analysis page sets both; the comparison picture draws the frame.
#ifndef VELQUOR_ANNOTATIONDATA_H
#define VELQUOR_ANNOTATIONDATA_H

#include <QColor>
#include <QObject>

class AnnotationData : public QObject {
    Q_OBJECT
public:
    explicit AnnotationData(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    bool highlighted = false;
    QColor color;
};

#endif
