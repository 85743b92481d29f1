// Measurement files into the chart and out of it: CxF3 measurement files and profiles, averaging,
// CGATS import and export, test chart files.
#include "MeasurementModel.h"

#include "FileSave/PlainFileQt.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include <memory>

#include "Customization.h"
#include "CxfIO.h"
#include "LabColorValue.h"
#include "LargestChart.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "PatchVec.h"
#include "PrinterOptionTables.h"
#include "PromptService.h"
#include "TestChartInfo.h"
#include "Utilities.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"

namespace {

Logger* log()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("Logger.txt"));
}

// The result is always false, so a bool method can log the absent service and fail in one return
// statement. The CGATS loaders, which answer with a number, ignore it and return 5.
bool missing(const char* service)
{
    log()->error(VELQUOR_LOCATION,
        QStringLiteral("MeasurementModel: the service '%1' is not installed.").arg(QLatin1String(service)));
    return false;
}

// Files are released through the service that made them: this library cannot delete them.
struct FileHolder {
    // Null means nothing was opened, and then nothing is released. The holder must not be copied,
    // since each copy would release the same file.
    Cxf3MeasurementFile* file = nullptr;
    ~FileHolder()
    {
        if (file && MeasurementModel::services().releaseFile)
            MeasurementModel::services().releaseFile(file);
    }
};

// Both the call's answer and the pointer must be good. Callers use the result to choose the number
// sent with sgUpdateDeviceControl: 3 with an M2 measurement, 2 without.
bool hasM2(const ZVCT::Patch& patch)
{
    ZVCT::MeasuredColorValue* m2 = nullptr;
    return patch.measuredColor(eIlluminationM2, m2) && m2;
}

// One load can run this more than once: loadFromProfile, deSerializeAndUpdate and updateAfterLoad
// each call it, so a receiver has to accept the same three steps again.
void animateLoad(MeasurementModel& model)
{
    for (eWorkflowStep step : { eStepPatchSet, eStepTestChart, eStepMeasurement })
        emit model.sgAnimateUpdate(step);
}

// The patch grid of the chart that was there before the load; a zero in either field means it had
// none.
struct Grid {
    int rows = 0;
    int columns = 0;
};

// A data set laid out on no chart (a reference data set) carries no grid: its patches take the rows and
// columns of the chart the page laid out, on as many pages as they fill, rather than no place at all.
void keepGridWhenTheFileHasNone(TestChartInfo& chart, const Grid& before)
{
    // The file's own grid wins when both of its numbers are set. With no usable earlier grid there
    // is nothing to lend, and the test also keeps the division below from dividing by zero.
    if ((chart.numberPatchRows() > 0 && chart.numberPatchColumns() > 0) || before.rows < 1 || before.columns < 1)
        return;
    chart.setNumberPatchRows(before.rows);
    chart.setNumberPatchColumns(before.columns);
    // The earlier chart's rows per page were for its own count of patches.
    chart.setRowsPerPage({});
    // The product is taken in 64 bits so that large row and column counts cannot overflow an int.
    // The page count is rounded up: 250 patches on a grid of 10 by 12 give (250 + 119) / 120 = 3
    // pages. An empty list would give 0 and is raised to 1.
    const qint64 perPage = qint64(before.rows) * before.columns;
    chart.setNumberPatchPages(int(qMax<qint64>(1, (chart.patches().size() + perPage - 1) / perPage)));
}

} // namespace

// Reads a file into a chart of the caller's and puts it through three tests: read in full, not too
// large, colour space accepted. The model's own chart is not assigned here, so a refusal costs
// nothing. Callers must first check that readMeasurementFile is installed and clear both refusal
// members, because this method only sets them.
bool MeasurementModel::readAside(
    Cxf3MeasurementFile& file, TestChartInfo& read, int type, MeasurementFileContent& content)
{
    const MeasurementModelServices& s = services();
    s.readMeasurementFile(file, read, type, content);
    // The refusal may be empty here, when the reader gave no reason; averageMeasurementFiles then
    // puts a general sentence in its place.
    if (!content.chartRead || !content.attributesRead) {
        m_loadRefusal = content.refusal;
        return false;
    }
    // Whatever reader gave it: a chart past the largest could not be saved and opened again.
    if (!LargestChart::holds(read.patches().size())) {
        m_loadRefusal = LargestChart::refusal(content.path);
        log()->error(VELQUOR_LOCATION, m_loadRefusal);
        return false;
    }
    if (s.checkChartColorSpace && !s.checkChartColorSpace(read)) {
        // The check said why in its own box, or asked and was answered No.
        m_loadRefusalSaid = true;
        return false;
    }
    return true;
}

// For callers that want a file's content without installing it: it clears the refusals, checks the
// service and leaves the rest to readAside.
bool MeasurementModel::readFileAside(Cxf3MeasurementFile& file, TestChartInfo& read, MeasurementFileContent& content)
{
    m_loadRefusal.clear();
    m_loadRefusalSaid = false;
    if (!services().readMeasurementFile)
        return missing("readMeasurementFile");
    return readAside(file, read, WorkflowModel::getCurrentWorkflowType(), content);
}

// Printer QA reads into a fresh chart and installs it only after the control wedge is identified;
// the other workflows read over a copy of the present chart and swap it in. The error text is
// filled only for an unidentified wedge. Other refusals are left in m_loadRefusal, or flagged in
// m_loadRefusalSaid when the user has already been told.
bool MeasurementModel::deSerializeAndUpdate(Cxf3MeasurementFile* file, QString& error)
{
    const MeasurementModelServices& s = services();
    m_loadRefusal.clear();
    m_loadRefusalSaid = false;
    if (!file || !m_chart)
        return false;
    if (!s.readMeasurementFile)
        return missing("readMeasurementFile");
    const int type = WorkflowModel::getCurrentWorkflowType();
    animateLoad(*this);

    MeasurementFileContent content;
    if (type == eWorkflowPrinterQA) {
        // Printer QA installs the file only when the wedge is known: a refused drop leaves the
        // chart as it was.
        TestChartInfo read;
        // The fresh chart starts with the present colour space and device, so these two hold
        // unless the reader replaces them.
        read.setColorSpace(m_chart->colorSpace());
        read.setMeasurementDevice(m_chart->measurementDevice());
        if (!readAside(*file, read, type, content))
            return false;
        if (!s.identifyControlWedge) {
            error = tr("The patch count and target color values do not match those of a supported control wedge.");
            return missing("identifyControlWedge");
        }
        // The answer -1 means that no wedge fits these patches and this device. The present chart
        // has not been touched up to this point, so returning leaves it whole.
        const int wedge = s.identifyControlWedge(read.patches(), read.measurementDevice());
        if (wedge == -1) {
            error = tr("The patch count and target color values do not match those of a supported control wedge.");
            return false;
        }
        // From here on the model's chart is being replaced, field by field. A later false, as from
        // updateAfterLoad, does not bring the earlier chart back.
        setChartGeometry(content.attributes);
        // The chart's group counts would cut a longer list short.
        m_chart->clearPatches();
        m_chart->setPatches(read.patchListCopy(), QStringLiteral("All"));
        m_chart->setCalibrationStandard(read.calibrationStandard(), type);
        m_chart->setColorSpace(read.colorSpace());
        m_chart->setMeasurementDevice(read.measurementDevice());
        m_chart->setSelectedMeasurementCondition(read.selectedMeasurementCondition());
        m_chart->setTitleString(read.titleString());
        m_chart->setNumberPatchRows(read.numberPatchRows());
        m_chart->setNumberPatchColumns(read.numberPatchColumns());
        m_chart->setNumberPatchPages(read.numberPatchPages());
        // Mode 0 is removed before updateAfterLoad, which sets it up again from the conditions of
        // the new patches.
        if (s.removeWorkflowMode)
            s.removeWorkflowMode(0);
        if (!updateAfterLoad(content.patches)) {
            log()->error(VELQUOR_LOCATION, QStringLiteral("deSerializeAndUpdate() failed. File: %1").arg(content.path));
            return false;
        }
        emit sgSetMeasurementCalibration(m_chart->calibrationStandard());
        PatchList_t copy = m_chart->patchListCopy();
        // The wedge signal goes out last, after the chart is installed and the calibration
        // announced, and carries a patch list apart from the chart's own.
        emit sgControlWedgeMeasurementDropped(ControlWedgeType(wedge), copy);
        return true;
    }

    // Read over a copy of the chart, so that what the file does not say stays the chart's.
    TestChartInfo read;
    read.assignExactly(*m_chart);
    if (!readAside(*file, read, type, content))
        return false;
    // This has to come before the assignment below: m_chart still holds the earlier rows and
    // columns, and they are gone once it takes over what was read.
    keepGridWhenTheFileHasNone(read, { m_chart->numberPatchRows(), m_chart->numberPatchColumns() });
    setChartGeometry(content.attributes);
    m_chart->assignExactly(read);
    if (s.removeWorkflowMode)
        s.removeWorkflowMode(0);
    if (!updateAfterLoad(content.patches)) {
        log()->error(VELQUOR_LOCATION, QStringLiteral("deSerializeAndUpdate() failed. File: %1").arg(content.path));
        return false;
    }
    emit sgSetMeasurementCalibration(m_chart->calibrationStandard());
    return true;
}

// Brings layout, workflow modes and views into line with a chart that is already in m_chart. The
// workflow type decides how much is done: a reference chart skips layout and modes, printer QA
// sets its modes but no patch locations, and profile optimization also converts the targets. The
// closing signals are sent only if no step failed.
bool MeasurementModel::updateAfterLoad(const QList<ZVCT::Patch>& filePatches)
{
    if (!m_chart)
        return false;
    const MeasurementModelServices& s = services();
    animateLoad(*this);
    const int type = WorkflowModel::getCurrentWorkflowType();
    QList<ZVCT::Patch>& patches = m_chart->patches();
    if (type != eWorkflowMeasureReferenceChart) {
        updateChartLayout();
        if (type == eWorkflowPrinterQA) {
            if (!patches.isEmpty()) {
                if (s.setWorkflowModes)
                    s.setWorkflowModes(0, patches.first().mConditionList());
                // Modes are read back only if the chart's selected condition could be chosen;
                // otherwise the list is set and the selection is left alone.
                if (s.selectWorkflowMode
                    && s.selectWorkflowMode(0, eIlluminationMode(m_chart->selectedMeasurementCondition())))
                    readBackWorkflowModes(true);
            }
            // Without the workflowMode service -1 is passed on as the condition.
            if (s.setDataAnalysisCondition)
                s.setDataAnalysisCondition(2, s.workflowMode ? s.workflowMode(0) : -1);
        } else {
            updatePatchLocations();
            if (type == eWorkflowPrinterProfileOptimization) {
                emit sgUpdateColorGroupsView(m_chart->spotPatchCount() > 0, m_chart->imagePatchCount() > 0);
                if (!s.loadPatchesFromProfile)
                    return missing("loadPatchesFromProfile");
                // The profile named by the chart is needed twice: its patches are loaded first,
                // then the Lab targets below are converted through it.
                const QString profile = m_chart->optimizeProfile();
                if (!s.loadPatchesFromProfile(profile))
                    return false;
                if (!patches.isEmpty()) {
                    if (s.setWorkflowModes)
                        s.setWorkflowModes(0, patches.first().mConditionList());
                    if (s.selectWorkflowMode
                        && s.selectWorkflowMode(0, eIlluminationMode(m_chart->selectedMeasurementCondition())))
                        readBackWorkflowModes(false);
                }
                // Replaces each patch's Lab target by the same colour in the profile's colour
                // space. The first patch without a Lab target ends the loop, and so does a failed
                // conversion, but neither fails the load: the patches before it keep their new
                // targets and the signals below still go out.
                for (ZVCT::Patch& patch : patches) {
                    ZVCT::ColorValue* target = nullptr;
                    ZVCT::LabColorValue* lab = nullptr;
                    if (!patch.targetColor(kZVColorSpaceLab, target) || !target || !target->toLab(lab) || !lab)
                        break;
                    ZVCT::ColorValue* converted = nullptr;
                    const bool ok = lab->convertWithProfile(profile, converted) && converted;
                    if (ok)
                        patch.setTargetColor(converted);
                    delete converted;
                    // toLab may hand back the target itself instead of a new object. That one is
                    // not this loop's to delete, so only a different pointer is freed; the
                    // converted colour is freed either way, as deleting null does nothing.
                    if (lab != target)
                        delete lab;
                    if (!ok) {
                        log()->error(VELQUOR_LOCATION,
                            QStringLiteral("Could not convert Labs to the colorspace using profile %1").arg(profile));
                        break;
                    }
                }
            }
        }
    }
    // The file's own patches decide here, not the chart's. A file that brought none leaves the
    // device control as it was.
    if (!filePatches.isEmpty())
        emit sgUpdateDeviceControl(
            m_chart->measurementDevice(), hasM2(filePatches.first()) ? 3 : 2, m_chart->titleString());
    emit sgMeasurementFileLoaded();
    emit sgUpdateView();
    emit sgTestChartInfoUpdated();
    return true;
}

// Opens the measurements stored inside a profile and then takes the same path as a measurement
// file. The holder releases the file on each return, including the failed ones.
bool MeasurementModel::loadFromProfile(const QString& path)
{
    const MeasurementModelServices& s = services();
    animateLoad(*this);
    const QString name = QFileInfo(path).fileName();
    FileHolder holder;
    holder.file = s.openProfileMeasurements ? s.openProfileMeasurements(path) : nullptr;
    if (!holder.file) {
        log()->error(VELQUOR_LOCATION, QStringLiteral("Unsupported version of CxF data in profile %1.").arg(name));
        return false;
    }
    // The wedge sentence is dropped here; the caller gets false and the log names the profile.
    QString ignored;
    if (!deSerializeAndUpdate(holder.file, ignored)) {
        log()->error(VELQUOR_LOCATION, QStringLiteral("Failed to deSerialize and update from profile %1.").arg(name));
        return false;
    }
    int standard = -1;
    // deSerializeAndUpdate has already announced the chart's calibration. If the file states one
    // itself, this second signal follows it, so the file's value is the last one a receiver gets.
    if (s.fileCalibrationStandard && s.fileCalibrationStandard(*holder.file, standard))
        emit sgSetMeasurementCalibration(eDeviceCalibrationStandard(standard));
    return true;
}

bool MeasurementModel::averageMeasurementFiles(const QStringList& files, QString& error)
{
    return averageMeasurementFiles(files, {}, error);
}

// Sums the measurements of all files into the first file's patches and divides by the number of
// files. With an empty opened list the files are opened by path; otherwise it must hold one open
// file for each path, in the same order. The model's chart is changed only after each file has
// passed and the division worked. False with an empty error means the user has already been told.
bool MeasurementModel::averageMeasurementFiles(
    const QStringList& files, const QList<QFile*>& opened, QString& error)
{
    error.clear();
    m_loadRefusal.clear();
    m_loadRefusalSaid = false;
    const QString a = tr("Cannot average measurement files.\n");
    const QString sep = QStringLiteral("\n\n");
    const MeasurementModelServices& s = services();
    if (!m_chart || files.isEmpty()) {
        error = a;
        return false;
    }
    const bool fromOpened = !opened.isEmpty();
    if (fromOpened && opened.size() != files.size()) {
        error = a;
        return false;
    }
    if (!(fromOpened ? bool(s.openOpenedMeasurementFile) : bool(s.openMeasurementFile)) || !s.readMeasurementFile) {
        error = a;
        return missing(fromOpened ? "openOpenedMeasurementFile" : "openMeasurementFile");
    }
    const int type = WorkflowModel::getCurrentWorkflowType();
    QList<ZVCT::Patch> sum;
    // The accumulator is built while sum is still empty. The first file is assigned to sum later
    // and the average is read from it at the end, so both must go on working on this same list.
    ZVCT::PatchVec accumulator(sum);
    QString first;
    // Stays -1 until the first file has been read, and after that holds the patch count the others
    // must match.
    int expected = -1;
    int colourSpace = 0;
    int calibration = 0;
    int count = 0;
    QMap<QString, QString> header;
    for (int index = 0; index < files.size(); ++index) {
        const QString& path = files.at(index);
        // Names the two files for the messages below. While no first file is known, the current
        // one stands in both places.
        const QString pair = tr("File1: %1\nFile2: %2")
                                 .arg(QFileInfo(first.isEmpty() ? path : first).completeBaseName(),
                                     QFileInfo(path).completeBaseName());
        // Declared inside the loop, so each file is released before the next one is opened.
        FileHolder holder;
        holder.file = fromOpened ? s.openOpenedMeasurementFile(*opened.at(index), path) : s.openMeasurementFile(path);
        if (!holder.file) {
            error = tr("Error opening CxF file: \n\n%1").arg(path);
            return false;
        }
        if (first.isEmpty())
            first = path;
        TestChartInfo chart;
        MeasurementFileContent content;
        ++count;
        if (!readAside(*holder.file, chart, type, content)) {
            // Said already, or said by the reader's sentence alone.
            error = m_loadRefusalSaid     ? QString()
                : m_loadRefusal.isEmpty() ? tr("Error reading CxF file: \n\n%1").arg(path)
                                          : m_loadRefusal;
            return false;
        }
        if (expected == -1) {
            sum = chart.patchListCopy();
            colourSpace = chart.colorSpace();
            expected = sum.size();
        } else {
            if (chart.patchCount() != expected) {
                error = a + tr("All files must have the same number of patches.") + sep
                    + tr("Expected: %1\nFound: %2").arg(expected).arg(chart.patchCount()) + sep + pair;
                return false;
            }
            // Measurements are added patch by patch, so equal counts are not enough: the targets
            // must agree in the same order, or readings of different colours would be mixed.
            if (!accumulator.hasEqualTargets(
                    chart.patches(), colorSpaceFromIndex(TestChartColorSpace(colourSpace)), 0.1)) {
                error = a + tr("All files must have the same target values in the same order.\n\n") + pair;
                return false;
            }
        }
        // The value 0 doubles as "none known yet", which lets the first file through. After a file
        // with standard 2, one with standard 1 is refused.
        if (calibration != 0 && calibration != int(chart.calibrationStandard())) {
            error = a + tr("All files must use the same calibration.") + sep + pair;
            return false;
        }
        calibration = int(chart.calibrationStandard());
        // The header comes from the first file that has attributes; later ones do not add to it.
        if (header.isEmpty())
            header = content.attributes;
        // The first file's measurements are already in sum, so adding starts with the second. For
        // three files reading 50, 52 and 54 the list holds 50, then 102, then 156, and the
        // division by 3 gives 52.
        if (count > 1) {
            QString sumError;
            if (!accumulator.sumMeasurements(chart.patches(), sumError)) {
                error = a + sumError + sep + pair;
                return false;
            }
        }
    }
    if (!accumulator.divideMeasurements(count)) {
        error = a;
        return false;
    }
    // The chart's group counts would cut a longer list short.
    m_chart->clearPatches();
    m_chart->setPatches(sum, QStringLiteral("All"));
    m_chart->fromAttributeMap(header, type, 8);
    // Set after the header attributes, so that the standard all files agreed on is the one that
    // stays.
    m_chart->setCalibrationStandard(eDeviceCalibrationStandard(calibration), type);
    emit sgSetMeasurementCalibration(eDeviceCalibrationStandard(calibration));
    updateChartLayout();
    updatePatchLocations();
    // The title must be in place before the signal below, which sends it along.
    m_chart->setTitleString(tr("MultipleFilesAveraged"));
    if (!m_chart->patches().isEmpty())
        emit sgUpdateDeviceControl(
            m_chart->measurementDevice(), hasM2(m_chart->patches().first()) ? 3 : 2, m_chart->titleString());
    emit sgUpdateView();
    emit sgTestChartInfoUpdated();
    return true;
}

namespace {

// The private folder makeTempCopy made for the converted copy, and nothing else.
void removeTempCopy(const QString& copy)
{
    // The folder is deleted with all it contains, so two things must hold: its name begins with
    // the prefix, and it lies directly in the run's temporary folder. A copy at cgats-copy-7/a.txt
    // there takes cgats-copy-7 with it; for a path anywhere else nothing is deleted.
    const QFileInfo info(copy);
    const QDir folder = info.absoluteDir();
    const QString runFolder = QFileInfo(Utilities::temporaryFolder()).absoluteFilePath();
    if (folder.dirName().startsWith(QLatin1String("cgats-copy-"))
        && QFileInfo(folder.absolutePath()).absolutePath() == runFolder)
        QDir(folder).removeRecursively();
}

} // namespace

// Clears the refusal once for the whole load. The overload it calls does not, because that one
// also runs for a converted copy and must keep what the first pass noted.
int MeasurementModel::loadCGATSFile(const QString& path)
{
    m_cgatsRefusal.clear();
    return loadCGATSFile(path, false);
}

// Loads from a file the caller has already opened; its bytes are read once and serve both the
// parse and a converted copy. It returns 0 when loaded, 1 when the user cancelled, 5 for an absent
// service or a file that could not be opened, and mostly 2 for other failures.
int MeasurementModel::loadCGATSFile(QFile& file, const QString& path)
{
    m_cgatsRefusal.clear();
    const MeasurementModelServices& s = services();
    if (!m_chart)
        return 2;
    if (!s.readOpenedCGATS || !s.readCGATSBytes || !s.makeCGATSTempCopyOf) {
        missing("readOpenedCGATS");
        return 5;
    }
    QByteArray bytes;
    if (!s.readOpenedCGATS(file, path, bytes)) {
        // A file the reader refused for its size or kind is no other format either: the page says why.
        m_cgatsRefusal = filesave::refusalNoted(file);
        if (!m_cgatsRefusal.isEmpty())
            return 2;
        if (s.showCriticalMessage)
            s.showCriticalMessage(tr("Error opening CGATS file: \n\n%1.").arg(path));
        return 5;
    }
    // Both lambdas hold the bytes by reference, which works because loadCGATSWith calls them
    // before it returns and does not keep them. A converted copy is loaded by path, so that case
    // also needs the readCGATS service.
    const int result = loadCGATSWith(
        path, false,
        [&](int& headerColorSpace, QString& refusal) {
            return s.readCGATSBytes(bytes, path, *m_chart, headerColorSpace, refusal);
        },
        [&] { return s.makeCGATSTempCopyOf(path, bytes); });
    // Kept with the file for the page that handed it on and says why in its box.
    if (result != 0 && !m_cgatsRefusal.isEmpty())
        filesave::noteRefusal(file, m_cgatsRefusal);
    return result;
}

int MeasurementModel::loadCGATSFile(const QString& path, bool fromCopy)
{
    const MeasurementModelServices& s = services();
    if (!m_chart)
        return 2;
    if (!s.readCGATS) {
        missing("readCGATS");
        return 5;
    }
    return loadCGATSWith(
        path, fromCopy,
        [&](int& headerColorSpace, QString& refusal) {
            return s.readCGATS(path, *m_chart, headerColorSpace, refusal);
        },
        [&] { return s.makeCGATSTempCopy ? s.makeCGATSTempCopy(path) : QString(); });
}

// The common part of both ways in: read parses the file into the chart, copyOf makes a copy with
// other line endings when the parse asks for one. After a good parse it settles the colour space
// with the user, lays the chart out and sends the signals.
int MeasurementModel::loadCGATSWith(const QString& path, bool fromCopy,
    const std::function<int(int&, QString&)>& read, const std::function<QString()>& copyOf)
{
    const MeasurementModelServices& s = services();
    int headerColorSpace = -1;
    QString refusal;
    const int result = read(headerColorSpace, refusal);
    // A copy's refusal names the file the user chose.
    if (!refusal.isEmpty() && m_cgatsRefusal.isEmpty())
        m_cgatsRefusal = refusal;
    switch (result) {
    case 0:
        log()->info(QStringLiteral("loaded cgats file: %1").arg(path));
        break;
    case 1:
        log()->info(QStringLiteral("user canceled declaring measurements in CGATS file: %1").arg(path));
        return 1;
    // Answer 4 asks for a converted copy, which is loaded through this same method with fromCopy
    // set. That flag stops a second round, so the recursion goes one level deep at most.
    case 4: {
        if (fromCopy) {
            // The copy has no CR line endings left; another answer 4 is a read error.
            log()->error(VELQUOR_LOCATION, QStringLiteral("Error reading CGATS file: %1").arg(path));
            return 2;
        }
        log()->error(
            VELQUOR_LOCATION, QStringLiteral("Upgrading CGATS file with <CR> line endings: \n\n%1.").arg(path));
        const QString copy = copyOf();
        if (!copy.isEmpty() && QFileInfo::exists(copy)) {
            const int copied = loadCGATSFile(copy, true);
            // Removed whether or not the load worked, but only after it, since the load reads the
            // copy by its path.
            removeTempCopy(copy);
            // The inner load titled the chart after the copy; the user's own file name is put
            // back.
            if (copied == 0)
                m_chart->setTitleString(QFileInfo(path).completeBaseName());
            return copied;
        }
        PromptService::warning(QApplication::activeWindow(), Customization::getInstance()->applicationName(),
            tr("Cannot load CGATS file %1").arg(QFileInfo(path).completeBaseName() + QStringLiteral(".txt")));
        return 2;
    }
    case 5:
        if (s.showCriticalMessage)
            s.showCriticalMessage(tr("Error opening CGATS file: \n\n%1.").arg(path));
        return 5;
    default:
        log()->error(VELQUOR_LOCATION, QStringLiteral("Error reading CGATS file: %1").arg(path));
        return result;
    }

    const int current = WorkflowModel::getCurrentColorSpace();
    // A header without a colour space leaves -1, which differs from the current one, so the
    // question is asked then as well. If it is answered with OK, the workflow keeps its colour
    // space, because the switch below needs a value of 0 or more.
    if (headerColorSpace != current && !askSwitchWorkflow(QFileInfo(path).completeBaseName())) {
        // The parse has already filled the chart, so a Cancel must empty it and restore the colour
        // space. The answer 1 is the same as for a cancel inside the reader.
        m_chart->clearPatches();
        m_chart->setColorSpace(current);
        log()->error(VELQUOR_LOCATION, QStringLiteral("Cancelled reading CGATS file: %1").arg(path));
        return 1;
    }
    const int type = WorkflowModel::getCurrentWorkflowType();
    if (headerColorSpace >= 0)
        WorkflowModel::setCurrentWorkflowType(eWorkflowType(type), TestChartColorSpace(headerColorSpace));
    updateChartLayout();
    if (type != eWorkflowPrinterQA)
        updatePatchLocations();
    m_chart->setTitleString(QFileInfo(path).completeBaseName());
    // Compared after the possible switch: a chart that fits the workflow's colour space only needs
    // its view redrawn, while one that still differs has its patches initialised.
    if (m_chart->colorSpace() == WorkflowModel::getCurrentColorSpace())
        emit sgUpdateView();
    else
        emit sgInitializePatches(false);
    emit sgSetMeasurementCalibration(m_chart->calibrationStandard());
    emit sgMeasurementFileLoaded();
    emit sgTestChartInfoUpdated();
    return 0;
}

bool MeasurementModel::askSwitchWorkflow(const QString& documentName)
{
    // Qt keeps override cursors on a stack, so a single restore could leave a wait cursor over the
    // question. They are not set again afterwards.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    const QString text
        = tr("The document %1 could not be loaded into this workflow. The data uses a different color setup.")
              .arg(documentName)
        + QStringLiteral("\n\n Press 'OK' to change to the appropriate workflow for loading the document.");
    return PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Warning, tr("Warning"), text,
               QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
        == QMessageBox::Ok;
}

bool MeasurementModel::isCurrentChartTitle(const QString& name) const
{
    // Without a chart no name matches; upper and lower case count as equal.
    return m_chart && name.compare(m_chart->titleString(), Qt::CaseInsensitive) == 0;
}

bool MeasurementModel::loadTestChartFile(const QFileInfo& file)
{
    // Through the one door of the CxF3 files: a regular file within their size bound.
    QString text;
    QString refusal;
    if (!CxfIO::readTextFile(file.filePath(), text, &refusal)) {
        // A refusal is logged by the door itself.
        if (refusal.isEmpty())
            log()->error(VELQUOR_LOCATION, QStringLiteral("Unable to load file: %1").arg(file.filePath()));
        return false;
    }
    // Only the bare file name is passed on, as it becomes the chart's title.
    return loadTestChartFromCxf(text, file.fileName());
}

// Parses straight into the model's chart, then sets title, layout and patch locations before the
// views are told.
bool MeasurementModel::loadTestChartFromCxf(const QString& content, const QString& fileName)
{
    const MeasurementModelServices& s = services();
    if (!m_chart)
        return false;
    if (!s.readTestChart)
        return missing("readTestChart");
    if (!s.readTestChart(content, *m_chart, WorkflowModel::getCurrentWorkflowType()))
        return false;
    // The title is the name up to ".txf": "Wedge 3.txf" gives "Wedge 3". A name without that
    // ending is used whole.
    const int end = fileName.indexOf(QLatin1String(".txf"));
    m_chart->setTitleString(end < 0 ? fileName : fileName.left(end));
    updateChartLayout();
    updatePatchLocations();
    emit sgUpdateView();
    emit sgTestChartInfoUpdated();
    return true;
}

// Clears the refusal of an earlier save first, so m_saveRefusal speaks only of this one. No chart
// counts as 0 patches.
bool MeasurementModel::keepsLargestChart(const QString& path)
{
    m_saveRefusal.clear();
    const qint64 patches = m_chart ? m_chart->patches().size() : 0;
    if (LargestChart::holds(patches))
        return true;
    m_saveRefusal = LargestChart::saveRefusal(path, patches);
    log()->error(VELQUOR_LOCATION, m_saveRefusal);
    return false;
}

bool MeasurementModel::saveMeasurementFile(const QString& path)
{
    const MeasurementModelServices& s = services();
    // Asked before the file is made: a chart past the largest would not open again.
    if (!keepsLargestChart(path))
        return false;
    if (!s.saveMeasurementFile)
        return missing("saveMeasurementFile");
    QMap<QString, QString> header;
    if (!chartHeader(header))
        return false;
    return s.saveMeasurementFile(*this, path, hasTargetDeviceValues(), header);
}

// Calls the writer once for each measuring condition of the first patch, which speaks for the
// whole chart. The caller must make sure that there is a chart with at least one patch, as
// exportCGATS does, since first() needs one.
bool MeasurementModel::writeCGATSConditions(const QString& path, CGATSOptionsInfo* options)
{
    const MeasurementModelServices& s = services();
    m_saveRefusal.clear();
    if (!s.writeCGATSCondition)
        return missing("writeCGATSCondition");
    // Asked before any condition's file is written.
    if (!keepsLargestChart(path))
        return false;
    const ZVCT::Patch& first = m_chart->patches().first();
    for (int i = 0;; ++i) {
        ZVCT::MeasuredColorValue* measured = nullptr;
        if (i >= first.measuredColors().size())
            break;
        if (!first.measuredColorByIndex(unsigned(i), measured) || !measured) {
            log()->error(VELQUOR_LOCATION, QStringLiteral("measuredColorByIndex() failed: %1").arg(path));
            return false;
        }
        // Only 0 is success. The loop stops at the first failure, after the conditions before it
        // have already been handed to the writer.
        const int written = s.writeCGATSCondition(path, *m_chart, options, int(measured->measurementCondition()));
        if (written == 1) {
            log()->error(VELQUOR_LOCATION, QStringLiteral("Factory error on: %1").arg(path));
            return false;
        }
        if (written != 0) {
            log()->error(VELQUOR_LOCATION, QStringLiteral("Error creating CGATS file: %1").arg(path));
            return false;
        }
    }
    return true;
}

bool MeasurementModel::exportCGATS(const QString& path, CGATSOptionsInfo* options)
{
    m_saveRefusal.clear();
    if (!m_chart || m_chart->patches().isEmpty()) {
        log()->error(VELQUOR_LOCATION, QStringLiteral("No patches available"));
        return false;
    }
    // A chart whose first patch has no measurements is turned away here; the loop in
    // writeCGATSConditions would otherwise write nothing and still report success.
    if (m_chart->patches().first().measuredColors().isEmpty())
        return false;
    if (!writeCGATSConditions(path, options))
        return false;
    // The path is remembered for this workflow only once all conditions are written, so a failed
    // export leaves the earlier one in place.
    WorkflowSettings::instance()->setLastMeasurements(WorkflowModel::getCurrentWorkflowType(), path);
    return true;
}
