/*
 * Reads and writes a chart whose colours are kept per measurement condition, each condition under
 * an id made of the condition and a prefix, with "_spec" added for its specification. A load reads
 * the file, then the targets, then fills the patches condition by condition; the chart and
 * analysis loads then settle the calibration standard and convert the colours to it. A save fills
 * the engine stream with attributes, targets and measurements, and write() follows as a separate
 * last step. The steps share the stream, patchList, attributeMap, lenientRead and
 * m_calibrationStandard, so their order matters. With lenientRead set, as for workflow files, a
 * chart may be measured in part or not at all.
 */
#include "Cxf3MeasurementFile1_1.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <exception>
#include <limits>

#include "ColorValue.h"
#include "CxfWrapper.h"
#include "DataAnalysisModel.h"
#include "Exception.h"
#include "FirstMeasuredValue.h"
#include "IlluminationConditionNames.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLString.h"
#include "KaleonSDKWrapper.h"
#include "KaleonString.h"
#include "LabColorValue.h"
#include "LogStream.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "MeasurementModel.h"
#include "PatchVec.h"
#include "PathUtilities.h"
#include "PrinterOptionTables.h"
#include "ReferenceQASettingsModel.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "WorkflowSettings.h"

namespace {

// Both ranges include their ends: 0 to 8 give 2, 9 to 11 give 1, and anything else, a negative
// kind included, gives 0. save() passes the result to ZVCxf3SetMeasurementType.
int measurementTypeDevice(int deviceKind)
{
    if (deviceKind >= 0 && deviceKind <= 8)
        return 2;
    if (deviceKind >= 9 && deviceKind <= 11)
        return 1;
    return 0;
}

// M2 has no case of its own and takes the default with every other condition. save() turns away
// eIlluminationCustom and above before it gets here.
int filterType(int condition)
{
    switch (condition) {
    case eIlluminationM0:
        return 1;
    case eIlluminationM1:
        return 5;
    default:
        return 2;
    }
}

// A measurement of part of the chart names the patches it holds under its id with this suffix,
// in ascending ranges ("0-688,700,702-710"); one of every patch names none, as files always did.
const QString kMeasuredPatchesSuffix = QStringLiteral("_Patches");
// A patch number of that list has at most this many digits (an int).
constexpr int kMaxPatchIndexDigits = 10;

// Walks the list run by run: 0,1,2,5,7,8 becomes "0-2,5,7-8", and an empty list an empty text. The
// input must rise strictly, because a repeated number would start a new range that readPatchRanges
// refuses.
QString patchRanges(const QVector<int>& ascending)
{
    QStringList ranges;
    for (int i = 0; i < ascending.size();) {
        // j moves to the last member of the run that starts at i. It stays at i for a lone patch,
        // which is then written without a dash.
        int j = i;
        while (j + 1 < ascending.size() && ascending.at(j + 1) == ascending.at(j) + 1)
            ++j;
        ranges << (i == j ? QString::number(ascending.at(i))
                          : QStringLiteral("%1-%2").arg(ascending.at(i)).arg(ascending.at(j)));
        i = j + 1;
    }
    return ranges.join(QLatin1Char(','));
}

// A number of the list at position; false when there is none.
bool readIndex(const QString& text, int& position, int& number)
{
    // Kept to tell how many digits were taken: none means there is no number here, and the count
    // stops the loop at kMaxPatchIndexDigits.
    const int start = position;
    // Ten digits can exceed an int, as 9999999999 does, but always fit in 64 bits, so the range
    // check after the loop sees the true value.
    qint64 value = 0;
    // ASCII digits only, as patchRanges writes them: another script's are no number of the list.
    while (position < text.size() && text.at(position) >= QLatin1Char('0') && text.at(position) <= QLatin1Char('9')
        && position - start < kMaxPatchIndexDigits) {
        value = value * 10 + (text.at(position).unicode() - '0');
        ++position;
    }
    // An eleventh digit is left unread at position. The caller then finds neither a dash nor a
    // comma there and refuses the list.
    if (position == start || value > std::numeric_limits<int>::max())
        return false;
    number = int(value);
    return true;
}

// The patches patchRanges wrote: strictly ascending, each below targets, exactly expected of them.
// The file is outside data: the list is refused at the first patch past what the colours hold.
bool readPatchRanges(const QString& text, int targets, int expected, QVector<int>& indices)
{
    // The list is filled as the text is read, so after a false return it may hold the ranges
    // before the bad one. Use it only when the result is true.
    indices.clear();
    int position = 0;
    // Starts below the first valid index so that a list may begin with patch 0.
    int last = -1;
    while (position < text.size()) {
        int first = 0;
        if (!readIndex(text, position, first))
            return false;
        // A number without a dash is a range of one patch.
        int end = first;
        if (position < text.size() && text.at(position) == QLatin1Char('-')) {
            ++position;
            if (!readIndex(text, position, end))
                return false;
        }
        // Tested before the loop appends, so a huge range cannot grow the list. With 5 expected
        // and 3 already held, 7-8 passes (1 is less than 2) and 7-9 is refused (2 is not less than
        // 2). The limit by targets keeps each index valid for the patch list.
        if (first <= last || end < first || end >= targets || end - first >= expected - indices.size())
            return false;
        for (int index = first; index <= end; ++index)
            indices.append(index);
        last = end;
        if (position < text.size()) {
            // A range must be followed by a comma and a comma by more text, so "0-2," is refused
            // as well as "0-2;5".
            if (text.at(position) != QLatin1Char(',') || position + 1 == text.size())
                return false;
            ++position;
        }
    }
    // Too few patches are caught here; too many were caught range by range above.
    return indices.size() == expected;
}

// The workflow whose instruments a file's chart is read with: the one the file names, not the one
// open. An instrument the open workflow does not offer would be read as the first hand-held, and
// the chart laid out anew for it.
int workflowTypeOf(const QMap<QString, QString>& attributes)
{
    // A file without the attribute, or with a name that maps to eWorkflowUnknown, falls back to
    // the open workflow.
    const eWorkflowType named = WorkflowModel::workflowTypeFromName(attributes.value(QStringLiteral("WorkflowType")));
    return named != eWorkflowUnknown ? int(named) : WorkflowModel::getCurrentWorkflowType();
}

} // namespace

Cxf3MeasurementFile1_1::Cxf3MeasurementFile1_1(LogStream* logStream)
    : Cxf3MeasurementFile(logStream)
{
}

// Lists each condition once, in the order it first turns up in the patches: M2 on the first patch
// and M0, M2 on the second give M2, M0. One patch is enough to list a condition, so the result
// does not promise that every patch has it. With spaces given, a value counts only if it holds a
// colour in one of them; an empty list accepts any value.
QList<int> Cxf3MeasurementFile1_1::measuredConditions(
    const QList<ZVCT::Patch>& patches, const QVector<ZVColorSpace>& spaces)
{
    QList<int> conditions;
    for (const ZVCT::Patch& patch : patches) {
        for (const ZVCT::MeasuredColorValue* value : patch.measuredColors()) {
            ZVCT::ColorValue* found = nullptr;
            // A condition is marked as seen only once it has been accepted, so when one patch
            // lacks the wanted spaces a later patch can still bring the condition in.
            if (!value || conditions.contains(value->measurementCondition()))
                continue;
            if (spaces.isEmpty() || ZVCT::firstMeasuredValueInSpaces(*value, spaces, &found))
                conditions.append(value->measurementCondition());
        }
    }
    return conditions;
}

// The chart is touched only after the attributes were read. They stay in attributeMap, where
// loadReference and loadWorkflow use them again.
bool Cxf3MeasurementFile1_1::loadAttributes(TestChartInfo& chart)
{
    if (!loadCustomAttributes(attributeMap))
        return false;
    const QMap<QString, QString> copy = attributeMap;
    chart.fromAttributeMap(copy, workflowTypeOf(copy), 8);
    return true;
}

// Reading and writing both build their ids here, so a change of the pattern would leave existing
// files' measurements unfound. For a condition without a pattern id is left as it was and the
// result is false.
bool Cxf3MeasurementFile1_1::measurementId(int condition, const QString& prefix, QString& id)
{
    switch (condition) {
    case eIlluminationM0:
    case eIlluminationM1:
    case eIlluminationM2:
        // The number in the id is the enum's own value, so the values of M0, M1 and M2 are part of
        // the file format.
        id = QStringLiteral("M%1_%2").arg(condition).arg(prefix);
        return true;
    case eIlluminationCustom:
        // QString::arg fills the lowest numbered marker present, so the single argument goes into
        // %2 here and in the ambient id below.
        id = QStringLiteral("Custom_%2").arg(prefix);
        return true;
    case eIlluminationAmbient:
        id = QStringLiteral("Ambient_%2").arg(prefix);
        return true;
    default:
        return false;
    }
}

// Puts the colours of one condition on the patches. If there are no patches the colours make them;
// if there are, the counts must match, or the file must name the measured patches. False covers
// both an absent condition and a refused one, and collectMeasurements simply goes on to the next
// condition. specId is set as soon as the condition has an id, even if the read then fails.
bool Cxf3MeasurementFile1_1::readMeasurementGroup(
    int condition, const QString& prefix, QList<ZVCT::Patch>& patches, QString& specId)
{
    QString id;
    if (!measurementId(condition, prefix, id))
        return false;
    specId = id + QStringLiteral("_spec");
    KaleonString spec(specId);
    ZVColorRef* colors = nullptr;
    unsigned long count = 0;
    KLStatus status = KL_FAILURE;
    // The engine reports through both its result and status, and the colours are used only when
    // both agree.
    if (!ZVCxf3GetColorsByMeasurementID(stream, spec.toUniString(), &colors, &count, &status) || status != KL_SUCCESS)
        return false;
    // A document without targets makes a patch of each colour.
    if (patches.isEmpty() && !readsLargestChart(qint64(count)))
        return false;
    const auto mode = eIlluminationMode(condition);
    // Only a differing count needs the patch list. A full set goes straight to the plain path at
    // the end.
    if (!patches.isEmpty() && (unsigned long)patches.size() != count) {
        // A chart measured in part names the patches its colours belong to.
        QMap<QString, QString> attributes;
        QVector<int> indices;
        // The count is bounded by the number of patches before it is cast to int and before the
        // list is parsed. For example, 40 colours on 100 targets need a list such as "0-39" that
        // names exactly 40 patches. A count above the targets is refused without reading the
        // attributes.
        if (count == 0 || count > (unsigned long)patches.size() || !loadCustomAttributes(attributes)
            || !readPatchRanges(attributes.value(id + kMeasuredPatchesSuffix), patches.size(), int(count), indices)) {
            logError(VELQUOR_LOCATION,
                QStringLiteral("Measurement %1 holds %2 colours for %3 targets.")
                    .arg(specId)
                    .arg(count)
                    .arg(patches.size()));
            return false;
        }
        // Copies of those patches take the colours as a whole chart does, then go back in place.
        QList<ZVCT::Patch> measured;
        measured.reserve(indices.size());
        for (int index : indices)
            measured.append(patches.at(index));
        // The vector works on the measured list, so when the engine colours are refused the
        // caller's patches have not been changed yet.
        ZVCT::PatchVec part(measured);
        if (!part.zvSetMeasurements(mode, colors, count))
            return false;
        // measured and indices run in parallel: the k-th copy returns to the k-th listed position,
        // and patches outside the list keep what they had.
        for (int k = 0; k < indices.size(); ++k)
            patches[indices.at(k)] = measured.at(k);
        return true;
    }
    // Without targets, the first condition read creates the patches; later conditions then find a
    // filled list and are set onto those same patches.
    ZVCT::PatchVec vec(patches);
    return patches.isEmpty() ? vec.zvAddMeasurements(mode, colors, count) : vec.zvSetMeasurements(mode, colors, count);
}

// Tries every condition that IlluminationConditionNames lists, in its order, and keeps those that
// could be read. conditions and specIds stay parallel, and callers take the first of each as the
// file's leading measurement. A condition that fails is left out without failing the rest.
bool Cxf3MeasurementFile1_1::collectMeasurements(
    QList<ZVCT::Patch>& patches, QList<eIlluminationMode>& conditions, QStringList& specIds)
{
    conditions.clear();
    specIds.clear();
    for (int condition : IlluminationConditionNames::getInstance().conditions()) {
        QString specId;
        if (readMeasurementGroup(condition, kMeasurementPrefix, patches, specId)) {
            conditions.append(eIlluminationMode(condition));
            specIds.append(specId);
        }
    }
    // After a true result both lists have at least one entry, which is what lets callers use
    // first() on them.
    return !conditions.isEmpty();
}

namespace {
// The colour group a measurement id's colours form; false when there is none.
bool groupForMeasurement(ZVStreamHandle stream, const QString& id, QString& group)
{
    // Both the engine's answer and its status must be good and the name not empty. The text is
    // turned into a QString before it is released, and the release happens on the failure path
    // too.
    KaleonString idText(id);
    ZVUniStringRef text = nullptr;
    KLStatus status = KL_FAILURE;
    const bool found = ZVCxf3GetColorGroupForMeasurement(stream, idText.toUniString(), &text, &status);
    group = fromZVUniString(text);
    ZVUniStringRelease(text);
    return found && status == KL_SUCCESS && !group.isEmpty();
}
} // namespace

// Takes the standard exactly as the file records it, without comparing it to the chart's anchor
// and without a question to the user; readGroupCalibration is the form that does compare. A
// missing colour group gives a plain false, while a failing engine call is also shown to the user.
bool Cxf3MeasurementFile1_1::readCalibrationStandard(const QString& specId, TestChartInfo& chart)
{
    QString group;
    if (!groupForMeasurement(stream, specId, group))
        return false;
    try {
        KaleonString groupText(group);
        ZVUniStringRef text = nullptr;
        KLStatus status = KL_FAILURE;
        ZVCxf3GetCalibrationStandard(stream, groupText.toUniString(), &text, &status);
        const QString name = fromZVUniString(text);
        ZVUniStringRelease(text);
        // Judged after the text was released, so the exception leaves nothing to free. It is
        // caught below in this same method and reaches the caller as false.
        if (status != KL_SUCCESS)
            throw Exception(QCoreApplication::translate(
                "Cxf3MeasurementFile1_1", "Error reading the calibration standard from the CxF file.\nError: %1")
                                .arg(status));
        chart.setCalibrationStandard(eDeviceCalibrationStandard(CxfWrapper::calibrationStandardFromName(name)),
            WorkflowModel::getCurrentWorkflowType());
    } catch (const Exception& e) {
        logError(VELQUOR_LOCATION, e.text());
        WorkFlow::showCriticalMessage(e.text());
        return false;
    } catch (...) {
        logError(VELQUOR_LOCATION, QStringLiteral("Unexpected error processing the CxF calibration standard."));
        return false;
    }
    return true;
}

// Settles the standard of one group through the wrapper, which may change both the standard and
// the anchor. The chart takes both only on success and keeps its old pair otherwise.
bool Cxf3MeasurementFile1_1::readGroupCalibration(
    const QString& specId, int condition, TestChartInfo& chart, int workflowType)
{
    Q_UNUSED(condition);
    QString group;
    if (!groupForMeasurement(stream, specId, group))
        return false;
    // The wrapper settles the group's standard against the anchor, asking when they differ.
    int anchor = int(chart.defaultCalibrationStandard());
    // Goes in as the chart's present standard and comes out as the settled one, which is why it is
    // a local copy and is written back below.
    int standard = int(chart.calibrationStandard());
    if (!CxfWrapper::getInstance()->resolveCalibrationStandard(stream, group, anchor, standard, false, workflowType))
        return false;
    chart.setCalibrationStandard(eDeviceCalibrationStandard(standard), WorkflowModel::getCurrentWorkflowType());
    chart.setDefaultCalibrationStandard(eDeviceCalibrationStandard(anchor));
    return true;
}

// Chooses how the standard is found. Lenient reads and printer profile optimization take the
// recorded one for each group. Otherwise the first group is settled against the anchor and
// m_calibrationStandard remembers the result, so a file with M0, M1 and M2 goes through the
// wrapper once, not three times.
bool Cxf3MeasurementFile1_1::resolveCalibrationStandard(
    const QString& specId, int condition, TestChartInfo& chart, int workflowType)
{
    bool resolved = false;
    if (lenientRead || WorkflowModel::getCurrentWorkflowType() == eWorkflowPrinterProfileOptimization)
        resolved = readCalibrationStandard(specId, chart);
    else if (m_calibrationStandard != -1)
        return true;
    else
        resolved = readGroupCalibration(specId, condition, chart, workflowType);
    // Remembered only on success, so a failed group leaves the member as it was.
    if (resolved)
        m_calibrationStandard = chart.calibrationStandard();
    return resolved;
}

// Brings the file's measurements into the chart in its anchor standard. patchList must already
// hold the targets, if the document has any, because the colours are matched to them by count.
bool Cxf3MeasurementFile1_1::loadMeasurements(TestChartInfo& chart, int workflowType)
{
    QList<eIlluminationMode> conditions;
    QStringList specIds;
    // A lenient read accepts a chart without measurements and leaves it with its targets alone;
    // any other read fails here.
    if (!collectMeasurements(patchList, conditions, specIds)) {
        if (lenientRead)
            return true;
        logError(VELQUOR_LOCATION, QStringLiteral("No measurements found."));
        return false;
    }
    chart.setPatches(patchList, QStringLiteral("All"));
    // Each group must resolve, but once a standard is remembered the remaining ones pass at once,
    // except where the recorded standard is read every time.
    for (int i = 0; i < conditions.size(); ++i) {
        if (!resolveCalibrationStandard(specIds.at(i), conditions.at(i), chart, workflowType))
            return false;
    }
    // Read only now, because resolving the groups above may have changed both values in the chart.
    const eDeviceCalibrationStandard source = chart.calibrationStandard();
    const eDeviceCalibrationStandard anchor = chart.defaultCalibrationStandard();
    ZVCT::PatchVec vec(patchList);
    // The standard the colours are in has to be declared before they can be converted from it. If
    // declaring fails, the conversion is not tried.
    if (!vec.declareCalibration(source) || !vec.convertCalibration(anchor)) {
        logError(VELQUOR_LOCATION,
            QStringLiteral("tciLocal.getAnchorCalibration()(): convertCalibration from %1 to %2 failed.")
                .arg(int(source))
                .arg(int(anchor)));
        return false;
    }
    // The colours are in the anchor standard from here on, so the chart's own standard must say
    // the same; otherwise a later conversion would start from the wrong one.
    chart.setCalibrationStandard(anchor, workflowType);
    // Handed over again because the conversion changed patchList after the chart was first given
    // it.
    chart.setPatches(patchList, QStringLiteral("All"));
    return true;
}

// The targets come before the measurements, which are matched against them, and the attributes
// come last. With m_loadsMeasurements off only targets and attributes are read.
bool Cxf3MeasurementFile1_1::load(TestChartInfo& chart, int workflowType)
{
    if (!readFile())
        return false;
    if (!loadTargets(chart))
        return false;
    if (m_loadsMeasurements && !loadMeasurements(chart, workflowType))
        return false;
    if (!loadAttributes(chart))
        return false;
    // Set after the attributes, so that the title carried among them does not replace m_name.
    chart.setTitleString(m_name);
    return true;
}

// Reads into a local chart and fills the model only when everything has been read and converted,
// so a failure leaves the chosen data set as it was. Both data sets receive their colours in the
// anchor standard.
bool Cxf3MeasurementFile1_1::load(DataAnalysisModel* model, int dataSet)
{
    if (!readFile())
        return false;
    TestChartInfo local;
    if (!loadTargets(local))
        return false;
    QList<eIlluminationMode> conditions;
    QStringList specIds;
    if (!collectMeasurements(local.patches(), conditions, specIds)) {
        // Success here means only that the file could be read: the model is not changed.
        if (lenientRead)
            return true;
        logError(VELQUOR_LOCATION, QStringLiteral("Cxf3MeasurementFile1_1::load(): Did not find measurements."));
        return false;
    }
    // The first condition's group decides the standard for the whole file, and all patches are
    // then converted together.
    if (!resolveCalibrationStandard(
            specIds.first(), conditions.first(), local, WorkflowModel::getCurrentWorkflowType())) {
        logError(VELQUOR_LOCATION, QString());
        return false;
    }
    const eDeviceCalibrationStandard source = local.calibrationStandard();
    const eDeviceCalibrationStandard anchor = local.defaultCalibrationStandard();
    ZVCT::PatchVec vec(local.patches());
    if (!vec.declareCalibration(source) || !vec.convertCalibration(anchor)) {
        logError(VELQUOR_LOCATION,
            QStringLiteral("tciLocal.getAnchorCalibration()(): convertCalibration from %1 to %2 failed.")
                .arg(int(source))
                .arg(int(anchor)));
        return false;
    }
    if (!model)
        return false;
    // 1 stands for data set A and 2 for data set B. The standard stored is the anchor, not the
    // file's, because the patches were converted above.
    if (dataSet == 1) {
        model->getDataSetA() = local.patches();
        model->setDataSetAName(filePath);
        model->setDataSetACalibrationStandard(anchor);
    } else if (dataSet == 2) {
        model->getDataSetB() = local.patches();
        model->setDataSetBName(filePath);
        model->setDataSetBCalibrationStandard(anchor);
    }
    // The choices are the conditions found in the file, and the first of them is selected. The
    // list cannot be empty here, since an empty one returned earlier.
    model->setMeasurementConditionChoices(dataSet, ZVCT::IlluminationModeList(conditions.begin(), conditions.end()));
    model->setSelectedMeasurementCondition(dataSet, conditions.first());
    return true;
}

// Makes the file the reference and brings the open measurement chart to it. The direction is the
// reverse of the other loads: the file keeps its own standard, and the measurement chart's patches
// are converted to that. Both reference forms of load() come through here; chartForm also changes
// the measurement chart's current standard, not just its default.
bool Cxf3MeasurementFile1_1::loadReference(
    TestChartInfo& reference, QList<eIlluminationMode>& conditions, bool chartForm)
{
    if (!readFile())
        return false;
    if (!loadTargets(reference) || !loadAttributes(reference))
        return false;
    QStringList specIds;
    if (!collectMeasurements(patchList, conditions, specIds)) {
        logError(VELQUOR_LOCATION, QStringLiteral("Cxf3MeasurementFile1_1::load(): Did not find measurements."));
        return false;
    }
    // Uses the recorded standard without a question, because the reference is the side that the
    // measurements have to follow.
    if (!readCalibrationStandard(specIds.first(), reference)) {
        logError(VELQUOR_LOCATION,
            QStringLiteral("Cxf3MeasurementFile1_1::load(): getCalibrationStandardOnly(%1) failed.")
                .arg(specIds.first()));
        return false;
    }
    const eDeviceCalibrationStandard standard = reference.calibrationStandard();
    reference.setDefaultCalibrationStandard(standard);
    // Without a known standard there is nothing the measurements could be converted to, so the
    // read stops before the measurement chart is touched.
    if (standard == eCalibrationStandardUnknown || int(standard) == -1) {
        logError(VELQUOR_LOCATION,
            QStringLiteral("Cxf3MeasurementFile1_1::load(): Reference measurements do not have a known calibration."));
        return false;
    }
    TestChartInfo* measurement = WorkflowPages::instance().measurementChart;
    if (!measurement) {
        logError(VELQUOR_LOCATION, QStringLiteral("Cxf3MeasurementFile1_1::load(): there is no measurement chart."));
        return false;
    }
    const eDeviceCalibrationStandard measured = measurement->calibrationStandard();
    // Works on the measurement chart's own patches, so the conversion changes the open chart and
    // not a copy. The checks that can refuse the file come before it.
    ZVCT::PatchVec vec(measurement->patches());
    if (!vec.declareCalibration(measured) || !vec.convertCalibration(standard)) {
        logError(VELQUOR_LOCATION,
            QStringLiteral("Cxf3MeasurementFile1_1::load(): convertCalibration from %1 to %2 failed.")
                .arg(int(measured))
                .arg(int(standard)));
        return false;
    }
    // The measurement chart's anchor follows the reference, so both charts now share one standard.
    measurement->setDefaultCalibrationStandard(standard);
    if (chartForm)
        measurement->setCalibrationStandard(standard, WorkflowModel::getCurrentWorkflowType());
    // The title after the attributes, which carry the writing chart's own title.
    reference.fromAttributeMap(attributeMap, workflowTypeOf(attributeMap), 8);
    reference.setTitleString(QFileInfo(filePath).fileName());
    reference.setPatches(patchList, QStringLiteral("Core"));
    // Set once more after the attributes and patches were applied, so that the reference ends with
    // its own standard as default whatever those steps left there.
    reference.setDefaultCalibrationStandard(standard);
    return true;
}

namespace {
// The active workflow's data set 1 takes the choices and the selected condition.
void updateWorkflowIllumination(const ZVCT::IlluminationModeList& choices, eIlluminationMode mode)
{
    WorkFlow* workflow = WorkFlow::getInstance();
    // The old choice is dropped before the new list goes in, and the mode is set last, when the
    // list that holds it is in place.
    workflow->removeMeasurementCondition(1);
    workflow->setMeasurementConditionList(1, choices);
    workflow->setMeasurementCondition(1, mode);
}
} // namespace

// Loads the reference for the QA settings and then lines up three holders of the condition: the
// workflow, the reference chart and the analysis model. In the workflow, index 0 is the
// measurement side and index 1 the reference side. The order matters because the analysis call
// near the end writes to the measurement side, which is saved before and restored after it.
bool Cxf3MeasurementFile1_1::load(ReferenceQASettingsModel* model)
{
    TestChartInfo* reference = model ? model->referenceChart() : nullptr;
    if (!reference) {
        logError(VELQUOR_LOCATION, QStringLiteral("Cxf3MeasurementFile1_1::load(): there is no reference chart."));
        return false;
    }
    QList<eIlluminationMode> conditions;
    if (!loadReference(*reference, conditions, false))
        return false;
    // A file of several conditions is the reference in the one it names as shown (a dual scan's,
    // shown in M2), not in its first; the QA report names and compares in that one.
    const auto shownIn = eIlluminationMode(reference->selectedMeasurementCondition());
    // With M0, M1 and M2 in the file and M2 named as shown, the reference is in M2. If the named
    // condition was not read from the file, the first one found is used.
    const eIlluminationMode referenceIn = conditions.contains(shownIn) ? shownIn : conditions.first();
    // Measurements that hold the new reference's condition meet it there, whatever was picked
    // against an earlier reference: they are named by a condition of their own, and no chooser asks.
    if (const TestChartInfo* measurement = WorkflowPages::instance().measurementChart) {
        WorkFlow* workflow = WorkFlow::getInstance();
        // The first patch stands for the whole chart in this test. A measurement side already in
        // the reference's condition is left alone, and so no signal is sent.
        if (!measurement->patches().isEmpty() && measurement->patches().first().mConditionList().contains(referenceIn)
            && workflow->selectedConditions.value(0, eIlluminationUnknown) != referenceIn) {
            // Both sides are cleared before the new condition is set, so the measurement side is
            // not set against the earlier reference's condition.
            workflow->removeMeasurementCondition(1);
            workflow->removeMeasurementCondition(0);
            workflow->setMeasurementCondition(0, referenceIn);
            emit workflow->sgUpdateIllumination(referenceIn);
        }
    }
    updateWorkflowIllumination(ZVCT::IlluminationModeList(conditions.begin(), conditions.end()), referenceIn);
    // Read back from the workflow so that the chart and the analysis follow the condition it now
    // holds for the reference.
    const eIlluminationMode selected = WorkFlow::getInstance()->measurementCondition(1);
    reference->setSelectedMeasurementCondition(selected);
    DataAnalysisModel* analysis = WorkflowPages::instance().dataAnalysisModel;
    if (!analysis)
        return false;
    // The analysis's set A writes the workflow's measurement side: the measurements keep their own
    // condition, else the chooser and the page's warning name the reference's as theirs.
    WorkFlow* workflow = WorkFlow::getInstance();
    // Must be read before the analysis call below, which overwrites it. Unknown stands for no
    // condition picked.
    const eIlluminationMode measuredIn = workflow->selectedConditions.value(0, eIlluminationUnknown);
    // The mismatch dialog is off only while the measurement side passes through the reference's
    // condition. It is on again before the real condition is put back.
    workflow->setMismatchDialogEnabled(0, false);
    analysis->setSelectedMeasurementCondition(1, selected);
    workflow->removeMeasurementCondition(0);
    workflow->setMismatchDialogEnabled(0, true);
    // If nothing was picked before, the measurement side stays empty after the removal above.
    if (measuredIn != eIlluminationUnknown)
        workflow->setMeasurementCondition(0, measuredIn);
    // These patches were converted to the reference's standard in loadReference, which is why set
    // A is given that standard just below.
    if (TestChartInfo* measurement = WorkflowPages::instance().measurementChart)
        analysis->getDataSetA() = measurement->patches();
    analysis->setDataSetACalibrationStandard(reference->defaultCalibrationStandard());
    return true;
}

// Uses the chart form of loadReference and offers the workflow only the one condition the chart's
// attributes select, where the settings model's form offers every condition of the file.
bool Cxf3MeasurementFile1_1::load(TestChartInfo& chart)
{
    QList<eIlluminationMode> conditions;
    if (!loadReference(chart, conditions, true))
        return false;
    const auto selected = eIlluminationMode(chart.selectedMeasurementCondition());
    updateWorkflowIllumination(ZVCT::IlluminationModeList { selected }, selected);
    return true;
}

// Gives the bare patches and attributes, with the colours still in the file's own standard:
// nothing is resolved or converted here. Only M0, M1 and M2 are tried, and at least one must be
// found.
bool Cxf3MeasurementFile1_1::load(QList<ZVCT::Patch>& patches, QMap<QString, QString>& attributes)
{
    if (!readFile())
        return false;
    if (!getTargetColors(patches))
        return false;
    bool any = false;
    for (int condition : { eIlluminationM0, eIlluminationM1, eIlluminationM2 }) {
        QString specId;
        // The read stands on the left of the "or" on purpose of its effect: with any first, the
        // conditions after the first success would be skipped and their colours lost.
        any = readMeasurementGroup(condition, kMeasurementPrefix, patches, specId) || any;
    }
    if (!any)
        return false;
    return loadCustomAttributes(attributes);
}

// Answers from the patches already in patchList, so the file must have been loaded first. The
// condition named in the attributes wins; without one it is worked out from the conditions
// measured.
bool Cxf3MeasurementFile1_1::measurementCondition(int& condition)
{
    const QList<int> conditions = measuredConditions(patchList, {});
    if (conditions.isEmpty())
        return false;
    QString selected;
    if (customAttribute(kSelectedMeasurementCondition, selected)) {
        condition = IlluminationConditionNames::getInstance().conditionForName(
            selected, IlluminationConditionNames::BracketedNames);
        return true;
    }
    // M2 is preferred when there are several: M0, M1 and M2 give M2, while M0 and M1 give
    // whichever the patches list first. A single condition is simply returned.
    condition
        = conditions.size() >= 2 && conditions.contains(eIlluminationM2) ? int(eIlluminationM2) : conditions.first();
    return true;
}

// The empty list of spaces makes any measured value count, whatever colour space it holds.
bool Cxf3MeasurementFile1_1::hasMeasurements() const
{
    return !measuredConditions(patchList, {}).isEmpty();
}

bool Cxf3MeasurementFile1_1::saveModel(MeasurementModel* model, const QMap<QString, QString>& attributes)
{
    return model && model->testChartInfo() && saveChartAndWrite(*model->testChartInfo(), attributes);
}

// Only fills the stream. Unlike saveModel it does not write the file, so the caller has to call
// write() afterwards.
bool Cxf3MeasurementFile1_1::saveModelMeasurements(MeasurementModel* model, const QMap<QString, QString>& attributes)
{
    return model && model->testChartInfo() && saveMeasurements(*model->testChartInfo(), attributes);
}

// Saves the chart in whatever state it is in: placeholders take the place of targets or
// measurements that do not exist yet. Exceptions from the steps are caught and logged here, and
// the file is then not written.
bool Cxf3MeasurementFile1_1::saveWorkflow(MeasurementModel* model, const QMap<QString, QString>& attributes)
{
    if (!model || !model->testChartInfo())
        return false;
    TestChartInfo& chart = *model->testChartInfo();
    if (!savesLargestChart(filePath, chart.patches().size()))
        return false;
    try {
        // hasMeasurements() below looks at patchList, not at the chart, so the list has to be
        // filled first.
        patchList = chart.patches();
        // Allows save() to accept conditions that only some of the patches were measured in.
        lenientRead = true;
        QMap<QString, QString> own = chart.toAttributeMap();
        model->chartHeader(own);
        QMap<QString, QString> merged = attributes;
        // The chart's own values replace the caller's under the same key. saveMeasurements merges
        // the other way round, with the caller's values winning.
        for (auto it = own.constBegin(); it != own.constEnd(); ++it)
            merged.insert(it.key(), it.value());
        if (!addCustomAttributes(merged))
            throw Exception(QStringLiteral("%1: Error saving attributes.").arg(VELQUOR_LOCATION));
        if (hasTargetColors()) {
            KaleonString target(kTarget);
            if (!addTargetColors(target, colorSpaceFromIndex(TestChartColorSpace(chart.colorSpace())), patchList))
                throw Exception(QStringLiteral("%1 : Error saving targets.").arg(VELQUOR_LOCATION));
        } else {
            addTargetNotYetDefined();
        }
        if (hasMeasurements()) {
            if (!saveChartMeasurements(chart))
                throw Exception(QStringLiteral("%1 : Error saving measurements.").arg(VELQUOR_LOCATION));
        } else {
            addPlaceholderMeasurement();
        }
        return write();
    } catch (const Exception& e) {
        logMessage(e.text());
    } catch (...) {
        logError(VELQUOR_LOCATION, QStringLiteral("Cxf3MeasurementFile1_1::saveMeasurements: Unexpected exception."));
    }
    return false;
}

// Adds a single Lab colour of 0, 0, 0 under the name kMeasurementNotYetDefined, so that the
// document has a colour entry although nothing was measured.
bool Cxf3MeasurementFile1_1::addPlaceholderMeasurement()
{
    QList<ZVCT::Patch> placeholder;
    placeholder.append(ZVCT::Patch());
    placeholder.last().addMeasuredColor(
        eIlluminationM0, new ZVCT::LabColorValue(QVector<double> { 0, 0, 0 }, kZVIlluminantD50, kZVObserver2Degree));
    ZVCT::PatchVec vec(placeholder);
    QVector<_ZVColor*> colors;
    if (!vec.zvMeasurements(eIlluminationM0, kZVColorSpaceLab, colors) || colors.isEmpty()) {
        logError(VELQUOR_LOCATION, QStringLiteral("zvMeasurements() failed."));
        return false;
    }
    KaleonString name(kMeasurementNotYetDefined);
    ZVUniStringRef message = nullptr;
    KLStatus status = KL_FAILURE;
    ZVCxf3AddColors(
        stream, name.toUniString(), colors.constData(), (unsigned long)colors.size(), nullptr, &message, &status);
    // The message is copied and released before the status is judged, so both ways out leave
    // nothing to free.
    const QString engineMessage = fromZVUniString(message);
    ZVUniStringRelease(message);
    if (status != KL_SUCCESS) {
        logError(VELQUOR_LOCATION,
            QStringLiteral("ZVCxf3AddColors() failed. Error = %1, Msg=%2.").arg(status).arg(engineMessage));
        return false;
    }
    return true;
}

// Reads the file into a separate chart and replaces the model's chart only when that succeeded.
// The geometry and the caller's attributes are set after that, from the same attributeMap.
bool Cxf3MeasurementFile1_1::loadWorkflow(MeasurementModel* model, QMap<QString, QString>& attributes)
{
    // Set before the read starts, because the loading steps check it to let a chart without
    // measurements through.
    lenientRead = true;
    if (!model || !model->testChartInfo())
        return false;
    TestChartInfo read;
    if (!readWorkflowAside(*model, read))
        return false;
    read.fromAttributeMap(attributeMap, workflowTypeOf(attributeMap), 8);
    // The attributes were applied to the copy first, so the model's chart receives the finished
    // state in one assignment.
    model->testChartInfo()->assignExactly(read);
    // The main window's workflow model takes the attributes when it is there.
    restoreWorkflowModel();
    model->setChartGeometry(attributeMap);
    attributes = attributeMap;
    return true;
}

bool Cxf3MeasurementFile1_1::readWorkflowAside(MeasurementModel& model, TestChartInfo& read)
{
    // Read into a copy through the model's door and judged there: a file refused late in its read
    // leaves the chart, its title, colour space and readings as they were.
    read.assignExactly(*model.testChartInfo());
    MeasurementFileContent content;
    if (model.readFileAside(*this, read, content))
        return true;
    // A reason this object recorded itself is kept; the model's is taken only when there is none.
    if (m_refusal.isEmpty())
        m_refusal = model.loadRefusal();
    return false;
}

// Exceptions thrown by saveMeasurements are not caught here and go on to the caller; in that case,
// as after a false result, write() is not reached.
bool Cxf3MeasurementFile1_1::saveChartAndWrite(TestChartInfo& chart, const QMap<QString, QString>& attributes)
{
    if (!saveMeasurements(chart, attributes))
        return false;
    return write();
}

// Fills the stream in order: printer parameters, attributes, targets, spot colour names,
// measurements. Some failures are thrown as Exception and others return false, so a caller has to
// handle both.
bool Cxf3MeasurementFile1_1::saveMeasurements(TestChartInfo& chart, const QMap<QString, QString>& attributes)
{
    if (!savesLargestChart(filePath, chart.patches().size()))
        return false;
    const int workflowType = WorkflowModel::getCurrentWorkflowType();
    // The member holds the parameters of the previous save, which are released before the pointer
    // is replaced.
    ZVProfilePrinterParamsRelease(m_printerParams);
    m_printerParams
        = KaleonSDKWrapper::instance()->createDefaultPrinterProfileParams(chart.colorSpace(), chart.plusNColorInfo());
    KLStatus status = KL_FAILURE;
    // Without parameters the save goes on; only the profile parameters and the spot colour names
    // are left out.
    if (m_printerParams) {
        // The extra colour names must be in the parameters before these are added to the stream on
        // the next line.
        CxfWrapper::getInstance()->setExtraColorNames(m_printerParams, chart);
        ZVCxf3AddProfileParams(stream, ZVProfileParamsFromPrinter(m_printerParams), &status);
        if (status != KL_SUCCESS)
            throw Exception(QStringLiteral(
                "Cxf3MeasurementFile1_1::saveMeasurements(): ZVCxf3AddProfileParams() failed. Error = %1.")
                                .arg(status));
    }
    QMap<QString, QString> merged = chart.toAttributeMap();
    // The caller's values win here: if the chart and the caller both give a key, the caller's is
    // saved.
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it)
        merged.insert(it.key(), it.value());
    if (!addCustomAttributes(merged))
        throw Exception(QStringLiteral("Cxf3MeasurementFile1_1::saveMeasurements(): saveCustomAttributes() failed."));
    // A chart without patches gets only the placeholder target, and no measurement step follows.
    if (chart.patches().isEmpty())
        return addTargetNotYetDefined();
    KaleonString target(kTarget);
    // The targets are tried in every workflow, but in eWorkflowMeasureChart a failure does not
    // stop the save, since the measurements can be stored without them.
    if (!addTargetColors(target, colorSpaceFromIndex(TestChartColorSpace(chart.colorSpace())), chart.patches())
        && workflowType != eWorkflowMeasureChart)
        return false;
    // The names are attached to the target colours by the target's name, so this has to follow the
    // step that adds them.
    if (m_printerParams && workflowType != eWorkflowMeasureChart) {
        ZVCxf3AddSpotColorNames(stream, target.toUniString(), ZVProfileParamsFromPrinter(m_printerParams), &status);
        if (status != KL_SUCCESS) {
            logError(VELQUOR_LOCATION,
                QStringLiteral("%1 -> Error adding spot color names. Error code: %2")
                    .arg(VELQUOR_LOCATION)
                    .arg(status));
            return false;
        }
    }
    // A workflow kept before measuring holds its chart alone; any reading it has must be kept.
    const bool nothingMeasured
        = measuredConditions(chart.patches(), ZVCT::ColorValue::printMeasurementColorSpaces()).isEmpty();
    // A lenient save of an unmeasured chart passes without calling saveChartMeasurements. A
    // measurement file in the same state does call it, and fails there.
    if ((lenientRead && nothingMeasured) || saveChartMeasurements(chart)) {
        WorkflowSettings::instance()->setLastMeasurements(workflowType, filePath);
        return true;
    }
    logError(VELQUOR_LOCATION, QStringLiteral("Error saving measurements."));
    return false;
}

// Saves one group per condition and stops at the first that fails. What was already added stays in
// the stream, so after a false result the stream should not be written; saveWorkflow and
// saveChartAndWrite both keep to this.
bool Cxf3MeasurementFile1_1::saveChartMeasurements(TestChartInfo& chart)
{
    QList<ZVCT::Patch>& patches = chart.patches();
    // A workflow file keeps every condition any patch was read in; a measurement file, of a chart
    // measured whole, those of its first patch, which every patch must have.
    const QList<int> conditions
        = measuredConditions(lenientRead || patches.isEmpty() ? patches : QList<ZVCT::Patch> { patches.first() },
            ZVCT::ColorValue::printMeasurementColorSpaces());
    if (conditions.isEmpty()) {
        // A workflow kept before measuring holds its chart alone: nothing went wrong.
        if (!lenientRead)
            logError(VELQUOR_LOCATION, QStringLiteral("No measurements to save."));
        return false;
    }
    for (int condition : conditions) {
        if (!save(condition, kMeasurementPrefix, patches, chart)) {
            logError(VELQUOR_LOCATION, QStringLiteral("Error saving measurements (condition=%1).").arg(condition));
            return false;
        }
    }
    QString id;
    // The plain id, without "_spec", names the colour group here, as it does in save().
    if (!measurementId(conditions.first(), kMeasurementPrefix, id)) {
        logError(VELQUOR_LOCATION, QStringLiteral("Error getting color group ID."));
        return false;
    }
    // The chart has one standard for all its conditions. save() records it with each group, and it
    // is set here on the first condition's group after all groups exist.
    if (!CxfWrapper::getInstance()->setCalibrationStandard(stream, id, chart.calibrationStandard())) {
        logError(VELQUOR_LOCATION, QStringLiteral("Error adding calibration to %1 in measurement file.").arg(id));
        return false;
    }
    return true;
}

// Writes one condition: first the condition's specification, then its colours, then the
// illumination, type and filter of that specification, and last the calibration standard of the
// colour group. Exceptions are caught inside, so callers only see true or false.
bool Cxf3MeasurementFile1_1::save(
    int condition, const QString& prefix, QList<ZVCT::Patch>& patches, TestChartInfo& chart)
{
    // Relies on the enum's order: eIlluminationCustom and every value above it are refused,
    // although measurementId has patterns for reading some of them.
    if (condition >= eIlluminationCustom) {
        logError(VELQUOR_LOCATION,
            QStringLiteral("Cxf3MeasurementFile1_1::save(): unsupported measurement condition %1").arg(condition));
        return false;
    }
    QString id;
    if (!measurementId(condition, prefix, id))
        return false;
    const QString specId = id + QStringLiteral("_spec");
    // Every engine status is checked: a refused step must not leave a half-described measurement.
    auto refused = [this](const char* call, KLStatus status) {
        // Returns false so that a failing step can log and leave in one statement.
        logError(VELQUOR_LOCATION, QStringLiteral("%1() failed. Error = %2.").arg(QLatin1String(call)).arg(status));
        return false;
    };
    try {
        if (patches.isEmpty())
            throw Exception(QStringLiteral("%1 -> no target patches available").arg(VELQUOR_LOCATION));
        KaleonString idText(id);
        KaleonString specText(specId);
        KLStatus status = KL_FAILURE;
        // The specification is added first because the calls below refer to it by this id.
        ZVCxf3AddMeasurementCondition(stream, specText.toUniString(), &status);
        if (status != KL_SUCCESS)
            return refused("ZVCxf3AddMeasurementCondition", status);
        // The patches measured in the condition; a chart measured in part names them beside.
        const auto mode = eIlluminationMode(condition);
        QList<ZVCT::Patch> part;
        QVector<int> indices;
        // indices and part grow together. If patches 0, 1 and 4 of six are measured, part holds
        // three copies and indices is written as "0-1,4".
        for (int i = 0; i < patches.size(); ++i) {
            ZVCT::MeasuredColorValue* measured = nullptr;
            if (patches.at(i).measuredColor(mode, measured) && measured) {
                indices.append(i);
                part.append(patches.at(i));
            }
        }
        if (indices.isEmpty())
            throw Exception(
                QStringLiteral("%1 -> no patch is measured in condition %2").arg(VELQUOR_LOCATION).arg(condition));
        const bool whole = indices.size() == patches.size();
        // A measurement file is of a chart measured whole; a workflow file keeps what was read so far.
        if (!whole && !lenientRead)
            throw Exception(QStringLiteral("%1 -> Error converting Patch Info to ZVColor Array").arg(VELQUOR_LOCATION));
        // The key is the one readMeasurementGroup looks up. A chart measured whole gets no such
        // entry, because equal counts already tell the reader where the colours belong.
        if (!whole && !addCustomAttributes({ { id + kMeasuredPatchesSuffix, patchRanges(indices) } }))
            return false;
        // Holds colours that stay owned by the values of the patches, so patches and part must
        // both live until the engine call below has returned.
        QVector<ZVColorRef> colors;
        if (!collectMeasuredColors(
                whole ? patches : part, mode, ZVCT::ColorValue::printMeasurementColorSpaces(), colors))
            throw Exception(QStringLiteral("%1 -> Error converting Patch Info to ZVColor Array").arg(VELQUOR_LOCATION));
        ZVUniStringRef errorText = nullptr;
        const bool added = ZVCxf3AddMeasuredColors(stream, idText.toUniString(), specText.toUniString(),
            colors.constData(), (unsigned long)colors.size(), &errorText, &status);
        // Copied and released before the result is judged, so a refused call leaves no engine text
        // behind.
        const QString engineError = fromZVUniString(errorText);
        ZVUniStringRelease(errorText);
        if (!added) {
            logError(VELQUOR_LOCATION, QStringLiteral("ZVCxf3AddMeasuredColors(): %1.").arg(engineError));
            return false;
        }
        ZVCxf3SetMeasurementIllumination(stream, specText.toUniString(), condition, &status);
        if (status != KL_SUCCESS)
            return refused("ZVCxf3SetMeasurementIllumination", status);
        ZVCxf3SetMeasurementType(
            stream, specText.toUniString(), 1, measurementTypeDevice(chart.measurementDevice()), &status);
        if (status != KL_SUCCESS)
            return refused("ZVCxf3SetMeasurementType", status);
        ZVCxf3SetMeasurementFilterType(stream, specText.toUniString(), filterType(condition), &status);
        if (status != KL_SUCCESS)
            return refused("ZVCxf3SetMeasurementFilterType", status);
        if (!CxfWrapper::getInstance()->setCalibrationStandard(stream, id, chart.calibrationStandard()))
            throw Exception(QStringLiteral("Error in setCalibrationStandard(%1).").arg(id));
    } catch (const std::exception& e) {
        // The application's own Exception gives its text as a QString; any other standard
        // exception has only what(), which is read as UTF-8.
        const auto* own = dynamic_cast<const Exception*>(&e);
        logMessage(own ? own->text() : QString::fromUtf8(e.what()));
        return false;
    } catch (...) {
        logError(VELQUOR_LOCATION, QStringLiteral("Unknown error in Cxf3MeasurementFile1_1::saveMeasurements()"));
        return false;
    }
    return true;
}
