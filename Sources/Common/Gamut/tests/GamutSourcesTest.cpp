/*
 * Checks how gamut meshes are made from profiles and from measured patches, and how Lab becomes
 * display RGB. Profile meshes are compared with results from outside the program: the volume and
 * cusps reported by iccgamut, and a round trip through LittleCMS. Engine failures are armed by
 * function name before a call, and must come out as exceptions with empty results. The fixture
 * compares the number of live engine handles before and after each of its tests, so a path that
 * throws must release its handles too. Vertices are stored as (a*, b*, L*), which is why L* is
 * read from z throughout.
 */
#include <gtest/gtest.h>

#include <lcms2.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <utility>

#include "Exception.h"
#include "GamutSources.h"
#include "Kaleon/KLTesting.h"
#include "LabColorValue.h"
#include "PatchList.h"

namespace {

QString programProfile(const char* name)
{
    return QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/") + QLatin1String(name);
}

// Makes one patch per Lab value, measured under M2. With lastWithoutM2 the last patch has an M0
// reading instead, which gives a list that is complete but for one patch.
PatchList_t measuredPatches(const std::vector<std::array<double, 3>>& labs, bool lastWithoutM2 = false)
{
    PatchList_t patches;
    for (size_t i = 0; i < labs.size(); ++i) {
        ZVCT::Patch patch;
        const eIlluminationMode mode = lastWithoutM2 && i + 1 == labs.size() ? eIlluminationM0 : eIlluminationM2;
        patch.addMeasuredColor(
            mode, new ZVCT::LabColorValue(labs[i][0], labs[i][1], labs[i][2], kZVIlluminantD50, kZVObserver2Degree));
        patches.append(patch);
    }
    return patches;
}

// Signed volume of a closed mesh, (1/6) sum p . (q x r).
double volumeOf(const std::vector<GamutVertex>& v, const std::vector<GamutFace>& faces)
{
    // Each face forms a tetrahedron with the origin, and the parts outside the mesh cancel out if
    // it is closed and evenly wound. The corner tetrahedron with unit edges gives 1/6. The sign
    // follows the winding, so callers take the absolute value.
    double sum = 0;
    for (const GamutFace& f : faces) {
        const GamutVertex &p = v[size_t(f.p)], &q = v[size_t(f.q)], &r = v[size_t(f.r)];
        sum += double(p.x) * (double(q.y) * r.z - double(q.z) * r.y)
            - double(p.y) * (double(q.x) * r.z - double(q.z) * r.x)
            + double(p.z) * (double(q.x) * r.y - double(q.y) * r.x);
    }
    return sum / 6.0;
}

// In a closed mesh every edge belongs to exactly two faces; a tetrahedron has 6 edges for its 12
// face sides. A hole leaves a count of 1. A failed ASSERT ends this helper, not the test that
// called it.
void expectClosed(const std::vector<GamutVertex>& v, const std::vector<GamutFace>& faces)
{
    std::map<std::pair<int, int>, int> edges;
    for (const GamutFace& f : faces) {
        const int c[3] = { f.p, f.q, f.r };
        for (int k = 0; k < 3; ++k) {
            ASSERT_GE(c[k], 0);
            ASSERT_LT(c[k], int(v.size()));
            // The smaller index goes first, so a-b and b-a count as one edge. Winding is therefore
            // not checked here.
            const int a = std::min(c[k], c[(k + 1) % 3]), b = std::max(c[k], c[(k + 1) % 3]);
            ++edges[{ a, b }];
        }
    }
    for (const auto& [edge, count] : edges)
        ASSERT_EQ(count, 2) << "edge " << edge.first << "-" << edge.second;
}

class GamutSourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failure still armed from an earlier test would hit the first engine call of this one.
        KLTestClearFailures();
        m_handles = KLTestLiveHandleCount();
    }
    void TearDown() override
    {
        KLTestClearFailures();
        EXPECT_EQ(KLTestLiveHandleCount(), m_handles) << "engine handles leaked";
    }
    // A single patch is enough to count as measured; in the profile tests the mesh itself comes
    // from the profile.
    const PatchList_t one = measuredPatches({ { 50, 0, 0 } });

private:
    long m_handles = 0;
};

// An sRGB v2 profile written by LittleCMS against the outside reference's cusps and volume.
TEST_F(GamutSourcesTest, SrgbMeshMatchesTheOutsideReference)
{
    const QString iccgamut = QStandardPaths::findExecutable(QStringLiteral("iccgamut"));
    if (iccgamut.isEmpty())
        GTEST_SKIP() << "iccgamut (argyll) is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("srgb-v2.icc"));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsSetProfileVersion(srgb, 2.1);
    ASSERT_TRUE(cmsSaveProfileToFile(srgb, QFile::encodeName(path).constData()));
    cmsCloseProfile(srgb);

    QProcess process;
    process.setWorkingDirectory(dir.path());
    // The options ask for a verbose report, which holds the volume, and for the relative
    // colorimetric intent.
    process.start(iccgamut, { QStringLiteral("-v"), QStringLiteral("-ir"), path });
    ASSERT_TRUE(process.waitForFinished(60000));
    // Both output streams are joined, so it does not matter which one carries the volume line.
    const QString report = QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
    const QRegularExpressionMatch volumeMatch
        = QRegularExpression(QStringLiteral("Total volume of gamut is ([0-9.]+)")).match(report);
    ASSERT_TRUE(volumeMatch.hasMatch()) << report.toStdString();
    const double referenceVolume = volumeMatch.captured(1).toDouble();
    QFile gam(dir.filePath(QStringLiteral("srgb-v2.gam")));
    ASSERT_TRUE(gam.open(QIODevice::ReadOnly));
    const QString header = QString::fromLatin1(gam.readAll());

    std::vector<GamutVertex> v;
    std::vector<GamutFace> f;
    int nv = 0, nf = 0;
    gamutFromProfile(v, f, nv, nf, one, true, path);
    ASSERT_GT(nv, 0);
    ASSERT_GT(nf, 0);
    EXPECT_EQ(nv, int(v.size()));
    EXPECT_EQ(nf, int(f.size()));
    // The volume below means something only for a closed mesh, so this is checked first.
    expectClosed(v, f);
    // Two meshes of the same gamut are cut into different triangles, so 2 percent is allowed.
    EXPECT_NEAR(std::fabs(volumeOf(v, f)), referenceVolume, 0.02 * referenceVolume);

    int cusps = 0;
    const QRegularExpression cusp(QStringLiteral("CUSP_(\\w+) \"([-0-9.]+) ([-0-9.]+) ([-0-9.]+)\""));
    for (auto it = cusp.globalMatch(header); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const cmsCIELab want { m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble() };
        // Starts far away, so a cusp without any vertex near it fails the limit of 2.
        double nearest = 1e9;
        for (const GamutVertex& p : v) {
            const cmsCIELab got { p.z, p.x, p.y };
            nearest = std::min(nearest, cmsDeltaE(&want, &got));
        }
        EXPECT_LT(nearest, 2.0) << m.captured(1).toStdString();
        ++cusps;
    }
    // Without this count, a header in which the pattern finds nothing would pass the loop
    // unnoticed.
    EXPECT_EQ(cusps, 6) << header.left(2000).toStdString();
}

// The program's CMYK profile: every vertex comes back through LittleCMS's own round trip.
TEST_F(GamutSourcesTest, CmykVerticesRoundTrip)
{
    const QString path = programProfile("CMYK-Profile.icc");
    std::vector<GamutVertex> v;
    std::vector<GamutFace> f;
    int nv = 0, nf = 0;
    gamutFromProfile(v, f, nv, nf, one, true, path);
    ASSERT_GT(nv, 0);
    expectClosed(v, f);

    cmsHPROFILE cmyk = cmsOpenProfileFromFile(QFile::encodeName(path).constData(), "r");
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // A vertex outside the printable gamut would be pulled in on the way to ink and come back as a
    // different colour, so the round trip shows whether the vertices lie on or inside the gamut.
    cmsHTRANSFORM toCmyk = cmsCreateTransform(lab, TYPE_Lab_DBL, cmyk, TYPE_CMYK_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHTRANSFORM toLab = cmsCreateTransform(cmyk, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    double worst = 0;
    for (const GamutVertex& p : v) {
        const cmsCIELab in { p.z, p.x, p.y };
        double ink[4];
        cmsCIELab back;
        cmsDoTransform(toCmyk, &in, ink, 1);
        // Ink is in percent here, and the double transform may step slightly outside 0 to 100.
        for (double& c : ink)
            c = std::clamp(c, 0.0, 100.0);
        cmsDoTransform(toLab, ink, &back, 1);
        // The worst vertex is kept, not the mean, so a single stray one fails the test.
        worst = std::max(worst, cmsDeltaE(&in, &back));
    }
    cmsDeleteTransform(toCmyk);
    cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
    cmsCloseProfile(cmyk);
    EXPECT_LT(worst, 2.0);
}

TEST_F(GamutSourcesTest, NothingWithoutInputsAndExceptionsOnEngineFailures)
{
    const QString srgb = programProfile("sRGB-Profile.icc");
    struct Case {
        PatchList_t patches;
        bool hasMeasurements;
        QString path;
    };
    // Armed failures stay armed when the engine is never called.
    KLTestFailNextCall("ZVExtractGamutBoundary3DFromProfile", KL_MEM_ALLOC_ERROR);
    for (const Case& c : { Case { {}, true, srgb }, Case { one, true, QString() }, Case { one, false, srgb } }) {
        // The outputs start filled, which shows that they are emptied and not merely left alone.
        std::vector<GamutVertex> v { { 1, 2, 3 } };
        std::vector<GamutFace> f { { 0, 0, 0 } };
        int nv = 5, nf = 5;
        gamutFromProfile(v, f, nv, nf, c.patches, c.hasMeasurements, c.path);
        EXPECT_EQ(nv, -1);
        EXPECT_EQ(nf, -1);
        EXPECT_TRUE(v.empty());
        EXPECT_TRUE(f.empty());
    }
    {
        std::vector<GamutVertex> v;
        std::vector<GamutFace> f;
        int nv = 0, nf = 0;
        // The same failure still fires here, which proves that the loop never called the engine.
        EXPECT_THROW(gamutFromProfile(v, f, nv, nf, one, true, srgb), Exception) << "the armed failure was used up";
    }

    struct Failure {
        const char* function;
        QString path;
        QString text;
    };
    QTemporaryDir dir;
    // A device link joins two device spaces and has no Lab side, so the engine refuses it without
    // an armed failure.
    const QString link = dir.filePath(QStringLiteral("link.icc"));
    cmsHPROFILE a = cmsCreate_sRGBProfile();
    cmsHPROFILE b = cmsCreate_sRGBProfile();
    cmsHPROFILE profiles[2] = { a, b };
    cmsHTRANSFORM t = cmsCreateMultiprofileTransform(profiles, 2, TYPE_RGB_8, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    cmsHPROFILE deviceLink = cmsTransform2DeviceLink(t, 4.3, 0);
    ASSERT_TRUE(cmsSaveProfileToFile(deviceLink, QFile::encodeName(link).constData()));
    cmsCloseProfile(deviceLink);
    cmsDeleteTransform(t);
    cmsCloseProfile(a);
    cmsCloseProfile(b);
    const QString boundaryText = QStringLiteral(
        " ---> Error generating gamut boundary in function ZVCreateGamutBoundaryFromTarget() with Error status %1");
    // A null function means the profile itself causes the error. The first two texts end with the
    // engine's status, the last two have none.
    const Failure failures[] = {
        { "ZVExtractGamutBoundary3DFromProfile", srgb, boundaryText.arg(KL_MEM_ALLOC_ERROR) },
        { nullptr, link, boundaryText.arg(KL_COLORSPACE_NOTSUPPORTED) },
        { "ZVGetGamutBoundaryVertex", srgb,
            QStringLiteral(" ---> Error generating gamut boundary in function ZVGetGamutBoundaryVertex()") },
        { "ZVGetGamutBoundaryFaceIDs", srgb,
            QStringLiteral(" ---> Error generating gamut boundary in function ZVGetGamutBoundaryFaceIDs()") },
    };
    for (const Failure& c : failures) {
        // Drops whatever the previous case left armed, so each case meets its own failure.
        KLTestClearFailures();
        if (c.function)
            KLTestFailNextCall(c.function, KL_MEM_ALLOC_ERROR);
        std::vector<GamutVertex> v;
        std::vector<GamutFace> f;
        int nv = 0, nf = 0;
        try {
            gamutFromProfile(v, f, nv, nf, one, true, c.path);
            ADD_FAILURE() << "no exception for " << c.text.toStdString();
        } catch (const Exception& e) {
            // The end and the start of the text are compared; what stands between them is left
            // open.
            EXPECT_TRUE(e.text().endsWith(c.text)) << e.text().toStdString();
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("GamutSources.cpp:"))) << e.text().toStdString();
        }
        // The outputs must be reset even when the call throws.
        EXPECT_TRUE(v.empty());
        EXPECT_EQ(nv, -1);
    }
}

TEST_F(GamutSourcesTest, PatchesGivePointsOrNothing)
{
    std::vector<GamutVertex> v;
    int n = 0;
    gamutFromPatches(v, n, measuredPatches({ { 50, 10, -20 }, { 90, 0, 0 }, { 20, -5, 5 } }), true);
    ASSERT_EQ(n, 3);
    EXPECT_NEAR(v[0].x, 10, 1e-4);
    EXPECT_NEAR(v[0].y, -20, 1e-4);
    EXPECT_NEAR(v[0].z, 50, 1e-4);
    EXPECT_NEAR(v[2].z, 20, 1e-4);

    // Three ways to get nothing: one patch without M2 spoils the whole list, the measured flag is
    // off, or the list is empty. v and n still hold the three points from above, so the call has
    // to clear them.
    for (const auto& [patches, measured] :
        { std::make_pair(measuredPatches({ { 50, 0, 0 }, { 60, 0, 0 } }, true), true),
            std::make_pair(measuredPatches({ { 50, 0, 0 } }), false), std::make_pair(PatchList_t(), true) }) {
        gamutFromPatches(v, n, patches, measured);
        EXPECT_EQ(n, -1);
        EXPECT_TRUE(v.empty());
    }
}

TEST(GamutColour, LabToDisplayRgbTruncates)
{
    struct Case {
        float L, a, b;
        int r, g, bl;
    };
    // On the sRGB curve L* 50 comes to about 118.9, so truncating gives 118 where rounding would
    // give 119.
    for (const Case& c :
        { Case { 50, 0, 0, 118, 118, 118 }, Case { 50, 80, 0, 232, 0, 122 }, Case { 0, 0, 0, 0, 0, 0 } }) {
        // Starting at -1 makes the black case fail if a channel is not written.
        double r = -1, g = -1, b = -1;
        labToDisplayRgb(c.L, c.a, c.b, r, g, b);
        EXPECT_EQ(int(r), c.r) << c.L << " " << c.a;
        EXPECT_EQ(int(g), c.g) << c.L << " " << c.a;
        EXPECT_EQ(int(b), c.bl) << c.L << " " << c.a;
    }
}

} // namespace
