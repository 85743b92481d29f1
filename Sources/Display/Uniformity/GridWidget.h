// One uniformity measurement as a grid of framed cells laid out like the measured screen areas.
// Each cell lists result rows for one grey level and may be tinted pass or fail; the centre cell
// is the reference of every difference. Built once by populate: owners build a new widget to
// change anything. GUI thread only.
#ifndef VELQUOR_GRIDWIDGET_H
#define VELQUOR_GRIDWIDGET_H

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QWidget>

#include "Patch.h"
#include "UniformityResultKind.h"

class QGridLayout;

namespace ZVCT {
class MeasuredColorValue;
}

// Works out the rows and the tint of one cell; lives only while its cell is built.
class GridWidgetItem : public QObject {
public:
    // The cell map is borrowed.
    explicit GridWidgetItem(QMap<int, ZVCT::Patch>* cell);

    // The reading's luminance in cd/m2, and the whole figure shown for it.
    bool measuredLuminance(int greyLevel, double& value) const;
    bool luminance(int greyLevel, int& value) const;
    bool luminanceDifference(int greyLevel, double& percent) const;
    bool deltaE(int greyLevel, double& value) const;
    bool deltaEab(int greyLevel, double& value) const;
    // The kind's row (label to value text) and, for the judging kinds, the tint.
    void addResult(UniformityResultKind kind, int greyLevel, QMap<QString, QString>& rows);
    void collectResults(const QList<UniformityResultKind>& kinds, int greyLevel, QMap<QString, QString>& rows);

    void setReference(int luminance, ZVCT::MeasuredColorValue* color);

    QString styleSheet;
    int luminanceThreshold = -1;
    int deltaEThreshold = 0;
    int deltaEabThreshold = 0;
    bool isCenter = false;

private:
    bool measured(int greyLevel, ZVCT::MeasuredColorValue*& out) const;
    bool difference(int greyLevel, int type, double& value) const;

    QMap<int, ZVCT::Patch>* m_cell = nullptr;
    bool m_hasReference = false;
    int m_referenceLuminance = -1;
    ZVCT::MeasuredColorValue* m_referenceColor = nullptr;
};

class GridWidget : public QWidget {
public:
    // The list is borrowed and must outlive the widget.
    GridWidget(QWidget* parent, QList<QMap<int, ZVCT::Patch>>* cells);
    ~GridWidget() override;

    void setResultKinds(const QList<UniformityResultKind>& kinds);
    const QList<UniformityResultKind>& resultKinds() const { return m_resultKinds; }
    void populate();
    // The centre cell's luminance and emissive colour; false when either is missing.
    bool findReference(QMap<int, ZVCT::Patch>* centre);
    void addCell(GridWidgetItem* item, int row, int column);

    QGridLayout* gridLayout() const { return m_layout; }

    int greyLevel = 0;
    int luminanceThreshold = -1;
    int deltaEThreshold = 0;
    int deltaEabThreshold = 0;

private:
    QGridLayout* m_layout = nullptr;
    QList<UniformityResultKind> m_resultKinds;
    QList<QMap<int, ZVCT::Patch>>* m_cells = nullptr;
    int m_referenceLuminance = -1;
    ZVCT::MeasuredColorValue* m_referenceColor = nullptr;
    bool m_hasReference = false;
};

#endif
