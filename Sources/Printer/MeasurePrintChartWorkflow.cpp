#include "MeasurePrintChartWorkflow.h"

#include <QBrush>
#include <QGraphicsScene>
#include <QPen>

#include "Exception.h"
#include "MainLog.h"
#include "MeasurementDeviceNames.h"
#include "NoTestChartMeasurementModel.h"
#include "PrinterOptionTables.h"
#include "RgbColorValue.h"
#include "WorkflowModel.h"

MeasurePrintChartWorkflow::MeasurePrintChartWorkflow(eWorkflowType type)
    : WorkFlow(type)
    , m_type(type)
    , m_measurementModel(
          std::make_unique<NoTestChartMeasurementModel>(&m_chart, type == eWorkflowMeasureReferenceChart))
{
}

MeasurePrintChartWorkflow::~MeasurePrintChartWorkflow() = default;

MeasurementModel* MeasurePrintChartWorkflow::getMeasurementModel()
{
    return m_measurementModel.get();
}

bool MeasurePrintChartWorkflow::saveWorkflow(const QString& path, QMap<QString, QString>)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral(
            "MeasurePrintChartWorkflow::saveWorkflow: writing this workflow's file is not available yet (%1).")
            .arg(path));
    return false;
}

bool MeasurePrintChartWorkflow::loadWorkflow(const QString& path, QMap<QString, QString>&)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral(
            "MeasurePrintChartWorkflow::loadWorkflow: reading this workflow's file is not available yet (%1).")
            .arg(path));
    return false;
}

bool MeasurePrintChartWorkflow::addWorkflowAttributes(QMap<QString, QString>& attributes)
{
    if (!WorkFlow::addWorkflowAttributes(attributes)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("saveCustomAttributes() failed."));
        return false;
    }
    attributes.insert(QStringLiteral("NumberPatchRows"), QString::number(numberOfRows()));
    attributes.insert(QStringLiteral("NumberPatchColumns"), QString::number(numberOfColumns()));
    attributes.insert(QStringLiteral("NumberPatchPages"), QString::number(numberOfPages()));
    attributes.insert(QStringLiteral("ColorSpace"), colorSpaceNames().value(m_chart.colorSpace()));
    attributes.insert(
        QStringLiteral("MeasurementDevice"), allMeasurementDeviceNames().value(m_chart.measurementDevice()));
    attributes.insert(
        QStringLiteral("MeasurementDeviceSerialNumber"), QString::number(m_chart.measurementDeviceSerialNumber()));
    attributes.insert(QStringLiteral("MeasurementMode"), measurementModeNames().value(m_chart.measurementMode()));
    return true;
}

QString MeasurePrintChartWorkflow::helpTopic()
{
    return QStringLiteral("DefineChart");
}

void MeasurePrintChartWorkflow::initialize()
{
    WorkFlow::initialize();
    m_chart.setColorSpace(WorkflowModel::getCurrentColorSpace());
    if (m_templatePatch.targetColors().isEmpty()
        && !m_templatePatch.addTargetColor(new ZVCT::RgbColorValue(QVector<double> { 150, 150, 150 })))
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("addTargetColor() failed."));
    setNumberOfRows(18);
    setNumberOfColumns(28);
}

void MeasurePrintChartWorkflow::clearPatches()
{
    m_chart.clearPatches();
}

void MeasurePrintChartWorkflow::setNumberOfRows(int rows)
{
    m_chart.setNumberPatchRows(rows);
}

int MeasurePrintChartWorkflow::numberOfRows() const
{
    return m_chart.numberPatchRows();
}

void MeasurePrintChartWorkflow::setNumberOfColumns(int columns)
{
    m_chart.setNumberPatchColumns(columns);
}

int MeasurePrintChartWorkflow::numberOfColumns() const
{
    return m_chart.numberPatchColumns();
}

void MeasurePrintChartWorkflow::setNumberOfPages(int pages)
{
    m_chart.setNumberPatchPages(pages);
}

int MeasurePrintChartWorkflow::numberOfPages() const
{
    const int grid = numberOfRows() * numberOfColumns();
    if (grid <= 0)
        return 1;
    const int patches = m_chart.patches().size();
    return (patches + grid - 1) / grid;
}

void MeasurePrintChartWorkflow::rebuildPatches()
{
    m_chart.clearPatches();
    const int rows = std::max(0, numberOfRows());
    const int columns = numberOfColumns();
    QList<ZVCT::Patch>& patches = m_chart.patches();
    patches.reserve(rows * std::max(0, columns));
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            patches.append(m_templatePatch);
            ZVCT::PatchLocation& location = patches.last().location();
            location.page = 1;
            location.row = r;
            location.column = c;
            location.sampleId = c * rows + r;
            patches.last().setPatchNumber(c * rows + r);
        }
    }
}

void MeasurePrintChartWorkflow::drawPatchLayout(QGraphicsScene* scene, const QList<ZVCT::Patch>&, QRectF& bounds)
{
    if (!scene)
        return;
    const int rows = std::max(0, numberOfRows());
    const int columns = std::max(0, numberOfColumns());
    scene->clear();
    scene->setSceneRect(0, 0, columns * 10, rows * 10);
    const QPen outline(QColor(90, 90, 90));
    const QBrush fill(QColor(150, 150, 150));
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            scene->addRect(column * 10, row * 10, 10, 10, outline, fill);
    bounds.setWidth(columns * 10 + 10);
    bounds.setHeight(rows * 10 + 10);
}

bool MeasurePrintChartWorkflow::loadChart(const QString& path)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("Loading a chart file into the measure-chart workflow is not part of this build: %1").arg(path));
    return false;
}

void MeasurePrintChartWorkflow::updateDeviceChoices()
{
    emit sgSetDeviceChoices(measurementDeviceNamesForWorkflow(int(m_type)));
}
