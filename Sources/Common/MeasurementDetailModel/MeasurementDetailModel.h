// The item model of the measurement comparison: one row per compared patch, column 0 for data set
// A and column 1 for data set B. Each of the two items holds the patch by value (display role),
// its AnnotationData (role 257) and a heap copy of the patch (role 258), all owned by the model.
// Behind the two fixed columns follow the visible column groups (mappers) in list order: the four
// DeltaE kinds and the hue difference, then (as the first patch has them) the device values, XYZ,
// Yxy, L*a*b* and the spectral samples.
#ifndef VELQUOR_MEASUREMENTDETAILMODEL_H
#define VELQUOR_MEASUREMENTDETAILMODEL_H

#include <QList>
#include <QSet>
#include <QStandardItemModel>

#include <QStringList>
#include <functional>

#include "AnnotationData.h"
#include "DetailDataMapper.h"
#include "Patch.h"

// The rows of the printer-QA control wedge that need not be computed ahead.
using PatchIndexMaskSource = std::function<QSet<int>()>;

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

    // Column groups: the owned mappers in column order and their list indices (-1: not created).
    const QList<DetailDataMapper*>& mappers() const { return m_mappers; }
    DetailDataMapper* mapperAt(int listIndex) const
    {
        return listIndex >= 0 && listIndex < m_mappers.size() ? m_mappers[listIndex] : nullptr;
    }
    int deviceCmyknIndex() const { return m_deviceCmyknIndex; }
    int deviceRgbIndex() const { return m_deviceRgbIndex; }
    int xyzIndex() const { return m_xyzIndex; }
    int yxyIndex() const { return m_yxyIndex; }
    int labIndex() const { return m_labIndex; }
    int spectralIndex() const { return m_spectralIndex; }
    int deviceChannelCount() const { return m_deviceChannelCount; }

    // 0 none, 1 CMYK(+N), 2 RGB: the group showDeviceValueColumns acts on.
    int deviceValueKind() const { return m_deviceValueKind; }
    void setDeviceValueKind(int kind) { m_deviceValueKind = kind; }

    // Shows or hides one group: the column count changes by the group's column count. Null: nothing.
    void showColumns(bool show, DetailDataMapper* mapper);
    void showDeviceValueColumns(bool show);
    // The mapper of a DeltaE kind (1 CIE76, 2 CMC, 3 CIE94, 4 CIEDE2000); null with a line.
    DetailDataMapper* getDeltaE(int kind) const;
    void updateDeltaEColumn(int kind, bool show, DataAnalysisModel* dataAnalysisModel);
    void updateDeltaHColumn(bool show, DataAnalysisModel* dataAnalysisModel);
    void sizeDeltaEMappers();
    int deltaHIndex() const { return m_deltaHIndex; }
    PatchDataMapper* patchMapper() const { return m_patchMapper; }

    // The printer-QA model installs its control-wedge mask here; without one every row is
    // computed ahead.
    static void installPatchIndexMaskSource(PatchIndexMaskSource source);

private:
    int append(DetailDataMapper* mapper);
    QSet<int> precomputeMask() const;

    // The visible mapper covering a column from 2 on, and the column's offset inside it.
    DetailDataMapper* mapperForColumn(int column, int& offset) const;

    QList<DetailDataMapper*> m_mappers;
    PatchDataMapper* m_patchMapper = nullptr;
    int m_deviceCmyknIndex = -1;
    int m_deviceRgbIndex = -1;
    int m_yxyIndex = -1;
    int m_xyzIndex = -1;
    int m_labIndex = -1;
    int m_spectralIndex = -1;
    int m_deltaE2000Index = -1;
    int m_deltaE94Index = -1;
    int m_deltaECmcIndex = -1;
    int m_deltaE76Index = -1;
    int m_deltaHIndex = -1;
    int m_deviceChannelCount = 0;
    int m_deviceValueKind = 0;
    QStringList m_fixedLabels;
    int m_headerHeight = 24;
};

// The table's items carry patches by value.
Q_DECLARE_METATYPE(ZVCT::Patch)

#endif
