// A named group of a patch set as a grid of colour samples, filled column by column.
#ifndef VELQUOR_PATCHSETSCENE_H
#define VELQUOR_PATCHSETSCENE_H

#include <QGraphicsScene>
#include <QString>

class PatchSetModel;

class PatchSetScene : public QGraphicsScene {
public:
    explicit PatchSetScene(QObject* parent = nullptr);

    // A per-column count of 0 or less puts every patch in a column of its own.
    void drawPatchesByColumn(const QString& group, int perColumn);

    // Set by the owning view before each drawing; not owned.
    PatchSetModel* patchSetModel = nullptr;
};

#endif
