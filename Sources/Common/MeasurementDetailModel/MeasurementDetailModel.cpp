/*
 * Supplies the comparison table with values that are mostly computed on demand: items are stored
 * only for the patches, while the columns from 2 on come from mappers. The constructor looks at
 * the first patch to decide which mappers exist and records their list positions, -1 for a missing
 * one. Showing a group changes the column count and the mapper's visible flag together, and
 * mapperForColumn turns a column back into a mapper and an offset for both data and headerData.
 * Difference columns are computed ahead of being shown, and their mappers are sized once the rows
 * are in.
 */
#include "MeasurementDetailModel.h"

#include <QSize>

#include <cmath>
#include <utility>

#include "ColorValue.h"
#include "DeltaEDataMapper.h"
#include "FirstMeasuredValue.h"
#include "MainLog.h"
#include "MeasuredColor.h"
#include "MeasuredColorValue.h"
#include "SpectralColorValue.h"

namespace {

// The colour-difference labels, made once for the whole program.
const QStringList& differenceLabels()
{
    // The texts are translated at the first call and kept, so a translator installed later does
    // not change them. The constructor picks them by position, so the order counts.
    static const QStringList labels = { QObject::tr("DeltaE(2000)"), QObject::tr("DeltaE(94)"),
        QObject::tr("DeltaE(CMC)"), QObject::tr("DeltaE(76)"), QObject::tr("DeltaH") };
    return labels;
}

// The patch-index mask of the printer-QA control wedge, when the program has installed a source.
PatchIndexMaskSource& maskSource()
{
    // A function-local static exists from its first use, so a source can be installed before or
    // after models are made.
    static PatchIndexMaskSource source;
    return source;
}

// " %1 nm" for every wavelength of the range; none for a range that does not advance.
QStringList spectralLabels(const ZVCT::SpectralRange& range)
{
    QStringList labels;
    // Written as a negation so that an interval that is not a number is refused as well.
    if (!(range.interval > 0.0))
        return labels;
    // The fraction is dropped at every step: from 400 with an interval of 3.3 the labels run 400,
    // 403, 406. From 380 to 730 with an interval of 10 there are 36 labels. The limit of 1000 ends
    // the loop even when an interval below 1 is truncated away and w stands still.
    for (double w = std::trunc(range.first); range.last >= w && labels.size() < 1000;
         w = std::trunc(w + range.interval))
        labels << QStringLiteral(" %1 nm").arg(static_cast<long long>(w));
    return labels;
}

} // namespace

void MeasurementDetailModel::installPatchIndexMaskSource(PatchIndexMaskSource source)
{
    maskSource() = std::move(source);
}

MeasurementDetailModel::MeasurementDetailModel(const QList<QList<ZVCT::Patch>>& dataSets, QObject* parent)
    : QStandardItemModel(parent)
    , m_fixedLabels({ QStringLiteral(" ID"), QStringLiteral(" ") })
{
    registerMetaTypes();
    const int firstCount = dataSets.isEmpty() ? 0 : dataSets.first().size();
    // Kept out of m_mappers, so it takes no part in the column layout and is deleted separately.
    m_patchMapper = new PatchDataMapper(true, 1, QStringList({ QStringLiteral(" ") }));
    m_patchMapper->setRowCount(firstCount);

    const QStringList& differences = differenceLabels();
    // The order of the append calls is the order of the columns on screen. The five difference
    // mappers are made even when there are no patches, so sizeDeltaEMappers finds its four in any
    // model.
    m_deltaE2000Index = append(new DeltaE2000DataMapper(false, differences[0], this));
    m_deltaE94Index = append(new DeltaE94DataMapper(false, differences[1], this));
    m_deltaECmcIndex = append(new DeltaECMCDataMapper(false, differences[2], this));
    m_deltaE76Index = append(new DeltaE76DataMapper(false, differences[3], this));
    auto* hue = new DeltaHDataMapper(false, this);
    hue->setLabels({ differences[4] });
    m_deltaHIndex = append(hue);

    if (firstCount == 0)
        return;
    // The first patch alone decides the device-value kind and which groups exist.
    const ZVCT::Patch& first = dataSets.first().first();
    ZVCT::ColorValue* target = nullptr;
    if (first.targetColor(target) && target) {
        // The number of coordinates picks the kind: 3 gives kind 2, and 6 gives kind 1 with 6
        // channels. Any other count, such as 1 or 9, leaves kind 0, for which
        // showDeviceValueColumns does nothing.
        const int n = target->coordinates().size();
        if (n == 3) {
            m_deviceValueKind = 2;
        } else if (n >= 4 && n <= 8) {
            m_deviceValueKind = 1;
            m_deviceChannelCount = n;
        }
        // Both device groups are appended whenever there is a target colour; the kind decides
        // which of them is switched.
        m_deviceCmyknIndex = append(new CmyknDataMapper(false, m_deviceChannelCount,
            QStringList({ QStringLiteral(" C"), QStringLiteral(" M"), QStringLiteral(" Y"), QStringLiteral(" K"),
                QStringLiteral(" +1"), QStringLiteral(" +2"), QStringLiteral(" +3"), QStringLiteral(" +4") })));
        m_deviceRgbIndex = append(new RgbDataMapper(
            false, 3, QStringList({ QStringLiteral(" R"), QStringLiteral(" G"), QStringLiteral(" B") })));
    }
    // Without a measured colour the indices below stay -1, and requests to show those groups come
    // to nothing.
    if (first.measuredColors().isEmpty())
        return;
    m_xyzIndex = append(
        new XyzDataMapper(false, 3, QStringList({ QStringLiteral(" X"), QStringLiteral(" Y"), QStringLiteral(" Z") })));
    m_yxyIndex = append(
        new YxyDataMapper(false, 3, QStringList({ QStringLiteral(" Y"), QStringLiteral(" x"), QStringLiteral(" y") })));
    m_labIndex = append(new LabDataMapper(
        false, 3, QStringList({ QStringLiteral(" L*"), QStringLiteral(" a*"), QStringLiteral(" b*") })));

    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* held = nullptr;
    ZVCT::SpectralColorValue* spectral = nullptr;
    // Each step of the chain guards the next, so the spectral group exists only if the first patch
    // really yields spectral data. The group is given 36 columns whatever the range, while its
    // labels follow the range; headerData copes with a difference.
    if (ZVCT::firstColorValueInSpaces(first, { kZVColorSpaceSpectral }, &measured) && measured
        && measured->colorValue(kZVColorSpaceSpectral, held) && held && held->toSpectral(spectral) && spectral)
        m_spectralIndex = append(new SpectralDataMapper(false, 36, spectralLabels(spectral->spectralRange())));
}

// The returned position stays valid for the model's lifetime, since the list only grows and only
// during construction.
int MeasurementDetailModel::append(DetailDataMapper* mapper)
{
    m_mappers << mapper;
    return m_mappers.size() - 1;
}

MeasurementDetailModel::~MeasurementDetailModel()
{
    // QStandardItem does not free raw pointers held in its variants, so the annotations and patch
    // copies are deleted below while the items still exist; the base class destructor then removes
    // the items.
    qDeleteAll(m_mappers);
    delete m_patchMapper;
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
    // The static initialiser runs the registration once; later calls only pass over it. makeItem
    // is static and may run before any model exists, which is why it calls this too.
    static const bool registered = [] {
        qRegisterMetaType<ZVCT::Patch>("ZVCT::Patch");
        qRegisterMetaType<ZVCT::Patch*>("ZVCT::Patch*");
        qRegisterMetaType<AnnotationData*>("AnnotationData*");
        qRegisterMetaType<MeasurementDetailModel*>("MeasurementDetailModel*");
        return true;
    }();
    (void)registered;
}

// The item does not own the two heap objects. Code that removes an item from the model has to
// delete both first, as the model's destructor and the table's setDataSets do.
QStandardItem* MeasurementDetailModel::makeItem(const ZVCT::Patch& patch)
{
    registerMetaTypes();
    auto* item = new QStandardItem;
    item->setData(QVariant::fromValue(patch), Qt::DisplayRole);
    item->setData(QVariant::fromValue(new AnnotationData), kAnnotationRole);
    item->setData(QVariant::fromValue(new ZVCT::Patch(patch)), kPatchPointerRole);
    return item;
}

// Answers from the stored items for the two patch roles and computes the rest. It reads through
// item()->data(), because going through this override would return the display number instead of
// the patch. Only the row and column of the index are used, so an index of a proxy model has to be
// mapped first.
QVariant MeasurementDetailModel::data(const QModelIndex& index, int role) const
{
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return QVariant();
    // This role gives the patch of the cell by value, and a default patch if the cell holds none.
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
    // The shown number is the row plus one, so row 0 reads 1; the patch behind it is reached
    // through the other roles.
    if (index.column() == 0)
        return role == Qt::DisplayRole ? QVariant(index.row() + 1) : QVariant();
    if (index.column() == 1 || role != Qt::DisplayRole)
        return QVariant();
    int offset = 0;
    DetailDataMapper* mapper = mapperForColumn(index.column(), offset);
    if (!mapper)
        return QVariant();
    // Such a mapper works on a whole row and is handed the model for it; the cast is needed
    // because data() is const. Other mappers get just the patch of column 0, so colour columns
    // show the values of data set A.
    if (mapper->hasRowResult())
        return mapper->result(index.row(), const_cast<MeasurementDetailModel*>(this));
    const QVariant held = item(index.row(), 0)->data(Qt::DisplayRole);
    ZVCT::Patch patchA = held.canConvert<ZVCT::Patch>() ? held.value<ZVCT::Patch>() : ZVCT::Patch();
    return mapper->value(offset, &patchA);
}

// Walks the visible groups and adds up their widths. With a one-column group before a three-column
// one, column 4 skips the first (4 - 2 is not below 1), start becomes 3, and the second is
// returned with offset 1. Columns 0 and 1 and columns past the last group give null.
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
    // A repeated request must stop here, or the column count would drift away from the sum of the
    // visible groups.
    if (!mapper || show == mapper->isVisible())
        return;
    // Columns are added and removed at the end even for a group in the middle. That works because
    // they hold no items: what each shows follows from the visible flags.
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

QSet<int> MeasurementDetailModel::precomputeMask() const
{
    return maskSource() ? maskSource()() : QSet<int>();
}

void MeasurementDetailModel::updateDeltaEColumn(int kind, bool show, DataAnalysisModel* dataAnalysisModel)
{
    if (show) {
        auto* mapper = dynamic_cast<AbstractDeltaEDataMapper*>(getDeltaE(kind));
        if (!mapper)
            return;
        // Hiding the other kinds first means this method leaves one DeltaE kind visible at a time.
        for (int other : { m_deltaE2000Index, m_deltaE94Index, m_deltaECmcIndex, m_deltaE76Index })
            if (mapperAt(other) != mapper)
                showColumns(false, mapperAt(other));
        const int rows = rowCount();
        // Handed over before the loop, so that the results are asked for with the new analysis
        // model in place.
        mapper->setDataAnalysisModel(dataAnalysisModel);
        // Fill the cache ahead of the view, except for the rows the control wedge masks.
        const QSet<int> mask = precomputeMask();
        // Masked rows are merely not prepared; data() still asks the mapper for them when the view
        // needs them.
        for (int row = 0; row < rows; ++row)
            if (!mask.contains(row))
                mapper->result(row, this);
    }
    DetailDataMapper* mapper = getDeltaE(kind);
    if (!mapper)
        return;
    showColumns(show, mapper);
}

void MeasurementDetailModel::updateDeltaHColumn(bool show, DataAnalysisModel* dataAnalysisModel)
{
    DetailDataMapper* mapper = mapperAt(m_deltaHIndex);
    if (!mapper)
        return;
    // Unlike for DeltaE, the analysis model is passed on when hiding too.
    mapper->setDataAnalysisModel(dataAnalysisModel);
    if (show) {
        const QSet<int> mask = precomputeMask();
        for (int row = 0; row < rowCount(); ++row)
            if (!mask.contains(row))
                mapper->result(row, this);
    }
    showColumns(show, mapper);
}

void MeasurementDetailModel::sizeDeltaEMappers()
{
    // Has to run after the rows were appended, since the size is the row count at this moment.
    const int rows = rowCount();
    for (int kind : { 4, 3, 2, 1 })
        if (auto* mapper = dynamic_cast<AbstractDeltaEDataMapper*>(getDeltaE(kind)))
            mapper->setSize(rows);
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
        // A column beyond the mapper's labels, such as a spectral column outside the range, falls
        // through to the base class, which by default returns the section number plus one.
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
    // Read from the item, because data() does not hand out this role. The pointer still belongs to
    // the model and ends with it.
    return qobject_cast<ZVCT::Patch*>(cell->data(kPatchPointerRole).value<QObject*>());
}
