// The profile settings page in its real form, offscreen: what each colour space shows, the
// separation defaults, the perceptual and table presets, the ink limit shown, full black
// separation, the black-curve editor's hand-over to the model, the profile white point and the
// preview image with its drop.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>
#include <lcms2.h>
#include <tiffio.h>

#include <qwt_plot_curve.h>

#include "BlackCurvePicker.h"
#include "BlackCurvePlot.h"
#include "BrenloStyleSliderWidget.h"
#include "CmykColorValue.h"
#include "ConditionWidgets.h"
#include "FileChoiceService.h"
#include "MeasurementFileReaders.h"
#include "PrinterProfileFixture.h"
#include "PrinterProfileSettingsModel.h"
#include "PrinterProfileSettingsView.h"
#include "SpectralColorValue.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"

namespace {

// Answers each file dialog from a queue (empty: cancelled) and counts them.
class QueuedFiles : public FileChoiceService {
public:
    // The service is a process-wide instance, so the object's lifetime decides when dialogs are
    // answered from the queue. Two of these at once would not nest: the end of either one resets
    // the instance to null.
    QueuedFiles() { FileChoiceService::setInstance(this); }
    ~QueuedFiles() override { FileChoiceService::setInstance(nullptr); }
    QString openFileName(QWidget*, const QString& c, const QString&, const QString&) override
    {
        // The count rises for a cancelled dialog too. Tests wait on it to learn that a delayed
        // dialog has come and gone, which the answers alone would not show.
        ++asked;
        captions << c;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return QString(); }
    QStringList answers;
    QStringList captions;
    int asked = 0;
};

// The page with its drop handler in reach, as the window system would call it.
class DroppablePage : public PrinterProfileSettingsView {
public:
    using PrinterProfileSettingsView::PrinterProfileSettingsView;
    using PrinterProfileSettingsView::dropEvent;
};

class ProfileSettingsPageTest : public PrinterProfileTest {
protected:
    void SetUp() override
    {
        PrinterProfileTest::SetUp();
        // Qt needs the type registered under this name before a signal can carry it through a
        // queued connection or have it looked up by name.
        qRegisterMetaType<eWorkflowType>("eWorkflowType");
    }
    void TearDown() override
    {
        // The workflow type is static state shared by the tests of the process. It goes back to
        // the CMYK printer workflow before the base fixture is taken down, so a test that ended in
        // another colour space does not colour the next.
        WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, 1);
        PrinterProfileTest::TearDown();
    }

    // The page of a workflow of colour space cs, shown at the form's size.
    std::unique_ptr<PrinterProfileSettingsView> shownPage(PrinterProfileSettingsModel& model, int cs,
        int type = eWorkflowPrinterProfilePro)
    {
        // The static workflow and the colour space of the settings are in place before the page is
        // built, and the model is told its workflow once the page exists to follow it. The page
        // keeps working with the model it is given, so callers declare the model first and it is
        // destroyed last.
        WorkflowModel::setCurrentWorkflowType(type, cs);
        settings.setColorSpace(cs);
        std::unique_ptr<PrinterProfileSettingsView> page = std::make_unique<DroppablePage>(&model);
        model.setWorkflowType(eWorkflowType(type), TestChartColorSpace(cs));
        page->resize(954, 1003);
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        return page;
    }
    template <typename W> static W* child(QWidget& page, const char* name)
    {
        // Widgets are looked up by their object names in the form. A wrong or renamed one is
        // reported with the name asked for, and the caller gets null.
        W* w = page.findChild<W*>(QLatin1String(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    static QWidget* currentPage(QWidget& page)
    {
        return child<QStackedWidget>(page, "_stackedWidget")->currentWidget();
    }
    // As the user chooses an item: both activation signals.
    static void choose(QComboBox* box, const QString& text)
    {
        // An ASSERT in a helper returns from the helper alone. An unknown text is reported as a
        // failure, but the calling test goes on to its next line.
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        // Qt emits activated for a user's choice and not for setCurrentIndex, so the signal has to
        // be raised by hand. It is raised even when the index was already current, which lets a
        // test choose the same item twice.
        box->setCurrentIndex(index);
        emit box->activated(index);
        // The page listens to the text form, which Qt keeps for such pages only.
        QMetaObject::invokeMethod(box, "activated", Q_ARG(QString, box->itemText(index)));
    }
    static void save(QWidget& page, const char* name)
    {
        QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
        page.grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/") + QLatin1String(name));
    }
    // An 8-bit RGB TIFF: left half white, right half blue, with sRGB embedded unless told not to.
    QString rgbTiff(const QString& name, bool embedProfile = true, int w = 60, int h = 40)
    {
        const QString file = path(name);
        TIFF* t = TIFFOpen(file.toUtf8().constData(), "w");
        EXPECT_TRUE(t);
        if (!t)
            return file;
        // The tag fields must be set before the first scanline is written. TIFFSetField takes
        // variable arguments and reads them by the tag's type, so the casts to 32 and 16 bits
        // state the width that libtiff expects.
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(w));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(h));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(16));
        if (embedProfile) {
            cmsHPROFILE p = cmsCreate_sRGBProfile();
            cmsUInt32Number size = 0;
            // With a null buffer the call reports just the size needed; the second call fills a
            // vector of that size.
            cmsSaveProfileToMem(p, nullptr, &size);
            std::vector<unsigned char> icc(size);
            cmsSaveProfileToMem(p, icc.data(), &size);
            cmsCloseProfile(p);
            // libtiff keeps its own copy of the profile bytes, so the vector may go out of scope
            // before the file is closed.
            TIFFSetField(t, TIFFTAG_ICCPROFILE, uint32_t(icc.size()), icc.data());
        }
        std::vector<unsigned char> row(size_t(w) * 3);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The blue byte is 255 throughout and the other two decide the colour: (255, 255,
                // 255) or (0, 0, 255). At the default width of 60 the border lies at x = 30, so a
                // test reads x = 5 for white and x = 50 for blue.
                const bool white = x < w / 2;
                row[size_t(x) * 3] = white ? 255 : 0;
                row[size_t(x) * 3 + 1] = white ? 255 : 0;
                row[size_t(x) * 3 + 2] = 255;
            }
            TIFFWriteScanline(t, row.data(), uint32_t(y), 0);
        }
        TIFFClose(t);
        return file;
    }
    static void dropFile(QWidget& page, const QString& file)
    {
        // The event holds a bare pointer to the data, so the data has to live until the handler
        // returns; both are on this stack frame. The cast below relies on shownPage having built a
        // DroppablePage.
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(file) });
        QDropEvent drop(QPointF(600, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        static_cast<DroppablePage&>(page).dropEvent(&drop);
    }
    // A copy of the foreign CMYK output profile whose media white the engine reads as the given
    // Lab: the tag is corrected until it does, whatever D50 white each direction takes.
    QString printerProfileWithWhite(double L, double a, double b)
    {
        const QString file = path(QStringLiteral("printer.icc"));
        // The aim is what gets written and L, a, b are what must be read back. If 96.41 is asked
        // for and the engine reads 96.00, the aim rises by 0.41 to 96.82 for the next round.
        double aim[3] = { L, a, b };
        for (int round = 0; round < 4; ++round) {
            // The source profile is opened afresh in each round and the result overwrites the same
            // output file. The corrections thus gather in the aim alone and are not applied on top
            // of an already changed tag.
            cmsHPROFILE p = cmsOpenProfileFromFile(foreignCmykProfile(), "r");
            EXPECT_TRUE(p);
            const cmsCIELab lab = { aim[0], aim[1], aim[2] };
            cmsCIEXYZ xyz;
            cmsLab2XYZ(cmsD50_XYZ(), &xyz, &lab);
            cmsWriteTag(p, cmsSigMediaWhitePointTag, &xyz);
            EXPECT_TRUE(cmsSaveProfileToFile(p, file.toUtf8().constData()));
            cmsCloseProfile(p);
            ZVCT::LabColorValue read;
            // If the engine cannot read a white point there is nothing to correct by, and the file
            // stays as last written.
            if (!KaleonSDKWrapper::instance()->getProfileWhitePoint(file, read))
                break;
            aim[0] += L - read.L();
            aim[1] += a - read.a();
            aim[2] += b - read.b();
        }
        return file;
    }
    QString displayProfile()
    {
        // Little CMS builds its sRGB profile in the display class, which is what makes it the
        // wrong kind for a printer white point.
        cmsHPROFILE p = cmsCreate_sRGBProfile();
        const QString file = path(QStringLiteral("display.icc"));
        EXPECT_TRUE(cmsSaveProfileToFile(p, file.toUtf8().constData()));
        cmsCloseProfile(p);
        return file;
    }
};

bool hidden(QWidget* w)
{
    // A widget that does not exist counts as hidden, so a name expected to be shown fails when it
    // is missing. isHidden looks at the widget's own flag: a control on a stacked page that is not
    // current is not reported as hidden unless it was hidden itself.
    return !w || w->isHidden();
}

} // namespace

TEST_F(ProfileSettingsPageTest, EachColourSpaceShowsItsControls)
{
    // The extra inks are stored before a page is built, so the swatches have colours to take from
    // the first moment. Their Lab values lie far apart, which the later comparison of the two
    // swatches needs.
    PlusNColor orange(1, QStringLiteral("Orange"), 65, 50, 70);
    PlusNColor green(2, QStringLiteral("Green"), 60, -60, 30);
    settings.setPlusNColor(1, orange);
    settings.setPlusNColor(2, green);
    // Colour space 0 is RGB and 1 is CMYK, and further values add inks to CMYK. Value 3 has two
    // extra inks, six in total, so the fifth and sixth labels show and the seventh and eighth do
    // not; its buttons are one for black and two for the extra inks.
    struct Case {
        int cs;
        const char* picture;
        const char* page;
        QStringList shown;
        QStringList hiddenOnes;
    } cases[] = {
        { 0, "profile-settings-rgb.png", "_emptyWidgetPage", {},
            { "_separationSettingsButton", "_defaultSeparationsCheckBox", "_separationSettingsWidget", "line_15",
                "_KLabel", "_cmyk0Button" } },
        { 1, "profile-settings-cmyk.png", "_previewWidgetPage",
            { "_separationSettingsButton", "_defaultSeparationsCheckBox", "_KLabel", "_curveButton", "_previewButton" },
            { "_5Label", "_cmyk0Button", "_cmyk1Button" } },
        { 3, "profile-settings-cmyk2.png", "_curveWidgetPage",
            { "_KLabel", "_5Label", "_6Label", "_cmyk0Button", "_cmyk1Button", "_cmyk2Button" },
            { "_7Label", "_8Label", "_cmyk3Button", "_cmyk4Button" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cs);
        // Each case builds its own model and page, because the page is laid out for the colour
        // space it starts with. The settings are the fixture's and carry over.
        PrinterProfileSettingsModel model(CxfWrapper::getInstance(), &settings, &chart, &obc, nullptr);
        std::unique_ptr<PrinterProfileSettingsView> page = shownPage(model, c.cs);
        EXPECT_EQ(currentPage(*page)->objectName(), QLatin1String(c.page));
        for (const QString& name : c.shown)
            EXPECT_FALSE(hidden(page->findChild<QWidget*>(name))) << name.toStdString();
        for (const QString& name : c.hiddenOnes)
            EXPECT_TRUE(hidden(page->findChild<QWidget*>(name))) << name.toStdString();
        save(*page, c.picture);
        if (c.cs == 0) {
            // The CMYK labels serve RGB as well: in this colour space the C label turns red and
            // the Y label blue.
            EXPECT_EQ(child<QLabel>(*page, "_CLabel")->styleSheet(),
                QStringLiteral("background-color: rgb(180,0,0); border-radius: 3px;"));
            EXPECT_EQ(child<QLabel>(*page, "_YLabel")->styleSheet(),
                QStringLiteral("background-color: rgb(0,0,180); border-radius: 3px;"));
        }
        if (c.cs == 3) {
            EXPECT_TRUE(child<QPushButton>(*page, "_cmyk0Button")->isChecked());
            // Curve 0 is the black ink, and a higher number selects the extra ink with that
            // number, matching the digit in the button's name.
            EXPECT_EQ(page->currentInkCurve(), 0);
            // The plot takes over the 200 samples that the model sends for a curve.
            EXPECT_EQ(page->blackCurvePlot()->_splineCurve->dataSize(), 200u);
            // The extra inks' swatches carry their own colours, not the failure white.
            for (const char* name : { "_5Label", "_6Label" })
                EXPECT_NE(child<QLabel>(*page, name)->styleSheet(),
                    QStringLiteral("background-color: rgb( 255, 255, 255); border-radius: 3px;"))
                    << name;
            // Two swatches that had both fallen back to one substitute colour would pass the check
            // against white, so they must also differ from one another.
            EXPECT_NE(child<QLabel>(*page, "_5Label")->styleSheet(), child<QLabel>(*page, "_6Label")->styleSheet());

            // An extra ink's curve relabels the shared controls; the black ink restores them.
            child<QPushButton>(*page, "_cmyk2Button")->setChecked(true);
            EXPECT_EQ(page->currentInkCurve(), 2);
            EXPECT_EQ(child<QLabel>(*page, "_separationsLabel")->text(), QStringLiteral("Ink curve:"));
            EXPECT_EQ(child<BrenloStyleSliderWidget>(*page, "_separationRangeZid")->upperLimit(), 3);
            // The ink limit belongs to the separation as a whole and not to a single extra ink, so
            // its slider goes while such a curve is edited and returns with the black ink.
            EXPECT_TRUE(hidden(child<QWidget>(*page, "_inkLimitZid")));
            child<QPushButton>(*page, "_cmyk0Button")->setChecked(true);
            EXPECT_EQ(child<QLabel>(*page, "_inkCurveLabel")->text(), QStringLiteral("Black curve"));
            EXPECT_EQ(child<QLabel>(*page, "_separationsLabel")->text(), QStringLiteral("Black curve:"));
            EXPECT_EQ(child<QLabel>(*page, "_blackStartHueLikenessLabel")->whatsThis(), QStringLiteral("klstart"));
            // The slider is shared between the black start and the extra inks, so its range has to
            // be restored together with the label and its help text; changing just the caption
            // back would leave the wrong limits.
            EXPECT_EQ(child<BrenloStyleSliderWidget>(*page, "_blackStartHueLikenessZid")->upperLimit(), 90);
            EXPECT_EQ(child<BrenloStyleSliderWidget>(*page, "_separationRangeZid")->textList().size(), 8);
            EXPECT_FALSE(hidden(child<QWidget>(*page, "_inkLimitZid")));
        }
    }
}

TEST_F(ProfileSettingsPageTest, UseDefaultOfTheSeparationsStoresTheDefaultsUntilTheNextEdit)
{
    for (int cs : { 1, 4 }) {
        SCOPED_TRACE(cs);
        PrinterProfileSettingsModel model(CxfWrapper::getInstance(), &settings, &chart, &obc, nullptr);
        std::unique_ptr<PrinterProfileSettingsView> page = shownPage(model, cs);
        // From here the settings are moved away from the defaults one by one. The equalities after
        // the tick then prove that a value was written and not simply left in place.
        settings.setInkLimit(250);
        child<QCheckBox>(*page, "_intelligentBlackCheckBox")->setChecked(false);
        ASSERT_FALSE(settings.useIntelligentBlack());
        settings.setBlackWidth(10);
        settings.setBlackCurveType(1);
        settings.setBlackStart(60);
        settings.setMaxBlack(70);
        child<QCheckBox>(*page, "_maxBlackCheckBox")->setChecked(true);
        ASSERT_TRUE(settings.useMaximumBlack);

        QCheckBox* useDefault = child<QCheckBox>(*page, "_defaultSeparationsCheckBox");
        useDefault->setChecked(true);
        // The default limit is 100 for each ink: colour space 1 has four inks and gives 400,
        // colour space 4 has seven and gives 700.
        EXPECT_EQ(settings.inkLimit(), (cs + 3) * 100);
        EXPECT_FALSE(settings.useMaximumBlack);
        EXPECT_TRUE(settings.useIntelligentBlack());
        EXPECT_EQ(settings.blackWidth(), 50);
        EXPECT_EQ(settings.blackCurveType(), 4);
        EXPECT_EQ(settings.blackStart(), 30);
        EXPECT_EQ(settings.maxBlack(), 100);
        // The position in the slider's text list is the curve type, so default type 4 is the one
        // shown as "med+". Reading through value() gives an empty string and a plain failure if
        // the list is too short.
        EXPECT_EQ(child<BrenloStyleSliderWidget>(*page, "_separationRangeZid")->textList().value(4),
            QStringLiteral("med+"));
        // Storing the defaults changes the very values whose edits take the tick away. The box
        // must come through its own action still ticked.
        EXPECT_TRUE(useDefault->isChecked());
        // Override cursors form a stack in Qt, so a null here means that each one set while the
        // defaults were stored was also restored.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        // The next separation edit by the user takes the box back.
        child<BrenloStyleSliderWidget>(*page, "_blackWidthZid")->downButton()->click();
        // One click down from the default width of 50 gives 49. The click stands for a user's
        // edit, which a value written directly into the settings would not.
        EXPECT_EQ(settings.blackWidth(), 49);
        EXPECT_FALSE(useDefault->isChecked());
    }
}

TEST_F(ProfileSettingsPageTest, PerceptualAndTablePresetsSetTheirValues)
{
    PrinterProfileSettingsModel model(CxfWrapper::getInstance(), &settings, &chart, &obc, nullptr);
    std::unique_ptr<PrinterProfileSettingsView> page = shownPage(model, 1);
    QComboBox* perceptual = child<QComboBox>(*page, "_perceptualRenderingComboBox");
    auto* contrast = child<BrenloStyleSliderWidget>(*page, "_contrastZid");
    auto* saturation = child<BrenloStyleSliderWidget>(*page, "_saturationZid");
    auto* neutral = child<BrenloStyleSliderWidget>(*page, "_neutralizeGrayZid");

    choose(perceptual, QStringLiteral("Colorful"));
    // Contrast and saturation are stored with an offset of 50 from what the slider shows, so 40 on
    // the slider is 90 in the settings. Neutralize grey has no such offset and is 75 in both
    // places.
    EXPECT_EQ(contrast->data(), 40);
    EXPECT_EQ(saturation->data(), 40);
    EXPECT_EQ(neutral->data(), 75);
    EXPECT_EQ(settings.contrast(), 90);
    EXPECT_EQ(settings.saturation(), 90);
    EXPECT_EQ(settings.neutralizeGray(), 75);
    // Moving contrast afterwards goes back to Custom and leaves the other two.
    contrast->upButton()->click();
    EXPECT_EQ(settings.contrast(), 91);
    // Index 0 of the box and type 0 in the settings both stand for Custom, and they have to change
    // together.
    EXPECT_EQ(perceptual->currentIndex(), 0);
    EXPECT_EQ(settings.perceptualType(), 0);
    EXPECT_EQ(settings.neutralizeGray(), 75);

    QComboBox* table = child<QComboBox>(*page, "_tableSizeComboBox");
    QComboBox* aToB = child<QComboBox>(*page, "_aToBTableSizeComboBox");
    QComboBox* bToA = child<QComboBox>(*page, "_bToATableSizeComboBox");
    QComboBox* depth = child<QComboBox>(*page, "_bitDepthComboBox");
    choose(table, QStringLiteral("Optimize Quality"));
    // The stored sizes follow the order of the box entries: 0 is Small, 1 is Medium and 2 is
    // Large.
    EXPECT_EQ(settings.aToBTableSize(), 2);
    EXPECT_EQ(settings.bToATableSize(), 2);
    EXPECT_EQ(aToB->currentText(), QStringLiteral("Large"));
    EXPECT_EQ(settings.bitDepth(), 16);
    // The preset's number is taken from the settings and not written out, as the test needs it
    // just to recognise the same preset later.
    const int qualityType = settings.tableType();
    EXPECT_NE(qualityType, 0);
    // A size of the user's while the preset stands: Custom, once.
    choose(aToB, QStringLiteral("Small"));
    EXPECT_EQ(settings.aToBTableSize(), 0);
    EXPECT_EQ(table->currentIndex(), 0);
    EXPECT_EQ(settings.tableType(), 0);
    // The preset is put back in the settings alone, while the box on the page still stands at
    // Custom. The size chosen next is stored, yet the type survives, because the page had already
    // made its switch.
    settings.setTableType(qualityType);
    choose(bToA, QStringLiteral("Medium"));
    EXPECT_EQ(settings.tableType(), qualityType) << "the preset is switched once";
    EXPECT_EQ(settings.bToATableSize(), 1);

    choose(table, QStringLiteral("Optimize Size"));
    EXPECT_EQ(aToB->currentText(), QStringLiteral("Small"));
    EXPECT_EQ(bToA->currentText(), QStringLiteral("Small"));
    EXPECT_EQ(depth->currentText(), QStringLiteral("8 Bit"));
    EXPECT_EQ(settings.bitDepth(), 8);
    // The depth already held changes nothing, not even the preset.
    const int sizeType = settings.tableType();
    // The activation signals fire although the index does not change, so the page's handler does
    // run, with a depth equal to the one stored. It has to notice this itself.
    choose(depth, QStringLiteral("8 Bit"));
    EXPECT_EQ(settings.tableType(), sizeType);
    EXPECT_EQ(table->currentText(), QStringLiteral("Optimize Size"));
}

TEST_F(ProfileSettingsPageTest, TheInkLimitShownIsTheOneTheBuildUses)
{
    PrinterProfileSettingsModel model(CxfWrapper::getInstance(), &settings, &chart, &obc, nullptr);
    std::unique_ptr<PrinterProfileSettingsView> page = shownPage(model, 1);
    auto* limit = child<BrenloStyleSliderWidget>(*page, "_inkLimitZid");
    // Above the colour space's ceiling the settings keep the ceiling, and the slider offers and
    // shows exactly that (it once offered 300 while the build used more).
    struct Case {
        int cs;
        double asked, used;
    } cases[] = { { 1, 450, 400 }, { 1, 250, 250 }, { 1, 100, 120 }, { 3, 520, 520 }, { 3, 700, 600 } };
    // One model and one page serve the whole table. The slider's upper limit therefore has to
    // follow the colour space from 1 to 3 on an update, without the page being rebuilt.
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.cs).arg(c.asked).toStdString());
        // The colour space is set ahead of the limit because the ceiling depends on it. With the
        // old value 1 still in place, 520 would lie above the ceiling of 400.
        settings.setColorSpace(c.cs);
        settings.setInkLimit(c.asked);
        model.onUpdateProfileSettings();
        EXPECT_EQ(settings.inkLimit(), c.used);
        EXPECT_EQ(limit->upperLimit(), 300 + 100 * c.cs);
        EXPECT_EQ(limit->lowerLimit(), 120);
        EXPECT_EQ(limit->data(), float(c.used));
    }

    // A CMYK settings file that says 450 is refused whole: nothing of it is taken.
    settings.setColorSpace(1);
    settings.setInkLimit(400);
    settings.setSaturation(70);
    model.onUpdateProfileSettings();
    const QString file = path(QStringLiteral("heavy.sxf"));
    ASSERT_TRUE(model.saveProfileSettingsFile(file)) << logged().toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    f.close();
    // A replacement that finds nothing changes nothing and says nothing. This check makes sure the
    // file really holds the limit in this spelling, so that the edited copy does say 450.
    ASSERT_NE(text.indexOf(QStringLiteral("Limit=\"400\"")), -1) << text.toStdString();
    text.replace(QStringLiteral("Limit=\"400\""), QStringLiteral("Limit=\"450\""));
    // A second, harmless value is changed as well. If loading took what it could and dropped just
    // the limit, the saturation would become 20 and give it away.
    text.replace(QStringLiteral("Saturation=\"70\""), QStringLiteral("Saturation=\"20\""));
    // The file is emptied before the edited text is written, so no bytes of the former content can
    // remain behind it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
    f.close();
    // The answer is set before the drop because the boxes are raised while the drop is being
    // handled.
    boxes.answer = QMessageBox::No;
    EXPECT_FALSE(page->onProfileSettingsDropped(file));
    EXPECT_TRUE(boxes.texts.contains(QStringLiteral("Failed to load %1 Profile Settings file.").arg(file)));
    EXPECT_EQ(settings.inkLimit(), 400);
    EXPECT_EQ(settings.saturation(), 70);
    EXPECT_EQ(limit->data(), 400.0f);
    // The page's title would take the file's base name if the settings had been accepted.
    EXPECT_NE(page->titleString(), QStringLiteral("heavy"));
}

TEST_F(ProfileSettingsPageTest, FullBlackSeparationTakesThePreviewAwayAndGivesItBack)
{
    PrinterProfileSettingsModel model(CxfWrapper::getInstance(), &settings, &chart, &obc, nullptr);
    std::unique_ptr<PrinterProfileSettingsView> page = shownPage(model, 3);
    // The widget itself is remembered, not just its name, so the end of the test can ask for the
    // very page that was showing before.
    QWidget* before = currentPage(*page);
    ASSERT_EQ(before->objectName(), QStringLiteral("_curveWidgetPage"));
    QCheckBox* full = child<QCheckBox>(*page, "_maxBlackCheckBox");
    full->setChecked(true);
    EXPECT_TRUE(settings.useMaximumBlack);
    EXPECT_EQ(currentPage(*page)->objectName(), QStringLiteral("_noEntryPage"));
    // The curve and the image are disabled in addition to being covered by the empty page, so both
    // the stacked page and the enabled state have to be restored when the box is cleared.
    EXPECT_FALSE(page->blackCurvePlot()->isEnabled());
    EXPECT_FALSE(page->previewImageLabel()->isEnabled());
    EXPECT_FALSE(child<QWidget>(*page, "_separationRangeZid")->isEnabled());
    full->setChecked(false);
    EXPECT_FALSE(settings.useMaximumBlack);
    EXPECT_EQ(currentPage(*page), before);
    EXPECT_TRUE(page->blackCurvePlot()->isEnabled());
}

// The picker reports (tone, black) in plot axes; the model keeps (black, tone).
TEST_F(ProfileSettingsPageTest, TheCurveEditorHandsTheModelBlackOverTone)
{
    PrinterProfileSettingsModel model(CxfWrapper::getInstance(), &settings, &chart, &obc, nullptr);
    std::unique_ptr<PrinterProfileSettingsView> page = shownPage(model, 1);
    // The page starts on the preview in CMYK, so the curve side is opened first. The black start
    // and maximum are then written straight into the settings that the model reads.
    child<QPushButton>(*page, "_curveButton")->setChecked(true);
    settings.setBlackStart(30);
    settings.setMaxBlack(90);
    BlackCurvePicker* picker = page->blackCurvePicker();

    // The picker's signal says tone 70, black 20, and the model must hold x = 20, y = 70. The edit
    // also moves the curve type to 8, the custom curve, without the user choosing it.
    emit picker->sgAddPoint(70, 20);
    EXPECT_EQ(settings.blackCurveType(), 8);
    const QList<BlackCoordinate>& points = model.curvePoints();
    int added = -1;
    // The point is searched for by its two values because its index depends on the preset from
    // which the control points were seeded. A result of -1 fails the assertion, and so do indexes
    // 0 and 1, which belong to the fixed start of the curve.
    for (int i = 0; i < points.size(); ++i)
        if (points.at(i).x() == 20 && points.at(i).y() == 70)
            added = i;
    ASSERT_GT(added, 1) << "black 20 at tone 70";
    // The plot draws the control points tone across, black up.
    QwtPlotCurve* drawn = page->blackCurvePlot()->_pointCurve;
    ASSERT_EQ(int(drawn->dataSize()), points.size());
    // The plot turns the pair round once more: the stored (20, 70) is drawn at 70 across and 20
    // up. Swapping in just one direction would put the point on the wrong side of the diagonal.
    EXPECT_EQ(drawn->sample(size_t(added)).x(), 70);
    EXPECT_EQ(drawn->sample(size_t(added)).y(), 20);

    emit picker->sgPointChanged(added, 72, 25);
    EXPECT_EQ(model.curvePoints().at(added).x(), 25);
    EXPECT_EQ(model.curvePoints().at(added).y(), 72);
    // The second point stays at black 0; the last one at tone 100.
    emit picker->sgPointChanged(1, 40, 10);
    // The fixed points accept half of a move. The second was asked to go to tone 40 and black 10
    // and takes the tone but not the black; the last was asked for tone 95 and keeps 100.
    EXPECT_EQ(model.curvePoints().at(1).x(), 0);
    EXPECT_EQ(model.curvePoints().at(1).y(), 40);
    const int last = model.curvePoints().size() - 1;
    emit picker->sgPointChanged(last, 95, 88);
    EXPECT_EQ(model.curvePoints().at(last).y(), 100);
    // The build receives the points the curve runs through.
    EXPECT_EQ(settings.blackCoordinates().size(), model.curvePoints().size());

    const int count = model.curvePoints().size();
    // Index 1 is held back on the page's side of the hand-over. The model's own removal accepts
    // that index as long as more than four points remain, so a new caller of the model would not
    // get this protection.
    emit page->blackCurvePlot()->sgRemovePoint(1);
    EXPECT_EQ(model.curvePoints().size(), count) << "the first two points stay";
    emit page->blackCurvePlot()->sgRemovePoint(added);
    // The floor of four points applies here too: five points become four, while four stay four.
    EXPECT_EQ(model.curvePoints().size(), count > 4 ? count - 1 : count);
}

TEST_F(ProfileSettingsPageTest, AProfileWhitePointComesFromPrinterProfilesOnly)
{
    PrinterProfileSettingsModel model(CxfWrapper::getInstance(), &settings, &chart, &obc, nullptr);
    std::unique_ptr<PrinterProfileSettingsView> page = shownPage(model, 1);
    QueuedFiles files;
    QComboBox* source = child<QComboBox>(*page, "_whitePointComboBox");

    // A display profile is refused and the dialog comes back half a second later.
    files.answers = QStringList { displayProfile() };
    source->setCurrentIndex(2);
    emit source->activated(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return files.asked >= 2; }, 5000));
    EXPECT_TRUE(boxes.texts.contains(QStringLiteral("Only printer profiles may be used for white point extraction.")));
    EXPECT_EQ(files.captions.first(), QStringLiteral("Select printer profile"));
    // That second dialog was cancelled: back to Default.
    EXPECT_EQ(source->currentIndex(), 0);
    EXPECT_EQ(settings.profileWhitePointType(), 0);

    files.answers = QStringList { printerProfileWithWhite(96.41, 0.52, -2.30) };
    source->setCurrentIndex(2);
    emit source->activated(2);
    // The selection does not run within the signal, so the test waits for the stored type. It
    // becomes 2, the box's own index, once the white point has been taken over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return settings.profileWhitePointType() == 2; }, 5000));
    // The values are padded to eight characters with two decimals: "96.41" has five and gets three
    // blanks in front. The blanks are part of the text that is compared.
    EXPECT_EQ(child<QLabel>(*page, "_Llabel")->text(), QStringLiteral("   96.41"));
    EXPECT_EQ(child<QLabel>(*page, "_Alabel")->text(), QStringLiteral("    0.52"));
    EXPECT_EQ(child<QLabel>(*page, "_Blabel")->text(), QStringLiteral("   -2.30"));
    EXPECT_FALSE(hidden(child<QWidget>(*page, "_loadWhitePointButton")));
    EXPECT_EQ(source->width(), 215);

    // A custom white point shows within the sliders' ranges and keeps its value.
    settings.setProfileWhitePointType(1);
    settings.setProfileWhitePoint(ZVCT::LabColorValue(95, -55, 3, kZVIlluminantD50, kZVObserver2Degree));
    page->onUpdateWhitePointValues();
    // The slider stops at -40 and so shows -40 for the stored -55. The next line is the point of
    // this: showing a clipped value must not send it back into the settings.
    EXPECT_EQ(child<BrenloStyleSliderWidget>(*page, "_ASlider")->data(), -40);
    EXPECT_EQ(settings.profileWhitePoint().a(), -55);
    EXPECT_TRUE(hidden(child<QWidget>(*page, "_Llabel")));
}

TEST_F(ProfileSettingsPageTest, AChartWithoutWhitePatchesSaysSo)
{
    PrinterProfileSettingsModel model(CxfWrapper::getInstance(), &settings, &chart, &obc, nullptr);
    measureCmykChart(chart, 60);
    // Drop the paper-white patches.
    QList<ZVCT::Patch> patches;
    for (const ZVCT::Patch& p : chart.patches()) {
        ZVCT::ColorValue* target = nullptr;
        // The target colour comes back through the reference, so the pointer starts as null. A
        // patch without a target leaves the coordinates empty, counts as white in the loop below
        // and is dropped along with the real paper patches.
        p.targetColor(target);
        QVector<double> c = target ? target->coordinates() : QVector<double>();
        bool white = true;
        for (double v : c)
            white = white && v == 0;
        if (!white)
            patches.append(p);
    }
    // The chart gets its reduced patches before the page is made, so no white from the full chart
    // can have been picked up by it.
    chart.setPatches(patches, QStringLiteral("All"));
    std::unique_ptr<PrinterProfileSettingsView> page = shownPage(model, 1);
    // Boxes raised while the page was starting are discarded, so the messages awaited below belong
    // to the choice of the first entry.
    boxes.texts.clear();
    QComboBox* source = child<QComboBox>(*page, "_whitePointComboBox");
    // The entry for the default white is already current. The signal alone sets off a new
    // extraction, as it does when a user picks the same entry again.
    emit source->activated(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.texts.contains(QStringLiteral("No white patches found.")); }, 5000))
        << boxes.texts.join('|').toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return boxes.texts.contains(QStringLiteral("Unable to extract the white point")); }, 5000));
    EXPECT_EQ(settings.profileWhitePointType(), 0);
}

namespace {

constexpr int kSamples = 36;

QVector<double> flat(double level)
{
    return QVector<double>(kSamples, level);
}

// Extra reflection from 400 to 460 nm, as a brightened paper shows under M0 only.
QVector<double> withBump(QVector<double> s, double height)
{
    // Index 2 is 400 nm and index 8 is 460 nm, so the samples are 10 nm apart from 380 nm on and
    // seven of them are raised. The spectrum was passed by value, which leaves the caller's one
    // untouched.
    for (int i = 2; i <= 8; ++i)
        s[i] += height;
    return s;
}

ZVCT::Patch spectralPatch(const QVector<double>& cmyk, const QVector<double>& m0, const QVector<double>& m2)
{
    // One patch carries both conditions of the same paper or ink. M0 gets the spectrum with the
    // extra blue and M2 the plain one, so it matters under which condition a white is read.
    ZVCT::Patch patch;
    patch.addTargetColor(new ZVCT::CmykColorValue(cmyk));
    patch.addMeasuredColor(eIlluminationM0, new ZVCT::SpectralColorValue(m0, eCalibrationStandardZVGA));
    patch.addMeasuredColor(eIlluminationM2, new ZVCT::SpectralColorValue(m2, eCalibrationStandardZVGA));
    return patch;
}

} // namespace

// A saved measurement's paper white: in the OBC workflow from the corrected patches, which carry
// their values under M2, so it is read and kept under M2 (under the Custom condition it could
// never be found).
TEST_F(ProfileSettingsPageTest, ASavedMeasurementGivesItsPaperWhite)
{
    // The readers are installed in the services shared by the process, before a measurement is
    // saved or chosen. The last line of the test puts default services back for those that follow.
    installMeasurementFileReaders();
    QList<ZVCT::Patch> patches;
    // Two of the four patches are paper, with levels 0.88 and 0.86 under M2. Under M0 the raised
    // samples reach 0.96 and 0.94. Black and cyan lie well below, so they cannot be taken for the
    // white.
    patches << spectralPatch({ 0, 0, 0, 0 }, withBump(flat(0.88), 0.08), flat(0.88))
            << spectralPatch({ 0, 0, 0, 100 }, flat(0.05), flat(0.05))
            << spectralPatch({ 100, 0, 0, 0 }, withBump(flat(0.4), 0.03), flat(0.4))
            << spectralPatch({ 0, 0, 0, 0 }, withBump(flat(0.86), 0.08), flat(0.86));
    chart.setColorSpace(TestChartColorSpaceCMYK);
    chart.setPatches(patches, QStringLiteral("All"));
    QList<ZVCT::Patch> greys;
    // The four levels run from light to dark, in the order in which the N8, N65, N5 and N35 rows
    // are set below.
    for (double level : { 0.6, 0.37, 0.19, 0.09 }) {
        ZVCT::Patch grey;
        grey.addMeasuredColor(eIlluminationM2, new ZVCT::SpectralColorValue(flat(level), eCalibrationStandardZVGA));
        grey.addMeasuredColor(
            eIlluminationM0, new ZVCT::SpectralColorValue(withBump(flat(level), 0.03), eCalibrationStandardZVGA));
        greys.append(grey);
    }
    // A grey chart of one row per grey: each grey's row is 0.
    obc.copyPatchesFrom(greys);
    obc.setN8Index(0);
    obc.setN65Index(0);
    obc.setN5Index(0);
    obc.setN35Index(0);
    const QString file = path(QStringLiteral("paper.mxf"));
    ASSERT_TRUE(MeasurementModel::services().saveMeasurementFile(*measurement, file, true, {})) << logged().toStdString();

    struct Case {
        // The second value is the condition that the model must end up with for the workflow: M0
        // for the ordinary profile and M2 for the corrected one. Both cases read the same saved
        // file.
        int workflow;
        eIlluminationMode mode;
    } cases[] = { { eWorkflowPrinterProfilePro, eIlluminationM0 }, { eWorkflowPrinterProfileOBC, eIlluminationM2 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.workflow);
        PrinterProfileSettingsModel model(CxfWrapper::getInstance(), &settings, &chart, &obc, nullptr);
        std::unique_ptr<PrinterProfileSettingsView> page = shownPage(model, 1, c.workflow);
        // The settings outlive the page and the model of a case. Without this reset the second
        // case would start with the 3 stored by the first and pass without having read anything.
        settings.setProfileWhitePointType(0);
        QueuedFiles files;
        files.answers = QStringList { file };
        boxes.texts.clear();
        QComboBox* source = child<QComboBox>(*page, "_whitePointComboBox");
        source->setCurrentIndex(3);
        emit source->activated(3);
        // The selection runs half a second later; the dialog and the source within it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return files.asked == 1; }, 5000));
        // The dialog and the evaluation of its file run in one go, so the type can be checked at
        // once when the dialog has been counted, without a second wait.
        EXPECT_EQ(settings.profileWhitePointType(), 3) << boxes.texts.join('|').toStdString() << logged().toStdString();
        EXPECT_FALSE(boxes.texts.contains(QStringLiteral("Unable to extract the white point")));
        EXPECT_EQ(files.captions.first(), QStringLiteral("Select measurement"));
        EXPECT_EQ(model.whitePointIlluminationMode, c.mode);
        auto* condition = child<IlluminationConditionWidget>(*page, "_illuminationWidget");
        EXPECT_FALSE(hidden(condition));
        // In the corrected workflow the choice of conditions is narrowed to M2, since that is
        // where the corrected patches carry their values.
        if (c.workflow == eWorkflowPrinterProfileOBC) {
            EXPECT_EQ(condition->measurementConditions(), ZVCT::IlluminationModeList({ eIlluminationM2 }));
        }
        const ZVCT::LabColorValue& white = settings.profileWhitePoint();
        // A flat reflectance of 0.86 gives a lightness of about 94 and 0.88 about 95, so either
        // paper patch clears the lower bound. The black patch at 0.05 would come out near 27.
        EXPECT_GT(white.L(), 90);
        EXPECT_LE(white.L(), 100);
        EXPECT_EQ(child<QLabel>(*page, "_Llabel")->text(), QStringLiteral("%1").arg(white.L(), 8, 'f', 2));
    }
    MeasurementModel::setServices(MeasurementModelServices());
}

// The images drawn beside the program are the standard choices: listed in their order, a
// separator and "Custom..."; the first renders at the page's start, each other one when chosen,
// and the choice is remembered by its full path.
TEST_F(ProfileSettingsPageTest, TheShippedPreviewImagesAreOfferedAndRender)
{
    const QStringList shipped = WorkspaceUtilities::getPreviewImageFiles();
    ASSERT_EQ(shipped, QStringList({ "Gradients.tif", "Hue Wheel.tif", "Patches.tif" }))
        << "drawn at build time beside the program";
    const QString folder = WorkspaceUtilities::getPreviewImagesFolder();
    PrinterProfileSettingsModel model(CxfWrapper::getInstance(), &settings, &chart, &obc, nullptr);
    std::unique_ptr<PrinterProfileSettingsView> page = shownPage(model, 1);
    auto* images = child<QComboBox>(*page, "_cbPreviewImages");
    // A separator counts as an item of the box. Three images, the separator at index 3 and the
    // custom entry at index 4 make five.
    ASSERT_EQ(images->count(), 5) << "the images, a separator and Custom...";
    for (int i = 0; i < shipped.size(); ++i)
        EXPECT_EQ(images->itemText(i), shipped[i]);
    EXPECT_TRUE(images->itemText(3).isEmpty()) << "the separator";
    EXPECT_EQ(images->itemText(4), QStringLiteral("Custom..."));
    EXPECT_EQ(images->currentIndex(), 0);
    QStackedWidget* stack = child<QStackedWidget>(*page, "_imageStackedWidget");
    EXPECT_EQ(stack->currentWidget()->objectName(), QStringLiteral("_standardImagePage"));
    EXPECT_FALSE(WorkflowSettings::instance()->lastPrintPreviewImageTypeCustom());
    // The start of the page has already stored the first image, although nobody has chosen one
    // yet.
    EXPECT_EQ(WorkflowSettings::instance()->lastPrintPreviewStandardImageName(), folder + "/Gradients.tif");

    for (const QString& name : shipped) {
        SCOPED_TRACE(name.toStdString());
        // The first name is the current one already and is rendered again all the same, because
        // choose() raises the activation signals whether or not the index changes.
        choose(images, name);
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('|').toStdString();
        EXPECT_EQ(WorkflowSettings::instance()->lastPrintPreviewStandardImageName(), folder + "/" + name);
        ASSERT_TRUE(page->previewPixmap());
        const QImage shown = page->previewPixmap()->toImage();
        // The proof keeps the pixel size of the image file, so it can be compared with the file's
        // own dimensions.
        EXPECT_EQ(shown.size(), QImage(folder + "/" + name).size());
        // A rendered proof: opaque, with colour in it, not the empty image of a failed render.
        int coloured = 0;
        for (int y = 0; y < shown.height(); y += 8)
            for (int x = 0; x < shown.width(); x += 8) {
                // Every eighth pixel in both directions is enough to tell a picture from an empty
                // one. Full opacity is required of each sample, while colour has to turn up in at
                // least one, since the images may also hold grey areas.
                const QColor c = shown.pixelColor(x, y);
                EXPECT_EQ(c.alpha(), 255);
                coloured += c.hsvSaturation() > 60 ? 1 : 0;
            }
        EXPECT_GT(coloured, 0);
    }
    choose(images, QStringLiteral("Hue Wheel.tif"));
    save(*page, "profile-settings-standard-preview.png");
}

TEST_F(ProfileSettingsPageTest, OnlyADroppedTiffBecomesThePreview)
{
    PrinterProfileSettingsModel model(CxfWrapper::getInstance(), &settings, &chart, &obc, nullptr);
    std::unique_ptr<PrinterProfileSettingsView> page = shownPage(model, 1);
    QStackedWidget* images = child<QStackedWidget>(*page, "_imageStackedWidget");
    // The reset button leads to the custom image page. That is the page on which a refused drop
    // must leave the user, so the test starts from there and returns to it by the same button.
    page->findChild<QPushButton*>(QStringLiteral("btnResetImage"))->click();
    ASSERT_EQ(images->currentWidget()->objectName(), QStringLiteral("_customImagePage"));
    // The shared temporary folder, here one of the test's own.
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QByteArray formerTemporary = qgetenv("TMPDIR");
    // Qt takes its temporary folder from this variable on Unix. Pointing it at an empty folder
    // lets the test see whether loading and rendering leave files behind; the former value is put
    // back once that has been checked.
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));

    // No such file has been created, so the refusal has to come from the name and cannot depend on
    // what the file holds.
    dropFile(*page, path(QStringLiteral("photo.jpg")));
    EXPECT_TRUE(boxes.texts.contains(
        QStringLiteral("There was an error loading the specified image. Only tiff images are supported.")));
    EXPECT_EQ(images->currentWidget()->objectName(), QStringLiteral("_customImagePage"));

    // A name with a blank and capital suffix opens as it was chosen.
    boxes.texts.clear();
    dropFile(*page, rgbTiff(QStringLiteral("my scan.TIFF")));
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('|').toStdString();
    EXPECT_EQ(images->currentWidget()->objectName(), QStringLiteral("_standardImagePage"));
    ASSERT_TRUE(page->previewPixmap());
    const QImage composite = page->previewPixmap()->toImage();
    // The preview has the size of the dropped picture, so the coordinates of the file can be used
    // on it. The pixel at (50, 20) is in the blue half.
    EXPECT_EQ(composite.size(), QSize(60, 40));
    EXPECT_EQ(composite.pixelColor(50, 20).alpha(), 255);
    save(*page, "profile-settings-preview.png");

    // The cyan channel: white pixels whose opacity falls with the ink, much ink in the blue half.
    child<QPushButton>(*page, "_cyanButton")->setChecked(true);
    // Channel 1 is cyan. In its picture a low alpha stands for much ink: below 128 is expected in
    // the blue half at x = 50, above 200 in the white half at x = 5.
    EXPECT_EQ(page->previewChannel(), 1);
    const QImage cyan = page->previewPixmap()->toImage();
    EXPECT_LT(cyan.pixelColor(50, 20).alpha(), 128);
    EXPECT_GT(cyan.pixelColor(5, 20).alpha(), 200);
    // The folder is looked at after two renderings, the composite and the channel, so a file left
    // by either would be listed.
    EXPECT_TRUE(QDir(temporary.path()).entryList(QDir::Files).isEmpty())
        << QDir(temporary.path()).entryList(QDir::Files).join(' ').toStdString();
    qputenv("TMPDIR", formerTemporary);

    // A drawing named as a TIFF is refused before any reader sees it, with the reason.
    page->findChild<QPushButton*>(QStringLiteral("btnResetImage"))->click();
    const QString drawing = path(QStringLiteral("drawing.tif"));
    {
        // The inner block closes the file when the object goes out of scope, so the content is on
        // disk before the drop reads it.
        QFile out(drawing);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The suffix is that of a TIFF while the content is a vector drawing with large
        // dimensions. A check by name alone would let it through to a reader that might draw it.
        out.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8192\" height=\"4096\"/>");
    }
    dropFile(*page, drawing);
    EXPECT_TRUE(boxes.texts.contains(
        QStringLiteral("The picture drawing.tif is not read: it is named as TIFF but holds no TIFF picture.")))
        << boxes.texts.join('|').toStdString();
    EXPECT_EQ(images->currentWidget()->objectName(), QStringLiteral("_customImagePage"));

    // A TIFF without a profile is refused and the preview stays.
    page->findChild<QPushButton*>(QStringLiteral("btnResetImage"))->click();
    // This picture differs from the accepted one in the missing profile alone, apart from its
    // name, so the refusal can be put down to that.
    dropFile(*page, rgbTiff(QStringLiteral("bare.tif"), false));
    EXPECT_TRUE(boxes.texts.contains(QStringLiteral(
        "There was an error loading the specified image. Please make sure the image has an embedded profile.")));
    EXPECT_EQ(images->currentWidget()->objectName(), QStringLiteral("_customImagePage"));

    // A TIFF wider than any picture that is read says so in the refusal.
    boxes.texts.clear();
    page->findChild<QPushButton*>(QStringLiteral("btnResetImage"))->click();
    // The width of 70000 exceeds the limit of 65535, which the message has to name. A height of
    // one row keeps the file at about 210,000 bytes of pixels while still breaking the limit.
    dropFile(*page, rgbTiff(QStringLiteral("wide.tif"), true, 70000, 1));
    // last() needs a box to exist, and the texts were cleared before the drop, so what is read
    // below belongs to this refusal.
    ASSERT_FALSE(boxes.texts.isEmpty());
    EXPECT_TRUE(boxes.texts.last().startsWith(QStringLiteral(
        "There was an error loading the specified image. Please make sure the image has an embedded profile.\n"
        "The picture wide.tif ")))
        << boxes.texts.last().toStdString();
    EXPECT_TRUE(boxes.texts.last().contains(QStringLiteral("65535"))) << boxes.texts.last().toStdString();
    EXPECT_EQ(images->currentWidget()->objectName(), QStringLiteral("_customImagePage"));
}

TEST_F(ProfileSettingsPageTest, APageWithoutModelIsEmpty)
{
    // Without a model the constructor must stop before it builds the form or turns on drops.
    // Otherwise later events could reach handlers that have no model to work on.
    PrinterProfileSettingsView page(nullptr);
    EXPECT_TRUE(page.children().isEmpty());
    EXPECT_FALSE(page.acceptDrops());
}
