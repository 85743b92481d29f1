/*
 * Drives PatchViewerWidget with hand-built patches, stored settings and user-like selections, then
 * reads the result back from its labels, combo boxes and plot. A fixture gives each test fresh
 * settings, a fixed workflow and a lighting model over its own chart. Tests that need ink names or
 * a paper patch put them into that chart before they create a viewer. Most widgets are found by
 * object name, so renaming one in the form breaks the lookups here. Expected Lab and density
 * numbers for spectra are computed with the same conversion classes and compared as formatted
 * text, not typed in as constants.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTest>

#include <qwt_scale_div.h>

#include <memory>

#include "ChromaticityWidget.h"
#include "CmykColorValue.h"
#include "DensityColorValue.h"
#include "Kaleon/KLColor.h"
#include "LabColorValue.h"
#include "LightingParametersModel.h"
#include "MeasuredColorValue.h"
#include "OptionNameTables.h"
#include "Patch.h"
#include "PatchViewerWidget.h"
#include "PlusNColor.h"
#include "QtTestApplication.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"
#include "SpectralCurvePlot.h"
#include "TestChartInfo.h"
#include "Utilities.h"
#include "VelquorSettings.h"
#include "WorkflowModel.h"
#include "XYZColorValue.h"

using namespace ZVCT;

namespace {

// Initialised at namespace scope, so it runs before any test body. Qt widgets cannot be
// constructed without a QApplication.
const auto* const environment = addQtApplication<QApplication>("PatchViewer_tests");

// Builds a step spectrum: the first third of the samples is low, the rest high. The division is
// integral, so 36 samples give indices 0 to 11 low and 12 to 35 high, while 31 samples give 10 low
// and 21 high.
QVector<double> reflectance(double low, double high, int count = 36)
{
    QVector<double> samples;
    for (int i = 0; i < count; ++i)
        samples << (i < count / 3 ? low : high);
    return samples;
}

// Wraps one colour value in a measurement for one condition. Callers pass a freshly allocated
// value and keep no pointer to it; the result goes straight on to a patch.
MeasuredColorValue* measuredWith(eIlluminationMode mode, ColorValue* value)
{
    auto* measured = new MeasuredColorValue();
    measured->setMeasurementCondition(mode);
    measured->addColorValue(value);
    return measured;
}

// The range takes its count from the vector, so a 31-value vector yields a consistent 31-value
// spectrum and not a truncated 36-value one.
SpectralColorValue* spectrum(const QVector<double>& samples)
{
    return new SpectralColorValue(samples, SpectralRange(samples.size(), 380, 10), eCalibrationStandardZVGA);
}

// A patch of a CMYK chart measured in the given conditions with a spectrum.
Patch spectralPatch(const QList<eIlluminationMode>& modes, const QVector<double>& samples)
{
    Patch patch;
    patch.location().sampleId = 7;
    patch.location().sampleName = QStringLiteral("C50");
    patch.addTargetColor(new CmykColorValue(QVector<double> { 50, 0, 0, 0 }));
    // Each condition gets its own spectrum object built from the same samples. All conditions of
    // such a patch therefore have equal values, which lets a test check M0 and M2 labels against
    // one computed colour.
    for (eIlluminationMode mode : modes)
        patch.addMeasuredColor(measuredWith(mode, spectrum(samples)));
    return patch;
}

// A patch with no ink in any channel, which the viewer can pick as the chart's paper. It is
// measured in M2 alone, and the density test depends on the lack of an M0 measurement.
Patch paperPatch()
{
    Patch patch;
    patch.addTargetColor(new CmykColorValue(QVector<double> { 0, 0, 0, 0 }));
    patch.addMeasuredColor(measuredWith(eIlluminationM2, spectrum(reflectance(0.85, 0.9))));
    return patch;
}

// Creates the directory on demand; mkpath also succeeds when it already exists. Its result is not
// checked here, so a failure shows up when the caller saves the file.
QString artifactPath(const char* name)
{
    QDir().mkpath(QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts"));
    return QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts/") + QLatin1String(name);
}

// Google Test constructs a new fixture for every test, so the chart and model are not carried
// over. Settings and the workflow type live outside the fixture and have to be set again in SetUp.
class PatchViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VelquorSettings::resetForTests();
        // The workflow type is static state and one test changes it to 18, so it is put back here
        // before every test.
        WorkflowModel::setCurrentWorkflowType(6, 1);
        model = std::make_unique<LightingParametersModel>(nullptr, &chart, nullptr);
    }
    void TearDown() override { VelquorSettings::resetForTests(); }

    // Call this after settings and chart are prepared, since the viewer picks up the stored
    // density standard during construction. Viewers made in one test share the same model, and the
    // fixed size gives the layout a known start.
    std::unique_ptr<PatchViewerWidget> makeViewer()
    {
        auto viewer = std::make_unique<PatchViewerWidget>(nullptr, model.get(), 0);
        viewer->resize(387, 1046);
        return viewer;
    }
    // The search covers the whole widget tree below the viewer. A missing name records a failure
    // without stopping the test and returns null, which text() and shown() handle.
    template <typename T> static T* child(const PatchViewerWidget& viewer, const char* name)
    {
        T* found = viewer.findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // A missing label also yields an empty string, but child() has then already recorded a
    // failure, so a test that expects empty text cannot pass by accident.
    static QString text(const PatchViewerWidget& viewer, const char* name)
    {
        QLabel* label = child<QLabel>(viewer, name);
        return label ? label->text() : QString();
    }
    // Uses isHidden() and not isVisible(), so it reports the widget's own state. A child that was
    // not hidden itself still counts as shown while its parent is collapsed.
    static bool shown(const PatchViewerWidget& viewer, const char* name)
    {
        QWidget* widget = child<QWidget>(viewer, name);
        return widget && !widget->isHidden();
    }
    // As the user does: a key step onto the entry, which emits activated.
    static void choose(QComboBox* box, int index)
    {
        ASSERT_TRUE(box->isEnabled());
        // setCurrentIndex() does not emit activated, so the box is first parked on a neighbour and
        // the key makes the last step. Index 4 is reached from 3 with Down, index 0 from 1 with
        // Up. The box needs at least two entries.
        box->setCurrentIndex(index > 0 ? index - 1 : 1);
        QTest::keyClick(box, index > 0 ? Qt::Key_Down : Qt::Key_Up);
        // A fatal assertion leaves just this helper; the calling test carries on with its next
        // line.
        ASSERT_EQ(box->currentIndex(), index);
    }

    // Must stay declared before the model, which holds a pointer to it. Members are destroyed in
    // reverse order, so the model goes first.
    TestChartInfo chart;
    std::unique_ptr<LightingParametersModel> model;
};

} // namespace

TEST_F(PatchViewerTest, DensityStandardComesFromTheStoredName)
{
    const struct {
        const char* stored;
        // Serves both as the expected standard and as the expected combo index. An unknown name
        // and no stored name both fall back to 0.
        int key;
    } cases[] = { { "Status A", 3 }, { "Type 2", 6 }, { "no such standard", 0 }, { nullptr, 0 } };
    for (const auto& entry : cases) {
        // Without this reset the name stored by the previous case would still be there in the last
        // case, which stores nothing.
        VelquorSettings::resetForTests();
        if (entry.stored)
            VelquorSettings::instance()->setSelectedDensityType(QLatin1String(entry.stored));
        auto viewer = makeViewer();
        EXPECT_EQ(viewer->densityStandard(), entry.key) << (entry.stored ? entry.stored : "(none)");
        const QComboBox* box = viewer->form()._cbDensityStandards;
        EXPECT_EQ(box->currentIndex(), entry.key);
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        EXPECT_EQ(items, densityStatusNames().values());
    }
}

TEST_F(PatchViewerTest, ConstructionFillsTheSelectorsAndNamesThePanel)
{
    auto viewer = makeViewer();
    EXPECT_EQ(viewer->objectName(), QStringLiteral("_patchViewerWidget"));
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Form"));
    // This is the key held in the item data, not the combo index: the first entry, D50, has index
    // 0 and key 1.
    EXPECT_EQ(viewer->illuminant(), 1);
    EXPECT_EQ(viewer->observer(), 0);
    EXPECT_DOUBLE_EQ(viewer->spectralMaximum(), 1.0);
    const QComboBox* illuminants = viewer->form()._cbCieIlluminants;
    ASSERT_EQ(illuminants->count(), 12);
    EXPECT_EQ(illuminants->itemText(0), QStringLiteral("CIE Illuminant D50"));
    EXPECT_EQ(illuminants->itemData(0).toInt(), 1);
    QList<int> keys;
    for (int i = 0; i < illuminants->count(); ++i)
        keys << illuminants->itemData(i).toInt();
    // The keys have gaps, so an index must be translated through the item data. Index 2, for
    // example, stands for key 7.
    EXPECT_EQ(keys, (QList<int> { 1, 3, 7, 10, 11, 12, 13, 14, 15, 16, 17, 18 }));
    EXPECT_EQ(text(*viewer, "_sampleLabel"), QStringLiteral("ID:         Name:"));
    EXPECT_EQ(text(*viewer, "_labelM1VISUAL_val"), QStringLiteral("0.00"));
    EXPECT_EQ(text(*viewer, "label_23"), QStringLiteral("M1"));
    EXPECT_EQ(viewer->form()._cbCieObservers->itemText(1), QStringLiteral("10\u00b0 "));
    for (const char* toggle : { "_targetButton", "_sampleVisualizationButton", "_reflectanceButton", "_cieLabButton",
             "_cieXYZButton", "_densityButton" })
        EXPECT_TRUE(child<QPushButton>(*viewer, toggle)->isChecked()) << toggle;

    // A density standard is stored even without a patch.
    choose(viewer->form()._cbDensityStandards, 4);
    EXPECT_EQ(viewer->densityStandard(), 4);
    EXPECT_EQ(VelquorSettings::instance()->selectedDensityType(), QStringLiteral("Status M"));

    // Illuminant A, the 10 degree observer and back, on a patch with a spectrum.
    viewer->setPatch(spectralPatch({ eIlluminationM2 }, reflectance(0.1, 0.8)));
    // Read before the illuminant changes, and checked below just for being filled.
    const QString d50Lightness = text(*viewer, "_labelM2L_val");
    choose(viewer->form()._cbCieIlluminants, 2);
    EXPECT_EQ(viewer->illuminant(), 7);
    // Computed from an identical spectrum outside the viewer. The b value is compared after the
    // switch to A, which shows that the labels were recalculated and not only the selector moved.
    LabColorValue underA;
    ASSERT_TRUE(SpectralColorValue(reflectance(0.1, 0.8), SpectralRange(36, 380, 10), eCalibrationStandardZVGA)
                    .convertTo(underA, kZVIlluminantA, kZVObserver2Degree));
    EXPECT_EQ(text(*viewer, "_labelM2b_val"), QString::number(underA.b(), 'f', 2)) << "the values are refreshed";
    EXPECT_FALSE(d50Lightness.isEmpty());
    choose(viewer->form()._cbCieObservers, 1);
    EXPECT_EQ(viewer->observer(), 1);
    choose(viewer->form()._cbCieObservers, 0);
    EXPECT_EQ(viewer->observer(), 0);
}

TEST_F(PatchViewerTest, AnUnmeasuredPatchShowsItsTargetAndIdentityOnly)
{
    auto viewer = makeViewer();
    viewer->show();
    Patch patch;
    // Row and column are zero-based and shown plus one, while the page is shown as it is: 0, 4 and
    // 1 become "Row: 1", "Column: 5" and "Page:1".
    patch.location().row = 0;
    patch.location().column = 4;
    patch.location().page = 1;
    patch.addTargetColor(new RgbColorValue(255, 128, 0));
    viewer->setPatch(patch);

    for (const char* hidden : { "_sampleVisualizationButton", "_reflectanceButton", "_cieLabButton", "_cieXYZButton",
             "_densityButton", "_widgetLabM0", "_widgetXxzM1", "_widgetVisualSampleM2", "_widgetDensityM0" })
        EXPECT_FALSE(shown(*viewer, hidden)) << hidden;
    EXPECT_TRUE(shown(*viewer, "_targetButton"));
    EXPECT_TRUE(shown(*viewer, "_targetWidget"));
    EXPECT_EQ(child<QPushButton>(*viewer, "_targetButton")->text(), QStringLiteral("RGB"));
    const char* const captions[] = { "_label1Color", "_label2Color", "_label3Color", "_label4Color" };
    const char* const values[] = { "_label1Color_val", "_label2Color_val", "_label3Color_val", "_label4Color_val" };
    // Three channels leave the fourth caption and value blank, so the loop runs one slot past the
    // RGB values.
    const char* const wantCaptions[] = { "R:", "G:", "B:", "" };
    const char* const wantValues[] = { "255.00", "128.00", "0.00", "" };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(text(*viewer, captions[i]), QLatin1String(wantCaptions[i]));
        EXPECT_EQ(text(*viewer, values[i]), QLatin1String(wantValues[i]));
    }
    EXPECT_EQ(text(*viewer, "_sampleLabel"), QStringLiteral("ID: N/A    Name: N/A"));
    EXPECT_EQ(text(*viewer, "_locationLabel"), QStringLiteral("Row: 1    Column: 5    Page:1"));
    // Illuminant and observer need a spectrum to recalculate from, so both selectors are disabled
    // here.
    EXPECT_FALSE(viewer->form()._cbCieIlluminants->isEnabled());
    EXPECT_FALSE(viewer->form()._cbCieObservers->isEnabled());
    EXPECT_EQ(viewer->form()._cbCieIlluminants->currentIndex(), 0);
    EXPECT_TRUE(viewer->form()._spectralCurvePlot->curves().isEmpty());
    EXPECT_TRUE(viewer->shownConditions().isEmpty());
    EXPECT_FALSE(viewer->form()._checkBoxMinusPaper->isEnabled()) << "the chart has no paper patch";

    // In the measure-chart workflow the target is never offered.
    WorkflowModel::setCurrentWorkflowType(18, 1);
    // The viewer already exists when the workflow changes, so the new type has to be taken into
    // account when a patch is set, even if it is the same patch again.
    viewer->setPatch(patch);
    EXPECT_FALSE(shown(*viewer, "_targetButton"));
    EXPECT_FALSE(shown(*viewer, "_lineTarget"));
}

TEST_F(PatchViewerTest, ExtraInksNameTheirCaptions)
{
    // Ink 1 names the fifth channel and ink 2 the sixth, after the four process inks. With an
    // empty name the caption falls back to the channel number. The second case uses the same
    // chart, so it also shows that "Orange" and "Green" do not linger.
    const struct {
        const char* first;
        const char* second;
        const char* caption5;
        const char* caption6;
    } cases[] = { { "Orange", "Green", "Orange:", "Green:" }, { "", "", "5:", "6:" } };
    for (const auto& entry : cases) {
        // The call runs in both cases; the second operand merely accepts a false result when the
        // name is empty.
        ASSERT_TRUE(chart.setPlusNColor(1, PlusNColor(1, QLatin1String(entry.first), 60, 40, 70)) || !*entry.first);
        ASSERT_TRUE(chart.setPlusNColor(2, PlusNColor(2, QLatin1String(entry.second), 60, -50, 30)) || !*entry.second);
        auto viewer = makeViewer();
        Patch patch;
        const double inks[6] = { 10, 20, 30, 40, 50, 60 };
        _ZVColor* colour = ZVColorCreate(inks, 6, kZVColorSpace6Color, nullptr, nullptr);
        patch.addTargetColor(ColorValue::colorValueFactory(colour));
        // Balances the create call above. The patch holds the ColorValue made by the factory, and
        // the test gives up its own colour before the viewer reads the patch.
        ZVColorRelease(colour);
        viewer->setPatch(patch);
        EXPECT_EQ(child<QPushButton>(*viewer, "_targetButton")->text(), QStringLiteral("6 Color"));
        EXPECT_EQ(text(*viewer, "_label5Color"), QLatin1String(entry.caption5));
        EXPECT_EQ(text(*viewer, "_label6Color"), QLatin1String(entry.caption6));
        EXPECT_EQ(text(*viewer, "_label7Color"), QString());
        EXPECT_EQ(text(*viewer, "_label6Color_val"), QStringLiteral("60.00"));
        EXPECT_EQ(text(*viewer, "_label7Color_val"), QString());
    }
}

TEST_F(PatchViewerTest, SpectraFillEveryQuantityAndRaiseThePlot)
{
    auto viewer = makeViewer();
    viewer->show();
    QVector<double> samples = reflectance(0.1, 0.8);
    // One value below zero and one above 1.0 exercise both ends of the plot: the curve's lower
    // limit and the growth of its axis.
    samples[3] = -0.05;
    samples[30] = 1.2;
    viewer->setPatch(spectralPatch({ eIlluminationM0, eIlluminationM2 }, samples));

    EXPECT_EQ(viewer->shownConditions(), (IlluminationModeList { eIlluminationM0, eIlluminationM2 }));
    EXPECT_TRUE(shown(*viewer, "_widgetLabM0"));
    EXPECT_FALSE(shown(*viewer, "_widgetLabM1"));
    EXPECT_TRUE(shown(*viewer, "_widgetDensityM2"));
    EXPECT_TRUE(viewer->form()._cbCieIlluminants->isEnabled());
    EXPECT_EQ(text(*viewer, "_sampleLabel"), QStringLiteral("ID: 7    Name: C50"));

    // Uses D50 and the 2 degree observer because a new viewer starts with them. One result is
    // enough for M0 and M2, as both hold the same samples.
    LabColorValue lab;
    ASSERT_TRUE(SpectralColorValue(samples, SpectralRange(36, 380, 10), eCalibrationStandardZVGA)
                    .convertTo(lab, kZVIlluminantD50, kZVObserver2Degree));
    EXPECT_EQ(text(*viewer, "_labelM0L_val"), QString::number(lab.L(), 'f', 2));
    EXPECT_EQ(text(*viewer, "_labelM2b_val"), QString::number(lab.b(), 'f', 2));
    XYZColorValue xyz;
    // The expected XYZ is derived from the Lab value, not directly from the spectrum, and compared
    // with three decimals where Lab has two.
    ASSERT_TRUE(lab.convertTo(xyz));
    EXPECT_EQ(text(*viewer, "_labelM0Y_val"), QString::number(xyz.coordinates()[1], 'f', 3));
    EXPECT_TRUE(
        child<QLabel>(*viewer, "_visualLabelM0")->styleSheet().startsWith(QStringLiteral("background-color: rgb( ")));
    EXPECT_GE(viewer->form()._chromaticityWidget->whitePointX, 0.0) << "the first condition's point is marked";

    // Lab and LCh.
    choose(viewer->form()._cbLabLch, 1);
    EXPECT_EQ(text(*viewer, "_labelM0a"), QStringLiteral("c:"));
    EXPECT_EQ(text(*viewer, "_labelM0b"), QStringLiteral("h:"));
    choose(viewer->form()._cbLabLch, 0);
    EXPECT_EQ(text(*viewer, "_labelM0a"), QStringLiteral("a:"));
    EXPECT_EQ(text(*viewer, "_labelM0a_val"), QString::number(lab.a(), 'f', 2));

    // The curves: negative values at 0; the axis keeps its height for later patches, and a
    // 31-value spectrum draws nothing.
    const SpectralCurvePlot* plot = viewer->form()._spectralCurvePlot;
    // Fatal on purpose: first() below must not be called on an empty list.
    ASSERT_EQ(plot->curves().size(), 2);
    EXPECT_DOUBLE_EQ(plot->curves().first()->sample(3).y(), 0.0);
    // The maximum starts at 1.0 and is raised by the sample of 1.2. It does not fall again: the
    // later patches peak at 0.5 and the axis still ends at 1.2.
    EXPECT_DOUBLE_EQ(viewer->spectralMaximum(), 1.2);
    EXPECT_DOUBLE_EQ(plot->axisScaleDiv(QwtPlot::yLeft).upperBound(), 1.2);
    // Runs the event loop briefly so that pending layout and paint events are handled before the
    // picture is taken.
    QTest::qWait(20);
    EXPECT_TRUE(viewer->grab().save(artifactPath("patch-viewer-spectral.png")));

    viewer->setPatch(spectralPatch({ eIlluminationM1 }, reflectance(0.1, 0.5, 31)));
    EXPECT_TRUE(plot->curves().isEmpty());
    EXPECT_DOUBLE_EQ(viewer->spectralMaximum(), 1.2);
    viewer->setPatch(spectralPatch({ eIlluminationM1 }, reflectance(0.1, 0.5)));
    EXPECT_EQ(plot->curves().size(), 1);
    EXPECT_DOUBLE_EQ(plot->axisScaleDiv(QwtPlot::yLeft).upperBound(), 1.2);
}

TEST_F(PatchViewerTest, LabOnlyAndXyzOnlyPatches)
{
    auto viewer = makeViewer();
    viewer->show();
    Patch labOnly;
    labOnly.addMeasuredColor(
        measuredWith(eIlluminationM2, new LabColorValue(52.5, -10.25, 30.125, kZVIlluminantD50, kZVObserver2Degree)));
    viewer->setPatch(labOnly);
    EXPECT_TRUE(shown(*viewer, "_cieLabButton"));
    EXPECT_TRUE(shown(*viewer, "_sampleVisualizationButton"));
    for (const char* hidden : { "_reflectanceButton", "_cieXYZButton", "_densityButton", "_spectralWidget" })
        EXPECT_FALSE(shown(*viewer, hidden)) << hidden;
    EXPECT_EQ(text(*viewer, "_labelM2L_val"), QStringLiteral("52.50"));
    EXPECT_EQ(text(*viewer, "_labelM2a_val"), QStringLiteral("-10.25"));
    // The text is filled in although the XYZ section is hidden for this patch, so a hidden section
    // does not imply empty labels.
    EXPECT_FALSE(text(*viewer, "_labelM2X_val").isEmpty()) << "XYZ is computed into its labels";
    EXPECT_FALSE(viewer->form()._cbCieIlluminants->isEnabled());

    // A second viewer starts from its initial state, so nothing left by the Lab patch can satisfy
    // the XYZ checks.
    auto xyzViewer = makeViewer();
    xyzViewer->show();
    Patch xyzOnly;
    xyzOnly.addMeasuredColor(measuredWith(eIlluminationM0, new XYZColorValue(95.0471, 100, 108.883)));
    xyzViewer->setPatch(xyzOnly);
    EXPECT_EQ(text(*xyzViewer, "_labelM0X_val"), QStringLiteral("95.047"));
    EXPECT_EQ(text(*xyzViewer, "_labelM0Y_val"), QStringLiteral("100.000"));
    EXPECT_EQ(text(*xyzViewer, "_labelM0Z_val"), QStringLiteral("108.883"));
    EXPECT_TRUE(shown(*xyzViewer, "_cieXYZButton"));
    for (const char* hidden : { "_reflectanceButton", "_cieLabButton", "_densityButton" })
        EXPECT_FALSE(shown(*xyzViewer, hidden)) << hidden;
    // A negative coordinate means that no point is marked.
    EXPECT_LT(xyzViewer->form()._chromaticityWidget->whitePointX, 0.0) << "no point for XYZ only";
    choose(xyzViewer->form()._cbXYZxyY, 1);
    EXPECT_EQ(text(*xyzViewer, "_labelM0X"), QStringLiteral("x:"));
    EXPECT_EQ(text(*xyzViewer, "_labelM0Z"), QStringLiteral("Y:"));
    // The luminance of 100 was in the second slot in XYZ mode and now appears in the third, whose
    // caption has changed from Z to Y.
    EXPECT_EQ(text(*xyzViewer, "_labelM0Z_val"), QStringLiteral("100.000"));
}

TEST_F(PatchViewerTest, DensitiesRelativeToPaperAndTheTypeStandards)
{
    // Added before the viewer is created, which is what makes the minus-paper box available below.
    chart.patches() << paperPatch();
    auto viewer = makeViewer();
    const Patch sample = spectralPatch({ eIlluminationM2 }, reflectance(0.05, 0.3));
    viewer->setPatch(sample);
    ASSERT_TRUE(viewer->form()._checkBoxMinusPaper->isEnabled());

    // Standard 0 is what a viewer selects when nothing is stored, so these reference densities
    // match the labels without choosing an entry first.
    const int standardSpace = densityStatusToColorSpace(0);
    DensityColorValue sampleRed(0, 0, 0, standardSpace), paperRed(0, 0, 0, standardSpace);
    ASSERT_TRUE(Utilities::lookupDensity(sample, eIlluminationM2, sampleRed));
    ASSERT_TRUE(Utilities::lookupDensity(viewer->paperPatch(), eIlluminationM2, paperRed));
    EXPECT_EQ(text(*viewer, "_labelM2RED_val"), QString::number(sampleRed.red(), 'f', 2));

    // A check box signals programmatic changes too, so setChecked() is enough here and no key
    // press is needed as in choose().
    viewer->form()._checkBoxMinusPaper->setChecked(true);
    EXPECT_TRUE(VelquorSettings::instance()->minusPaper());
    // The difference is rounded once, at the end. Densities of 0.126 and 0.114 give 0.01, while
    // subtracting the rounded 0.13 and 0.11 would give 0.02.
    EXPECT_EQ(text(*viewer, "_labelM2RED_val"), QString::number(sampleRed.red() - paperRed.red(), 'f', 2));
    viewer->form()._checkBoxMinusPaper->setChecked(false);
    EXPECT_FALSE(VelquorSettings::instance()->minusPaper());

    choose(viewer->form()._cbDensityStandards, 6);
    EXPECT_EQ(text(*viewer, "_labelM2VISUAL"), QStringLiteral("Type 2:"));
    for (const char* empty : { "_labelM2RED", "_labelM2GREEN", "_labelM2BLUE", "_labelM2RED_val", "_labelM2BLUE_val" })
        EXPECT_EQ(text(*viewer, empty), QString()) << empty;

    // The paper has no M0 measurement: a patch measured in M0 cannot be taken relative to it.
    choose(viewer->form()._cbDensityStandards, 0);
    viewer->form()._checkBoxMinusPaper->setChecked(true);
    // The box is still checked when this patch arrives, so the viewer has to uncheck it as well as
    // disable it.
    viewer->setPatch(spectralPatch({ eIlluminationM0 }, reflectance(0.05, 0.3)));
    EXPECT_FALSE(viewer->form()._checkBoxMinusPaper->isChecked());
    EXPECT_FALSE(viewer->form()._checkBoxMinusPaper->isEnabled());

    // Checked by the user while such a patch is shown: the box unchecks itself and the stored
    // choice follows it.
    viewer->setPatch(sample);
    // This time the patch arrives with the box unchecked and leaves it enabled, so the refusal
    // happens only when the box is checked.
    viewer->setPatch(spectralPatch({ eIlluminationM0 }, reflectance(0.05, 0.3)));
    ASSERT_TRUE(viewer->form()._checkBoxMinusPaper->isEnabled());
    viewer->form()._checkBoxMinusPaper->setChecked(true);
    EXPECT_FALSE(viewer->form()._checkBoxMinusPaper->isChecked());
    // The setting is read after the box has reverted, so the false from the unchecking must be
    // what remains stored, not the true from the click.
    EXPECT_FALSE(VelquorSettings::instance()->minusPaper());
}

TEST_F(PatchViewerTest, TogglesCollapseTheirSectionsAndThePlotFollowsTheWidth)
{
    auto viewer = makeViewer();
    // Qt delays resize events for hidden widgets until they are shown, so the viewer must be
    // visible for the width check at the end.
    viewer->show();
    viewer->setPatch(spectralPatch({ eIlluminationM2 }, reflectance(0.1, 0.8)));
    child<QPushButton>(*viewer, "_densityButton")->click();
    EXPECT_FALSE(shown(*viewer, "_densityWidget"));
    // The sections differ here: collapsing the density keeps its separator line, while collapsing
    // the target hides the line too.
    EXPECT_TRUE(shown(*viewer, "_lineDensity"));
    child<QPushButton>(*viewer, "_targetButton")->click();
    EXPECT_FALSE(shown(*viewer, "_targetWidget"));
    EXPECT_FALSE(shown(*viewer, "_lineTarget"));

    // A collapsed section stays collapsed for the next patch with the same sections.
    viewer->setPatch(spectralPatch({ eIlluminationM2 }, reflectance(0.2, 0.7)));
    EXPECT_FALSE(child<QPushButton>(*viewer, "_densityButton")->isChecked());
    EXPECT_FALSE(shown(*viewer, "_densityWidget"));

    viewer->resize(420, 1046);
    // Lets the layout pass the new width down to the section before the plot is measured.
    QTest::qWait(20);
    const QWidget* spectral = viewer->form()._spectralWidget;
    // The plot takes the section's full height and 40 pixels less than its width, so a section 400
    // wide gives a plot 360 wide.
    EXPECT_EQ(viewer->form()._spectralCurvePlot->size(), QSize(spectral->width() - 40, spectral->height()));
}
