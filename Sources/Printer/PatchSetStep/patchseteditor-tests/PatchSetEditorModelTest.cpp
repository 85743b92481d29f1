// The patch-set editor model on real files, the real readers and writers and the colour engine.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "CxfWrapper.h"
#include "KaleonString.h"
#include "PatchSetEditorModel.h"
#include "PatchSetEditorTestSupport.h"
#include "WorkflowModel.h"

using namespace ChartWrapperTest;
using namespace PatchSetEditorTest;

namespace {

// Drives the editor's model without its page: patches go in directly or from files, and the tests
// read back the patch list, the title, the log, the refusal text and the signals. Files are
// produced by the real writers in a temporary folder, so a load is checked against what a save or
// serializer wrote. The colour space lives in two places, the static WorkflowModel and the model's
// own chart, and a test sets both before it loads or saves. Static state is put back after each
// test, since it would otherwise carry over into the next one.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// One row of three CMYK patches. The third, 20 0 0 5, differs from the others in its first and
// last ink, so a reader that drops or shifts a channel shows up when that patch is compared.
const QByteArray kPortavelLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<root colorSpace="CMYK" targetName="Small layout" CreationDate="2020-01-01">
    <basePageDescription topMargin="7.5" leftMargin="8" bottomMargin="9" rightMargin="9" preferredUnits="inches"
        Orientation="portrait" Width="210" Height="297"/>
    <patchSpec patchHeight="8" patchWidth="10" intendedInstrument="Vistrel Railvo"/>
    <pages>
        <targetPage totalPatches="3" Priority="Row" Rows="1" Columns="3" index="1">
            <patchSpec colorSpace="CMYK" Patch_ID="1" deviceValues="0 0 0 0"/>
            <patchSpec colorSpace="CMYK" Patch_ID="2" deviceValues="10 0 0 0"/>
            <patchSpec colorSpace="CMYK" Patch_ID="3" deviceValues="20 0 0 5"/>
        </targetPage>
    </pages>
</root>
)";

class PatchSetEditorModelTest : public ::testing::Test {
protected:
    // Both settings are static and outlive the fixture. The picker one test installs captures a
    // local counter by reference, so it has to be taken out before a later test could call it.
    void TearDown() override
    {
        WorkflowModel::resetForTests();
        CxfWrapper::setGroupPickerStep(nullptr);
    }
    // The same space goes to the workflow and to the chart, so the two agree when a test begins.
    // Here 0 is RGB, 1 is CMYK and 3 is CMYK with two extra inks.
    void start(int colorSpace)
    {
        WorkflowModel::setCurrentWorkflowType(26, colorSpace);
        model.testChartInfo().setColorSpace(colorSpace);
    }
    // A CxF3 patch set of count patches of the colour space, as the editor saves it.
    QString patchSetFile(const QString& name, int count, int colorSpace)
    {
        TestChartInfo chart;
        fillChart(chart, count, colorSpace);
        chart.setPatches(chart.patchGroup(QStringLiteral("Core")), QStringLiteral("Core"));
        files.write(name, CxfWrapper::getInstance()->serializeTestChartInfoToCxf(chart, 1).toUtf8());
        return files.path(name);
    }

    Files files;
    // Declared before the model, so the prompt service is in place when the model is built and is
    // removed only after the model is gone.
    EditorPrompts prompts;
    PatchSetEditorModel model { nullptr };
};

TEST_F(PatchSetEditorModelTest, ImportsAnnounceAnotherColourSpaceBeforeTheChartIsReplaced)
{
    start(0);
    model.patches() = devicePatches(2, 0);
    // Both signals write to one list, because their order is the point: two separate spies would
    // give the counts but not which signal came first.
    QStringList order;
    QObject::connect(&model, &PatchSetEditorModel::sgColorSpaceChanged,
        [&](int space) { order << QStringLiteral("space %1 with %2").arg(space).arg(model.patches().size()); });
    QObject::connect(&model, &PatchSetEditorModel::sgUpdateView,
        [&] { order << QStringLiteral("view with %1").arg(model.patches().size()); });
    QSignalSpy animate(&model, &PatchSetEditorModel::sgAnimateUpdate);

    // Any suffix but txt, cxf and xml is a CxF3 patch set, in any letter case or none.
    const QString cmyk = patchSetFile(QStringLiteral("Press.pxf"), 6, 1);
    ASSERT_TRUE(model.loadPatchSetFile(cmyk, QString()));
    // At the first signal the two RGB patches are still in the model, so the entry ends in 2. The
    // view signal comes after the replacement and sees the six CMYK patches.
    EXPECT_EQ(order, (QStringList { "space 1 with 2", "view with 6" }));
    EXPECT_EQ(model.title(), QStringLiteral("Press"));
    EXPECT_EQ(model.testChartInfo().colorSpace(), 1);
    EXPECT_EQ(animate.count(), 1);

    order.clear();
    // No page follows the announcement in this test, so the workflow is moved to CMYK by hand. The
    // two copies below then match the current space and only the view signal is expected.
    WorkflowModel::setCurrentWorkflowType(26, 1);
    QFile::copy(cmyk, files.path(QStringLiteral("same.made-up")));
    QFile::copy(cmyk, files.path(QStringLiteral("NoSuffix")));
    ASSERT_TRUE(model.loadPatchSetFile(files.path(QStringLiteral("same.made-up")), QString()));
    ASSERT_TRUE(model.loadPatchSetFile(files.path(QStringLiteral("NoSuffix")), QString()));
    EXPECT_EQ(order, (QStringList { "view with 6", "view with 6" }));
    EXPECT_EQ(model.title(), QStringLiteral("NoSuffix"));

    // Not CxF3, or no file: nothing changes.
    order.clear();
    MainLogLines log;
    // The suffix leads to the CxF3 reader, which fails on the content. The next load fails
    // earlier, as there is no file, and logs the path.
    EXPECT_FALSE(model.loadPatchSetFile(files.write(QStringLiteral("junk.pxf"), "no patch set"), QString()));
    const QString missing = files.path(QStringLiteral("missing.pxf"));
    EXPECT_FALSE(model.loadPatchSetFile(missing, QString()));
    EXPECT_TRUE(log.contains(QStringLiteral("Unable to load file: ") + missing));
    EXPECT_TRUE(order.isEmpty());
    // Six patches and the title NoSuffix come from the last load that succeeded.
    EXPECT_EQ(model.patches().size(), 6);
    EXPECT_EQ(model.title(), QStringLiteral("NoSuffix"));

    // The older product's XML brings its own colour space.
    start(0);
    order.clear();
    ASSERT_TRUE(model.loadPatchSetFile(files.write(QStringLiteral("layout.XML"), kPortavelLayout), QString()));
    // The workflow was put back to RGB while the six CMYK patches stayed, so the layout's CMYK
    // counts as another space and is announced with 6 still in the list. The capital XML suffix is
    // recognised too.
    EXPECT_EQ(order, (QStringList { "space 1 with 6", "view with 3" }));
    EXPECT_EQ(targetOf(model.patches().at(2)), (QVector<double> { 20, 0, 0, 5 }));
    // The root element is never closed, so parsing reaches the end of the text too early. The
    // three patches of the good layout stay.
    EXPECT_FALSE(model.loadPatchSetFile(files.write(QStringLiteral("bad.xml"), "<root>"), QString()));
    EXPECT_TRUE(log.contains(QStringLiteral("Error reading Portavel XML file")));
    // The page's box says the reader's reason.
    EXPECT_EQ(model.loadRefusal().toStdString(),
        "The file bad.xml is not read: it is not well-formed XML (line 1: Premature end of document).");
    EXPECT_EQ(model.patches().size(), 3);
}

TEST_F(PatchSetEditorModelTest, SavesByTheFilterAndReadsTextFilesByTheFilter)
{
    start(1);
    model.patches() = devicePatches(8, 1);
    // A row count other than zero is set first, so the zero after the save shows that saving
    // resets the layout.
    model.testChartInfo().setNumberPatchRows(4);
    MainLogLines log;

    ASSERT_TRUE(model.savePatchSet(files.path(QStringLiteral("My set.cxf")), QStringLiteral("Cxf files (*.cxf)")));
    EXPECT_EQ(model.title(), QStringLiteral("My set"));
    EXPECT_EQ(model.testChartInfo().numberPatchRows(), 0);
    TestChartInfo back;
    // Read into a fresh chart, so the patches and the zero rows and columns can only come from the
    // file.
    ASSERT_TRUE(CxfWrapper::getInstance()->deSerializePatchSetFromCxf(
        QString::fromUtf8(Files::read(files.path(QStringLiteral("My set.cxf")))), back, 26, 6));
    EXPECT_EQ(targetsOf(back.patches()), targetsOf(model.patches()));
    EXPECT_EQ(back.numberPatchRows(), 0);
    EXPECT_EQ(back.numberPatchColumns(), 0);

    const QString cgats = files.path(QStringLiteral("Set.TXT"));
    ASSERT_TRUE(model.savePatchSet(cgats, QStringLiteral("Velquor CGATS(*.txt)")));
    const QString tdt = files.path(QStringLiteral("tdt.txt"));
    ASSERT_TRUE(model.savePatchSet(tdt, QStringLiteral("Tab Delimited Text files (TDT) (*.txt)")));
    // One line for each of the three saves so far: CxF, CGATS and tab-delimited.
    EXPECT_EQ(log.count(QStringLiteral("Saved Patch Set: ")), 3);
    // The tab-delimited text holds the device values of every patch.
    EXPECT_EQ(Files::read(tdt).count('\n'), 8);
    // Both files hold the same patches under the same suffix, apart from letter case, so different
    // bytes mean the filter chose the writer.
    EXPECT_NE(Files::read(cgats), Files::read(tdt));

    // The suffix TXT is CGATS when dropped, tab-delimited when chosen with that filter.
    const QList<QVector<double>> saved = targetsOf(model.patches());
    // Each pair is a file and the filter given to the load. The CGATS file gets an empty filter,
    // which is how a drop without a chosen kind arrives.
    for (const auto& c : { std::make_pair(cgats, QString()),
             std::make_pair(tdt, QStringLiteral("Tab Delimited Text files (TDT) (*.txt)")) }) {
        SCOPED_TRACE(c.first.toStdString());
        // Emptied first, so patches equal to the saved ones must have been read from the file.
        model.patches().clear();
        QSignalSpy views(&model, &PatchSetEditorModel::sgUpdateView);
        ASSERT_TRUE(model.loadPatchSetFile(c.first, c.second));
        EXPECT_EQ(targetsOf(model.patches()), saved);
        EXPECT_EQ(views.count(), 1);
    }
    // The tab-delimited reader refuses a CGATS file, and the patches stay.
    EXPECT_FALSE(model.loadPatchSetFile(files.write(QStringLiteral("words.txt"), "a\tb\nc\n"),
        QStringLiteral("Tab Delimited Text files (TDT) (*.txt)")));
    // The refused text holds words, two fields in one row and one in the next. The list is still
    // that of the last good load.
    EXPECT_EQ(targetsOf(model.patches()), saved);

    // Failures of the save.
    EXPECT_FALSE(model.savePatchSet(QString(), QStringLiteral("Cxf files (*.cxf)")));
    EXPECT_TRUE(log.contains(QStringLiteral("Empty patch set path")));
    const QString nowhere = files.path(QStringLiteral("missing/set.txt"));
    // The folder named missing was never created, so the file cannot be opened. The text and the
    // CxF3 formats report this with different log lines.
    EXPECT_FALSE(model.savePatchSet(nowhere, QStringLiteral("Velquor CGATS(*.txt)")));
    EXPECT_TRUE(log.contains(QStringLiteral("Could not save Patch Set: ") + nowhere));
    const QString nowherePxf = files.path(QStringLiteral("missing/set.pxf"));
    EXPECT_FALSE(model.savePatchSet(nowherePxf, QStringLiteral("Patch set files (*.pxf)")));
    EXPECT_TRUE(log.contains(QStringLiteral("Could not save file, error opening file. filename: ") + nowherePxf));
}

TEST_F(PatchSetEditorModelTest, ACgatsFileWithLoneCarriageReturnsIsReadFromOneCopy)
{
    start(1);
    model.patches() = devicePatches(5, 1);
    const QString file = files.path(QStringLiteral("cg.txt"));
    ASSERT_TRUE(model.savePatchSet(file, QStringLiteral("Velquor CGATS(*.txt)")));
    QByteArray text = Files::read(file);
    // No line feed is left in the bytes, so a reader that splits on line feeds alone would see one
    // long line. Getting five patches back shows that the carriage returns were taken as line
    // ends.
    text.replace('\n', '\r');
    const QString mac = files.write(QStringLiteral("Mac.txt"), text);
    model.patches().clear();
    ASSERT_TRUE(model.loadPatchSetFile(mac, QString()));
    EXPECT_EQ(model.patches().size(), 5);
    // The title comes from the file that was asked for, not from any working copy made while
    // reading.
    EXPECT_EQ(model.title(), QStringLiteral("Mac"));
}

TEST_F(PatchSetEditorModelTest, ColourFilesAskOnlyForSeveralGroupsAndProfilesKeepTheirExtension)
{
    start(1);
    int asked = 0;
    // Stands in for the group dialog: it counts the questions, picks the last group through the
    // reference and returns true to accept.
    CxfWrapper::setGroupPickerStep([&](const QString&, const QString&, const QStringList& items, int& chosen) {
        ++asked;
        chosen = items.size() - 1;
        return true;
    });
    // A patch set is a colour file of one group.
    const QString set = patchSetFile(QStringLiteral("set.pxf"), 4, 1);
    // The same bytes under the suffix cxf take the colour-file import instead of the patch-set
    // one.
    QFile::copy(set, files.path(QStringLiteral("one.cxf")));
    // A marker title, because a colour file must not rename the patch set.
    model.testChartInfo().setTitleString(QStringLiteral("Kept"));
    ASSERT_TRUE(model.loadPatchSetFile(files.path(QStringLiteral("one.cxf")), QString()));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(model.patches().size(), 4);
    EXPECT_EQ(model.title(), QStringLiteral("Kept"));
    // With the workflow on RGB, the CMYK colour file does not fit and the import returns false.
    WorkflowModel::setCurrentWorkflowType(26, 0);
    EXPECT_FALSE(model.importCxfPatches(files.path(QStringLiteral("one.cxf"))));
    // Null means the stack of override cursors is empty, so the failing path has left no wait
    // cursor behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(model.patches().size(), 4);

    WorkflowModel::setCurrentWorkflowType(26, 1);
    TestChartInfo chart;
    fillChart(chart, 9);
    const QString profile = files.profileWith(
        QStringLiteral("Press.icc"), CxfWrapper::getInstance()->serializeTestChartInfoToCxf(chart, 1).toUtf8());
    QSignalSpy animate(&model, &PatchSetEditorModel::sgAnimateUpdate);
    ASSERT_TRUE(model.loadProfilePatchSet(profile));
    // A patch-set file would give Press; a profile keeps its suffix in the title.
    EXPECT_EQ(model.title(), QStringLiteral("Press.icc"));
    EXPECT_EQ(model.patches().size(), 9);
    EXPECT_EQ(animate.count(), 1);
    // The plain profile has not been given a patch set by profileWith, so the load fails and the
    // nine patches stay.
    EXPECT_FALSE(model.loadProfilePatchSet(kCmykProfile));
    EXPECT_EQ(model.patches().size(), 9);
}

TEST_F(PatchSetEditorModelTest, OnlyExtraInkSpacesRebuildThePreviewProfile)
{
    start(1);
    model.patches() = devicePatches(3, 1);
    // A static call, so the answer follows the workflow's colour space and not a particular model.
    EXPECT_FALSE(PatchSetEditorModel::isCmykPlusN());
    model.updateDisplayColors();
    EXPECT_TRUE(prompts.boxes.isEmpty());

    start(3);
    EXPECT_TRUE(PatchSetEditorModel::isCmykPlusN());
    const QList<ZVCT::Patch> preview = model.plusNPreviewPatches(2);
    // For two extra inks the preview has seven patches, and the one at index 6 carries the Lab
    // values of ink 2.
    ASSERT_EQ(preview.size(), 7);
    EXPECT_EQ(targetOf(preview.at(1)), (QVector<double> { 60, -57, -36 }));
    EXPECT_EQ(targetOf(preview.at(6)), model.plusNColor(2).lab.coordinates());
    model.patches() = devicePatches(3, 3);
    EXPECT_TRUE(model.createPlusNPreviewProfile().isEmpty());
    model.updateDisplayColors();
    EXPECT_TRUE(prompts.boxes.isEmpty());

    // An ink changed in the model is the ink of the preview.
    PlusNColor ink = model.plusNColor(1);
    ink.lab = ZVCT::LabColorValue(40, 60, 10, ZVIlluminantType(1), ZVObserverType(0));
    // The variable is a local copy, so the new Lab values reach the model only through this call.
    model.setPlusNColor(1, ink);
    EXPECT_EQ(targetOf(model.plusNColorPatch(1)), (QVector<double> { 40, 60, 10 }));
    model.removePlusNColor(1);
    EXPECT_TRUE(model.isDefaultPlusNColor(1));
    // Ink 5 lies beyond the two of this space, and asking for it gives an empty name.
    EXPECT_TRUE(model.plusNColor(5).name().isEmpty());
}

} // namespace
