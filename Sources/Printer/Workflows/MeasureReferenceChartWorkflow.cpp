/*
 * Takes a chart's targets and layout from a file and hands them to the measurement model and the
 * views. onImportButtonPressed asks for the file, and the chosen filter or the extension picks the
 * reader. Each import fills a separate TestChartInfo, checks it and assigns it to chart() only
 * when the checks pass, so a refusal leaves the old chart. For reference measurements and Portavel
 * files, m_readRefusal carries the reason to the method that shows the box. Chart files are read
 * and written by functions held in files(), which have to be installed before use.
 */
#include "MeasureReferenceChartWorkflow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>

#include <memory>

#include "CGATSFile.h"
#include "CGATSHeaderInfo.h"
#include "CGATSOptionsInfo.h"
#include "ColorChart.h"
#include "CxfIO.h"
#include "DefinePatchChartView.h"
#include "Exception.h"
#include "FileChoiceService.h"
#include "FileSave/PlainFileQt.h"
#include "MainLog.h"
#include "MeasurementDeviceNames.h"
#include "NoTestChartMeasurementModel.h"
#include "OverrideCursor.h"
#include "TabDelimitedFileDialog.h"
#include "TabDelimitedInfo.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"
#include "XMLPortavelFile.h"

namespace {

// Both ends count, so 5 to 8 asks for four kinds. A kind that allMeasurementDeviceNames does not
// know is left out instead of appearing with an empty name.
QMap<int, QString> namesOfKinds(int first, int last)
{
    QMap<int, QString> names;
    const QMap<int, QString> all = allMeasurementDeviceNames();
    for (int kind = first; kind <= last; ++kind)
        if (all.contains(kind))
            names.insert(kind, all.value(kind));
    return names;
}

// Relies on the order of the device enumeration: a value added between the two ends counts as
// sheet-fed as well and changes what updateDeviceChoices offers.
bool isSheetFed(int kind)
{
    return kind >= MeasurementDeviceSheetra && kind <= MeasurementDeviceSheetra2XL;
}

// The copy of a one-line file and its private folder go when the import is over.
struct TempCopy {
    QString path;
    ~TempCopy()
    {
        if (path.isEmpty())
            return;
        // The file goes first, because rmdir removes only an empty folder.
        QFile::remove(path);
        QDir().rmdir(QFileInfo(path).absolutePath());
    }
};

// The sentence a reader noted on the file it was handed, or the open's own for a file that did not
// open as a plain file; empty when neither says why.
QString refusalOf(const QFile& file, filesave::PlainRead opened, const QString& path)
{
    const QString noted = filesave::refusalNoted(file);
    return noted.isEmpty() ? filesave::plainFileRefusal(opened, path) : noted;
}

} // namespace

MeasureReferenceChartWorkflow::MeasureReferenceChartWorkflow(eWorkflowType type)
    : MeasurePrintChartWorkflow(type)
{
    // The patches come from imported files; no grid of its own.
    setNumberOfRows(0);
    setNumberOfColumns(0);
}

MeasureReferenceChartWorkflow::~MeasureReferenceChartWorkflow() = default;

// These are the two steps that onImportButtonPressed handles, 8 for a reference measurement and 57
// for a reference patch set. Both places have to change together, or a step would offer an import
// whose button does nothing.
bool MeasureReferenceChartWorkflow::canImportInStep(eWorkflowStep step)
{
    return step == 8 || step == 57;
}

QString MeasureReferenceChartWorkflow::helpTopic()
{
    return QStringLiteral("DefineReference");
}

bool MeasureReferenceChartWorkflow::saveWorkflow(const QString& path, QMap<QString, QString> attributes)
{
    if (!files().writeChart) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("MeasureReferenceChartWorkflow: no chart writer is installed."));
        return false;
    }
    return files().writeChart(*this, path, false, attributes);
}

bool MeasureReferenceChartWorkflow::loadWorkflow(
    const QString& path, const QByteArray& bytes, QMap<QString, QString>& attributes)
{
    if (!files().readChart) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("MeasureReferenceChartWorkflow: no chart reader is installed."));
        return false;
    }
    // The file is read into a copy, so a failed read leaves chart() untouched. The true in the
    // call below asks for the measurements too, in the place where readReference passes
    // withMeasurements; any return other than 0 is a failure.
    TestChartInfo read(chart());
    QMap<QString, QString> fileAttributes;
    QString refusal;
    if (files().readChart(*this, path, bytes, false, true, read, fileAttributes, refusal) != 0) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("MeasureReferenceChartWorkflow: %1 is no reference-chart workflow file.").arg(path));
        return false;
    }
    chart() = read;
    for (auto it = fileAttributes.cbegin(); it != fileAttributes.cend(); ++it)
        attributes.insert(it.key(), it.value());
    if (chart().hasAnyMeasurement())
        emit sgWorkflowStepSetGreen(eWorkflowStep(8), true);
    getMeasurementModel()->setChartGeometry(fileAttributes);
    updateDeviceChoices();
    return true;
}

// Draws the model's own patches 10 units apart; the list passed in is not used. The scene owns the
// samples added to it, so the clear at the start also deletes those of the previous drawing.
// Patches with a negative row or column are skipped.
void MeasureReferenceChartWorkflow::drawPatchLayout(QGraphicsScene* scene, const QList<ZVCT::Patch>&, QRectF& bounds)
{
    if (!scene)
        return;
    scene->clear();
    MeasurementModel* model = getMeasurementModel();
    if (!model)
        return;
    const int rows = std::max(0, numberOfRows());
    const int columns = std::max(0, numberOfColumns());
    const int pages = numberOfPages();
    // Pages wider than tall are stacked; all others, square ones included, stand side by side. A
    // gap of 10 units separates neighbouring pages, one gap fewer than there are pages. With 4
    // rows, 6 columns and 2 pages, the picture is 60 wide and 2 * 40 + 20 - 10 = 90 high, and the
    // second page starts at y = 50.
    const bool stacked = 10 * rows < 10 * columns;
    if (stacked) {
        bounds.setWidth(10 * columns);
        bounds.setHeight(pages * 10 * rows + 10 * pages - 10);
    } else {
        bounds.setWidth(pages * 10 * columns + 10 * pages - 10);
        bounds.setHeight(10 * rows);
    }
    scene->setSceneRect(bounds);
    for (ZVCT::Patch& patch : model->patches()) {
        const ZVCT::PatchLocation& place = patch.location();
        if (place.row < 0 || place.column < 0)
            continue;
        const int page = std::max(1, place.page) - 1;
        auto* sample = new ColorSample(patch, 10);
        sample->colorMode = 1;
        sample->setPenWidth(0);
        sample->setPenColor(Qt::black);
        sample->setRounded(false);
        qreal x = 10 * place.column, y = 10 * place.row;
        if (stacked)
            y += page * (10 * rows + 10);
        else
            x += page * (10 * columns + 10);
        sample->setPos(x, y);
        scene->addItem(sample);
    }
}

bool MeasureReferenceChartWorkflow::checkChart(TestChartInfo* chart)
{
    return isChartColorSpaceSupported(chart);
}

void MeasureReferenceChartWorkflow::initialize()
{
    MeasurePrintChartWorkflow::initialize();
    setNumberOfRows(0);
    setNumberOfColumns(0);
    if (DefinePatchChartView* page = WorkflowPages::instance().definePatchChartView) {
        page->setChartOptionsVisible(true);
        page->onSetDeviceChoices(measurementDeviceNamesForWorkflow(int(eWorkflowMeasureReferenceChart)));
    }
}

// The import button is connected by the text of its signal and slot, which Qt matches only at run
// time: after a renaming the code still compiles but no longer connects. A second call without
// disconnectViews in between would make one click import twice.
void MeasureReferenceChartWorkflow::connectViews()
{
    const WorkflowPages& pages = WorkflowPages::instance();
    if (!pages.definePatchChartView)
        return;
    if (pages.mainWindow)
        connect(pages.mainWindow, SIGNAL(sgImportButtonPressed(eWorkflowStep)), this,
            SLOT(onImportButtonPressed(eWorkflowStep)));
    connect(this, &MeasurePrintChartWorkflow::sgUpdateView, pages.definePatchChartView,
        &DefinePatchChartView::onUpdateView);
    MeasurePrintChartWorkflow::connectViews();
}

void MeasureReferenceChartWorkflow::disconnectViews()
{
    const WorkflowPages& pages = WorkflowPages::instance();
    if (!pages.definePatchChartView)
        return;
    if (pages.mainWindow)
        disconnect(pages.mainWindow, SIGNAL(sgImportButtonPressed(eWorkflowStep)), this,
            SLOT(onImportButtonPressed(eWorkflowStep)));
    disconnect(this, &MeasurePrintChartWorkflow::sgUpdateView, pages.definePatchChartView,
        &DefinePatchChartView::onUpdateView);
    MeasurePrintChartWorkflow::disconnectViews();
}

// Looks at the device stored in chart(), so it has to run after a new chart has been assigned, not
// before.
void MeasureReferenceChartWorkflow::updateDeviceChoices()
{
    if (isSheetFed(chart().measurementDevice()))
        emit sgSetDeviceChoices(namesOfKinds(5, 8));
    else
        emit sgSetDeviceChoices(namesOfKinds(0, 3));
}

// Reports failure in two ways. False means the file could not be read, with the reason, if there
// is one, in m_readRefusal. A chart that was read but does not suit the workflow leaves by
// exception, before anything of the workflow has changed.
bool MeasureReferenceChartWorkflow::readReference(QFile& file, const QString& path, bool withMeasurements)
{
    if (!files().readChart) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("MeasureReferenceChartWorkflow: no chart reader is installed."));
        return false;
    }
    // If the read fails without a sentence of its own, callers have to find this empty and fall
    // back to openingRefusal, not show the reason of an earlier file.
    m_readRefusal.clear();
    TestChartInfo read;
    QMap<QString, QString> attributes;
    QByteArray bytes;
    if (!CxfIO::readBoundedFile(file, path, bytes)) {
        m_readRefusal = filesave::refusalNoted(file);
        return false;
    }
    if (files().readChart(*this, path, bytes, false, withMeasurements, read, attributes, m_readRefusal) != 0)
        return false;
    // Each shows its own message and throws Exception "Command canceled." when refused.
    checkChartColorSpace(&read);
    refuseUnsupportedChart(read);
    // The order counts from here: attributes and geometry belong to the new chart, the device
    // choices depend on its device, and the model is refreshed last. A false from
    // applyWorkflowAttributes, which it gives for missing keys, does not refuse the file.
    chart() = read;
    applyWorkflowAttributes(attributes);
    getMeasurementModel()->setChartGeometry(attributes);
    updateDeviceChoices();
    refreshMeasurementModel();
    return true;
}

// Turns a plain false into the exception that unwinds the import. importReferenceFile catches it
// and answers 2 with the old chart back; loadChart does not catch it, so it reaches the caller.
void MeasureReferenceChartWorkflow::refuseUnsupportedChart(TestChartInfo& read)
{
    if (!checkChart(&read))
        throw Exception(tr("Command canceled."));
}

bool MeasureReferenceChartWorkflow::loadChart(QFile& file, const QString& path)
{
    // As the import: a file its reader refused says why, any other in the import's words.
    const bool read = readReference(file, path, false);
    if (!read)
        showCriticalMessage(m_readRefusal.isEmpty() ? openingRefusal(path) : m_readRefusal);
    return read;
}

bool MeasureReferenceChartWorkflow::loadReferenceMeasurement(const QString& path)
{
    // A file that does not open reads as no file, with the open's reason.
    QFile file;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    if (!filesave::openPlainFile(file, path, QIODevice::ReadOnly, status)) {
        m_readRefusal = refusalOf(file, status, path);
        return false;
    }
    return readReference(file, path, true);
}

bool MeasureReferenceChartWorkflow::loadPortavelReference(const QString& path)
{
    m_readRefusal.clear();
    // One open through the plain-file door; the reader reads it and notes why it refused it.
    QFile opened;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    MeasurementModel* model = getMeasurementModel();
    XMLPortavelFile file(chart(), mainLog());
    // loadFile runs only on a file that opened. After a failed open, status gives refusalOf the
    // reason; after a failed load, the note left on the file does.
    if (!filesave::openPlainFile(opened, path, QIODevice::ReadOnly, status) || !file.loadFile(opened, path)) {
        m_readRefusal = refusalOf(opened, status, path);
        mainLog()->error(VELQUOR_LOCATION,
            m_readRefusal.isEmpty() ? QStringLiteral("Error reading Portavel XML file") : m_readRefusal);
        return false;
    }
    // Decided before anything changes: a refused layout leaves the chart, its geometry and the
    // workflow's colour space as they were.
    TestChartInfo read = file.testChartInfo();
    refuseUnsupportedChart(read);
    chart() = read;
    // The layout names its own colour space, which the workflow takes.
    WorkflowModel::setCurrentWorkflowType(WorkflowModel::getCurrentWorkflowType(), read.colorSpace());
    // The model's stored geometry is replaced only when the reader marked its own as valid. The
    // copy goes field by field because the two structures differ in their names, as with
    // distanceBarToFirstLine and distBarToFirstLine.
    if (file.chartGeometryValid) {
        const SheetraChartGeometry& g = file.chartGeometry;
        ChartGeometry geometry;
        geometry.numberOfRows = g.numberOfRows;
        geometry.numberOfColumns = g.numberOfColumns;
        geometry.chartSizeX = g.chartSizeX;
        geometry.barSizeX = g.barSizeX;
        geometry.barSizeY = g.barSizeY;
        geometry.distancePaperEdgeToBar = g.distancePaperEdgeToBar;
        geometry.distBarToFirstLine = g.distanceBarToFirstLine;
        geometry.markersDistance = g.markerDistance;
        geometry.patchSizeX = g.patchSizeX;
        geometry.patchSizeY = g.patchSizeY;
        geometry.markerPatchDistance = g.markerPatchDistance;
        model->storeChartGeometry(geometry);
    }
    return true;
}

// Places in the file count from 1, so a highest row or column of 0 means that none were given.
// This is settled before the second loop shifts anything, so a false return leaves the patches as
// they were. The shift must happen once per chart: a second call would move every place again.
bool MeasureReferenceChartWorkflow::updatePageCountFromLayout(TestChartInfo& read)
{
    int maxRow = 0, maxColumn = 0;
    for (const ZVCT::Patch& patch : read.patches()) {
        maxRow = std::max(maxRow, patch.location().row);
        maxColumn = std::max(maxColumn, patch.location().column);
    }
    if (maxRow <= 0 || maxColumn <= 0)
        return false;
    for (ZVCT::Patch& patch : read.patches()) {
        patch.location().row -= 1;
        patch.location().column -= 1;
    }
    // An empty grid has one page: no division by zero.
    const qint64 grid = qint64(std::max(0, read.numberPatchRows())) * qint64(std::max(0, read.numberPatchColumns()));
    const qint64 count = read.patches().size();
    // Rounds up: on a grid of 4 by 6, 24 patches give (24 + 23) / 24 = 1 page and 25 give 48 / 24
    // = 2. The 64-bit product keeps large row and column counts from overflowing.
    read.setNumberPatchPages(grid > 0 ? int((count + grid - 1) / grid) : 1);
    return true;
}

// Withdraws the mark on step 8, which belonged to the chart just replaced, then asks the views to
// redraw. When the import came from the button, onImportButtonPressed sets the mark anew
// afterwards.
void MeasureReferenceChartWorkflow::announceImported()
{
    emit sgWorkflowStepSetGreen(eWorkflowStep(8), false);
    emit sgUpdateView();
}

int MeasureReferenceChartWorkflow::importCGATS(const QString& path, bool fromCopy)
{
    // One open through the plain-file door, read once: a FIFO, a device or a file past the reader's
    // bound is refused with the reader's sentence, and the version check and the read take the
    // same bytes.
    QFile file;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    QByteArray bytes;
    if (!filesave::openPlainFile(file, path, QIODevice::ReadOnly, status)
        || !CGATSFile::readOpened(file, path, bytes)) {
        const QString refusal = refusalOf(file, status, path);
        showCriticalMessage(refusal.isEmpty() ? tr("Error opening CGATS file: \n\n%1.").arg(path) : refusal);
        return 2;
    }
    file.close();
    CGATSOptionsInfo options;
    std::unique_ptr<CGATSFile> reader(CGATSFile::createFromBytes(bytes, options));
    if (!reader) {
        showCriticalMessage(tr("Error opening CGATS file: \n\n%1.").arg(path));
        return 2;
    }
    TestChartInfo read;
    read.setColorSpace(chart().colorSpace());
    CGATSHeaderInfo header;
    int result = 0;
    {
        OverrideCursor wait(Qt::WaitCursor);
        result = reader->read(bytes, path, read, &header);
    }
    const QString prefix = tr("Cannot accept CGATS file: \n\n%1 \n\n").arg(path);
    switch (result) {
    case CGATSFile::ReadOk: {
        const int family = reader->targetKind();
        if (family != 0 && family != 1) {
            showCriticalMessage(prefix + tr("It is not in the format generated by Formavex5 CGATS."));
            return 2;
        }
        if (!checkChartColorSpace(&read) || !checkChart(&read))
            return 2;
        if (!updatePageCountFromLayout(read)) {
            showCriticalMessage(prefix + tr("File does not contain layout (i.e., row, column) information."));
            return 2;
        }
        // The info line brings the chart's bar, marker and patch sizes, and such a chart is given
        // the Sheetra device. Without that line, the presence of a gap-to-patch ratio decides
        // between Railvo and Spectrel. updateDeviceChoices below builds on this device.
        if (header.hasInfoLine) {
            ChartGeometry geometry;
            geometry.numberOfRows = header.numberOfRows;
            geometry.numberOfColumns = header.numberOfColumns;
            geometry.chartSizeX = header.chartSizeX;
            geometry.barSizeX = header.barSizeX;
            geometry.barSizeY = header.barSizeY;
            geometry.distancePaperEdgeToBar = header.distancePaperEdgeToBar;
            geometry.distBarToFirstLine = header.distBarToFirstLine;
            geometry.markersDistance = header.markersDistance;
            geometry.patchSizeX = header.patchSizeX;
            geometry.patchSizeY = header.patchSizeY;
            geometry.markerPatchDistance = header.markerPatchDistance;
            getMeasurementModel()->storeChartGeometry(geometry);
            read.setMeasurementDevice(MeasurementDeviceSheetra);
        } else {
            read.setMeasurementDevice(header.hasGapToPatchRatio ? MeasurementDeviceRailvo : MeasurementDeviceSpectrel);
        }
        if (header.measurementCondition >= 0)
            read.setSelectedMeasurementCondition(eIlluminationMode(header.measurementCondition));
        chart() = read;
        updateDeviceChoices();
        m_portavelReference = false;
        return 0;
    }
    case CGATSFile::ReadCalibrationUnsettled:
        return 1;
    case CGATSFile::ReadGridMismatch: {
        // Computed in 64 bits, so damaged header counts cannot overflow the message. With 4 rows,
        // 6 columns and 2 strips it reports 24 per page and 48 in total. The markers start at %2
        // because arg fills the lowest number left, and it works on this text alone, before the
        // prefix with the path is joined.
        const qint64 perPage = qint64(header.numberOfRows) * header.numberOfColumns;
        showCriticalMessage(prefix
            + tr("File data has inconsistent patch count.\n\nChart dimensions:\t%2 rows, %3 columns, %4 pages.\nPatches "
                 "implied:\t%5 per page (%6 total).\nPatches declared:\t%7 total.")
                  .arg(header.numberOfRows)
                  .arg(header.numberOfColumns)
                  .arg(header.numberOfStrips)
                  .arg(perPage)
                  .arg(perPage * header.numberOfStrips)
                  .arg(header.numberOfSets));
        return 3;
    }
    case CGATSFile::ReadSingleLine: {
        if (!fromCopy) {
            // The inner import finishes first; then the destructor removes the copy and its
            // folder, also when the import throws. Passing true limits this to one round, because
            // a copy that again reads as a single line ends in an error.
            TempCopy copy { CGATSFile::makeTempCopy(path, bytes) };
            if (!copy.path.isEmpty())
                return importCGATS(copy.path, true);
            showWarningMessage(tr("Cannot load CGATS file %1").arg(QFileInfo(path).completeBaseName() + QStringLiteral(".txt")));
            return 2;
        }
        // The copy reads as one line again: no second copy.
        showCriticalMessage(tr("Error reading CGATS file: \n\n%1.").arg(path));
        return 2;
    }
    default: {
        const QString refusal = reader->refusal(path);
        showCriticalMessage(refusal.isEmpty() ? tr("Error reading CGATS file: \n\n%1.").arg(path) : refusal);
        return 2;
    }
    }
}

QString MeasureReferenceChartWorkflow::openingRefusal(const QString& path)
{
    return tr("Error opening reference measurement file: \n\n%1.").arg(path);
}

int MeasureReferenceChartWorkflow::importReferenceFile(const QString& path)
{
    // A file refused at any point leaves the chart as it was.
    const TestChartInfo before(chart());
    const bool portavelBefore = m_portavelReference;
    // Restores the chart and the Portavel flag together. The .rmxf and xml branches and the
    // exception handlers need it, since chart() may already be replaced when a later step throws.
    // importCGATS takes the chart only on success, so its failures are returned as they are.
    const auto refuse = [&](int result) {
        chart() = before;
        m_portavelReference = portavelBefore;
        return result;
    };
    try {
        // Lower case makes CHART.TXT count as .txt. The last of the tests has no dot, so a file
        // named chartxml goes to the Portavel reader too.
        const QString lower = path.toLower();
        if (lower.endsWith(QLatin1String(".txt"))) {
            const int result = importCGATS(path, false);
            if (result != 0)
                return result;
        } else if (lower.endsWith(QLatin1String(".rmxf"))) {
            if (!loadReferenceMeasurement(path)) {
                showCriticalMessage(m_readRefusal.isEmpty() ? openingRefusal(path) : m_readRefusal);
                return refuse(2);
            }
            m_portavelReference = false;
        } else if (lower.endsWith(QLatin1String("xml"))) {
            if (!loadPortavelReference(path)) {
                showCriticalMessage(m_readRefusal.isEmpty() ? tr("Error opening Portavel XML file: \n\n%1.").arg(path)
                                                            : m_readRefusal);
                return refuse(2);
            }
            m_portavelReference = true;
        } else {
            showCriticalMessage(QStringLiteral("Unrecognized file extension:\n\n%1").arg(path));
            return 2;
        }
        announceImported();
        return 0;
    } catch (const Exception& error) {
        mainLog()->error(VELQUOR_LOCATION, error.text());
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("CMD caught exception; command canceled."));
    } catch (...) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("CMD caught unexpected exception; command canceled."));
    }
    return refuse(2);
}

int MeasureReferenceChartWorkflow::importTabDelimitedReference(const QString& path)
{
    try {
        // One open: the reader reads the file looked at.
        QFile file;
        filesave::PlainRead status = filesave::PlainRead::Unopened;
        if (!filesave::openPlainFile(file, path, QIODevice::ReadOnly, status)) {
            const QString unopened = filesave::plainFileRefusal(status, path);
            showWarningMessage(unopened.isEmpty() ? tr("Unable to load Tab Delimited Text measurement") : unopened);
            return 2;
        }
        const int space = WorkflowModel::getCurrentColorSpace();
        TabDelimitedInfo info;
        info.inkColorSpace = space;
        TestChartInfo read(chart());
        read.setColorSpace(space);
        int result = TabDelimitedFileDialog::kNotLoaded;
        QString refusal;
        {
            // The reason is copied out before the dialog is destroyed with this block. The wait
            // cursor ends here as well, so the boxes below appear with the normal one.
            OverrideCursor wait(Qt::WaitCursor);
            TabDelimitedFileDialog dialog(&read, info, QApplication::activeWindow());
            result = dialog.loadFile(file, path, read, true);
            refusal = dialog.refusal();
        }
        // An abandoned import is sorted out before the comparison with kLoaded, which would
        // otherwise report it as an invalid file.
        if (result == 1)
            return 1;
        if (result != TabDelimitedFileDialog::kLoaded) {
            showWarningMessage(refusal.isEmpty() ? tr("Invalid Tab Delimited Text measurement file.") : refusal);
            return 2;
        }
        if (!checkChart(&read))
            return 2;
        chart() = read;
        m_portavelReference = false;
        announceImported();
        return 0;
    } catch (const Exception& error) {
        mainLog()->error(VELQUOR_LOCATION, error.text());
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("CMD caught exception; command canceled."));
    } catch (...) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("CMD caught unexpected exception; command canceled."));
    }
    return 2;
}

// The CGATS and the tab-delimited entries both stand for *.txt, so the extension cannot tell them
// apart. onImportButtonPressed looks for "(TDT)" in the chosen filter instead, and a translation
// has to keep that mark. Portavel files are offered only in step 57 while the current workflow
// type is the reference one.
QString MeasureReferenceChartWorkflow::importFilters(eWorkflowStep step)
{
    QStringList filters { tr("Formavex5 CGATS files (*%1)").arg(QStringLiteral(".txt")),
        tr("Reference Measurement files (*%1)").arg(QStringLiteral(".rmxf")) };
    if (step == 57 && WorkflowModel::getCurrentWorkflowType() == eWorkflowMeasureReferenceChart)
        filters << tr("Portavel XML files (*%1)").arg(QStringLiteral(".xml"));
    filters << tr("Tab Delimited Text files (TDT) (*.txt)");
    return filters.join(QStringLiteral(";;"));
}

void MeasureReferenceChartWorkflow::onImportButtonPressed(eWorkflowStep step)
{
    if (step != 8 && step != 57)
        return;
    const auto space = TestChartColorSpace(WorkflowModel::getCurrentColorSpace());
    WorkflowSettings* settings = WorkflowSettings::instance();
    QString folder, caption, selected;
    if (step == 8) {
        folder = WorkspaceUtilities::getMeasureReferenceMeasurementsFolder(space);
        caption = tr("Select reference measurement");
        selected = settings ? settings->measurementFilesFilter() : QString();
    } else {
        folder = WorkspaceUtilities::getPatchSetsFolder(space);
        caption = tr("Select reference patch set");
    }
    // In step 8 selected enters with the remembered filter, in step 57 empty. Its value after the
    // call decides which import runs, so it has to be read before the name is handled.
    const QString name = FileChoiceService::getOpenFileName(
        WorkflowPages::instance().definePatchChartView, caption, folder, importFilters(step), &selected);
    if (settings)
        settings->setMeasurementFilesFilter(selected);
    if (name.isEmpty())
        return;
    const int result = selected.contains(QLatin1String("(TDT)")) ? importTabDelimitedReference(name)
                                                                  : importReferenceFile(name);
    // Comes after the import and so has the last word over the false that announceImported sent:
    // step 8 ends marked exactly when the result is 0.
    emit sgWorkflowStepSetGreen(eWorkflowStep(8), result == 0);
    refreshMeasurementModel();
}
