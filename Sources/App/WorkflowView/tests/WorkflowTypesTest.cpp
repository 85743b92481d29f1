// Which steps each workflow type shows, with its title, icon, lock, first step and links.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "Customization.h"
#include "LogFileWatch.h"
#include "PanelTestSupport.h"
#include "StringsFactory.h"

using PanelTest::ShownPanel;

namespace {

// One expected outcome per workflow type. The steps are compared as a list, so their order counts:
// { 16, 19, 20 } does not match { 19, 16, 20 }.
struct TypeRow {
    int type;
    QList<int> steps;
    const char* title; // null: the title stays as it was
    bool locked;
    const char* firstChecked; // object name, null for none
};

// Searches the widget tree under the panel instead of stepList(), so it also works before
// rebuildStepList() has run. With no match the result is a null string.
QString checkedButton(const WorkflowView& panel)
{
    for (const WorkflowButton* button : panel.findChildren<WorkflowButton*>()) {
        // isVisible() is also false when a parent widget is hidden, so a button left checked in a
        // hidden section is passed over.
        if (button->isChecked() && button->isVisible())
            return button->objectName();
    }
    return QString();
}

} // namespace

// Walks one panel through the types in sequence, so each row also checks that nothing of the
// previous type is left behind.
TEST_F(ShownPanel, EveryWorkflowTypeShowsItsSteps)
{
    const QList<TypeRow> rows {
        { 0, {}, nullptr, true, nullptr },
        { 1, { 16, 17, 18, 19, 20 }, "Display Profiling Workflow", false, "_displayProfileOptionsButton" },
        { 2, { 16, 17, 18, 24, 20 }, "Projector Profiling Workflow", false, "_displayProfileOptionsButton" },
        { 3, { 16, 19, 20 }, "Display Profiling Workflow", false, "_displayProfileOptionsButton" },
        { 4, { 16, 24, 20 }, "Projector Profiling Workflow", false, "_displayProfileOptionsButton" },
        { 5, { 5, 8, 12, 14 }, "Printer Profiling Workflow", false, "_easyModePrinterSelectButton" },
        { 6, { 6, 7, 8, 12, 13, 14 }, "Printer Profiling Workflow", false, "_patchSetButton" },
        { 7, { 6, 7, 8, 14 }, "Printer Profile Optimization Workflow", false, "_patchSetButton" },
        { 8, { 6, 7, 8, 11, 12, 13, 14 }, "Printer Profiling Workflow - Optical Brightener Correction (OBC)", false,
            "_patchSetButton" },
        { 9, { 6, 7, 8, 10 }, "Printer Linearization Workflow", false, "_patchSetButton" },
        { 10, { 26, 27, 15, 28 }, "Display QA Workflow", false, "_displayQAReferenceButton" },
        { 11, { 29, 30, 31 }, "Display Uniformity Workflow", false, "_displayUniformitySelectButton" },
        { 12, { 26, 35, 15, 28 }, "Projector QA Workflow", false, "_displayQAReferenceButton" },
        { 13, { 6, 7, 8, 9, 15 }, "Printer QA Workflow", false, "_patchSetButton" },
        { 14, { 4 }, "Mosaix Proof Workflow", true, "_holeyCheckerButton" },
        { 15, { 36, 37, 38 }, "Data Analysis Workflow", false, "_dataSetAButton" },
        { 16, { 53, 54, 56 }, "Scanner Profiling Workflow", false, nullptr },
        { 17, { 53, 54, 56 }, "Scanner Profiling Workflow", false, nullptr },
        { 18, { 57, 8 }, "Measure Chart Workflow", false, "_btnDefineChart" },
        { 19, { 57, 8 }, "Measure Reference Chart Workflow", false, "_btnDefineChart" },
        { 20, { 45, 44, 43, 42 }, "Device Link Profiling Workflow", false, "_btnSourceProfile" },
        { 21, { 5, 8, 14 }, "Printer Profiling Workflow", false, "_easyModePrinterSelectButton" },
        { 22, { 5, 8, 14 }, "Printer Profiling Workflow", false, "_easyModePrinterSelectButton" },
        { 23, { 5, 8, 14 }, "Printer Profiling Workflow", false, "_easyModePrinterSelectButton" },
        { 24, { 41 }, nullptr, true, nullptr },
        { 25, { 12 }, "Lighting Workflow", false, nullptr },
        { 26, { 58 }, "Patch Set Editor Workflow", false, nullptr },
        { 27, { 0 }, "Load Calibration Workflow", false, nullptr },
        { 28, { 0 }, "Advanced Calibration Editor Workflow", false, nullptr },
        { 29, {}, nullptr, true, nullptr },
        { 30, {}, nullptr, true, nullptr },
    };
    // Carries the expected title from row to row, which makes the row order matter. Type 24 has no
    // title of its own and must still show "Printer Profiling Workflow" from type 23; types 29 and
    // 30 keep the title of type 28.
    QString title = panel->_titleLabel->text();
    for (const TypeRow& row : rows) {
        SCOPED_TRACE(row.type);
        // Made anew for each row and before the type changes: type 0 must log the unknown type
        // message, while type 1 right after it must not.
        LogFileWatch log;
        // The model receives the type before the panel is told of it, and both calls use the same
        // value 1 as second argument.
        WorkflowModel::setCurrentWorkflowType(row.type, 1);
        panel->onWorkFlowTypeChanged(eWorkflowType(row.type), TestChartColorSpace(1));
        // Checked before rebuildStepList(), so the type change itself has to select the first
        // step. A null firstChecked becomes a null QString, which equals the result of
        // checkedButton() when nothing is checked.
        EXPECT_EQ(checkedButton(*panel), QString::fromLatin1(row.firstChecked));
        panel->rebuildStepList();
        EXPECT_EQ(PanelTest::stepNumbers(*panel), row.steps);
        if (row.title)
            title = QString::fromLatin1(row.title);
        EXPECT_EQ(panel->_titleLabel->text(), title);
        EXPECT_EQ(panel->stepsLocked(), row.locked);
        // True for 0, 29 and 30 in this table. Type 24 is locked and keeps the old title as well,
        // yet it counts as known and must not log the message.
        const bool unknown = row.type < 1 || row.type > 28;
        EXPECT_EQ(log.contains(QStringLiteral("WorkflowView::setWorkflowWidget(): unknown workflow type.")), unknown);
    }
}

TEST_F(ShownPanel, TitleIconsFollowTheColourSpaceAndTheType)
{
    // Reads the label again at each call, so the result follows the type applied last.
    const auto icon = [this] { return panel->_iconLabel->pixmap(Qt::ReturnByValue).toImage(); };
    // QImage comparison takes the pixel format into account, so the expected picture is converted
    // to the format of the label's image first.
    const auto image
        = [&](const char* path) { return QImage(QString::fromLatin1(path)).convertToFormat(icon().format()); };
    PanelTest::applyType(*panel, 6, 0);
    EXPECT_EQ(icon(), image(":/Printer-RGB-icon-16x16.png"));
    // Colour space 0 gives the RGB icon, while each value from 1 to 5 shares the CMYK one.
    for (int colorSpace = 1; colorSpace <= 5; ++colorSpace) {
        PanelTest::applyType(*panel, 6, colorSpace);
        EXPECT_EQ(icon(), image(":/Printer-CMYK-icon-16x16.png")) << colorSpace;
    }
    PanelTest::applyType(*panel, 1);
    EXPECT_EQ(icon(), image(":/Display-icon-16x16.png"));
    PanelTest::applyType(*panel, 13);
    EXPECT_EQ(icon(), image(":/PrinterQA-icon-16x16.png"));
}

// The isVisible() checks depend on the panel being shown, since a child of a hidden window never
// reports itself as visible.
TEST_F(ShownPanel, LinkRowsByType)
{
    PanelTest::applyType(*panel, 1);
    EXPECT_TRUE(panel->_displayQAButton->isVisible());
    EXPECT_FALSE(panel->_displayButton->isVisible());
    EXPECT_FALSE(panel->_projectorButton->isVisible());
    PanelTest::applyType(*panel, 2);
    // Here the widget is checked, not the button as for type 1.
    EXPECT_FALSE(panel->_displayQAWidget->isVisible());
    // For these types both links are on display but disabled, so visibility and enabled state are
    // checked separately.
    for (int type : { 6, 8 }) {
        PanelTest::applyType(*panel, type);
        EXPECT_TRUE(panel->_iterativeProcessButton->isVisible()) << type;
        EXPECT_TRUE(panel->_linkToHoleyCheckerButton->isVisible()) << type;
        EXPECT_FALSE(panel->_iterativeProcessButton->isEnabled()) << type;
        EXPECT_FALSE(panel->_linkToHoleyCheckerButton->isEnabled()) << type;
    }
    PanelTest::applyType(*panel, 9);
    EXPECT_TRUE(panel->_iterativeProcessButton->isVisible());
    EXPECT_FALSE(panel->_linkToHoleyCheckerButton->isVisible());
    EXPECT_EQ(panel->_iterativeLabel->text(), QStringLiteral("Create profile\n with linearization"));
    // Going back from 9 to 6 shows that the caption is set again for the type and not left over
    // from linearization.
    PanelTest::applyType(*panel, 6);
    EXPECT_EQ(panel->_iterativeLabel->text(), QStringLiteral("2nd iteration\nof profile"));
    PanelTest::applyType(*panel, 10);
    EXPECT_TRUE(panel->_displayButton->isVisible());
    // For type 10 the projector link depends on the customization; for type 12 below it is
    // expected in any case.
    EXPECT_EQ(panel->_projectorButton->isVisible(), Customization::getInstance()->showProjectorProfilingMenu());
    EXPECT_FALSE(panel->_displayQAButton->isVisible());
    PanelTest::applyType(*panel, 12);
    EXPECT_TRUE(panel->_displayButton->isVisible());
    EXPECT_TRUE(panel->_projectorButton->isVisible());
}

// Type 13 swaps two captions and the test chart icon; type 6 has to put all three back.
TEST_F(ShownPanel, PrinterQACaptionsAreRestoredByTheNextType)
{
    StringsFactory::getInstance()->initStrings(); // the start-up's part
    PanelTest::applyType(*panel, 13);
    EXPECT_EQ(panel->_patchSetLabel->text(), QStringLiteral("Control Wedge"));
    EXPECT_EQ(panel->_testChartLabel->text(), QStringLiteral("Wedge Layout"));
    const QImage wedge = QImage(QStringLiteral(":/ControlWedge-75x75.png"));
    EXPECT_EQ(panel->_testChartButton->icon().pixmap(75, 75).toImage().convertToFormat(wedge.format()), wedge);
    PanelTest::applyType(*panel, 6);
    EXPECT_EQ(panel->_patchSetLabel->text(), QStringLiteral("Patch Set"));
    EXPECT_EQ(panel->_testChartLabel->text(), QStringLiteral("Test Chart"));
    const QImage chart = QImage(QStringLiteral(":/IconTestChart.png"));
    EXPECT_EQ(panel->_testChartButton->icon().pixmap(75, 75).toImage().convertToFormat(chart.format()), chart);
}

// One button serves two step numbers: 24 under type 2 and 19 under type 1. Its workflowStep must
// change with the type, because a click reports that number.
TEST_F(ShownPanel, TheDisplayMeasurementStepIsRenumberedByType)
{
    PanelTest::applyType(*panel, 2);
    EXPECT_EQ(panel->_displayPatchesMeasurementButton->workflowStep, 24);
    panel->_displayPatchesMeasurementButton->click();
    EXPECT_EQ(pressed, QList<int> { 24 });
    // Under type 2 the steps are { 16, 17, 18, 24, 20 }, so no button carries 19, and selecting it
    // must leave the whole list unchecked.
    panel->selectStep(eWorkflowStep(19));
    for (const WorkflowButton* button : panel->stepList())
        EXPECT_FALSE(button->isChecked()) << button->objectName().toStdString();
    PanelTest::applyType(*panel, 1);
    EXPECT_EQ(panel->_displayPatchesMeasurementButton->workflowStep, 19);
}

TEST_F(ShownPanel, AHiddenPanelListsNothing)
{
    PanelTest::applyType(*panel, 6);
    // Without this check the empty list at the end would prove nothing, as it could have been
    // empty from the start.
    EXPECT_FALSE(panel->stepList().isEmpty());
    panel->hide();
    panel->rebuildStepList();
    EXPECT_TRUE(panel->stepList().isEmpty());
}
