// The patch grid of any simple patch-set model; redraws whenever the model's patches change.
#ifndef VELQUOR_GENERICPATCHSETVIEW_H
#define VELQUOR_GENERICPATCHSETVIEW_H

#include "BasePatchSetView.h"

class BasePatchSetModel;

class GenericPatchSetView : public BasePatchSetView {
    Q_OBJECT
public:
    // The model stays its owner's.
    GenericPatchSetView(BasePatchSetModel* model, QWidget* parent);
    ~GenericPatchSetView() override;

    PatchList_t& patches() override;
    QGraphicsScene* scene() const { return m_scene; }
    QGraphicsView* graphicsView() const { return m_view; }

protected slots:
    void resizeView() override;
    void onUpdateView() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    BasePatchSetModel* m_model = nullptr;
    QGraphicsScene* m_scene = nullptr;
    QGraphicsView* m_view = nullptr;
};

#endif
