// What every controller kind answers when it does not override an operation, how the base hears
// the instrument, and how a reading becomes colour values.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>

#include "BaseDisplayController.h"
#include "ColorValue.h"
#include "Instruments/SimulatorVocabulary.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "PromptService.h"
#include "YxyColorValue.h"
#include "ZevrinDevice/ZVBase.h"
#include "ZevrinDevice/ZVMeasurementBuilder.h"

namespace {

namespace V = Instruments::Vocabulary;

// Overrides just the two operations it must supply, so other calls reach the base class's own
// answers; an override added here would take that operation out of the defaults test. The using
// line lets the tests call the step handler directly.
class PlainController : public BaseDisplayController {
public:
    PlainController()
        : BaseDisplayController(nullptr)
    {
    }
    bool attach() override { return true; }
    void startCalibration() override { }
    using BaseDisplayController::deviceControllerDidChangeStep;
};

// Builds an emissive measurement holding XYZ, a spectrum, both or neither. With both flags false
// it is still a valid measurement, only without colour.
ZevrinDevice::Measurement reading(bool xyz, bool spectrum)
{
    ZVMeasurementBuilderRef builder = ZVMeasurementBuilderCreate(V::kMeasurementEmissive);
    if (xyz) {
        // With Y = 100 the chromaticity is x = 95.05 / (95.05 + 100 + 108.9) = 95.05 / 303.95 =
        // 0.3127, which the Yxy test expects back.
        const double values[3] = { 95.05, 100.0, 108.9 };
        ZVMeasurementBuilderAddColor(builder, V::kSpaceXYZ, values, 3);
    }
    if (spectrum) {
        // The sample count has to fit the range set below: 380 to 730 in steps of 10 gives 350 /
        // 10 + 1 = 36 values.
        std::vector<double> samples(36, 0.5);
        ZVMeasurementBuilderAddColor(builder, V::kSpaceSpectral, samples.data(), int(samples.size()));
        ZVMeasurementBuilderSetSpectralRange(builder, 380, 730, 10);
    }
    // The measurement is taken out before the builder is released. This function releases the
    // builder only; the measurement goes to the returned object.
    ZVMeasurementRef made = ZVMeasurementBuilderCopyMeasurement(builder);
    ZVRelease(builder);
    return ZevrinDevice::Measurement(made, true);
}

TEST(BaseDisplayControllerTest, UnsupportedOperationsAnswerWithTheDefaults)
{
    PlainController c;
    // These variables are shared by the lambdas below as arguments. Apart from code, their
    // contents are not checked, only what each call returns.
    QString text;
    double a = 0, b = 0;
    std::vector<double> matrix;
    std::vector<unsigned char> bytes;
    std::vector<unsigned short> indexes;
    QList<QFileInfo> files;
    QVector<_ZVColor*> none;
    // A start value other than zero, so that a default which cleared or replaced it would show in
    // the check after the first loop.
    int code = 7;
    // The lambdas put the calls off until the loop, and the name beside each goes into the failure
    // message, since every failure is reported from the same line.
    const std::vector<std::pair<const char*, std::function<bool()>>> trueOnes = {
        { "isUsingContrastAdjustment", [&] { return c.isUsingContrastAdjustment(); } },
        { "saveState", [&] { return c.saveState(QStringLiteral("a.icc")); } },
        { "loadState", [&] { return c.loadState(QStringLiteral("a.icc")); } },
        { "resetUniformity", [&] { return c.resetUniformity(); } },
        { "setCurrentDisplay", [&] { return c.setCurrentDisplay(code); } },
        { "closeCurrentDisplay", [&] { return c.closeCurrentDisplay(); } },
        { "setCalibrationPath", [&] { return c.setCalibrationPath(QStringLiteral("/x")); } },
    };
    // EXPECT rather than ASSERT, so one changed default does not hide the others.
    for (const auto& op : trueOnes)
        EXPECT_TRUE(op.second()) << op.first;
    EXPECT_EQ(code, 7);
    // A base default that changes its answer has to move from one table to the other. For the
    // getters, false is the call's return value, not the value asked for.
    const std::vector<std::pair<const char*, std::function<bool()>>> falseOnes = {
        { "calibrationPath", [&] { return c.calibrationPath(text); } },
        { "profileName", [&] { return c.profileName(text); } },
        { "colorSpaceName", [&] { return c.colorSpaceName(text); } },
        { "whitePointName", [&] { return c.whitePointName(text); } },
        { "whitePoint", [&] { return c.whitePoint(a, b); } },
        { "redPrimary", [&] { return c.redPrimary(a, b); } },
        { "greenPrimary", [&] { return c.greenPrimary(a, b); } },
        { "bluePrimary", [&] { return c.bluePrimary(a, b); } },
        { "colorMatrix", [&] { return c.colorMatrix(matrix); } },
        { "isNativeLuminance", [&] { return c.isNativeLuminance(text); } },
        { "luminance", [&] { return c.luminance(a); } },
        { "isGammaSrgb", [&] { return c.isGammaSrgb(text); } },
        { "gamma", [&] { return c.gamma(a); } },
        { "isSaveCalibrationSupported", [&] { return c.isSaveCalibrationSupported(); } },
        { "isCalibrationLoaded", [&] { return c.isCalibrationLoaded(); } },
        { "findCalibrationFiles", [&] { return c.findCalibrationFiles(QString(), QString(), files); } },
        { "sendCalibration", [&] { return c.sendCalibration(); } },
        { "cancelSendCalibration", [&] { return c.cancelSendCalibration(); } },
        { "setHue", [&] { return c.setHue(0, 1); } },
        { "setSaturation", [&] { return c.setSaturation(0, 1); } },
        { "sendPreset", [&] { return c.sendPreset(); } },
        { "getHueSaturation", [&] { return c.getHueSaturation(bytes); } },
        { "isFirmwareVersionSupported", [&] { return c.isFirmwareVersionSupported(); } },
        { "disableOsdControls", [&] { return c.disableOsdControls(); } },
        { "enableOsdControls", [&] { return c.enableOsdControls(); } },
        { "scan", [&] { return c.scan(QString(), indexes); } },
        { "setCurrentDisplayDirect", [&] { return c.setCurrentDisplayDirect(QString(), 0); } },
        { "setConstantBrightness", [&] { return c.setConstantBrightness(true); } },
        { "setUniformityPrimaryMeasurements", [&] { return c.setUniformityPrimaryMeasurements(none, none); } },
        { "setUniformityGridMeasurements", [&] { return c.setUniformityGridMeasurements(0, 0, none, none); } },
        { "applyUniformityCorrection", [&] { return c.applyUniformityCorrection(); } },
        { "testApplyColorSpace", [&] { return c.testApplyColorSpace(); } },
        { "finalizeCalibration", [&] { return c.finalizeCalibration(); } },
    };
    for (const auto& op : falseOnes)
        EXPECT_FALSE(op.second()) << op.first;

}

// A box that answers with one button and keeps the text it showed.
class AnsweringPrompts : public PromptService {
public:
    explicit AnsweringPrompts(QMessageBox::StandardButton answer)
        : m_answer(answer)
    {
        // Registers itself for the whole process, and the destructor sets null rather than the
        // earlier service. Two of these must therefore not overlap: the end of one would
        // unregister the other.
        PromptService::setInstance(this);
    }
    ~AnsweringPrompts() override { PromptService::setInstance(nullptr); }
    // Returns at once without opening a window, so the test never waits for a click. Parent, icon,
    // title and default button are ignored.
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString& text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton) override
    {
        texts << text;
        offered = buttons;
        return m_answer;
    }
    // Grows by one with each box, so its size tells how often the user was asked; offered keeps
    // the last box's buttons only.
    QStringList texts;
    QMessageBox::StandardButtons offered;

private:
    QMessageBox::StandardButton m_answer;
};

TEST(BaseDisplayControllerTest, AFailedHardwareCalibrationSaysWhyAndOffersTheSoftwareRoad)
{
    PlainController c;
    const struct {
        QMessageBox::StandardButton answer;
        // The expected return value: Ok accepts the software calibration and gives false, Cancel
        // gives true.
        bool stops;
    } cases[] = { { QMessageBox::Ok, false }, { QMessageBox::Cancel, true } };
    for (const auto& k : cases) {
        // Made anew for each answer, so the count of one box below belongs to this case alone.
        AnsweringPrompts prompts(k.answer);
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        EXPECT_EQ(c.handleCalibrationFailure(nullptr, 9), k.stops);
        // ASSERT, because the next lines read the first text and an empty list has none.
        ASSERT_EQ(prompts.texts.size(), 1);
        EXPECT_TRUE(prompts.texts[0].startsWith(QStringLiteral("The display could not calibrate itself (error 9).")))
            << prompts.texts[0].toStdString();
        EXPECT_TRUE(prompts.texts[0].contains(QStringLiteral("calibrate the display in software instead")));
        EXPECT_EQ(prompts.offered, QMessageBox::Ok | QMessageBox::Cancel);
        // Compares the whole list: exactly one error is logged, and it carries the reason without
        // the software offer shown in the box.
        EXPECT_EQ(log.errors(),
            QStringList { QStringLiteral("Hardware calibration failed: The display could not calibrate itself (error 9).") });
    }
}

TEST(BaseDisplayControllerTest, OnlyTheEndStepsOfTheInstrumentStopTheCalibration)
{
    PlainController c;
    QSignalSpy off(&c, &BaseDisplayController::sgDeviceOffScreen);
    for (const int step : { 0, 1, 6 })
        c.deviceControllerDidChangeStep(nullptr, step);
    // Still empty here, so the count of two at the end comes from the mode change and the
    // measuring error alone, one signal each.
    EXPECT_TRUE(off.isEmpty());
    // Steps 1 to 5 need an instrument's sequence; without one the end steps are what is left.
    c.onDeviceModeChanged(nullptr, "SpotEmission");
    c.onMeasureError(nullptr, -1021);
    EXPECT_EQ(off.size(), 2);
}

TEST(BaseDisplayControllerTest, AReadingGetsItsYxy)
{
    struct Case {
        const char* what;
        bool xyz, spectrum;
        // Whether a Yxy value is expected. A spectrum alone is enough for one, so it does not
        // depend on XYZ being delivered.
        bool yxy;
    };
    const Case cases[] = {
        { "colorimeter XYZ", true, false, true },
        { "spectrum with XYZ", true, true, true },
        { "spectrum alone", false, true, true },
        { "nothing", false, false, false },
    };
    PlainController c;
    for (const Case& k : cases) {
        ZVCT::MeasuredColorValue measured(eIlluminationEmissive, nullptr);
        // Holds for the empty reading too: success does not mean there is a colour, so a caller
        // has to look at the value count.
        ASSERT_TRUE(c.processMeasurements(reading(k.xyz, k.spectrum), measured)) << k.what;
        // Exactly one even when XYZ and spectrum arrive together; the two sources must not each
        // add a value.
        EXPECT_EQ(measured.colorValueCount(kZVColorSpaceYxy), k.yxy ? 1 : 0) << k.what;
        EXPECT_LE(measured.colorValueCount(kZVColorSpaceXYZ), 1) << k.what;
        ZVCT::ColorValue* found = nullptr;
        ZVCT::YxyColorValue* yxy = nullptr;
        // Numbers are compared only where the reading carried the known XYZ; for the spectrum
        // alone the test settles for the value being there.
        if (k.yxy && k.xyz && measured.colorValue(kZVColorSpaceYxy, found) && found->toYxy(yxy)) {
            EXPECT_NEAR(yxy->Y(), 100.0, 1e-6) << k.what;
            EXPECT_NEAR(yxy->x(), 0.3127, 0.001) << k.what;
        }
    }
}

} // namespace
