/*
 * Builds the patch set of a test chart and keeps it in step with the chart's settings. The setters
 * that bear on generation store their value in the chart or in m_requestedPatchCount, then
 * regeneratePatches makes the core patches for the current workflow type, shuffles them if asked
 * and hands the chart to the generator again. A reset applies the colour space's defaults first,
 * because generation reads the chart type from the chart. For colour spaces with extra inks, a
 * second path writes a preview profile, clears the display transforms and recomputes the screen
 * colours. Workflow type and colour space are asked of WorkflowModel at the time of use, so a
 * change there takes effect at the next call.
 */
#include "PatchSetModel.h"

#include <QApplication>
#include <QFileInfo>
#include <QMap>
#include <QVector>
#include <QtGlobal>

#include "ColorValue.h"
#include "CxfFile.h"
#include "CxfWrapper.h"
#include "KaleonSDKWrapper.h"
#include "KaleonString.h"
#include "LabColorValue.h"
#include "LargestChart.h"
#include "LinearizationResultsReader.h"
#include "MainLog.h"
#include "Patch.h"
#include "PatchVec.h"
#include "PlusNColorInfo.h"
#include "PromptService.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"

namespace {

const QString kCore = QStringLiteral("Core");
const QString kImage = QStringLiteral("Image");
const QString kSpot = QStringLiteral("Spot");
const QString kAll = QStringLiteral("All");

// These are compared with the number WorkflowModel returns, so they must keep to its numbering; a
// type not listed here takes the default branches below.
constexpr int kEasyPrinterProfiling = 5;
constexpr int kPrinterProfiling = 6;
constexpr int kProfileOptimization = 7;
constexpr int kOpticalBrightener = 8;
constexpr int kLinearization = 9;

// Below this the engine's optimisation patches say nothing.
constexpr int kMinimumOptimizationPatches = 50;
constexpr int kDefaultPatchCount = 2033;
constexpr int kDefaultLinearizationSteps = 28;
constexpr int kDefaultImageColors = 20;
constexpr uint kScrambleSeed = 8;

int workflowType()
{
    return WorkflowModel::getCurrentWorkflowType();
}

int colorSpaceIndex()
{
    return WorkflowModel::getCurrentColorSpace();
}

// The engine's colour space of a printer colour-space index.
ZVColorSpace engineColorSpace(int index)
{
    // Index 0 gives 5 and index 2 gives 13; anything outside 0 to 5, such as -1, gives 29 instead
    // of reading past the array.
    static const int spaces[] = { 5, 9, 13, 14, 15, 16 };
    return ZVColorSpace(index >= 0 && index <= 5 ? spaces[index] : 29);
}

// A folder at the path counts as existing too.
bool fileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

} // namespace

// Made this way the model has no generator: generatePatches then logs an error, and
// regeneratePatches returns the chart's own patch count.
PatchSetModel::PatchSetModel(TestChartInfo* chart, QObject* parent)
    : QObject(parent)
    , m_chart(chart)
{
}

// No parent is set, so whoever creates the model also has to delete it.
PatchSetModel::PatchSetModel(TestChartWrapper* generator, CxfWrapper* serializer, TestChartInfo* chart)
    : QObject(nullptr)
    , m_generator(generator)
    , m_serializer(serializer)
    , m_chart(chart)
{
}

PatchSetModel::~PatchSetModel()
{
    // Only the objects the model holds for itself are deleted; either may still be null, which
    // delete accepts.
    delete m_noPatches;
    delete m_cxfReader;
}

CxfWrapper* PatchSetModel::serializer() const
{
    return m_serializer ? m_serializer : CxfWrapper::getInstance();
}

// The reference is to one writer shared by the whole process, so assigning to it changes the
// preview for every model. The default writer ignores the ink count, as the list already holds one
// patch per extra ink after the five fixed ones.
PlusNPreviewProfileWriter& PatchSetModel::plusNPreviewProfileWriter()
{
    // The engine writes the preview profile; tests put a writer of their own in its place.
    static PlusNPreviewProfileWriter writer = [](const QList<ZVCT::Patch>& labPatches, int, QString& error) {
        QList<ZVCT::Patch> patches = labPatches;
        return KaleonSDKWrapper::instance()->createCmykPlusNProfile(patches, &error);
    };
    return writer;
}

QList<ZVCT::Patch>& PatchSetModel::noPatches() const
{
    if (!m_noPatches)
        m_noPatches = new QList<ZVCT::Patch>;
    // Every caller gets the same list, so it is emptied each time; otherwise patches written
    // through an earlier reference would show up in the next result.
    m_noPatches->clear();
    return *m_noPatches;
}

void PatchSetModel::announceColorPatches()
{
    if (!easyModeStarting)
        emit sgUpdateColorPatchesView();
}

// ---- colour space and reset ----

void PatchSetModel::updateColorSpace(bool reset)
{
    // The colour space goes into the chart before the reset, because for profile optimisation
    // initializePatchSet reads it back from the chart and restores it after setDefaults.
    if (m_chart)
        m_chart->setColorSpace(colorSpaceIndex());
    if (reset) {
        // The chart is shared by every workflow of a start: a new patch set is generated without
        // the linearization an earlier workflow chose, unless the caller names one afterwards.
        if (m_chart)
            m_chart->setLinearMeasurements(QString());
        resetPatchSet();
        if (m_chart)
            m_chart->loadPlusNColors();
    }
    emit sgWorkFlowTypeChanged();
}

void PatchSetModel::resetPatchSet()
{
    const int type = workflowType();
    // Zero for profile optimisation stays under kMinimumOptimizationPatches, so the reset asks the
    // engine for no patches; linearization counts steps here, not patches.
    const int count = type == kProfileOptimization ? 0
        : type == kLinearization                   ? kDefaultLinearizationSteps
                                                   : kDefaultPatchCount;
    resetPatchSet(count);
}

void PatchSetModel::resetPatchSet(int count)
{
    // The defaults must come first: initializePatchSet ends by generating, and generatePatches
    // passes on the chart type set here.
    applyColorSpaceDefaults();
    initializePatchSet(count);
}

int PatchSetModel::minimumNumberOfPatches()
{
    const int space = colorSpaceIndex();
    switch (workflowType()) {
    case kEasyPrinterProfiling:
    case kPrinterProfiling:
        // Index 5 needs 1000, index 4 needs 600, and every other index, an invalid one included,
        // needs 400.
        return space == 5 ? 1000 : space == 4 ? 600 : 400;
    case kProfileOptimization:
        return 0;
    case kOpticalBrightener:
        return space >= 1 && space <= 5 ? 1400 : 729;
    case kLinearization:
        return kDefaultLinearizationSteps;
    default:
        return 400;
    }
}

void PatchSetModel::applyColorSpaceDefaults()
{
    if (!m_chart)
        return;
    const int space = colorSpaceIndex();
    // An invalid index still sets all three values: correction count 0, chart type -1 and ink
    // limit 0. A valid one adds 100 to the limit per step, so index 0 gets 300 and index 5 gets
    // 800.
    const bool valid = space >= 0 && space <= 5;
    // Colour space 2 gives 13 + 2 = 15, or 19 + 2 = 21 for linearization. chartTypeColorSpaceIndex
    // turns the first range back into an index.
    int chartType = -1;
    if (valid)
        chartType = (workflowType() == kLinearization ? 19 : 13) + space;
    m_chart->setColorCorrectionPatchCount(0);
    m_chart->setTestChartType(chartType);
    // The chart raises an unset limit to its minimum.
    m_chart->setInkLimit(valid ? 300 + 100 * space : 0);
}

void PatchSetModel::initializePatchSet(int count)
{
    if (!m_chart)
        return;
    const int type = workflowType();
    const bool scramble = type == kEasyPrinterProfiling || type == kLinearization;
    if (type == kProfileOptimization) {
        // A fresh optimisation starts from the defaults of the chart's own kind.
        const int space = m_chart->colorSpace();
        // Colour space and chart type are read before setDefaults and written back after it, so
        // that they survive the reset.
        const int chartType = m_chart->testChartType();
        m_chart->setDefaults();
        m_chart->setColorSpace(space);
        m_chart->setTestChartType(chartType);
        m_chart->setOptimizeProfile(QString());
        m_chart->setDefaultMeasurementCondition(-1);
    }
    // Set after setDefaults, so that the chart's default cannot replace the choice made for this
    // workflow.
    m_chart->setScramblePatches(scramble);
    // Regeneration may make nothing, as for an optimisation without a source profile; without this
    // the previous patch set would stay in the chart.
    m_chart->clearPatches();
    // On this path count is not stored, and generation uses the m_requestedPatchCount already
    // held.
    if (!easyModeStarting && type == kEasyPrinterProfiling) {
        // The easy-mode printer selection page sets the count itself.
        regeneratePatches();
        emit sgUpdateColorPatchesView();
        return;
    }
    // Linearization keeps its number in the chart as steps; the other types keep theirs in this
    // model, and regeneratePatches looks in the matching place.
    if (type == kLinearization)
        m_chart->setNumLinearSteps(count);
    else
        m_requestedPatchCount = count;
    regeneratePatches();
    announceColorPatches();
}

int PatchSetModel::regeneratePatches()
{
    if (!m_chart)
        return 0;
    const int type = workflowType();
    if (type == kLinearization) {
        // The patches are not returned: the generator puts them into the chart it is given, and
        // only their number comes back.
        generateLinearizationPatches(m_chart->numLinearSteps());
    } else if (type == kProfileOptimization) {
        const QString source = m_chart->optimizeProfile();
        // With no source profile, or with a count such as 49, the core set already in the chart is
        // left alone.
        if (!source.isEmpty() && m_requestedPatchCount >= kMinimumOptimizationPatches) {
            KaleonString path(source);
            QList<ZVCT::Patch> patches;
            // The size is checked only after the engine has succeeded, and on the number of
            // patches it really made, which need not be the number requested. A refusal skips
            // setCorePatches and leaves its reason in m_loadRefusal for setNumberOfPatches to
            // find.
            if (KaleonSDKWrapper::instance()->generateOptimizationPatchesFromProfile(
                    path, m_requestedPatchCount, patches)
                && holdsCoreSet(patches.size()))
                m_chart->setCorePatches(patches);
        }
    } else {
        generatePatches(m_chart->darkLightRatio(), m_requestedPatchCount);
    }
    // The shuffle has to come before createGenerator, so that the generator is made from the final
    // patch order.
    if (m_chart->scramblePatches())
        scrambleCorePatches();
    const int count = m_generator ? m_generator->createGenerator(*m_chart) : m_chart->patchCount();
    // A chart for profile optimisation keeps the title it has.
    if (type != kProfileOptimization)
        updateChartTitle(count);
    return count;
}

void PatchSetModel::resetChartSettings()
{
    if (!m_chart)
        return;
    // Both values are saved because setDefaults would reset them. No patches are made here, so a
    // caller that wants them to follow the settings calls regeneratePatches.
    const int space = m_chart->colorSpace();
    const int chartType = m_chart->testChartType();
    m_chart->setDefaults();
    m_chart->setColorSpace(space);
    m_chart->setTestChartType(chartType);
}

// ---- generator settings ----

bool PatchSetModel::holdsCoreSet(qint64 core)
{
    // Needs a chart; regeneratePatches has returned before this without one. A chart of 1000
    // patches with 900 core patches has 100 others, so a new core set of 1200 is judged as 1300.
    // The sum is done in 64 bits so that it cannot overflow an int.
    const qint64 others = qint64(m_chart->patchCount()) - m_chart->corePatchCount();
    const qint64 total = core + others;
    // A smaller core set is always taken.
    if (LargestChart::holds(total) || core <= m_chart->corePatchCount())
        return true;
    m_loadRefusal = LargestChart::coreSetRefusal(core, others, total);
    mainLog()->error(VELQUOR_LOCATION, m_loadRefusal);
    return false;
}

bool PatchSetModel::setNumberOfPatches(int count)
{
    // A reason left from an earlier call would be taken for a refusal of this one, since the text
    // being non-empty is the only sign checked below.
    m_loadRefusal.clear();
    const int requested = m_requestedPatchCount;
    if (workflowType() == kLinearization) {
        if (m_chart)
            m_chart->setNumLinearSteps(count);
    } else {
        m_requestedPatchCount = count;
    }
    regeneratePatches();
    if (!m_loadRefusal.isEmpty()) {
        // The refusal came before setCorePatches, so the old core set still stands and the old
        // count belongs to it again.
        m_requestedPatchCount = requested;
        return false;
    }
    announceColorPatches();
    return true;
}

void PatchSetModel::setDarkLightRatio(int ratio)
{
    // The ratio must be in the chart first, because regeneratePatches reads it from there; only
    // the branch that calls generatePatches passes it on.
    if (m_chart)
        m_chart->setDarkLightRatio(ratio);
    regeneratePatches();
    announceColorPatches();
}

void PatchSetModel::setScramblePatches(bool scramble)
{
    // Switching the shuffle off also needs new patches, since scrambleCorePatches keeps no record
    // of the order before it.
    if (m_chart)
        m_chart->setScramblePatches(scramble);
    regeneratePatches();
    announceColorPatches();
}

void PatchSetModel::setInkLimit(int inkLimit)
{
    // generatePatches has no argument for the limit; the generator can get it only from the chart
    // it is handed.
    if (m_chart)
        m_chart->setInkLimit(inkLimit);
    regeneratePatches();
    announceColorPatches();
}

int PatchSetModel::generatePatches(int darkLightRatio, int count)
{
    // Staying at 0 covers a missing generator or chart, so these are logged and returned just like
    // a generator that made nothing.
    int made = 0;
    if (m_generator && m_chart)
        made = m_generator->generatePatchSet(m_chart->testChartType(), darkLightRatio, count, *m_chart);
    if (made <= 0)
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to generate patches"));
    return made;
}

int PatchSetModel::generateLinearizationPatches(int steps)
{
    int made = 0;
    if (m_generator && m_chart)
        made = m_generator->getLinearizationPatchSet(steps, *m_chart);
    if (made <= 0)
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to generate patches"));
    return made;
}

void PatchSetModel::scrambleCorePatches()
{
    if (!m_chart)
        return;
    // The shuffle works on a copy, and the chart changes only when the whole list is put back.
    QList<ZVCT::Patch> core = m_chart->patchGroup(kCore);
    const int n = core.size();
    if (n == 0)
        return;
    // The fixed seed of Qt's generator keeps the order of files written by earlier versions.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    qsrand(kScrambleSeed);
    // Each position is swapped with one drawn from the whole list, twice over, so 28 patches take
    // 56 draws. The seed alone does not fix the order: another range, number of passes or random
    // generator would give a different chart.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < n; ++i)
            core.swapItemsAt(i, qrand() % n);
    }
    QT_WARNING_POP
    m_chart->setCorePatches(core);
}

void PatchSetModel::updateChartTitle(int count)
{
    if (m_chart)
        m_chart->setTitleString(tr("Chart %1 Patches").arg(count));
}

// ---- linearization file ----

bool PatchSetModel::isValidLinearizationFile(const QString& baseName)
{
    if (!m_chart)
        return false;
    // The folder follows the chart's own colour space, so the same base name can be valid for one
    // chart and not for another.
    const QString path = WorkspaceUtilities::getLinearizationResultsFolder(TestChartColorSpace(m_chart->colorSpace()))
        + baseName + QStringLiteral(".rxf");
    // The reader reports a file it cannot open itself; a missing one is only not valid.
    if (!QFileInfo::exists(path))
        return false;
    // The reader is an installed function and may be empty; then no file counts as valid.
    const LinearizationResultsReader& reader = linearizationResultsReader();
    if (!reader) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("PatchSetModel::isValidLinearizationFile(): no measurement-file reader is installed."));
        return false;
    }
    QList<ZVCT::Patch> patches;
    QMap<QString, QString> attributes;
    if (!reader(path, patches, attributes))
        return false;
    // A missing attribute reads as an empty string, which toInt turns into 0, so a file without a
    // step count fails as one with zero steps does.
    return attributes.value(QStringLiteral("numLinearSteps")).toInt() >= 1 && !patches.isEmpty();
}

bool PatchSetModel::setLinearizationFile(const QString& baseName)
{
    // The same "None" the asset lists and the chart generator use.
    if (baseName == QObject::tr("None") || isValidLinearizationFile(baseName)) {
        // For no linearization the translated word "None" is itself stored, not an empty string.
        if (m_chart)
            m_chart->setLinearMeasurements(baseName);
        // Neither signal for the views is sent from here; selectLinearizationFile and
        // loadLinearizationFile send sgUpdateView after the call.
        regeneratePatches();
        return true;
    }
    PromptService::information(QApplication::activeWindow(), tr("Invalid linearization file"),
        tr("The linearization file selected is invalid. Please recreate the linearization file for your printer "
           "and try again."));
    return false;
}

void PatchSetModel::selectLinearizationFile(const QString& baseName)
{
    // The result is ignored on purpose of the refresh: after a refusal the view is updated too and
    // can show the name the chart still holds.
    setLinearizationFile(baseName);
    emit sgUpdateView();
}

void PatchSetModel::loadLinearizationFile(const QString& path)
{
    if (!path.endsWith(QLatin1String(".rxf"), Qt::CaseInsensitive))
        return;
    // Only the name is used: a path ending in "run.1.rxf" becomes "run.1" and is looked up in the
    // results folder, not where the path points.
    setLinearizationFile(QFileInfo(path).completeBaseName());
    emit sgUpdateView();
}

// ---- accessors ----

bool PatchSetModel::lockWriteProtection() const
{
    return m_chart && m_chart->lockWriteProtection();
}

bool PatchSetModel::writeProtected() const
{
    return m_chart && m_chart->writeProtected();
}

void PatchSetModel::setWriteProtected(bool writeProtected)
{
    // The new value travels in the signal; a directly connected slot that calls writeProtected()
    // still gets the old one.
    emit sgUpdateWriteProtection(lockWriteProtection(), writeProtected);
    if (m_chart)
        m_chart->setWriteProtected(writeProtected);
}

int PatchSetModel::darkLightRatio() const
{
    return m_chart ? m_chart->darkLightRatio() : 0;
}

int PatchSetModel::numberOfLinearizationSteps() const
{
    return m_chart ? m_chart->numLinearSteps() : 0;
}

void PatchSetModel::setNumberOfLinearizationSteps(int steps)
{
    // Unlike setNumberOfPatches, this stores the number without making the patches again.
    if (m_chart)
        m_chart->setNumLinearSteps(steps);
}

int PatchSetModel::numberOfCorePatches()
{
    // For linearization this is the length of the ramp, not the size of the "Core" group.
    if (workflowType() == kLinearization)
        return numberOfLinearizationSteps();
    return m_chart ? m_chart->corePatchCount() : 0;
}

int PatchSetModel::numberOfSpotPatches() const
{
    return m_chart ? m_chart->spotPatchCount() : 0;
}

int PatchSetModel::numberOfImagePatches() const
{
    return m_chart ? m_chart->imagePatchCount() : 0;
}

int PatchSetModel::numberOfPatches() const
{
    // What the chart prints, for linearization too: a ramp per ink of the chart's own space and one paper white.
    return m_chart ? m_chart->patchCount() : 0;
}

int PatchSetModel::numberOfPages() const
{
    // -1 means there is no generator to ask, which keeps it apart from a page count.
    return m_generator ? m_generator->getNumberOfPages() : -1;
}

QString PatchSetModel::sourceProfile() const
{
    return m_chart ? m_chart->optimizeProfile() : QString();
}

bool PatchSetModel::hasSourceProfile() const
{
    return fileExists(sourceProfile());
}

bool PatchSetModel::hasImage() const
{
    return fileExists(imagePath());
}

QString PatchSetModel::imagePath() const
{
    return m_chart ? m_chart->imagePath() : QString();
}

void PatchSetModel::setImagePath(const QString& path)
{
    if (m_chart)
        m_chart->setImagePath(path);
}

int PatchSetModel::numberOfImageColors() const
{
    const int count = numberOfImagePatches();
    return count == 0 ? kDefaultImageColors : count;
}

int PatchSetModel::colorCorrectionPatchCount() const
{
    return m_chart ? m_chart->colorCorrectionPatchCount() : 0;
}

QList<ZVCT::Patch>& PatchSetModel::patchGroup(const QString& name)
{
    if (m_chart)
        return m_chart->patchGroup(name);
    return noPatches();
}

int PatchSetModel::testChartType() const
{
    return m_chart ? m_chart->testChartType() : -1;
}

void PatchSetModel::setTestChartType(int type)
{
    if (m_chart)
        m_chart->setTestChartType(type);
}

bool PatchSetModel::scramblePatches() const
{
    return m_chart && m_chart->scramblePatches();
}

int PatchSetModel::inkLimit() const
{
    return m_chart ? m_chart->inkLimit() : 0;
}

QString PatchSetModel::linearizationFile() const
{
    return m_chart ? m_chart->linearMeasurements() : QString();
}

bool PatchSetModel::hasMeasurements() const
{
    return m_chart && m_chart->hasMeasurements();
}

// ---- extra inks ----

PlusNColor PatchSetModel::plusNColor(int n) const
{
    // A number outside 1 to 4 gives a default ink rather than an error, and plusNColorsFromProfile
    // relies on that.
    if (!m_chart || n < 1 || n > 4)
        return PlusNColor();
    return m_chart->plusNColor(n);
}

void PatchSetModel::setPlusNColor(int n, const PlusNColor& ink)
{
    if (m_chart)
        m_chart->setPlusNColor(n, ink);
}

void PatchSetModel::removePlusNColor(int n)
{
    if (m_chart)
        m_chart->removePlusNColor(n);
}

ZVCT::Patch PatchSetModel::plusNColorPatch(int n) const
{
    ZVCT::Patch patch;
    patch.addTargetColor(plusNColor(n).lab);
    return patch;
}

bool PatchSetModel::isDefaultPlusNColor(int n) const
{
    if (!m_chart || !m_chart->plusNColorInfo() || n < 1 || n > 4)
        return false;
    return m_chart->plusNColorInfo()->isSlotDefault(n, m_chart->plusNColor(n));
}

bool PatchSetModel::plusNColorsFromProfile(const QString& profilePath, QList<PlusNColor>& out) const
{
    QVector<ZVCT::LabColorValue> colors;
    // Both failures return before the loop, which is what leaves out unchanged.
    if (!KaleonSDKWrapper::instance()->getProfileExtraColors(profilePath, colors) || colors.isEmpty())
        return false;
    for (int i = 0; i < colors.size(); ++i) {
        // The profile's colours count from 0 and the inks from 1. A fifth colour finds no ink in
        // the chart and starts from a default one. The results are added after whatever out
        // already holds.
        PlusNColor ink = plusNColor(i + 1);
        ink.lab = colors[i];
        out.append(ink);
    }
    return true;
}

// ---- display colours ----

QList<ZVCT::Patch> PatchSetModel::plusNPreviewPatches(int extraInks) const
{
    return plusNPreviewPatches(m_chart, extraInks);
}

QList<ZVCT::Patch> PatchSetModel::plusNPreviewPatches(const TestChartInfo* chart, int extraInks)
{
    static const double primaries[5][3] = {
        { 95, 0, 0 }, // paper
        { 60, -57, -36 }, // cyan
        { 53, 72, -52 }, // magenta
        { 94, 4, 79 }, // yellow
        { 5, 0, 1 }, // black
    };
    QList<ZVCT::Patch> patches;
    for (const auto& lab : primaries) {
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::LabColorValue(lab[0], lab[1], lab[2], ZVIlluminantType(1), ZVObserverType(0)));
        patches.append(patch);
    }
    // The result has 5 + extraInks patches, so 9 for four inks; with no chart, or past the fourth
    // ink, the default ink's colour fills the place.
    for (int n = 1; n <= extraInks; ++n) {
        ZVCT::Patch patch;
        patch.addTargetColor(chart && n <= 4 ? chart->plusNColor(n).lab : PlusNColor().lab);
        patches.append(patch);
    }
    return patches;
}

void PatchSetModel::updateDisplayColors(bool notify)
{
    if (!isPlusNColorSpace())
        return;
    // Colour-space index 2 means one extra ink and index 5 means four.
    const int extraInks = colorSpaceIndex() - 1;
    const PlusNPreviewProfileWriter& writer = plusNPreviewProfileWriter();
    QString error;
    if (!writer)
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("PatchSetModel::updateDisplayColors(): no extra-ink preview profile writer is installed."));
    else
        writer(plusNPreviewPatches(extraInks), extraInks, error); // a failure keeps the previous profile
    // This has to stand between writing the profile and recomputing the colours, or the
    // recomputation could still use transforms made from the previous profile.
    clearDisplayTransforms();
    if (m_chart) {
        ZVCT::PatchVec(m_chart->patches()).updateTargetRgbDisplay();
        ZVCT::PatchVec(m_chart->patchGroup(kAll)).updateTargetRgbDisplay();
    }
    if (notify)
        emit sgUpdateColorPatchesView();
}

void PatchSetModel::clearDisplayTransforms()
{
    // Only the transforms of the current colour space are dropped; index 2, for example, clears
    // those of engine space 13.
    ZVCT::ColorValue::clearTransforms(QVector<ZVColorSpace> { engineColorSpace(colorSpaceIndex()) });
}

bool PatchSetModel::isPlusNColorSpace()
{
    const int space = colorSpaceIndex();
    return space >= 2 && space <= 5;
}

int PatchSetModel::chartTypeColorSpaceIndex(int engineChartType)
{
    // Several engine types share an index: 0 to 3 and 13 give 0, 4 to 12 give 1, and 14 to 18 give
    // 1 to 5, so 16 gives 3. The types from 19 up, which applyColorSpaceDefaults sets for
    // linearization, give -1.
    if (engineChartType >= 0 && engineChartType <= 3)
        return 0;
    if (engineChartType >= 4 && engineChartType <= 12)
        return 1;
    if (engineChartType == 13)
        return 0;
    if (engineChartType >= 14 && engineChartType <= 18)
        return engineChartType - 13;
    return -1;
}

// ---- slots ----

void PatchSetModel::onTestChartInfoUpdated()
{
    // The colours are recomputed before the view is told to update, and without a signal of their
    // own, since sgUpdateView follows directly.
    updateDisplayColors(false);
    emit sgUpdateView();
    // Taking the count from the chart makes the next regeneration ask for as many core patches as
    // the updated chart has, not for the number requested before.
    m_requestedPatchCount = m_chart ? m_chart->corePatchCount() : 0;
}

void PatchSetModel::onWorkflowLoaded()
{
    updateDisplayColors(false);
}

void PatchSetModel::onInitializePatches(bool initialize)
{
    // Only the flag changes; switching it makes or clears no patches.
    m_initializePatches = initialize;
}
