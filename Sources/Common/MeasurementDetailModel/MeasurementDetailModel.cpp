#include "MeasurementDetailModel.h"

#include <QSize>

MeasurementDetailModel::MeasurementDetailModel(const QList<QList<ZVCT::Patch>>& dataSets, QObject* parent)
    : QStandardItemModel(parent)
    , m_fixedLabels({ QStringLiteral(" ID"), QStringLiteral(" ") })
{
    // The number column groups, which the first patch of dataSets decides, come with the detail
    // table's mappers.
    (void)dataSets;
    registerMetaTypes();
}

MeasurementDetailModel::~MeasurementDetailModel()
{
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
    // Column 1 shows no text; no number column is shown yet.
    return QVariant();
}

QVariant MeasurementDetailModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return QStandardItemModel::headerData(section, orientation, role);
    if (role == Qt::SizeHintRole)
        return QSize(50, m_headerHeight);
    if (role == Qt::DisplayRole && section >= 0 && section < m_fixedLabels.size())
        return m_fixedLabels[section];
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
