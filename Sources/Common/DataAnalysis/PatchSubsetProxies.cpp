#include "PatchSubsetProxies.h"

#include <QFile>
#include <QTextStream>

#include <cmath>

#include "ColorValue.h"
#include "MainLog.h"
#include "MeasurementDetailModel.h"
#include "Patch.h"

namespace {

constexpr int kPatchColumn = 0;
constexpr int kDeltaEColumn = 2;
// Below the 0.01 resolution, above the error of a computed percentage.
constexpr double kKeyNudge = 1e-6;

long long hundredths(double value)
{
    const double scaled = value * 100.0;
    return static_cast<long long>(std::trunc(scaled + (scaled < 0 ? -kKeyNudge : kKeyNudge)));
}

ZVCT::Patch patchOf(const QSortFilterProxyModel* proxy, int sourceRow, const QModelIndex& sourceParent)
{
    const QAbstractItemModel* source = proxy->sourceModel();
    return source->data(source->index(sourceRow, kPatchColumn, sourceParent), Qt::UserRole).value<ZVCT::Patch>();
}

} // namespace

// Outside any namespace: the resource's init function is global.
static void registerPatchLists()
{
    Q_INIT_RESOURCE(PatchLists);
}

QString coordinateKey(const QVector<double>& coordinates)
{
    QString key;
    for (double value : coordinates)
        key += QStringLiteral("%1 ").arg(hundredths(value));
    return key;
}

QString cmykKey(const QVector<double>& coordinates)
{
    if (coordinates.size() < 4)
        return QString();
    return QStringLiteral("c%1m%2y%3k%4")
        .arg(hundredths(coordinates[0]))
        .arg(hundredths(coordinates[1]))
        .arg(hundredths(coordinates[2]))
        .arg(hundredths(coordinates[3]));
}

bool ThresholdProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QAbstractItemModel* source = sourceModel();
    const double value = source->data(source->index(sourceRow, kDeltaEColumn, sourceParent)).toDouble();
    return m_acceptAbove ? value >= m_threshold : value < m_threshold;
}

TargetSetProxyModel::TargetSetProxyModel(ZVColorSpace space)
    : m_space(space)
    , m_coordinateCount(ZVCT::ColorValue::colorSpaceCoordinateCount(space))
{
}

bool TargetSetProxyModel::addCoordinates(const QVector<double>& coordinates)
{
    m_keys.insert(coordinateKey(coordinates));
    return true;
}

bool TargetSetProxyModel::addColorValue(double c1, double c2, double c3, double c4)
{
    if (m_coordinateCount != 4) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("TargetSetProxyModel::addColorValue(): Colorspace %1 does not use four coordinates.")
                .arg(int(m_space)));
        return false;
    }
    return addCoordinates({ c1, c2, c3, c4 });
}

bool TargetSetProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const ZVCT::Patch patch = patchOf(this, sourceRow, sourceParent);
    ZVCT::ColorValue* target = nullptr;
    if (!patch.targetColor(m_space, target) || !target) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("TargetSetProxyModel::filterAcceptsRow(): Error getting target color (sourceRow=%1, "
                           "colorspace=%2).")
                .arg(sourceRow)
                .arg(int(m_space)));
        return false;
    }
    return m_keys.contains(coordinateKey(target->coordinates()));
}

IndexMaskProxyModel::IndexMaskProxyModel(const QSet<int>& mask)
    : m_mask(mask)
{
}

bool IndexMaskProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    return !m_unavailable && !m_mask.contains(sourceRow);
}

CmykListProxyModel::CmykListProxyModel(const Layout& layout)
    : m_layout(layout)
{
}

bool CmykListProxyModel::loadPatchSet(const QString& path)
{
    const QString prefix = QStringLiteral("%1::loadPatchSet(): ").arg(QLatin1String(m_layout.name));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        mainLog()->error(VELQUOR_LOCATION, prefix + QStringLiteral("file not found: path = '%1'").arg(path));
        return false;
    }
    QTextStream stream(&file);
    QString line;
    while (stream.readLineInto(&line)) {
        line = line.trimmed();
        if (line.startsWith(QLatin1String("//")))
            continue;
        const QStringList fields = line.split(m_layout.separator);
        if (fields.size() < m_layout.minimumFields)
            continue;
        QVector<double> cmyk;
        for (int i = 0; i < 4; ++i)
            cmyk << fields.at(m_layout.firstField + i).trimmed().toDouble();
        m_keys.insert(cmykKey(cmyk));
    }
    if (m_keys.isEmpty()) {
        mainLog()->error(VELQUOR_LOCATION, prefix + QStringLiteral("no patches loaded."));
        return false;
    }
    return true;
}

bool CmykListProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const ZVCT::Patch patch = patchOf(this, sourceRow, sourceParent);
    ZVCT::ColorValue* target = nullptr;
    if (!patch.targetColor(target) || !target) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("%1::filterAcceptsRow(): Error getting target color (sourceRow=%2).")
                .arg(QLatin1String(m_layout.name))
                .arg(sourceRow));
        return false;
    }
    const QVector<double>& coordinates = target->coordinates();
    return coordinates.size() == 4 && m_keys.contains(cmykKey(coordinates));
}

Iso12642ProxyModel::Iso12642ProxyModel()
    : CmykListProxyModel({ "Iso12642ProxyModel", QLatin1Char(','), 4, 0 })
{
}

OuterGamutProxyModel::OuterGamutProxyModel()
    : CmykListProxyModel({ "OuterGamutProxyModel", QLatin1Char(' '), 5, 1 })
{
}

QString iso12642ListPath()
{
    static const bool registered = (registerPatchLists(), true);
    Q_UNUSED(registered);
    return QStringLiteral(":/text/iso12642_2_cmyk.txt");
}

QString outerGamutListPath()
{
    iso12642ListPath();
    return QStringLiteral(":/text/iso12642_2_outer_gamut_cmyk.txt");
}
