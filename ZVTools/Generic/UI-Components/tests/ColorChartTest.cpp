#include <gtest/gtest.h>

#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QTest>

#include "ColorChart.h"
#include "LabColorValue.h"
#include "MeasuredColorValue.h"
#include "RgbColorValue.h"
#include "UiTestSupport.h"

using namespace ZVCT;

namespace {

// The sample painted at (10, 10) on a transparent 120 x 120 image.
QImage painted(ColorSample& sample)
{
    QImage image(120, 120, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(10, 10);
    sample.paint(&painter, nullptr, nullptr);
    return image;
}

Patch measuredPatch()
{
    Patch patch;
    patch.addTargetColor(new RgbColorValue(200, 100, 50));
    patch.addMeasuredColor(eIlluminationM1, new LabColorValue(60, -30, 40, kZVIlluminantD50, kZVObserver2Degree));
    return patch;
}

QColor targetShown(ColorSample& sample)
{
    ColorValue* target = nullptr;
    sample.patch().targetColor(target);
    return target->displayRGB(-1);
}

QColor measuredShown(ColorSample& sample, eIlluminationMode mode)
{
    MeasuredColorValue* measured = nullptr;
    ColorValue* value = nullptr;
    sample.patch().measuredColor(mode, measured);
    measured->colorValueByIndex(0, value);
    return value->displayRGB(-1);
}

TEST(ColorChartTest, BoundingRectAndPen)
{
    UiTest::ensureApplication();
    Patch patch;
    ColorSample sample(patch, 10);
    EXPECT_EQ(sample.boundingRect(), QRectF(-5, -5, 20, 20));
    EXPECT_EQ(sample.pen().width(), 5);
    EXPECT_EQ(sample.pen().joinStyle(), Qt::RoundJoin);
    sample.setPenWidth(2.7);
    EXPECT_EQ(sample.pen().width(), 2);
    EXPECT_DOUBLE_EQ(sample.penWidth(), 2.7);
    EXPECT_EQ(sample.boundingRect(), QRectF(-5, -5, 20, 20));
    EXPECT_TRUE(sample.flags() & QGraphicsItem::ItemIsSelectable);
    EXPECT_TRUE(sample.flags() & QGraphicsItem::ItemIsFocusable);
}

TEST(ColorChartTest, ModesPaintTargetMeasuredOrBoth)
{
    UiTest::ensureApplication();
    Patch empty;
    ColorSample blank(empty, 100);
    const QImage white = painted(blank);
    EXPECT_EQ(white.pixelColor(60, 60), QColor(Qt::white));
    EXPECT_EQ(white.pixelColor(60, 10), QColor(Qt::black)) << "outline 5 wide on the top edge";

    Patch patch = measuredPatch();
    ColorSample sample(patch, 100);
    sample.setPenWidth(0);
    const QColor target = targetShown(sample);
    const QColor measured = measuredShown(sample, eIlluminationM1);
    ASSERT_NE(target, measured);
    const QPoint upperLeft(10 + 33, 10 + 33), lowerRight(10 + 66, 10 + 66);
    struct Case {
        int mode;
        QColor upperLeft, lowerRight;
    };
    const Case cases[] = {
        { 0, target, measured },
        { 1, target, target },
        { 2, measured, measured },
        { 3, Qt::white, Qt::white },
    };
    for (const Case& c : cases) {
        sample.colorMode = c.mode;
        const QImage image = painted(sample);
        EXPECT_EQ(image.pixelColor(upperLeft), c.upperLeft) << c.mode;
        EXPECT_EQ(image.pixelColor(lowerRight), c.lowerRight) << c.mode;
    }

    // A measured value only in RGB is not a measurement to show.
    Patch rgbOnly;
    rgbOnly.addTargetColor(new LabColorValue(50, 20, 20, kZVIlluminantD50, kZVObserver2Degree));
    rgbOnly.addMeasuredColor(eIlluminationM0, new RgbColorValue(10, 200, 10));
    ColorSample rgbSample(rgbOnly, 100);
    const QColor rgbTarget = targetShown(rgbSample);
    for (int mode : { 0, 2 }) {
        rgbSample.colorMode = mode;
        const QImage image = painted(rgbSample);
        EXPECT_EQ(image.pixelColor(upperLeft), rgbTarget) << mode;
        EXPECT_EQ(image.pixelColor(lowerRight), rgbTarget) << mode;
    }
}

TEST(ColorChartTest, ClickOnASampleShowsACopyOfItsPatch)
{
    UiTest::ensureApplication();
    ColorChart chart;
    Patch patch = measuredPatch();
    patch.setPatchNumber(7);
    auto* sample = new ColorSample(patch, 10);
    sample->setPos(100, 100);
    chart.addItem(sample);
    int shown = 0;
    int number = -1;
    const Patch* passed = nullptr;
    QObject::connect(&chart, &ColorChart::sgShowPatch, [&](Patch& p) {
        ++shown;
        number = p.patchNumber();
        passed = &p;
    });
    auto press = [&chart](QPointF at) {
        QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMousePress);
        event.setScenePos(at);
        event.setButton(Qt::LeftButton);
        event.setButtons(Qt::LeftButton);
        QApplication::sendEvent(&chart, &event);
    };
    press(QPointF(105, 105));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(number, 7);
    EXPECT_NE(passed, &sample->patch());
    press(QPointF(300, 300));
    EXPECT_EQ(shown, 1);
}

TEST(ColorChartTest, ShiftKeySwitchesToRubberBandOnlyWithoutAFocusedSampleAndResizeRedraws)
{
    UiTest::ensureApplication();
    ColorChart chart;
    Patch patch = measuredPatch();
    auto* sample = new ColorSample(patch, 10);
    chart.addItem(sample);
    ColorChartView view;
    view.setScene(&chart);
    view.resize(200, 100);
    view.show();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QSignalSpy redraws(&view, &ColorChartView::sgRedraw);
    view.resize(300, 200);
    EXPECT_EQ(redraws.count(), 1);
    EXPECT_EQ(view.rubberBandSelectionMode(), Qt::ContainsItemBoundingRect);
    EXPECT_EQ(view.transformationAnchor(), QGraphicsView::NoAnchor);

    chart.setFocusItem(sample);
    QKeyEvent withFocus(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
    QApplication::sendEvent(&view, &withFocus);
    EXPECT_EQ(view.dragMode(), QGraphicsView::NoDrag);

    chart.clearFocus();
    chart.setFocusItem(nullptr);
    QKeyEvent noFocus(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
    QApplication::sendEvent(&view, &noFocus);
    EXPECT_EQ(view.dragMode(), QGraphicsView::RubberBandDrag);
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    QApplication::sendEvent(&view, &plain);
    EXPECT_EQ(view.dragMode(), QGraphicsView::RubberBandDrag) << "for good";
}

} // namespace
