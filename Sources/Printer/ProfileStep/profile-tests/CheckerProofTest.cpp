// The checker-chart proof on an engine-built CMYK printer profile: the 24 reference spectra to Lab
// and device colours (checked against LittleCMS), the out-of-gamut marks, the preview, the TIFF
// with the profile embedded (read back by libtiff), the print laid out on the paper it goes on
// (read back by poppler's tools), and the page in the real "HoleyCheckerForm".
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <lcms2.h>
#include <tiffio.h>

#include <cstdio>
#include <sys/stat.h>

#include "CopyQuestions.h"
#include "FileChoiceService.h"
#include "FileSave/PlainFileQt.h"
#include "HoleyCheckerChart.h"
#include "HoleyCheckerModel.h"
#include "HoleyCheckerView.h"
#include "Kaleon/KLColor.h"
#include "KaleonSDKWrapper.h"
#include "LogFileWatch.h"
#include "PrinterProfileFixture.h"
#include "PrivateCups.h"
#include "UnwrittenFiles.h"
#include "Utilities.h"
#include "WorkspaceUtilities.h"
#include "ui_HoleyCheckerForm.h"

namespace {

class SavedAs : public FileChoiceService {
public:
    SavedAs() { FileChoiceService::setInstance(this); }
    ~SavedAs() override { FileChoiceService::setInstance(nullptr); }
    QString openFileName(QWidget*, const QString& c, const QString& folder, const QString& f) override
    {
        openCaption = c;
        openFolder = folder;
        openFilter = f;
        return openAnswer;
    }
    QString saveFileName(QWidget*, const QString& c, const QString& folder, const QString& f) override
    {
        caption = c;
        proposed = folder;
        filter = f;
        return answer;
    }
    QString answer, caption, proposed, filter;
    QString openAnswer, openCaption, openFolder, openFilter;
};

// Answers the print dialog with Print to File on a paper and keeps the document name it was given;
// every other box as the fixture's boxes do.
class PrintToFile : public RecordedBoxes {
public:
    PrintToFile(const QString& file, const QPageSize& paper, QPageLayout::Orientation orientation,
        const QMarginsF& millimetres = QMarginsF())
        : m_file(file)
        , m_paper(paper)
        , m_orientation(orientation)
        , m_margins(millimetres)
        , m_previous(PromptService::instance())
    {
        PromptService::setInstance(this);
    }
    ~PrintToFile() override { PromptService::setInstance(m_previous); }
    int exec(QDialog& dialog) override
    {
        auto* print = qobject_cast<QPrintDialog*>(&dialog);
        if (!print)
            return QDialog::Rejected;
        QPrinter* printer = print->printer();
        docName = printer->docName();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(m_file);
        printer->setPageSize(m_paper);
        printer->setPageOrientation(m_orientation);
        if (!m_margins.isNull())
            printer->setPageMargins(m_margins, QPageLayout::Millimeter);
        return QDialog::Accepted;
    }
    QString docName;

private:
    QString m_file;
    QPageSize m_paper;
    QPageLayout::Orientation m_orientation;
    QMarginsF m_margins;
    PromptService* m_previous;
};

QString toolOutput(const char* tool, const QString& file)
{
    const QString program = QStandardPaths::findExecutable(QLatin1String(tool));
    if (program.isEmpty())
        return QString();
    QProcess process;
    process.start(program, { file });
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The first image of a PDF as poppler lists it, in points at its resolution.
QSizeF pdfImagePoints(const QString& file)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
    QProcess process;
    process.start(program, { QStringLiteral("-list"), file });
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QSizeF();
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    if (lines.size() < 3)
        return QSizeF();
    const QStringList f = lines.at(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (f.size() < 14)
        return QSizeF();
    return QSizeF(f.at(3).toDouble() / f.at(12).toDouble() * 72.0, f.at(4).toDouble() / f.at(13).toDouble() * 72.0);
}

// The first page of a PDF as poppler draws it at 72 dpi (one pixel a point); null without the tool.
QImage pdfPage(const QString& file)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (program.isEmpty())
        return QImage();
    const QString prefix = file + QStringLiteral(".page");
    QProcess process;
    process.start(program,
        { QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), QStringLiteral("-singlefile"), file,
            prefix });
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QImage();
    QImage page(prefix + QStringLiteral(".png"));
    QFile::remove(prefix + QStringLiteral(".png"));
    return page;
}

// What is drawn on a page: the box around every pixel that is not paper white.
QRect inkedBox(const QImage& page)
{
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 250)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The program's locale for one test.
class LocaleForTest {
public:
    explicit LocaleForTest(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleForTest() { QLocale::setDefault(m_former); }

private:
    QLocale m_former;
};

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct TiffRead {
    QByteArray icc;
    int samples = 0;
};

TiffRead readTiff(const QString& path)
{
    TiffRead out;
    TIFF* t = TIFFOpen(path.toUtf8().constData(), "r");
    if (!t)
        return out;
    uint32_t size = 0;
    void* data = nullptr;
    if (TIFFGetField(t, TIFFTAG_ICCPROFILE, &size, &data))
        out.icc = QByteArray(static_cast<const char*>(data), int(size));
    uint16_t samples = 0;
    TIFFGetField(t, TIFFTAG_SAMPLESPERPIXEL, &samples);
    out.samples = samples;
    TIFFClose(t);
    return out;
}

QString grayProfile(const QString& path)
{
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE gray = cmsCreateGrayProfile(cmsD50_xyY(), gamma);
    cmsSaveProfileToFile(gray, path.toUtf8().constData());
    cmsCloseProfile(gray);
    cmsFreeToneCurve(gamma);
    return path;
}

std::vector<double> coordinates(ZVColorRef color)
{
    KLStatus st = KL_FAILURE;
    std::vector<double> v(ZVColorGetNumberOfCoordinates(color, &st));
    ZVColorGetCoordinates(color, v.data(), &st);
    return v;
}

ZVColorRef labColor(double l, double a, double b)
{
    const double c[3] = { l, a, b };
    KLStatus st = KL_FAILURE;
    return ZVColorCreate(c, 3, kZVColorSpaceLab, nullptr, &st);
}

void saveArtifact(QWidget& page, const char* name)
{
    QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
    // The labels' new texts are laid out before the picture is taken.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    page.grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/") + QLatin1String(name));
}

class CheckerProofTest : public PrinterProfileTest {
protected:
    // An engine-built CMYK printer profile of the measured chart (a part of it: the proof needs a
    // printer profile, not the best one).
    QString printerProfile()
    {
        if (!m_profile.isEmpty())
            return m_profile;
        measureCmykChart(chart, 400);
        m_profile = path(QStringLiteral("proof printer.icc"));
        KLStatus status = -1;
        EXPECT_TRUE(KaleonSDKWrapper::instance()->createPrinterProfile(
            m_profile, settings, lighting, chart, chart.patches(), status))
            << status;
        return m_profile;
    }
    QString m_profile;
};

} // namespace

TEST_F(CheckerProofTest, TheProofColoursOfAPrinterProfileAreItsAbsoluteColorimetricSeparations)
{
    const LocaleForTest inches(QLocale(QLocale::English, QLocale::UnitedStates));
    HoleyCheckerModel model;
    ASSERT_EQ(model.spectralCount(), 24) << logged().toStdString();
    EXPECT_TRUE(model.displayChart()->hasChart());
    EXPECT_EQ(model.colorSpaceIndex(), -1);
    // The locale's Letter paper, 21.59 x 27.94 cm, fitted into the box.
    EXPECT_EQ(model.chartPixmap(700, 600).size(), QSize(463, 600));
    EXPECT_EQ(model.chartPixmap(300, 900).size(), QSize(300, 388));
    EXPECT_EQ(model.chartPixmap().size(), QSize(300, 388));

    // A path that names nothing leaves the model as it was.
    {
        const LogFileWatch log;
        EXPECT_FALSE(model.setActiveProfile(QString()));
        EXPECT_FALSE(model.setActiveProfile(path(QStringLiteral("none.icc"))));
        EXPECT_TRUE(log.contains(QStringLiteral("HoleyCheckerModel::setActiveProfile(): Empty profilePath.")))
            << log.added().toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("HoleyCheckerModel::setActiveProfile(): Profile '%1' does not exist.")
                                     .arg(path(QStringLiteral("none.icc")))));
    }
    EXPECT_TRUE(model.profilePath().isEmpty());

    const QString profile = printerProfile();
    QList<int> animated;
    QObject::connect(
        &model, &HoleyCheckerModel::sgAnimateUpdate, [&](eWorkflowStep step) { animated.append(int(step)); });
    ASSERT_TRUE(model.setActiveProfile(profile)) << logged().toStdString();
    EXPECT_EQ(model.colorSpaceIndex(), 1);
    EXPECT_EQ(model.colorSpaceName(), QStringLiteral("CMYK"));
    EXPECT_EQ(animated, QList<int> { 4 });
    ASSERT_EQ(model.patchCount(), 24);
    EXPECT_TRUE(model.outputChart()->hasChart());

    // Each Lab colour through the profile's B2A of the absolute intent, as LittleCMS reads it.
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHPROFILE icc = cmsOpenProfileFromFile(profile.toUtf8().constData(), "r");
    ASSERT_TRUE(icc);
    cmsHTRANSFORM t = cmsCreateTransform(lab, TYPE_Lab_DBL, icc, TYPE_CMYK_DBL, INTENT_ABSOLUTE_COLORIMETRIC, 0);
    double worst = 0;
    for (int i = 0; i < model.patchCount(); ++i) {
        const std::vector<double> l = coordinates(model.labColors()[i]);
        ASSERT_EQ(l.size(), 3u);
        const cmsCIELab in { l[0], l[1], l[2] };
        double cmyk[4];
        cmsDoTransform(t, &in, cmyk, 1);
        const std::vector<double> device = coordinates(model.outputColors()[i]);
        ASSERT_EQ(device.size(), 4u);
        for (int c = 0; c < 4; ++c)
            worst = std::max(worst, std::abs(device[size_t(c)] - cmyk[c]));
    }
    cmsDeleteTransform(t);
    cmsCloseProfile(icc);
    cmsCloseProfile(lab);
    EXPECT_LT(worst, 0.5) << "ink percent";
    // The reference chart's first patch (dark skin) under D50.
    const std::vector<double> skin = coordinates(model.labColors()[0]);
    EXPECT_NEAR(skin[0], 38, 4);
    EXPECT_GT(skin[1], 8);

    // A second profile replaces the lists; the handles the fixture counts come back to their start.
    ASSERT_TRUE(model.setActiveProfile(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc")));
    EXPECT_EQ(model.colorSpaceIndex(), 0);
    EXPECT_EQ(coordinates(model.outputColors()[18]).size(), 3u);
}

TEST_F(CheckerProofTest, OutOfGamutFlagsFollowTheLightnessOfTheColour)
{
    GamutChecker checker;
    ASSERT_TRUE(checker.setActiveProfile(printerProfile()));
    struct Case {
        double l, a, b;
        int flag;
    } cases[] = { { 35.1, 120, 0, 1 }, { 35.0, 120, 0, 2 }, { 90, -120, 120, 1 }, { 10, 0, -110, 2 }, { 60, 0, 0, 0 } };
    for (const Case& c : cases) {
        ZVColorRef color = labColor(c.l, c.a, c.b);
        EXPECT_EQ(checkerGamutFlag(checker, color), c.flag) << c.l << " " << c.a << " " << c.b;
        ZVColorRelease(color);
    }
}

TEST_F(CheckerProofTest, UnsupportedSpacesAreRefusedAndExtraInksOnlySaved)
{
    HoleyCheckerModel model;
    HoleyCheckerView page(&model);
    const QString gray = grayProfile(path(QStringLiteral("gray.icc")));
    const LogFileWatch log;
    EXPECT_FALSE(page.setActiveProfile(gray));
    EXPECT_TRUE(log.contains(
        QStringLiteral("HoleyCheckerModel::setActiveProfile(): Profile '%1' is for undefined color space 29.")
            .arg(gray)));
    EXPECT_EQ(model.colorSpaceIndex(), -1);
    EXPECT_EQ(page.form()->lblProfileColorSpace->text(), QStringLiteral("N/A"));
    EXPECT_EQ(page.form()->_titleLabel->text(), QStringLiteral("Select a profile..."));
    EXPECT_FALSE(page.form()->_btnPrint->isEnabled());

    // Two extra inks: index 3; printing is refused with its box, Save As writes the TIFF.
    const QString sixInks = QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK_2-Profile.icc");
    ASSERT_TRUE(page.setActiveProfile(sixInks)) << logged().toStdString();
    EXPECT_EQ(model.colorSpaceIndex(), 3);
    ASSERT_TRUE(page.form()->_btnPrint->isEnabled());
    page.form()->_btnPrint->click();
    ASSERT_FALSE(boxes.texts.isEmpty());
    EXPECT_EQ(boxes.texts.last(),
        QStringLiteral("Only CMYK and RGB are supported for direct printing.\nFor other colorspaces, save a TIFF "
                       "image and print externally."));
    EXPECT_EQ(page.processStep(), eCheckerChartOnly);
    SavedAs files;
    files.answer = path(QStringLiteral("six inks.tif"));
    page.form()->_btnSaveAs->click();
    const TiffRead saved = readTiff(files.answer);
    EXPECT_EQ(saved.samples, 6);
    EXPECT_EQ(saved.icc, fileBytes(sixInks));
    EXPECT_EQ(page.processStep(), eCheckerChartOverlaid);
}

TEST_F(CheckerProofTest, ThePageShowsPrintsAndSavesTheProofOfTheChosenProfile)
{
    HoleyCheckerModel model;
    HoleyCheckerView page(&model);
    QList<QPair<int, bool>> buttons;
    QObject::connect(&page, &HoleyCheckerView::sgEnableWorkflowButton, [&](eWorkflowButton button, bool enable) {
        buttons.append({ int(button), enable });
    });
    page.resize(1000, 760);
    page.show();
    // Load Workflow on, Save Workflow off.
    EXPECT_EQ(buttons, (QList<QPair<int, bool>> { { 1, true }, { 2, false } }));
    EXPECT_EQ(page.form()->lblProfileColorSpace->text(), QStringLiteral("N/A"));
    EXPECT_EQ(page.form()->_titleLabel->text(), QStringLiteral("Select a profile..."));
    EXPECT_FALSE(page.form()->_btnPrint->isEnabled());
    EXPECT_FALSE(page.form()->_btnSaveAs->isEnabled());
    // The preview of the reference colours is there before any profile.
    EXPECT_FALSE(page.chartLabel()->pixmap(Qt::ReturnByValue).isNull());
    saveArtifact(page, "checker-proof-empty.png");

    const QString profile = printerProfile();
    ASSERT_TRUE(page.onIccProfileDropped(profile)) << logged().toStdString();
    EXPECT_EQ(page.form()->lblProfileColorSpace->text(), QStringLiteral("CMYK"));
    EXPECT_EQ(page.form()->_titleLabel->text(), QStringLiteral("proof printer.icc"));
    EXPECT_TRUE(page.form()->_btnPrint->isEnabled());
    saveArtifact(page, "checker-proof-profile.png");

    // The marks change the preview; clicking them off gives the plain preview back.
    const QImage plain = page.chartLabel()->pixmap(Qt::ReturnByValue).toImage();
    page.form()->_outOfGamutCkb->click();
    const QImage marked = page.chartLabel()->pixmap(Qt::ReturnByValue).toImage();
    saveArtifact(page, "checker-proof-gamut-marks.png");
    page.form()->_outOfGamutCkb->click();
    EXPECT_EQ(page.chartLabel()->pixmap(Qt::ReturnByValue).toImage(), plain);
    EXPECT_NE(marked, plain) << "the reference chart has colours outside a print gamut";

    // Save As: the TIFF carries the profile byte for byte; the preview goes under the holed picture.
    SavedAs files;
    files.answer = path(QStringLiteral("proof.tif"));
    page.form()->_btnSaveAs->click();
    EXPECT_EQ(files.caption, QStringLiteral("Save Mosaix Chart Image as"));
    EXPECT_EQ(files.proposed, QStringLiteral("NewMosaixChart"));
    EXPECT_EQ(files.filter, QStringLiteral("*.tif"));
    const TiffRead saved = readTiff(files.answer);
    EXPECT_EQ(saved.samples, 4);
    EXPECT_EQ(saved.icc, fileBytes(profile));
    EXPECT_EQ(page.processStep(), eCheckerChartOverlaid);
    EXPECT_NE(page.chartLabel()->pixmap(Qt::ReturnByValue).toImage(), plain);
    EXPECT_EQ(QDir(folder.path()).entryList({ QStringLiteral("proof.tif*") }, QDir::Files | QDir::Hidden).size(), 1);

    // A cancelled dialog changes nothing; a new profile shows the chart alone again.
    files.answer.clear();
    page.form()->_btnSaveAs->click();
    EXPECT_EQ(page.processStep(), eCheckerChartOverlaid);
    ASSERT_TRUE(page.setActiveProfile(profile));
    EXPECT_EQ(page.processStep(), eCheckerChartOnly);

    // The options panel follows its button.
    page.form()->_outputIntentBtn->click();
    EXPECT_FALSE(page.form()->_outputIntentWidget->isVisible());
    page.form()->_outputIntentBtn->click();
    EXPECT_TRUE(page.form()->_outputIntentWidget->isVisible());
}

// "Print" hands the proof to the user's printer through the print service: one completed
// PostScript job on the CMYK queue the dialog proposed, and no print file left behind.
TEST_F(CheckerProofTest, TheProofPrintsThroughThePrintService)
{
    PrivateCups cups;
    QString why;
    ASSERT_TRUE(cups.start(&why)) << "no private print scheduler: " << why.toStdString();
    ASSERT_TRUE(cups.addChartQueues(&why)) << why.toStdString();
    ASSERT_TRUE(cups.setDefaultQueue(QLatin1String(PrivateCups::kCmykQueue), &why)) << why.toStdString();
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QByteArray formerTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));

    HoleyCheckerModel model;
    HoleyCheckerView page(&model);
    page.resize(1000, 760);
    page.show();
    ASSERT_TRUE(page.onIccProfileDropped(printerProfile())) << logged().toStdString();
    boxes.texts.clear();
    page.form()->_btnPrint->click();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('|').toStdString();
    QList<PrivateCups::Job> jobs;
    EXPECT_TRUE(cups.waitForEndedJobs(1, 120000, &jobs, &why)) << why.toStdString();
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs.first().queue, QLatin1String(PrivateCups::kCmykQueue));
    EXPECT_EQ(jobs.first().state, QStringLiteral("completed"));
    EXPECT_EQ(
        jobs.first().attributes.value(QStringLiteral("document-format")), QStringLiteral("application/postscript"));
    EXPECT_TRUE(cups.jobDocument(jobs.first().id).startsWith("%!PS-Adobe-3.0\n"));
    // No print file or folder of the job stays; what the run keeps (its private folder) is the
    // user's alone.
    const QDir left(temporary.path());
    EXPECT_TRUE(left.entryList(QDir::Files | QDir::Hidden).isEmpty())
        << left.entryList(QDir::Files).join(' ').toStdString();
    EXPECT_TRUE(left.entryList({ QStringLiteral("q5chart_*") }, QDir::Dirs).isEmpty());
    EXPECT_EQ(QFileInfo(Utilities::temporaryFolder()).absolutePath(), QFileInfo(temporary.path()).absoluteFilePath());
    EXPECT_TRUE(QDir(Utilities::temporaryFolder()).entryList({ QStringLiteral("q5chart_*") }, QDir::Dirs).isEmpty())
        << "the job's folder in the run's folder is gone";
    for (const QFileInfo& folder : left.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_EQ(folder.permissions()
                & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
            QFileDevice::Permissions())
            << folder.fileName().toStdString();
    qputenv("TMPDIR", formerTemporary);
}

TEST_F(CheckerProofTest, DropsOnThePageTakeOnlyTheFirstProfile)
{
    // The drag handlers as the window system calls them.
    struct DropPage : HoleyCheckerView {
        using HoleyCheckerView::dragEnterEvent;
        using HoleyCheckerView::dropEvent;
        using HoleyCheckerView::HoleyCheckerView;
    };
    HoleyCheckerModel model;
    DropPage page(&model);
    const QString profile = printerProfile();
    const auto drop = [&](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        page.dragEnterEvent(&enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        page.dropEvent(&event);
    };
    drop({ QUrl::fromLocalFile(path(QStringLiteral("notes.txt"))) });
    EXPECT_TRUE(model.profilePath().isEmpty());
    // Upper-case suffix, a space in the name, and a second file that is not taken.
    const QString upper = path(QStringLiteral("Proof Copy.ICM"));
    ASSERT_TRUE(QFile::copy(profile, upper));
    const LogFileWatch log;
    drop({ QUrl::fromLocalFile(upper),
        QUrl::fromLocalFile(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc")) });
    EXPECT_EQ(model.profilePath(), QDir::toNativeSeparators(QFileInfo(upper).canonicalFilePath()))
        << log.added().toStdString();
    EXPECT_EQ(model.colorSpaceIndex(), 1);
}

// A dropped profile is opened once: its asset copy and the proof both come from that one open
// file, also when another profile is renamed over the path or written into the file at the copy
// question (the copy is of the bytes the proof used); a FIFO is refused at once with the door's
// sentence and nothing is offered.
TEST_F(CheckerProofTest, ADroppedProfileIsOpenedOnceForItsCopyAndItsProof)
{
    const QByteArray cmyk = fileBytes(printerProfile());
    const QString rgb = QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc");
    const QByteArray rgbBytes = fileBytes(rgb);
    const QString copyQuestion = QStringLiteral("Would you like to copy this file");
    enum class Drop { Profile, RenamedOverAtTheQuestion, RewrittenInPlaceAtTheQuestion, Fifo };
    const struct Case {
        const char* name;
        Drop drop;
    } cases[] = {
        { "profile", Drop::Profile },
        { "renamed over at the question", Drop::RenamedOverAtTheQuestion },
        { "rewritten in place at the question", Drop::RewrittenInPlaceAtTheQuestion },
        { "fifo", Drop::Fifo },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HoleyCheckerModel model;
        HoleyCheckerView page(&model);
        const QString dropped = path(QStringLiteral("dropped proof.icc"));
        const QString other = path(QStringLiteral("other proof.icc"));
        QFile::remove(dropped);
        QFile::remove(other);
        if (c.drop == Drop::Fifo) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(dropped).constData(), 0600), 0);
        } else {
            ASSERT_TRUE(QFile::copy(printerProfile(), dropped));
            ASSERT_TRUE(QFile::copy(rgb, other));
        }
        VelquorTest::OpenWatch opens(QFile::encodeName(dropped).toStdString());
        VelquorTest::OpenWatch otherOpens(QFile::encodeName(other).toStdString());
        ASSERT_TRUE(opens.ready());
        bool renamed = false;
        bool rewritten = false;
        boxes.texts.clear();
        // The copy question answered Yes; meanwhile another profile may be renamed over the path, or
        // written into the same file, which the page's open then reads.
        CopyQuestions questions;
        questions.whileAsked = [&](const QString&) {
            if (c.drop == Drop::RenamedOverAtTheQuestion)
                renamed
                    = std::rename(QFile::encodeName(other).constData(), QFile::encodeName(dropped).constData()) == 0;
            QFile same(dropped);
            if (c.drop == Drop::RewrittenInPlaceAtTheQuestion && same.open(QIODevice::WriteOnly | QIODevice::Truncate))
                rewritten = same.write(rgbBytes) == rgbBytes.size();
        };
        const QString copy
            = WorkspaceUtilities::getColorSyncProfilesFolder(false) + QStringLiteral("dropped proof.icc");
        QFile::remove(copy);

        const bool taken = page.onIccProfileDropped(dropped);
        // Less the rewrite's own open.
        const int openCount = opens.opens() - (rewritten ? 1 : 0);
        if (c.drop == Drop::Fifo) {
            EXPECT_FALSE(taken);
            EXPECT_EQ(boxes.texts, QStringList { filesave::plainFileRefusal(filesave::PlainRead::NotPlain, dropped) });
            EXPECT_TRUE(questions.asked.isEmpty());
            EXPECT_FALSE(QFileInfo::exists(copy));
            EXPECT_EQ(page.form()->_titleLabel->text(), QStringLiteral("Select a profile..."));
        } else {
            EXPECT_TRUE(taken) << logged().toStdString();
            EXPECT_EQ(openCount, 1);
            EXPECT_EQ(otherOpens.opens(), 0) << "the file renamed over the path is not read";
            EXPECT_EQ(renamed, c.drop == Drop::RenamedOverAtTheQuestion);
            EXPECT_EQ(rewritten, c.drop == Drop::RewrittenInPlaceAtTheQuestion);
            ASSERT_EQ(questions.asked.size(), 1);
            EXPECT_TRUE(questions.asked.first().startsWith(copyQuestion));
            EXPECT_EQ(fileBytes(copy), cmyk) << "the copy is the bytes the proof used";
            EXPECT_EQ(model.colorSpaceIndex(), 1);
            EXPECT_EQ(page.form()->lblProfileColorSpace->text(), QStringLiteral("CMYK"));
        }
        QFile::remove(copy);
        QFile::remove(dropped);
        QFile::remove(other);
    }
}

// The proof goes on the paper the print dialog chose, whole: the chart is laid out on that sheet
// (not on Letter, which an A4 sheet cuts at both sides), and the print file and its title are the
// chart's name.
TEST_F(CheckerProofTest, ThePrintIsLaidOutOnThePaperItGoesOnAndNamedAfterTheChart)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
        GTEST_SKIP() << "poppler's pdfimages is not installed";
    HoleyCheckerModel model;
    HoleyCheckerView page(&model);
    page.resize(1000, 760);
    page.show();
    ASSERT_TRUE(page.setActiveProfile(printerProfile())) << logged().toStdString();
    EXPECT_EQ(model.chartTitle(), QStringLiteral("Mosaix Chart proof printer"));
    // Each sheet with the printable margins its printer gives (millimetres: left, top, right, bottom).
    struct Case {
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
        const char* file;
        QSizeF points;
        QMarginsF margins;
    } cases[] = {
        { QPageSize::A4, QPageLayout::Portrait, "a4.pdf", { 595.3, 841.9 }, { 5, 5, 5, 5 } },
        { QPageSize::Letter, QPageLayout::Portrait, "letter.pdf", { 612, 792 }, { 6.35, 6.35, 6.35, 6.35 } },
        { QPageSize::A5, QPageLayout::Landscape, "a5 landscape.pdf", { 595.3, 419.5 }, { 3, 4, 5, 12 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PrintToFile dialog(path(QLatin1String(c.file)), QPageSize(c.paper), c.orientation, c.margins);
        page.form()->_btnPrint->click();
        EXPECT_EQ(dialog.docName, QStringLiteral("Mosaix Chart proof printer")) << "the file the dialog proposes";
        EXPECT_TRUE(dialog.texts.isEmpty()) << dialog.texts.join('|').toStdString();
        const QString info = toolOutput("pdfinfo", path(QLatin1String(c.file)));
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Mosaix Chart proof printer\\n"))))
            << info.toStdString();
        const QRegularExpressionMatch size
            = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
        ASSERT_TRUE(size.hasMatch()) << info.toStdString();
        EXPECT_NEAR(size.captured(1).toDouble(), c.points.width(), 1.0);
        EXPECT_NEAR(size.captured(2).toDouble(), c.points.height(), 1.0);
        // The chart's image fills the sheet and stays on it.
        const QSizeF image = pdfImagePoints(path(QLatin1String(c.file)));
        EXPECT_LE(image.width(), c.points.width() + 1.0);
        EXPECT_LE(image.height(), c.points.height() + 1.0);
        EXPECT_GE(image.width(), c.points.width() * 0.95);
        EXPECT_GE(image.height(), c.points.height() * 0.95);
        // Nothing is printed in the printer's margins: the proof does not run to the paper's edges.
        const QImage drawn = pdfPage(path(QLatin1String(c.file)));
        if (!drawn.isNull()) {
            const QRect inked = inkedBox(drawn);
            ASSERT_FALSE(inked.isEmpty());
            // Within the chart image's pixel and poppler's point at 72 dpi.
            const double pointsPerMm = 72.0 / 25.4;
            const double slack = 1.5;
            std::printf("%s: printed from %d, %d to %d, %d pt from the left, top, right and bottom edges\n", c.file,
                inked.left(), inked.top(), drawn.width() - 1 - inked.right(), drawn.height() - 1 - inked.bottom());
            EXPECT_GE(inked.left(), c.margins.left() * pointsPerMm - slack);
            EXPECT_GE(inked.top(), c.margins.top() * pointsPerMm - slack);
            EXPECT_GE(drawn.width() - 1 - inked.right(), c.margins.right() * pointsPerMm - slack);
            EXPECT_GE(drawn.height() - 1 - inked.bottom(), c.margins.bottom() * pointsPerMm - slack);
            QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
            drawn.save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/checker-proof-print-") + QLatin1String(c.file)
                + QStringLiteral(".png"));
        }
        EXPECT_NEAR(model.margins().right(), c.margins.right() / 10.0, 0.01);
        // The preview shows the paper printed on; the printed proof goes under the holed picture.
        EXPECT_NEAR(model.paperSize().width(), c.points.width() / 72.0 * 2.54, 0.05);
        EXPECT_EQ(page.processStep(), eCheckerChartOverlaid);
        ASSERT_TRUE(page.setActiveProfile(printerProfile()));
    }
    // The preview of the landscape sheet has its aspect and fits in the chart's frame, so no patch
    // runs off its edge.
    const QSize preview = model.chartPixmap(450, 450).size();
    EXPECT_NEAR(double(preview.width()) / preview.height(), 21.0 / 14.8, 0.01);
    page.resize(1000, 761);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QPixmap shown = page.chartLabel()->pixmap(Qt::ReturnByValue);
    EXPECT_LE(shown.width(), page.form()->widget->contentsRect().width());
    EXPECT_NEAR(double(shown.width()) / shown.height(), 21.0 / 14.8, 0.02);
    saveArtifact(page, "checker-proof-after-a5-landscape.png");
    // No print file stays beside the ones chosen.
    EXPECT_EQ(QDir(folder.path()).entryList({ QStringLiteral("*.tif") }, QDir::Files).size(), 0);
}

// Before any print the proof is laid out on the locale's paper: A4, or Letter where inches are
// the measure.
TEST_F(CheckerProofTest, TheProofStartsOnTheLocalesPaper)
{
    const struct {
        QLocale locale;
        QSizeF paper;
    } cases[] = { { QLocale(QLocale::German, QLocale::Germany), { 21.0, 29.7 } },
        { QLocale(QLocale::English, QLocale::UnitedStates), { 21.59, 27.94 } } };
    for (const auto& c : cases) {
        const LocaleForTest locale(c.locale);
        HoleyCheckerModel model;
        EXPECT_NEAR(model.paperSize().width(), c.paper.width(), 0.01) << c.locale.name().toStdString();
        EXPECT_NEAR(model.paperSize().height(), c.paper.height(), 0.01) << c.locale.name().toStdString();
    }
}

// "Select a profile..." has its control: a file choice in the user's profile folder; a profile the
// proof cannot take says why.
TEST_F(CheckerProofTest, ChooseProfileOpensAFileChoiceAndARefusedProfileSaysWhy)
{
    HoleyCheckerModel model;
    HoleyCheckerView page(&model);
    page.resize(1000, 760);
    page.show();
    SavedAs files;
    QPushButton* choose = page.findChild<QPushButton*>(QStringLiteral("_btnChooseProfile"));
    ASSERT_NE(choose, nullptr);
    EXPECT_TRUE(choose->isVisible());
    EXPECT_EQ(choose->text(), QStringLiteral("Choose Profile..."));
    choose->click();
    EXPECT_EQ(files.openCaption, QStringLiteral("Choose a Printer Profile"));
    EXPECT_EQ(files.openFolder, WorkspaceUtilities::getUserProfilesFolder());
    EXPECT_EQ(files.openFilter, QStringLiteral("ICC Profiles (*.icc *.icm)"));
    EXPECT_TRUE(boxes.texts.isEmpty()) << "a cancelled choice says nothing";
    EXPECT_EQ(page.form()->_titleLabel->text(), QStringLiteral("Select a profile..."));

    struct Case {
        QString path;
        QString box;
    } refused[] = {
        { grayProfile(path(QStringLiteral("gray.icc"))),
            QStringLiteral("gray.icc cannot be proofed.\nThe proof takes printer profiles of RGB, CMYK or CMYK with up "
                           "to four extra inks; this profile is of another colour space.") },
        { path(QStringLiteral("gone.icc")),
            QStringLiteral("gone.icc cannot be proofed.\nThe profile does not exist.") },
    };
    for (const Case& c : refused) {
        boxes.texts.clear();
        files.openAnswer = c.path;
        choose->click();
        EXPECT_EQ(boxes.texts, QStringList { c.box });
        EXPECT_EQ(page.form()->_titleLabel->text(), QStringLiteral("Select a profile..."));
        EXPECT_FALSE(page.form()->_btnPrint->isEnabled());
    }

    boxes.texts.clear();
    files.openAnswer = printerProfile();
    choose->click();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('|').toStdString();
    EXPECT_EQ(page.form()->_titleLabel->text(), QStringLiteral("proof printer.icc"));
    EXPECT_TRUE(page.form()->_btnPrint->isEnabled());
    EXPECT_TRUE(model.refusal().isEmpty());
    saveArtifact(page, "checker-proof-chosen.png");
}
