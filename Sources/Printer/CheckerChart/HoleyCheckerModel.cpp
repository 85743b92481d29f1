/*
 * Turns the spectra of a built-in chart into two laid-out charts: sRGB colours for the preview,
 * made once in the constructor, and device colours for printing and saving, made anew by
 * setActiveProfile(). That call opens the profile, checks its colour space and then converts
 * spectra to Lab and Lab to device colours, in that order, as the second step reads the array and
 * count left by the first. Paper and gamut marks go to both charts, so the preview shows what is
 * printed. The colour arrays are released by their count, so m_patchCount may change only once the
 * arrays made with the old count are gone.
 */
#include "HoleyCheckerModel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPageLayout>
#include <QVector>

#include <algorithm>
#include <vector>

#include "CxfWrapper.h"
#include "HoleyCheckerChart.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLColorSpace.h"
#include "Kaleon/KLConvert.h"
#include "Kaleon/KLImage.h"
#include "Kaleon/KLProfile.h"
#include "Kaleon/KLString.h"
#include "KaleonSDKWrapper.h"
#include "MainLog.h"
#include "ProfilesDirectory.h"
#include "Utilities.h"
#include "WorkspaceUtilities.h"

// Outside any namespace, as the resource initialiser must be.
static void initCheckerResources()
{
    // Registers the resources even where they are linked in from a static library. It has to run
    // before kChartResource is opened.
    Q_INIT_RESOURCE(PatchSetResources);
}

namespace {

const eWorkflowStep kMosaixStep = eWorkflowStep(4);
const double kDarkPatchLightness = 35.0;
const QString kSetActiveProfile = QStringLiteral("HoleyCheckerModel::setActiveProfile()");
const QString kInitLab = QStringLiteral("HoleyCheckerModel::initLabPatchesWithProfile()");

// The path through its UCS-4 form, as the engine's wide strings take it.
ZVUniStringRef wideEngineString(const QString& text)
{
    // The result belongs to the caller, who has to release it with ZVUniStringRelease(). The
    // terminating zero is added by hand, because the vector holds just the characters.
    const QVector<uint> ucs4 = text.toUcs4();
    std::vector<wchar_t> wide(ucs4.begin(), ucs4.end());
    wide.push_back(0);
    return ZVUniStringCreateFromWide(wide.data());
}

// Gives the index that colorSpaceIndex() reports, -1 for a space the proof does not take. The inks
// beyond CMYK are counted from the five-colour space: that one gives 2 + 0 = 2, the eight-colour
// one 2 + 3 = 5. This relies on the four enumerators following one another.
int colorSpaceIndexOf(ZVColorSpace space)
{
    switch (space) {
    case kZVColorSpaceRGB:
        return 0;
    case kZVColorSpaceCMYK:
        return 1;
    case kZVColorSpace5Color:
    case kZVColorSpace6Color:
    case kZVColorSpace7Color:
    case kZVColorSpace8Color:
        return 2 + int(space) - int(kZVColorSpace5Color);
    default:
        return -1;
    }
}

QString refusalText(const char* text)
{
    return QCoreApplication::translate("HoleyCheckerModel", text);
}

// Takes the pointer by reference and nulls it, so a second call does nothing. count must be the
// length the array was made with.
void releaseColorArray(ZVColorRef*& colors, int count)
{
    if (colors)
        ZVReleaseChart(colors, unsigned(count));
    colors = nullptr;
}

} // namespace

const QString HoleyCheckerModel::kChartResource = QStringLiteral(":/text/mosaix24_spectral.cxf");

// Outside the gamut, L* 60 gives 1 and L* 20 gives 2; exactly 35 is still dark and gives 2. A
// colour whose coordinates cannot be read gets no mark.
int checkerGamutFlag(const GamutChecker& checker, ZVColorRef lab)
{
    if (!checker.isOutOfGamut(lab))
        return 0;
    double coordinates[3] = { 0, 0, 0 };
    KLStatus status = KL_FAILURE;
    ZVColorGetCoordinates(lab, coordinates, &status);
    if (status != KL_SUCCESS)
        return 0;
    // A lightness that is not a number counts as dark.
    return coordinates[0] > kDarkPatchLightness ? 1 : 2;
}

// The order matters: the resource must be registered before it is opened, and the spectra read
// before they are converted. If either step yields no colours, the display chart stays without a
// generator and chartPixmap() returns its kept pixmap.
HoleyCheckerModel::HoleyCheckerModel()
    : QObject(nullptr)
    , m_displayChart(new HoleyCheckerChart)
    , m_outputChart(new HoleyCheckerChart)
{
    initCheckerResources();
    loadChartResource();
    if (initDisplayColors())
        m_displayChart->createChart(m_displayColors, m_spectralColors.size());
}

HoleyCheckerModel::~HoleyCheckerModel()
{
    delete m_displayChart;
    delete m_outputChart;
    // The display colours are counted by the spectra, the Lab and output colours by m_patchCount.
    releaseColorArray(m_displayColors, m_spectralColors.size());
    releaseLabColors();
    releaseOutputColors();
    // The spectral colours are the stream's and go with it.
    if (m_chartStream)
        CxfWrapper::closeCxfStream(m_chartStream);
    releaseProfile();
}

// The stream stays open after reading, because the spectral colours belong to it; the destructor
// closes it. If it cannot be opened, the list stays empty and initDisplayColors() returns false.
void HoleyCheckerModel::loadChartResource()
{
    CxfWrapper* cxf = CxfWrapper::getInstance();
    m_chartStream = cxf->openCxfStream(kChartResource);
    if (!m_chartStream) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Error opening Holey Checker Color Chart resource: %1").arg(kChartResource));
        return;
    }
    m_spectralColors.clear();
    if (!cxf->readMeasurementColors(m_chartStream, m_spectralColors))
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Error reading Holey Checker Color Chart resource: %1").arg(kChartResource));
}

// Needs no printer profile, so once at construction is enough. It is all or nothing: one colour
// that fails drops the whole array.
bool HoleyCheckerModel::initDisplayColors()
{
    const int count = m_spectralColors.size();
    if (count == 0)
        return false;
    // The trailing parentheses set the entries to null, so an array given up halfway holds no
    // stray pointers when it is released.
    m_displayColors = new ZVColorRef[size_t(count)]();
    ZVColorSpaceDefinitionRef srgb = ZVCreate_sRGB_ColorSpaceDefinition();
    for (int i = 0; i < count; ++i) {
        KLStatus status = KL_FAILURE;
        m_displayColors[i] = ZVConvertColorWithColorSpaceDefinition(m_spectralColors[i], srgb, &status);
        if (!m_displayColors[i] || status != KL_SUCCESS) {
            mainLog()->error(VELQUOR_LOCATION, QStringLiteral("sRGB convert failed."));
            ZVColorSpaceDefinitionRelease(srgb);
            releaseColorArray(m_displayColors, count);
            return false;
        }
    }
    ZVColorSpaceDefinitionRelease(srgb);
    return true;
}

// Nulling both lets the next activation and the destructor call this again. updateGamutWarnings()
// takes a null path string to mean that there is no profile.
void HoleyCheckerModel::releaseProfile()
{
    ZVUniStringRelease(m_profilePathString);
    m_profilePathString = nullptr;
    ZVProfileRelease(m_profile);
    m_profile = nullptr;
}

// Has to run while m_patchCount is still the count this array was made with.
void HoleyCheckerModel::releaseLabColors()
{
    releaseColorArray(m_labColors, m_patchCount);
}

void HoleyCheckerModel::releaseOutputColors()
{
    releaseColorArray(m_outputColors, m_patchCount);
}

// An empty path or a missing file leaves the former profile with its colours and chart in place.
// Past those two checks the former profile is given up, and a later failure leaves
// colorSpaceIndex() at -1.
bool HoleyCheckerModel::setActiveProfile(const QString& path)
{
    // Set in advance as the reason for the exits that give none of their own; success clears it at
    // the end.
    m_refusal = refusalText("The profile cannot be read.");
    if (path.isEmpty()) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("%1: Empty profilePath.").arg(kSetActiveProfile));
        return false;
    }
    const QFileInfo info(path);
    if (!info.exists()) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("%1: Profile '%2' does not exist.").arg(kSetActiveProfile, path));
        m_refusal = refusalText("The profile does not exist.");
        return false;
    }
    // Stays -1 until the output chart is made, so slots called by the signal below do not see the
    // former profile's index.
    m_colorSpaceIndex = -1;
    releaseProfile();
    // The canonical path serves the gamut checker, the transform, the embedding and the title; the
    // engine string is made from the path as given.
    m_profilePath = WorkspaceUtilities::getCanonicalNativePath(info);
    m_profilePathString = wideEngineString(path);
    KLStatus status = KL_FAILURE;
    m_profile = ZVProfileFromPathCreate(m_profilePathString, &status);
    if (!m_profile || status != KL_SUCCESS) {
        ZVProfileRelease(m_profile);
        m_profile = nullptr;
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("%1: Could not get profile from '%2'.").arg(kSetActiveProfile, path));
        return false;
    }
    emit sgAnimateUpdate(kMosaixStep);
    m_gamutChecker.setActiveProfile(m_profilePath);

    // Asked before the conversions: a profile of another space has no chart to lay out, and the
    // reason the user reads is its space.
    status = KL_FAILURE;
    const ZVColorSpace space = ZVProfileGetColorSpace(m_profile, &status);
    // An unsupported colour space is not a reading error: it goes on to the index check, whose
    // refusal tells the user about the space.
    if (status != KL_SUCCESS && status != KL_COLORSPACE_NOTSUPPORTED) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("%1: Could not get color space from profile '%2'.").arg(kSetActiveProfile, path));
        return false;
    }
    const int index = colorSpaceIndexOf(space);
    if (index < 0) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("%1: Profile '%2' is for undefined color space %3.")
                .arg(kSetActiveProfile, path)
                .arg(int(space)));
        m_refusal = refusalText("The proof takes printer profiles of RGB, CMYK or CMYK with up to four extra inks; "
                                "this profile is of another colour space.");
        return false;
    }
    // Each step feeds the next, and the first failure skips the rest: spectra to Lab, Lab to
    // device colours, device colours to the chart.
    if (!initLabPatchesWithProfile() || !createChartFromSpectralWithProfile()
        || !m_outputChart->createChart(m_outputColors, m_patchCount)) {
        m_refusal = refusalText("The proof chart could not be made with this profile.");
        return false;
    }
    m_colorSpaceIndex = index;
    m_refusal.clear();
    return true;
}

// The caller provides room for nine doubles and may use them only after true. The missing tag has
// to be looked at before the general status check, which would refuse such a profile.
bool HoleyCheckerModel::getProfileChromaticAdaptation(double matrix[9])
{
    if (!m_profile) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("getProfileChromaticAdaptation(): No active profile."));
        return false;
    }
    KLStatus status = KL_FAILURE;
    ZVProfileGetChromaticAdaptation(m_profile, matrix, &status);
    // A profile without an adaptation tag was made for D50: nothing to adapt.
    if (status == KL_ICC_MISS_TAG) {
        const double identity[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
        std::copy(identity, identity + 9, matrix);
        return true;
    }
    if (status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("getProfileChromaticAdaptation(): Error %1.").arg(status));
        return false;
    }
    return true;
}

bool HoleyCheckerModel::initLabPatchesWithProfile()
{
    // A missing profile is just logged here; getProfileChromaticAdaptation() then returns false
    // for it and ends the method.
    if (!m_profile)
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("%1: No active profile.").arg(kInitLab));
    KLStatus status = KL_FAILURE;
    ZVIlluminantRef d50 = ZVIlluminantCreateForStandard(kZVIlluminantD50, &status);
    if (!d50 || status != KL_SUCCESS) {
        ZVIlluminantRelease(d50);
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("%1: Error %2 creating D50 illuminant.").arg(kInitLab).arg(status));
        return false;
    }
    double adaptation[9];
    if (!getProfileChromaticAdaptation(adaptation)) {
        ZVIlluminantRelease(d50);
        return false;
    }
    // The former Lab colours go only now, so that a failure with the illuminant or the adaptation
    // keeps them.
    releaseLabColors();
    m_labColors = ZVConvertSpectralToLabWithChromaticAdaption(
        m_spectralColors.constData(), unsigned(m_spectralColors.size()), d50, adaptation, &status);
    ZVIlluminantRelease(d50);
    if (!m_labColors || status != KL_SUCCESS) {
        // Counted by the spectra, as m_patchCount still holds the former count here. It keeps that
        // value on failure, because the output colours still depend on it.
        releaseColorArray(m_labColors, m_spectralColors.size());
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("%1: Error %2 converting spectral data to L*a*b* colors.").arg(kInitLab).arg(status));
        return false;
    }
    // The output list still has the count of the colours it was made with.
    releaseOutputColors();
    m_patchCount = m_spectralColors.size();
    return true;
}

// Needs the Lab colours and m_patchCount of a successful initLabPatchesWithProfile(). It fills
// m_outputColors completely or leaves it null when a colour fails.
bool HoleyCheckerModel::createChartFromSpectralWithProfile()
{
    if (!m_profile) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("createChartFromSpectralWithProfile(): Active profile is not set."));
        return false;
    }
    const QString labPath = ProfilesDirectory::instance()->labProfilePath();
    KLStatus status = KL_FAILURE;
    ZVUniStringRef labString = wideEngineString(labPath);
    ZVProfileRef lab = ZVProfileFromPathCreate(labString, &status);
    ZVUniStringRelease(labString);
    // The Lab profile is opened just to learn whether it can be read, as the transform takes it by
    // path. After the release, the check below looks at the pointer's value and no longer uses the
    // object.
    ZVProfileRelease(lab);
    if (!lab || status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("createChartFromSpectralWithProfile(): Error %1 reading L*a*b* profile.").arg(status));
        return false;
    }
    ZVTransformRef transform = ZVTransformCreateHandleFromTwoProfiles(
        labPath.toUtf8().constData(), m_profilePath.toUtf8().constData(), 3, &status);
    if (!transform || status != KL_SUCCESS) {
        ZVTransformRelease(transform);
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("createChartFromSpectralWithProfile(): Error %1 creating transform object.").arg(status));
        return false;
    }
    releaseOutputColors();
    // At least one entry, so the array has a null first entry to point at even with no patches.
    m_outputColors = new ZVColorRef[size_t(qMax(1, m_patchCount))]();
    for (int i = 0; i < m_patchCount; ++i) {
        m_outputColors[i] = ZVTransformDoTransform(transform, m_labColors[i], &status);
        if (!m_outputColors[i] || status != KL_SUCCESS) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral(
                    "createChartFromSpectralWithProfile(): Error %1 transforming L*a*b* color to output colorspace.")
                    .arg(status));
            ZVTransformRelease(transform);
            // Releases the colours made so far; the entries not reached are still null.
            releaseOutputColors();
            return false;
        }
    }
    ZVTransformRelease(transform);
    return true;
}

QString HoleyCheckerModel::colorSpaceName() const
{
    if (!m_profile)
        return QString();
    KLStatus status = KL_FAILURE;
    const ZVColorSpace space = ZVProfileGetColorSpace(m_profile, &status);
    // Stricter than setActiveProfile(): an unsupported colour space gives an empty name here as
    // well.
    return status == KL_SUCCESS ? KaleonSDKWrapper::instance()->colorSpaceName(space) : QString();
}

QPixmap HoleyCheckerModel::chartPixmap(int width, int height)
{
    // The sheet in tenths of a millimetre: whole centimetres would give A5 in landscape a box too
    // wide for its height, and the page would be cut at its right edge.
    const QSizeF paper = m_displayChart->paperSize();
    // Times 100 turns centimetres into tenths of a millimetre: A5 in landscape, 21.0 x 14.8, goes
    // in as 2100 to 1480, about 1.42 times as wide as high.
    const QSize fitted
        = Utilities::fitToAspectRatio(width, height, qRound(paper.width() * 100), qRound(paper.height() * 100));
    return m_displayChart->chartPixmap(fitted);
}

QPixmap HoleyCheckerModel::chartPixmap()
{
    // Renders at the size last fitted. After a change of paper that is still the old sheet's
    // shape, until the overload with a box is called.
    return m_displayChart->chartPixmap();
}

// setActiveProfile() does not call this, and the display chart keeps its generator through a
// change of profile, so its marks stay those of the last call until this runs again.
void HoleyCheckerModel::updateGamutWarnings(bool show)
{
    if (!m_profilePathString)
        return;
    // Stays empty when marks are not wanted or there are no Lab colours, which clears the marks on
    // both charts.
    QVector<int> flags;
    if (show && m_labColors)
        for (int i = 0; i < m_patchCount; ++i)
            flags.append(checkerGamutFlag(m_gamutChecker, m_labColors[i]));
    // One list fits both charts, as both are made from the same spectra in the same order.
    m_displayChart->setGamutWarnings(flags);
    m_outputChart->setGamutWarnings(flags);
}

// Writes the image first and then embeds the profile into that same file. When the second part
// fails, the image without its profile stays at path, so the result has to be checked before the
// file is used.
bool HoleyCheckerModel::saveChartImage(const QString& path, int format)
{
    if (!m_outputChart->saveChartFiles(path, format))
        return false;
    // The embedding takes the profile by path, and the file may have been removed since it was
    // activated.
    if (!QFileInfo::exists(m_profilePath)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("The proof's profile is gone: %1").arg(m_profilePath));
        return false;
    }
    ZVUniStringRef image = wideEngineString(path);
    ZVUniStringRef profile = wideEngineString(m_profilePath);
    KLStatus status = KL_FAILURE;
    ZVImageEmbedProfile(image, profile, image, &status);
    ZVUniStringRelease(image);
    ZVUniStringRelease(profile);
    if (status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Failed to embed the profile: %1 into %2. Error Code: %3")
                .arg(m_profilePath, path)
                .arg(status));
        return false;
    }
    return true;
}

int HoleyCheckerModel::printTestChart(const QString& imagePath)
{
    const QString context = QStringLiteral("HoleyCheckerModel::printTestChart()");
    if (!m_profile) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("%1: No active profile.").arg(context));
        return -1;
    }
    KLStatus status = KL_FAILURE;
    const ZVColorSpace space = ZVProfileGetColorSpace(m_profile, &status);
    // Any status but success ends the print here, before the dialog is opened.
    if (status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("%1: Error getting profile color space.").arg(context));
        return -1;
    }
    // The chart is made for the sheet the dialog chose, inside its printable margins, so that it is
    // printed whole on it.
    const auto pagesFor = [this, imagePath](const QPageLayout& paper) {
        // fullRect() already follows the orientation, so a landscape sheet arrives wider than
        // high, which is how applyPaper() recognises it. A4 upright comes as 210 x 297 mm and goes
        // on as 21.0 x 29.7 cm.
        const QSizeF sheet = paper.fullRect(QPageLayout::Millimeter).size() / 10.0;
        const QMarginsF margins = paper.margins(QPageLayout::Millimeter) / 10.0;
        // The layout has to come before the saving, so that the file shows the chart on the chosen
        // sheet. An empty list tells the print object that there is no page. The paper goes to
        // both charts, so the preview follows the dialog too.
        if (!setPaper(sheet, margins) || !saveChartImage(imagePath, 0))
            return QStringList();
        return QStringList { imagePath };
    };
    return m_outputChart->printChart(pagesFor, int(space), chartTitle());
}

bool HoleyCheckerModel::setPaperSize(const QSizeF& centimetres)
{
    // The output chart is asked first; when it refuses, the preview chart is not touched. Before a
    // profile is active it has no generator and just remembers the size.
    return m_outputChart->setPaperSize(centimetres) && m_displayChart->setPaperSize(centimetres);
}

bool HoleyCheckerModel::setPaper(const QSizeF& centimetres, const QMarginsF& margins)
{
    return m_outputChart->setPaper(centimetres, margins) && m_displayChart->setPaper(centimetres, margins);
}

QMarginsF HoleyCheckerModel::margins() const
{
    return m_outputChart->margins();
}

QSizeF HoleyCheckerModel::paperSize() const
{
    return m_outputChart->paperSize();
}

QString HoleyCheckerModel::chartTitle() const
{
    // Drops only the last suffix: a profile named Press.v2.icc gives Mosaix Chart Press.v2. Before
    // a profile was chosen the path is empty and the plain title is used.
    const QString profile = QFileInfo(m_profilePath).completeBaseName();
    return profile.isEmpty() ? QCoreApplication::translate("HoleyCheckerModel", "Mosaix Chart")
                             : QCoreApplication::translate("HoleyCheckerModel", "Mosaix Chart %1").arg(profile);
}
