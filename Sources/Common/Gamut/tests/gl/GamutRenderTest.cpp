// The drawing itself, on a real OpenGL context (Xvfb with Mesa's software renderer).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QWindow>

#include <dlfcn.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "DrawnGlFrame.h"
#include "GamutSources.h"
#include "GamutWindow.h"

namespace {

class GlEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Mesa's software driver is unloaded at exit; kept mapped, the allocations it keeps for the
        // process show under its name, so the sanitizer's suppressions can name them.
        dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
        static int argc = 1;
        static char name[] = "Gamut_gl_tests";
        static char* argv[] = { name, nullptr };
        m_application = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { m_application.reset(); }

private:
    std::unique_ptr<QApplication> m_application;
};

::testing::Environment* const gl = ::testing::AddGlobalTestEnvironment(new GlEnvironment);

// A closed ball of radius r around L* 50: a subdivided cube pushed out to the sphere.
GamutDescription* ball(float r)
{
    const int n = 9, last = n - 1;
    std::map<std::tuple<int, int, int>, int> index;
    std::vector<GamutVertex> vertices;
    auto vertex = [&](int i, int j, int k) {
        auto [it, added] = index.try_emplace({ i, j, k }, int(vertices.size()));
        if (added) {
            const double x = 2.0 * i / last - 1, y = 2.0 * j / last - 1, z = 2.0 * k / last - 1;
            const double l = std::sqrt(x * x + y * y + z * z);
            vertices.push_back({ float(r * x / l), float(r * y / l), float(50 + r * z / l) });
        }
        return it->second;
    };
    std::vector<GamutFace> faces;
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side)
            for (int s = 0; s < last; ++s)
                for (int t = 0; t < last; ++t) {
                    auto corner = [&](int ds, int dt) {
                        int c[3];
                        c[axis] = side ? last : 0;
                        c[(axis + 1) % 3] = s + ds;
                        c[(axis + 2) % 3] = t + dt;
                        return vertex(c[0], c[1], c[2]);
                    };
                    const int a = corner(0, 0), b = corner(1, 0), c = corner(1, 1), d = corner(0, 1);
                    if (side) {
                        faces.push_back({ a, b, c });
                        faces.push_back({ a, c, d });
                    } else {
                        faces.push_back({ a, c, b });
                        faces.push_back({ a, d, c });
                    }
                }
    return new GamutDescription(std::move(vertices), std::move(faces));
}

QString artifact(const char* name)
{
    QDir().mkpath(QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts"));
    return QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts/") + QLatin1String(name);
}

class Viewer : public GamutWindow {
public:
    using GamutWindow::pointSize;
};

TEST(GamutRendering, LitSurfaceAndUnlitPoints)
{
    Viewer w;
    w.resize(400, 400);
    w.show();
    QApplication::processEvents();
    if (!w.isValid())
        GTEST_SKIP() << "no OpenGL context on this display";

    std::unique_ptr<GamutDescription> mesh(ball(30));
    mesh->surfaceColor = QColor(0, 255, 0);
    w.setGamuts({ mesh.get() });
    QImage frame;
    ASSERT_TRUE(drawngl::readDrawnFrame(w, frame));
    ASSERT_TRUE(frame.save(artifact("gamut-window.png")));
    // The ball's middle sits 10 units (12.5 pixels) below the centre; sample beside the L* axis.
    const QColor middle = frame.pixelColor(frame.width() / 2 + 12, frame.height() / 2 + 12);
    EXPECT_GT(middle.green(), middle.red() + 40) << middle.name().toStdString();
    EXPECT_GT(middle.green(), middle.blue() + 40) << middle.name().toStdString();
    EXPECT_LT(middle.green(), 255) << "lit, not the flat colour";
    EXPECT_EQ(frame.pixelColor(2, 2), QColor(100, 100, 100));

    // A point alone is drawn unlit in its Lab colour.
    std::unique_ptr<GamutDescription> point(new GamutDescription({ { 0, 0, 50 } }, {}));
    point->drawFlags = DrawPoints;
    w.pointSize = 80;
    w.setGamuts({ point.get() });
    QImage points;
    ASSERT_TRUE(drawngl::readDrawnFrame(w, points));
    points.save(artifact("gamut-window-point.png"));
    EXPECT_EQ(points.pixelColor(points.width() / 2 + 12, points.height() / 2 + 12), QColor(118, 118, 118));
    EXPECT_EQ(points.pixelColor(2, 2), QColor(100, 100, 100));

    // Every other drawing path once: improved shading off, transparency, wireframe, the disc.
    mesh->drawFlags = DrawSurface | DrawTransparent | DrawWireframe;
    w.EnableImprovedShadingMode(false);
    w.setGamuts({ mesh.get(), point.get() });
    QImage mixed;
    ASSERT_TRUE(drawngl::readDrawnFrame(w, mixed));
    mixed.save(artifact("gamut-window-transparent.png"));
    EXPECT_EQ(mixed.pixelColor(2, 2), QColor(100, 100, 100));

    // A mesh read from a file with face records but no normals yet draws nothing of itself.
    GamutDescription loaded;
    ASSERT_TRUE(loaded.loadFromFile(QStringLiteral(VELQUOR_TEST_DATA "/tetrahedron.txt")));
    loaded.buildFaceRecords();
    w.setGamuts({ &loaded });
    QImage nothing;
    ASSERT_TRUE(drawngl::readDrawnFrame(w, nothing));
    EXPECT_EQ(nothing.pixelColor(2, 2), QColor(100, 100, 100));

    // The sRGB gamut as the profile page shows the profile it built, for a person to look at.
    std::vector<GamutVertex> v;
    std::vector<GamutFace> f;
    int nv = 0, nf = 0;
    PatchList_t patches;
    patches.append(ZVCT::Patch());
    gamutFromProfile(v, f, nv, nf, patches, true, QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc"));
    ASSERT_GT(nf, 0);
    GamutDescription srgb(std::move(v), std::move(f));
    srgb.setProfileSlot(0, QStringLiteral("sRGB"), QString());
    srgb.drawFlags = DrawSurface | DrawWireframe;
    w.EnableImprovedShadingMode(true);
    w.setGamuts({ &srgb });
    QImage gamut;
    ASSERT_TRUE(drawngl::readDrawnFrame(w, gamut));
    ASSERT_TRUE(gamut.save(artifact("gamut-window-srgb.png")));
    EXPECT_NE(gamut.pixelColor(gamut.width() / 2 + 12, gamut.height() / 2 + 12), QColor(100, 100, 100));
}

// A view the X server never shows is not read: the wait ends with what it lacked, no black frame.
TEST(GamutRendering, AViewTheServerNeverDrawsIsNotRead)
{
    Viewer w;
    w.resize(200, 200);
    QImage frame;
    const ::testing::AssertionResult hidden = drawngl::readDrawnFrame(w, frame);
    EXPECT_FALSE(hidden);
    EXPECT_NE(std::string(hidden.message()).find("is not shown"), std::string::npos) << hidden.message();
    EXPECT_TRUE(frame.isNull());

    // Shown, but the server's expose never reaches the view (as on a loaded machine, only for
    // longer): it is never mapped nor drawn, and the bounded wait ends and says so.
    class ExposeEater : public QObject {
    protected:
        bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Expose; }
    } eater;
    w.winId();
    ASSERT_NE(w.windowHandle(), nullptr);
    w.windowHandle()->installEventFilter(&eater);
    w.show();
    const ::testing::AssertionResult unpainted = drawngl::readDrawnFrame(w, frame, 2000);
    EXPECT_FALSE(unpainted);
    EXPECT_NE(std::string(unpainted.message()).find("was not drawn on the X server within 2 s"), std::string::npos)
        << unpainted.message();
    EXPECT_NE(std::string(unpainted.message()).find("mapped: no, paints: 0"), std::string::npos) << unpainted.message();
    EXPECT_TRUE(frame.isNull());
}

} // namespace
