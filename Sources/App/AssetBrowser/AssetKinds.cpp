/*
 * Tells from the end of a file name which kind of asset a drag announces and which icon it shows.
 * Both questions go the same way: ICC profiles first, then the shared table, then ".mxf" and
 * ".rxf", which are handled by hand because their kind depends on the workflow. Only the kind
 * looks at the workflow and the profile class; the icon depends on the name alone. Nothing is kept
 * between calls, and no file is opened here.
 */
#include "AssetKinds.h"

#include "AssetsModel.h"

namespace {

bool endsWith(const QString& name, const char* extension)
{
    return name.endsWith(QLatin1String(extension), Qt::CaseInsensitive);
}

// One row serves both lookups, so a new plain extension needs a single entry. The dot belongs to
// the extension: "a.cmxf" ends in "cmxf" and therefore does not match ".mxf".
struct Kind {
    const char* extension;
    AssetType type;
    const char* icon;
};

// Longer extensions first, so ".cmxf" is not taken for ".mxf" or ".lsxf" for ".sxf".
const Kind plainKinds[] = {
    { ".cmxf", eAssetMeasurement, ":/DragIcons/MXF-Icon-32x32.png" },
    { ".rmxf", eAssetMeasurement, ":/DragIcons/MXF-Icon-32x32.png" },
    { ".dmxf", eAssetDisplayMeasurement, ":/DragIcons/DMXF-Icon-32x32.png" },
    { ".pmxf", eAssetDisplayMeasurement, ":/DragIcons/PMXF-Icon-32x32.png" },
    { ".lsxf", eAssetDeviceLinkSettings, ":/DragIcons/SXF-Icon-32x32.png" },
    { ".dpxf", eAssetDisplayProfileOptions, ":/DragIcons/DPXF-Icon-32x32.png" },
    { ".ppxf", eAssetDisplayProfileOptions, ":/DragIcons/PPSF-Icon-32x32.png" },
    { ".dpsf", eAssetDisplayProfileSettings, ":/DragIcons/DPSF-Icon-32x32.png" },
    { ".ppsf", eAssetDisplayProfileSettings, ":/DragIcons/PPSF-Icon-32x32.png" },
    { ".dptf", eAssetDisplayPatchSet, ":/DragIcons/PXF-Icon-32x32.png" },
    { ".pwxf", eAssetWorkflowOrProfile, ":/DragIcons/PWXF-Icon-32x32.png" },
    { ".dwxf", eAssetWorkflowOrProfile, ":/DragIcons/DWXF-Icon-32x32.png" },
    { ".pjxf", eAssetWorkflowOrProfile, ":/DragIcons/PJXF-Icon-32x32.png" },
    { ".cwxf", eAssetWorkflowOrProfile, ":/DragIcons/MXF-Icon-32x32.png" },
    { ".rwxf", eAssetWorkflowOrProfile, ":/DragIcons/MXF-Icon-32x32.png" },
    { ".pxf", eAssetPatchSet, ":/DragIcons/PXF-Icon-32x32.png" },
    { ".txf", eAssetTestChart, ":/DragIcons/TXF-Icon-32x32.png" },
    { ".oxf", eAssetOpticalBrightener, ":/DragIcons/OXF-Icon-32x32.png" },
    { ".sxf", eAssetProfileSettings, ":/DragIcons/SXF-Icon-32x32.png" },
    { ".lxf", eAssetLighting, ":/DragIcons/LXF-Icon-32x32.png" },
};

} // namespace

namespace AssetKinds {

bool isIccProfilePath(const QString& path)
{
    return endsWith(path, ".icc") || endsWith(path, ".icm");
}

std::optional<AssetType> dragAssetType(const QString& fileName, int workflowType, int profileClass)
{
    if (isIccProfilePath(fileName)) {
        if (workflowType != eWorkflowDeviceLinkProfile)
            return eAssetWorkflowOrProfile;
        // Tests the two low bits, so 1, 2 and 3 are sources. Classes such as 4, 64 or 128 have
        // both bits clear and reach the range test below; 256 passes both tests, and 0 ends at
        // nullopt.
        if (profileClass & 0x3)
            return eAssetSourceProfile;
        if (profileClass >= 4 && profileClass <= 128)
            return eAssetSourceOrDestinationProfile;
        if (profileClass == 256)
            return eAssetDeviceLinkProfile;
        return std::nullopt;
    }
    // Before ".mxf": the other measurement extensions end in "mxf" as well.
    for (const Kind& kind : plainKinds) {
        if (endsWith(fileName, kind.extension))
            return kind.type;
    }
    if (endsWith(fileName, ".mxf")) {
        // The same file is a reference or an ordinary measurement depending on the workflow. The
        // list is searched for the name as passed in, so fileName must have the form the model
        // lists.
        if (workflowType == eWorkflowPrinterQA && AssetsModel::getReferenceMeasurements().contains(fileName))
            return eAssetQAReference;
        return eAssetMeasurement;
    }
    if (endsWith(fileName, ".rxf") && workflowType == eWorkflowPrinterProfileLinearization)
        return eAssetLinearization;
    return std::nullopt;
}

// The workflow is not asked, so "lin.rxf" gets its icon here in any workflow, while
// dragAssetType() gives it a kind in the linearization workflow only.
QString dragIconPath(const QString& fileName)
{
    if (isIccProfilePath(fileName))
        return QStringLiteral(":/DragIcons/ICC_Profile-Icon-32x32.png");
    for (const Kind& kind : plainKinds) {
        if (endsWith(fileName, kind.extension))
            return QString::fromLatin1(kind.icon);
    }
    if (endsWith(fileName, ".mxf"))
        return QStringLiteral(":/DragIcons/MXF-Icon-32x32.png");
    if (endsWith(fileName, ".rxf"))
        return QStringLiteral(":/DragIcons/RXF-Icon-32x32.png");
    return QString();
}

} // namespace AssetKinds
