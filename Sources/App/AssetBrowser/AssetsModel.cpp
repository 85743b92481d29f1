/*
 * Maps each asset kind to a workspace folder and a file ending, and reads that folder through the
 * single helper listFolder. Most listings come from four macros, which differ in where the colour
 * space is taken from: the caller, the current workflow, a fixed value, or nowhere. The
 * hand-written listings at the end cover folders that depend on a workflow type or a grid size.
 * The results are bare names, so a caller has to work out the folder again; for profiles
 * getProfileFolder does that from the cache, which has to be filled before it is asked.
 */
#include "AssetsModel.h"

#include <QDir>

#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"

namespace {

using WU = WorkspaceUtilities;

// Asked again on each call, so a listing follows a change of the workflow's colour space without
// being told of it.
TestChartColorSpace currentColorSpace()
{
    return TestChartColorSpace(WorkflowModel::getCurrentColorSpace());
}

// The same value 1 starts the loop in getCmykPrinterWorkflows. Listings built with it ignore the
// current workflow's colour space.
constexpr TestChartColorSpace cmyk = TestChartColorSpace(1);

// An empty extension lists every plain file.
QStringList listFolder(const QString& folder, const QString& extension)
{
    // QDir takes an empty path as the working directory, so without this test a kind that has no
    // folder would list unrelated files.
    if (folder.isEmpty())
        return QStringList();
    QDir dir(folder);
    // The ending brings its own dot: "*.mxf" takes scan.mxf but not scan.cmxf. QDir matches name
    // filters without regard to case by default, so SCAN.MXF is listed too.
    if (!extension.isEmpty())
        dir.setNameFilters(QStringList { QLatin1Char('*') + extension });
    // No sort order is passed, so QDir's default holds: by name, ignoring case. A folder that does
    // not exist gives an empty list.
    return dir.entryList(QDir::Files);
}

} // namespace

// The model gets no QObject parent, so whoever creates it must also see to its deletion.
AssetsModel::AssetsModel(CxfWrapper* cxfWrapper)
    : QObject(nullptr)
    , m_cxfWrapper(cxfWrapper)
{
}

AssetsModel::~AssetsModel() = default;

// Searches the values instead of looking up the key, because the key has lost case and extension:
// "Paper.icc" and "paper.icm" would both become "paper". The comparison is exact, so a name in
// other case finds nothing.
QString AssetsModel::getProfileFolder(const QString& fileName) const
{
    for (auto it = profileCache.cbegin(); it != profileCache.cend(); ++it) {
        // path() has no closing separator. It is added here because callers such as planDrag join
        // folder and name directly.
        if (it.value().fileName() == fileName)
            return it.value().path() + QDir::separator();
    }
    return QString();
}

// Defines two overloads: the one without an argument passes the current colour space to the other,
// so both read the same folder kind with the same ending.
#define VELQUOR_LISTING_CS(name, getter, extension)                                                                    \
    QStringList AssetsModel::name()                                                                                    \
    {                                                                                                                  \
        return name(currentColorSpace());                                                                              \
    }                                                                                                                  \
    QStringList AssetsModel::name(TestChartColorSpace colorSpace)                                                      \
    {                                                                                                                  \
        return listFolder(WU::getter(colorSpace), QStringLiteral(extension));                                          \
    }

// The colour space is pasted in as an expression. With currentColorSpace() it is therefore
// evaluated on each call, not once at start-up.
#define VELQUOR_LISTING_FIXED(name, getter, colorSpace, extension)                                                     \
    QStringList AssetsModel::name()                                                                                    \
    {                                                                                                                  \
        return listFolder(WU::getter(colorSpace), QStringLiteral(extension));                                          \
    }

// Defines just the overload with an argument, so the caller has to name the colour space.
#define VELQUOR_LISTING_GIVEN(name, getter, extension)                                                                 \
    QStringList AssetsModel::name(TestChartColorSpace colorSpace)                                                      \
    {                                                                                                                  \
        return listFolder(WU::getter(colorSpace), QStringLiteral(extension));                                          \
    }

// For kinds whose folder does not depend on a colour space.
#define VELQUOR_LISTING_FLAT(name, getter, extension)                                                                  \
    QStringList AssetsModel::name()                                                                                    \
    {                                                                                                                  \
        return listFolder(WU::getter(), QStringLiteral(extension));                                                    \
    }

// Each line defines the listing declared under the same name in the header. The first makes
// getPatchSets read the folder from WU::getPatchSetsFolder with the filter "*.pxf". An ending of
// "" switches the filter off. The ending must be a string literal, since QStringLiteral is applied
// to it.
VELQUOR_LISTING_CS(getPatchSets, getPatchSetsFolder, ".pxf")
VELQUOR_LISTING_CS(getOptimizationPatchSets, getOptimizationPatchSetsFolder, ".pxf")
VELQUOR_LISTING_FIXED(getControlPatches, getControlPatchesFolder, currentColorSpace(), ".pxf")
VELQUOR_LISTING_FIXED(getLinearizationPatchSets, getLinearizationPatchSetsFolder, currentColorSpace(), ".pxf")
VELQUOR_LISTING_CS(getTestCharts, getTestChartsFolder, ".txf")
VELQUOR_LISTING_CS(getOptimizationTestCharts, getOptimizationTestChartsFolder, ".txf")
VELQUOR_LISTING_FIXED(getLinearizationTestCharts, getLinearizationTestChartsFolder, currentColorSpace(), ".txf")
VELQUOR_LISTING_FIXED(getWedgeLayouts, getWedgeLayoutsFolder, currentColorSpace(), ".txf")
VELQUOR_LISTING_CS(getMeasurements, getMeasurementsFolder, ".mxf")
VELQUOR_LISTING_CS(getOptimizationMeasurements, getOptimizationMeasurementsFolder, ".mxf")
VELQUOR_LISTING_GIVEN(getQAMeasurements, getQAMeasurementsFolder, ".mxf")
VELQUOR_LISTING_FIXED(getReferenceMeasurements, getReferenceMeasurementsFolder, cmyk, ".mxf")
VELQUOR_LISTING_FIXED(getLinearizationMeasurements, getLinearizationMeasurementsFolder, cmyk, ".mxf")
VELQUOR_LISTING_FIXED(getLinearizationResults, getLinearizationResultsFolder, cmyk, ".rxf")
VELQUOR_LISTING_FIXED(getOBCParameters, getOBCParametersFolder, currentColorSpace(), ".oxf")
VELQUOR_LISTING_FIXED(getProfileSettings, getProfileSettingsFolder, currentColorSpace(), ".sxf")
VELQUOR_LISTING_FIXED(getQAReports, getQAReportsFolder, currentColorSpace(), "")
VELQUOR_LISTING_FLAT(getLightingParameters, getLightingParametersFolder, ".lxf")
VELQUOR_LISTING_GIVEN(getMeasureChartMeasurements, getMeasureChartMeasurementsFolder, ".cmxf")
VELQUOR_LISTING_GIVEN(getMeasureChartWorkflows, getMeasureChartWorkflowsFolder, ".cwxf")
VELQUOR_LISTING_GIVEN(getMeasureReferenceMeasurements, getMeasureReferenceMeasurementsFolder, ".rmxf")
VELQUOR_LISTING_GIVEN(getMeasureReferenceWorkflows, getMeasureReferenceWorkflowsFolder, ".rwxf")
VELQUOR_LISTING_FIXED(getPrinterQAWorkflows, getPrinterQAWorkflowsFolder, cmyk, ".pwxf")
VELQUOR_LISTING_FLAT(getDeviceLinkWorkflows, getDeviceLinkProfilingWorkflowsFolder, ".lwxf")
VELQUOR_LISTING_FLAT(getDeviceLinkSettings, getDeviceLinkProfileSettingsFolder, ".lsxf")
VELQUOR_LISTING_FLAT(getDisplayProfileOptions, getDisplayProfileOptionsFolder, ".dpxf")
VELQUOR_LISTING_FLAT(getDisplayProfileSettings, getDisplayProfileSettingsFolder, ".dpsf")
VELQUOR_LISTING_FLAT(getDisplayPatchSets, getDisplayPatchSetsFolder, ".dptf")
VELQUOR_LISTING_FLAT(getDisplayMeasurements, getDisplayMeasurementsFolder, ".dmxf")
VELQUOR_LISTING_FLAT(getDisplayQAReferenceMeasurements, getDisplayQAReferenceMeasurementsFolder, ".mxf")
VELQUOR_LISTING_FLAT(getDisplayWorkflows, getDisplayWorkflowsFolder, ".dwxf")
VELQUOR_LISTING_FLAT(getDisplayQAWorkflows, getDisplayQAWorkflowsFolder, "")
VELQUOR_LISTING_FLAT(getProjectorProfileOptions, getProjectorProfileOptionsFolder, ".ppxf")
VELQUOR_LISTING_FLAT(getProjectorProfileSettings, getProjectorProfileSettingsFolder, ".ppsf")
VELQUOR_LISTING_FLAT(getProjectorMeasurements, getProjectorMeasurementsFolder, ".pmxf")
VELQUOR_LISTING_FLAT(getProjectorWorkflows, getProjectorWorkflowsFolder, ".pjxf")

QStringList AssetsModel::getPrinterWorkflows(eWorkflowType type, TestChartColorSpace colorSpace)
{
    // If no folder comes back for the type, listFolder turns that into an empty list.
    return listFolder(WU::getPrinterWorkflowsFolder(type, colorSpace), QStringLiteral(".pwxf"));
}

QStringList AssetsModel::getCmykPrinterWorkflows(eWorkflowType type)
{
    QStringList names;
    // The bounds include both ends, so five folders are read. Each part is sorted in itself but
    // the joined list is not, and a name found in two folders appears twice.
    for (int colorSpace = 1; colorSpace <= 5; ++colorSpace)
        names += getPrinterWorkflows(type, TestChartColorSpace(colorSpace));
    return names;
}

QStringList AssetsModel::getUniformityMeasurements()
{
    return listUniformityMeasurementFiles(WU::getDisplayUniformityMeasurementsFolder());
}

QStringList AssetsModel::getGridUniformityMeasurements(int gridSize)
{
    // The path returned for the grid size is used as the folder to list, not as a single file.
    return listUniformityMeasurementFiles(WU::getUniformityMeasurementFilePath(gridSize));
}

// Takes the folder from the caller, so both uniformity listings share one ending.
QStringList AssetsModel::listUniformityMeasurementFiles(const QString& folder)
{
    return listFolder(folder, QStringLiteral(".duxf"));
}
