#include "MeasurementDetailModel.h"

#include <QSize>

#include "ColorValue.h"
#include "MainLog.h"
#include "MeasuredColor.h"

MeasurementDetailModel::MeasurementDetailModel(const QList<QList<ZVCT::Patch>>& dataSets, QObject* parent)
    : QStandardItemModel(parent)
    , m_fixedLabels({ QStringLiteral(" ID"), QStringLiteral(" ") })
{
    registerMetaTypes();
    if (dataSets.isEmpty() || dataSets.first().isEmpty())
        return;
    // The first patch alone decides the device-value kind and which groups exist.
    const ZVCT::Patch& first = dataSets.first().first();
    ZVCT::ColorValue* target = nullptr;
    if (first.targetColor(target) && target) {
        const int n = target->coordinates().size();
        if (n == 3) {
            m_deviceValueKind = 2;
        } else if (n >= 4 && n <= 8) {
            m_deviceValueKind = 1;
            m_deviceChannelCount = n;
        }
    }
    if (!first.measuredColors().isEmpty()) {
        auto* lab = new LabDataMapper(false, 3, this);
        lab->setLabels({ QStringLiteral(" L*"), QStringLiteral(" a*"), QStringLiteral(" b*") });
        m_labIndex = m_mappers.size();
        m_mappers << lab;
    }
}

MeasurementDetailModel::~MeasurementDetailModel()
{
    qDeleteAll(m_mappers);
    for (int row = 0; row < rowCount(); ++row)
        for (int column = 0; column < columnCount(); ++column) {
            QStandardItem* cell = item(row, column);
            if (!cell)
                continue;
            delete patchAt(index(row, column));
            delete qobject_cast<AnnotationData*>(cell->data(kAnnotationRole).value<QObject*>());
        }
}

void MeasurementDetailModel::registerMetaTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<ZVCT::Patch>("ZVCT::Patch");
        qRegisterMetaType<ZVCT::Patch*>("ZVCT::Patch*");
        qRegisterMetaType<AnnotationData*>("AnnotationData*");
        qRegisterMetaType<MeasurementDetailModel*>("MeasurementDetailModel*");
        return true;
    }();
    (void)registered;
}

QStandardItem* MeasurementDetailModel::makeItem(const ZVCT::Patch& patch)
{
    registerMetaTypes();
    auto* item = new QStandardItem;
    item->setData(QVariant::fromValue(patch), Qt::DisplayRole);
    item->setData(QVariant::fromValue(new AnnotationData), kAnnotationRole);
    item->setData(QVariant::fromValue(new ZVCT::Patch(patch)), kPatchPointerRole);
    return item;
}

QVariant MeasurementDetailModel::data(const QModelIndex& index, int role) const
{
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return QVariant();
    if (role == Qt::UserRole) {
        QStandardItem* cell = item(index.row(), index.column());
        if (!cell)
            return QVariant();
        const QVariant held = cell->data(Qt::DisplayRole);
        return QVariant::fromValue(held.canConvert<ZVCT::Patch>() ? held.value<ZVCT::Patch>() : ZVCT::Patch());
    }
    if (role == kAnnotationRole) {
        QStandardItem* cell = item(index.row(), index.column());
        if (!cell)
            return QVariant();
        return QVariant::fromValue(qobject_cast<AnnotationData*>(cell->data(kAnnotationRole).value<QObject*>()));
    }
    if (!item(index.row(), 0))
        return QVariant();
    if (index.column() == 0)
        return role == Qt::DisplayRole ? QVariant(index.row() + 1) : QVariant();
    if (index.column() == 1 || role != Qt::DisplayRole)
        return QVariant();
    int offset = 0;
    DetailDataMapper* mapper = mapperForColumn(index.column(), offset);
    if (!mapper)
        return QVariant();
    if (mapper->hasRowResult())
        return mapper->result(index.row(), const_cast<MeasurementDetailModel*>(this));
    const QVariant held = item(index.row(), 0)->data(Qt::DisplayRole);
    ZVCT::Patch patchA = held.canConvert<ZVCT::Patch>() ? held.value<ZVCT::Patch>() : ZVCT::Patch();
    return mapper->value(offset, &patchA);
}

DetailDataMapper* MeasurementDetailModel::mapperForColumn(int column, int& offset) const
{
    int start = 2;
    for (DetailDataMapper* mapper : m_mappers) {
        if (!mapper->isVisible())
            continue;
        if (column - start < mapper->columnCount()) {
            offset = column - start;
            return column >= start ? mapper : nullptr;
        }
        start += mapper->columnCount();
    }
    return nullptr;
}

void MeasurementDetailModel::showColumns(bool show, DetailDataMapper* mapper)
{
    if (!mapper || show == mapper->isVisible())
        return;
    setColumnCount(columnCount() + (show ? mapper->columnCount() : -mapper->columnCount()));
    mapper->setVisible(show);
}

void MeasurementDetailModel::showDeviceValueColumns(bool show)
{
    if (m_deviceValueKind == 1)
        showColumns(show, mapperAt(m_deviceCmyknIndex));
    else if (m_deviceValueKind == 2)
        showColumns(show, mapperAt(m_deviceRgbIndex));
}

DetailDataMapper* MeasurementDetailModel::getDeltaE(int kind) const
{
    int listIndex = -1;
    switch (kind) {
    case 1:
        listIndex = m_deltaE76Index;
        break;
    case 2:
        listIndex = m_deltaECmcIndex;
        break;
    case 3:
        listIndex = m_deltaE94Index;
        break;
    case 4:
        listIndex = m_deltaE2000Index;
        break;
    default:
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("MeasurementDetailModel::getDeltaE: type not yet implemented."));
        return nullptr;
    }
    DetailDataMapper* mapper = mapperAt(listIndex);
    if (!mapper)
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("MeasurementDetailModel::getDeltaE: type not mapped."));
    return mapper;
}

void MeasurementDetailModel::updateDeltaEColumn(int kind, bool show, DataAnalysisModel* dataAnalysisModel)
{
    // The colour-difference mappers are not part of this build: getDeltaE finds none and says so.
    DetailDataMapper* mapper = getDeltaE(kind);
    if (!mapper)
        return;
    if (show) {
        for (int other : { m_deltaE2000Index, m_deltaE94Index, m_deltaECmcIndex, m_deltaE76Index })
            if (mapperAt(other) != mapper)
                showColumns(false, mapperAt(other));
        mapper->setDataAnalysisModel(dataAnalysisModel);
    }
    showColumns(show, mapper);
}

void MeasurementDetailModel::updateDeltaHColumn(bool show, DataAnalysisModel* dataAnalysisModel)
{
    DetailDataMapper* mapper = mapperAt(m_deltaHIndex);
    if (!mapper) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("MeasurementDetailModel::updateDeltaHColumn: the hue-difference column is not part of "
                           "this build."));
        return;
    }
    mapper->setDataAnalysisModel(dataAnalysisModel);
    showColumns(show, mapper);
}

void MeasurementDetailModel::sizeDeltaEMappers()
{
    // No colour-difference mapper exists in this build, so there is no cache to size.
}

QVariant MeasurementDetailModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return QStandardItemModel::headerData(section, orientation, role);
    if (role == Qt::SizeHintRole)
        return QSize(50, m_headerHeight);
    if (role == Qt::DisplayRole && section >= 0 && section < m_fixedLabels.size())
        return m_fixedLabels[section];
    if (role == Qt::DisplayRole && section >= 2) {
        int offset = 0;
        if (DetailDataMapper* mapper = mapperForColumn(section, offset))
            if (offset < mapper->labels().size())
                return mapper->labels()[offset];
    }
    return QStandardItemModel::headerData(section, orientation, role);
}

ZVCT::Patch* MeasurementDetailModel::patchAt(const QModelIndex& index) const
{
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return nullptr;
    QStandardItem* cell = item(index.row(), index.column());
    if (!cell)
        return nullptr;
    return qobject_cast<ZVCT::Patch*>(cell->data(kPatchPointerRole).value<QObject*>());
}
