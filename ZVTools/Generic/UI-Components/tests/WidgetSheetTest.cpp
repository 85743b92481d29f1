// Every shared widget and dialog connects without a failed connection, and one sheet of them in
// their states is saved for a person to look at.

#include <gtest/gtest.h>

#include <QLayout>
#include <QPainter>
#include <QPropertyAnimation>

#include "BrenloStyleSliderWidget.h"
#include "CheckedConnect.h"
#include "ComboPickerDialog.h"
#include "ConfirmationMessage.h"
#include "ImportDeclareAndConvertDialog.h"
#include "QBrenloCheckableButton.h"
#include "ReflectionContainerWidget.h"
#include "UiTestSupport.h"
#include "VelquorDialog.h"
#include "WidgetMask.h"
#include "WidgetTopLabel.h"
#include "ZVGlossyButton.h"
#include "ZVShrinkWidget.h"
#include "ZVSplitter.h"

namespace {

// A widget that was never shown has had neither its style nor its layout applied, so both are
// forced here; otherwise children could be drawn at their unplaced positions.
QImage picture(QWidget& widget)
{
    widget.ensurePolished();
    if (widget.layout())
        widget.layout()->activate();
    return widget.grab().toImage();
}

} // namespace

TEST(WidgetSheet, EveryWidgetConnectsAndTheSheetIsSaved)
{
    UiTest::ensureApplication();
    // The failure count is shared by the whole process, so the test compares with its value at the
    // start rather than with zero.
    const int failedBefore = checkedConnectFailures();

    // tiles and captions run in parallel: every block below appends one entry to each, and the
    // painting loop pairs them by index.
    QList<QImage> tiles;
    QStringList captions;
    // Makes a fresh button for each state, so nothing carries over from one picture to the next;
    // only the image outlives the call.
    const auto glossy = [&](const QString& caption, const std::function<void(ZVGlossyButton&)>& state) {
        ZVGlossyButton button;
        button.resize(90, 90);
        button.setText(QStringLiteral("Step"));
        // Puts the animation at 300 ms directly, because no event loop runs here to advance it.
        // This happens before the state is applied, so each state starts from the same point.
        button.checkAnimation()->setCurrentTime(300);
        state(button);
        QImage tile(90, 90, QImage::Format_ARGB32_Premultiplied);
        tile.fill(QColor(70, 70, 78));
        // Only the children flag is passed, without the window background, so the dark fill stays
        // visible behind the button.
        button.render(&tile, QPoint(), QRegion(), QWidget::DrawChildren);
        tiles << tile;
        captions << caption;
    };
    glossy(QStringLiteral("idle"), [](ZVGlossyButton&) {});
    glossy(QStringLiteral("checked"), [](ZVGlossyButton& b) {
        b.setUseCheck(true);
        b.checkAnimation()->setCurrentTime(300);
    });
    glossy(QStringLiteral("spinning"), [](ZVGlossyButton& b) {
        b.onRunProgressTimer(true);
        // The timer's handler is called by hand, as no timer can fire while the picture is made.
        b.timesupForProgressTimer();
    });
    glossy(QStringLiteral("badge+progress"), [](ZVGlossyButton& b) {
        b.setShowMetaInfo(true);
        b.onUpdateMetaInfo(QStringLiteral("12"));
        b.onUpdateProgressValue(60);
    });
    glossy(QStringLiteral("updating"), [](ZVGlossyButton& b) { b.startUpdateAnimation(1200); });

    for (bool checked : { false, true }) {
        QBrenloCheckableButton lock;
        lock.setFixedSize(35, 16);
        lock.setChecked(checked);
        tiles << picture(lock);
        captions << (checked ? QStringLiteral("locked") : QStringLiteral("unlocked"));
    }
    {
        WidgetMask mask;
        mask.resize(120, 120);
        mask.setOpacity(150);
        mask.setShowWaitCursor(true);
        // Drawn over a light fill so that the mask's translucency can be seen in the sheet.
        QImage tile(120, 120, QImage::Format_ARGB32_Premultiplied);
        tile.fill(QColor(200, 200, 210));
        mask.render(&tile, QPoint(), QRegion(), QWidget::DrawChildren);
        tiles << tile;
        captions << QStringLiteral("mask");
    }
    {
        BrenloStyleSliderWidget slider;
        slider.resize(240, 19);
        slider.setNumDecimal(1);
        slider.setData(42.5f);
        tiles << picture(slider);
        captions << QStringLiteral("slider");
    }
    {
        WidgetTopLabel top;
        top.resize(104, 104);
        tiles << picture(top);
        captions << QStringLiteral("guide");
    }
    {
        ImportDeclareAndConvertDialog dialog;
        dialog.setPrompt(QStringLiteral("The measurement file you want to import uses a different standard."));
        dialog.setTargetStandard(1);
        dialog.setDeclareChoices({ { 2, QStringLiteral("KVDI - Korvath") } });
        dialog.setDialogMode(1, QStringLiteral("Measurement file"));
        tiles << picture(dialog);
        captions << QStringLiteral("declare and convert");
    }
    {
        ConfirmationMessage message(QStringLiteral("Place the instrument flat on the display."),
            QStringLiteral("Then press OK."), nullptr, QMessageBox::Ok | QMessageBox::Cancel);
        // This dialog is really shown, and the pending events are handled, so that the picture has
        // whatever it sets up on being shown. It is never executed, so nothing waits for an
        // answer.
        message.show();
        QApplication::processEvents();
        tiles << picture(message);
        captions << QStringLiteral("confirmation");
        message.hide();
    }
    {
        ComboPickerDialog picker;
        picker.setLabelText(QStringLiteral("Choose the help video:"));
        picker.addItems({ QStringLiteral("Display profiling") });
        tiles << picture(picker);
        captions << QStringLiteral("picker");
    }
    {
        // These get no tile; they are built only so that their connections enter the failure
        // count.
        ReflectionContainerWidget container;
        container.setWidget(new QWidget);
        ZVShrinkWidget shrink;
        shrink.expand();
        ZVSplitter splitter;
        VelquorDialog dialog(QStringLiteral("text"), QString(), nullptr, QMessageBox::Ok, QString(), Qt::Dialog);
    }

    // Must come after the last widget is built, or its failed connections would go unnoticed.
    EXPECT_EQ(checkedConnectFailures(), failedBefore);

    // One sheet: the tiles in rows, each with its caption.
    const int width = 900;
    int x = 10, y = 10, rowHeight = 0;
    QList<QPoint> places;
    for (const QImage& tile : tiles) {
        // Starts a new row when the tile would cross the right margin at 890. The five 90 wide
        // buttons start at 10, 130, 250, 370 and 490 and the two locks at 610 and 730; the 120
        // wide mask would then end at 850 + 120 = 970, so it goes to x = 10, y = 10 + 90 + 30 =
        // 130.
        if (x + tile.width() > width - 10) {
            x = 10;
            y += rowHeight + 30;
            rowHeight = 0;
        }
        places << QPoint(x, y);
        // Advances by at least 100, leaving room for the caption under a tile as narrow as the 35
        // pixel lock.
        x += qMax(tile.width(), 100) + 20;
        rowHeight = qMax(rowHeight, tile.height());
    }
    QImage sheet(width, y + rowHeight + 40, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(235, 235, 238));
    {
        // The painter has its own block so that it has finished with the sheet before the sheet is
        // saved.
        QPainter painter(&sheet);
        for (int i = 0; i < tiles.size(); ++i) {
            painter.drawImage(places.at(i), tiles.at(i));
            // The point given to drawText() is the text's baseline, hence 14 below the tile,
            // within the 30 kept between rows.
            painter.drawText(places.at(i) + QPoint(0, tiles.at(i).height() + 14), captions.at(i));
        }
    }
    EXPECT_TRUE(UiTest::saveArtifact(sheet, QStringLiteral("shared-widgets-sheet.png")));
}

TEST(CheckedConnect, CountsOnlyTheConnectionsThatFail)
{
    QObject object;
    const int before = checkedConnectFailures();
    checkedConnect(&object, SIGNAL(destroyed()), &object, SLOT(deleteLater()));
    EXPECT_EQ(checkedConnectFailures(), before);
    // SIGNAL() only makes a string, so a wrong name compiles and fails when the connection is
    // tried; exactly one failure must be added.
    checkedConnect(&object, SIGNAL(noSuchSignal()), &object, SLOT(deleteLater()));
    EXPECT_EQ(checkedConnectFailures(), before + 1);
    // Zeroes the count for the whole process. The sheet test is not disturbed, whichever runs
    // first, because it takes its own starting value.
    resetCheckedConnectFailures();
    EXPECT_EQ(checkedConnectFailures(), 0);
}
