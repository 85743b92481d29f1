// The engine's reader of the CxF3 text a profile carries: the input is the raw 'ZVcx' tag of an
// otherwise valid profile, read by path and through a stream over the profile's document.
#include <lcms2.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    if (!profile)
        return 0;
    cmsWriteRawTag(profile, cmsTagSignature(KL_CXF_TAG_SIGNATURE), data, cmsUInt32Number(size));
    static const std::string folder = VelquorFuzz::scratchFolder("kl_cxf3_tag");
    std::string file = folder + "/profile-XXXXXX";
    char* path = file.data();
    const int fd = mkstemp(path);
    if (fd < 0) {
        cmsCloseProfile(profile);
        return 0;
    }
    close(fd);
    const bool saved = cmsSaveProfileToFile(profile, path);
    cmsCloseProfile(profile);
    if (saved) {
        KLStatus status = KL_SUCCESS;
        ZVUniStringRef enginePath = ZVUniStringCreate(path);
        ZVUniStringRelease(ZVProfileGetCxfDataBuffer(enginePath, &status));
        if (ZVStreamHandle stream = ZVCxf3ProfileOpenStream(enginePath, &status)) {
            ZVUniStringRef c = nullptr, a = nullptr, v = nullptr;
            if (ZVCxf3ProfileGetVersionInfo(stream, &c, &a, &v, &status)) {
                ZVUniStringRelease(c);
                ZVUniStringRelease(a);
                ZVUniStringRelease(v);
            }
            const char* text = nullptr;
            ZVCxf3ProfileGetCxfData(stream, &text, &status);
            ZVCxf3CloseStream(stream, &status);
        }
        ZVUniStringRelease(enginePath);
    }
    unlink(path);
    return 0;
}
