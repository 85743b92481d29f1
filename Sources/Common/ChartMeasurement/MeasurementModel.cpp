/*
 * Holds the page geometry of a measured chart and gives patches their page, row and column.
 * Geometry comes from a header, from the chart generator through a service, or from patch size and
 * grid; chartGeometry picks the source by workflow and chartHeader turns the result into text.
 * updatePatchLocations chooses a reading order by instrument kind and writes the places into the
 * chart's own patches. It relies on the chart's row and column counts, so updateChartLayout, which
 * can change them, belongs ahead of it.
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
    // toInt gives 0 for text that is no number, and a count of 0 makes isPresent() false, so a
    // header with a bad row or column count is stored as no geometry.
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
    storeChartGeometry(g);
}

void MeasurementModel::storeChartGeometry(const ChartGeometry& geometry)
{
    m_geometry = geometry;
}

bool MeasurementModel::chartGeometry(ChartGeometry& out)
{
    const int type = WorkflowModel::getCurrentWorkflowType();
    if (type == eWorkflowMeasureReferenceChart || type == eWorkflowPrinterQA) {
        out = m_geometry;
    } else {
        const MeasurementModelServices& s = services();
        // The service is tested before the call, because calling an empty std::function throws. A
        // record without rows or columns does not count, and the computed geometry is tried next.
        if (m_wrapper && m_chart && isSheetFed(m_chart->measurementDevice()) && s.sheetChartGeometry
            && s.sheetChartGeometry(*m_wrapper, out) && out.isPresent()) {
            m_geometry = out;
        } else if (computeSheetChartGeometry(out)) {
            m_geometry = out;
        }
    }
    return m_geometry.isPresent();
}

bool MeasurementModel::computeSheetChartGeometry(ChartGeometry& g)
{
    if (!m_chart || !isSheetFed(m_chart->measurementDevice()))
        return false;
    const float w = float(m_chart->patchSizeWidthValue());
    const float h = float(m_chart->patchSizeHeightValue());
    // Returns before g is touched, so a patch under 6 mm either way leaves the caller's record as
    // it was.
    if (w < 6.0f || h < 6.0f)
        return false;
    g.patchSizeX = w;
    g.patchSizeY = h;
    g.numberOfRows = m_chart->numberPatchRows();
    g.numberOfColumns = m_chart->numberPatchColumns();
    // With 10 columns of patches 8 wide and 9 high: bar 80, chart 108, marker distance 94 and
    // first line at 9 * 0.5 + 9 = 13.5.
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
    // Made on first use, so that a reference can be returned without a chart. Later calls give the
    // same list, which the destructor frees.
    if (!m_noPatches)
        m_noPatches = new QList<ZVCT::Patch>;
    return *m_noPatches;
}

namespace {

MeasurementModel::ChartLayoutSource& layoutSource()
{
    static MeasurementModel::ChartLayoutSource source;
    return source;
}

} // namespace

void MeasurementModel::setChartLayoutSource(ChartLayoutSource source)
{
    layoutSource() = std::move(source);
}

void MeasurementModel::updateChartLayout()
{
    if (!m_chart || !m_wrapper || !layoutSource())
        return;
    const int type = WorkflowModel::getCurrentWorkflowType();
    layoutSource()(*m_wrapper, *m_chart, type != eWorkflowPrinterQA && type != eWorkflowMeasureReferenceChart);
}

namespace {

// Values are stored as given: the callers here pass pages counted from 1, rows and columns from 0.
void place(ZVCT::Patch& patch, int page, int row, int column)
{
    patch.location().page = page;
    patch.location().row = row;
    patch.location().column = column;
}

// Every page its own grid; the last page keeps the columns its patches fill.
void columnsPerPage(QList<ZVCT::Patch>& patches, int pages, int rows, int columns)
{
    const int n = patches.size();
    if (rows < 1)
        return;
    for (int p = 0; p < pages; ++p) {
        int pageColumns = columns;
        // With 52 patches on 2 pages of 5 rows by 6 columns, 22 remain for the last page and (22 +
        // 4) / 5 gives 5 columns, the fifth partly filled.
        const int remaining = n - (pages - 1) * rows * columns;
        if (p == pages - 1 && remaining < columns * rows)
            pageColumns = (remaining + rows - 1) / rows;
        for (int k = 0; k < pageColumns; ++k)
            for (int r = 0; r < rows; ++r) {
                // In that grid, page index 1, column 2, row 3 is patch 30 + 10 + 3 = 43. The test
                // below skips the empty places 52 to 54.
                const int i = p * rows * columns + k * rows + r;
                if (i >= 0 && i < n)
                    place(patches[i], p + 1, r, k);
            }
    }
}

} // namespace

void layoutChartPatches(TestChartInfo* chart, int mode, int totalRows, int columns)
{
    if (!chart || totalRows < 1)
        return;
    QList<ZVCT::Patch>& patches = chart->patches();
    const int n = patches.size();
    const int rows = chart->numberPatchRows();
    if (rows < 1)
        return;
    // Drops whole empty columns only: 45 patches in 6 columns of 10 rows leave 15 places free, 15
    // / 10 = 1 column goes, and the fifth stays half filled.
    if (mode == 1 && chart->computedPageCount() == 1 && columns * totalRows > n)
        columns -= (columns * totalRows - n) / totalRows;
    for (int i = 0; i < n && i < columns * totalRows; ++i) {
        // r counts rows across all pages. With 20 total rows, 10 to a page, patch 33 has r = 13
        // and lands on page 2, row 3, column 1.
        const int r = i % totalRows;
        place(patches[i], 1 + r / rows, r % rows, i / totalRows);
    }
}

void MeasurementModel::updateDefaultMeasurementMode()
{
    if (!m_chart)
        return;
    const int kind = m_chart->measurementDevice();
    if (kind > 1 && !isSheetFed(kind)) {
        // Kind 3 keeps a mode already chosen and replaces only 0; the other kinds that get here,
        // such as 2 and 4, are set to 1 whatever they had.
        if (kind == 3) {
            if (m_chart->measurementMode() == 0)
                m_chart->setMeasurementMode(2);
        } else {
            m_chart->setMeasurementMode(1);
        }
    }
}

void MeasurementModel::updatePatchLocations()
{
    if (!m_chart)
        return;
    updateDefaultMeasurementMode();
    const int kind = m_chart->measurementDevice();
    QList<ZVCT::Patch>& patches = m_chart->patches();
    const int pages = m_chart->computedPageCount();
    const int rows = m_chart->numberPatchRows();
    const int columns = m_chart->numberPatchColumns();
    const int n = patches.size();
    switch (kind) {
    case 0:
    case 1:
        // Rows are rounded up to hold all patches: 50 in 6 columns need 55 / 6 = 9. The test for
        // columns also prevents a division by zero.
        if (columns > 0)
            layoutChartPatches(m_chart, 1, (n + columns - 1) / columns, columns);
        break;
    case 2:
    case 3:
        layoutChartPatches(m_chart, 1, rows * pages, columns);
        break;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        columnsPerPage(patches, pages, rows, columns);
        break;
    case 10:
        for (int p = 1; p <= pages; ++p)
            for (int k = 0; k < columns; ++k)
                for (int r = 0; r < rows; ++r) {
                    const int i = (p - 1) * rows * columns + k * rows + r;
                    if (i < n)
                        place(patches[i], p, r, k);
                }
        break;
    // Other kinds, 9 among them, keep the places their patches have.
    default:
        break;
    }
}

void MeasurementModel::notifyWorkflowLoaded()
{
    // Slots connected directly run inside the emit, so those for the chart are done before the
    // workflow signal goes out.
    emit sgTestChartInfoUpdated();
    emit sgWorkflowLoaded();
}
