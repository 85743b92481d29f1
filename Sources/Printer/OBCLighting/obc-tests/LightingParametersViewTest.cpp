/*
 * Builds a lighting page on its own model for each test, works it through its widgets, its slots
 * or the model, and reads the outcome from the form's labels, boxes, stack and plot. Questions and
 * file choosers are answered by scripted objects, so no test waits for a person. Saved
 * measurements lie in the model's ambient folder, which outlives a test, so the fixture empties it
 * before and after each one. Changes made behind the page's back need onUpdateView or a turn of
 * the event loop before the widgets are checked.
 */
#include "LightingParametersView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include <sys/stat.h>

#include "CGATSOptionsDialog.h"
#include "CalibrationStandardTables.h"
#include "CopyQuestions.h"
#include "CxfWrapper.h"
#include "Instruments/MeasurementModels.h"
#include "LightingInfo.h"
#include "LightingParametersModel.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "PageTestSupport.h"
#include "QtTestApplication.h"
#include "SpectralColorValue.h"
#include "SpectralCurvePlot.h"
#include "TestChartInfo.h"
#include "UnwrittenFiles.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"
#include "ui_LightingParametersForm.h"

namespace {

// Initialised before main runs, because widgets cannot be created without a QApplication. The
// variable exists so that the call can stand at namespace scope.
const auto* const environment = addQtApplication<QApplication>("OBCLighting_tests");

// Returns a straight ramp of 36 samples from 0.2 * scale to 1.25 * scale, so lamp(2.0) runs from
// 0.4 to 2.5. Lamps of different scale have the same shape and differ in level alone.
QVector<double> lamp(double scale)
{
    QVector<double> samples;
    for (int i = 0; i < 36; ++i)
        samples << scale * (0.2 + 0.03 * i);
    return samples;
}

class LightingPageTest : public ::testing::Test {
protected:
    // The prompt recorder and an empty ambient folder must be in place before the page is built,
    // since a fresh page is expected to offer no saved measurement. The page is really shown and
    // the events are run because later checks use isVisible() and grab().
    void SetUp() override
    {
        // A failed assertion here skips the test body, but TearDown still runs; it copes, as
        // resetting an empty page pointer does nothing.
        ASSERT_TRUE(folder.isValid());
        PromptService::setInstance(&prompts);
        QDir(LightingParametersModel::ambientFolder()).removeRecursively();
        QDir().mkpath(LightingParametersModel::ambientFolder());
        WorkflowSettings::instance()->setLastIlluminantSelectionFile(QStringLiteral("None"));
        page = std::make_unique<LightingParametersView>(&model, nullptr, 2);
        page->resize(900, 560);
        page->show();
        QApplication::processEvents();
    }
    // The page goes first, while the model and the prompts it may use are alive. The global prompt
    // pointer is then cleared, because the recorder is a member of this fixture and dies with it.
    void TearDown() override
    {
        page.reset();
        PromptService::setInstance(nullptr);
        QDir(LightingParametersModel::ambientFolder()).removeRecursively();
    }
    // Writes a measurement file straight into the ambient folder; the file name without ".cxf" is
    // the name it is later selected by, such as "Booth". A failed assertion leaves this helper but
    // not the calling test, which goes on and is reported as failed.
    void saveAmbient(const QString& name, double scale)
    {
        ZVCT::MeasuredColorValue measured(eIlluminationAmbient, nullptr);
        measured.addColorValue(new ZVCT::SpectralColorValue(lamp(scale), eCalibrationStandardZVGA));
        ASSERT_TRUE(
            saveMeasuredColorAsText(measured, QDir(LightingParametersModel::ambientFolder()).filePath(name + ".cxf")));
    }
    const Ui::LightingParametersForm& ui() const { return page->form(); }
    QString path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    OBCPages::RecordingPrompts prompts;
    // Stands in for the file choosers: paths holds the answers to give, asked gets one entry per
    // question. An entry's fields are separated by '|', and field 1 is the proposed path.
    OBCPages::ScriptedFiles files;
    LightingInfo lighting;
    // Keeps the address of lighting, so it has to be declared after it. Members are destroyed in
    // reverse order: page, then model, then lighting.
    LightingParametersModel model { CxfWrapper::getInstance(), nullptr, &lighting };
    std::unique_ptr<LightingParametersView> page;
};

// Checks the state before any choice is made: D50 in the box and on the plot, and the two source
// rows that need something more, a saved file or an instrument, switched off.
TEST_F(LightingPageTest, AFreshPageShowsD50)
{
    EXPECT_EQ(page->objectName(), QString("_lightingParametersView"));
    EXPECT_EQ(ui().cbIlluminantType->currentText(), QString("Standard Illuminants"));
    EXPECT_EQ(ui().cbCieIlluminants->currentText(), QString("CIE Illuminant D50"));
    EXPECT_EQ(ui().cbCieIlluminants->count(), 12);
    EXPECT_EQ(ui().stackedWidget->currentWidget(), ui().ciePage);
    ASSERT_EQ(page->plot()->curves().size(), 1);
    QStandardItemModel* sources = page->sourceTypes();
    ASSERT_EQ(sources->rowCount(), 4);
    EXPECT_FALSE(sources->item(2)->isEnabled()) << "no saved measurement";
    // Measuring needs the instrument's page, which start-up installs and this test does not: the entry
    // says so.
    EXPECT_FALSE(sources->item(3)->isEnabled());
    auto* status = ui().deviceStatusWidget->findChild<QLabel*>("deviceStatusLabel");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->text(), QString("Device not connected"));
    page->grab().save(OBCPages::artifactPath("lighting-page-d50.png"));

    // Another standard illuminant through its box.
    ui().cbCieIlluminants->setCurrentIndex(1);
    // setCurrentIndex from code does not raise activated, which Qt keeps for a choice by the user,
    // so the signal is emitted by hand. Row and illuminant number are different things: row 1
    // stands for illuminant 3.
    emit ui().cbCieIlluminants->activated(1);
    EXPECT_EQ(model.standardIlluminant(), 3);
}

// Holds the dialog's list and the page's list to the same map, so an illuminant added to one place
// alone fails here.
TEST_F(LightingPageTest, TheCgatsOptionsListTheLightingModelsIlluminants)
{
    TestChartInfo chart;
    CGATSOptionsDialog dialog(&chart, CGATSOptionsInfo(), nullptr);
    auto* offered = dialog.findChild<QComboBox*>(QStringLiteral("_cbCieIlluminants"));
    ASSERT_TRUE(offered);
    const QMap<int, ViewingIlluminant>& map = model.illuminantMap();
    // Both counts are settled first; otherwise the loop over the map would miss surplus rows at
    // the end of a box.
    ASSERT_EQ(offered->count(), map.size());
    ASSERT_EQ(ui().cbCieIlluminants->count(), map.size());
    int row = 0;
    // A QMap is walked in ascending key order, so row n of both boxes must show the illuminant
    // with the n-th smallest number.
    for (auto it = map.constBegin(); it != map.constEnd(); ++it, ++row) {
        EXPECT_EQ(offered->itemText(row), it.value().name()) << row;
        // The dialog's box also carries the illuminant number as item data; the page's box is
        // compared by text alone.
        EXPECT_EQ(offered->itemData(row).toInt(), it.key()) << row;
        EXPECT_EQ(ui().cbCieIlluminants->itemText(row), it.value().name()) << row;
    }
}

TEST_F(LightingPageTest, MeasuredAndSavedLightingAndDroppedSpectra)
{
    saveAmbient("Booth", 1.0);
    // The file was written without the page's knowledge, so the page is told to update before its
    // list is checked.
    page->onUpdateView();
    EXPECT_TRUE(page->sourceTypes()->item(2)->isEnabled());
    // With one saved measurement the remove button stays off; the second one, "Window", turns it
    // on.
    EXPECT_FALSE(ui().removeMeasurementButton->isEnabled());
    saveAmbient("Window", 2.0);
    page->onUpdateView();
    EXPECT_TRUE(ui().removeMeasurementButton->isEnabled());

    // A kept, unsaved measurement: "From Measurement" appears and is shown.
    ZVCT::MeasuredColorValue kept(eIlluminationAmbient, nullptr);
    kept.addColorValue(new ZVCT::SpectralColorValue(lamp(1.5), eCalibrationStandardZVGA));
    model.setMeasuredIlluminant(kept);
    // The kept measurement adds a fifth row, so its index is 4, the number used below to choose it
    // through the box.
    ASSERT_EQ(page->sourceTypes()->rowCount(), 5);
    EXPECT_EQ(ui().cbIlluminantType->currentText(), QString("From Measurement"));
    EXPECT_EQ(ui().stackedWidget->currentWidget(), ui().fromMeasurementPage);
    page->grab().save(OBCPages::artifactPath("lighting-page-measured.png"));
    // Moving to a standard light must not lose the kept measurement: choosing row 4 afterwards has
    // to bring it back.
    model.selectStandardIlluminant(1);
    ui().cbIlluminantType->setCurrentIndex(4);
    emit ui().cbIlluminantType->activated(4);
    EXPECT_TRUE(model.isMeasuredIlluminant());

    // Dropped spectra: 36 samples are drawn, negatives at 0; 31 and 41 samples are not.
    for (int count : { 36, 31, 41 }) {
        SCOPED_TRACE(count);
        // Made anew in each pass, before the drop, so that the message looked for belongs to this
        // count.
        LogFileWatch log;
        // The same name is used in each pass; opening for writing truncates it, so the file holds
        // exactly count numbers.
        QFile text(path("lamp.txt"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        // Writes -5 first and then 11, 12 and so on; with 36 samples the last one is 45.
        for (int i = 0; i < count; ++i)
            text.write(QByteArray::number(i == 0 ? -5.0 : 10.0 + i) + " ");
        // Closing flushes the buffered text; without it the page could read a short or empty file.
        text.close();
        const bool drawn = page->onLightingParametersDropped(path("lamp.txt"));
        EXPECT_EQ(drawn, count == 36);
        if (drawn) {
            ASSERT_EQ(page->plot()->curves().size(), 1);
            // Sample 0 was written as -5, so a height of 0 shows that it was raised to the axis,
            // not drawn below it.
            EXPECT_EQ(page->plot()->curves().last()->data()->sample(0).y(), 0.0);
        } else {
            // The plain-text reader takes 3 or 36 numbers only.
            EXPECT_TRUE(
                log.contains(QString("LightingParametersView::onLightingParametersDropped(%1): File open error.")
                                 .arg(path("lamp.txt"))));
            // A refused drop also clears the plot. The pass with 36 samples comes first, so there
            // is a curve that has to disappear.
            EXPECT_TRUE(page->plot()->curves().isEmpty());
        }
    }
}

// Under its default title the headline says when the light is a measured one, as the page names
// it: "From Measurement" for a kept one, the saved measurement's name for a saved one; back on a
// standard light it is the default again. A title that a workflow or file gave stays.
TEST_F(LightingPageTest, TheHeadlineNamesAMeasuredLight)
{
    saveAmbient("Booth", 1.0);
    ZVCT::MeasuredColorValue kept(eIlluminationAmbient, nullptr);
    kept.addColorValue(new ZVCT::SpectralColorValue(lamp(1.5), eCalibrationStandardZVGA));
    // The steps run in order on one page and build on each other. Choosing the kept light again
    // needs the earlier step that set it, and the last step depends on the measured light still
    // being active under the title "Satin".
    const struct {
        const char* what;
        std::function<void()> act;
        const char* headline;
    } steps[] = {
        { "a fresh page", [] {}, "Default Lighting" },
        { "a kept measurement", [&] { model.setMeasuredIlluminant(kept); }, "From Measurement" },
        { "a standard illuminant", [&] { model.selectStandardIlluminant(kZVIlluminantD50); }, "Default Lighting" },
        { "a saved measurement", [&] { model.selectSavedMeasurement(QStringLiteral("Booth")); }, "Booth" },
        { "the kept one again through the list",
            [&] {
                // Row 4 is "From Measurement", present since the second step. As above, activated
                // has to be emitted by hand.
                ui().cbIlluminantType->setCurrentIndex(4);
                emit ui().cbIlluminantType->activated(4);
            },
            "From Measurement" },
        { "a workflow's title",
            [&] {
                // A title from outside takes precedence over the light's name, so the measurement
                // in the next step leaves "Satin" standing.
                page->onSetLightingParametersTitleString(QStringLiteral("Satin"));
                page->onUpdateView();
            },
            "Satin" },
        { "a measurement under that title", [&] { model.setMeasuredIlluminant(kept); }, "Satin" },
        { "the default title again", [&] { page->showDefaultTitle(); }, "From Measurement" },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // Lets pending events run, so the label is read after the page has followed the model.
        QApplication::processEvents();
        EXPECT_EQ(ui()._lightingParametersLabel->text(), QString::fromUtf8(step.headline));
    }
    page->grab().save(OBCPages::artifactPath("lighting-page-measured-headline.png"));
}

// The simulated hand-held held into the default scene's booth (D50, 2000 lx) keeps D50's own
// spectrum at 2000 lx, as the colour engine has it, not a smooth curve of its colour; the page says
// the light's illuminance, temperature and chromaticity, so the user can check it is the booth's.
TEST_F(LightingPageTest, TheBoothsMeasuredLightIsD50AndThePageShowsItsFigures)
{
    // Computes the light of the simulated booth directly, without an instrument, and hands its 36
    // values on as if they had been measured.
    const Instruments::Spectrum36 booth = Instruments::lightIrradiance(Instruments::defaultScene(std::string()).booth);
    QVector<double> samples(booth.begin(), booth.end());
    ZVCT::MeasuredColorValue kept(eIlluminationAmbient, nullptr);
    kept.addColorValue(new ZVCT::SpectralColorValue(samples, eCalibrationStandardZVGA));
    // A child of a hidden window always reports false here, so this check has meaning because
    // SetUp has shown the page.
    EXPECT_FALSE(page->lightFigures()->isVisible()) << "no figures for a standard illuminant";
    model.setMeasuredIlluminant(kept);
    QApplication::processEvents();

    // Sample by sample the engine's D50 in the measured light's scale.
    const ViewingIlluminant d50 { ZVIlluminantType(kZVIlluminantD50) };
    const QVector<double> reference = d50.spectralCurve.coordinates();
    const QVector<double> measured = model.measuredSpectrum().coordinates();
    // Both sizes are asserted before indexing, since at() must not be called past the end.
    ASSERT_EQ(reference.size(), 36);
    ASSERT_EQ(measured.size(), 36);
    // The two spectra differ in level, so the measured one is brought to the reference at one
    // sample. Index 18 is 560 nm when 36 samples start at 380 nm in steps of 10 nm: 380 + 18 * 10.
    const double scale = measured.at(18) / reference.at(18); // 560 nm
    // Each difference is divided by the reference's 560 nm value, not by the sample's own, so weak
    // samples do not inflate it. With 100 at 560 nm, a scaled 80.1 against a reference of 80
    // counts as 0.001, inside the limit of 0.002.
    double worst = 0;
    for (int i = 0; i < 36; ++i)
        worst = std::max(worst, std::fabs(measured.at(i) / scale - reference.at(i)) / reference.at(18));
    std::printf("booth spectrum: largest difference from the engine's D50 %.5f of its 560 nm value\n", worst);
    EXPECT_LT(worst, 0.002);

    QLabel* figures = page->lightFigures();
    ASSERT_TRUE(figures->isVisible());
    // Anchored at both ends, so any extra or missing figure fails the match. Commas are allowed in
    // the lux and kelvin figures, which may carry group separators, but not in x and y.
    const QRegularExpressionMatch read
        = QRegularExpression(QStringLiteral("^Measured light: ([0-9,.]+) lx, ([0-9,.]+) K, x ([0-9.]+), y ([0-9.]+)$"))
              .match(figures->text());
    ASSERT_TRUE(read.hasMatch()) << figures->text().toStdString();
    const QLocale locale;
    const double lux = locale.toDouble(read.captured(1));
    const double kelvin = locale.toDouble(read.captured(2));
    std::printf("booth as the page shows it: %.0f lx, %.0f K, x %s, y %s\n", lux, kelvin, qPrintable(read.captured(3)),
        qPrintable(read.captured(4)));
    // The tolerances accept 1998 to 2002 lx and 4978 to 5028 K.
    EXPECT_NEAR(lux, 2000, 2);
    EXPECT_NEAR(kelvin, 5003, 25);
    EXPECT_NEAR(read.captured(3).toDouble(), 0.3457, 0.0005);
    EXPECT_NEAR(read.captured(4).toDouble(), 0.3585, 0.0005);
    page->grab().save(OBCPages::artifactPath("lighting-page-booth-measured.png"));

    // Back on a standard illuminant the figures go.
    model.selectStandardIlluminant(kZVIlluminantD50);
    QApplication::processEvents();
    EXPECT_FALSE(figures->isVisible());
}

// Follows one lighting file through the page: the name proposed for it, the saving, the change of
// headline, the loading, and the refusal of a file that does not exist.
TEST_F(LightingPageTest, LightingFilesThroughThePage)
{
    // A new workflow's light and a kept measured one ("From Measurement" above it) are proposed the
    // page's default title, not the source list's words.
    ZVCT::MeasuredColorValue kept(eIlluminationAmbient, nullptr);
    kept.addColorValue(new ZVCT::SpectralColorValue(lamp(1.5), eCalibrationStandardZVGA));
    // The first entry does nothing and so stands for the untouched light of a fresh page; the
    // second puts a measured light in its place.
    const std::function<void()> lights[] = { [] {}, [&] { model.setMeasuredIlluminant(kept); } };
    for (const auto& light : lights) {
        light();
        QApplication::processEvents();
        files.asked.clear();
        // With no path scripted the chooser has nothing to return; this loop is about the name it
        // was offered.
        files.paths.clear();
        page->onSaveButtonPressed(eWorkflowStep(12));
        ASSERT_EQ(files.asked.size(), 1);
        EXPECT_EQ(files.asked.first().section('|', 1, 1),
            QDir(WorkspaceUtilities::getLightingParametersFolder()).filePath("Default Lighting.lxf"))
            << ui()._lightingParametersLabel->text().toStdString();
    }
    // The proposal was "Default Lighting", yet the headline keeps naming the measured light:
    // asking for a file name does not rewrite the label.
    EXPECT_EQ(ui()._lightingParametersLabel->text(), QString("From Measurement"));
    model.selectStandardIlluminant(kZVIlluminantD50);
    files.asked.clear();

    // Save with an empty headline proposes the default name in the lighting folder.
    ui()._lightingParametersLabel->setText(QString());
    files.paths = QStringList { path("studio.lxf") };
    page->onSaveButtonPressed(eWorkflowStep(12));
    ASSERT_EQ(files.asked.size(), 1);
    EXPECT_EQ(files.asked.first().section('|', 1, 1),
        QDir(WorkspaceUtilities::getLightingParametersFolder()).filePath("My lighting parameters.lxf"));
    ASSERT_TRUE(QFile::exists(path("studio.lxf")));
    // After saving, the headline takes the chosen file's base name, so studio.lxf becomes
    // "studio".
    EXPECT_EQ(ui()._lightingParametersLabel->text(), QString("studio"));

    // Other steps are ignored.
    page->onSaveButtonPressed(eWorkflowStep(11));
    page->onImportButtonPressed(eWorkflowStep(11));
    EXPECT_EQ(files.asked.size(), 1);

    // Moves away from the saved D50, so that finding illuminant 1 after the load proves that it
    // came from the file.
    model.selectStandardIlluminant(7);
    // A signal for step 12 adds 1 and one for another step adds 100. A total of 1 therefore means
    // a single signal with the right step, while one stray signal more would give 101.
    int refreshed = 0;
    QObject::connect(page.get(), &LightingParametersView::sgRefreshAssetView,
        [&](eWorkflowType, eWorkflowStep step) { refreshed += int(step) == 12 ? 1 : 100; });
    EXPECT_TRUE(page->onLoadInLightingParametersPage(path("studio.LXF").replace("LXF", "lxf")));
    EXPECT_EQ(model.standardIlluminant(), 1);
    EXPECT_EQ(refreshed, 1);
    EXPECT_FALSE(page->onLightingParametersDropped(path("missing.lxf")));
    EXPECT_TRUE(prompts.saw("Failed to load missing.lxf Lighting Settings file."));
}

// A dropped lighting file is opened once: the copy kept in the assets is the file the page loaded.
// A FIFO under the name is refused at once with the reason, and no copy is offered; so is a sparse
// file of 1 GiB, past the reader's bound, though the question would be answered Yes.
TEST_F(LightingPageTest, ADroppedLightingFileIsReadThroughOneOpen)
{
    model.selectStandardIlluminant(7);
    // Read back from the model before saving, as the value a successful drop has to restore.
    const int saved = model.standardIlluminant();
    ASSERT_TRUE(model.saveLightingFile(path("shop light.lxf")));
    // A FIFO has no writer here, so an ordinary blocking open for reading would hang the test; the
    // page has to find out what it is without waiting.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.lxf")).constData(), 0600), 0);
    {
        // resize sets the length to 1 GiB, 16 times the 64 MB bound, without writing the data. The
        // enclosing block closes the file before the page meets it.
        QFile sparse(path("huge.lxf"));
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly) && sparse.resize(qint64(1) << 30));
    }
    // box is the message expected on refusal; it is null for the file that loads, where it is not
    // read.
    struct Case {
        const char* name;
        bool loads;
        const char* box;
    };
    for (const Case& c : { Case { "shop light.lxf", true, nullptr },
             Case { "pipe.lxf", false, "The file pipe.lxf is not read: it is no plain file" },
             Case { "huge.lxf", false, "The file huge.lxf is not read: it is larger than 64 MB" } }) {
        SCOPED_TRACE(c.name);
        const QString dropped = path(c.name);
        // The name is appended without a separator, so this relies on the folder string ending in
        // a slash.
        const QString copy = WorkspaceUtilities::getLightingParametersFolder() + c.name;
        // A copy left by an earlier run would make the later check for its absence fail, or hide
        // that no new copy was made.
        QFile::remove(copy);
        CopyQuestions questions;
        prompts.boxes.clear();
        // Each pass starts from D50, which differs from the saved illuminant. A load is then
        // visible as a change, and a refusal as no change.
        model.selectStandardIlluminant(kZVIlluminantD50);
        const int before = model.standardIlluminant();
        ASSERT_NE(before, saved);
        // Set up after the test files were written, so that creating them is not counted.
        VelquorTest::OpenWatch watch(QFile::encodeName(dropped).toStdString());
        ASSERT_TRUE(watch.ready());
        EXPECT_EQ(page->onLightingParametersDropped(dropped), c.loads);
        // Has to be checked before the byte comparison below, which opens the dropped file itself.
        EXPECT_EQ(watch.opens(), 1);
        if (c.loads) {
            EXPECT_EQ(questions.asked.size(), 1) << questions.asked.join('\n').toStdString();
            EXPECT_EQ(OBCPages::bytesOf(copy), OBCPages::bytesOf(dropped));
            EXPECT_EQ(model.standardIlluminant(), saved);
            EXPECT_EQ(ui()._lightingParametersLabel->text(), QString("shop light"));
        } else {
            EXPECT_TRUE(questions.asked.isEmpty()) << questions.asked.join('\n').toStdString();
            EXPECT_TRUE(prompts.saw(c.box)) << prompts.boxes.join('\n').toStdString();
            EXPECT_FALSE(QFile::exists(copy));
            // A refused file must leave the current light untouched, not merely report an error.
            EXPECT_EQ(model.standardIlluminant(), before);
        }
    }
}

} // namespace
