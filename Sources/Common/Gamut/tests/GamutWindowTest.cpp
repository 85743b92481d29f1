/*
 * Drives a GamutWindow from outside, through its slots, setters and synthetic mouse and wheel
 * events, and compares the state that Probe makes public with worked numbers. The graph tests pass
 * mesh pointers by address into onUpdateGamutGraph and follow which meshes are made, kept,
 * replaced or deleted. The state tests cover angles, panning, zoom limits, draw order, shading
 * weights and the legend image. The tests share one QApplication, registered before main runs the
 * tests; each builds its own window.
 */
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "GamutTestSupport.h"
#include "GamutWindow.h"
#include "Kaleon/KLTesting.h"
#include "LabColorValue.h"
#include "LogFileWatch.h"
#include "ReadableText.h"

// The device-link page's side of the connection by signature.
class LinkPage : public QObject {
    Q_OBJECT

signals:
    // The meshes travel as pointers to pointers so that the receiver can put new meshes into the
    // sender's variables.
    void sgUpdateGamutGraph(const QString& profileName, PatchList_t patches, bool hasMeasurements, bool updateSource,
        GamutDescription** sourceGamut, GamutDescription** destinationGamut, bool showSource, bool showDestination);
};

namespace {

::testing::Environment* const gui = ::testing::AddGlobalTestEnvironment(new GamutTest::GuiEnvironment);

// The view's state, which derived views read and set.
class Probe : public GamutWindow {
public:
    using GamutWindow::currentProfilePath;
    using GamutWindow::depthTesting;
    using GamutWindow::discHeight;
    using GamutWindow::gamuts;
    using GamutWindow::panX;
    using GamutWindow::panY;
    using GamutWindow::rotationAngle;
    using GamutWindow::tiltAngle;
    using GamutWindow::zoom;
    int repaints = 0;

protected:
    bool event(QEvent* e) override
    {
        // Qt merges several update() calls made before the event loop runs into one UpdateRequest,
        // so this counts repaint rounds, not calls.
        if (e->type() == QEvent::UpdateRequest)
            ++repaints;
        return GamutWindow::event(e);
    }
};

// A mesh that tells when it is deleted.
class Tracked : public GamutDescription {
public:
    // The flag belongs to the test and must outlive the mesh, because the destructor writes
    // through the pointer.
    explicit Tracked(bool* deleted)
        : m_deleted(deleted)
    {
    }
    ~Tracked() override { *m_deleted = true; }

private:
    bool* m_deleted;
};

// Delivers the event synchronously, so the view's state can be checked on return. The changed
// button is left at NoButton even for a press; what is held is given in buttons.
void move(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, at, Qt::NoButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// One patch with a single measured colour, which the tests expect to become a source mesh of
// exactly one vertex.
PatchList_t measured()
{
    PatchList_t patches;
    ZVCT::Patch patch;
    patch.addMeasuredColor(eIlluminationM2, new ZVCT::LabColorValue(50, 10, 10, kZVIlluminantD50, kZVObserver2Degree));
    patches.append(patch);
    return patches;
}

const QString srgb = QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc");

TEST(GamutWindowGraph, ConnectsBySignature)
{
    Probe w;
    LinkPage page;
    // SIGNAL and SLOT connect by comparing signature text at run time, so a type spelled
    // differently in either class still compiles and shows up only as a false result here.
    ASSERT_TRUE(QObject::connect(&page,
        SIGNAL(sgUpdateGamutGraph(
            const QString&, PatchList_t, bool, bool, GamutDescription**, GamutDescription**, bool, bool)),
        &w,
        SLOT(onUpdateGamutGraph(
            const QString&, PatchList_t, bool, bool, GamutDescription**, GamutDescription**, bool, bool))));
    GamutDescription* source = nullptr;
    GamutDescription* destination = nullptr;
    // Sender and receiver live in the same thread, so the slot runs inside the emit and source is
    // set when it returns.
    emit page.sgUpdateGamutGraph(QString(), measured(), true, true, &source, &destination, true, true);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->vertexCount, 1);
    delete source;
}

TEST(GamutWindowState, AnglesLimitsAndRepaints)
{
    Probe w;
    w.show();
    // Lets the repaints caused by show() happen before the counter is reset; otherwise they would
    // be counted against the setters.
    QCoreApplication::processEvents();
    w.repaints = 0;
    struct Case {
        int angle;
        double tilt;
    };
    // One full turn at most is added or taken off: -30 + 360 = 330, 400 - 360 = 40, but -400 + 360
    // = -40, which stays negative.
    for (const Case& c : { Case { -30, 330 }, Case { 400, 40 }, Case { -400, -40 } }) {
        w.setTilt(c.angle);
        EXPECT_EQ(w.tiltAngle, c.tilt) << c.angle;
        w.setRotation(c.angle);
        EXPECT_EQ(w.rotationAngle, c.tilt) << c.angle;
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(w.repaints, 0) << "setTilt and setRotation do not repaint";
    // The disc height is held within -50 to 50, so 80 ends at 50 and -90 at -50.
    w.setZAxisValue(80);
    EXPECT_EQ(w.discHeight, 50);
    w.setZAxisValue(-90);
    EXPECT_EQ(w.discHeight, -50);
    EXPECT_EQ(w.sizeHint(), QSize(1000, 300));
    EXPECT_EQ(w.GetBackgroundColor(), QColor(100, 100, 100));
}

TEST(GamutWindowState, MouseAndWheel)
{
    Probe w;
    w.setTilt(40);
    w.setRotation(20);
    // The press sets the point from which the first move is measured; after that each move counts
    // from the one before.
    move(&w, QEvent::MouseButtonPress, QPointF(10.5, 10.4), Qt::LeftButton);
    move(&w, QEvent::MouseMove, QPointF(13.5, 10.4), Qt::LeftButton);
    // Moving 3 pixels right turns 20 into 21, and the next move of 4 pixels down tilts 40 to 42:
    // half the distance, with the odd half pixel dropped.
    EXPECT_EQ(w.rotationAngle, 21);
    EXPECT_EQ(w.tiltAngle, 40);
    // Both buttons: the left one wins.
    move(&w, QEvent::MouseMove, QPointF(13.5, 14.4), Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(w.tiltAngle, 42);
    EXPECT_EQ(w.panX, 0);
    // From (13.5, 14.4) this is 10 pixels right and 10 up. At the starting zoom a pixel pans by
    // 0.1, and upward movement is positive, so both values reach 1.0.
    move(&w, QEvent::MouseMove, QPointF(23.5, 4.4), Qt::RightButton);
    EXPECT_NEAR(w.panX, 1.0, 1e-9);
    EXPECT_NEAR(w.panY, 1.0, 1e-9);

    // Zooming in stops just above the minimum extent.
    for (int i = 0; i < 100; ++i) {
        QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&w, &e);
    }
    // The extent is 320 + zoom. A hundred notches are more than enough to reach the limit, and the
    // bounds allow the last accepted step to end at most 4.8 above the minimum of 10.
    EXPECT_GT(320 + w.zoom, 10);
    EXPECT_LE(320 + w.zoom, 10 + 4.8 + 1e-3);
    // 320 - 400 = -80 lies below the minimum, so the extent becomes 10 and its half 5.
    EXPECT_DOUBLE_EQ(GamutWindow::halfExtent(320, -400, 10), 5);
}

TEST(GamutWindowState, DrawOrderAndShadingWeights)
{
    GamutDescription opaqueFar, opaqueNear, glass;
    glass.drawFlags = DrawSurface | DrawTransparent | DrawWireframe;
    // The glass mesh has the lowest depth, -100, and would come first if depth alone decided.
    // Transparent meshes must follow the opaque ones to blend over them; among the opaque ones the
    // lower depth goes first, -5 before 5.
    std::vector<GamutWindow::DrawEntry> order { { &glass, -100, {} }, { &opaqueNear, 5, {} }, { &opaqueFar, -5, {} } };
    GamutWindow::sortDrawOrder(order);
    EXPECT_EQ(order[0].mesh, &opaqueFar);
    EXPECT_EQ(order[1].mesh, &opaqueNear);
    EXPECT_EQ(order[2].mesh, &glass);

    struct Case {
        double d, w;
    };
    // The weight is 0 up to 0.3, 1 from 0.5 on, and linear between: for 0.35 it is (0.35 - 0.3) /
    // 0.2 = 0.25.
    for (const Case& c : { Case { 0, 0 }, Case { 0.3, 0 }, Case { 0.35, 0.25 }, Case { 0.4, 0.5 }, Case { 0.45, 0.75 },
             Case { 0.5, 1 }, Case { 3, 1 }, Case { 2000, 1 } })
        EXPECT_NEAR(GamutWindow::faceNormalWeight(c.d), c.w, 1e-12) << c.d;
}

// The link pages' look, and their legend: a row per listed gamut, the hidden one with an empty
// swatch, the names in the axis colour on a dark plate that they stand out from, over the view's
// grey ground as over a gamut's colour.
TEST(GamutWindowState, LinkPageLookAndLegend)
{
    GamutWindow w;
    w.setLinkPageLook();
    EXPECT_EQ(w.GetBackgroundColor(), QColor(128, 128, 128));
    EXPECT_FALSE(w.showLegend) << "off unless a page asks for it";
    EXPECT_TRUE(w.legendImage().isNull()) << "nothing listed";

    GamutDescription source, destination;
    source.surfaceColor = QColor(49, 130, 189);
    source.displayName = QStringLiteral("Source:  Press.icc");
    destination.surfaceColor = QColor(244, 109, 67);
    destination.displayName = QStringLiteral("Destination:  Proofer.icc");
    destination.visible = false;
    w.setGamuts({ &source, &destination });
    const QImage legend = w.legendImage();
    ASSERT_FALSE(legend.isNull());
    const int margin = GamutWindow::kLegendMargin;
    // Two gamuts are listed, so what remains between the top and bottom margins is split into two
    // equal rows.
    const int rowHeight = (legend.height() - 2 * margin) / 2;
    // Counts the pixels of one row that match a colour exactly, which leaves out blended edge
    // pixels.
    auto count = [&](int row, QRgb colour, int right) {
        int n = 0;
        for (int y = margin + row * rowHeight; y < margin + (row + 1) * rowHeight; ++y)
            for (int x = margin; x < margin + right; ++x)
                n += legend.pixel(x, y) == colour ? 1 : 0;
        return n;
    };
    // A filled swatch is 12 by 12 pixels, hence 144; an outline in the same square must have
    // fewer.
    EXPECT_EQ(count(0, qRgb(49, 130, 189), 12), 144) << "the source's filled swatch";
    const int outline = count(1, qRgb(244, 109, 67), 12);
    EXPECT_GT(outline, 0);
    EXPECT_LT(outline, 144) << "the hidden destination's swatch is an outline";
    EXPECT_GT(count(0, qRgb(255, 255, 255), legend.width()), 0) << "the source's name";
    EXPECT_GT(count(1, qRgb(255, 255, 255), legend.width()), 0) << "the destination's name";

    // The names drawn in the plate's own colour leave the plate alone: their pixels against it.
    w.SetAxisColor(QColor(GamutWindow::kLegendPlate));
    // With names in the plate's colour this picture is the legend without readable text, the
    // baseline against which compareTexts finds the letters.
    const QImage unnamed = w.legendImage();
    w.SetAxisColor(QColor(255, 255, 255));
    for (const QColor& behind :
        { w.GetBackgroundColor(), source.surfaceColor, destination.surfaceColor, QColor(Qt::white) }) {
        auto over = [&behind](const QImage& picture) {
            // The ground is opaque, so the legend is blended over it as over the view and contrast
            // is measured on the colours a user sees.
            QImage ground(picture.size(), QImage::Format_RGB32);
            ground.fill(behind);
            QPainter painter(&ground);
            painter.drawImage(0, 0, picture);
            return ground;
        };
        const ReadableText::TextContrast names = ReadableText::compareTexts(over(legend), over(unnamed));
        EXPECT_TRUE(ReadableText::shortfall(names).isEmpty())
            << behind.name().toStdString() << ReadableText::shortfall(names).toStdString();
    }
    // The two meshes are locals declared after the window and are destroyed before it, so the view
    // must drop its pointers first.
    w.clearGamuts();
}

TEST(GamutWindowGraph, SourceAndDestinationMeshes)
{
    GamutTest::ScriptedPrompts prompts;
    Probe w;
    bool firstDeleted = false;
    // Must come from new, because the slot deletes the mesh that source points to when it replaces
    // it.
    GamutDescription* source = new Tracked(&firstDeleted);
    GamutDescription* destination = nullptr;

    // With updateSource false only the destination is made from the profile; showDestination false
    // still creates the mesh but leaves it invisible.
    w.onUpdateGamutGraph(srgb, measured(), true, false, &source, &destination, true, false);
    ASSERT_NE(destination, nullptr);
    EXPECT_EQ(destination->displayName, "Destination:  sRGB-Profile.icc");
    EXPECT_EQ(destination->surfaceColor, QColor(244, 109, 67));
    EXPECT_EQ(destination->drawFlags, 7);
    EXPECT_FALSE(destination->visible);
    EXPECT_FALSE(w.depthTesting);
    GamutDescription* keptDestination = destination;

    // An empty profile path leaves the destination mesh as it is and only applies its visibility,
    // while updateSource true builds a new source from the patches.
    w.onUpdateGamutGraph(QString(), measured(), true, true, &source, &destination, true, true);
    EXPECT_TRUE(firstDeleted) << "the replaced source mesh is deleted";
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->displayName, "Source:  ");
    EXPECT_EQ(source->drawFlags, 8);
    EXPECT_EQ(source->vertexCount, 1);
    EXPECT_EQ(source->surfaceColor, QColor(49, 130, 189));
    EXPECT_EQ(destination, keptDestination);
    ASSERT_EQ(w.gamuts.size(), 2);
    EXPECT_EQ(w.gamuts[0], source);
    EXPECT_EQ(w.gamuts[1], destination);
    EXPECT_TRUE(destination->visible);

    // Nothing to make: only the path changes.
    GamutDescription* second = source;
    w.onUpdateGamutGraph(QString(), PatchList_t(), true, true, &source, &destination, true, true);
    EXPECT_EQ(source, second);
    EXPECT_EQ(w.currentProfilePath, QString());

    // The engine failing: a log line, nothing else changed, and the program goes on.
    LogFileWatch log;
    // The failure is set for the next call of this engine function; clearing it afterwards keeps
    // an unused one from reaching a later test.
    KLTestFailNextCall("ZVExtractGamutBoundary3DFromProfile", KL_MEM_ALLOC_ERROR);
    w.onUpdateGamutGraph(srgb, measured(), true, true, &source, &destination, true, true);
    KLTestClearFailures();
    EXPECT_EQ(source, second);
    EXPECT_EQ(w.gamuts.size(), 2);
    // The new path is kept even though the meshes stay as they were.
    EXPECT_EQ(w.currentProfilePath, srgb);
    EXPECT_TRUE(log.contains(QStringLiteral(
        "Error generating gamut boundary in function ZVCreateGamutBoundaryFromTarget() with Error status 26")))
        << log.added().toStdString();
    EXPECT_TRUE(prompts.boxes.isEmpty());
    // The meshes handed back through the two pointers are the caller's to delete.
    delete source;
    delete destination;
}

} // namespace

#include "GamutWindowTest.moc"
