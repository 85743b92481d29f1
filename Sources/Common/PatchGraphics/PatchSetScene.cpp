/*
 * Lays out the target colours of one patch group as samples of a fixed size, top to bottom and
 * then column by column. A missing model or an empty group leaves the previous picture standing,
 * while an unreadable first colour leaves the scene empty.
 */
#include "PatchSetScene.h"

#include "ColorChart.h"
#include "MainLog.h"
#include "Patch.h"
#include "PatchSetModel.h"

namespace {
constexpr int kSampleSize = 3000;
} // namespace

PatchSetScene::PatchSetScene(QObject* parent)
    : QGraphicsScene(parent)
{
}

void PatchSetScene::drawPatchesByColumn(const QString& group, int perColumn)
{
    if (!patchSetModel) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("PatchSetScene::drawPatchesByColumn(): no patch set model."));
        return;
    }
    QList<ZVCT::Patch>& patches = patchSetModel->patchGroup(group);
    if (patches.isEmpty())
        return;
    clear();
    ZVCT::ColorValue* target = nullptr;
    if (!patches.first().targetColor(target) || !target) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("PatchSetScene::drawPatchesByColumn(): Error getting targetColor at index 0."));
        return;
    }
    int row = 0;
    int column = 0;
    for (int i = 0; i < patches.size(); ++i) {
        target = nullptr;
        if (!patches[i].targetColor(target) || !target) {
            // Samples added before the failing patch stay in the scene.
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("PatchSetScene::drawPatchesByColumn(): Error getting targetColor at index %1.").arg(i));
            return;
        }
        // With 2 per column, five patches land at column and row 0/0, 0/1, 1/0, 1/1 and 2/0.
        if (row >= perColumn) {
            ++column;
            row = 0;
        }
        auto* sample = new ColorSample(patches[i], kSampleSize);
        sample->setPos(kSampleSize * column, kSampleSize * row);
        addItem(sample);
        ++row;
    }
}
