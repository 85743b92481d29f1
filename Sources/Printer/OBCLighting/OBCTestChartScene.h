// The OBC grey chart as the OBC page shows it: four grey-standard columns of 19 lettered patches,
// a red marker per column on the chosen patch, and a cover while there is no chart or one is
// being made. The second-generation layout puts the letters in columns beside the patches.
#ifndef VELQUOR_OBCTESTCHARTSCENE_H
#define VELQUOR_OBCTESTCHARTSCENE_H

#include <QColor>
#include <QGraphicsItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>

#include "Patch.h"
// PixmapItem: the pixmap item whose position a property animation moves.
#include "PatchGridScene.h"

enum OBCColumnIndex { OBCColumnN8 = 0, OBCColumnN65 = 1, OBCColumnN5 = 2, OBCColumnN35 = 3 };
Q_DECLARE_METATYPE(OBCColumnIndex)

class PatchWithLabel : public QGraphicsItem {
public:
    enum { Type = UserType + 271 };
    PatchWithLabel(int width, int height, const QColor& colour, const QString& letter, int column);
    QString label() const { return m_letter; }
    int columnIndex() const { return m_column; }
    QColor fillColor() const { return m_colour; }
    void setShowLetter(bool show) { m_showLetter = show; }
    bool showsLetter() const { return m_showLetter; }
    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    int m_width = 0;
    int m_height = 0;
    bool m_showLetter = true;
    QColor m_colour;
    QString m_letter;
    int m_column = 0;
};

class LabelWithoutPatch : public QGraphicsItem {
public:
    enum { Type = UserType + 272 };
    // position 0 for the left letter column, 3 for the right one.
    LabelWithoutPatch(int width, int height, const QString& text, int position);
    QString label() const { return m_text; }
    int position() const { return m_position; }
    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    int m_width = 0;
    int m_height = 0;
    QString m_text;
    int m_position = 0;
};

class OBCTestChartScene : public QGraphicsScene {
    Q_OBJECT
public:
    static constexpr int kRows = 19;
    static constexpr int kColumns = 4;

    explicit OBCTestChartScene(QObject* parent = nullptr);

    // state: -1 no grey chart, 0 generating (the patches are not read), 1 present.
    virtual void drawChart(const QList<ZVCT::Patch>& patches, int state);
    virtual void createSelectors(int patchWidth, int patchHeight);
    virtual void showChartNotGenerated(int width, int height);
    virtual void showChartInProgress(int width, int height);
    // A null patch hides the column's marker.
    virtual void moveSelector(QGraphicsItem* patch, OBCColumnIndex column);
    virtual void addOverlayMessage(int x, int y, int width, int height, const QString& text);

    bool selectLetter(const QString& letter, OBCColumnIndex column);
    PixmapItem* createSelectorItem(const QPixmap& pixmap);
    PixmapItem* selector(int column) const { return column >= 0 && column < kColumns ? m_selectors[column] : nullptr; }
    QString rememberedLetter(int column) const
    {
        return column >= 0 && column < kColumns ? m_letters[column] : QString();
    }

signals:
    void sgGrayPatchLetterClicked(const QString& letter, OBCColumnIndex column);

protected:
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    // The display colour of patch i's target; grey when there is none or it is not to be read.
    static QColor patchColor(const QList<ZVCT::Patch>& patches, int index, int state);
    static QString rowLetter(int row) { return QString(QChar('A' + row)); }
    void finishChart(int state, int width, int height, int patchWidth, int patchHeight);

private:
    // Items of the scene: clearing the scene deletes them, and the pointers go null with them.
    QPointer<PixmapItem> m_selectors[kColumns];
    QString m_letters[kColumns];
};

class OBCSpectrelGen2TestChartScene : public OBCTestChartScene {
public:
    using OBCTestChartScene::OBCTestChartScene;
    void drawChart(const QList<ZVCT::Patch>& patches, int state) override;
};

#endif
