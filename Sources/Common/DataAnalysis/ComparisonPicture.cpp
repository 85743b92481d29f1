/*
 * Hands out the picture a page draws its comparison in, taken from an installed maker or, failing
 * that, an empty scene.
 */
#include "ComparisonPicture.h"

#include <QGraphicsScene>

#include "MainLog.h"

namespace {

ComparisonPicture::Maker& maker()
{
    // A function-local static is built on first use, so a maker can be installed during start-up
    // in any order.
    static ComparisonPicture::Maker installed;
    return installed;
}

// Draws nothing: the grid scene is not part of this program.
class EmptyPicture : public QGraphicsScene, public ComparisonPicture {
public:
    explicit EmptyPicture(QObject* parent)
        : QGraphicsScene(parent)
    {
    }
    QGraphicsScene* scene() override { return this; }
    void drawComparison(
        const QList<ZVCT::Patch>&, QAbstractItemModel*, DataAnalysisModel*, int, int, int, QRectF& size) override
    {
        // Shared by all empty pictures, so the error is logged once per run.
        static bool said = false;
        if (!said)
            mainLog()->error(
                VELQUOR_LOCATION, QStringLiteral("No patch grid is installed: the comparison is not drawn."));
        said = true;
        size = QRectF();
    }
};

} // namespace

void ComparisonPicture::installMaker(Maker installed)
{
    maker() = std::move(installed);
}

ComparisonPicture* ComparisonPicture::make(QObject* parent)
{
    // Both an unset maker and one that returns null lead to the empty scene, so callers get a
    // picture either way.
    if (maker())
        if (ComparisonPicture* picture = maker()(parent))
            return picture;
    return new EmptyPicture(parent);
}
