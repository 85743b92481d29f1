// The item model of the measurement comparison: one row per compared patch, column 0 for data set
// A and column 1 for data set B. Each of the two items holds the patch by value (display role),
// its AnnotationData (role 257) and a heap copy of the patch (role 258), all owned by the model.
// The number columns behind them (colour differences, device and colour values) come with the
// detail table; until then the model answers for its two fixed columns only.
#ifndef VELQUOR_MEASUREMENTDETAILMODEL_H
#define VELQUOR_MEASUREMENTDETAILMODEL_H

#include <QList>
#include <QStandardItemModel>
#include <QStringList>

#include "AnnotationData.h"
#include "Patch.h"

class MeasurementDetailModel : public QStandardItemModel {
    Q_OBJECT
public:
    static constexpr int kAnnotationRole = Qt::UserRole + 1;
    static constexpr int kPatchPointerRole = Qt::UserRole + 2;

    // dataSets: at least one, each an ordered patch list; the model makes no rows of them (the
    // table fills the rows, one item per data set and patch index, see makeItem).
    explicit MeasurementDetailModel(const QList<QList<ZVCT::Patch>>& dataSets, QObject* parent = nullptr);
    ~MeasurementDetailModel() override;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The heap copy (role 258) of the item at the index's row and column; null when there is none.
    ZVCT::Patch* patchAt(const QModelIndex& index) const;
    ZVCT::Patch* patchFromIndex(const QModelIndex& index) const { return patchAt(index); }

    // The header asks for fontHeight + 12 pixels.
    void setHeaderHeight(int fontHeight) { m_headerHeight = fontHeight + 12; }
    int headerHeight() const { return m_headerHeight; }

    // One item of a row as the table builds it: the patch by value, a new AnnotationData and a
    // heap copy of the patch, both owned by the model the item is appended to.
    static QStandardItem* makeItem(const ZVCT::Patch& patch);

    // The meta-types the items and the patch graphics carry, under their names.
    static void registerMetaTypes();

private:
    QStringList m_fixedLabels;
    int m_headerHeight = 24;
};

// The table's items carry patches by value.
Q_DECLARE_METATYPE(ZVCT::Patch)

#endif
