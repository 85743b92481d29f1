/*
 * Connects a BasePatchSetModel to a grid view: each sgPatchesChanged redraws the scene, schedules
 * a refit and then passes the name and list on. The model is used through a plain pointer and must
 * outlive its use here.
 */
#include "GenericPatchSetView.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QTimer>
#include <QVBoxLayout>

#include "BasePatchSetModel.h"

GenericPatchSetView::GenericPatchSetView(BasePatchSetModel* model, QWidget* parent)
    : BasePatchSetView(parent)
    , m_model(model)
    , m_scene(new QGraphicsScene(this))
    , m_view(new QGraphicsView(this))
{
    initGraphicsView(m_scene, m_view);
    auto* layout = new QVBoxLayout;
    layout->addWidget(m_view);
    setLayout(layout);
    resizeView();
    // Patches the model already holds are not drawn here; they appear at its next
    // sgPatchesChanged.
    connect(m_model, &BasePatchSetModel::sgPatchesChanged, this, &GenericPatchSetView::onUpdateView);
}

GenericPatchSetView::~GenericPatchSetView()
{
    // The view still shows the scene; it goes first.
    delete m_view;
    delete m_scene;
}

PatchList_t& GenericPatchSetView::patches()
{
    return m_model->patches();
}

void GenericPatchSetView::resizeEvent(QResizeEvent*)
{
    resizeView();
}

void GenericPatchSetView::resizeView()
{
    m_view->fitInView(QRectF(0, 0, kSceneSide, kSceneSide), Qt::KeepAspectRatio);
}

void GenericPatchSetView::onUpdateView()
{
    drawPatches(m_view);
    // Once the layout has settled.
    QTimer::singleShot(200, this, &GenericPatchSetView::resizeView);
    emit sgViewPatchesChanged(m_model->patchSetName(), m_model->patches());
}
