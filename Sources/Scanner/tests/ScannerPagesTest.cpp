// The scanner pages offscreen: the load page's refusals, warnings and drops, the kind change, the
// reference page's facts and focus, the crop page's second try, the zoom steps and the profile
// step's controls. Pictures of the pages go to the test artifacts.
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QUrl>

#include <cmath>
#include <functional>

#include "Exception.h"
#include "FileChoiceService.h"
#include "ColorValue.h"
#include "FirstMeasuredValue.h"
#include "HeadsUpHelpWidget.h"
#include "Host/HostRaster.h"
#include "ImageViewerScene.h"
#include "MeasuredColorValue.h"
#include "OptionNameTables.h"
#include "ScanTargetGraphicsView.h"
#include "ScannerIccProfileModel.h"
#include "ScannerIccProfileView.h"
#include "ScannerTargetPages.h"
#include "ScannerWorkflowSupport.h"
#include "StringsFactory.h"
#include "TestTiff.h"
#include "VelquorSettings.h"
#include "WorkflowSettings.h"

using namespace ScannerTest;

namespace {
// Each test builds real page widgets, feeds them TIFF files written into the fixture's folder, and
// then reads labels, stacked pages, recorded signals and the current workflow. State travels
// through three shared places: the stored settings, which a new load page reads for its target
// kind; the current scanner workflow, which the pages load into and read from; and one image scene
// common to the load and crop pages. Message boxes and file pickers are replaced by recording
// objects that live as long as the test or block that declares them. A test therefore stores the
// kind before it builds a page, loads a scan before it shows the reference or crop page, and
// clears the recordings before the action it judges.
const auto* const environment = addQtApplication<QApplication>("ScannerWorkflows_tests");

// Records every box and answers the dialogs run through the prompt service.
class PageDialogs : public PromptService {
public:
    // The service in place is saved before this object takes over, and the destructor puts it
    // back, so the pages meet the earlier service again once the test ends.
    PageDialogs()
        : m_previous(PromptService::instance())
    {
        PromptService::setInstance(this);
    }
    ~PageDialogs() override { PromptService::setInstance(m_previous); }
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        texts << text;
        // Message boxes are answered Ok whatever buttons they offer; the answer field steers exec
        // alone.
        return QMessageBox::Ok;
    }
    // The dialog is never shown, so nothing blocks the test. The return value is what the page
    // sees as the user's choice, and a test sets it to Cancel to take the other branch.
    int exec(QDialog&) override
    {
        ++dialogs;
        return answer;
    }
    QStringList texts;
    int dialogs = 0;
    int answer = QMessageBox::Ok;

private:
    PromptService* m_previous;
};

// Plays the user who picks one fixed file, and keeps the caption and filter the page asked with.
// Its destructor sets the service to null and does not restore an earlier one, so choosers are not
// to be nested; the tests give each its own block around a single pick.
class ChosenFile : public FileChoiceService {
public:
    explicit ChosenFile(const QString& path)
        : file(path)
    {
        FileChoiceService::setInstance(this);
    }
    ~ChosenFile() override { FileChoiceService::setInstance(nullptr); }
    QString openFileName(QWidget*, const QString& caption, const QString&, const QString& given) override
    {
        captions << caption;
        filter = given;
        return file;
    }
    QString file;
    QString filter;
    QStringList captions;
};

// Delivers a drop of file URLs without a drag before it. The mime data is local and the event only
// points to it, which works because the event is handled before this function returns. The cast is
// needed because event() is public in QObject but protected in QWidget.
void drop(QWidget* page, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Straight to the page: the application delivers drops only during a real drag.
    static_cast<QObject*>(page)->event(&event);
}

// Writes a 120 x 90 picture with the given resolution and no chart on it. Each sample is its
// column number, 0 to 119, since the width stays below the modulus of 200. Such a file loads as a
// scan, but the automatic crop finds nothing in it.
bool writePlainTiff(const QString& path, float x, float y, int compression = COMPRESSION_NONE)
{
    TestTiff::Layout layout;
    layout.width = 120;
    layout.height = 90;
    layout.xResolution = x;
    layout.yResolution = y;
    layout.compression = compression;
    return TestTiff::write(path.toStdString(), layout, [](std::uint32_t px, std::uint32_t, int) { return px % 200; });
}

// Saves a picture of the page and checks that something was painted. The null check ends only this
// helper when it fails, as a fatal assertion does in a void function; the calling test goes on.
void savePicture(QWidget& page, const QString& name)
{
    QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
    const QImage picture = page.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/") + name));
    // Not one flat colour.
    const QRgb first = picture.pixel(0, 0);
    bool varied = false;
    // Every seventh pixel in both directions is compared with the corner pixel, and the search
    // stops at the first difference. One differing sample is enough to pass.
    for (int y = 0; y < picture.height() && !varied; y += 7)
        for (int x = 0; x < picture.width() && !varied; x += 7)
            varied = picture.pixel(x, y) != first;
    EXPECT_TRUE(varied) << name.toStdString();
}

// Gives each test a start without a stored target kind or folder, since the settings object is
// shared and would carry values from one test into the next. A load page built after this selects
// kind 2.
class ScannerPagesTest : public ExtractedScanFixture {
protected:
    void SetUp() override
    {
        // A signal spy can only record an argument whose type Qt's meta-type system knows, and the
        // step signals carry this enum.
        qRegisterMetaType<eWorkflowStep>("eWorkflowStep");
        VelquorSettings::instance()->remove(QStringLiteral("Scanner Target Type"));
        VelquorSettings::instance()->remove(QStringLiteral("Scanner Target Path"));
        ExtractedScanFixture::SetUp();
    }
};

} // namespace

TEST_F(ScannerPagesTest, ZoomStepsScaleAndAskForAFit)
{
    ScanTargetGraphicsView view;
    QSignalSpy resize(&view, &ScanTargetGraphicsView::sgResizeImage);
    // The slider value is an exponent of 1.05: 3 gives 1.157625. The scale is set afresh and does
    // not build on the last one, so the following -2 gives 1 / 1.1025, about 0.907, and not 1.05
    // to the power of 1.
    view.onSliderValueChanged(3);
    EXPECT_EQ(resize.count(), 1);
    EXPECT_NEAR(view.transform().m11(), std::pow(1.05, 3), 1e-9);
    view.onSliderValueChanged(-2);
    EXPECT_EQ(resize.count(), 1);
    EXPECT_NEAR(view.transform().m22(), std::pow(1.05, -2), 1e-9);
    view.onSliderValueChanged(0);
    view.onSliderValueChanged(1);
    // Going to -2 asked for no new fit; the two steps 0 and 1 together ask for one more.
    EXPECT_EQ(resize.count(), 2);

    ScannerLoadTargetView page;
    // With steps of 1.05 this range reaches from about 0.31 to about 3.23 times the unscaled size.
    EXPECT_EQ(page.form().zoomSlider->minimum(), -24);
    EXPECT_EQ(page.form().zoomSlider->maximum(), 24);
}

TEST_F(ScannerPagesTest, LoadPageRefusals)
{
    PageDialogs dialogs;
    ScannerLoadTargetView page;
    EXPECT_EQ(page.form().cbTargetType->currentData().toInt(), 2);
    EXPECT_EQ(page.form().cbTargetType->currentText(), QStringLiteral("Zevrin Reflective"));

    // The suffix test is case-sensitive and only for drops.
    const QString upper = dir.filePath(QStringLiteral("scan.TIF"));
    ASSERT_TRUE(writePlainTiff(upper, 200, 200));
    drop(&page, { QUrl::fromLocalFile(upper) });
    ASSERT_EQ(dialogs.texts.size(), 1);
    EXPECT_EQ(dialogs.texts.first(),
        QStringLiteral("Format of \"scan.TIF\" is not supported. Please save your scan as uncompressed TIFF and try again."));
    EXPECT_FALSE(workflow->targetImage);
    // The dialog makes no suffix test.
    {
        // The same file that was refused as a drop is now picked, so the only difference is the
        // way it reached the page. The caption names the selected target kind.
        ChosenFile chooser(upper);
        page.promptAndLoadImage();
        EXPECT_EQ(chooser.filter, QStringLiteral("Images (*.tif *.tiff)"));
        EXPECT_EQ(chooser.captions, QStringList { QStringLiteral("Select Zevrin Reflective Image") });
        // The current workflow is asked for again after the load; the test does not rely on the
        // pointer it held before.
        ASSERT_TRUE(WorkFlow::getScannerProfileWorkflow());
        EXPECT_TRUE(WorkFlow::getScannerProfileWorkflow()->targetImage);
    }
    // The load above stored its folder. With the entry gone, its presence later tells whether a
    // load wrote it.
    VelquorSettings::instance()->remove(QStringLiteral("Scanner Target Path"));

    // Picked through the dialog, a scan is read by its content whatever its name; one that cannot be
    // used is refused with its own reason, a blank workflow and the stored folder unchanged.
    const auto plainTiff = [](const QString& path) { return writePlainTiff(path, 200, 200); };
    // Returns a writer with the same signature as the plain ones, so it fits the table. The
    // compression is captured by value because the writer is called after this lambda has
    // returned.
    const auto compressed = [](int compression) {
        return [compression](const QString& path) { return writePlainTiff(path, 200, 200, compression); };
    };
    const auto textFile = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("not an image\n") > 0;
    };
    const auto png = [](const QString& path) {
        QImage picture(120, 90, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        return picture.save(path, "PNG");
    };
    // One pixel over the side limit but only one row high, so the total number of pixels stays
    // tiny and the side limit alone causes the refusal.
    const auto wide = [](const QString& path) {
        TestTiff::Layout layout;
        layout.width = Host::Raster::kMaxSide + 1;
        layout.height = 1;
        return TestTiff::write(path.toStdString(), layout, [](std::uint32_t, std::uint32_t, int) { return 90u; });
    };
    // The first half keeps the header, so the file still passes as a TIFF, while the directory it
    // points to lies in the part cut away. The refusal therefore speaks of a file cut short and
    // not of a wrong format.
    const auto cutInHalf = [](const QString& path) {
        if (!writePlainTiff(path, 200, 200))
            return false;
        QFile file(path);
        return file.resize(file.size() / 2);
    };
    const auto bigTiff = [](const QString& path) {
        TestTiff::Layout layout;
        layout.width = 120;
        layout.height = 90;
        layout.bigTiff = true;
        return TestTiff::write(path.toStdString(), layout, [](std::uint32_t, std::uint32_t, int) { return 90u; });
    };
    struct Case {
        const char* name;
        std::function<bool(const QString&)> write;
        QString box; // how the box starts (the path before it), empty when the scan loads
    };
    const QString advice = QStringLiteral("Please save your scan as an uncompressed TIFF and try again.");
    // The rows share one page and run in order. Two scans that load come first, so the first
    // refusal also has to clear a scan already in place. Compressed files are named by their full
    // path, put in for %1; the other refusals begin with the bare file name.
    const Case cases[] = {
        { "scan", plainTiff, QString() },
        { "scan.dat", plainTiff, QString() },
        { "lzw.tif", compressed(COMPRESSION_LZW), QStringLiteral("%1 is a compressed TIFF image.\n\n") },
        { "deflate.tiff", compressed(COMPRESSION_ADOBE_DEFLATE), QStringLiteral("%1 is a compressed TIFF image.\n\n") },
        { "lzw", compressed(COMPRESSION_LZW), QStringLiteral("%1 is a compressed TIFF image.\n\n") },
        { "text.tif", textFile, QStringLiteral("text.tif is not a TIFF image.\n\n") + advice },
        { "picture.tif", png, QStringLiteral("picture.tif is not a TIFF image.\n\n") + advice },
        { "cut.tif", cutInHalf,
            QStringLiteral("The picture cut.tif cannot be read: it is cut short: the file ends before its directory\n\n")
                + advice },
        { "big.tif", bigTiff,
            QStringLiteral("big.tif is a BigTIFF image; only classic TIFF images are read.\n\n") + advice },
        { "wide.tif", wide,
            QStringLiteral("The scan wide.tif is 32768 x 1 pixels; scans of at most 32767 pixels a side and 178 "
                           "million pixels are read.\n\n")
                + advice },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const QString path = dir.filePath(QString::fromLatin1(row.name));
        ASSERT_TRUE(row.write(path));
        // Both records are emptied for each row, so the checks below see only what this load
        // stored and said.
        VelquorSettings::instance()->remove(QStringLiteral("Scanner Target Path"));
        dialogs.texts.clear();
        {
            ChosenFile chooser(path);
            page.promptAndLoadImage();
        }
        ScannerProfileWorkflow* current = WorkFlow::getScannerProfileWorkflow();
        ASSERT_TRUE(current);
        if (row.box.isEmpty()) {
            // The picture has no chart, so the automatic crop cannot succeed, yet the load page
            // raises no message box for that. The crop page does when it tries again.
            EXPECT_TRUE(dialogs.texts.isEmpty()) << dialogs.texts.join(QLatin1Char('|')).toStdString();
            ASSERT_TRUE(current->targetImage);
            EXPECT_EQ(current->targetImage->pixmap->size(), QSize(120, 90));
            EXPECT_EQ(current->targetImage->scanSize(), QSize(120, 90));
            EXPECT_TRUE(VelquorSettings::instance()->contains(QStringLiteral("Scanner Target Path")));
            EXPECT_EQ(page.form().stackedWidget->currentWidget(), page.form().imagePage);
            continue;
        }
        ASSERT_FALSE(dialogs.texts.isEmpty());
        // Only the start is compared, as the box may go on after it.
        EXPECT_TRUE(dialogs.texts.first().startsWith(row.box.contains(QLatin1String("%1")) ? row.box.arg(path) : row.box))
            << dialogs.texts.first().toStdString();
        // Checked in both directions: the compression wording must appear for compressed files and
        // must stay away from the other refusals.
        EXPECT_EQ(dialogs.texts.first().contains(QLatin1String("is a compressed TIFF image")),
            row.box.contains(QLatin1String("is a compressed TIFF image")));
        EXPECT_FALSE(current->targetImage);
        EXPECT_FALSE(VelquorSettings::instance()->contains(QStringLiteral("Scanner Target Path")));
        // A refused file sends the page back to its drop area, even after an earlier row had left
        // it on the image.
        EXPECT_EQ(page.form().stackedWidget->currentWidget(), page.form().loadImagePage);
    }

    // The resolution warning only informs; r = 300 for the maker's 4x5 transparency.
    VelquorSettings::instance()->setScannerTargetType(3);
    ScannerLoadTargetView transparency;
    struct Row {
        float x, y;
        bool warns;
    };
    // Resolutions within ten percent of 300 pass, both ends included: 270 and 330 are silent, 269
    // and 331 warn. The row 300 by 301 lies well inside the band and still warns, because the two
    // directions differ.
    for (const Row& row : { Row { 269, 269, true }, Row { 331, 331, true }, Row { 300, 301, true },
             Row { 270, 270, false }, Row { 330, 330, false } }) {
        SCOPED_TRACE(row.x);
        const QString path = dir.filePath(QStringLiteral("res-%1-%2.tif").arg(row.x).arg(row.y));
        ASSERT_TRUE(writePlainTiff(path, row.x, row.y));
        // This warning comes as a dialog through exec, not as a message box, so it is counted here
        // and does not appear in texts.
        dialogs.dialogs = 0;
        // The page is never shown in this test, so the check below uses isHidden. It tells whether
        // the message was switched off, whereas isVisible would be false for any child of an
        // unshown page.
        transparency.loadTargetImage(path);
        EXPECT_EQ(dialogs.dialogs, row.warns ? 1 : 0);
        // The crop failed: the warning stands and step 53 is not green.
        EXPECT_FALSE(transparency.form().messageWidget->isHidden());
    }

    // A stored kind that no entry carries.
    VelquorSettings::instance()->setScannerTargetType(99);
    ScannerLoadTargetView unknown;
    EXPECT_EQ(unknown.form().cbTargetType->currentIndex(), -1);
    // The file used next has already loaded under another kind, so its refusal comes from the kind
    // and not from its content.
    dialogs.texts.clear();
    unknown.loadTargetImage(upper);
    EXPECT_EQ(dialogs.texts, QStringList { QStringLiteral("Failed to create target image\n\n%1.").arg(upper) });
}

TEST_F(ScannerPagesTest, DroppedScanCropsAndTheKindChangeAsksFirst)
{
    PageDialogs dialogs;
    ScannerLoadTargetView page;
    page.resize(985, 601);
    // Created before the drop, so that it catches the report sent while the scan loads and is
    // cropped.
    QSignalSpy steps(&page, &ScannerLoadTargetView::sgWorkflowStepSetGreen);
    SyntheticScan::Options options;
    SyntheticScan::Scan scan;
    ASSERT_TRUE(SyntheticScan::make(dir.filePath(QStringLiteral("first scan.tif")), options, scan));
    SyntheticScan::Scan other;
    ASSERT_TRUE(SyntheticScan::make(dir.filePath(QStringLiteral("second.tif")), options, other));
    // Of three files only the first loads.
    drop(&page, { QUrl::fromLocalFile(scan.path), QUrl::fromLocalFile(other.path), QUrl::fromLocalFile(other.path) });
    ScannerProfileWorkflow* current = WorkFlow::getScannerProfileWorkflow();
    ASSERT_TRUE(current && current->targetImage);
    EXPECT_EQ(current->targetImage->filePath, scan.path);
    // A chart of kind 2 has 288 patches. Having all of them shows that the crop and the extraction
    // both ran as part of the drop.
    EXPECT_EQ(current->patches.size(), 288);
    ASSERT_FALSE(steps.isEmpty());
    // The signal's first argument arrives in a QVariant as the registered enum, so its stored
    // bytes are read as an int. This holds as long as the enum is the size of an int.
    EXPECT_EQ(*static_cast<const int*>(steps.last().at(0).constData()), 53);
    EXPECT_TRUE(steps.last().at(1).toBool());
    EXPECT_EQ(page.form().lblFilename->text(), QStringLiteral("first scan.tif"));
    // A drop stores the folder of the file just as the file dialog does.
    EXPECT_EQ(VelquorSettings::instance()->scannerTargetPath(QString()), dir.path());
    page.show();
    savePicture(page, QStringLiteral("scanner-load-page.png"));

    // Another kind with a scan loaded: Cancel keeps everything, OK starts blank.
    const int kodak = page.form().cbTargetType->findData(4);
    dialogs.answer = QMessageBox::Cancel;
    page.on_cbTargetType_activated(kodak);
    EXPECT_EQ(dialogs.dialogs, 1);
    EXPECT_EQ(page.form().cbTargetType->currentData().toInt(), 2);
    EXPECT_EQ(WorkFlow::getScannerProfileWorkflow(), current);
    dialogs.answer = QMessageBox::Ok;
    page.on_cbTargetType_activated(kodak);
    // The count goes from 1 to 2: the earlier Cancel was not remembered, and the page asks again.
    EXPECT_EQ(dialogs.dialogs, 2);
    EXPECT_FALSE(WorkFlow::getScannerProfileWorkflow()->targetImage);
    EXPECT_EQ(VelquorSettings::instance()->scannerTargetType(), 4);
    EXPECT_EQ(page.currentTargetType(), 4);
    EXPECT_EQ(page.form().stackedWidget->currentWidget(), page.form().loadImagePage);
    // The same kind again asks nothing.
    page.on_cbTargetType_activated(kodak);
    EXPECT_EQ(dialogs.dialogs, 2);
}

TEST_F(ScannerPagesTest, ReferenceAndCropPages)
{
    PageDialogs dialogs;
    ScannerLoadTargetView load;
    ScannerReferenceView reference;
    ScannerTargetView crop;
    reference.resize(985, 601);
    crop.resize(985, 601);

    // A fresh workflow: nothing known, the button shown, the step not green.
    QSignalSpy referenceSteps(&reference, &ScannerReferenceView::sgWorkflowStepSetGreen);
    // The step is reported on every such update, green or not, so the spy's last entry gives the
    // present state.
    reference.onUpdateView();
    EXPECT_EQ(reference.form().lblReferenceFileName->text(), QStringLiteral("?"));
    EXPECT_EQ(reference.form().lblReferenceTargetName->text(), QString());
    EXPECT_FALSE(reference.form().btnSelectReference->isHidden());
    EXPECT_FALSE(referenceSteps.last().at(1).toBool());
    EXPECT_EQ(reference.form().lblCalibrationStandard->text(), QStringLiteral("unknown"));
    EXPECT_EQ(reference.form()._scannerReferenceTitleLabel->text(), QStringLiteral("Please select the reference file"));
    // No file chooser is installed here: without a scan the page must stop at this box before it
    // asks for a file.
    reference.on_btnSelectReference_clicked();
    EXPECT_EQ(dialogs.texts.last(), QStringLiteral("You must first load a scanned target image on the Load Target page."));

    // The built-in Mosaix reference: button hidden, facts shown, green at once.
    VelquorSettings::instance()->setScannerTargetType(0);
    ScannerLoadTargetView mosaixPage;
    SyntheticScan::Options options;
    options.type = 0;
    SyntheticScan::Scan scan;
    ASSERT_TRUE(SyntheticScan::make(dir.filePath(QStringLiteral("mosaix.tif")), options, scan));
    mosaixPage.loadTargetImage(scan.path);
    ASSERT_TRUE(WorkFlow::getScannerProfileWorkflow()->targetImage);
    reference.show();
    EXPECT_TRUE(reference.form().btnSelectReference->isHidden());
    EXPECT_EQ(reference.form().lblReferenceFileName->text(), QStringLiteral("Mosaix24.txt"));
    // The reference's CREATED date, and a headline that no longer asks for the file.
    EXPECT_EQ(reference.form().lblReferenceFileDate->text(), QStringLiteral("2025-03-03T10:15:00"));
    EXPECT_EQ(reference.form()._scannerReferenceTitleLabel->text(), QStringLiteral("Reference file of the target"));
    EXPECT_TRUE(referenceSteps.last().at(1).toBool());
    savePicture(reference, QStringLiteral("scanner-reference-page.png"));
    reference.hide();

    // The focus rectangle of a Kodak reflective scan sits below its bottom-left crop point.
    ScannerProfileWorkflow* current = WorkFlow::getScannerProfileWorkflow();
    // The kind comes from the argument and not from the picture, so the Mosaix file can serve
    // here; only its size and the points set below matter.
    TargetImage* kodak = TargetImage::create(scan.path, 4);
    ASSERT_TRUE(kodak);
    // The workflow holds its image by a plain pointer. The old image is deleted before it is
    // replaced, and the new one is left with the workflow.
    delete current->targetImage;
    current->targetImage = kodak;
    kodak->cropPoints = { QPoint(100, 100), QPoint(2000, 100), QPoint(120, 1800), QPoint(2000, 1800) };
    // The points run top left, top right, bottom left, bottom right, so index 2 counts. From (120,
    // 1800) the origin moves 50 to the left and 130 down, which gives (70, 1930).
    EXPECT_EQ(reference.getFocusRectangleOrigin(), QPoint(70, 1930));
    kodak->cropPoints.clear();
    // Without crop points the origin falls back to the bottom-left corner of the whole picture.
    EXPECT_EQ(reference.getFocusRectangleOrigin(), QPoint(0, kodak->pixmap->height()));

    // The crop page tries the automatic crop again and warns when it fails once more.
    const QString grey = dir.filePath(QStringLiteral("grey.tif"));
    ASSERT_TRUE(writePlainTiff(grey, 200, 200));
    VelquorSettings::instance()->setScannerTargetType(2);
    ScannerLoadTargetView plainPage;
    plainPage.loadTargetImage(grey);
    // Cleared after the load, so that the warning found below can only come from showing the crop
    // page.
    dialogs.texts.clear();
    crop.show();
    EXPECT_TRUE(dialogs.texts.contains(QStringLiteral(
        "Failed to automatically detect and mark the crop marks, Please mark each crop mark manually by moving the "
        "mouse cross-hair over it and clicking the mouse button.")));
    crop.hide();

    // A good scan: the crop page's marks and step 55.
    SyntheticScan::Options zevrin;
    SyntheticScan::Scan good;
    ASSERT_TRUE(SyntheticScan::make(dir.filePath(QStringLiteral("good.tif")), zevrin, good));
    // The same load page takes the good scan, which replaces the grey one in the current workflow.
    plainPage.loadTargetImage(good.path);
    // The crop page was hidden before this and the spy is new, so the reports it holds come from
    // the coming show and not from the failed try.
    QSignalSpy cropSteps(&crop, &ScannerTargetView::sgWorkflowStepSetGreen);
    crop.show();
    ASSERT_FALSE(cropSteps.isEmpty());
    EXPECT_TRUE(cropSteps.last().at(1).toBool());
    savePicture(crop, QStringLiteral("scanner-crop-page.png"));
}

namespace {
// A user's click on the view at a place of the scene.
void clickScene(QGraphicsView* view, const QPointF& place)
{
    // A view takes its mouse events through its viewport, so the place is turned into viewport
    // coordinates. They are whole pixels: in a view scaled down, a mark can land a few scene
    // pixels away from the place asked for.
    const QPoint at = view->mapFromScene(place);
    QMouseEvent press(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &release);
}

// The last report of the step in the spy: 1 green, 0 not, -1 none.
int lastReport(const QSignalSpy& spy, int step)
{
    // Searched from the newest entry back, and only for the given step, so a later report of
    // another step does not hide the answer.
    for (int i = spy.count() - 1; i >= 0; --i)
        if (*static_cast<const int*>(spy.at(i).at(0).constData()) == step)
            return spy.at(i).at(1).toBool() ? 1 : 0;
    return -1;
}

// Counts the marks drawn in the scene, which are kept apart from the crop points stored in the
// target image; the tests check both.
int markCount(const ImageViewerScene& scene)
{
    QList<QPoint> points;
    scene.cropPoints(points);
    return points.size();
}

// The override cursor belongs to the whole application, unlike a widget's own cursor. The bitmap
// shape means here that none is set.
Qt::CursorShape overrideShape()
{
    return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::BitmapCursor;
}

// The device values of the scanned patches, in order.
QList<QVector<double>> scannedValues(const QList<ZVCT::Patch>& patches)
{
    QList<QVector<double>> out;
    for (const ZVCT::Patch& patch : patches) {
        ZVCT::ColorValue* value = nullptr;
        // A patch without a device colour adds an empty list and is not skipped, so two results
        // can be compared place by place.
        out << (patch.targetColor(value) && value ? value->coordinates() : QVector<double>());
    }
    return out;
}
} // namespace

TEST_F(ScannerPagesTest, QuarterTurnsAndMarksSetByHand)
{
    PageDialogs dialogs;
    ScannerLoadTargetView load;
    ScannerTargetView crop;
    load.resize(985, 601);
    crop.resize(985, 601);
    load.show();
    QSignalSpy loadSteps(&load, &ScannerLoadTargetView::sgWorkflowStepSetGreen);
    QSignalSpy cropSteps(&crop, &ScannerTargetView::sgWorkflowStepSetGreen);
    SyntheticScan::Options options;
    SyntheticScan::Scan scan;
    ASSERT_TRUE(SyntheticScan::make(dir.filePath(QStringLiteral("turned.tif")), options, scan));
    load.loadTargetImage(scan.path);
    ScannerProfileWorkflow* current = WorkFlow::getScannerProfileWorkflow();
    ASSERT_TRUE(current && current->targetImage);
    ASSERT_EQ(lastReport(loadSteps, 53), 1);
    // Values and picture are taken now, before the turns replace the image, and serve as the
    // standard for the way back.
    const QList<QVector<double>> upright = scannedValues(current->patches);
    ASSERT_EQ(upright.size(), 288);
    const QImage before = current->targetImage->pixmap->toImage();
    // Both pages draw into this one scene, so marks made or erased on either page can be counted
    // here.
    ImageViewerScene* scene = TargetView::sharedScene();

    // A quarter turn back: the old top-right pixel comes to the top left, the scene shows the turned
    // scan and the crop is tried on it again.
    load.form().btnRotateAntiClockwise->click();
    // Width and height change places. The turned picture is a new file, and only the working path
    // moves to it; the path of the file the user loaded stays.
    EXPECT_EQ(scene->imageRect().size(), QSize(before.height(), before.width()));
    EXPECT_EQ(QFileInfo(current->targetImage->workingPath).fileName(), QStringLiteral("Rotated_turned.tif"));
    EXPECT_EQ(current->targetImage->filePath, scan.path);
    const QImage turned = scene->imagePixmap().toImage();
    EXPECT_EQ(turned.pixel(0, 0), before.pixel(before.width() - 1, 0));
    EXPECT_EQ(turned.pixel(0, turned.height() - 1), before.pixel(0, 0));
    // The chart lies on its side now, so the new crop fails and withdraws the green reported after
    // the load.
    EXPECT_EQ(lastReport(loadSteps, 53), 0);
    EXPECT_FALSE(load.form().messageWidget->isHidden());
    // And forward again: upright, cropped and the same colours as before.
    load.form().btnRotateClockwise->click();
    EXPECT_EQ(scene->imageRect().size(), before.size());
    // The second turn starts from the file the first one wrote, which is why the prefix piles up,
    // and does not go back to the loaded scan.
    EXPECT_EQ(QFileInfo(current->targetImage->workingPath).fileName(), QStringLiteral("Rotated_Rotated_turned.tif"));
    EXPECT_EQ(scene->imagePixmap().toImage().pixel(17, 23), before.pixel(17, 23));
    EXPECT_EQ(lastReport(loadSteps, 53), 1);
    EXPECT_TRUE(load.form().messageWidget->isHidden());
    // Compared exactly, without a tolerance: two opposite turns must lose no pixel value and must
    // leave the patch order as it was.
    EXPECT_EQ(scannedValues(current->patches), upright);

    // Manual Crop toggles the cross cursor and reports step 53 not green each time.
    loadSteps.clear();
    load.form().btnManualCrop->click();
    EXPECT_EQ(overrideShape(), Qt::CrossCursor);
    EXPECT_EQ(lastReport(loadSteps, 53), 0);
    load.form().btnManualCrop->click();
    EXPECT_FALSE(QApplication::overrideCursor());
    // Erasing leaves the mode off: no cursor of its own stays behind.
    load.form().btnManualCrop->click();
    // Pressed while the manual mode is on, so erasing must also end that mode and take its cursor
    // away, besides removing the marks.
    load.form().btnEraseCrop->click();
    EXPECT_FALSE(QApplication::overrideCursor());
    EXPECT_TRUE(current->targetImage->cropPoints.isEmpty());
    EXPECT_EQ(markCount(*scene), 0);
    EXPECT_EQ(lastReport(loadSteps, 53), 0);

    // Four clicks on the corners set the marks; the fourth extracts the same patches.
    loadSteps.clear();
    load.form().btnManualCrop->click();
    ASSERT_EQ(overrideShape(), Qt::CrossCursor);
    // Bottom right, top left, bottom left, top right: deliberately not the order in which the
    // points are stored, so the sorting is put to the test.
    for (const QPointF& corner : { scan.cropPoints[3], scan.cropPoints[0], scan.cropPoints[2], scan.cropPoints[1] })
        clickScene(load.form().imgGraphicsView, corner);
    EXPECT_EQ(markCount(*scene), 4);
    // The fourth mark ends the manual mode by itself; no second press of the button is needed.
    EXPECT_FALSE(QApplication::overrideCursor());
    EXPECT_EQ(lastReport(loadSteps, 53), 1);
    // The distance allowed below, 4 pixels in x and y together, covers the rounding of clicks to
    // whole pixels of the scaled view.
    ASSERT_EQ(current->targetImage->cropPoints.size(), 4);
    // Sorted into corner order whatever the clicking order.
    for (int i = 0; i < 4; ++i)
        EXPECT_LE((QPointF(current->targetImage->cropPoints.at(i)) - scan.cropPoints[size_t(i)]).manhattanLength(), 4) << i;
    EXPECT_EQ(current->patches.size(), 288);

    // Marks that make no chart: the overlays go and the warning stands.
    load.form().btnEraseCrop->click();
    for (const QPointF& place : { QPointF(40, 40), QPointF(60, 40), QPointF(40, 60), QPointF(60, 60) })
        clickScene(load.form().imgGraphicsView, place);
    EXPECT_EQ(lastReport(loadSteps, 53), 0);
    EXPECT_EQ(markCount(*scene), 0);
    EXPECT_FALSE(load.form().messageWidget->isHidden());
    EXPECT_EQ(dialogs.texts, QStringList { QStringLiteral("The crop points are not valid. Please try again.") });
    dialogs.texts.clear();
    // Finds the good crop again, since the crop page below needs it to report green when it is
    // shown.
    load.form().btnAutoCrop->click();
    EXPECT_EQ(lastReport(loadSteps, 53), 1);

    // The crop page: Erase and Manual Crop only change its cursor and report nothing; Zoom and Move
    // do nothing; marks set here reach the load page's handler.
    load.hide();
    crop.show();
    ASSERT_EQ(lastReport(cropSteps, 55), 1);
    cropSteps.clear();
    crop.form().eraseButton->click();
    // This page changes its own widget cursor, not the application's override cursor that the load
    // page uses.
    EXPECT_EQ(crop.cursor().shape(), Qt::CrossCursor);
    EXPECT_TRUE(current->targetImage->cropPoints.isEmpty());
    EXPECT_EQ(markCount(*scene), 0);
    // Set back by hand, so that the cross seen next comes from the Manual Crop button and not from
    // the erase before it.
    crop.setCursor(Qt::ArrowCursor);
    crop.form().manualCropButton->click();
    EXPECT_EQ(crop.cursor().shape(), Qt::CrossCursor);
    crop.form().zoomButton->click();
    crop.form().moveButton->click();
    EXPECT_EQ(crop.cursor().shape(), Qt::CrossCursor);
    EXPECT_TRUE(cropSteps.isEmpty());
    loadSteps.clear();
    for (const QPointF& corner : scan.cropPoints)
        clickScene(crop.form().imgGraphicsView, corner);
    // Step 53 is the load page's report. The crop page's step 55 stays silent although the clicks
    // were made there.
    EXPECT_EQ(lastReport(loadSteps, 53), 1);
    EXPECT_TRUE(cropSteps.isEmpty());
    EXPECT_EQ(current->targetImage->cropPoints.size(), 4);
    // Its own handler, which the program leaves unconnected, takes the four marks too.
    crop.onCropPointAdded();
    EXPECT_EQ(crop.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(lastReport(cropSteps, 55), 1);
    EXPECT_EQ(current->patches.size(), 288);
    EXPECT_TRUE(dialogs.texts.isEmpty()) << dialogs.texts.join(QLatin1Char('|')).toStdString();
    // Override cursors are stacked in the application, which outlives this test, so any that are
    // left are taken off before the next test looks for one.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

namespace {

// A profile step's model of another road, for the page to refuse.
class ForeignProfileModel : public IccProfileModel {
public:
    // None of these answers matters: the page turns the model away for its type when it is handed
    // over.
    void resetProfileName() override { }
    void setProfileName(const QString&) override { }
    QString getProfileName() const override { return QString(); }
    bool isDataComplete() const override { return false; }
    QString getHotFolderPath() const override { return QString(); }
    bool isHotFolderUsed() const override { return false; }
    int getPatchCount() const override { return 0; }
    bool isMeasurementComplete() const override { return false; }
    PatchList_t getPatches() const override { return PatchList_t(); }
    bool showAmbientLightControls() const override { return false; }
};

} // namespace

TEST_F(ScannerPagesTest, ProfileStepControls)
{
    PageDialogs dialogs;
    StringsFactory::getInstance()->initStrings();
    // Declared before the page, so it is destroyed after it. The page keeps this pointer as its
    // own model and returns to it once the workflow's model is released.
    ScannerIccProfileModel standalone;
    EXPECT_THROW(ScannerIccProfileView(nullptr), Exception);
    ScannerIccProfileView page(&standalone);
    ForeignProfileModel foreign;
    try {
        // Caught by hand because the wording matters too. The text begins with more than this
        // sentence, so only its end is compared, and a call that returns without throwing counts
        // as a failure.
        page.setLocalModel(&foreign);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.text().endsWith(QStringLiteral(": ScannerIccProfileView: model must be ScannerIccProfileModel.")));
    }
    page.setModel(&workflow->scannerProfileModel);
    EXPECT_EQ(page.localModel(), &workflow->scannerProfileModel);

    // A stored version text of neither entry selects the first, "Version 2".
    auto* versions = page.findChild<QComboBox*>(QStringLiteral("versionComboBox"));
    ASSERT_TRUE(versions);
    // Stored before the page is shown, since showing is what makes it read the setting.
    VelquorSettings::instance()->setValue(QStringLiteral("Scanner Icc Version"), QStringLiteral("Version 3"));
    page.show();
    EXPECT_EQ(versions->currentIndex(), 0);
    EXPECT_EQ(versions->currentText(), iccVersionNames().value(0));
    // The handler takes the entry's text, and the workflow keeps a flag: 0 for the first entry, 1
    // for the second.
    page.on_versionComboBox_activated(iccVersionNames().value(0));
    EXPECT_EQ(workflow->iccVersion4, 0);
    page.on_versionComboBox_activated(iccVersionNames().value(1));
    EXPECT_EQ(workflow->iccVersion4, 1);

    // Hot folders: twice is two entries, one removal takes the first.
    ScannerIccProfileModel& model = workflow->scannerProfileModel;
    const QString none = StringsFactory::getInstance()->noneText;
    // The list starts with the entry for no folder, and the removals below bring the choice back
    // to it.
    WorkflowSettings::instance()->setHotFolders({ none });
    model.addHotFolder(dir.path());
    model.addHotFolder(dir.path());
    EXPECT_EQ(model.hotFolders(), (QStringList { none, dir.path(), dir.path() }));
    EXPECT_TRUE(model.isHotFolderUsed());
    model.removeHotFolder(dir.path());
    EXPECT_EQ(model.hotFolders(), (QStringList { none, dir.path() }));
    EXPECT_EQ(model.getHotFolderPath(), none);
    // The folder is still listed once, yet it is no longer in use: use depends on the chosen path,
    // and the removal set that to the entry for none.
    EXPECT_FALSE(model.isHotFolderUsed());
    // This time the list has no entry for none, so the removal empties it. The model must still
    // answer that no folder is used.
    WorkflowSettings::instance()->setHotFolders({ dir.path() });
    model.removeHotFolder(dir.path());
    EXPECT_FALSE(model.isHotFolderUsed());

    // Step 56 turns green only for a profile made.
    auto* stack = page.findChild<QStackedWidget*>(QStringLiteral("profileViewStackedWidget"));
    ASSERT_TRUE(stack);
    QSignalSpy steps(&page, &ScannerIccProfileView::sgWorkflowStepSetGreen);
    struct Row {
        bool result;
        int status;
        bool green;
        int messages;
    };
    // The result alone does not decide. With true, the statuses 0 and 79 count as a profile made,
    // 53 fails without a box and 5 fails with one. With false, even status 0 fails with a box.
    for (const Row& row : { Row { true, 0, true, 0 }, Row { true, 79, true, 0 }, Row { true, 53, false, 0 },
             Row { true, 5, false, 1 }, Row { false, 0, false, 1 } }) {
        SCOPED_TRACE(row.status);
        dialogs.texts.clear();
        steps.clear();
        page.onProfileCreationFinish(row.result, QStringLiteral("engine said no"), row.status);
        // Each finish reports the step exactly once, also when it fails, so an earlier green is
        // withdrawn.
        ASSERT_EQ(steps.count(), 1);
        EXPECT_EQ(steps.last().at(1).toBool(), row.green);
        EXPECT_EQ(stack->currentWidget()->objectName(),
            row.green ? QStringLiteral("scannerResultsPage") : QStringLiteral("profileNotGenPage"));
        EXPECT_EQ(dialogs.texts.size(), row.messages);
        if (row.green) {
            // The handler is called directly and no profile was built in this test, so there is no
            // average to show; the label then reads N\A, with a backslash.
            EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("lblDeltaEAll"))->text(), QStringLiteral("N\\A"));
        }
    }
    page.hide();
    // A workflow that goes gives the page its own model back.
    page.releaseModel(&workflow->scannerProfileModel);
    EXPECT_EQ(page.localModel(), &standalone);
}

TEST_F(ScannerPagesTest, TheHintComesOnceFromTheSecondShow)
{
    // Without the stored entry the hint counts as not yet seen.
    VelquorSettings::instance()->remove(QStringLiteral("ShowScannerGuiHint"));
    ScannerLoadTargetView page;
    page.resize(985, 601);
    // Asks where the fade is heading and not how far it has come. This gives the answer straight
    // after show(), before the animation has had time to run.
    auto shown = [&] { return page.hint()->fadeAnimation()->endValue().toInt() == HeadsUpHelpWidget::shownOpacity; };
    page.show();
    EXPECT_FALSE(shown());
    page.hide();
    page.show();
    EXPECT_TRUE(shown());
    // Beside the drop area, not over it: the drop picture, its sentence and Load Image stay
    // uncovered, and the hint keeps to the page.
    page.hint()->fadeAnimation()->setCurrentTime(page.hint()->fadeAnimation()->duration());
    ASSERT_TRUE(page.hint()->isVisible());
    // The fade has been moved to its end, so no waiting is needed. The rectangle is mapped to the
    // page because the hint and the widgets below may have different parents.
    const QRect hint(page.hint()->mapTo(&page, QPoint(0, 0)), page.hint()->size());
    EXPECT_GE(hint.height(), page.hint()->minimumHeight());
    EXPECT_TRUE(page.rect().contains(hint));
    Ui::ScannerLoadTargetForm& form = page.form();
    // The widgets have different classes, so the list's type is spelled out; it could not be
    // deduced from the mixed pointers.
    for (QWidget* widget :
        std::initializer_list<QWidget*> { form.label_8, form.imgDropHintLbl, form.btnLoadImage1, form.cbTargetType }) {
        const std::string name = widget->objectName().toStdString();
        ASSERT_TRUE(widget->isVisible()) << name;
        const QRect at(widget->mapTo(&page, QPoint(0, 0)), widget->size());
        EXPECT_FALSE(hint.intersects(at)) << name << " is under the hint";
        // Asks the page which child lies at the centre. This also catches something other than the
        // hint that covers the widget.
        EXPECT_EQ(page.childAt(at.center()), widget) << name << " does not take the click";
    }
    QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
    EXPECT_TRUE(page.grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/scanner-load-page-with-hint.png")));
    // The hint goes away as if dismissed, and the third show must not bring it back.
    page.hint()->fadeOut();
    page.hide();
    page.show();
    EXPECT_FALSE(shown());
}

TEST_F(ScannerPagesTest, TheReferencePageTakesAnHctFileByPosition)
{
    PageDialogs dialogs;
    VelquorSettings::instance()->setScannerTargetType(13);
    ScannerLoadTargetView load;
    ScannerReferenceView reference;
    reference.resize(985, 601);
    SyntheticScan::Options options;
    options.type = 13;
    SyntheticScan::Scan scan;
    ASSERT_TRUE(SyntheticScan::make(dir.filePath(QStringLiteral("hct.tif")), options, scan));
    load.loadTargetImage(scan.path);
    ScannerProfileWorkflow* current = WorkFlow::getScannerProfileWorkflow();
    ASSERT_TRUE(current && current->targetImage);
    ASSERT_EQ(current->patches.size(), int(scan.referenceLab.size()));

    // The transparency's file is refused for the reflective scan and changes nothing.
    const QString wrong = dir.filePath(QStringLiteral("hct-35mm.txt"));
    // Both files come from the same scan data and differ in the kind written for them, so the kind
    // is what decides between refusal and acceptance.
    ASSERT_TRUE(SyntheticScan::writeHctReference(wrong, 15, scan));
    const QString right = dir.filePath(QStringLiteral("hct-reflective.txt"));
    ASSERT_TRUE(SyntheticScan::writeHctReference(right, 13, scan));
    QSignalSpy steps(&reference, &ScannerReferenceView::sgWorkflowStepSetGreen);
    reference.show();
    // This kind has no built-in reference, so the button stays and the step waits for a file.
    EXPECT_FALSE(reference.form().btnSelectReference->isHidden());
    EXPECT_FALSE(steps.last().at(1).toBool());
    {
        ChosenFile chooser(wrong);
        dialogs.texts.clear();
        reference.form().btnSelectReference->click();
        ASSERT_EQ(dialogs.texts.size(), 1);
        EXPECT_EQ(dialogs.texts.first(),
            QStringLiteral("Target type of the reference must agree with the target type that is loaded.\n\n"
                           "Reference target type: 15\n   Loaded target type: 13"));
        // The refusal leaves the step not green and the patches in place, so the second pick can
        // follow without loading the scan again.
        EXPECT_FALSE(steps.last().at(1).toBool());
        EXPECT_EQ(current->patches.size(), int(scan.referenceLab.size()));
    }
    {
        ChosenFile chooser(right);
        dialogs.texts.clear();
        reference.form().btnSelectReference->click();
        EXPECT_TRUE(dialogs.texts.isEmpty()) << dialogs.texts.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_TRUE(steps.last().at(1).toBool());
    EXPECT_EQ(reference.form().lblReferenceFileName->text(), QStringLiteral("hct-reflective.txt"));
    EXPECT_EQ(reference.form().lblReferenceTargetType->text(), TargetImage::targetNameForType(13));
    EXPECT_EQ(reference.form().lblReferenceFileDate->text(), QStringLiteral("3/15/2026"));
    EXPECT_EQ(reference.form()._scannerReferenceTitleLabel->text(), QStringLiteral("Reference file of the target"));
    // The path is remembered in the setting for the reflective kind, and only the accepted file
    // gets there.
    EXPECT_EQ(VelquorSettings::instance()->hctReflectiveReferenceFile(QString()), right);
    // Each cell carries the value of its own row and column.
    ASSERT_TRUE(current->isReadyToBuildProfile());
    ASSERT_EQ(current->patches.size(), int(scan.referenceLab.size()));
    // The chart has 29 columns and is filled row by row. Index 28 is row 1, column 29; 29 is row
    // 2, column 1; 300 is row 11, column 11; and 637 is row 22, column 29. The picks cover both
    // ends of a row and the last cell, where a shift by one would show.
    for (int i : { 0, 28, 29, 300, 637 }) {
        SCOPED_TRACE(i);
        const ZVCT::Patch& patch = current->patches.at(i);
        EXPECT_EQ(patch.location().row, i / 29 + 1);
        EXPECT_EQ(patch.location().column, i % 29 + 1);
        ZVCT::MeasuredColorValue* measured = nullptr;
        ZVCT::ColorValue* value = nullptr;
        // The call's result and the pointer are both checked, because the pointer is used right
        // after.
        ASSERT_TRUE(patch.measuredColorByIndex(0, measured) && measured);
        ASSERT_TRUE(ZVCT::firstMeasuredValueInSpaces(*measured, { kZVColorSpaceLab }, &value) && value);
        EXPECT_NEAR(value->coordinates().value(0), scan.referenceLab[size_t(i)][0], 0.01);
        EXPECT_NEAR(value->coordinates().value(2), scan.referenceLab[size_t(i)][2], 0.01);
    }
    // Printed when the profile fails; a -1 in that message means the call never set a status.
    int status = -1;
    EXPECT_TRUE(current->createInputProfile(dir.filePath(QStringLiteral("hct.icc")), status)) << status;
    // Asked for only after the profile is built. Patches paired with a neighbour's reference would
    // give the fit wrong colours and push this average up.
    double all = 0;
    ASSERT_TRUE(current->averageDeltaEAll(all));
    // Paired by position the fit is as good as a clean scan's.
    EXPECT_LT(all, 3.0);
}
