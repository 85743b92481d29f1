/*
 * Decides row by row which patches pass a filter: by colour difference, target colour or row
 * number. Colours are compared as text keys: the add and load methods collect keys in a set, and
 * filterAcceptsRow() builds the key of the row's target the same way and looks it up. An empty key
 * stands for a value that cannot be compared. Setters and loaders only store their values, so have
 * these in place before rows are filtered.
 */
#include "PatchSubsetProxies.h"

#include <QFile>
#include <QTextStream>

#include <cmath>

#include "ColorValue.h"
#include "FileSave/PlainFileQt.h"
#include "MainLog.h"
#include "MeasurementDetailModel.h"
#include "Patch.h"

namespace {

constexpr int kPatchColumn = 0;
constexpr int kDeltaEColumn = 2;
// Below the 0.01 resolution, above the error of a computed percentage.
constexpr double kKeyNudge = 1e-6;

// Far beyond any colour coordinate; its hundredths still fit a long long exactly.
constexpr double kLargestKeyedValue = 1e12;
// The built-in lists are some 40 KB; a list file beyond this is not one of them.
constexpr qint64 kMaxListBytes = 1 << 20;

// Cuts toward zero after a nudge away from zero: 0.29 * 100 computes as 28.999999999999996 and
// gives 29, while -12.5 gives -1250. On false, out is left untouched.
bool hundredths(double value, long long& out)
{
    // The negated comparison also refuses NaN, for which a plain > test would be false.
    if (!(std::fabs(value) <= kLargestKeyedValue))
        return false;
    const double scaled = value * 100.0;
    out = static_cast<long long>(std::trunc(scaled + (scaled < 0 ? -kKeyNudge : kKeyNudge)));
    return true;
}

// The row counts in the proxy's direct source, which may itself be a proxy in the stack.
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

// Writes one number and a space per coordinate: {50, 0, -12.5} becomes "5000 0 -1250 ". The space
// keeps neighbours apart. One coordinate out of range voids the whole key, and an empty list gives
// an empty key too.
QString coordinateKey(const QVector<double>& coordinates)
{
    QString key;
    long long value = 0;
    for (double coordinate : coordinates) {
        if (!hundredths(coordinate, value))
            return QString();
        key += QStringLiteral("%1 ").arg(value);
    }
    return key;
}

// {100, 0, 50, 0} becomes c10000m0y5000k0. Coordinates after the fourth are ignored, so a caller
// that needs exactly four checks the size itself.
QString cmykKey(const QVector<double>& coordinates)
{
    long long c = 0, m = 0, y = 0, k = 0;
    if (coordinates.size() < 4 || !hundredths(coordinates[0], c) || !hundredths(coordinates[1], m)
        || !hundredths(coordinates[2], y) || !hundredths(coordinates[3], k))
        return QString();
    return QStringLiteral("c%1m%2y%3k%4").arg(c).arg(m).arg(y).arg(k);
}

// A value equal to the threshold passes only when accepting above, so the two settings never share
// a row. A cell that does not convert to a number counts as 0.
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
    const QString key = coordinateKey(coordinates);
    if (key.isEmpty()) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("TargetSetProxyModel::addCoordinates(): %1 coordinates give no colour value.")
                .arg(coordinates.size()));
        return false;
    }
    m_keys.insert(key);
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
    const QString key = coordinateKey(target->coordinates());
    return !key.isEmpty() && m_keys.contains(key);
}

IndexMaskProxyModel::IndexMaskProxyModel(const QSet<int>& mask)
    : m_mask(mask)
{
}

// Row numbers are those of the direct source: over another filter they count its surviving rows,
// not those of the table beneath. Mask {0, 2} over five rows passes 1, 3 and 4.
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
    // Through the plain-file door, with a bound: the path could name a FIFO, a device or a file of any size.
    QByteArray content;
    const filesave::PlainRead read = filesave::readPlainFile(path, kMaxListBytes, content);
    if (read != filesave::PlainRead::Read) {
        const QString refusal = filesave::plainFileRefusal(read, path);
        mainLog()->error(VELQUOR_LOCATION,
            prefix
                + (read == filesave::PlainRead::TooLarge
                        ? QStringLiteral("'%1' is larger than %2 bytes.").arg(path).arg(kMaxListBytes)
                        : !refusal.isEmpty() ? refusal
                                             : QStringLiteral("file not found: path = '%1'").arg(path)));
        return false;
    }
    // A list is used whole or not at all: a criterion must not judge a part of its patches.
    QSet<QString> keys;
    QTextStream stream(content);
    QString line;
    int lineNumber = 0;
    while (stream.readLineInto(&line)) {
        ++lineNumber;
        line = line.trimmed();
        if (line.startsWith(QLatin1String("//")))
            continue;
        const QStringList fields = line.split(m_layout.separator);
        // Blank and short lines are skipped, but a line with enough fields must hold four valid
        // numbers. A layout needs minimumFields of at least firstField + 4, or fields.at() below
        // would run past the end.
        if (fields.size() < m_layout.minimumFields)
            continue;
        QVector<double> cmyk;
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            const double value = fields.at(m_layout.firstField + i).trimmed().toDouble(&ok);
            if (!ok || !(value >= 0.0 && value <= 100.0)) {
                mainLog()->error(VELQUOR_LOCATION,
                    prefix + QStringLiteral("line %1 of '%2' holds no CMYK percentages.").arg(lineNumber).arg(path));
                return false;
            }
            cmyk << value;
        }
        keys.insert(cmykKey(cmyk));
    }
    if (keys.isEmpty()) {
        mainLog()->error(VELQUOR_LOCATION, prefix + QStringLiteral("no patches loaded."));
        return false;
    }
    // Reached only after the whole file has passed, so a failed load leaves earlier keys as they
    // were and a good one adds to them.
    m_keys.unite(keys);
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
    // cmykKey() would take the first four of a longer list, hence the size check; a target of
    // another size is refused without a log line.
    const QString key = coordinates.size() == 4 ? cmykKey(coordinates) : QString();
    return !key.isEmpty() && m_keys.contains(key);
}

// The line "10, 20, 30, 40," splits into five fields, the last one empty; the first four are read.
Iso12642ProxyModel::Iso12642ProxyModel()
    : CmykListProxyModel({ "Iso12642ProxyModel", QLatin1Char(','), 4, 0 })
{
}

// The ID takes field 0, so "7 0 70 70 0" is read from field 1 and gives c0m7000y7000k0.
OuterGamutProxyModel::OuterGamutProxyModel()
    : CmykListProxyModel({ "OuterGamutProxyModel", QLatin1Char(' '), 5, 1 })
{
}

QString iso12642ListPath()
{
    // The static makes the registration run once, on the first call.
    static const bool registered = (registerPatchLists(), true);
    Q_UNUSED(registered);
    return QStringLiteral(":/text/iso12642_2_cmyk.txt");
}

QString outerGamutListPath()
{
    // Called for its registration only; the returned path is dropped.
    iso12642ListPath();
    return QStringLiteral(":/text/iso12642_2_outer_gamut_cmyk.txt");
}
