/*
 * These tests drive MeasurementDetailView through its buttons, found by object name, and read the
 * effect back from the detail control and its model. A click on a column switch changes its
 * checked state and, once data sets are loaded, the model's column count. Done only sends a
 * signal, so closing is left to the owner. The last test covers the fit of the owner's scene on
 * show and saves a picture of the filled view.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLocale>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "LabColorValue.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "MeasurementDetailControl.h"
#include "MeasurementDetailModel.h"
#include "MeasurementDetailView.h"
#include "DetailTestData.h"
#include "Patch.h"
#include "QtTestApplication.h"
#include "RgbColorValue.h"
#include "ZVGlossyButton.h"

using namespace ZVCT;

namespace {

// The build directory macro must expand to a string literal, as it is joined to the text next to
// it. The result of mkpath is not looked at here; a missing folder shows up when the picture is
// saved.
QString artifactPath(const char* name)
{
    QDir().mkpath(QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts"));
    return QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts/") + QLatin1String(name);
}

} // namespace

TEST(MeasurementDetailView, IsBuiltHiddenWithItsSwitchesUnchecked)
{
    MeasurementDetailView view;
    EXPECT_EQ(view.objectName(), QStringLiteral("MeasurementDetailView"));
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(view.size(), QSize(947, 502));
    EXPECT_TRUE(view.styleSheet().startsWith(QStringLiteral("/* Stylesheet for MeasurementDetailsView */")));
    EXPECT_EQ(view.sceneSize(), QSizeF(0, 0));
    EXPECT_EQ(view.detailControl()->objectName(), QStringLiteral("_measurementDetailControl"));
    EXPECT_EQ(view.detailControl()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    const struct {
        const char* name;
        const char* text;
    } buttons[] = {
        { "_btn_devColor", "<devColor>" },
        { "_btn_XYZ", "XYZ" },
        { "_btn_YXY", "Yxy" },
        { "_btn_LAB", "L*a*b*" },
        { "_btn_Spectral", "Spectral" },
    };
    // The names are part of the contract: findChild returns null after a rename, and the assertion
    // then stops the test before the pointer is used.
    for (const auto& entry : buttons) {
        auto* button = view.findChild<ZVGlossyButton*>(QLatin1String(entry.name));
        ASSERT_NE(button, nullptr) << entry.name;
        EXPECT_EQ(button->text(), QLatin1String(entry.text));
        EXPECT_TRUE(button->isCheckable());
        EXPECT_FALSE(button->isChecked());
        EXPECT_FALSE(button->useCheck());
    }
    auto* done = view.findChild<ZVGlossyButton*>(QStringLiteral("_btn_Done"));
    ASSERT_NE(done, nullptr);
    EXPECT_FALSE(done->useCheck());

    view.setColumnButtonsVisible(false);
    // Children of a hidden window report themselves as not visible, so the window must be shown
    // before a hidden XYZ button says anything about setColumnButtonsVisible.
    view.show();
    EXPECT_FALSE(view.findChild<ZVGlossyButton*>(QStringLiteral("_btn_XYZ"))->isVisible());
    EXPECT_TRUE(done->isVisible());
}

TEST(MeasurementDetailView, DoneAsksTheOwnerToCloseAndSwitchesWithoutDataOnlyToggle)
{
    MeasurementDetailView view;
    view.show();
    QSignalSpy close(&view, &MeasurementDetailView::sgCloseMeasurementDetailView);
    view.findChild<ZVGlossyButton*>(QStringLiteral("_btn_Done"))->click();
    EXPECT_EQ(close.count(), 1);
    EXPECT_TRUE(view.isVisible());

    auto* xyz = view.findChild<ZVGlossyButton*>(QStringLiteral("_btn_XYZ"));
    // No data set is loaded yet, so there is no model: the click must cope with that and still
    // toggle the button.
    xyz->click();
    EXPECT_TRUE(xyz->isChecked());
    EXPECT_EQ(view.detailControl()->detailModel(), nullptr);

    // With data, the L*a*b* switch shows and hides the group.
    ASSERT_TRUE(view.detailControl()->setDataSets({ dataSet(3), dataSet(3) }));
    auto* lab = view.findChild<ZVGlossyButton*>(QStringLiteral("_btn_LAB"));
    lab->click();
    // Two data set columns plus L*, a* and b* make 5; the second click goes back to 2.
    EXPECT_EQ(view.detailControl()->detailModel()->columnCount(), 5);
    lab->click();
    EXPECT_EQ(view.detailControl()->detailModel()->columnCount(), 2);
}

TEST(MeasurementDetailView, DeviceValueSwitchFollowsTheKind)
{
    MeasurementDetailView view;
    ASSERT_TRUE(view.detailControl()->setDataSets({ dataSet(3), dataSet(3) }));
    auto* device = view.findChild<ZVGlossyButton*>(QStringLiteral("_btn_devColor"));
    MeasurementDetailModel* model = view.detailControl()->detailModel();
    // Kind 5 shares the RGB caption but reaches the model as 5, so the number is passed on
    // unchanged. Kind 0 comes last, when the button is already checked, so that unchecking it is a
    // real change.
    const struct {
        int kind;
        const char* text;
        bool checked;
        int modelKind;
    } steps[] = {
        { 2, "RGB", true, 2 },
        { 5, "RGB", true, 5 },
        { 1, "CMYK(+N)", true, 1 },
        { 0, "<none>", false, 0 },
    };
    for (const auto& step : steps) {
        view.setDeviceValueKind(step.kind);
        EXPECT_EQ(device->text(), QLatin1String(step.text)) << step.kind;
        EXPECT_EQ(device->isChecked(), step.checked) << step.kind;
        EXPECT_EQ(model->deviceValueKind(), step.modelKind) << step.kind;
    }
}

TEST(MeasurementDetailView, FitsTheOwnersSceneOnEveryShow)
{
    MeasurementDetailView view;
    view.show();
    const QTransform untouched = view.displayView()->transform();
    view.hide();
    view.show();
    EXPECT_EQ(view.displayView()->transform(), untouched) << "an empty rectangle leaves the view alone";

    // The scene belongs to the test. Declared after the view, it is destroyed first, and
    // QGraphicsScene then detaches itself from its views.
    QGraphicsScene scene;
    scene.addRect(0, 0, 400, 300, QPen(Qt::NoPen), QBrush(QColor(200, 120, 40)));
    scene.addRect(40, 40, 120, 90, QPen(Qt::NoPen), QBrush(QColor(40, 120, 200)));
    view.setScene(&scene, 400, 300);
    EXPECT_EQ(view.sceneSize(), QSizeF(400, 300));
    EXPECT_EQ(view.displayView()->scene(), &scene);
    const QTransform fitted = view.displayView()->transform();
    // Without this reset the comparison would hold even if show did nothing; now the fitted
    // transform can only come back through the hide and show.
    view.displayView()->resetTransform();
    view.hide();
    view.show();
    EXPECT_EQ(view.displayView()->transform(), fitted);
    const QRectF shown = view.displayView()->mapToScene(view.displayView()->viewport()->rect()).boundingRect();
    // The rectangle is one unit smaller on each side, which leaves room for rounding to whole
    // pixels in the viewport.
    EXPECT_TRUE(shown.contains(QRectF(1, 1, 398, 298))) << "the whole scene rectangle is in view";

    ASSERT_TRUE(view.detailControl()->setDataSets({ dataSet(12), dataSet(12, 60.0) }));
    view.detailControl()->showLabColumns(true);
    view.setDeviceValueKind(2);
    view.detailControl()->setCurrentIndex(view.detailControl()->detailModel()->index(4, 2));
    // Runs the event loop briefly so that pending layout and paint events are handled before the
    // grab.
    QTest::qWait(20);
    EXPECT_TRUE(view.grab().save(artifactPath("measurement-detail-view.png")));
}
