/*
 * Builds a MainFrame over a ModelFactory and a set of display models, then checks what
 * construction, window events and destruction leave behind: texts, icons, selector rows, log files
 * and the sections an edition offers. The window reads much of its start state from process-wide
 * objects such as VelquorSettings, PrinterListUtil and Customization, so a test sets those before
 * it constructs the window. Replaced printers and editions are put back at the end, because the
 * next test shares them. Where a check concerns the time after the window, the window sits in an
 * inner block whose end runs its destructor. The measurement model is deleted by the test itself
 * as its last use of the factory.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include "Customization.h"
#include "DemoWorkflowButton.h"
#include "HelpView.h"
#include "HelpWindow.h"
#include "LogStream.h"
#include "MainFrame.h"
#include "MeasurementModel.h"
#include "ModelFactory.h"
#include "MultiLogger.h"
#include "PathUtilities.h"
#include "PrinterListUtil.h"
#include "TestChartWrapper.h"
#include "VelquorSettings.h"
#include "WorkFlow.h"
#include "WorkflowFactory.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "WorkflowSettings.h"
#include "iPhotoButton.h"

#include "MainFrameFixture.h"

TEST_F(MainFrameTest, BuildsTheWindowAndPublishesItsPages)
{
    // The picture shows the sections open.
    VelquorSettings::instance()->setDisplayProfilingMenuExpanded(true);
    VelquorSettings::instance()->setProjectorProfilingMenuExpanded(true);
    ModelFactory factory(&wrapper, nullptr);
    // The factory and the display models are declared before the window and so outlive it, which
    // lets the window use both up to the end of its destructor.
    TestDisplayModels displayModels;
    {
        // The inner block makes the destructor run before the WorkflowPages checks at the end of
        // the test.
        MainFrame window(&factory, &displayModels.factory, nullptr);
        EXPECT_EQ(window.size(), QSize(1085, 480));
        EXPECT_EQ(window.minimumWidth(), 1024);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Velquor"));

        // These checks compare pointers: the shared WorkflowPages must name the very objects that
        // the window and the factory hold, not equal copies.
        WorkflowPages& pages = WorkflowPages::instance();
        EXPECT_EQ(pages.workflowView, window.ui._workflowFrame);
        EXPECT_EQ(pages.workflowModel, window.workflowModel());
        EXPECT_EQ(pages.measurementModel, factory.getMeasurementModel());
        EXPECT_EQ(pages.measurementChart, factory.testChartInfo());
        EXPECT_EQ(WorkFlow::workflowType(), 2);

        // Seven pages mean the valid indexes are 0 to 6; the navigation tests use 3 and 6
        // directly.
        EXPECT_EQ(window.ui.leftAssetStackWidget->count(), 7);
        // The start page follows the stored easy-mode flag, so the expected name is chosen from
        // the same setting. The later ASSERT on workflowPage needs easy mode to be off, otherwise
        // the test stops there before it takes the picture.
        EXPECT_EQ(window.ui.leftAssetStackWidget->currentWidget()->objectName(),
            WorkflowSettings::instance()->useEasyMode() ? QStringLiteral("basicPage") : QStringLiteral("workflowPage"));

        EXPECT_EQ(window.statusBar()->height(), 48);
        EXPECT_EQ(window.helpButton()->width(), 45);
        // isHidden() reports a widget's own hidden state and so gives an answer before the window
        // is shown. isVisible() also needs every parent to be shown, which is why the checks that
        // use it come after show().
        EXPECT_FALSE(window.fullScreenButton()->isHidden());
        for (iPhotoButton* hidden : { window.helpButton(), window.homeButton(), window.assetsButton(),
                 window.loadWorkflowButton(), window.saveWorkflowButton() })
            EXPECT_TRUE(hidden->isHidden());

        EXPECT_EQ(window.ui._settingsLabel->toolTip(), QStringLiteral("Load or save page data."));
        EXPECT_EQ(window.ui._importButton->toolTip(), QStringLiteral("Load data for this page."));
        EXPECT_EQ(window.ui._saveButton->toolTip(), QStringLiteral("Save data from this page."));

        // The stream numbers are the same ones that index the file list in the log test, where
        // entry 4 is the measurement log and entry 5 the quality log.
        EXPECT_EQ(MultiLogger::getStream(4)->name(), QStringLiteral("MEASUREMENT"));
        EXPECT_EQ(MultiLogger::getStream(5)->name(), QStringLiteral("QUALITY"));

        window.resize(1280, 800);
        window.show();
        // The picture shows the advanced selector with its open sections and their captions.
        ASSERT_EQ(window.ui.leftAssetStackWidget->currentWidget(), window.ui.workflowPage);
        // A visible button proves that its whole chain of parents is open. That depends on the two
        // expanded settings stored before the window was built.
        EXPECT_TRUE(window.ui.btnDisplayProfiling->isVisible());
        EXPECT_TRUE(window.ui.btnProjectorQA->label()->isVisible());
        // QPixmap::save does not create folders, so the path is made first; mkpath also succeeds
        // when the folder is already there. The macro has to be a string literal, since the file
        // name is joined to it at compile time.
        QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
        window.grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/main-window-offscreen.png"));
    }
    // WorkflowPages outlives the window, so the window has to clear its entries as it goes. Left
    // in place they would point to destroyed objects.
    EXPECT_EQ(WorkflowPages::instance().workflowView, nullptr);
    EXPECT_EQ(WorkflowPages::instance().workflowModel, nullptr);
    delete factory.getMeasurementModel();
}

// Asks for a step whose page is null. The request has to fail as a whole: the step number, the
// title and the scroll area all stay as they are at the start, so nothing announces a step that
// cannot be seen.
TEST_F(MainFrameTest, AStepWithoutItsPageLeavesTheCentreEmpty)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    MainFrame window(&factory, &displayModels.factory, nullptr);
    // A null page is registered under the name first, so the request for step 6 below finds
    // nothing to put into the scroll area.
    window.setStepPage(QStringLiteral("PatchSetView"), nullptr);
    window.onWorkflowButtonPressed(eWorkflowStep(6));
    EXPECT_EQ(window.currentStep(), 0);
    EXPECT_TRUE(window.ui._titleLabel->text().isEmpty());
    EXPECT_TRUE(window.ui._titleWidget->isHidden());
    EXPECT_EQ(window.ui._scrollArea->widget(), nullptr);
    delete factory.getMeasurementModel();
}

// Ties the log files to the window's lifetime: each stream writes to its own file while the window
// exists, and nothing more arrives once it is destroyed.
TEST_F(MainFrameTest, LogStreamsReachTheirFilesWhileTheWindowLives)
{
    // The position in this list is the stream number, so the order must match MultiLogger's
    // numbering.
    const char* const files[] = { "TonemillLogger.txt", "TonemillDisplayLogger.txt", "TonemillLinkLogger.txt",
        "TonemillScannerLogger.txt", "TonemillMeasurementLogger.txt", "TonemillQualityLogger.txt" };
    // The file is opened anew on each call, so the result is what is on disk at that moment. A
    // file that cannot be opened reads as empty, which fails the check made while the window is
    // open.
    auto contents = [](const char* name) {
        QFile file(PathUtilities::logFolder() + QString::fromLatin1(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        // Each stream writes its own number, so a mix-up between streams shows: stream 2 writes
        // "while-open-2", and that text is looked for in TonemillLinkLogger.txt.
        for (int i = 0; i < 6; ++i)
            MultiLogger::getStream(i)->message(QStringLiteral("while-open-%1").arg(i));
        // The files are read while the window still lives, so a message must have reached the disk
        // by now and not only when the streams are closed.
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(contents(files[i]).contains(QByteArray("while-open-") + QByteArray::number(i))) << files[i];
    }
    // The streams must still exist and take messages after the window is gone; only the way to the
    // files has ended.
    for (int i = 0; i < 6; ++i)
        MultiLogger::getStream(i)->message(QStringLiteral("after-close-%1").arg(i));
    // The search leaves out the number, so a late message in the wrong file is found as well.
    for (const char* name : files)
        EXPECT_FALSE(contents(name).contains("after-close-")) << name;
    delete factory.getMeasurementModel();
}

// Checks the fixed printer types of the device selector and what choosing one changes: the colour
// space, the stored row, the signal, the picture and the workflow buttons that can be pressed.
TEST_F(MainFrameTest, PrinterDeviceSelector)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    // Both stored values are unusable on purpose, and they are set before the window is built
    // because the constructor picks the selector's row from them.
    VelquorSettings::instance()->setLastDeviceSelectionIndex(99);
    VelquorSettings::instance()->setLastDeviceSelection(QStringLiteral("no such printer"));
    MainFrame window(&factory, &displayModels.factory, nullptr);
    QComboBox* combo = window.ui.cbColorSpace;

    // The row of a type is also its colour space number: "CMYK+2 Printer" is row 3, and the cases
    // below expect colour space 3 for it.
    const QStringList types
        = { "RGB Printer", "CMYK Printer", "CMYK+1 Printer", "CMYK+2 Printer", "CMYK+3 Printer", "CMYK+4 Printer" };
    for (int row = 0; row < types.size(); ++row) {
        EXPECT_EQ(combo->itemText(row), types[row]);
        // The item data is true for a printer type and false for an installed printer, as the test
        // with installed printers shows.
        EXPECT_EQ(combo->itemData(row), QVariant(true));
    }
    // The count depends on the machine that runs the test. Without printers there are the 6 types
    // alone; with printers a separator takes one more row, so 2 printers give 7 + 2 = 9.
    const int printers = PrinterListUtil::instance()->printerInfoList().size();
    EXPECT_EQ(combo->count(), printers ? 7 + printers : 6);
    // A stored index past the end and an unknown name fall back to the first row.
    EXPECT_EQ(combo->currentIndex(), 0);

    struct Case {
        const char* text;
        int colorSpace;
        // Whether the OBC profiling, linearization and quality buttons can be pressed for this
        // type. Device link profiling has no flag because it stays enabled in each case.
        bool obc, linearization, qa;
    };
    // The flags follow no simple progression: RGB allows OBC profiling only, plain CMYK allows all
    // three, and the types with two or four extra inks allow none of them.
    const Case cases[] = {
        { "RGB Printer", 0, true, false, false },
        { "CMYK Printer", 1, true, true, true },
        { "CMYK+2 Printer", 3, false, false, false },
        { "CMYK+4 Printer", 5, false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new spy for each case starts at zero, so the count of 1 belongs to this activation
        // alone.
        QSignalSpy changed(&window, &MainFrame::sgColorSpaceChanged);
        // findText matches the whole text by default, so "CMYK Printer" cannot land on "CMYK+1
        // Printer".
        const int row = combo->findText(QString::fromLatin1(c.text));
        // The slot is called directly, without the combo box having changed its row first, so the
        // outcome has to come from the row passed in. The first case passes row 0, which is
        // already current, and the signal is still expected.
        window.on_cbColorSpace_activated(row);
        EXPECT_EQ(WorkflowModel::getCurrentColorSpace(), c.colorSpace);
        EXPECT_EQ(VelquorSettings::instance()->lastDeviceSelectionIndex(), row);
        // This has to be an ASSERT, because the next check reads the first recorded signal and
        // there is none when the count is 0.
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(changed.at(0).at(0).toInt(), c.colorSpace);
        EXPECT_FALSE(window.ui.lblColorSpacePixmap->pixmap(Qt::ReturnByValue).isNull());
        EXPECT_EQ(window.ui.btnPrinterOBCProfiling->isEnabled(), c.obc);
        EXPECT_EQ(window.ui.btnPrinterLinearization->isEnabled(), c.linearization);
        EXPECT_EQ(window.ui.btnPrinterQA->isEnabled(), c.qa);
        EXPECT_TRUE(window.ui.btnLinkProfiling->isEnabled());
    }
    delete factory.getMeasurementModel();
}

// Covers the window's own events: the F1 key, locking the interface, and closing, which stores the
// geometry for the next window and takes other open top-level windows along.
TEST_F(MainFrameTest, WindowEvents)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    QRect geometry;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        window.show();
        // F1 is Show Help: the help window, not the Help button's panel switch.
        QSignalSpy help(window.helpButton(), &iPhotoButton::sgClicked);
        QTest::keyClick(&window, Qt::Key_F1);
        EXPECT_EQ(help.count(), 0);
        // The help window is asked for only after F1, and the pointer is checked before the lines
        // below use it.
        ASSERT_NE(window.helpWindow(), nullptr);
        EXPECT_TRUE(window.helpWindow()->isVisible());
        window.helpWindow()->close();

        // The lock must reach all five areas, since each is a separate branch of the window that
        // stays usable if it is left out. The casts give the list a single element type.
        window.onLockUI(true);
        for (QWidget* locked :
            { static_cast<QWidget*>(window.ui._workflowFrame), static_cast<QWidget*>(window.ui._assetView),
                static_cast<QWidget*>(window.statusBar()), static_cast<QWidget*>(window.menuBar()),
                static_cast<QWidget*>(window.ui._workflowActionFrame) })
            EXPECT_FALSE(locked->isEnabled()) << locked->objectName().toStdString();
        window.onLockUI(false);
        EXPECT_TRUE(window.ui._workflowFrame->isEnabled());

        window.setGeometry(40, 50, 1100, 600);
        // The geometry is read back instead of reusing the requested numbers, because the window
        // may not get exactly what it asked for.
        geometry = window.geometry();
        // A run's full-screen page still up goes with the main window, so the program can end.
        QWidget runPage;
        // The page has no parent, so it is a top-level window of its own and would not be closed
        // by the main window's normal parent and child handling.
        runPage.show();
        window.close();
        EXPECT_FALSE(runPage.isVisible());
    }
    // The second window receives nothing from the first directly, so an equal size can only come
    // from stored state. Only the size is compared, not the position.
    MainFrame again(&factory, &displayModels.factory, nullptr);
    EXPECT_EQ(again.geometry().size(), geometry.size());
    delete factory.getMeasurementModel();
}

TEST_F(MainFrameTest, InstalledPrintersFollowTheTypesAfterASeparator)
{
    PrinterEntry first;
    first.name = QStringLiteral("Office Laser");
    PrinterEntry second;
    second.name = QStringLiteral("Proof Inkjet");
    // The list must be in place before the window is built, because the selector is filled during
    // construction.
    PrinterListUtil::setPrintersForTests({ first, second });
    // The stored row is a printer's: the stored name decides, not the row.
    VelquorSettings::instance()->setLastDeviceSelectionIndex(7);
    VelquorSettings::instance()->setLastDeviceSelection(QStringLiteral("Proof Inkjet"));
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        QComboBox* combo = window.ui.cbColorSpace;
        // Six types, one separator and two printers give 9 rows, so the printers are in rows 7 and
        // 8. The ASSERT protects the reads of those rows below.
        ASSERT_EQ(combo->count(), 9);
        EXPECT_TRUE(combo->itemText(6).isEmpty()); // the separator
        EXPECT_EQ(combo->itemText(7), QStringLiteral("Office Laser"));
        EXPECT_EQ(combo->itemText(8), QStringLiteral("Proof Inkjet"));
        EXPECT_EQ(combo->itemData(7), QVariant(false));
        EXPECT_EQ(combo->itemData(8), QVariant(false));
        // The stored row 7 is "Office Laser" while the stored name is "Proof Inkjet" in row 8.
        // Landing on 8 keeps the user's printer even when the list has changed its order.
        EXPECT_EQ(combo->currentIndex(), 8);

        // A printer the print service cannot call CMYK is an RGB device.
        window.on_cbColorSpace_activated(7);
        EXPECT_EQ(VelquorSettings::instance()->lastDeviceSelection(), QStringLiteral("Office Laser"));
        EXPECT_EQ(WorkflowModel::getCurrentColorSpace(), 0);

        // Choosing a type stores its row, 3, but leaves the stored printer name alone, so the last
        // check still finds "Office Laser".
        window.on_cbColorSpace_activated(combo->findText(QStringLiteral("CMYK+2 Printer")));
        // QPixmap has no comparison of its contents, so both sides are turned into QImage, which
        // compares pixels.
        EXPECT_EQ(window.ui.lblColorSpacePixmap->pixmap(Qt::ReturnByValue).toImage(),
            QPixmap(QStringLiteral(":/q5g2style/LandingPage/Colorspace-CMYK12-93x10.png")).toImage());
        EXPECT_EQ(VelquorSettings::instance()->lastDeviceSelectionIndex(), 3);
        EXPECT_EQ(VelquorSettings::instance()->lastDeviceSelection(), QStringLiteral("Office Laser"));
    }
    // The printer list is shared by the whole process; without the reset later tests would see
    // these two printers.
    PrinterListUtil::resetForTests();
    delete factory.getMeasurementModel();
}

namespace {

// The list is global because a Qt message handler is a plain function and cannot carry an object
// of its own.
QStringList s_qtWarnings;

// Collects warnings and critical messages. While it is installed it replaces the normal handler,
// so other messages are dropped and nothing is printed.
void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg || type == QtCriticalMsg)
        s_qtWarnings << text;
}

} // namespace

TEST_F(MainFrameTest, BuildsWithoutConnectWarningsAndFindsItsImages)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    // The list survives from one run of the test to the next, so it is emptied before the handler
    // is installed.
    s_qtWarnings.clear();
    QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
    }
    // The former handler returns only after the window is destroyed, so warnings given during
    // destruction are collected too.
    qInstallMessageHandler(previous);
    // A connect() by signal and slot names that do not match compiles and only prints a warning at
    // run time, so the text is the way to notice it. Other warnings do not fail the test but are
    // shown with a failure.
    EXPECT_TRUE(s_qtWarnings.filter(QStringLiteral("QObject::connect")).isEmpty())
        << s_qtWarnings.join('\n').toStdString();
    delete factory.getMeasurementModel();

    // The pictures the window, its navigation bar and its device selector name, at their sizes.
    struct Picture {
        const char* path;
        QSize size;
    };
    const Picture pictures[] = {
        { ":/q5g2style/BarNavigator/Full-screen-mode-32x20.png", { 32, 20 } },
        { ":/q5g2style/BarNavigator/Full-screen-mode-pushed-32x20.png", { 32, 20 } },
        { ":/q5g2style/BarNavigator/Help-32x20.png", { 32, 20 } },
        { ":/q5g2style/BarNavigator/Help-pushed32x20.png", { 32, 20 } },
        { ":/q5g2style/BarNavigator/Home-32x20.png", { 32, 20 } },
        { ":/q5g2style/BarNavigator/Home-pushed32x20.png", { 32, 20 } },
        { ":/q5g2style/BarNavigator/Assets-32x20.png", { 32, 20 } },
        { ":/q5g2style/BarNavigator/Assets-pushed32x20.png", { 32, 20 } },
        { ":/q5g2style/BarNavigator/Import-workflow-32x20.png", { 32, 20 } },
        { ":/q5g2style/BarNavigator/Import-workflow-pushed32x20.png", { 32, 20 } },
        { ":/q5g2style/BarNavigator/Save-workflow-32x20.png", { 32, 20 } },
        { ":/q5g2style/BarNavigator/Save-workflow-pushed32x20.png", { 32, 20 } },
        { ":/q5g2style/LandingPage/Link-icon-black-12x12.png", { 12, 12 } },
        { ":/q5g2style/LandingPage/Link-icon-white-12x12.png", { 12, 12 } },
        { ":/q5g2style/LandingPage/Colorspace-RGB-93x10.png", { 93, 10 } },
        { ":/q5g2style/LandingPage/Colorspace-CMYK-93x10.png", { 93, 10 } },
        { ":/q5g2style/LandingPage/Colorspace-CMYK1-93x10.png", { 93, 10 } },
        { ":/q5g2style/LandingPage/Colorspace-CMYK12-93x10.png", { 93, 10 } },
        { ":/q5g2style/LandingPage/Colorspace-CMYK123-93x10.png", { 93, 10 } },
        { ":/q5g2style/LandingPage/Colorspace-CMYK1234-93x10.png", { 93, 10 } },
        { ":/Ordvane/Velquor_Splash.png", { 480, 300 } },
        { ":/Expert open.png", { 16, 16 } },
        { ":/Expert close.png", { 16, 16 } },
        { ":/q5g2style/LandingPage/Display-icon-39x30.png", { 39, 30 } },
        { ":/q5g2style/LandingPage/Projector-icon-39x30.png", { 39, 30 } },
        { ":/q5g2style/LandingPage/Printer-icon-39x30.png", { 39, 30 } },
        { ":/q5g2style/LandingPage/Tools-icon-39x30.png", { 39, 30 } },
        { ":/q5g2style/LandingPage/Display_Icon_large_87x70.png", { 87, 70 } },
        { ":/q5g2style/LandingPage/Projector_Icon_large_87x70.png", { 87, 70 } },
        { ":/q5g2style/LandingPage/Printer_Icon_large_87x70.png", { 87, 70 } },
        { ":/Scanner/Scanner_Icon_large_87x70.png", { 87, 70 } },
        { ":/Ordvane/Display-icon-39x30.png", { 39, 30 } },
        { ":/Ordvane/Display_Icon_large_87x70.png", { 87, 70 } },
    };
    // An image that cannot be loaded is null and has the size 0 x 0, so this one comparison
    // catches both a wrong path and a wrong size.
    for (const Picture& picture : pictures)
        EXPECT_EQ(QImage(QString::fromLatin1(picture.path)).size(), picture.size) << picture.path;
}

namespace {

// The base edition offers no "Load Calibration" workflow.
class BaseEdition : public Customization { };

} // namespace

// Builds three windows in turn over the same factory: the current edition, the same edition in
// easy mode, and the base edition. The edition and the easy-mode flag are read during
// construction, so each change is made before the next window.
TEST_F(MainFrameTest, TheWorkflowSelectorCarriesItsCaptionsAndTheEditionsRows)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        Ui::MainFrameForm& ui = window.ui;
        const struct {
            DemoWorkflowButton* button;
            const char* caption;
        } captions[] = {
            { ui.btnDisplayProfiling, "Profiling" },
            { ui.btnAdvancedEditor, "Advanced Calibration Editor" },
            { ui.btnLoadCalibration, "Load Calibration" },
            { ui.btnDisplayQA, "Quality" },
            { ui.btnDisplayUniformity, "Uniformity" },
            { ui.btnProjectorProfiling, "Profiling" },
            { ui.btnProjectorQA, "Quality" },
            { ui.btnPrinterLinearization, "Linearization" },
            { ui.btnPrinterProfiling, "Profiling" },
            { ui.btnPrinterOBCProfiling, "OBC Profiling" },
            { ui.btnPrinterProfileOptimization, "Optimization" },
            { ui.btnPrinterMeasureChart, "Measure Chart" },
            { ui.btnPrinterMeasureReference, "Measure Reference Chart" },
            { ui.btnLinkProfiling, "Device Link Profiling" },
            { ui.btnPrinterQA, "Quality" },
            { ui.btnScannerProfiling, "Basic Profiling" },
            { ui.btnMosaixProof, "Mosaix Proof" },
            { ui.btnLighting, "Lighting" },
            { ui.btnDataAnalysis, "Data Analysis" },
            { ui.btnPatchSetEditor, "Patch Set Editor" },
        };
        for (const auto& row : captions) {
            SCOPED_TRACE(row.button->objectName().toStdString());
            // The caption belongs to the label inside the button, and the button's own text has to
            // stay empty beside it.
            EXPECT_EQ(row.button->label()->text(), QString::fromLatin1(row.caption));
            EXPECT_TRUE(row.button->text().isEmpty());
            EXPECT_EQ(row.button->styleSheet(), QStringLiteral("advanced_mode_button"));
        }
        // This edition offers "Load Calibration"; the editor row and Lighting stay hidden.
        EXPECT_FALSE(ui.DisplayLoadCalibration->isHidden());
        EXPECT_TRUE(ui.DisplayAdvancedEditor->isHidden());
        EXPECT_TRUE(ui.btnLighting->isHidden());
        // The edition can offer the editor row later.
        bool offer = true;
        // No event loop runs between the signal and the check, so the window has to react within
        // the emit itself.
        emit Customization::getInstance()->sgShowAdvancedEditorWorkflow(offer);
        EXPECT_FALSE(ui.DisplayAdvancedEditor->isHidden());
        offer = false;
        emit Customization::getInstance()->sgShowAdvancedEditorWorkflow(offer);
        EXPECT_TRUE(ui.DisplayAdvancedEditor->isHidden());

        // The sections follow the edition: this one offers the display and projector sections only.
        EXPECT_FALSE(ui.displaySectionWidget->isHidden());
        EXPECT_FALSE(ui.projectorSectionWidget->isHidden());
        for (QWidget* section : { ui.printerSectionWidget, ui.scannerSectionWidget, ui.toolsSectionWidget })
            EXPECT_TRUE(section->isHidden()) << section->objectName().toStdString();
        EXPECT_TRUE(ui._printerProfilingButton->isHidden());
        EXPECT_TRUE(ui._scannerProfilingButton->isHidden());
        EXPECT_FALSE(ui._displayProfilingButton->isHidden());
        // The toggle has to agree with the section whichever state the settings hold, so the two
        // are compared with each other and not with a fixed value.
        EXPECT_EQ(ui.displayWidgetButton->isChecked(), !ui.displayWidget->isHidden());
        EXPECT_EQ(ui.lblDisplaySectionIcon->pixmap(Qt::ReturnByValue).toImage(),
            QPixmap(QStringLiteral(":/Ordvane/Display-icon-39x30.png")).toImage());

        const struct {
            QPushButton* button;
            const char* caption;
        } easy[] = {
            { ui._displayProfilingButton, "Display\nProfiling" },
            { ui._projectorProfilingButton, "Projector\nProfiling" },
            { ui._printerProfilingButton, "Printer\nProfiling" },
            { ui._scannerProfilingButton, "Scanner\nProfiling" },
        };
        for (const auto& row : easy) {
            SCOPED_TRACE(row.caption);
            EXPECT_EQ(row.button->text(), QString::fromLatin1(row.caption));
            EXPECT_EQ(row.button->parentWidget(), ui.workflowWidget);
            EXPECT_FALSE(row.button->icon().isNull());
        }
        EXPECT_EQ(ui.btnSwitchToSavedWorkflow->text(), QStringLiteral("Switch to saved workflows"));
        EXPECT_EQ(ui.btnSwitchToPresetWorkflow->text(), QStringLiteral("Switch to preset workflows"));

        // The selector fits the window's first size: hidden sections take no room.
        window.resize(1085, 480);
        // The size is checked again after show(), since a layout that needs more room than 1085 x
        // 480 would make the window grow.
        window.show();
        EXPECT_EQ(window.size(), QSize(1085, 480));
    }
    {
        // The easy-mode start page, as a new user sees it.
        WorkflowSettings::instance()->setUseEasyMode(true);
        MainFrame window(&factory, &displayModels.factory, nullptr);
        Ui::MainFrameForm& ui = window.ui;
        window.resize(1280, 800);
        window.show();
        EXPECT_EQ(ui.leftAssetStackWidget->currentWidget(), ui.basicPage);
        EXPECT_TRUE(ui._displayProfilingButton->isVisible());
        QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
        window.grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/main-window-basic-selector.png"));
    }
    {
        // The new edition comes first and its hooks second, and both before the window, which
        // takes its rows, sections and icons from them.
        Customization::setInstanceForTests(new BaseEdition);
        installEditionHooks();
        MainFrame window(&factory, &displayModels.factory, nullptr);
        // The opposite of the first window: "Load Calibration" is now hidden, while the printer,
        // scanner and tools sections are offered. Easy mode is still on here, which does not
        // matter because isHidden() looks at each widget itself.
        EXPECT_TRUE(window.ui.DisplayLoadCalibration->isHidden());
        EXPECT_TRUE(window.ui.DisplayAdvancedEditor->isHidden());
        EXPECT_TRUE(window.ui.btnLighting->isHidden());
        for (QWidget* section : { window.ui.printerSectionWidget, window.ui.scannerSectionWidget,
                 window.ui.toolsSectionWidget, static_cast<QWidget*>(window.ui._printerProfilingButton) })
            EXPECT_FALSE(section->isHidden()) << section->objectName().toStdString();
        EXPECT_EQ(window.ui.lblDisplaySectionIcon->pixmap(Qt::ReturnByValue).toImage(),
            QPixmap(QStringLiteral(":/q5g2style/LandingPage/Display-icon-39x30.png")).toImage());
    }
    // The edition is shared by the whole process, so it is reset once the window is gone, and the
    // hooks are installed again to match it.
    Customization::resetForTests();
    installEditionHooks();
    delete factory.getMeasurementModel();
}
