#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "DataAnalysisModel.h"
#include "FileChoiceService.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLString.h"
#include "LogFileWatch.h"
#include "PatchSetPagesTestSupport.h"
#include "QtTestApplication.h"
#include "SpotColorPatchSetModel.h"
#include "SpotColorPatchSetView.h"
#include "TestChartInfo.h"
#include "ui_SpotColorPatchSetForm.h"

namespace {

const auto* const environment = addQtApplication<QApplication>("PatchSetPages_tests");

// The index shifts the phase of the sine, so each colour of a small library gets a curve of its
// own. The samples stay between 0.05 and 0.90; for index 0 the first is 0.05 + 0.85 * sin(0.4),
// about 0.38.
QVector<double> spectrum(int i)
{
    QVector<double> samples(36);
    for (int k = 0; k < 36; ++k)
        samples[k] = 0.05 + 0.85 * std::fabs(std::sin(0.4 * (i + 1) + 0.06 * k));
    return samples;
}

// Engine colours the caller releases: Lab colours of the given L values.
std::vector<ZVColorRef> labColors(const QList<double>& lightness)
{
    std::vector<ZVColorRef> colors;
    for (double l : lightness) {
        // Only the lightness varies; a and b are the same for every colour.
        const double lab[3] = { l, 10, -10 };
        KLStatus status = KL_FAILURE;
        colors.push_back(ZVColorCreate(lab, 3, kZVColorSpaceLab, nullptr, &status));
    }
    return colors;
}

// The list is emptied as well, so no released handle stays behind to be used or released twice.
void release(std::vector<ZVColorRef>& colors)
{
    for (ZVColorRef c : colors)
        ZVColorRelease(c);
    colors.clear();
}

// Takes the place of the file dialog: it records what the page asked for and returns the prepared
// answer. Left empty, the answer is what a cancelled dialog gives.
class ChosenFile : public FileChoiceService {
public:
    QString openFileName(QWidget*, const QString& caption, const QString& folder, const QString& filter) override
    {
        captions << caption;
        folders << folder;
        filters << filter;
        return answer;
    }
    QString answer;
    QStringList captions, folders, filters;
};

class SpotColorPatchSetTest : public PatchSetPageSession {
protected:
    // A colour library: a group with spectral and Lab colours (spectral wins), one with Lab only.
    QString writeLibrary(const QString& name, int spectralCount, int labCount)
    {
        KLStatus st = KL_FAILURE;
        ZVStreamHandle stream = ZVCxf3OpenStream(&st);
        std::vector<ZVColorRef> spectral;
        for (int i = 0; i < spectralCount; ++i) {
            const QVector<double> s = spectrum(i);
            spectral.push_back(ZVColorCreate(s.constData(), 36, kZVColorSpaceSpectral, nullptr, &st));
        }
        QList<double> lightness;
        // The lightness runs from 20 to 83 in steps of 7 and then repeats: index 9 gives 83, index
        // 10 gives 20 again. Even a library of thousands of colours stays within the range of L.
        for (int i = 0; i < labCount; ++i)
            lightness << 20.0 + 7 * (i % 10);
        std::vector<ZVColorRef> labs = labColors(lightness);
        ZVUniStringRef first = ZVUniStringCreate("Brand"), second = ZVUniStringCreate("BrandLab");
        // A count of zero leaves the group out of the library altogether.
        if (spectralCount > 0) {
            EXPECT_TRUE(ZVCxf3AddColors(stream, first, spectral.data(), spectral.size(), nullptr, nullptr, &st));
        }
        if (labCount > 0) {
            EXPECT_TRUE(ZVCxf3AddColors(stream, second, labs.data(), labs.size(), nullptr, nullptr, &st));
        }
        const char* text = nullptr;
        const char* unused = nullptr;
        EXPECT_TRUE(ZVCxf3WriteStream(stream, &text, &unused, &st));
        const QString file = folder.filePath(name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        // The text is written to the file while the stream is still open, and nothing reads it
        // after the stream is closed.
        out.write(text);
        out.close();
        ZVCxf3CloseStream(stream, &st);
        release(spectral);
        release(labs);
        ZVUniStringRelease(first);
        ZVUniStringRelease(second);
        return file;
    }

    QTemporaryDir folder;
};

TEST_F(SpotColorPatchSetTest, LibrariesAndDropsAccumulateAndTheNameFollowsTheLastAddition)
{
    DataAnalysisModel analysis(nullptr, nullptr, nullptr, nullptr);
    WorkflowPages::instance().dataAnalysisModel = &analysis;
    SpotColorPatchSetModel model(nullptr);
    model.setTargetColorProfilePath(displayProfilePath());
    EXPECT_EQ(model.chart()->optimizeProfile(), displayProfilePath());
    QSignalSpy changed(&model, &BasePatchSetModel::sgPatchesChanged);

    // Two spectral colours and one Lab colour make three patches, so both groups of the library
    // are read.
    ASSERT_TRUE(model.loadSpotColorsFromFile(writeLibrary(QStringLiteral("first.cxf"), 2, 1)));
    EXPECT_EQ(model.patches().size(), 3);
    EXPECT_EQ(model.patchSetName(), QStringLiteral("first"));
    EXPECT_EQ(analysis.getSelectedMeasurementCondition(2), eIlluminationM2);

    ASSERT_TRUE(model.loadSpotColorsFromFile(writeLibrary(QStringLiteral("Brand.Colours.cxf"), 0, 2)));
    EXPECT_EQ(model.patches().size(), 5);
    // Only the last suffix is cut off, so a dot inside the library's name survives.
    EXPECT_EQ(model.patchSetName(), QStringLiteral("Brand.Colours"));

    std::vector<ZVColorRef> dropped = labColors({ 40, 60 });
    ASSERT_TRUE(model.addSpotColors(dropped));
    // The handles go straight after the addition, and the patches are examined only afterwards.
    release(dropped);
    EXPECT_EQ(model.patches().size(), 7);
    EXPECT_EQ(model.patchSetName(), QStringLiteral("Spot Colors"));
    // Two libraries and one drop: one signal for each addition, not one for each colour.
    EXPECT_EQ(changed.count(), 3);

    // Each patch holds the colour as it came, its Lab value and the display's RGB.
    const ZVCT::Patch& fromSpectrum = model.patches().first();
    // The pointer is reused without being reset, so it is the returned result that tells whether
    // each further colour space is there.
    ZVCT::ColorValue* value = nullptr;
    EXPECT_TRUE(fromSpectrum.targetColor(kZVColorSpaceSpectral, value) && value);
    EXPECT_TRUE(fromSpectrum.targetColor(kZVColorSpaceLab, value) && value);
    EXPECT_TRUE(fromSpectrum.targetColor(kZVColorSpaceRGB, value) && value);
    // The set shown is the chart's "Spot" group.
    EXPECT_EQ(&model.patches(), &model.chart()->spotPatches());

    model.clearPatches(true);
    EXPECT_TRUE(model.patches().isEmpty());
    // The source colours must go with the converted ones, or a later profile would have something
    // to convert again.
    EXPECT_TRUE(model.chart()->sourceSpotPatches().isEmpty());
    EXPECT_TRUE(model.patchSetName().isEmpty());
}

TEST_F(SpotColorPatchSetTest, WithoutAProfileADropAddsNothingAndALibraryFails)
{
    SpotColorPatchSetModel model(nullptr);
    QSignalSpy changed(&model, &BasePatchSetModel::sgPatchesChanged);
    std::vector<ZVColorRef> dropped = labColors({ 50 });
    // A colour that cannot be converted is left out and is no failure of the drop: the call
    // succeeds, sets the name and signals, though the set stays empty.
    EXPECT_TRUE(model.addSpotColors(dropped));
    release(dropped);
    EXPECT_TRUE(model.patches().isEmpty());
    EXPECT_EQ(model.patchSetName(), QStringLiteral("Spot Colors"));

    LogFileWatch mainLog;
    const QString library = writeLibrary(QStringLiteral("lib.cxf"), 1, 1);
    EXPECT_FALSE(model.loadSpotColorsFromFile(library));
    // The failed load also takes away the name the drop had set, and leaves it null rather than
    // merely empty.
    EXPECT_TRUE(model.patchSetName().isNull());
    // The one signal is the drop's; the failed library adds none.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(mainLog.errors().contains(QStringLiteral("Error loading patch file : %1").arg(library)));
}

// A library of the largest chart's colours is taken whole; one of a colour more is refused before any
// is converted, with the sentence of every patch-set reader, and the spot colours stay as they were.
TEST_F(SpotColorPatchSetTest, ALibraryPastTheLargestChartIsRefusedWithItsReason)
{
    SpotColorPatchSetModel model(nullptr);
    model.setTargetColorProfilePath(displayProfilePath());
    SpotColorPatchSetView view(&model, nullptr);
    ASSERT_TRUE(model.loadSpotColorsFromFile(writeLibrary(QStringLiteral("first.cxf"), 1, 1)));
    const QString largest = writeLibrary(QStringLiteral("largest.cxf"), 0, kZVCxf3LargestChartPatches);
    // One spectral colour on top of the 8,000 Lab colours, so the library is past the bound by
    // exactly one.
    const QString past = writeLibrary(QStringLiteral("past.cxf"), 1, kZVCxf3LargestChartPatches);

    EXPECT_FALSE(model.loadSpotColorsFromFile(past));
    const QString sentence = QStringLiteral(
        "The file past.cxf is not read: it holds more than 8,000 patches, the largest chart the program keeps.");
    EXPECT_EQ(model.loadRefusal(), sentence);
    // The two colours of first.cxf are still there.
    EXPECT_EQ(model.patches().size(), 2);
    ChosenFile chooser;
    FileChoiceService::setInstance(&chooser);
    chooser.answer = past;
    view.form()->_loadSpotBtn->click();
    FileChoiceService::setInstance(nullptr);
    // One entry only: the direct call above refused the same file without a box, since showing the
    // reason is the page's part.
    EXPECT_EQ(prompts.texts, QStringList { sentence });
    EXPECT_EQ(model.patches().size(), 2);

    // The two colours already held have to go first, or 2 + 8,000 would exceed the bound and the
    // largest library would be refused as well.
    model.clearPatches(true);
    ASSERT_TRUE(model.loadSpotColorsFromFile(largest));
    EXPECT_TRUE(model.loadRefusal().isEmpty());
    EXPECT_EQ(model.patches().size(), kZVCxf3LargestChartPatches);

    // Each library within the bound, their sum past it: nothing of the second is kept.
    prompts.texts.clear();
    // Two colours are fine on their own, but 8,000 + 2 gives the 8,002 of the message.
    chooser.answer = writeLibrary(QStringLiteral("two.cxf"), 0, 2);
    FileChoiceService::setInstance(&chooser);
    view.form()->_loadSpotBtn->click();
    FileChoiceService::setInstance(nullptr);
    EXPECT_EQ(prompts.texts,
        QStringList { QStringLiteral("The file two.cxf is not added: its 2 patches would take the chart to 8,002, "
                                     "past the 8,000 of the largest chart the program keeps.") });
    EXPECT_EQ(model.patches().size(), kZVCxf3LargestChartPatches);
    // The source list is checked too, so a refused addition cannot leave colours there that have
    // no patch.
    EXPECT_EQ(model.chart()->sourceSpotPatches().size(), kZVCxf3LargestChartPatches);
}

TEST_F(SpotColorPatchSetTest, ThePageTellsWhichFileGaveNoColoursAndShowsTheGridOtherwise)
{
    SpotColorPatchSetModel model(nullptr);
    model.setTargetColorProfilePath(displayProfilePath());
    SpotColorPatchSetView view(&model, nullptr);
    view.resize(459, 639);
    // Showing the page runs showEvent, which sets the remove button from the still empty model.
    view.show();
    Ui::SpotColorPatchSetForm* form = view.form();
    EXPECT_EQ(form->_spotStackWidget->currentIndex(), SpotColorPatchSetView::kDropHintPage);
    EXPECT_FALSE(form->_removeSpotBtn->isEnabled());
    QStringList shown;
    // Connected before the first drop, so a notification from the failed file would appear in the
    // list.
    QObject::connect(&view, &BasePatchSetView::sgViewPatchesChanged,
        [&shown](QString name, PatchList_t& list) { shown << QStringLiteral("%1:%2").arg(name).arg(list.size()); });

    // Any dropped file is tried as a library; the box names the file, not its folder.
    const QString notes = folder.filePath(QStringLiteral("notes.txt"));
    {
        QFile out(notes);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Readable text but no CxF, so the file opens and only its content fails.
        out.write("plain words\n");
    }
    QStringList files { notes };
    emit form->_spotDropAreaWidget->filesDropped(files);
    EXPECT_EQ(prompts.texts, QStringList { QStringLiteral("Unable to extract color(s) from file notes.txt") });
    EXPECT_EQ(prompts.titles, QStringList { QStringLiteral("Error") });
    // The wait cursor of the load has been taken back, even though the load failed.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(form->_spotStackWidget->currentIndex(), SpotColorPatchSetView::kDropHintPage);

    // The open dialog starts in the spot-colour folder and remembers the chosen file's folder.
    ChosenFile chooser;
    FileChoiceService::setInstance(&chooser);
    chooser.answer = writeLibrary(QStringLiteral("lib.cxf"), 2, 2);
    form->_loadSpotBtn->click();
    FileChoiceService::setInstance(nullptr);
    ASSERT_EQ(chooser.folders.size(), 1);
    EXPECT_TRUE(chooser.folders[0].endsWith(QStringLiteral("/SpotColors/"))) << chooser.folders[0].toStdString();
    EXPECT_EQ(chooser.captions, QStringList { QStringLiteral("Select a CxF File") });
    EXPECT_EQ(chooser.filters, QStringList { QStringLiteral("CxF Library (*.cxf )") });
    EXPECT_EQ(form->_spotStackWidget->currentIndex(), SpotColorPatchSetView::kDisplayPage);
    EXPECT_TRUE(form->_removeSpotBtn->isEnabled());
    // Two spectral and two Lab colours: the scene holds one item for each patch.
    EXPECT_EQ(form->_spotPatchView->scene()->items().size(), 4);

    // Dropped colours stay the drop's: the page reads them and leaves the list and its handles alone.
    ZVColorVec_t dropped = labColors({ 45 });
    emit form->_spotDropAreaWidget->colorsDropped(dropped);
    // The list still has its one colour after the drop, and the release below is the only one made
    // for it.
    EXPECT_EQ(dropped.size(), 1u);
    // The drop adds to the library's four patches and does not replace them.
    EXPECT_EQ(model.patches().size(), 5);
    release(dropped);

    form->_removeSpotBtn->click();
    EXPECT_EQ(form->_spotStackWidget->currentIndex(), SpotColorPatchSetView::kDropHintPage);
    EXPECT_FALSE(form->_removeSpotBtn->isEnabled());
    // The failed text file has no entry. The library gives four patches, the drop makes them five
    // under its own name, and the removal reports an empty set without a name.
    EXPECT_EQ(shown, (QStringList { QStringLiteral("lib:4"), QStringLiteral("Spot Colors:5"), QStringLiteral(":0") }));
}

} // namespace
