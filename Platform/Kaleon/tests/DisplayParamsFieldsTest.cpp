// The display parameters' later fields: null handles, what each setter keeps for its getter, the
// make-and-model values of the registry's EDID, display matching, and the CxF3 round trip.
#include <gtest/gtest.h>

#include <QByteArray>

#include <functional>
#include <iterator>

#include "Host/HostDisplays.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLCxf3Records.h"
#include "Kaleon/KLDisplayMatching.h"
#include "Kaleon/KLDisplayProfile.h"
#include "Kaleon/KLString.h"
#include "Kaleon/KLTesting.h"

namespace {

// A valid EDID base block of an "ODV" monitor, product 0x2512, serial 1234567, week 12 of 2021.
QByteArray knownEdid()
{
    QByteArray edid(128, '\0');
    const unsigned char header[8] = { 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00 };
    for (int i = 0; i < 8; ++i)
        edid[i] = char(header[i]);
    const unsigned packed = (15u << 10) | (4u << 5) | 22u; // O D V
    edid[8] = char(packed >> 8);
    edid[9] = char(packed & 0xFF);
    edid[10] = char(0x12);
    edid[11] = char(0x25);
    const quint32 serial = 1234567;
    for (int i = 0; i < 4; ++i)
        edid[12 + i] = char((serial >> (8 * i)) & 0xFF);
    edid[16] = char(12);
    edid[17] = char(2021 - 1990);
    edid[18] = char(1);
    edid[19] = char(4);
    int sum = 0;
    for (int i = 0; i < 127; ++i)
        sum += static_cast<unsigned char>(edid[i]);
    edid[127] = char((256 - sum % 256) % 256);
    return edid;
}

class DisplayParamsFieldsTest : public ::testing::Test {
protected:
    void SetUp() override { start = KLTestLiveHandleCount(); }
    void TearDown() override
    {
        KLTestClearFailures();
        Host::setHostDisplaysForTests(std::nullopt);
        EXPECT_EQ(KLTestLiveHandleCount(), start);
    }
    long start = 0;
};

TEST_F(DisplayParamsFieldsTest, EveryNewCallRefusesANullHandle)
{
    double a = 0, b = 0, c = 0, five[5] = {};
    ZVUniStringRef name = nullptr;
    ZVColorRef color = nullptr;
    const std::function<void(KLStatus*)> calls[] = {
        [](KLStatus* s) { ZVProfileDisplayParamsSetHitTargetLuminosity(nullptr, 1, s); },
        [&](KLStatus* s) { ZVProfileDisplayParamsGetMeasuredLuminance(nullptr, &name, &color, &a, s); },
        [](KLStatus* s) { ZVProfileDisplayParamsGetWhitePointCIEIlluminant(nullptr, s); },
        [](KLStatus* s) { ZVProfileDisplayParamsGetWhitePointDaylightTemp(nullptr, s); },
        [&](KLStatus* s) { ZVProfileDisplayParamsGetWhiteYxy(nullptr, &a, &b, &c, s); },
        [](KLStatus* s) { ZVProfileDisplayParamsSetWhiteYupvp(nullptr, 1, 0.2, 0.47, s); },
        [&](KLStatus* s) { ZVProfileDisplayParamsGetWhiteYupvp(nullptr, &a, &b, &c, s); },
        [&](KLStatus* s) { ZVProfileDisplayParamsGetMeasuredWhitePoint(nullptr, &name, &color, s); },
        [](KLStatus* s) { ZVProfileDisplayParamsSetCustomGamma(nullptr, 2.2, 1, 0, 0, 0, s); },
        [&](KLStatus* s) { ZVProfileDisplayParamsGetCustomGamma(nullptr, five, s); },
        [](KLStatus* s) { ZVProfileDisplayParamsSetUseCIECAM02(nullptr, 1, s); },
        [](KLStatus* s) { ZVProfileDisplayParamsGetUseCIECAM02(nullptr, s); },
        [](KLStatus* s) { ZVProfileDisplayParamsSetHasInternalLUTs(nullptr, 1, s); },
        [](KLStatus* s) { ZVProfileDisplayParamsSetApplyLinearVideoLuts(nullptr, 1, s); },
        [](KLStatus* s) { ZVProfileDisplayParamsGetApplyLinearVideoLuts(nullptr, s); },
        [](KLStatus* s) { ZVProfileDisplayParamsSetWrite_mmod_Tag(nullptr, 1, s); },
        [](KLStatus* s) { ZVProfileDisplayParamsSet_mmod_TagInfo(nullptr, 1, 2, 3, 4, s); },
        [](KLStatus* s) { ZVDisplayMatchingParamsSetRGBColorSpace(nullptr, 1, s); },
    };
    for (size_t i = 0; i < std::size(calls); ++i) {
        KLStatus status = KL_SUCCESS;
        calls[i](&status);
        EXPECT_EQ(status, KL_INVALID_HANDLE) << i;
    }
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(color, nullptr);
}

TEST_F(DisplayParamsFieldsTest, WhatIsSetIsReadBackAndCarriedThroughCxf3)
{
    KLStatus status = KL_FAILURE;
    ZVProfileDisplayParamsRef params = ZVProfileDisplayParamsCreate(&status);
    ASSERT_TRUE(params);
    EXPECT_EQ(ZVProfileDisplayParamsGetWhitePointCIEIlluminant(params, &status), -1);

    ZVUniStringRef name = ZVUniStringCreate("Booth");
    const double yxy[3] = { 95, 0.3127, 0.329 };
    ZVColorRef color = ZVColorCreate(yxy, 3, kZVColorSpaceYxy, nullptr, &status);
    ZVProfileDisplayParamsSetMeasuredLuminance(params, name, color, 95, &status);
    ASSERT_EQ(status, KL_SUCCESS);
    EXPECT_EQ(ZVProfileDisplayParamsGetLuminanceType(params, &status), kZVDisplayLuminanceSavedMeasurement);
    ZVColorRelease(color);
    ZVUniStringRelease(name);
    ZVProfileDisplayParamsSetWhiteYupvp(params, 1.0, 0.2, 0.47, &status);
    ASSERT_EQ(status, KL_SUCCESS);
    ZVProfileDisplayParamsSetCustomGamma(params, 2.4, 1, 0, 0, 0, &status);
    ZVProfileDisplayParamsSetUseCIECAM02(params, 1, &status);
    ZVProfileDisplayParamsSetApplyLinearVideoLuts(params, 1, &status);
    ZVProfileDisplayParamsSetHasInternalLUTs(params, 1, &status);
    ZVProfileDisplayParamsSetHitTargetLuminosity(params, 0, &status);
    ZVProfileDisplayParamsSetWrite_mmod_Tag(params, 1, &status);
    ZVProfileDisplayParamsSet_mmod_TagInfo(params, 15510, 9490, 1234567, 7948, &status);
    ASSERT_EQ(status, KL_SUCCESS);

    // Through the engine's own CxF3 document and back.
    ZVUniStringRef error = nullptr;
    const double ambient[3] = { 50, 40, 30 };
    ZVColorRef one = ZVColorCreate(ambient, 3, kZVColorSpaceXYZ, nullptr, &status);
    ZVUniStringRef text = ZVAmbientDataMarshalToCxf3(1, &one, params, &error, &status);
    ASSERT_TRUE(text) << status;
    ZVColorRelease(one);
    ZVColorRef* colors = nullptr;
    unsigned long count = 0;
    ZVProfileDisplayParamsRef back = nullptr;
    ZVStreamHandle stream = ZVCxf3OpenStream(&status);
    ASSERT_TRUE(ZVAmbientDataUnmarshalFromCxf3(stream, text, &colors, &count, &back, &error, &status)) << status;
    // The colours are the stream's.
    ZVCxf3CloseStream(stream, &status);
    ZVUniStringRelease(text);
    ASSERT_TRUE(back);

    for (ZVProfileDisplayParamsRef p : { params, back }) {
        SCOPED_TRACE(p == params ? "set" : "read back");
        ZVUniStringRef gotName = nullptr;
        ZVColorRef gotColor = nullptr;
        double luminance = 0;
        ZVProfileDisplayParamsGetMeasuredLuminance(p, &gotName, &gotColor, &luminance, &status);
        ASSERT_EQ(status, KL_SUCCESS);
        EXPECT_STREQ(ZVUniStringToUtf8(gotName), "Booth");
        EXPECT_EQ(ZVColorGetColorSpace(gotColor, &status), kZVColorSpaceYxy);
        EXPECT_EQ(luminance, 95);
        ZVUniStringRelease(gotName);
        ZVColorRelease(gotColor);
        double Y = 0, up = 0, vp = 0;
        ZVProfileDisplayParamsGetWhiteYupvp(p, &Y, &up, &vp, &status);
        EXPECT_EQ(ZVProfileDisplayParamsGetWhitePointType(p, &status), kZVDisplayWhiteCustomUpVp);
        EXPECT_DOUBLE_EQ(up, 0.2);
        EXPECT_DOUBLE_EQ(vp, 0.47);
        double curve[5] = {};
        ZVProfileDisplayParamsGetCustomGamma(p, curve, &status);
        EXPECT_DOUBLE_EQ(curve[0], 2.4);
        EXPECT_EQ(ZVProfileDisplayParamsGetGammaType(p, &status), kZVDisplayGammaCustom);
        EXPECT_EQ(ZVProfileDisplayParamsGetUseCIECAM02(p, &status), 1);
        EXPECT_EQ(ZVProfileDisplayParamsGetApplyLinearVideoLuts(p, &status), 1);
        int hit = -1, luts = -1;
        KLTestDisplayParamsFlags(p, &hit, &luts, nullptr);
        EXPECT_EQ(hit, 0);
        EXPECT_EQ(luts, 1);
        int write = 0;
        unsigned int mmod[4] = {};
        KLTestDisplayParams_mmod(p, &write, mmod);
        EXPECT_EQ(write, 1);
        EXPECT_EQ(mmod[0], 15510u);
        EXPECT_EQ(mmod[3], 7948u);
    }
    ZVProfileDisplayParamsRelease(back);
    ZVProfileDisplayParamsRelease(params);
}

TEST_F(DisplayParamsFieldsTest, MakeAndModelComeFromTheRegistrysEdid)
{
    Host::HostDisplay known;
    known.outputName = QStringLiteral("DP-1");
    known.edid = knownEdid();
    Host::HostDisplay bare;
    bare.outputName = QStringLiteral("HDMI-1");
    Host::setHostDisplaysForTests(std::vector<Host::HostDisplay> { known, bare });
    struct Case {
        int id;
        KLStatus status;
        unsigned int values[4];
    };
    const Case cases[] = {
        { 0, KL_SUCCESS, { (15u << 10) | (4u << 5) | 22u, 0x2512, 1234567, 31 * 256 + 12 } },
        { 1, KL_SUCCESS, { 0, 0, 0, 0 } },
        { 2, KL_OUT_OF_RANGE, { 0, 0, 0, 0 } },
        { -1, KL_OUT_OF_RANGE, { 0, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        unsigned int v[4] = { 9, 9, 9, 9 };
        KLStatus status = KL_FAILURE;
        ZVGet_mmod_TagInfo(c.id, &v[0], &v[1], &v[2], &v[3], &status);
        EXPECT_EQ(status, c.status);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(v[i], c.values[i]) << i;
    }
    KLTestFailNextCall("ZVGet_mmod_TagInfo", KL_ICC_ERROR);
    unsigned int v[4] = {};
    KLStatus status = KL_SUCCESS;
    ZVGet_mmod_TagInfo(0, &v[0], &v[1], &v[2], &v[3], &status);
    EXPECT_EQ(status, KL_ICC_ERROR);
}

TEST_F(DisplayParamsFieldsTest, DisplayMatchingKeepsItsColourSpace)
{
    KLStatus status = KL_FAILURE;
    ZVDisplayMatchingParamsRef params = ZVDisplayMatchingParamsCreate(&status);
    ASSERT_TRUE(params);
    EXPECT_EQ(KLTestDisplayMatchingRGBColorSpace(params), -1);
    ZVDisplayMatchingParamsSetRGBColorSpace(params, 5, &status);
    EXPECT_EQ(status, KL_SUCCESS);
    EXPECT_EQ(KLTestDisplayMatchingRGBColorSpace(params), 5);
    ZVDisplayMatchingParamsSetRGBColorSpace(params, 7, &status);
    EXPECT_EQ(status, KL_OUT_OF_RANGE);
    EXPECT_EQ(KLTestDisplayMatchingRGBColorSpace(params), 5);
    KLTestFailNextCall("ZVDisplayMatchingParamsSetRGBColorSpace", KL_ICC_ERROR);
    ZVDisplayMatchingParamsSetRGBColorSpace(params, 1, &status);
    EXPECT_EQ(status, KL_ICC_ERROR);
    ZVDisplayMatchingParamsRelease(params);
}

} // namespace
