/*
 * Keeps the patches, names and selected measurement conditions of two data sets and fills them
 * from files. CGATS files are read here, while CxF3 files and profiles go through one table of
 * reader callbacks shared by all models, whose integer results become true or false. A condition
 * selected for a set is passed on to its Lab converter and to the active workflow. Loading a CGATS
 * file into A makes its colour space the current one, and a CGATS file for B must have the current
 * one, so A comes first. Clears and successful CGATS or profile loads emit the set's update
 * signal; matching the sets does not.
 */
#include "DataAnalysisModel.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <memory>

#include "CGATSFile.h"
#include "CGATSHeaderInfo.h"
#include "CGATSOptionsInfo.h"
#include "DeltaEDataMapper.h"
#include "DisplayQAReferenceInfo.h"
#include "FileSave/PlainFileQt.h"
#include "Logger.h"
#include "MainLog.h"
#include "PatchTargetMatch.h"
#include "PrinterQAInfo.h"
#include "PromptService.h"
#include "XMLIDEAllianceFile.h"

#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"

// The four pointers are borrowed: the destructor deletes none of them, so their objects must
// outlive the model. The chart and the two QA infos may be null, and the methods here that
// dereference them test for that.
DataAnalysisModel::DataAnalysisModel(
    CxfWrapper* wrapper, TestChartInfo* chart, PrinterQAInfo* printerQA, DisplayQAReferenceInfo* displayQA)
    : QObject(nullptr)
    , m_wrapper(wrapper)
    , m_chart(chart)
    , m_printerQA(printerQA)
    , m_displayQA(displayQA)
{
    // The detail table's colour-difference mappers reach the converters of the models they are given.
    installLabConverterLookup([](DataAnalysisModel* model, int set) -> LabDataMapper* {
        // The pointer leads into the model itself and is valid as long as the model lives. The
        // lambda captures nothing, so it does not matter which model installed it last.
        return model ? &model->getLabConverter(set) : nullptr;
    });
}

DataAnalysisModel::~DataAnalysisModel() = default;

void DataAnalysisModel::setDataSetACalibrationStandard(eDeviceCalibrationStandard standard)
{
    // The standard is stored in the chart under the workflow type current at this moment, so a
    // change of workflow type has to come before this call.
    if (m_chart)
        m_chart->setCalibrationStandard(standard, WorkflowModel::getCurrentWorkflowType());
}

void DataAnalysisModel::setDataSetBCalibrationStandard(eDeviceCalibrationStandard standard)
{
    if (m_chart)
        m_chart->setDefaultCalibrationStandard(standard);
}

eDeviceCalibrationStandard DataAnalysisModel::getDataSetACalibrationStandard() const
{
    return m_chart ? m_chart->calibrationStandard() : eCalibrationStandardUnknown;
}

eDeviceCalibrationStandard DataAnalysisModel::getDataSetBCalibrationStandard() const
{
    return m_chart ? m_chart->defaultCalibrationStandard() : eCalibrationStandardUnknown;
}

eIlluminationMode DataAnalysisModel::getSelectedMeasurementCondition(DataSetType set) const
{
    if (set == 1)
        return m_selectedA;
    if (set == 2)
        return m_selectedB;
    return eIlluminationM0;
}

void DataAnalysisModel::setSelectedMeasurementCondition(DataSetType set, eIlluminationMode mode)
{
    // Fetched before anything is changed: if there is no workflow and this throws, the selection
    // and the converter are still as they were.
    WorkFlow* workflow = WorkFlow::getInstance();
    if (set != 1 && set != 2)
        return;
    // The workflow counts its sides from 0, the model its sets from 1: set 1 is index 0, set 2 is
    // index 1.
    const int index = set - 1;
    (set == 1 ? m_selectedA : m_selectedB) = mode;
    (set == 1 ? m_labConverterA : m_labConverterB).setIlluminationMode(mode);
    workflow->removeMeasurementCondition(index);
    workflow->setMeasurementCondition(index, mode);
    // Emitted last, so a slot that reads the condition back finds the model, the converter and the
    // workflow already changed.
    if (set == 1)
        emit sgUpdateDataSetA();
    else
        emit sgUpdateDataSetB();
}

bool DataAnalysisModel::getIlluminationChoices(DataSetType set, ZVCT::IlluminationModeList& choices) const
{
    // constFind() adds no entry for a set without choices; choices is then left untouched and the
    // caller must go by the return value.
    const auto found = m_choices.constFind(set);
    if (found == m_choices.constEnd())
        return false;
    choices = found.value();
    return true;
}

void DataAnalysisModel::setMeasurementConditionChoices(DataSetType set, const ZVCT::IlluminationModeList& choices)
{
    m_choices.insert(set, choices);
    WorkFlow::getInstance()->setMeasurementConditionList(set == 1 ? 0 : 1, choices);
}

void DataAnalysisModel::clearDataSetA()
{
    // Patches, name and selection go. The recorded choices, the converter's illumination mode and
    // the workflow's entries stay until something sets them anew.
    m_setA.clear();
    m_nameA.clear();
    m_selectedA = eIlluminationUnknown;
    emit sgUpdateDataSetA();
}

void DataAnalysisModel::clearDataSetB()
{
    m_setB.clear();
    m_nameB.clear();
    m_selectedB = eIlluminationUnknown;
    emit sgUpdateDataSetB();
}

void DataAnalysisModel::clearReference()
{
    clearDataSetA();
}

LabDataMapper& DataAnalysisModel::getLabConverter(DataSetType set)
{
    if (set == 2)
        return m_labConverterB;
    if (set != 1)
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("DataAnalysisModel::getLabConverter(): Bad DataSetType %1.").arg(set));
    return m_labConverterA;
}

namespace {

DataAnalysisModel::CxfSetReaders& cxfReaders()
{
    // Built at the first call, so readers can be installed during start-up without depending on
    // the order in which static objects are constructed.
    static DataAnalysisModel::CxfSetReaders readers;
    return readers;
}

int runReader(
    const DataAnalysisModel::CxfSetReader& reader, DataAnalysisModel& model, const QString& path, DataSetType set)
{
    // Calling an empty std::function would throw. The 1 returned instead is the code for "no file
    // object", so the loads report an ordinary failure.
    if (!reader) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("No CxF3 reader is installed: %1").arg(path));
        return 1;
    }
    return reader(model, path, set);
}

int runReader(const DataAnalysisModel::OpenedCxfSetReader& reader, DataAnalysisModel& model, QFile& file,
    const QString& path, DataSetType set)
{
    if (!reader) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("No CxF3 reader is installed: %1").arg(path));
        return 1;
    }
    return reader(model, file, path, set);
}

// A file the door refuses stays closed: the reader tells the user it could not be opened.
int runReaderOpening(
    const DataAnalysisModel::OpenedCxfSetReader& reader, DataAnalysisModel& model, const QString& path, DataSetType set)
{
    // The file lives for this one call, so a reader must not keep a reference to it. The status is
    // not passed on; the reader learns from the file itself whether it is open.
    QFile file;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    filesave::openPlainFile(file, path, QIODevice::ReadOnly, status);
    return runReader(reader, model, file, path, set);
}

} // namespace

void DataAnalysisModel::setCxfSetReaders(const CxfSetReaders& readers)
{
    cxfReaders() = readers;
}

bool DataAnalysisModel::loadCxfMeasurementFile(const QString& path, DataSetType set)
{
    return runReaderOpening(cxfReaders().measurementFile, *this, path, set) == 0;
}

bool DataAnalysisModel::loadCxfMeasurementOnlyFile(const QString& path, DataSetType set)
{
    return runReaderOpening(cxfReaders().measurementOnlyFile, *this, path, set) == 0;
}

bool DataAnalysisModel::loadCxfMeasurementFile(QFile& file, const QString& path, DataSetType set)
{
    return runReader(cxfReaders().measurementFile, *this, file, path, set) == 0;
}

bool DataAnalysisModel::loadCxfMeasurementOnlyFile(QFile& file, const QString& path, DataSetType set)
{
    return runReader(cxfReaders().measurementOnlyFile, *this, file, path, set) == 0;
}

bool DataAnalysisModel::loadProfile(const QString& path, DataSetType set)
{
    const QString name = QFileInfo(QDir::toNativeSeparators(path)).fileName();
    // Result 1 has its own message because it speaks of the profile's version; 2 and other codes
    // share the general one. In both cases the set's name stays as it was and no signal is sent.
    switch (runReader(cxfReaders().profile, *this, path, set)) {
    case 0:
        break;
    case 1:
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Unsupported version of profile. Failed to deSerialize and update from profile: %1")
                .arg(name));
        return false;
    default:
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Failed to deSerialize and update from profile: %1").arg(name));
        return false;
    }
    if (set == 1) {
        // The full path is stored as the name; the short file name above serves the log lines.
        m_nameA = path;
        emit sgUpdateDataSetA();
    } else {
        m_nameB = path;
        emit sgUpdateDataSetB();
    }
    return true;
}

bool DataAnalysisModel::loadCgatsFile(const QString& path, DataSetType set)
{
    return readCgatsFile(path, set, false);
}

// Reads the file straight into the set's own list and then applies the header: workflow type,
// condition and calibration standard. It calls itself at most once, with retried true, to read a
// converted copy.
bool DataAnalysisModel::readCgatsFile(const QString& path, DataSetType set, bool retried)
{
    Logger* log = mainLog();
    // Called for its exception: without a workflow the load ends here, before the set's patches
    // are dropped.
    WorkFlow::getInstance();
    CGATSHeaderInfo header;
    CGATSOptionsInfo options;
    std::unique_ptr<CGATSFile> reader(CGATSFile::createFromFile(path, options));
    if (!reader) {
        WorkFlow::showCriticalMessage(tr("Error opening CGATS file: \n\n%1.").arg(path));
        return false;
    }
    QList<ZVCT::Patch>& target = set == 2 ? m_setB : m_setA;
    // From here on the set's former patches are gone, even if the read fails.
    target.clear();
    const int result = reader->readPatches(path, header, target);
    // One retry through the line-feed copy; a second single-line read is a read failure. The copy
    // sits in a private folder of its own, which goes when the load ends.
    if (result == CGATSFile::ReadSingleLine && !retried) {
        const QString copy = CGATSFile::makeTempCopy(path);
        if (copy.isEmpty())
            return false;
        // Captures the path by value and runs on each way out of this block, after the nested read
        // has finished with the copy.
        const auto removeCopy = qScopeGuard([copy] { QDir(QFileInfo(copy).absolutePath()).removeRecursively(); });
        if (!QFileInfo::exists(copy) || !readCgatsFile(copy, set, true))
            return false;
        // The set is named after the user's file, not the copy that goes.
        (set == 2 ? m_nameB : m_nameA) = path;
        return true;
    }
    if (result != CGATSFile::ReadOk) {
        target.clear();
        log->error(VELQUOR_LOCATION, QStringLiteral("Error reading CGATS file: %1").arg(path));
        return false;
    }
    log->info(QStringLiteral("loaded cgats file: %1").arg(path));
    const auto condition = eIlluminationMode(header.measurementCondition);
    if (set != 2) {
        m_nameA = path;
        // Must come before the condition and the standard: both are stored under the workflow and
        // type that are current when they are set.
        WorkflowModel::setCurrentWorkflowType(eWorkflowDataAnalysis, header.colorSpaceIndex);
        // With -1 the header gives no condition, and the set's earlier choices and selection
        // remain.
        if (header.measurementCondition != -1) {
            setMeasurementConditionChoices(1, ZVCT::IlluminationModeList { condition });
            setSelectedMeasurementCondition(1, condition);
        }
        setDataSetACalibrationStandard(eDeviceCalibrationStandard(header.calibrationStandard));
        emit sgUpdateDataSetA();
        return true;
    }
    // The current colour space is the one B is compared in. The test comes after the read because
    // the header is filled by readPatches().
    if (header.colorSpaceIndex == WorkflowModel::getCurrentColorSpace()) {
        m_nameB = path;
        if (header.measurementCondition != -1) {
            setMeasurementConditionChoices(2, ZVCT::IlluminationModeList { condition });
            setSelectedMeasurementCondition(2, condition);
        }
        setDataSetBCalibrationStandard(eDeviceCalibrationStandard(header.calibrationStandard));
        emit sgUpdateDataSetB();
        return true;
    }
    PromptService::information(QApplication::activeWindow(),
        tr("The document %1 cannot be loaded into this workflow. The data uses a different color setup.")
            .arg(QFileInfo(path).completeBaseName()),
        tr("Please load a %1 CGATS document instead.").arg(WorkflowModel::getCurrentColorSpace()));
    // The patches of the refused file are already in set B, so they are removed again and the
    // signal tells listeners that the set is empty.
    clearDataSetB();
    log->error(VELQUOR_LOCATION, QStringLiteral("Tried loading CGATS file with incorrect color space: %1").arg(path));
    return false;
}

void DataAnalysisModel::resetPrinterQAInfo()
{
    if (m_printerQA)
        m_printerQA->reset();
}

void DataAnalysisModel::resetDisplayQAReferenceInfo()
{
    if (m_displayQA)
        m_displayQA->reset();
}

namespace {

// Each patch of from paired with the first of to with its target; false at the first without one.
bool pairAll(const QList<ZVCT::Patch>& from, const QList<ZVCT::Patch>& to, QList<ZVCT::Patch>& fromPaired,
    QList<ZVCT::Patch>& toPaired)
{
    const ZVCT::TargetIndex index(to);
    for (const ZVCT::Patch& patch : from) {
        // Several patches of from may get the same partner, and patches of to that nobody asks for
        // are left out: 3 patches against 5 give 3 pairs. On false the output lists hold the pairs
        // found so far, so a second attempt needs fresh lists.
        const int partner = index.find(patch);
        if (partner < 0)
            return false;
        fromPaired.append(patch);
        toPaired.append(to.at(partner));
    }
    return true;
}

} // namespace

bool DataAnalysisModel::matchDataSetsByTarget(const QList<ZVCT::Patch>& a, const QList<ZVCT::Patch>& b)
{
    // Copies first: the arguments may be the model's own sets.
    QList<ZVCT::Patch> b1;
    QList<ZVCT::Patch> a1;
    // If b has 3 patches that all occur among a's 5, both sets end up with 3 patches in b's order.
    // An empty b pairs trivially: both sets become empty and the result is true.
    if (pairAll(b, a, b1, a1)) {
        // A's patches take over the chart positions of their partners, so both halves of a pair
        // share one location. The other attempt leaves the locations alone.
        for (int i = 0; i < a1.size(); ++i)
            a1[i].location() = b1.at(i).location();
        m_setA = a1;
        m_setB = b1;
        return true;
    }
    QList<ZVCT::Patch> a2;
    QList<ZVCT::Patch> b2;
    if (pairAll(a, b, a2, b2)) {
        m_setA = a2;
        m_setB = b2;
        return true;
    }
    return false;
}

QString DataAnalysisModel::getReferenceName() const
{
    const int type = WorkflowModel::getCurrentWorkflowType();
    if (type == 10 || type == 12) {
        const QString profile = m_displayQA ? m_displayQA->profilePath : QString();
        // completeBaseName() cuts off just the last suffix: "Monitor.v2.icc" becomes "Monitor.v2".
        return profile.isEmpty() ? tr("(No active profile)") : QFileInfo(profile).completeBaseName();
    }
    return m_chart ? m_chart->titleString() : QString();
}

bool DataAnalysisModel::saveIDEAllianceReport(const QString& path, IDEAllianceOptionsInfo& options)
{
    // The writer lives for this one save and borrows the QA info, the chart and the options.
    XMLIDEAllianceFile writer(m_printerQA, mainLog());
    return writer.saveFile(path, m_chart, &options);
}
