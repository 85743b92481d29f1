// The printer optimiser's reader of a source profile's embedded document: the input is the raw
// 'ZVcx' tag of an otherwise valid CMYK printer profile, which ZVProfileCreateOptimizedAdv reads
// for the source's parameters and for the measurement set it merges ("M2_Measurement").
#include <lcms2.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Kaleon/Kaleon.h"

namespace {

// A small printer of our own: Lab of a multiplicative mix of four inks, device values 0..1.
cmsCIELab mixLab(const double device[4])
{
    static const double solids[4][3]
        = { { 0.15, 0.25, 0.7 }, { 0.6, 0.2, 0.35 }, { 0.8, 0.85, 0.1 }, { 0.03, 0.03, 0.03 } };
    double xyz[3] = { 0.96, 1.0, 0.82 };
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 3; ++j)
            xyz[j] *= 1 - device[k] + device[k] * solids[k][j];
    const cmsCIEXYZ in { xyz[0], xyz[1], xyz[2] };
    cmsCIELab lab;
    cmsXYZ2Lab(cmsD50_XYZ(), &lab, &in);
    return lab;
}

// Its chart: three levels per ink.
struct Chart {
    std::vector<ZVColorRef> targets, measured;
    Chart() = default;
    Chart(const Chart&) = delete;
    Chart& operator=(const Chart&) = delete;
    Chart(Chart&&) = default;
    ~Chart()
    {
        for (ZVColorRef c : targets)
            ZVColorRelease(c);
        for (ZVColorRef c : measured)
            ZVColorRelease(c);
    }
};

const Chart& chart()
{
    static const Chart made = []() {
        Chart c;
        KLStatus st = KL_SUCCESS;
        for (int i = 0; i < 81; ++i) {
            double device[4], unit[4];
            for (int k = 0, rest = i; k < 4; ++k, rest /= 3) {
                device[k] = 50.0 * (rest % 3);
                unit[k] = device[k] / 100.0;
            }
            const cmsCIELab lab = mixLab(unit);
            const double l[3] = { lab.L, lab.a, lab.b };
            c.targets.push_back(ZVColorCreate(device, 4, kZVColorSpaceCMYK, nullptr, &st));
            c.measured.push_back(ZVColorCreate(l, 3, kZVColorSpaceLab, nullptr, &st));
        }
        return c;
    }();
    return made;
}

ZVProfilePrinterParamsRef smallParams(ZVColorSpace space)
{
    KLStatus st = KL_SUCCESS;
    ZVProfilePrinterParamsRef params = ZVProfilePrinterParamsCreate(&st);
    ZVProfilePrinterParamsSetColorSpace(params, space, &st);
    ZVProfilePrinterParamsSetTableSizeAToBWithEnum(params, 1, kZVColorSpaceCMYK, &st);
    ZVProfilePrinterParamsSetTableSizeBToAWithEnum(params, 1, &st);
    return params;
}

int sampleMix(const cmsUInt16Number in[], cmsUInt16Number out[], void*)
{
    double device[4];
    for (int k = 0; k < 4; ++k)
        device[k] = in[k] / 65535.0;
    const cmsCIELab lab = mixLab(device);
    cmsFloat2LabEncoded(out, &lab);
    return 1;
}

// Enough of an inverse for a complete profile; the optimiser reads only the device-to-Lab side.
int sampleInverse(const cmsUInt16Number in[], cmsUInt16Number out[], void*)
{
    out[0] = out[1] = out[2] = 0;
    out[3] = cmsUInt16Number(65535 - in[0]);
    return 1;
}

bool addTable(
    cmsHPROFILE profile, cmsTagSignature tag, int points, cmsUInt32Number in, cmsUInt32Number out, cmsSAMPLER16 sampler)
{
    // Identity curves on both sides: a version 4 table needs them around its grid.
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, in, out);
    bool ok = pipeline != nullptr;
    cmsStage* stages[3] = { cmsStageAllocToneCurves(nullptr, in, nullptr),
        cmsStageAllocCLut16bit(nullptr, cmsUInt32Number(points), in, out, nullptr),
        cmsStageAllocToneCurves(nullptr, out, nullptr) };
    ok = ok && stages[1] && cmsStageSampleCLut16bit(stages[1], sampler, nullptr, 0);
    for (cmsStage*& stage : stages) {
        ok = ok && stage && cmsPipelineInsertStage(pipeline, cmsAT_END, stage);
        if (ok)
            stage = nullptr;
    }
    for (cmsStage* stage : stages)
        if (stage)
            cmsStageFree(stage);
    ok = ok && cmsWriteTag(profile, tag, pipeline);
    if (pipeline)
        cmsPipelineFree(pipeline);
    return ok;
}

// The source profile's bytes, made once with LittleCMS from the printer above: building it with
// the engine takes tens of seconds under the sanitizers.
const std::vector<uint8_t>& sourceBytes()
{
    static const std::vector<uint8_t> bytes = []() {
        std::vector<uint8_t> out;
        cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
        if (!profile)
            return out;
        cmsSetProfileVersion(profile, 4.3);
        cmsSetDeviceClass(profile, cmsSigOutputClass);
        cmsSetColorSpace(profile, cmsSigCmykData);
        cmsSetPCS(profile, cmsSigLabData);
        const double paper[4] = { 0, 0, 0, 0 };
        cmsCIELab paperLab = mixLab(paper);
        cmsCIEXYZ white;
        cmsLab2XYZ(cmsD50_XYZ(), &white, &paperLab);
        cmsMLU* description = cmsMLUalloc(nullptr, 1);
        bool ok = description && cmsMLUsetASCII(description, "en", "US", "Fuzz source")
            && cmsWriteTag(profile, cmsSigProfileDescriptionTag, description)
            && cmsWriteTag(profile, cmsSigMediaWhitePointTag, &white)
            && addTable(profile, cmsSigAToB0Tag, 9, 4, 3, sampleMix)
            && addTable(profile, cmsSigBToA0Tag, 3, 3, 4, sampleInverse);
        if (description)
            cmsMLUfree(description);
        cmsUInt32Number size = 0;
        ok = ok && cmsSaveProfileToMem(profile, nullptr, &size) && size > 0;
        if (ok) {
            out.resize(size);
            if (!cmsSaveProfileToMem(profile, out.data(), &size))
                out.clear();
        }
        cmsCloseProfile(profile);
        return out;
    }();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VelquorFuzz::prepare();
    const std::vector<uint8_t>& source = sourceBytes();
    if (source.empty())
        return 0;
    cmsHPROFILE profile = cmsOpenProfileFromMem(source.data(), cmsUInt32Number(source.size()));
    if (!profile)
        return 0;
    cmsWriteRawTag(profile, cmsTagSignature(KL_CXF_TAG_SIGNATURE), data, cmsUInt32Number(size));
    const std::string in = (VelquorFuzz::privateFolder() + "/documented.icc").toStdString();
    const std::string out = (VelquorFuzz::privateFolder() + "/optimised.icc").toStdString();
    const bool saved = cmsSaveProfileToFile(profile, in.c_str());
    cmsCloseProfile(profile);
    if (!saved)
        return 0;
    KLStatus st = KL_SUCCESS;
    ZVCxf3ProcessFileParamsRef process = ZVCxf3ProcessFileParamsCreate(&st);
    ZVNameValueMapRef names = ZVNameValueMapCreate(&st);
    ZVUniStringRef key = ZVUniStringCreate("M2MeasurementsObjectType");
    ZVUniStringRef value = ZVUniStringCreate("M2_Measurement");
    ZVNameValueMapAddValue(names, key, value, &st);
    ZVCxf3ProcessFileParamsSetColorGroupNames(process, names, &st);
    ZVCxf3ProcessFileParamsSetSelectedColorGroupName(process, key, &st);
    ZVProfilePrinterParamsRef params = smallParams(kZVColorSpaceUnset);
    ZVProfilePrinterParamsSetEnableCxfData(params, true, &st);
    ZVUniStringRef from = ZVUniStringCreate(in.c_str()), to = ZVUniStringCreate(out.c_str());
    // Stopped before it starts, the call reads the source, its document, parameters and measurement
    // set, and ends at its first fit: the build after the reading is no reader's, takes tens of
    // seconds under the sanitizers, and a document may ask for the largest tables.
    ZVProgressControlRef stopped = ZVProgressControlObjectCreate(1, &st);
    ZVProgressControlStopProcess(stopped, &st);
    const Chart& c = chart();
    // A third of the chart measured again.
    std::vector<ZVColorRef> t, m;
    for (size_t i = 0; i < c.targets.size(); i += 3) {
        t.push_back(c.targets[i]);
        m.push_back(c.measured[i]);
    }
    ZVDeviceProfileRelease(ZVProfileCreateOptimizedAdv(
        from, t.data(), m.data(), to, int(t.size()), params, stopped, nullptr, process, &st));
    ZVProgressControlObjectRelease(stopped);
    ZVUniStringRelease(from);
    ZVUniStringRelease(to);
    ZVProfilePrinterParamsRelease(params);
    ZVUniStringRelease(key);
    ZVUniStringRelease(value);
    ZVNameValueMapRelease(names);
    ZVCxf3ProcessFileParamsRelease(process);
    unlink(in.c_str());
    unlink(out.c_str());
    return 0;
}
