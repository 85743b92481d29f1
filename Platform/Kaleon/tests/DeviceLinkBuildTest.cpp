// Device-link builds and the link reader: links LittleCMS opens and applies as they should, the
// formats of both versions, other spaces, the stop, and links the reader refuses.
#include <gtest/gtest.h>

#include <lcms2.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <atomic>
#include <cmath>
#include <map>
#include <thread>

#include "EngineTestSupport.h"
#include "PrinterBuildSupport.h"
#include "TagTypes.h"

namespace {

struct ParamsDeleter {
    void operator()(_ZVLinkProfileParams* p) const { ZVLinkProfileParamsRelease(p); }
};
using LinkParams = std::unique_ptr<_ZVLinkProfileParams, ParamsDeleter>;
struct ProgressDeleter {
    void operator()(_ZVProgressControl* p) const { ZVProgressControlObjectRelease(p); }
};
using ProgressHandle = std::unique_ptr<_ZVProgressControl, ProgressDeleter>;
struct MapDeleter {
    void operator()(_ZVNameValueMap* m) const { ZVNameValueMapRelease(m); }
};
using NameValueMap = std::unique_ptr<_ZVNameValueMap, MapDeleter>;

// Patches of a simulated printer: device values on the engine's scale, Lab measurements.
struct Side {
    std::vector<Color> owned;
    std::vector<ZVColorRef> targets, measured;
    void add(const std::vector<double>& device, ZVColorSpace space, const cmsCIELab& lab)
    {
        owned.push_back(makeColor(device, space));
        targets.push_back(owned.back().get());
        owned.push_back(makeColor({ lab.L, lab.a, lab.b }, kZVColorSpaceLab));
        measured.push_back(owned.back().get());
    }
};

std::vector<std::vector<double>> chartDevices(int number, ZVColorSpace space, int limit)
{
    KLStatus st = -1;
    ZVInkLimitRef inkLimit = ZVInkLimitCreate(space, limit, &st);
    int count = 0;
    ZVColorRef* chart = ZVChartCreate(number, inkLimit, &count, &st);
    ZVInkLimitRelease(inkLimit);
    std::vector<std::vector<double>> out;
    for (int i = 0; i < count; ++i)
        out.push_back(coordsOf(chart[i]));
    ZVReleaseChart(chart, (unsigned long)count);
    return out;
}

// Two ink printers: a press and a proofer with a whiter paper, more gain and a deeper black.
TestInkPrinter press()
{
    return TestInkPrinter::withExtras(0);
}

TestInkPrinter proofer(int extras = 0)
{
    TestInkPrinter p = TestInkPrinter::withExtras(extras);
    p.paper = { 95.5, 0.2, -4.0 };
    p.solids[0] = { 54, -38, -53 };
    p.solids[1] = { 47, 77, -3 };
    p.solids[2] = { 88, -4, 94 };
    p.solids[3] = { 14, 0.3, 0.2 };
    return p;
}

Side inkSide(const TestInkPrinter& printer, int channels)
{
    const ZVColorSpace space = channels == 4 ? kZVColorSpaceCMYK : ZVColorSpace(kZVColorSpace5Color + channels - 5);
    Side s;
    if (channels == 4) {
        for (const auto& d : chartDevices(8, kZVColorSpaceCMYK, 400))
            s.add(d, space, printer.lab(d));
        return s;
    }
    // A small full-factorial chart of the extra inks' space.
    std::vector<double> d(static_cast<size_t>(channels));
    const int levels = 3;
    size_t total = 1;
    for (int t = 0; t < channels; ++t)
        total *= levels;
    for (size_t i = 0; i < total; ++i) {
        size_t rest = i;
        double sum = 0;
        for (int t = 0; t < channels; ++t) {
            d[size_t(t)] = 50.0 * double(rest % levels);
            rest /= levels;
            sum += d[size_t(t)];
        }
        if (sum <= 300)
            s.add(d, space, printer.lab(d));
    }
    return s;
}

// An RGB printer: sRGB as measured.
Side rgbSide()
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM t = cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    Side s;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) {
                const double rgb[3] = { r / 5.0, g / 5.0, b / 5.0 };
                cmsCIELab l;
                cmsDoTransform(t, rgb, &l, 1);
                s.add({ rgb[0] * 255, rgb[1] * 255, rgb[2] * 255 }, kZVColorSpaceRGB, l);
            }
    cmsDeleteTransform(t);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
    return s;
}

// The engine's source side is the printer the link writes for, its target the one it imitates.
LinkParams linkParams(
    const Side& input, ZVColorSpace inSpace, const Side& output, ZVColorSpace outSpace, int grid, int version = 4)
{
    KLStatus st = -1;
    LinkParams p(ZVLinkProfileParamsCreate(outSpace, inSpace, &st));
    ZVLinkProfileParamsSetProfileVersion(p.get(), version, &st);
    ZVLinkProfileParamsSetGamutMapping(p.get(), kZVLinkGamutMappingRelative, &st);
    ZVLinkProfileParamsSetTableDimensions(p.get(), grid, &st);
    ZVLinkProfileParamsSetSourceData(
        p.get(), output.targets.data(), output.measured.data(), int(output.targets.size()), &st);
    EXPECT_EQ(st, KL_SUCCESS);
    ZVLinkProfileParamsSetTargetData(
        p.get(), input.targets.data(), input.measured.data(), int(input.targets.size()), &st);
    EXPECT_EQ(st, KL_SUCCESS);
    return p;
}

KLStatus build(ZVLinkProfileParamsRef p, const std::string& file, ZVNameValueMapRef meta = nullptr,
    ZVProgressControlRef progress = nullptr)
{
    KLStatus st = -1;
    String path(ZVUniStringCreate(file.c_str()));
    ZVLinkProfileRef link = ZVLinkProfileCreateAdv(p, path.get(), meta, progress, &st);
    EXPECT_EQ(link != nullptr, st == KL_SUCCESS);
    ZVLinkProfileRelease(link);
    return st;
}

std::string tagType(const std::string& file, cmsTagSignature sig)
{
    cmsHPROFILE h = cmsOpenProfileFromFile(file.c_str(), "r");
    char raw[4] = { 0 };
    const bool ok = h && cmsReadRawTag(h, sig, raw, 4) == 4;
    if (h)
        cmsCloseProfile(h);
    return ok ? std::string(raw, 4) : std::string();
}

// Media-relative Lab of a printer: its Lab with the paper white as D50.
cmsCIELab relative(const TestInkPrinter& printer, const std::vector<double>& percent)
{
    const cmsCIELab lab = printer.lab(percent);
    cmsCIEXYZ xyz, paper;
    cmsLab2XYZ(cmsD50_XYZ(), &xyz, &lab);
    cmsLab2XYZ(cmsD50_XYZ(), &paper, &printer.paper);
    const cmsCIEXYZ* w = cmsD50_XYZ();
    xyz.X *= w->X / paper.X;
    xyz.Y *= w->Y / paper.Y;
    xyz.Z *= w->Z / paper.Z;
    cmsCIELab out;
    cmsXYZ2Lab(cmsD50_XYZ(), &out, &xyz);
    return out;
}

class DeviceLinkBuildTest : public EngineTest {
protected:
    QTemporaryDir dir;
    std::string path(const char* name) const { return QDir(dir.path()).filePath(name).toStdString(); }
};

TEST_F(DeviceLinkBuildTest, CmykLinkIsALinkLittleCmsAppliesWithItsTagsAndFormat)
{
    const TestInkPrinter in = press(), out = proofer();
    const Side source = inkSide(in, 4), destination = inkSide(out, 4);
    KLStatus st = -1;
    NameValueMap meta(ZVNameValueMapCreate(&st));
    const std::map<std::string, std::string> entries = { { "DeviceLinkSourceProfileName", "/p/Press.icc" },
        { "DeviceLinkDestinationProfileName", "/p/Proofer.icc" }, { "LinkTableSize", "2" } };
    for (const auto& e : entries) {
        String k(ZVUniStringCreate(e.first.c_str())), v(ZVUniStringCreate(e.second.c_str()));
        ZVNameValueMapAddValue(meta.get(), k.get(), v.get(), &st);
    }
    struct Case {
        int version;
        const char* type;
    };
    for (const Case c : { Case { 4, "mAB " }, Case { 2, "mft2" } }) {
        SCOPED_TRACE(c.version);
        LinkParams p = linkParams(source, kZVColorSpaceCMYK, destination, kZVColorSpaceCMYK, 17, c.version);
        const std::string file = path(c.version == 4 ? "v4.icc" : "v2.icc");
        ASSERT_EQ(build(p.get(), file, meta.get()), KL_SUCCESS);
        EXPECT_EQ(tagType(file, cmsSigAToB0Tag), c.type);
        cmsHPROFILE link = cmsOpenProfileFromFile(file.c_str(), "r");
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(cmsGetDeviceClass(link), cmsSigLinkClass);
        EXPECT_EQ(cmsGetColorSpace(link), cmsSigCmykData);
        EXPECT_EQ(cmsGetPCS(link), cmsSigCmykData);
        EXPECT_EQ(int(cmsGetEncodedICCversion(link) >> 24), c.version);
        const auto* seq = static_cast<const cmsSEQ*>(cmsReadTag(link, cmsSigProfileSequenceDescTag));
        ASSERT_NE(seq, nullptr);
        EXPECT_EQ(seq->n, 2u);
        std::map<std::string, std::string> found;
        if (c.version == 4) {
            auto* dict = static_cast<cmsHANDLE>(cmsReadTag(link, cmsSigMetaTag));
            ASSERT_NE(dict, nullptr);
            for (const cmsDICTentry* e = cmsDictGetEntryList(dict); e; e = cmsDictNextEntry(e))
                found[QString::fromWCharArray(e->Name).toStdString()] = QString::fromWCharArray(e->Value).toStdString();
        } else {
            // Version 2 has no dictionary type: the entries are text in the private tag, read by
            // the engine, and every tag has a type of version 2.
            EXPECT_FALSE(cmsIsTag(link, cmsSigMetaTag));
            EXPECT_EQ(version4TypesIn(file), "");
            EXPECT_EQ(lcmsTagTypes(file)["ZVmd"], "text");
            String name(ZVUniStringCreate(file.c_str()));
            ZVProfileRef engine = ZVProfileFromPathCreate(name.get(), &st);
            NameValueMap read(ZVProfileGetMetaDataMap(engine, &st));
            ASSERT_EQ(st, KL_SUCCESS);
            unsigned long count = 0;
            ZVUniStringRef* names = ZVNameValueMapGetNames(read.get(), &count, &st);
            for (unsigned long i = 0; i < count; ++i)
                found[ZVUniStringToUtf8(names[i])]
                    = ZVUniStringToUtf8(ZVNameValueMapGetValue(read.get(), names[i], &st));
            ZVNameValueMapNamesRelease(names, count);
            ZVProfileRelease(engine);
        }
        EXPECT_EQ(found, entries);
        // Applied by LittleCMS: the proofer's colour of each output matches the press's colour of
        // its input (media-relative), for tints well inside both gamuts; paper stays paper.
        cmsHTRANSFORM t
            = cmsCreateTransform(link, TYPE_CMYK_DBL, nullptr, TYPE_CMYK_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
        ASSERT_NE(t, nullptr);
        double sum = 0, worst = 0;
        int n = 0;
        for (double c1 : { 0.0, 20.0, 45.0 })
            for (double m : { 0.0, 25.0, 40.0 })
                for (double y : { 0.0, 30.0, 50.0 })
                    for (double k : { 0.0, 30.0, 60.0 }) {
                        const double cmyk[4] = { c1, m, y, k };
                        double o[4];
                        cmsDoTransform(t, cmyk, o, 1);
                        const cmsCIELab want = relative(in, { c1, m, y, k });
                        const cmsCIELab got = relative(out, { o[0], o[1], o[2], o[3] });
                        const double de = cmsCIE2000DeltaE(&want, &got, 1, 1, 1);
                        sum += de;
                        worst = std::max(worst, de);
                        ++n;
                        if (c1 + m + y + k == 0) {
                            EXPECT_LT(o[0] + o[1] + o[2] + o[3], 1.0) << "paper";
                        }
                    }
        EXPECT_LT(sum / n, 1.5);
        EXPECT_LT(worst, 4.0);
        cmsDeleteTransform(t);
        cmsCloseProfile(link);
        const QString dump = QStandardPaths::findExecutable("iccdump");
        if (!dump.isEmpty()) {
            QProcess p;
            p.start(dump, { "-v", "3", QString::fromStdString(file) });
            ASSERT_TRUE(p.waitForFinished(60000));
            const QString errors = QString::fromLocal8Bit(p.readAllStandardError());
            // The installed iccdump reads version 2 only and says so for version 4.
            if (!(c.version == 4 && errors.contains("V4 not supported"))) {
                EXPECT_EQ(p.exitCode(), 0) << errors.toStdString();
            }
        }
        // The file went in by a rename: nothing else in the folder.
        EXPECT_TRUE(QDir(dir.path()).entryList({ "*.tmp*", ".*tmp*" }, QDir::Files | QDir::Hidden).isEmpty());
    }
}

TEST_F(DeviceLinkBuildTest, RgbToCmykAndCmykToMoreInksBuild)
{
    struct Case {
        const char* name;
        Side input;
        ZVColorSpace inSpace;
        Side output;
        ZVColorSpace outSpace;
        int grid;
        cmsColorSpaceSignature inSig, outSig;
    };
    const Case cases[] = {
        { "rgb-cmyk", rgbSide(), kZVColorSpaceRGB, inkSide(proofer(), 4), kZVColorSpaceCMYK, 9, cmsSigRgbData,
            cmsSigCmykData },
        { "cmyk-cmyk+1", inkSide(press(), 4), kZVColorSpaceCMYK, inkSide(proofer(1), 5), kZVColorSpace5Color, 5,
            cmsSigCmykData, cmsSig5colorData },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkParams p = linkParams(c.input, c.inSpace, c.output, c.outSpace, c.grid);
        const std::string file = path(c.name);
        ASSERT_EQ(build(p.get(), file), KL_SUCCESS);
        cmsHPROFILE link = cmsOpenProfileFromFile(file.c_str(), "r");
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(cmsGetDeviceClass(link), cmsSigLinkClass);
        EXPECT_EQ(cmsGetColorSpace(link), c.inSig);
        EXPECT_EQ(cmsGetPCS(link), c.outSig);
        cmsCloseProfile(link);
    }
}

TEST_F(DeviceLinkBuildTest, StopEndsTheBuildWithNoFile)
{
    const Side source = inkSide(press(), 4), destination = inkSide(proofer(), 4);
    LinkParams p = linkParams(source, kZVColorSpaceCMYK, destination, kZVColorSpaceCMYK, 33);
    KLStatus st = -1;
    ProgressHandle control(ZVProgressControlObjectCreate(100, &st));
    const std::string file = path("stopped.icc");
    std::atomic<bool> finished { false };
    std::atomic<KLStatus> result { -1 };
    std::thread worker([&]() {
        result = build(p.get(), file, nullptr, control.get());
        finished = true;
    });
    // Once the build reports progress, it is stopped; the test then waits for its status.
    while (!finished && ZVProgressControlGetCurrentValue(control.get(), &st) < 21)
        std::this_thread::yield();
    ZVProgressControlStopProcess(control.get(), &st);
    worker.join();
    EXPECT_EQ(result.load(), KL_STOPPED);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// ---- the reader ----

struct LinkDeleter {
    void operator()(_ZVLink* l) const
    {
        KLStatus st = -1;
        ZVLinkClose(l, &st);
    }
};
using Link = std::unique_ptr<_ZVLink, LinkDeleter>;

Link openLink(const std::string& file, KLStatus& st)
{
    String path(ZVUniStringCreate(file.c_str()));
    return Link(ZVLinkOpen(path.get(), &st));
}

// A link of our own pipeline, written by LittleCMS.
std::string writeLink(const std::string& file, int in, int out, int grid, cmsToneCurve* outputCurve = nullptr)
{
    cmsHPROFILE h = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(h, 4.3);
    cmsSetDeviceClass(h, cmsSigLinkClass);
    cmsSetColorSpace(h, in == 3 ? cmsSigRgbData : cmsSigCmykData);
    cmsSetPCS(h, out == 3 ? cmsSigRgbData : cmsSigCmykData);
    cmsPipeline* lut = cmsPipelineAlloc(nullptr, cmsUInt32Number(in), cmsUInt32Number(out));
    cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocToneCurves(nullptr, cmsUInt32Number(in), nullptr));
    size_t nodes = 1;
    for (int t = 0; t < in; ++t)
        nodes *= size_t(grid);
    std::vector<cmsUInt16Number> table(nodes * size_t(out));
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = cmsUInt16Number((i * 2654435761u) & 0xffff);
    cmsPipelineInsertStage(lut, cmsAT_END,
        cmsStageAllocCLut16bit(
            nullptr, cmsUInt32Number(grid), cmsUInt32Number(in), cmsUInt32Number(out), table.data()));
    std::vector<cmsToneCurve*> curves(size_t(out), outputCurve);
    cmsPipelineInsertStage(
        lut, cmsAT_END, cmsStageAllocToneCurves(nullptr, cmsUInt32Number(out), outputCurve ? curves.data() : nullptr));
    cmsWriteTag(h, cmsSigAToB0Tag, lut);
    cmsPipelineFree(lut);
    cmsSaveProfileToFile(h, file.c_str());
    cmsCloseProfile(h);
    return file;
}

TEST_F(DeviceLinkBuildTest, ReaderGivesSpacesCurvesAndTheTableAsLittleCmsAppliesIt)
{
    const Side source = inkSide(press(), 4), destination = inkSide(proofer(), 4);
    LinkParams p = linkParams(source, kZVColorSpaceCMYK, destination, kZVColorSpaceCMYK, 7);
    const std::string file = path("read.icc");
    ASSERT_EQ(build(p.get(), file), KL_SUCCESS);
    KLStatus st = -1;
    Link link = openLink(file, st);
    ASSERT_EQ(st, KL_SUCCESS);
    EXPECT_EQ(ZVGetLinkInputColorSpace(link.get(), &st), kZVColorSpaceCMYK);
    EXPECT_EQ(ZVGetLinkOutputColorSpace(link.get(), &st), kZVColorSpaceCMYK);
    const double* curve = nullptr;
    int count = 0;
    ASSERT_TRUE(ZVGetLinkInputCurve(link.get(), &curve, &count, &st));
    ASSERT_EQ(count, 256 * 4);
    EXPECT_NEAR(curve[4 * 128 + 2], 128.0 / 255.0, 1e-4) << "identity curves, interleaved by channel";
    const double* table = nullptr;
    int grid = 0;
    ASSERT_TRUE(ZVGetLinkRenderedData(link.get(), &table, &count, &grid, &st));
    EXPECT_EQ(grid, 7);
    ASSERT_EQ(count, 7 * 7 * 7 * 7 * 4);
    cmsHPROFILE h = cmsOpenProfileFromFile(file.c_str(), "r");
    cmsHTRANSFORM t = cmsCreateTransform(
        h, TYPE_CMYK_DBL, nullptr, TYPE_CMYK_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
    // Node (c, m, y, k) = (1, 2, 3, 4): the first input varies slowest.
    const size_t node = ((1 * 7 + 2) * 7 + 3) * 7 + 4;
    const double in[4] = { 100.0 / 6, 200.0 / 6, 300.0 / 6, 400.0 / 6 };
    double out[4];
    cmsDoTransform(t, in, out, 1);
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(table[node * 4 + size_t(c)], out[c] / 100.0, 2e-4) << c;
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(table[i] >= 0.0 && table[i] <= 1.0);
    cmsDeleteTransform(t);
    cmsCloseProfile(h);
}

TEST_F(DeviceLinkBuildTest, ReaderRefusesWhatIsNoUsableLink)
{
    {
        std::ofstream garbage(path("garbage.icc"), std::ios::binary);
        garbage << std::string(400, 'x');
    }
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsSaveProfileToFile(srgb, path("srgb.icc").c_str());
    cmsCloseProfile(srgb);
    writeLink(path("good.icc"), 4, 4, 3);
    {
        // The good link cut short.
        std::ifstream in(path("good.icc"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream cut(path("cut.icc"), std::ios::binary);
        cut << bytes.substr(0, bytes.size() / 2);
    }
    writeLink(path("huge.icc"), 4, 4, 40);
    // (0.5 x)^-30000 overflows at every input above zero.
    const double params[3] = { -30000.0, 0.5, 0.0 };
    cmsToneCurve* infinite = cmsBuildParametricToneCurve(nullptr, 1, params);
    writeLink(path("infinite.icc"), 4, 4, 3, infinite);
    cmsFreeToneCurve(infinite);
    struct Case {
        const char* file;
        KLStatus status;
    };
    const Case cases[] = {
        { "missing.icc", KL_FILE_OPEN_ERROR },
        { "garbage.icc", KL_NOT_VALID_ICC },
        { "srgb.icc", KL_COLORSPACE_NOTSUPPORTED },
        { "cut.icc", KL_ICC_MISS_TAG },
        { "huge.icc", KL_OUT_OF_RANGE },
        { "infinite.icc", KL_BAD_VALUE },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        KLStatus st = -1;
        Link link = openLink(path(c.file), st);
        EXPECT_EQ(link, nullptr);
        EXPECT_EQ(st, c.status);
    }
    KLStatus st = -1;
    EXPECT_TRUE(openLink(path("good.icc"), st) != nullptr);
    EXPECT_EQ(ZVLinkOpen(nullptr, &st), nullptr);
    EXPECT_EQ(st, KL_BAD_PARAMETER);
    const double* values = nullptr;
    int count = 0;
    EXPECT_FALSE(ZVGetLinkInputCurve(nullptr, &values, &count, &st));
    EXPECT_EQ(st, KL_INVALID_HANDLE);
}

} // namespace
