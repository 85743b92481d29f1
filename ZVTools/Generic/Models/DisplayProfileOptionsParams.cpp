// The record as the engine's display-profile parameters, and the record's display-profile object.
#include "DisplayProfileOptionsInfo.h"

#include "Customization.h"
#include "Exception.h"
#include "Kaleon/KLString.h"
#include "Logger.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

void check(KLStatus status, const char* call)
{
    if (status != KL_SUCCESS)
        throw Exception(QStringLiteral("%1() failed, status = %2.").arg(QLatin1String(call)).arg(status));
}

// The program's own entry in every profile's metadata; the same one the engine wrapper adds.
void attachVelquorMetadata(ZVNameValueMapRef map, KLStatus& status)
{
    ZVUniStringRef key = ZVUniStringCreate("CreatorApp");
    ZVUniStringRef value = ZVUniStringCreate("Velquor");
    status = key && value ? KL_SUCCESS : KL_MEM_ALLOC_ERROR;
    if (status == KL_SUCCESS)
        ZVNameValueMapAddValue(map, key, value, &status);
    ZVUniStringRelease(key);
    ZVUniStringRelease(value);
}

// Releases the metadata map however step 6 ends.
struct MapGuard {
    ZVNameValueMapRef map = nullptr;
    ~MapGuard()
    {
        if (map)
            ZVNameValueMapRelease(map);
    }
};

int adaptationCode(int key)
{
    switch (key) {
    case 0:
        return 2;
    case 1:
        return 5;
    case 2:
        return 3;
    case 3:
        return 4;
    default:
        return -1;
    }
}

} // namespace

void DisplayProfileOptionsInfo::buildParams(ZVProfileDisplayParamsRef params, int workflowType) const
{
    KLStatus status = KL_SUCCESS;
    const double contrast = contrastRatioType != NativeContrast ? double(contrastRatio) : 0.0;
    ZVProfileDisplayParamsSetContrastRatio(params, contrast, &status);
    check(status, "ZVProfileDisplayParamsSetContrastRatio");

    double black = 0.0;
    if (contrastRatioType == MeasuredBlackPoint)
        black = measuredBlackLuminance;
    else if (contrastRatioType == CustomBlackPoint)
        black = customBlackLuminance;
    ZVProfileDisplayParamsSetBlackLuminance(params, black, &status);
    check(status, "ZVProfileDisplayParamsSetBlackLuminance");

    static const int kGridPoints[3] = { 4, 5, 7 };
    const bool knownSize = patchSetSize >= 0 && patchSetSize <= 2;
    ZVProfileDisplayParamsSetNumIterativeGridPoints(params, knownSize ? kGridPoints[patchSetSize] : 0, &status);
    check(status, "ZVProfileDisplayParamsSetNumIterativeGridPoints");
    ZVProfileDisplayParamsSetNumInitialPatchSet(params, knownSize ? 8 * patchSetSize + 11 : 0, &status);
    check(status, "ZVProfileDisplayParamsSetNumInitialPatchSet");

    {
        MapGuard metadata;
        metadata.map = ZVNameValueMapCreate(&status);
        if (!metadata.map && status == KL_SUCCESS)
            status = KL_MEM_ALLOC_ERROR;
        check(status, "ZVNameValueMapCreate");
        attachVelquorMetadata(metadata.map, status);
        check(status, "attachVelquorMetadata");
        int attached = KL_SUCCESS;
        attachDisplayProfileMetaData(metadata.map, workflowType, attached);
        check(attached, "attachDisplayProfileMetaData");
        ZVProfileDisplayParamsSetDictTagMap(params, metadata.map, &status);
        check(status, "ZVProfileDisplayParamsSetDictTagMap");
        ZVProfileDisplayParamsSetWrite_mmod_Tag(params, 1, &status);
        check(status, "ZVProfileDisplayParamsSetWrite_mmod_Tag");
        unsigned int mmod[4] = { 0, 0, 0, 0 };
        ZVGet_mmod_TagInfo(m_displayId, &mmod[0], &mmod[1], &mmod[2], &mmod[3], &status);
        check(status, "ZVGet_mmod_TagInfo");
        ZVProfileDisplayParamsSet_mmod_TagInfo(params, mmod[0], mmod[1], mmod[2], mmod[3], &status);
        check(status, "ZVProfileDisplayParamsSet_mmod_TagInfo");
    }

    ZVProfileDisplayParamsSetProfileVersion(params, profileVersion != 0 ? 4 : 2, &status);
    check(status, "ZVProfileDisplayParamsSetProfileVersion");
    ZVProfileDisplayParamsSetChromaticAdaptation(params, adaptationCode(chromaticAdaptation), &status);
    check(status, "ZVProfileDisplayParamsSetChromaticAdaptation");
    ZVProfileDisplayParamsSetProfileType(params, profileType == 0 || profileType == 1 ? profileType : -1, &status);
    check(status, "ZVProfileDisplayParamsSetProfileType");
    const bool projector = workflowType == 2 || workflowType == 4;
    ZVProfileDisplayParamsSetDisplayType(params, projector ? 0 : 1, &status);
    check(status, "ZVProfileDisplayParamsSetDisplayType");
}

ZVProfileDisplayParamsRef DisplayProfileOptionsInfo::createProfileDisplayParams(int workflowType) const
{
    ZVProfileDisplayParamsRef params = nullptr;
    try {
        KLStatus status = KL_SUCCESS;
        params = ZVProfileDisplayParamsCreate(&status);
        if (!params && status == KL_SUCCESS)
            status = KL_MEM_ALLOC_ERROR;
        check(status, "ZVProfileDisplayParamsCreate");
        buildParams(params, workflowType);
        if (!writeCustomAttributes(params)) {
            ZVProfileDisplayParamsRelease(params);
            return nullptr;
        }
        return params;
    } catch (const Exception& e) {
        displayLog()->error(VELQUOR_LOCATION, e.text());
    } catch (const std::exception& e) {
        displayLog()->error(VELQUOR_LOCATION, QString::fromUtf8(e.what()));
    }
    if (params)
        ZVProfileDisplayParamsRelease(params);
    return nullptr;
}

ZVDisplayProfileObjectRef DisplayProfileOptionsInfo::updateProfileObject(int workflowType)
{
    ZVProfileDisplayParamsRef params = createProfileDisplayParams(workflowType);
    if (m_profileObject) {
        if (!params)
            displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Bad Parameters."));
        else
            ZVDisplayProfileObjectModifyParameters(m_profileObject, params);
    } else if (!params) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Cannot init display profile object with NULL params reference."));
    } else {
        KLStatus status = KL_FAILURE;
        ZVDisplayProfileObjectRef object = ZVDisplayProfileObjectRefCreate(params, &status);
        if (!object || status != KL_SUCCESS) {
            if (object)
                ZVDisplayProfileObjectRefRelease(object);
            displayLog()->error(
                VELQUOR_LOCATION, QStringLiteral("Failed to init display profile object. Error Code: %1").arg(status));
        } else {
            m_profileObject = object;
        }
    }
    if (params)
        ZVProfileDisplayParamsRelease(params);
    return m_profileObject;
}
