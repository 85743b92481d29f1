// The view of a simple patch-set page: draws its model's patch list as a square grid of swatches
// in a 10000 x 10000 scene.
#ifndef VELQUOR_BASEPATCHSETVIEW_H
#define VELQUOR_BASEPATCHSETVIEW_H

#include <QString>
#include <QWidget>

#include "PatchList.h"

class QGraphicsScene;
class QGraphicsView;

class BasePatchSetView : public QWidget {
    Q_OBJECT
public:
    explicit BasePatchSetView(QWidget* parent);

    virtual PatchList_t& patches() = 0;

    // The scene's side; every grid is laid into it.
    static constexpr int kSceneSide = 10000;
    // Prepares one graphics view for a patch grid and installs the scene in it.
    void initGraphicsView(QGraphicsScene* scene, QGraphicsView* view);
    // Replaces the scene's items by the grid of patches().
    void drawPatches(QGraphicsView* view);

signals:
    void sgViewPatchesChanged(QString patchSetName, PatchList_t& patches);

protected slots:
    virtual void resizeView() = 0;
    virtual void onUpdateView() = 0;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

#endif
