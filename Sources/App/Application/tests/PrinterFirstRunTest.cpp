// A new user's printer profiling with the simulation on: the real program (program_main) on a fresh
// home, a print service of the test's own with a CMYK PostScript and an RGB queue, the advanced mode
// chosen on the landing page and the Test Chart step reached by clicking the real buttons. There the
// chart is laid out for the simulated second-generation hand-held, changed through the page's own
// controls and printed to the CMYK queue; then the Measurement step and, through the step bar, the
// Profile Settings step. The monitor maker's edition hides the printer group of the
// landing page; the run takes that edition with the group shown, and nothing else changed. The
// program's singletons live for the process, so the program is started once.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <cups/cups.h>
#include <tiffio.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <vector>

#include "BrenloStyleSliderWidget.h"
#include "CGATSFile.h"
#include "DeviceController.h"
#include "DropAreaWidget.h"
#include "Instruments/VirtualScene.h"
#include "MainFrame.h"
#include "MeasurementViewBase.h"
#include "MeasurementWidgetForm.h"
#include "OrdvaneCustomization.h"
#include "OversizedPatchFiles.h"
#include "PaperFormats.h"
#include "PatchSetForm.h"
#include "PatchSetView.h"
#include "PrinterOptionTables.h"
#include "PrinterProfileSettingsModel.h"
#include "PrinterProfileSettingsView.h"
#include "PrivateCups.h"
#include "ProfileSettingsInfo.h"
#include "ProgramMain.h"
#include "ProgramRun.h"
#include "QtPrinters.h"
#include "ReadableText.h"
#include "SlidingStackedWidget.h"
#include "SpectrelMeasurementViews.h"
#include "TestChartInfo.h"
#include "TestChartModel.h"
#include "TestChartView.h"
#include "TestChartWrapper.h"
#include "TiffSamples.h"
#include "Utilities.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"
#include "ui_MainFrameForm.h"
#include "ui_TestChartForm.h"

namespace {

using ProgramRun::choose;
using ProgramRun::click;
using ProgramRun::typeValue;
using ProgramRun::waitFor;

using ProgramRun::PrinterGroupEdition;

QString artifact(const QString& name)
{
    return ProgramRun::artifactPath(QString(), name);
}

// The copies of the page TIFFs that the print handed to the print dialog's caller.
struct PrintCapture {
    QStringList names;
    QStringList copies;
    QFileDevice::Permissions folderPermissions;
    QString queue;
    int dialogs = 0;
};

// Boxes as the first-run test records them; the print dialog is the user's OK on the queue it
// proposes, after the page files it prints were copied aside.
class ChartPrompts : public ProgramRun::RecordingPrompts {
public:
    int exec(QDialog& dialog) override
    {
        auto* print = qobject_cast<QPrintDialog*>(&dialog);
        if (!print)
            return RecordingPrompts::exec(dialog);
        ++capture.dialogs;
        capture.queue = print->printer()->printerName();
        // The dialog opens on the print service's default paper; the user picks the chart's.
        print->printer()->setPageSize(QPageSize(paper));
        // In the run's folder, where the print makes its own.
        const QDir temporary(Utilities::temporaryFolder());
        for (const QString& sub : temporary.entryList({ QStringLiteral("velquor-print-*") }, QDir::Dirs)) {
            const QString folder = temporary.filePath(sub);
            capture.folderPermissions = QFileInfo(folder).permissions();
            for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
                capture.names << name;
                const QString copy = copies.filePath(name);
                QFile::remove(copy);
                QFile::copy(QDir(folder).filePath(name), copy);
                capture.copies << copy;
            }
        }
        dialog.resize(640, 480);
        dialog.grab().save(artifact(QStringLiteral("test-chart-print-dialog.png")));
        return QDialog::Accepted;
    }
    QTemporaryDir copies;
    PrintCapture capture;
    QPageSize::PageSizeId paper = QPageSize::Letter;
};

// The window as the user sees it once the side panel came to rest.
void picture(MainFrame& window, const QString& name)
{
    SlidingStackedWidget* panel = window.ui.leftAssetStackWidget;
    EXPECT_TRUE(waitFor([panel] { return !panel->isSliding(); }));
    // The help hint about the assets that the program shows once: the user closes it.
    for (QPushButton* close : window.findChildren<QPushButton*>(QStringLiteral("_closeButton")))
        if (close->isVisible()) {
            click(close);
            EXPECT_TRUE(waitFor([close] { return !close->isVisible(); })) << "the hint stays after its close button";
        }
    ProgramRun::savePicture(window, artifact(name));
}

TestChartView* chartPage(MainFrame& window)
{
    return qobject_cast<TestChartView*>(window.ui._scrollArea->widget());
}

QImage previewImage(TestChartView* page)
{
    return page->previewLabel()->pixmap(Qt::ReturnByValue).toImage();
}

// A page of a chart, not an empty or flat picture.
int distinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

// A slider's field shows the value the user typed, dark on its light face.
void expectReadable(BrenloStyleSliderWidget* slider, const QString& value)
{
    QLineEdit* field = slider->textField();
    EXPECT_EQ(field->text(), value) << slider->objectName().toStdString();
    const QImage picture = field->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect inside = picture.rect().adjusted(2, 2, -2, -2);
    const QRgb face = ReadableText::mostFrequent(picture, inside);
    const QRgb text = ReadableText::textColor(picture, inside, face);
    EXPECT_GE(ReadableText::contrastRatio(text, face), 4.5)
        << slider->objectName().toStdString() << ": text " << QColor(text).name().toStdString() << " on "
        << QColor(face).name().toStdString();
}

// The page count the page shows, checked against the generator's.
void expectTheRealPageCount(TestChartView* page, const char* after)
{
    TestChartModel* model = page->model();
    const int pages = model->testChartWrapper()->getNumberOfPages();
    EXPECT_GE(pages, 1) << after;
    EXPECT_EQ(model->pageCount(), pages) << after;
    EXPECT_EQ(page->form()->_pageLabel->text(),
        QStringLiteral("Page %1 of %2").arg(model->currentPage()).arg(std::max(1, pages)))
        << after;
}

// A change the user makes on the page renders the preview again: a different picture, still a chart.
void expectRerendered(TestChartView* page, const QImage& before, const char* after)
{
    EXPECT_TRUE(waitFor([page, &before] { return previewImage(page) != before; }, 5000))
        << "the preview stayed as it was after " << after;
    const QImage now = previewImage(page);
    EXPECT_GT(distinctColours(now), 20) << after;
    expectTheRealPageCount(page, after);
}

void expectWithinTheGeneratorsLimits(TestChartView* page, const char* when)
{
    TestChartModel* model = page->model();
    Ui::TestChartForm* form = page->form();
    const struct {
        BrenloStyleSliderWidget* slider;
        double minimum;
        double maximum;
    } sizes[] = {
        { form->_patchWidthSlider, model->minimumPatchWidth() + model->patchWidthAllowance(),
            model->maximumPatchWidth() },
        { form->_patchHeightSlider, model->minimumPatchHeight() + model->patchHeightAllowance(),
            model->maximumPatchHeight() },
    };
    for (const auto& size : sizes) {
        EXPECT_LT(size.minimum, size.maximum) << when;
        EXPECT_FLOAT_EQ(size.slider->lowerLimit(), float(size.minimum))
            << size.slider->objectName().toStdString() << " " << when;
        EXPECT_FLOAT_EQ(size.slider->upperLimit(), float(size.maximum))
            << size.slider->objectName().toStdString() << " " << when;
        EXPECT_GE(size.slider->data(), size.slider->lowerLimit() - 1e-4f) << when;
        EXPECT_LE(size.slider->data(), size.slider->upperLimit() + 1e-4f) << when;
    }
}

void openPrinterProfiling(MainFrame& window, ProgramRun::RecordingPrompts& prompts, bool privateQueues)
{
    ASSERT_EQ(window.currentStep(), eStepLandingsPage);
    SlidingStackedWidget* panel = window.ui.leftAssetStackWidget;
    ASSERT_TRUE(waitFor([panel] { return !panel->isSliding(); }));
    click(window.findChild<QAbstractButton*>(QStringLiteral("_proModeButton")));
    ASSERT_FALSE(WorkflowSettings::instance()->useEasyMode());
    auto* section = window.findChild<QAbstractButton*>(QStringLiteral("printerWidgetButton"));
    auto* profiling = window.findChild<QAbstractButton*>(QStringLiteral("btnPrinterProfiling"));
    ASSERT_TRUE(section && profiling);
    ASSERT_TRUE(waitFor([section] { return section->isVisible(); })) << "no advanced workflow selector";
    if (!profiling->isVisible())
        click(section);
    ASSERT_TRUE(waitFor([profiling, panel] { return profiling->isVisible() && !panel->isSliding(); }));

    // The user's CMYK printer, as the print service lists it; without one the plain CMYK printer type.
    const QString printer = privateQueues ? QLatin1String(PrivateCups::kCmykQueue) : printerTypeNames().value(1);
    choose(window.ui.cbColorSpace, printer);
    EXPECT_EQ(WorkflowModel::getCurrentColorSpace(), 1) << printer.toStdString() << " is a CMYK printer";
    picture(window, QStringLiteral("printer-advanced-selector.png"));
    click(profiling);
    ASSERT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join('\n').toStdString();
    ASSERT_EQ(WorkflowModel::getCurrentWorkflowType(), 6);

    // Through the steps before the Test Chart step as the step bar offers them.
    QStringList passed;
    for (int steps = 0; steps < 4 && !chartPage(window); ++steps) {
        const eWorkflowStep before = window.currentStep();
        passed << QString::number(int(before));
        click(window.ui._nextButton);
        ASSERT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join('\n').toStdString();
        ASSERT_NE(window.currentStep(), before) << "step " << int(before) << " refused to go on";
    }
    ASSERT_NE(chartPage(window), nullptr) << "steps passed: " << passed.join(',').toStdString();
    EXPECT_EQ(window.currentStep(), eStepTestChart);
}

void checkTheFirstLayout(MainFrame& window, TestChartView* page)
{
    Ui::TestChartForm* form = page->form();
    TestChartModel* model = page->model();
    // The simulated second-generation hand-held is plugged at start: its chart layout is chosen.
    ZevrinDevice::DeviceController* handHeld = ZevrinDevice::DeviceController::controllerForDevice("Spectrel");
    ASSERT_NE(handHeld, nullptr);
    EXPECT_TRUE(waitFor([form] { return form->deviceTypeComboBox->currentText() == QStringLiteral("Spectrel 2"); }))
        << "the instrument box shows " << form->deviceTypeComboBox->currentText().toStdString();
    EXPECT_EQ(model->measurementDevice(), MeasurementDeviceSpectrel2);
    EXPECT_TRUE(page->connectedDevices().contains(MeasurementDeviceSpectrel2));

    // The advanced workflow starts on the locale's paper, as every road does, named in the chart's unit.
    const bool metric = model->dimensionUnit() != 0;
    EXPECT_EQ(form->paperFormatComboBox->currentText(), paperFormatNames(metric).value(defaultPaperFormat()));
    EXPECT_EQ(model->paperFormat(), defaultPaperFormat());

    ASSERT_TRUE(waitFor([page] { return distinctColours(previewImage(page)) > 20; })) << "no chart in the preview";
    expectTheRealPageCount(page, "the first layout");
    expectWithinTheGeneratorsLimits(page, "in the first layout");
    EXPECT_TRUE(form->_btnPrint->isVisible() && form->_btnPrint->isEnabled());
    picture(window, QStringLiteral("test-chart-page.png"));
}

// The page's sections start closed on a fresh home; the user opens the one with the control.
void openSection(QPushButton* section, QWidget* control)
{
    ASSERT_NE(section, nullptr);
    if (!section->isChecked())
        click(section);
    ASSERT_TRUE(waitFor([control] { return control->isVisible(); }))
        << control->objectName().toStdString() << " is not shown in its opened section";
}

void changeTheLayout(TestChartView* page)
{
    Ui::TestChartForm* form = page->form();
    TestChartModel* model = page->model();
    const bool metric = model->dimensionUnit() != 0;
    openSection(form->paperSetupButton, form->_topMarginSlider);
    openSection(form->patchLayoutButton, form->_patchWidthSlider);
    // The sizes are the user's own from here on.
    if (form->patchLayoutDefaultCheckBox->isChecked()) {
        form->patchLayoutDefaultCheckBox->setFocus();
        QTest::keyClick(form->patchLayoutDefaultCheckBox, Qt::Key_Space);
    }
    EXPECT_FALSE(model->usePatchSettingDefaults());

    // The other of A4 and Letter than the one the chart starts on.
    const int other = model->paperFormat() == 2 ? 16 : 2;
    QImage before = previewImage(page);
    choose(form->paperFormatComboBox, paperFormatNames(metric).value(other));
    EXPECT_EQ(model->paperFormat(), other);
    expectRerendered(page, before, "choosing another paper");

    before = previewImage(page);
    const int orientation = model->paperOrientation();
    click(orientation == 0 ? form->_landscapeButton : form->_portraitButton);
    EXPECT_NE(model->paperOrientation(), orientation);
    expectRerendered(page, before, "turning the paper");

    before = previewImage(page);
    typeValue(form->_topMarginSlider, 40);
    EXPECT_NEAR(model->topMargin(), 40, 0.01);
    expectReadable(form->_topMarginSlider, QStringLiteral("40.0"));
    expectRerendered(page, before, "a wider top margin");

    before = previewImage(page);
    typeValue(form->_patchWidthSlider, std::min<double>(form->_patchWidthSlider->upperLimit(), 14));
    expectRerendered(page, before, "wider patches");
    expectWithinTheGeneratorsLimits(page, "after wider patches");

    // Inches: the same chart, every length and unit label in inches.
    const double margin = model->topMargin();
    choose(form->paperDimensionUnitsComboBox, QStringLiteral("in"));
    EXPECT_EQ(model->dimensionUnit(), 0);
    EXPECT_NEAR(model->topMargin(), margin / 25.4, 0.01);
    EXPECT_EQ(form->_unitLabelTop->text(), QStringLiteral("in"));
    EXPECT_EQ(form->paperFormatComboBox->currentText(), paperFormatNames(false).value(other));
    EXPECT_GT(distinctColours(previewImage(page)), 20);
    expectTheRealPageCount(page, "switching to inches");
    expectWithinTheGeneratorsLimits(page, "in inches");
    before = previewImage(page);
    typeValue(form->_topMarginSlider, 0.5);
    expectRerendered(page, before, "a margin given in inches");
    choose(form->paperDimensionUnitsComboBox, QStringLiteral("mm"));
    EXPECT_EQ(model->dimensionUnit(), 2);
    EXPECT_EQ(form->_unitLabelTop->text(), QStringLiteral("mm"));
}

// Every instrument of the box: its own layout, header length for the sheet-fed readers.
void pictureEveryInstrument(MainFrame& window, TestChartView* page)
{
    Ui::TestChartForm* form = page->form();
    TestChartModel* model = page->model();
    const QMap<int, QString> names = allMeasurementDeviceNames();
    for (int kind = 0; kind <= 8; ++kind) {
        SCOPED_TRACE(names.value(kind).toStdString());
        choose(form->deviceTypeComboBox, names.value(kind));
        EXPECT_EQ(int(model->measurementDevice()), kind);
        ASSERT_TRUE(waitFor([page] { return distinctColours(previewImage(page)) > 20; }));
        expectTheRealPageCount(page, "choosing the instrument");
        expectWithinTheGeneratorsLimits(page, "for the instrument");
        const bool reader = kind >= 5;
        EXPECT_EQ(form->headerLengthZid->isVisible(), reader);
        if (reader && kind == 5) {
            const QImage chosen = previewImage(page);
            typeValue(form->headerLengthZid, form->headerLengthZid->upperLimit());
            expectRerendered(page, chosen, "a longer header");
        }
        picture(window, QStringLiteral("test-chart-kind-%1.png").arg(kind));
    }
    choose(form->deviceTypeComboBox, QStringLiteral("Spectrel 2"));
    EXPECT_EQ(model->measurementDevice(), MeasurementDeviceSpectrel2);
}

// The user sizes the patches until the chart takes three pages.
bool layOutOnThreePages(TestChartView* page)
{
    Ui::TestChartForm* form = page->form();
    TestChartModel* model = page->model();
    for (BrenloStyleSliderWidget* slider : { form->_patchHeightSlider, form->_patchWidthSlider }) {
        const float lower = slider->lowerLimit();
        const float upper = slider->upperLimit();
        for (int step = 0; step <= 40 && model->pageCount() != 3; ++step) {
            typeValue(slider, lower + (upper - lower) * step / 40.0);
            if (::testing::Test::HasFatalFailure())
                return false;
        }
        if (model->pageCount() == 3)
            return true;
    }
    return model->pageCount() == 3;
}

using VelquorTest::readTiff;
using VelquorTest::Samples;

QByteArray run(const QString& program, const QStringList& arguments, QString* error)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ")
            + QString::fromUtf8(process.readAllStandardError());
        return QByteArray();
    }
    // Not null when it ran, also without output.
    const QByteArray out = process.readAllStandardOutput();
    return out.isNull() ? QByteArray("") : out;
}

// Whether the page TIFF's samples lie unchanged somewhere in the rendered page; the place is
// where the first row of the image is found.
bool holdsTheImage(const Samples& page, const Samples& image, QString* why)
{
    if (page.channels != 4 || image.channels != 4 || page.width < image.width || page.height < image.height) {
        *why = QStringLiteral("rendered %1x%2x%3, page image %4x%5x%6")
                   .arg(page.width)
                   .arg(page.height)
                   .arg(page.channels)
                   .arg(image.width)
                   .arg(image.height)
                   .arg(image.channels);
        return false;
    }
    const size_t row = size_t(image.width) * 4;
    const size_t pageRow = size_t(page.width) * 4;
    for (uint32_t y0 = 0; y0 + image.height <= page.height; ++y0)
        for (uint32_t x0 = 0; x0 + image.width <= page.width; ++x0) {
            bool same = true;
            for (uint32_t y = 0; y < image.height && same; ++y)
                same = std::equal(
                    &image.data[row * y], &image.data[row * y] + row, &page.data[pageRow * (y0 + y) + size_t(x0) * 4]);
            if (same)
                return true;
        }
    *why = QStringLiteral("the page image's samples are not in the rendering");
    return false;
}

void printTheChart(MainFrame& window, TestChartView* page, ChartPrompts& prompts, PrivateCups& cups)
{
    Ui::TestChartForm* form = page->form();
    TestChartModel* model = page->model();
    // Back on the workflow's Letter paper, whose pages the engine renders to whole pixels at its
    // resolution: the printer gets each page at its size, not fitted.
    choose(form->paperFormatComboBox, paperFormatNames(model->dimensionUnit() != 0).value(16));
    ASSERT_EQ(model->paperFormat(), 16);
    ASSERT_TRUE(layOutOnThreePages(page)) << "the chart takes " << model->pageCount() << " pages";
    expectTheRealPageCount(page, "the three-page layout");
    const QString title = model->titleString();
    // The page's title is the chart's: the jobs and the scene are named by it.
    EXPECT_FALSE(title.isEmpty());
    EXPECT_EQ(form->_testChartLabel->text(), title);
    const int patches = model->testChartInfo()->patches().size();
    picture(window, QStringLiteral("test-chart-three-pages.png"));

    prompts.boxes.clear();
    click(form->_btnPrint);
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join('\n').toStdString();
    const PrintCapture& capture = prompts.capture;
    ASSERT_EQ(capture.dialogs, 1);
    EXPECT_EQ(capture.queue, QLatin1String(PrivateCups::kCmykQueue)) << "the service's default printer";
    EXPECT_EQ(capture.names,
        QStringList({ QStringLiteral("q5chart_XXXXXX_1_3.tif"), QStringLiteral("q5chart_XXXXXX_2_3.tif"),
            QStringLiteral("q5chart_XXXXXX_3_3.tif") }));
    EXPECT_EQ(capture.folderPermissions & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
        << "the print files' folder is the user's alone: " << int(capture.folderPermissions);
    EXPECT_TRUE(
        QDir(Utilities::temporaryFolder()).entryList({ QStringLiteral("velquor-print-*") }, QDir::Dirs).isEmpty())
        << "the print files' folder is gone";
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList({ QStringLiteral("velquor-print-*") }, QDir::Dirs).isEmpty())
        << "never made in the shared temporary folder";

    QList<PrivateCups::Job> jobs;
    QString why;
    ASSERT_TRUE(cups.waitForEndedJobs(3, 120000, &jobs, &why)) << why.toStdString();
    ASSERT_EQ(jobs.size(), 3);
    for (const PrivateCups::Job& job : jobs) {
        SCOPED_TRACE(job.id);
        EXPECT_EQ(job.queue, QLatin1String(PrivateCups::kCmykQueue));
        EXPECT_EQ(job.state, QStringLiteral("completed"));
        EXPECT_EQ(job.attributes.value(QStringLiteral("job-name")), title);
        EXPECT_EQ(job.attributes.value(QStringLiteral("print-scaling")), QStringLiteral("none"));
        EXPECT_EQ(job.attributes.value(QStringLiteral("cm-calibration")), QStringLiteral("true"));
        EXPECT_EQ(job.attributes.value(QStringLiteral("document-format")), QStringLiteral("application/postscript"));
    }
    // What a user reads back from the service: three completed jobs on the CMYK queue.
    const QByteArray listed = run(QStandardPaths::findExecutable(QStringLiteral("lpstat")),
        { QStringLiteral("-h"), cups.socketPath(), QStringLiteral("-W"), QStringLiteral("completed"),
            QStringLiteral("-o"), QLatin1String(PrivateCups::kCmykQueue) },
        &why);
    EXPECT_EQ(listed.count('\n'), 3) << listed.toStdString() << why.toStdString();
    for (const PrivateCups::Job& job : jobs)
        EXPECT_TRUE(listed.contains(QByteArray(PrivateCups::kCmykQueue) + '-' + QByteArray::number(job.id)))
            << listed.toStdString();

    // The file device got each job's PostScript as it is (the queue's filter passes it through); the
    // last one stays in its file. Ghostscript gives each page TIFF's CMYK samples back.
    QFile device(cups.deviceFile(QLatin1String(PrivateCups::kCmykQueue)));
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    EXPECT_TRUE(device.readAll() == cups.jobDocument(jobs.last().id)) << "the device file is the last job";
    ASSERT_EQ(capture.copies.size(), 3);
    QTemporaryDir renders;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(capture.names.value(i).toStdString());
        const QByteArray document = cups.jobDocument(jobs.at(i).id);
        EXPECT_TRUE(document.startsWith("%!PS-Adobe-3.0\n"));
        EXPECT_FALSE(document.contains("q5chart")) << "no file name reaches the printer";
        const Samples image = readTiff(capture.copies.at(i));
        ASSERT_FALSE(image.data.empty()) << "the page TIFF does not read";
        ASSERT_GT(image.resolution, 0);
        const Samples printed = VelquorTest::renderCmykJob(
            document, renders.path(), QStringLiteral("job%1.ps").arg(i + 1), image.resolution, &why);
        ASSERT_FALSE(printed.data.empty()) << why.toStdString();
        EXPECT_TRUE(holdsTheImage(printed, image, &why)) << why.toStdString();
    }

    // While simulation is on, the printed chart lies in the virtual scene under its title.
    Instruments::Scene scene;
    std::string error;
    ASSERT_TRUE(Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error)) << error;
    const Instruments::SceneChart* placed = title.isEmpty() ? nullptr : scene.chart(title.toStdString());
    ASSERT_NE(placed, nullptr) << "no chart \"" << title.toStdString() << "\" in the scene";
    EXPECT_EQ(int(placed->patches.size()), patches);
}

// On from the Test Chart step: the Measurement step hosts the page of the chart's instrument, the
// simulated second-generation hand-held plugged in at start.
void reachTheMeasurementStep(MainFrame& window, ProgramRun::RecordingPrompts& prompts)
{
    const int boxes = prompts.boxes.size();
    for (int steps = 0; steps < 3 && window.currentStep() != eStepMeasurement; ++steps) {
        const eWorkflowStep before = window.currentStep();
        click(window.ui._nextButton);
        ASSERT_EQ(prompts.boxes.size(), boxes) << prompts.boxes.join('\n').toStdString();
        ASSERT_NE(window.currentStep(), before) << "step " << int(before) << " refused to go on";
    }
    ASSERT_EQ(window.currentStep(), eStepMeasurement);
    auto* step = window.findChild<MeasurementWidgetForm*>();
    ASSERT_NE(step, nullptr);
    ASSERT_TRUE(waitFor([step] { return step->hostedPage() && step->hostedPage()->isVisible(); }))
        << "the Measurement step hosts no page";
    EXPECT_NE(dynamic_cast<SpectrelGen2MeasurementView*>(step->hostedPage()), nullptr)
        << step->hostedPage()->metaObject()->className();
    picture(window, QStringLiteral("printer-measurement-step.png"));
}

// The step bar takes the user to the Profile Settings step: the page of the CMYK workflow in its
// form, its separations in force, "Use Default" stored in the settings the build takes.
void visitTheProfileSettingsStep(MainFrame& window, ProgramRun::RecordingPrompts& prompts)
{
    const int boxes = prompts.boxes.size();
    click(window.findChild<QWidget*>(QStringLiteral("_profileSettingsButton")));
    ASSERT_EQ(prompts.boxes.size(), boxes) << prompts.boxes.join('\n').toStdString();
    ASSERT_TRUE(waitFor([&window] { return window.currentStep() == eWorkflowStep(13); }))
        << "the step bar stays on step " << int(window.currentStep());
    auto* page = qobject_cast<PrinterProfileSettingsView*>(window.ui._scrollArea->widget());
    ASSERT_NE(page, nullptr) << "the Profile Settings step shows no settings page";
    ASSERT_TRUE(waitFor([page] { return page->isVisible(); }));
    EXPECT_EQ(page, window.stepPage(QStringLiteral("PrinterProfileSettingsView")));
    EXPECT_EQ(page->objectName(), QStringLiteral("_profileSettingsView"));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("_printerProfileSettingsLabel"))->text(),
        QStringLiteral("Default Settings"));
    auto* right = page->findChild<QStackedWidget*>(QStringLiteral("_stackedWidget"));
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->currentWidget()->objectName(), QStringLiteral("_previewWidgetPage"));
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("_separationSettingsWidget"))->isVisible());
    auto* limit = page->findChild<BrenloStyleSliderWidget*>(QStringLiteral("_inkLimitZid"));
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(limit->upperLimit(), 400) << "the CMYK ceiling";

    ProfileSettingsInfo* settings = page->model()->profileSettingsInfo();
    ASSERT_NE(settings, nullptr);
    typeValue(limit, 280);
    EXPECT_EQ(settings->inkLimit(), 280);
    auto* useDefault = page->findChild<QCheckBox*>(QStringLiteral("_defaultSeparationsCheckBox"));
    click(useDefault);
    EXPECT_TRUE(useDefault->isChecked());
    EXPECT_EQ(settings->inkLimit(), 400);
    EXPECT_EQ(limit->data(), 400);
    EXPECT_EQ(settings->blackCurveType(), 4);
    EXPECT_EQ(prompts.boxes.size(), boxes) << prompts.boxes.join('\n').toStdString();
    picture(window, QStringLiteral("printer-profile-settings-step.png"));
}

TEST(PrinterFirstRun, ANewUserLaysOutTheTestChartAndPrintsIt)
{
    // The print files' folder is looked for in a temporary folder of this test's own.
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QByteArray savedTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", temporary.path().toUtf8());

    PrivateCups cups;
    QString why;
    const bool scheduler = cups.start(&why) && cups.addChartQueues(&why)
        && cups.setDefaultQueue(QLatin1String(PrivateCups::kCmykQueue), &why);
    // The set-up installs the scheduler: one that cannot start fails the test, whose road goes on
    // without the print.
    if (!scheduler)
        ADD_FAILURE() << "no private print scheduler: " << why.toStdString();

    ProgramRun::FreshHome home;
    ASSERT_TRUE(home.isValid());
    Customization::setInstanceForTests(new PrinterGroupEdition);
    ChartPrompts prompts;
    ASSERT_TRUE(prompts.copies.isValid());
    PromptService::setInstance(&prompts);

    bool shown = false;
    ProgramHooks hooks;
    hooks.beforeWindow = [] { WorkflowSettings::instance()->setCheckUpdatesAtStartup(false); };
    hooks.afterShow = [&](MainFrame& window) {
        shown = true;
        openPrinterProfiling(window, prompts, scheduler);
        TestChartView* page = ::testing::Test::HasFatalFailure() ? nullptr : chartPage(window);
        if (page)
            checkTheFirstLayout(window, page);
        if (page && !::testing::Test::HasFatalFailure())
            changeTheLayout(page);
        if (page && !::testing::Test::HasFatalFailure())
            pictureEveryInstrument(window, page);
        if (page && scheduler && !::testing::Test::HasFatalFailure())
            printTheChart(window, page, prompts, cups);
        if (page && !::testing::Test::HasFatalFailure())
            reachTheMeasurementStep(window, prompts);
        if (page && !::testing::Test::HasFatalFailure())
            visitTheProfileSettingsStep(window, prompts);
        QApplication::quit();
    };
    EXPECT_EQ(ProgramRun::runProgram(hooks), 0);
    EXPECT_TRUE(shown);
    PromptService::setInstance(nullptr);
    if (savedTemporary.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemporary);
}

// The drop area as the window's drag and drop reaches it.
class DropArea : public DropAreaWidget {
public:
    using DropAreaWidget::dropEvent;
};

// The bytes of every file in folder.
qint64 bytesIn(const QString& folder)
{
    qint64 total = 0;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        total += file.size();
    return total;
}

// Patch set files past the reader's bound (sparse: one byte past 64 MB, then 1 GiB) dropped on the
// Patch Set step of the started program, the copy question answered Yes: the load refuses each at
// once for its size, the box says so, and nothing of it reaches the assets. CGATS sets past their
// reader's bound and past the largest chart are refused in one box with the reader's reason too
// (before: "Error opening CGATS file" or "Error reading CGATS file", then "Cannot load patch set
// file"). The gigabyte is dropped only once the others kept nothing, so a run that copies writes no
// gigabyte.
TEST(PrinterFirstRun, APatchSetPastTheReadersBoundDroppedOnTheStepKeepsNothingInTheAssets)
{
    ProgramRun::FreshHome home;
    ASSERT_TRUE(home.isValid());
    Customization::setInstanceForTests(new PrinterGroupEdition);
    ProgramRun::RecordingPrompts prompts;
    prompts.yesToQuestions = true;
    PromptService::setInstance(&prompts);
    QTemporaryDir desktop;
    ASSERT_TRUE(desktop.isValid());
    const QString larger = QStringLiteral("The file %1 is not read: it is larger than %2 MB, far beyond %3.");
    const QByteArray sets = OversizedPatchFiles::cgatsSets(kZVCxf3LargestChartPatches + 1);
    const struct {
        QString name;
        qint64 size;
        QByteArray bytes;
        QString box;
    } files[] = {
        { QStringLiteral("past.pxf"), (qint64(64) << 20) + 1, {},
            larger.arg(QStringLiteral("past.pxf")).arg(64).arg(QStringLiteral("any chart's measurements")) },
        { QStringLiteral("past.txt"), CGATSFile::kMaxFileSize + 1, {},
            larger.arg(QStringLiteral("past.txt"))
                .arg(CGATSFile::kMaxFileSize / (1024 * 1024))
                .arg(QStringLiteral("any chart")) },
        { QStringLiteral("large.txt"), sets.size(), sets,
            QStringLiteral("The file large.txt is not read: it holds more than 8,000 patches, the largest chart the "
                           "program keeps.") },
        { QStringLiteral("huge.pxf"), qint64(1) << 30, {},
            larger.arg(QStringLiteral("huge.pxf")).arg(64).arg(QStringLiteral("any chart's measurements")) },
    };
    for (const auto& file : files) {
        QFile sparse(desktop.filePath(file.name));
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly) && sparse.write(file.bytes) == file.bytes.size()
            && sparse.resize(file.size));
    }

    int dropped = 0;
    ProgramHooks hooks;
    hooks.beforeWindow = [] { WorkflowSettings::instance()->setCheckUpdatesAtStartup(false); };
    hooks.afterShow = [&](MainFrame& window) {
        openPrinterProfiling(window, prompts, false);
        PatchSetView* page = nullptr;
        for (int steps = 0; steps < 4 && !page && !::testing::Test::HasFatalFailure(); ++steps) {
            click(window.ui._backButton);
            page = qobject_cast<PatchSetView*>(window.ui._scrollArea->widget());
        }
        EXPECT_NE(page, nullptr) << "no Patch Set step before the Test Chart step";
        const QString assets = WorkspaceUtilities::getPatchSetsFolder(TestChartColorSpaceCMYK);
        for (const auto& file : files) {
            if (!page)
                break;
            const qint64 before = bytesIn(assets);
            prompts.boxes.clear();
            QMimeData data;
            data.setUrls({ QUrl::fromLocalFile(desktop.filePath(file.name)) });
            QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QElapsedTimer took;
            took.start();
            // On the page's drop area, where the user lets the file go.
            static_cast<DropArea*>(page->form()->dropAreaWidget)->dropEvent(&drop);
            // The page's box may come after a zero-length timer.
            const auto answered = [&prompts] {
                for (const QString& box : prompts.boxes)
                    if (!box.contains(QLatin1String("Would you like to copy")))
                        return true;
                return false;
            };
            EXPECT_TRUE(waitFor(answered));
            const qint64 ms = took.elapsed();
            ++dropped;
            const qint64 kept = bytesIn(assets) - before;
            std::cout << file.size << " bytes of patch set dropped on the Patch Set step: " << kept
                      << " bytes into the assets, " << ms
                      << " ms, boxes: " << prompts.boxes.join(QStringLiteral(" | ")).toStdString() << std::endl;
            EXPECT_EQ(kept, 0) << file.name.toStdString();
            EXPECT_EQ(prompts.boxes.size(), 1) << "no copy question, one box";
            EXPECT_TRUE(prompts.boxes.join(QLatin1Char('\n')).endsWith(QStringLiteral(": ") + file.box))
                << file.name.toStdString();
            QFile::remove(assets + file.name);
            if (kept != 0)
                break;
        }
        QApplication::quit();
    };
    EXPECT_EQ(ProgramRun::runProgram(hooks), 0);
    EXPECT_EQ(dropped, 4);
    PromptService::setInstance(nullptr);
}

} // namespace
