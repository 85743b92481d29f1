/*
 * Lays the patches of a subclass's list into a fixed square scene, row by row. A subclass prepares
 * its scene and view with initGraphicsView and then calls drawPatches for each redraw.
 */
#include "BasePatchSetView.h"

#include <QBrush>
#include <QGraphicsScene>
#include <QGraphicsView>

#include <cmath>

#include "ColorChart.h"
#include "ColorValue.h"
#include "MainLog.h"
#include "Patch.h"

BasePatchSetView::BasePatchSetView(QWidget* parent)
    : QWidget(parent)
{
}

void BasePatchSetView::initGraphicsView(QGraphicsScene* scene, QGraphicsView* view)
{
    view->setInteractive(true);
    view->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    view->setFrameStyle(QFrame::NoFrame);
    view->setBackgroundBrush(QBrush(Qt::transparent, Qt::SolidPattern));
    // A fixed rectangle keeps the scene from growing with its items, so the visible area does not
    // depend on the patch count.
    scene->setSceneRect(0, 0, kSceneSide, kSceneSide);
    scene->setBackgroundBrush(QBrush(Qt::transparent, Qt::SolidPattern));
    view->setScene(scene);
    view->setRenderHints(QPainter::Antialiasing);
}

void BasePatchSetView::drawPatches(QGraphicsView* view)
{
    QGraphicsScene* scene = view ? view->scene() : nullptr;
    if (!scene)
        return;
    PatchList_t& list = patches();
    const int n = list.size();
    // One column more than the square root, so n is always below the cell count.
    const int e = static_cast<int>(std::sqrt(static_cast<double>(n)));
    // Rounding down keeps the grid inside the scene: 2033 patches give e = 45 and side 217, and 46
    // columns take 9982 units.
    const int side = kSceneSide / (e + 1);
    scene->clear();
    if (n == 0)
        return;
    int column = 0;
    int row = 0;
    for (int i = 0; i < n; ++i) {
        if (column > e) {
            column = 0;
            ++row;
        }
        ZVCT::ColorValue* target = nullptr;
        // The swatch gets the first target colour alone, so further targets and measurements stay
        // out of the drawing.
        ZVCT::Patch swatch;
        if (!list[i].targetColor(target) || !target || !swatch.addTargetColor(*target)) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("BasePatchSetView::drawPatches(): Couldn't set target color %1.").arg(i));
            continue;
        }
        auto* sample = new ColorSample(swatch, side);
        sample->setPos(double(column) * side, double(row) * side);
        scene->addItem(sample);
        // Advances only after a drawn sample, so a skipped patch leaves no gap.
        ++column;
    }
}

void BasePatchSetView::resizeEvent(QResizeEvent*)
{
    resizeView();
}
