// The patch grid of a comparison as the data-analysis page draws it. The grid scene lives in the
// patch graphics above this library, which installs the maker; without one the page shows an empty
// scene and says so once.
#ifndef VELQUOR_COMPARISONPICTURE_H
#define VELQUOR_COMPARISONPICTURE_H

#include <QList>
#include <QRectF>

#include <functional>

class DataAnalysisModel;
class QAbstractItemModel;
class QGraphicsScene;
class QObject;

namespace ZVCT {
class Patch;
}

class ComparisonPicture {
public:
    virtual ~ComparisonPicture() = default;
    // The scene itself: it emits sgPatchMouseHover(const QAbstractItemModel*,int) and
    // sgPatchMouseExit() and has the slot onModelAnnotationsChanged().
    virtual QGraphicsScene* scene() = 0;
    virtual void drawComparison(const QList<ZVCT::Patch>& patches, QAbstractItemModel* model,
        DataAnalysisModel* dataModel, int column, int kind, int value, QRectF& size)
        = 0;

    using Maker = std::function<ComparisonPicture*(QObject* parent)>;
    static void installMaker(Maker maker);
    // A new picture owned by parent: the installed one, else an empty scene.
    static ComparisonPicture* make(QObject* parent);
};

#endif
