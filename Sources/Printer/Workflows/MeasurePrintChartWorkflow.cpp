/*
 * Keeps a grid chart in step with its stored attributes, its measurement model and the Define
 * Chart page. The row and column counts and the patch list are separate state: the setters change
 * only the counts, and rebuildPatches fills the list from them. Loading a workflow checks the
 * stored grid, lays it out, has the installed reader fill a copy and only then takes that copy
 * over, while loading a chart reads into an empty chart instead. File access runs through
 * functions that start-up must install with setFiles before anything is loaded or saved.
 */
#include "MeasurePrintChartWorkflow.h"

#include <QFile>
#include <QGraphicsScene>
#include <QSet>

#include "ColorChart.h"
#include "CxfIO.h"
#include "DefinePatchChartView.h"
#include "Exception.h"
#include "FileSave/PlainFileQt.h"
#include "LargestChart.h"
#include "MainLog.h"
#include "MeasurementDeviceNames.h"
#include "NoTestChartMeasurementModel.h"
#include "PrinterOptionTables.h"
#include "RgbColorValue.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"

namespace {

MeasureChartFiles& installedFiles()
{
    // Built on first call, so setFiles works however early start-up calls it. Until then the three
    // functions are empty, and calling an empty std::function throws, which is why the load and
    // save methods test the ones they need first.
    static MeasureChartFiles files;
    return files;
}

// These keys are written by addWorkflowAttributes and looked up again by applyWorkflowAttributes,
// so a changed spelling makes files already saved count as lacking the value.
const QString kRows = QStringLiteral("NumberPatchRows");
const QString kColumns = QStringLiteral("NumberPatchColumns");
const QString kPages = QStringLiteral("NumberPatchPages");
const QString kDevice = QStringLiteral("MeasurementDevice");
const QString kSerial = QStringLiteral("MeasurementDeviceSerialNumber");
const QString kMode = QStringLiteral("MeasurementMode");

// Returns false so that a caller can log and fail in a single return statement.
bool filesMissing(const char* what)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("MeasurePrintChartWorkflow: the chart files are not installed (%1).").arg(QLatin1String(what)));
    return false;
}

} // namespace

// The model holds the address of m_chart, which the class declares before the model: the chart is
// therefore built first and destroyed last. Loads assign into m_chart rather than replacing the
// object, so that address stays good.
MeasurePrintChartWorkflow::MeasurePrintChartWorkflow(eWorkflowType type)
    : WorkFlow(type)
    , m_type(type)
    , m_measurementModel(
          std::make_unique<NoTestChartMeasurementModel>(&m_chart, type == eWorkflowMeasureReferenceChart))
{
    // The measurement page offers no printer and paper choice for a chart of the user's own.
    setPrinterChoiceEnabled(false);
}

// Defined here and not in the header, because the unique_ptr needs the complete
// NoTestChartMeasurementModel to delete it and the header only declares that class.
MeasurePrintChartWorkflow::~MeasurePrintChartWorkflow() = default;

void MeasurePrintChartWorkflow::setFiles(const MeasureChartFiles& files)
{
    installedFiles() = files;
}

const MeasureChartFiles& MeasurePrintChartWorkflow::files()
{
    return installedFiles();
}

MeasurementModel* MeasurePrintChartWorkflow::getMeasurementModel()
{
    return m_measurementModel.get();
}

bool MeasurePrintChartWorkflow::saveWorkflow(const QString& path, QMap<QString, QString> attributes)
{
    // The map is this method's own copy, so the keys added here do not show up in the caller's
    // map.
    if (!addWorkflowAttributes(attributes))
        return false;
    if (!files().writeChart)
        return filesMissing("writeChart");
    return files().writeChart(*this, path, true, attributes);
}

bool MeasurePrintChartWorkflow::checkGridAttributes(const QMap<QString, QString>& attributes, const QString& source)
{
    bool rowsOk = true, columnsOk = true;
    // Read as 64 bits so that a count too big for an int, such as 5000000000, is still seen as a
    // number and refused by the range test rather than turning into 0. An absent key counts as 0
    // and passes.
    const qint64 rows = attributes.contains(kRows) ? attributes.value(kRows).toLongLong(&rowsOk) : 0;
    const qint64 columns = attributes.contains(kColumns) ? attributes.value(kColumns).toLongLong(&columnsOk) : 0;
    // A value that is no number counts as 0, as the restore takes it.
    const qint64 r = rowsOk ? rows : 0;
    const qint64 c = columnsOk ? columns : 0;
    // Both sides are bounded before they are multiplied below, so the product is at most 100 * 100
    // = 10000. A count of 101 fails here whatever the other side is.
    if (r < 0 || c < 0 || r > kMaxGridSide || c > kMaxGridSide) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("MeasurePrintChartWorkflow: %1 asks for a grid of %2 x %3 patches; at most %4 x %4 are "
                           "possible. Nothing was loaded.")
                .arg(source)
                .arg(r)
                .arg(c)
                .arg(kMaxGridSide));
        return false;
    }
    // A grid the sliders allow may still be more patches than the largest chart.
    if (!LargestChart::holds(r * c)) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("MeasurePrintChartWorkflow: %1: %2").arg(source, LargestChart::gridRefusal(r, c)));
        return false;
    }
    return true;
}

bool MeasurePrintChartWorkflow::loadWorkflow(const QString& path, QMap<QString, QString>& attributes)
{
    // A file that cannot be read is none of this workflow's: its empty bytes are refused below.
    QByteArray bytes;
    CxfIO::readBoundedFile(path, bytes);
    return loadWorkflow(path, bytes, attributes);
}

bool MeasurePrintChartWorkflow::loadWorkflow(
    const QString& path, const QByteArray& bytes, QMap<QString, QString>& attributes)
{
    // Cleared before the first return, so a sentence from an earlier refused file cannot be shown
    // for this one.
    m_loadRefusal.clear();
    if (!files().readAttributes || !files().readChart)
        return filesMissing("readChart");
    QMap<QString, QString> stored;
    if (!files().readAttributes(path, bytes, true, stored)) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("MeasurePrintChartWorkflow: %1 is no measure-chart workflow file (CxF3 1.1).").arg(path));
        return false;
    }
    // The measurements go into this workflow's grid, so its size comes first; a file asking for
    // more than the sliders allow allocates nothing.
    if (!checkGridAttributes(stored, path)) {
        m_loadRefusal = LargestChart::refusal(path);
        return false;
    }
    // The grid is laid out on the workflow's chart for the read, and put back when it refuses.
    const TestChartInfo before(m_chart);
    // A key the file lacks leaves the current count standing. The int conversion cannot overflow,
    // since checkGridAttributes has limited the values to 0 to 100, and text that is no number
    // becomes 0 in both places.
    if (stored.contains(kRows))
        setNumberOfRows(stored.value(kRows).toInt());
    if (stored.contains(kColumns))
        setNumberOfColumns(stored.value(kColumns).toInt());
    rebuildPatches();

    // The copy is taken after rebuildPatches, so the reader receives the file's grid already laid
    // out to put the measurements into.
    TestChartInfo read(m_chart);
    QMap<QString, QString> fileAttributes;
    QString refusal;
    // Both -1 and 1 count as a refusal here. The counts and patches were already changed for the
    // read, so the earlier chart has to be put back before returning.
    if (files().readChart(*this, path, bytes, true, true, read, fileAttributes, refusal) != 0) {
        m_chart = before;
        m_loadRefusal = refusal;
        return false;
    }
    // The chart goes in first because applyWorkflowAttributes writes into m_chart; the other way
    // round, this assignment would overwrite what it restored. Its result is not tested:
    // attributes that are missing are logged, and the load still succeeds.
    m_chart = read;
    applyWorkflowAttributes(fileAttributes);
    // Merged into the caller's map: equal keys take the file's value, and other entries stay.
    for (auto it = fileAttributes.cbegin(); it != fileAttributes.cend(); ++it)
        attributes.insert(it.key(), it.value());
    if (m_chart.hasAnyMeasurement())
        emit sgWorkflowStepSetGreen(eWorkflowStep(8), true);
    updateDeviceChoices();
    return true;
}

bool MeasurePrintChartWorkflow::addWorkflowAttributes(QMap<QString, QString>& attributes)
{
    if (!WorkFlow::addWorkflowAttributes(attributes)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("saveCustomAttributes() failed."));
        return false;
    }
    attributes.insert(kRows, QString::number(numberOfRows()));
    attributes.insert(kColumns, QString::number(numberOfColumns()));
    // The page count is worked out from the patches at the time of saving, not taken from the
    // number given to setNumberOfPages.
    attributes.insert(kPages, QString::number(numberOfPages()));
    attributes.insert(QStringLiteral("ColorSpace"), colorSpaceNames().value(m_chart.colorSpace()));
    attributes.insert(kDevice, allMeasurementDeviceNames().value(m_chart.measurementDevice()));
    attributes.insert(kSerial, QString::number(m_chart.measurementDeviceSerialNumber()));
    attributes.insert(kMode, measurementModeNames().value(m_chart.measurementMode()));
    return true;
}

bool MeasurePrintChartWorkflow::applyWorkflowAttributes(QMap<QString, QString>& attributes)
{
    if (!WorkFlow::applyWorkflowAttributes(attributes)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("loadCustomAttributes() failed."));
        return false;
    }
    // The counts are outside input: out of the sliders' range they are not taken.
    const bool gridOk = checkGridAttributes(attributes, QStringLiteral("The attributes"));
    // Each key found is struck off this list, and what remains is reported as missing. A grid that
    // was refused still counts as found, so it is logged by the check and not a second time as
    // missing.
    QStringList expected { kRows, kColumns, kPages, kDevice, kSerial, kMode };
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
        const QString& key = it.key();
        const QString& value = it.value();
        if (key == kRows) {
            if (gridOk)
                setNumberOfRows(value.toInt());
        } else if (key == kColumns) {
            if (gridOk)
                setNumberOfColumns(value.toInt());
        } else if (key == kPages) {
            setNumberOfPages(value.toInt());
        } else if (key == kDevice) {
            // A name that is not among the instruments for eWorkflowMeasureChart sets -1. An
            // unknown measurement mode below falls back to 1.
            m_chart.setMeasurementDevice(measurementDeviceNamesForWorkflow(int(eWorkflowMeasureChart)).key(value, -1));
        } else if (key == kSerial) {
            m_chart.setMeasurementDeviceSerialNumber(value.toInt());
        } else if (key == kMode) {
            m_chart.setMeasurementMode(measurementModeNames().key(value, 1));
        } else {
            // Keys of other owners, such as the base's, pass through without touching the list of
            // expected ones.
            continue;
        }
        expected.removeAll(key);
    }
    if (!expected.isEmpty()) {
        QString missing;
        for (const QString& key : expected)
            missing += key + QLatin1Char(' ');
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("MeasurePrintChartWorkflow: missing attributes { %1 }. Some state will not be restored.")
                .arg(missing));
        return false;
    }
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
    // The target is added only while the template has none, so initializing again does not give
    // each patch a second one.
    if (m_templatePatch.targetColors().isEmpty()
        && !m_templatePatch.addTargetColor(new ZVCT::RgbColorValue(QVector<double> { 150, 150, 150 })))
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("addTargetColor() failed."));
    // Only the counts are set, for 18 * 28 = 504 patches; the patches themselves appear when
    // rebuildPatches runs.
    setNumberOfRows(18);
    setNumberOfColumns(28);
    if (DefinePatchChartView* page = WorkflowPages::instance().definePatchChartView) {
        page->setChartOptionsVisible(false);
        page->onSetDeviceChoices(measurementDeviceNamesForWorkflow(int(eWorkflowMeasureChart)));
    }
}

void MeasurePrintChartWorkflow::connectViews()
{
    DefinePatchChartView* page = WorkflowPages::instance().definePatchChartView;
    if (!page)
        return;
    // Qt delivers a signal once per connection, so each connectViews needs its disconnectViews
    // before the next, or the page's slots run twice per signal.
    connect(m_measurementModel.get(), &MeasurementModel::sgTestChartInfoUpdated, page,
        &DefinePatchChartView::onTestChartInfoUpdated);
    // The page's own signal goes to the step bar.
    connect(
        this, &MeasurePrintChartWorkflow::sgWorkflowStepSetGreen, page, &DefinePatchChartView::sgWorkflowStepSetGreen);
    connect(this, &MeasurePrintChartWorkflow::sgSetDeviceChoices, page, &DefinePatchChartView::onSetDeviceChoices);
    // Sent after the connections are made, since a signal emitted before them would not reach the
    // page.
    emit sgWorkflowStepSetGreen(eWorkflowStep(8), false);
    WorkFlow::connectViews();
}

void MeasurePrintChartWorkflow::disconnectViews()
{
    DefinePatchChartView* page = WorkflowPages::instance().definePatchChartView;
    if (!page)
        return;
    disconnect(m_measurementModel.get(), &MeasurementModel::sgTestChartInfoUpdated, page,
        &DefinePatchChartView::onTestChartInfoUpdated);
    disconnect(
        this, &MeasurePrintChartWorkflow::sgWorkflowStepSetGreen, page, &DefinePatchChartView::sgWorkflowStepSetGreen);
    disconnect(this, &MeasurePrintChartWorkflow::sgSetDeviceChoices, page, &DefinePatchChartView::onSetDeviceChoices);
    WorkFlow::disconnectViews();
}

void MeasurePrintChartWorkflow::clearPatches()
{
    m_chart.clearPatches();
}

void MeasurePrintChartWorkflow::clearMeasurements()
{
    // The loop variable must be a reference: with a copy, the model's patches would keep their
    // values.
    for (ZVCT::Patch& patch : m_measurementModel->patches())
        patch.clearMeasurements();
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
    const qint64 grid = qint64(numberOfRows()) * qint64(numberOfColumns());
    if (numberOfRows() <= 0 || numberOfColumns() <= 0 || grid <= 0)
        return 1;
    const qint64 patches = m_chart.patches().size();
    // Rounds up to whole pages. With a grid of 504, 504 patches give (504 + 503) / 504 = 1 and 505
    // give 2; no patches in a non-empty grid give 0.
    return int((patches + grid - 1) / grid);
}

void MeasurePrintChartWorkflow::rebuildPatches()
{
    m_chart.clearPatches();
    // The counts may come from a file: never more than the sliders allow.
    const int rows = std::min(std::max(0, numberOfRows()), kMaxGridSide);
    const int columns = std::min(std::max(0, numberOfColumns()), kMaxGridSide);
    QList<ZVCT::Patch>& patches = m_chart.patches();
    patches.reserve(rows * columns);
    // Columns form the outer loop so that a patch's position in the list equals its sampleId. With
    // 18 rows, the patch at row 3 of column 2 gets 2 * 18 + 3 = 39. Rows, columns and indexes
    // start at 0, the page at 1.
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
    // The preview depends on the counts and the template, not on the patch list passed in, so it
    // is right even before rebuildPatches has run. Rows may still be negative here, hence the
    // later guards.
    const int rows = std::min(numberOfRows(), kMaxGridSide);
    const int columns = std::min(std::max(0, numberOfColumns()), kMaxGridSide);
    scene->setSceneRect(0, 0, columns * 10, std::max(0, rows) * 10);
    // For 18 rows and 28 columns the scene is 280 x 180 and the bounds become 290 x 190. Only the
    // size of bounds changes, not its position.
    bounds.setWidth(columns * 10 + 10);
    bounds.setHeight(std::max(0, rows) * 10 + 10);
    // Deletes the items of the previous drawing. It comes before the test for no rows, so an empty
    // grid also empties the preview.
    scene->clear();
    if (rows <= 0)
        return;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            auto* sample = new ColorSample(m_templatePatch, 10);
            sample->colorMode = 1;
            sample->setPenWidth(0);
            sample->setPenColor(Qt::black);
            sample->setRounded(false);
            sample->setPos(column * 10, row * 10);
            // The scene takes ownership of the item, and the next clear deletes it.
            scene->addItem(sample);
        }
    }
}

bool MeasurePrintChartWorkflow::loadChart(const QString& path)
{
    QFile file;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    filesave::openPlainFile(file, path, QIODevice::ReadOnly, status);
    return loadChart(file, path);
}

bool MeasurePrintChartWorkflow::loadChart(QFile& file, const QString& path)
{
    if (!files().readChart)
        return filesMissing("readChart");
    TestChartInfo read;
    QMap<QString, QString> attributes;
    QByteArray bytes;
    QString refusal;
    // A failed read ends here only when there is a sentence to show. Otherwise the bytes go on to
    // the reader, which decides whether they are a chart file at all.
    if (!CxfIO::readBoundedFile(file, path, bytes, &refusal) && !refusal.isEmpty()) {
        showCriticalMessage(refusal);
        return false;
    }
    const int result = files().readChart(*this, path, bytes, true, false, read, attributes, refusal);
    // A negative result means another kind of file, so it ends without a message; a positive one
    // is a chart file that could not be read, and the user is told.
    if (result < 0)
        return false;
    if (result != 0) {
        showCriticalMessage(refusal.isEmpty() ? tr("Error loading chart.") : refusal);
        return false;
    }
    // The file was read into a local chart, so the earlier returns leave the definition as it was
    // and need no restore. The attributes follow because they are written into m_chart, and the
    // model is refreshed last to show both.
    m_chart = read;
    applyWorkflowAttributes(attributes);
    refreshMeasurementModel();
    return true;
}

void MeasurePrintChartWorkflow::updateDeviceChoices()
{
    // Reaches the Define Chart page only between connectViews and disconnectViews.
    emit sgSetDeviceChoices(measurementDeviceNamesForWorkflow(int(m_type)));
}

void MeasurePrintChartWorkflow::refreshMeasurementModel()
{
    m_measurementModel->updateView(true);
}
