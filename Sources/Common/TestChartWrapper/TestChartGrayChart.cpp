// The optical-brightener grey chart: its grey values from the measured printer chart, its layout
// and its page image.
#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include "Customization.h"
#include "FirstMeasuredValue.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLOpticalBrightener.h"
#include "KaleonString.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "OBCInfo.h"
#include "Patch.h"
#include "PatchVec.h"
#include "PromptService.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "TestChartWrapperSupport.h"

namespace {

constexpr int kFirstGenerationGrayLayout = 11;
constexpr int kSecondGenerationGrayLayout = 12;
constexpr int kLetterPaper = 16;
constexpr double kGrayChartMarginCm = 0.5;
// US Letter, the grey chart's paper, in cm.
constexpr double kLetterWidthCm = 21.59;
constexpr double kLetterHeightCm = 27.94;

// The critical box is the GUI thread's; from a worker it is posted there and not waited for.
void showMissingWhitePatch()
{
    // It captures nothing, so a queued call can still run after this function has returned.
    const auto show = []() {
        PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Critical,
            Customization::getInstance()->applicationName(),
            QObject::tr("Cannot compute OBC from patch data:\n\nWhite patch is missing."), QMessageBox::Ok,
            QMessageBox::NoButton);
    };
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application there is no GUI thread to post to, and the message is dropped.
    if (!application)
        return;
    if (QThread::currentThread() == application->thread())
        show();
    else
        QMetaObject::invokeMethod(application, show, Qt::QueuedConnection);
}

// Per patch in order, the engine colour of the first wanted space in its measured value of a
// condition; the values keep owning them. False as soon as a patch has none.
bool collectMeasuredColors(const QList<ZVCT::Patch>& patches, eIlluminationMode mode,
    const QVector<ZVColorSpace>& wanted, QVector<ZVColorRef>& out)
{
    // Success means exactly one colour per patch, so position i in the output belongs to patch i.
    // On failure the colours found so far stay in the output, which the caller must then not use.
    for (const ZVCT::Patch& patch : patches) {
        ZVCT::MeasuredColorValue* measured = nullptr;
        if (!patch.measuredColor(mode, measured) || !measured)
            return false;
        ZVCT::ColorValue* value = nullptr;
        if (!ZVCT::firstMeasuredValueInSpaces(*measured, wanted, &value) || !value)
            return false;
        out.append(static_cast<ZVColorRef>(*value));
    }
    return true;
}

} // namespace

// Hands the chart's targets, its M0 and M2 spectra and the standard greys held by the OBC info to
// the brightener calculation, then stores the resulting greys as the patches of the OBC info.
// These are cleared only after every step has succeeded, so a false return comes before that
// replacement.
bool TestChartWrapper::generateOBCGrayValues(TestChartInfo& chart, OBCInfo& obc)
{
    // The colour arrays below only borrow from the values of these patches, so the list has to
    // live until the engine call has returned.
    QList<ZVCT::Patch> patches = chart.patchListCopy();
    ZVCT::PatchVec vec(patches);
    if (!vec.hasTargetWhitePatch(nullptr)) {
        showMissingWhitePatch();
        return false;
    }

    QVector<ZVColorRef> targets;
    if (!vec.zvTargets(targets)) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("TestChartWrapper::generateOBCGrayValues(): Error extracting targets."));
        return false;
    }
    const QVector<ZVColorSpace> spectral { kZVColorSpaceSpectral };
    QVector<ZVColorRef> m0;
    if (!collectMeasuredColors(patches, eIlluminationM0, spectral, m0)) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("TestChartWrapper::generateOBCGrayValues(): Error extracting M0 spectrals."));
        return false;
    }
    // M2 excludes ultraviolet light and M0 does not demand that, so the two spectra of a patch
    // differ where brighteners fluoresce. Both arrays follow the same patch list, which lets one
    // patch count describe them in the engine call.
    QVector<ZVColorRef> m2;
    if (!collectMeasuredColors(patches, eIlluminationM2, spectral, m2)) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("TestChartWrapper::generateOBCGrayValues(): Error extracting M2 spectrals."));
        return false;
    }
    QVector<ZVColorRef> greys;
    // The greys come from the reference patches and not from the chart, so they have a length of
    // their own that is passed separately.
    if (!collectMeasuredColorsByIndex(obc.referencePatches(), 0, spectral, greys)) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("TestChartWrapper::generateOBCGrayValues(): Error extracting standard gray spectrals."));
        return false;
    }

    mainLog()->info(QStringLiteral("Calling ZVOpticalBrightenerValuesCreate()"));
    int count = 0;
    ZVColorRef* combined = nullptr;
    KLStatus status = KL_SUCCESS;
    ZVColorRef* computed = ZVOpticalBrightenerValuesCreate(m0.constData(), m2.constData(), patches.size(),
        targets.constData(), greys.size(), greys.constData(), &count, &combined, &status);
    mainLog()->info(QStringLiteral("Back from calling ZVOpticalBrightenerValuesCreate()"));
    // Both arrays are ours, as many colours as the count.
    const auto release = [&]() {
        // The count is signed but the release call takes an unsigned one: -1 would turn into a
        // huge number of colours, so anything below zero counts as 0.
        const unsigned long made = (unsigned long)(count > 0 ? count : 0);
        if (computed)
            ZVReleaseChart(computed, made);
        if (combined)
            ZVReleaseChart(combined, made);
    };
    // A failed call may still have filled one of the arrays, so release() runs here too and tests
    // each pointer by itself.
    if (status != KL_SUCCESS || count <= 0 || !computed || !combined) {
        release();
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Error %1 calling ZVOpticalBrightenerValuesCreate().").arg(status));
        return false;
    }

    QList<ZVCT::Patch> greyPatches;
    ZVCT::PatchVec greyVec(greyPatches);
    // The measurements go in first and the targets second; if the first step fails, the second is
    // skipped.
    const bool made = greyVec.zvAddCombinedMeasurements(combined, (unsigned long)(count))
        && greyVec.zvSetTargets(computed, (unsigned long)(count));
    // Freed before the result is tested, so that success and failure both give the arrays back.
    release();
    if (!made)
        return false;
    // Cleared first so the new greys replace the former patches and are not appended to them.
    obc.clearPatches();
    obc.copyPatchesFrom(greyPatches);
    return true;
}

// Rebuilds the generator for the grey chart on each call and renders its first page. A null pixmap
// stands for any failure, in the setup as well as in the rendering.
QPixmap TestChartWrapper::generateOBCChartImage(OBCInfo& obc, int width, int height)
{
    mainLog()->info(QStringLiteral("Starting TestChartWrapper::generateOBCChartImage"));
    if (!initOBCChart(obc)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error initializing OBC chart"));
        return QPixmap();
    }
    const QPixmap pixmap = renderPage(1, width, height);
    if (pixmap.isNull())
        return QPixmap();
    mainLog()->info(QStringLiteral("Finished TestChartWrapper::generateOBCChartImage"));
    return pixmap;
}

// Builds a new generator from the target colours of the grey patches, names it and lays out its
// page. It has to succeed before renderPage() can draw the grey chart.
bool TestChartWrapper::initOBCChart(OBCInfo& obc)
{
    QList<ZVCT::Patch> patches = obc.patchListCopy();
    ZVCT::PatchVec vec(patches);
    // Done ahead of the checks, so that a failure below does not leave an earlier chart's
    // generator to be rendered by mistake.
    releaseGenerator();
    if (patches.isEmpty()) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("No grey patches available"));
        return false;
    }
    QVector<ZVColorRef> targets;
    if (!vec.zvTargets(targets)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error converting Patch Info to ZVColor Array"));
        return false;
    }
    if (targets.isEmpty()) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("No grey patches available"));
        return false;
    }

    KLStatus status = KL_SUCCESS;
    ZVTestChartGeneratorRef made = ZVTestChartGeneratorCreate(targets.constData(), patches.size(), &status);
    if (status != KL_SUCCESS || !made) {
        // An error status can come with a generator. The member does not hold it yet, so it has to
        // be released here.
        if (made)
            ZVTestChartGeneratorRelease(made);
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Error occurred instantiating the test chart generator: %1").arg(status));
        return false;
    }
    // From here on the member holds the generator. The later failures return without releasing it,
    // and the next call starts with releaseGenerator().
    m_generator = made;

    KaleonString title(obc.titleString());
    ZVTestChartGeneratorSetTestChartName(m_generator, title.toUniString(), &status);
    if (status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error occurred setting Chart name: %1").arg(status));
        return false;
    }
    KaleonString copyright(grayChartCopyrightText());
    ZVTestChartGeneratorSetCopyrightString(m_generator, copyright.toUniString(), &status);
    if (status != KL_SUCCESS) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Error occurred setting the copyright string: %1").arg(status));
        return false;
    }
    return setupOBCPage(obc.grayChartType());
}

QSizeF TestChartWrapper::grayChartPrintableSize()
{
    // The margin comes off both sides: 21.59 - 2 * 0.5 = 20.59 cm wide and 27.94 - 2 * 0.5 = 26.94
    // cm high.
    return QSizeF(kLetterWidthCm - 2 * kGrayChartMarginCm, kLetterHeightCm - 2 * kGrayChartMarginCm);
}

// Needs the generator that initOBCChart() creates. Layout, orientation, paper and margins are set
// in turn, and the first step that fails ends the setup, leaving the earlier settings in place.
bool TestChartWrapper::setupOBCPage(int grayChartType)
{
    // The page is the grey chart's now, whichever chart was laid out in the generator.
    m_laidOut = nullptr;
    if (!setOBCLayout(grayChartType))
        return false;
    KLStatus status = KL_SUCCESS;
    ZVTestChartGeneratorSetPaperOrientation(m_generator, kZVPaperPortrait, &status);
    if (status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error setting the paper orientation: %1").arg(status));
        return false;
    }
    ZVTestChartGeneratorSetPaperFormat(m_generator, kLetterPaper, &status);
    if (status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error setting the paper type: %1").arg(status));
        return false;
    }
    // The same margin goes to all four sides, the one grayChartPrintableSize() subtracts, so the
    // two must change together.
    ZVTestChartGeneratorSetPrintMargins(
        m_generator, kGrayChartMarginCm, kGrayChartMarginCm, kGrayChartMarginCm, kGrayChartMarginCm, &status);
    if (status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error setting the print margins: %1").arg(status));
        return false;
    }
    return true;
}

bool TestChartWrapper::setOBCLayout(int grayChartType)
{
    // Reset before the generator is touched, so even a failed change of layout does not leave
    // another chart marked as laid out.
    m_laidOut = nullptr;
    KLStatus status = KL_SUCCESS;
    // Only type 0 selects layout 11; any other value, such as 1 or -1, selects 12.
    ZVTestChartGeneratorSetInstrumentLayoutType(
        m_generator, grayChartType != 0 ? kSecondGenerationGrayLayout : kFirstGenerationGrayLayout, &status);
    if (status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error setting the OBC layout: %1").arg(status));
        return false;
    }
    return true;
}
