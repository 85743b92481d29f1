/*
 * Builds small charts in memory, opens the options dialog on them without showing it in most
 * tests, and compares widgets, record, settings and chart with what is expected. Widgets are found
 * by object name and driven through the signals the dialog's slots listen to. A second fixture
 * adds three measured patches and runs the generation of target colours through a real CMYK
 * profile, a broken file and a cancelled file chooser. Settings are shared by the whole process,
 * so they are reset before and after each test.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "CGATSDialogTestSupport.h"
#include "CGATSOptionsDialog.h"
#include "ColorValue.h"
#include "LogFileWatch.h"
#include "ModalAnswer.h"
#include "TestChartInfo.h"
#include "VelquorSettings.h"

namespace {

class CGATSOptionsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Widgets need a running application object, so this comes before any dialog is made.
        ExchangeTest::ensureApplication();
        VelquorSettings::resetForTests();
    }
    void TearDown() override { VelquorSettings::resetForTests(); }

    // A wrong name is reported together with the name, since the failure is raised in this shared
    // helper and not at the calling line.
    template <typename T> T* child(CGATSOptionsDialog& dialog, const char* name)
    {
        T* found = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QStringList items(QComboBox* box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }

    // The dialog keeps a pointer to this chart. As a fixture member it outlives the dialogs, which
    // are locals of the tests.
    TestChartInfo chart;
    CGATSOptionsInfo options;
};

// With no patches the chart pass returns early, so nothing is disabled and the record's wishes
// show unchanged.
TEST_F(CGATSOptionsDialogTest, EmptyChartOffersEverythingAndFollowsTheRecord)
{
    options.WriteXYZ = true;
    options.WriteLch = true;
    options.WriteSAMPLE_NAMELocationCode = false;
    options.WriteDensity = true;
    CGATSOptionsDialog dialog(&chart, options, nullptr);

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("CGATS file format options"));
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    auto* sets = child<QComboBox>(dialog, "_measurementConditionComboBox");
    EXPECT_EQ(items(sets), QStringList { QStringLiteral("Save all available data sets") });
    for (QWidget* widget : dialog.findChildren<QWidget*>())
        EXPECT_TRUE(widget->isEnabled()) << widget->objectName().toStdString();
    // CMYK is the text the form came with; without a patch the label is not updated.
    EXPECT_EQ(child<QLabel>(dialog, "lblColorSpace")->text(), QStringLiteral("CMYK"));
    // isHidden is asked because the dialog itself is not shown, which makes isVisible false for
    // its children whatever their own state.
    EXPECT_FALSE(child<QPushButton>(dialog, "_generateTargetColorsButton")->isHidden());

    EXPECT_TRUE(child<QCheckBox>(dialog, "_xyzCheckBox")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(dialog, "_LchCheckBox")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(dialog, "_densityCheckBox")->isChecked());
    EXPECT_EQ(child<QComboBox>(dialog, "_sampleNameComboBox")->currentIndex(), 0);
    EXPECT_EQ(dialog.options.SelectedCGATSVersion, 2);
    EXPECT_TRUE(dialog.options.WriteXYZ);
    EXPECT_TRUE(dialog.options.WriteLch);
    EXPECT_TRUE(dialog.options.WriteDensity);
    // The list has only the entry for all data sets, which the slot records as -1.
    EXPECT_EQ(dialog.options.SelectedMeasurementCondition, -1);
}

TEST_F(CGATSOptionsDialogTest, SpectralChartOpensWithDensityOffAndSpectralControlsOn)
{
    chart.patches() << DialogTest::patch(DialogTest::Spectrum | DialogTest::Lab, { 0, 2 });
    // Both the stored setting and the record start with density on, so the test can see that
    // opening the dialog turns both off.
    VelquorSettings::instance()->setIncludeDensity(true);
    options.WriteDensity = true;
    CGATSOptionsDialog dialog(&chart, options, nullptr);

    // The entry for all sets comes first, then the modes of the first patch; M1 is missing because
    // the patch was built with modes 0 and 2.
    EXPECT_EQ(items(child<QComboBox>(dialog, "_measurementConditionComboBox")),
        (QStringList { QStringLiteral("Save all available data sets"), QStringLiteral("M0 (UV Included)"),
            QStringLiteral("M2 (UV Excluded)") }));
    // The chart pass unchecks the box, and its slot carries the change into the record and the
    // settings.
    EXPECT_FALSE(child<QCheckBox>(dialog, "_densityCheckBox")->isChecked());
    EXPECT_FALSE(dialog.options.WriteDensity);
    EXPECT_FALSE(VelquorSettings::instance()->includeDensity());
    EXPECT_EQ(child<QLabel>(dialog, "lblColorSpace")->text(), QStringLiteral("RGB"));
    EXPECT_TRUE(child<QCheckBox>(dialog, "_spectrumCheckBox")->isEnabled());
    EXPECT_TRUE(child<QRadioButton>(dialog, "_400To700RadioButton")->isEnabled());
    EXPECT_TRUE(child<QComboBox>(dialog, "_cbCieObservers")->isEnabled());
    // The ink values are written, so there is nothing to generate.
    EXPECT_TRUE(child<QPushButton>(dialog, "_generateTargetColorsButton")->isHidden());
}

TEST_F(CGATSOptionsDialogTest, MissingSpectrumAndLabDisableTheirControls)
{
    // A patch without measurements still has its RGB target, so the chart is not empty and the
    // chart pass runs in full.
    chart.patches() << DialogTest::patch(0);
    options.WriteXYZ = true;
    options.WriteLab = true;
    // Turning ink values off disables their check box and brings out the generate button, both
    // checked at the end.
    options.WriteInkColorValues = false;
    CGATSOptionsDialog dialog(&chart, options, nullptr);

    auto* spectrum = child<QCheckBox>(dialog, "_spectrumCheckBox");
    EXPECT_FALSE(spectrum->isChecked());
    EXPECT_FALSE(spectrum->isEnabled());
    EXPECT_FALSE(dialog.options.WriteSpectrum);
    for (const char* name : { "_380To730RadioButton", "_400To700RadioButton", "_densityCheckBox",
             "_densityStandardsComboBox", "_minusPaperCheckBox", "_cbCieIlluminants", "_cbCieObservers" })
        EXPECT_FALSE(child<QWidget>(dialog, name)->isEnabled()) << name;
    EXPECT_FALSE(child<QCheckBox>(dialog, "_LabCheckBox")->isEnabled());
    // Asked for but not available: the box shows the record's wish, disabled.
    auto* xyz = child<QCheckBox>(dialog, "_xyzCheckBox");
    EXPECT_TRUE(xyz->isChecked());
    EXPECT_FALSE(xyz->isEnabled());
    // The chart pass unchecks a box that was already unchecked, which emits nothing, so the
    // record's wish survives until it is shown.
    EXPECT_TRUE(dialog.options.WriteXYZ);
    EXPECT_FALSE(child<QCheckBox>(dialog, "_inkColorsCheckBox")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(dialog, "_generateTargetColorsButton")->isHidden());
}

// Lab alone is enough for the Lab fields, but neither a spectrum nor XYZ is there to supply the
// XYZ ones.
TEST_F(CGATSOptionsDialogTest, LabOnlyChartUnchecksSpectrumButKeepsLab)
{
    chart.patches() << DialogTest::patch(DialogTest::Lab);
    options.WriteLab = true;
    CGATSOptionsDialog dialog(&chart, options, nullptr);
    EXPECT_TRUE(child<QCheckBox>(dialog, "_LabCheckBox")->isEnabled());
    EXPECT_TRUE(dialog.options.WriteLab);
    EXPECT_FALSE(dialog.options.WriteSpectrum);
    EXPECT_FALSE(child<QCheckBox>(dialog, "_xyzCheckBox")->isEnabled());
}

TEST_F(CGATSOptionsDialogTest, RememberedConditionIsSelectedWhenTheChartHasIt)
{
    chart.patches() << DialogTest::patch(DialogTest::Spectrum, { 0, 2 });
    // Modes 0 and 2 are in the chart. Condition 1 has a known text but no row, and 5 has no text
    // at all; both fall back to the entry for all sets and come out as -1.
    const struct {
        int remembered, expected;
        const char* shown;
    } cases[] = { { 2, 2, "M2 (UV Excluded)" }, { 0, 0, "M0 (UV Included)" }, { 1, -1, "Save all available data sets" },
        { 5, -1, "Save all available data sets" } };
    for (const auto& c : cases) {
        options.SelectedMeasurementCondition = c.remembered;
        // The condition is read in the constructor, so each case needs a new dialog.
        CGATSOptionsDialog dialog(&chart, options, nullptr);
        EXPECT_EQ(child<QComboBox>(dialog, "_measurementConditionComboBox")->currentText(), QString::fromUtf8(c.shown));
        EXPECT_EQ(dialog.options.SelectedMeasurementCondition, c.expected) << c.remembered;
    }
}

TEST_F(CGATSOptionsDialogTest, ControlsDriveTheRecord)
{
    chart.patches() << DialogTest::patch(DialogTest::Spectrum, { 0, 1, 2 });
    CGATSOptionsDialog dialog(&chart, options, nullptr);

    auto* sets = child<QComboBox>(dialog, "_measurementConditionComboBox");
    // Row 0 stands for all sets, so the modes are shifted by one: row 2 is M1 and the record gets
    // 1.
    sets->setCurrentIndex(2);
    EXPECT_EQ(dialog.options.SelectedMeasurementCondition, 1);
    sets->setCurrentIndex(0);
    EXPECT_EQ(dialog.options.SelectedMeasurementCondition, -1);

    auto* observers = child<QComboBox>(dialog, "_cbCieObservers");
    // Changing the row from code does not emit activated, so the test emits the signal itself to
    // act as the user.
    emit observers->activated(1);
    EXPECT_EQ(dialog.options.cieObserver, 1);
    emit observers->activated(0);
    EXPECT_EQ(dialog.options.cieObserver, 0);

    auto* illuminants = child<QComboBox>(dialog, "_cbCieIlluminants");
    ASSERT_EQ(illuminants->count(), 12);
    EXPECT_EQ(illuminants->itemText(0), QStringLiteral("CIE Illuminant D50"));
    EXPECT_EQ(illuminants->itemText(2), QStringLiteral("CIE Illuminant A"));
    // The item data is the illuminant's key and not its row: row 11 carries 18, and row 2, chosen
    // below, carries 7.
    EXPECT_EQ(illuminants->itemData(11).toInt(), 18);
    emit illuminants->activated(2);
    EXPECT_EQ(dialog.options.cieIlluminant, 7);

    emit child<QComboBox>(dialog, "_sampleNameComboBox")->activated(0);
    EXPECT_FALSE(dialog.options.WriteSAMPLE_NAMELocationCode);

    // click() is needed because the radio slots listen to clicked, which setChecked does not emit.
    child<QRadioButton>(dialog, "_commaRadioButton")->click();
    child<QRadioButton>(dialog, "_zeroToHundredRadioButton")->click();
    child<QRadioButton>(dialog, "_400To700RadioButton")->click();
    EXPECT_FALSE(dialog.options.UsePeriodSeparator);
    EXPECT_FALSE(dialog.options.Use0_1Scale);
    EXPECT_FALSE(dialog.options.Use380_730Range);
    // The period button went off when the comma was clicked and stayed off through the other two
    // clicks, so the pairs are independent.
    EXPECT_FALSE(child<QRadioButton>(dialog, "_periodRadioButton")->isChecked());
    child<QRadioButton>(dialog, "_periodRadioButton")->click();
    EXPECT_TRUE(dialog.options.UsePeriodSeparator);

    // For check boxes setChecked is enough, since their slots listen to stateChanged. Each call
    // here must really change the state to have an effect.
    child<QCheckBox>(dialog, "_idCheckBox")->setChecked(false);
    child<QCheckBox>(dialog, "_LchCheckBox")->setChecked(true);
    child<QCheckBox>(dialog, "_minusPaperCheckBox")->setChecked(true);
    EXPECT_FALSE(dialog.options.WriteSampleID);
    EXPECT_TRUE(dialog.options.WriteLch);
    EXPECT_TRUE(dialog.options.WriteMinusPaper);
    EXPECT_TRUE(VelquorSettings::instance()->minusPaper());

    child<QCheckBox>(dialog, "_spectrumCheckBox")->setChecked(false);
    EXPECT_FALSE(dialog.options.WriteSpectrum);
    // The spectrum box's slot disables the range buttons along with clearing the field.
    EXPECT_FALSE(child<QRadioButton>(dialog, "_380To730RadioButton")->isEnabled());

    auto* density = child<QComboBox>(dialog, "_densityStandardsComboBox");
    // The text form of the signal, as a user's choice sends it.
    QMetaObject::invokeMethod(density, "activated", Q_ARG(QString, QStringLiteral("Status E")));
    EXPECT_EQ(VelquorSettings::instance()->selectedDensityType(), QStringLiteral("Status E"));
}

// The stored name is looked up once, when the dialog is built. A name that is not in the list
// selects row 0.
TEST_F(CGATSOptionsDialogTest, DensityTypeFollowsTheStoredSetting)
{
    const struct {
        const char* stored;
        int index;
    } cases[] = { { "Status A", 3 }, { "Type 2", 6 }, { "No such status", 0 } };
    for (const auto& c : cases) {
        VelquorSettings::instance()->setSelectedDensityType(QString::fromLatin1(c.stored));
        CGATSOptionsDialog dialog(&chart, options, nullptr);
        auto* box = child<QComboBox>(dialog, "_densityStandardsComboBox");
        EXPECT_EQ(box->count(), 7);
        EXPECT_EQ(box->currentIndex(), c.index) << c.stored;
    }
}

TEST_F(CGATSOptionsDialogTest, AcceptedUntouchedGivesTheRecordAsCustomDialect)
{
    chart.patches() << DialogTest::patch(DialogTest::Spectrum | DialogTest::Lab);
    options.SelectedCGATSVersion = 0;
    options.cieIlluminant = 3;
    options.cieObserver = 1;
    options.WriteLch = true;
    CGATSOptionsDialog dialog(&chart, options, nullptr);
    // Has to be in place before run, which does not return until the dialog is closed.
    ExchangeTest::ModalAnswer answer([](QDialog* shown) { shown->accept(); });
    ASSERT_EQ(PromptService::run(dialog), QDialog::Accepted);

    EXPECT_EQ(dialog.options.SelectedCGATSVersion, 2);
    // Not set from the record: the caller's choice stands until the user picks another.
    EXPECT_EQ(dialog.options.cieIlluminant, 3);
    EXPECT_EQ(dialog.options.cieObserver, 1);
    EXPECT_TRUE(dialog.options.WriteLch);
    EXPECT_TRUE(dialog.options.WriteSpectrum);
    EXPECT_FALSE(dialog.options.WriteDensity);
    // The dialog edits its own copy, so even after acceptance the caller's record still holds 0
    // until someone copies the result back.
    EXPECT_EQ(options.SelectedCGATSVersion, 0);
}

// Starts from three patches: a light spectrum at 0.8, a patch with Lab alone, and a dark spectrum
// at 0.1. This covers both kinds of measurement and gives two patches whose ink amounts can be
// compared.
class GenerateTargetColorsTest : public CGATSOptionsDialogTest {
protected:
    void SetUp() override
    {
        CGATSOptionsDialogTest::SetUp();
        // With ink values on, the ink box would be enabled from the start and the tests could not
        // see the generation enable it.
        options.WriteInkColorValues = false;
        chart.patches() << DialogTest::patch(DialogTest::Spectrum, { 0 }, 0.8)
                        << DialogTest::patch(DialogTest::Lab, { 2 })
                        << DialogTest::patch(DialogTest::Spectrum, { 0 }, 0.1);
    }
    static QString cmykProfile() { return QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc"); }
    // Asks for the four coordinates as well, so a target of the right space but the wrong size
    // does not pass.
    bool hasCmykTarget(int index)
    {
        ZVCT::ColorValue* value = nullptr;
        return chart.patches().at(index).targetColor(kZVColorSpaceCMYK, value) && value->coordinates().size() == 4;
    }
};

TEST_F(GenerateTargetColorsTest, EveryPatchGetsADeviceTargetThroughTheProfile)
{
    CGATSOptionsDialog dialog(&chart, options, nullptr);
    ASSERT_FALSE(child<QCheckBox>(dialog, "_inkColorsCheckBox")->isEnabled());
    dialog.extractImageColorsFrom(cmykProfile());

    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(hasCmykTarget(i)) << i;
    ZVCT::ColorValue* rgb = nullptr;
    // The RGB target each patch was built with is gone, because the new device value replaces the
    // old targets instead of joining them.
    EXPECT_FALSE(chart.patches().first().targetColor(kZVColorSpaceRGB, rgb));
    // The chart's colour-space index: 1 is CMYK.
    EXPECT_EQ(chart.colorSpace(), 1);
    EXPECT_EQ(child<QLabel>(dialog, "lblColorSpace")->text(), QStringLiteral("CMYK"));
    auto* ink = child<QCheckBox>(dialog, "_inkColorsCheckBox");
    EXPECT_TRUE(ink->isEnabled());
    // Generating makes the box available but does not check it; writing the ink values remains the
    // user's choice.
    EXPECT_FALSE(ink->isChecked());
    // A lighter measurement gets less ink.
    ZVCT::ColorValue* light = nullptr;
    ZVCT::ColorValue* dark = nullptr;
    chart.patches().at(0).targetColor(kZVColorSpaceCMYK, light);
    chart.patches().at(2).targetColor(kZVColorSpaceCMYK, dark);
    // Adds up the four channels of each patch. The reflectance of 0.8 must need less ink in total
    // than that of 0.1, which would fail if the values came out inverted or all alike.
    double lightSum = 0, darkSum = 0;
    for (int c = 0; c < 4; ++c) {
        lightSum += light->coordinates().at(c);
        darkSum += dark->coordinates().at(c);
    }
    EXPECT_LT(lightSum, darkSum);
}

TEST_F(GenerateTargetColorsTest, FailureAtAPatchKeepsTheEarlierOnesAndTheChartSpace)
{
    // XYZ alone does not get through the conversion, so the run stops at the third patch after two
    // have succeeded.
    chart.patches()[2] = DialogTest::patch(DialogTest::XYZ);
    // A full run would set 1 for CMYK, so the 0 given here shows whether the chart's space was
    // left alone.
    chart.setColorSpace(0);
    CGATSOptionsDialog dialog(&chart, options, nullptr);
    LogFileWatch log;
    dialog.extractImageColorsFrom(cmykProfile());

    EXPECT_TRUE(hasCmykTarget(0));
    EXPECT_TRUE(hasCmykTarget(1));
    EXPECT_FALSE(hasCmykTarget(2));
    EXPECT_EQ(chart.colorSpace(), 0);
    EXPECT_FALSE(child<QCheckBox>(dialog, "_inkColorsCheckBox")->isEnabled());
    // Compares the whole list, so one failing patch must log exactly one error and nothing else
    // may be logged as one.
    EXPECT_EQ(log.errors(),
        QStringList {
            QStringLiteral("Failed to convert LAB values to profile color space. Profiler[ %1 ]").arg(cmykProfile()) });
}

TEST_F(GenerateTargetColorsTest, UnreadableProfileOrCancelChangesNothing)
{
    QTemporaryDir folder;
    const QString bogus = folder.filePath(QStringLiteral("broken.icc"));
    QFile file(bogus);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file exists and can be read but holds no profile, so the failure comes from its content
    // and not from a missing path.
    file.write("not a profile");
    file.close();

    CGATSOptionsDialog dialog(&chart, options, nullptr);
    LogFileWatch log;
    dialog.extractImageColorsFrom(bogus);
    EXPECT_TRUE(log.contains(QStringLiteral("CGATSOptionsDialog::extractImageColors(): colorspace is undefined.")));

    // Rejects the file chooser, which extractImageColors opens through PromptService.
    ExchangeTest::ModalAnswer answer([](QDialog* shown) { shown->reject(); });
    dialog.extractImageColors();
    // Without this check the test would also pass if the chooser had not been opened at all.
    EXPECT_TRUE(answer.answered());

    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(hasCmykTarget(i)) << i;
    // The chart was given no colour space in this test, so -1 is its starting value, kept through
    // both attempts.
    EXPECT_EQ(chart.colorSpace(), -1);
}

} // namespace
