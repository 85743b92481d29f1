/*
 * Holds one chart geometry record and moves it between header text, the struct and values worked
 * out from the chart's patch size and grid. A header that was read goes through setChartGeometry
 * into the stored record; chartHeader writes the same keys, taking its values from chartGeometry,
 * which picks the stored or the computed record by workflow type. The chart may be null, and the
 * methods that use it check for that first.
 */
#include "MeasurementModel.h"

#include "CheckedConnect.h"
#include "MainLog.h"
#include "Patch.h"
#include "TestChartInfo.h"
#include "WorkflowModel.h"
#include "WorkflowTypes.h"

namespace {

bool isSheetFed(int instrumentKind)
{
    return instrumentKind >= 5 && instrumentKind <= 8;
}

// One decimal, at least four characters wide, whatever the user's locale.
QString size(float value)
{
    // Gives " 6.0" for 6 and "35.0" for 35. Further decimals are rounded away, so 8.04 is written
    // as " 8.0" and a record read back can differ slightly from the one written.
    return QString::asprintf("%4.1f", double(value));
}

} // namespace

MeasurementModel::MeasurementModel(TestChartWrapper* wrapper, TestChartInfo* chart)
    : QObject(nullptr)
    , m_wrapper(wrapper)
    , m_chart(chart)
{
    if (m_chart)
        checkedConnect(m_chart, SIGNAL(sgTestChartUpdated()), this, SIGNAL(sgTestChartUpdated()));
}

MeasurementModel::~MeasurementModel()
{
    delete m_noPatches;
}

void MeasurementModel::setChartGeometry(const QMap<QString, QString>& header)
{
    // Starting from a fresh record keeps values of an earlier header from surviving where a key is
    // missing. Text that does not convert also gives 0: a row count of "12.0" is no integer, so
    // the record would not count as present.
    ChartGeometry g;
    for (auto it = header.constBegin(); it != header.constEnd(); ++it) {
        const QString& key = it.key();
        const QString& value = it.value();
        if (key == QLatin1String("NumberOfRows"))
            g.numberOfRows = value.toInt();
        else if (key == QLatin1String("NumberOfColumns"))
            g.numberOfColumns = value.toInt();
        else if (key == QLatin1String("ChartSizeX"))
            g.chartSizeX = float(value.toDouble());
        else if (key == QLatin1String("BarSizeX"))
            g.barSizeX = float(value.toDouble());
        else if (key == QLatin1String("BarSizeY"))
            g.barSizeY = float(value.toDouble());
        else if (key == QLatin1String("DistancePaperEdgeToBar"))
            g.distancePaperEdgeToBar = float(value.toDouble());
        else if (key == QLatin1String("DistBarToFirstLine"))
            g.distBarToFirstLine = float(value.toDouble());
        else if (key == QLatin1String("MarkersDistance"))
            g.markersDistance = float(value.toDouble());
        else if (key == QLatin1String("PatchSizeX"))
            g.patchSizeX = float(value.toDouble());
        else if (key == QLatin1String("PatchSizeY"))
            g.patchSizeY = float(value.toDouble());
        else if (key == QLatin1String("MarkerPatchDistance"))
            g.markerPatchDistance = float(value.toDouble());
    }
    // Goes through the virtual method, so a subclass that overrides the storing also receives
    // records read from a header.
    storeChartGeometry(g);
}

void MeasurementModel::storeChartGeometry(const ChartGeometry& geometry)
{
    m_geometry = geometry;
}

bool MeasurementModel::chartGeometry(ChartGeometry& out)
{
    const int type = WorkflowModel::getCurrentWorkflowType();
    // In these two workflows the stored record is handed out as it is and never recomputed from
    // the chart.
    if (type == eWorkflowMeasureReferenceChart || type == eWorkflowPrinterQA) {
        out = m_geometry;
    } else {
        // The generator's own record of its sheet-fed chart is not available in this build (m_wrapper
        // stays unused); the record derived from the chart's grid stands in for it.
        Q_UNUSED(m_wrapper);
        if (computeSheetChartGeometry(out))
            m_geometry = out;
    }
    // Only the two counts decide this; the sizes are not looked at.
    return m_geometry.isPresent();
}

bool MeasurementModel::computeSheetChartGeometry(ChartGeometry& g)
{
    if (!m_chart || !isSheetFed(m_chart->measurementDevice()))
        return false;
    const float w = float(m_chart->patchSizeWidthValue());
    const float h = float(m_chart->patchSizeHeightValue());
    // Patches of exactly 6 still pass. The checks come before the first write, so a refused chart
    // leaves the caller's record untouched.
    if (w < 6.0f || h < 6.0f)
        return false;
    g.patchSizeX = w;
    g.patchSizeY = h;
    g.numberOfRows = m_chart->numberPatchRows();
    g.numberOfColumns = m_chart->numberPatchColumns();
    // Example: patches 8 wide and 10 high in 20 columns give a bar of 160, a chart width of 188, a
    // marker distance of 174 and a first line at 14. A grid with no rows also gets through here
    // and is turned down by the presence check in chartGeometry.
    g.barSizeX = float(g.numberOfColumns) * w;
    g.chartSizeX = g.barSizeX + 28.0f;
    g.barSizeY = 6.0f;
    g.distancePaperEdgeToBar = 35.0f;
    g.distBarToFirstLine = h * 0.5f + 9.0f;
    g.markersDistance = g.barSizeX + 14.0f;
    g.markerPatchDistance = 10.5f;
    return true;
}

bool MeasurementModel::chartHeader(QMap<QString, QString>& header)
{
    if (!m_chart || !isSheetFed(m_chart->measurementDevice()))
        return true;
    ChartGeometry g;
    if (!chartGeometry(g))
        return false;
    // The keys must stay spelled as in setChartGeometry, which skips a key it does not know. Other
    // entries already in the header are kept.
    header.insert(QStringLiteral("NumberOfRows"), QString::number(g.numberOfRows));
    header.insert(QStringLiteral("NumberOfColumns"), QString::number(g.numberOfColumns));
    header.insert(QStringLiteral("ChartSizeX"), size(g.chartSizeX));
    header.insert(QStringLiteral("BarSizeX"), size(g.barSizeX));
    header.insert(QStringLiteral("BarSizeY"), size(g.barSizeY));
    header.insert(QStringLiteral("DistancePaperEdgeToBar"), size(g.distancePaperEdgeToBar));
    header.insert(QStringLiteral("DistBarToFirstLine"), size(g.distBarToFirstLine));
    header.insert(QStringLiteral("MarkersDistance"), size(g.markersDistance));
    header.insert(QStringLiteral("PatchSizeX"), size(g.patchSizeX));
    header.insert(QStringLiteral("PatchSizeY"), size(g.patchSizeY));
    header.insert(QStringLiteral("MarkerPatchDistance"), size(g.markerPatchDistance));
    return true;
}

QList<ZVCT::Patch>& MeasurementModel::patches()
{
    if (m_chart)
        return m_chart->patches();
    if (!m_noPatches)
        m_noPatches = new QList<ZVCT::Patch>;
    // Each call without a chart returns the same list, so the reference stays valid until the
    // model is destroyed.
    return *m_noPatches;
}

void MeasurementModel::notifyWorkflowLoaded()
{
    emit sgTestChartInfoUpdated();
    emit sgWorkflowLoaded();
}

bool MeasurementModel::loadFromProfile(const QString& path)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("No measurements are read from the profile '%1': the chart measurement pages' profile reader "
                       "is not part of this build.")
            .arg(path));
    return false;
}
