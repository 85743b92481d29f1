// The projector angle finder: the white, black and centre checks, the evaluation of the four half
// images, the "too far away" answer after two wrong aims, and the page's messages and buttons.
#include "InstrumentControllerTestSupport.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

#include "DisplayProfileOptionsInfo.h"
#include "DisplayProjectorAngleFinderPageModel.h"
#include "DisplayProjectorAngleFinderPageView.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "WorkflowModel.h"
#include "XYZColorValue.h"

namespace {

using namespace ControllerTesting;

// Only Y is chosen by the caller; X and Z follow in fixed proportion, so luminance(40) holds X 38,
// Y 40, Z 43.6. The log test relies on these exact figures.
ZVCT::MeasuredColorValue luminance(double Y)
{
    ZVCT::MeasuredColorValue value(eIlluminationEmissive, nullptr);
    value.addColorValue(new ZVCT::XYZColorValue(Y * 0.95, Y, Y * 1.09));
    return value;
}

// Fixture that drives the model with made-up readings and records what its signals report, so a
// test can compare whole sequences, including signals that should not have come.
class AngleFinderTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        // The workflow type is static state, so it is set before each test and put back in
        // TearDown; otherwise it would carry over into later tests.
        WorkflowModel::setCurrentWorkflowType(2, 0);
        QObject::connect(&model, &DisplayProjectorAngleFinderPageModel::sgRelocateDevice,
            [this](eDeviceOrientationCheck r) { results.push_back(int(r)); });
        QObject::connect(
            &model, &DisplayProjectorAngleFinderPageModel::sgMeasurementsDone, [this](bool ok) { done.push_back(ok); });
    }
    void TearDown() override
    {
        WorkflowModel::setCurrentWorkflowType(0, -1);
        ControllerTest::TearDown();
    }

    // Feeds the readings after the white check (white 100) and returns the last answer.
    bool feed(const std::vector<double>& ys)
    {
        // Answers before the last are dropped, so a test sees only whether the model wants another
        // reading after the final one. With an empty list that is the answer to the white check
        // itself.
        bool again = model.processMeasurement(luminance(100));
        for (double y : ys)
            again = model.processMeasurement(luminance(y));
        return again;
    }

    // Declared before the model because the model is constructed with its address.
    DisplayProfileOptionsInfo options;
    DisplayProjectorAngleFinderPageModel model { &options };
    std::vector<int> results;
    std::vector<bool> done;
};

TEST_F(AngleFinderTest, OnlyProjectorProfilingRunsShowIt)
{
    for (int type : { 0, 1, 2, 3, 4, 10, 12 }) {
        WorkflowModel::setCurrentWorkflowType(type, 0);
        EXPECT_EQ(model.shouldShowPage(), type == 2 || type == 4) << type;
    }
}

// Readings after the white check: position 1 white, 2 black, 3 middle window, 4 to 7 the halves.
TEST_F(AngleFinderTest, ChecksAndEvaluation)
{
    // An empty results or done list is an expectation too: that signal must not have fired. A
    // wrong aim therefore gives a result code and no entry in done.
    struct Case {
        const char* name;
        std::vector<double> ys;
        std::vector<int> results;
        std::vector<bool> done;
    };
    // The limits are relative to the white at position 1. With white 100, black 50 passes and 50.1
    // gives 2; a middle of 95 finishes at once, while exactly 90 still needs the halves. Positions
    // 4 and 5 decide left or right, 6 and 7 high or low: 40 against 60 still counts as centred, 30
    // against 70 does not.
    const Case cases[] = {
        { "black exactly half passes, centre seen", { 100, 50, 95 }, {}, { true } },
        { "black above half: not at the screen", { 100, 50.1 }, { 2 }, {} },
        { "middle at exactly 0.9 goes on to the halves, centred", { 100, 10, 90, 40, 60, 60, 40 }, {}, { true } },
        { "too far left", { 100, 10, 50, 30, 70, 50, 50 }, { 4 }, {} },
        { "too far right and too low", { 100, 10, 50, 70, 30, 70, 30 }, { 11 }, {} },
        { "too high", { 100, 10, 50, 50, 50, 30, 70 }, { 6 }, {} },
        { "no light in the halves", { 100, 10, 50, 0, 0, 0, 0 }, { 13 }, {} },
    };
    for (const Case& c : cases) {
        // Restarts the sequence, so the next reading is taken as the white check again.
        model.onPageShown();
        // The count of wrong aims survives onPageShown, so without this reset the later cases
        // would end in "too far away" instead of their own result.
        model.setFailedChecks(0);
        results.clear();
        done.clear();
        EXPECT_FALSE(feed(c.ys)) << c.name;
        EXPECT_EQ(results, c.results) << c.name;
        EXPECT_EQ(done, c.done) << c.name;
    }
    // A white too dark for the check asks for nothing further.
    model.onPageShown();
    int failedWhite = 0;
    QObject::connect(&model, &DisplayProjectorAngleFinderPageModel::sgWhitePatchFailed, [&] { ++failedWhite; });
    EXPECT_FALSE(model.processMeasurement(luminance(5)));
    EXPECT_EQ(failedWhite, 1);
}

TEST_F(AngleFinderTest, TwoWrongAimsThenTooFarAway)
{
    // The failed count is deliberately left alone between rounds: each 30 against 70 adds one
    // miss.
    for (int attempt = 0; attempt < 2; ++attempt) {
        model.onPageShown();
        feed({ 100, 10, 50, 30, 70, 50, 50 });
    }
    EXPECT_EQ(model.failedChecks(), 2);
    results.clear();
    model.onPageShown();
    // The white check still comes first and asks for more; the answer 12 arrives with the reading
    // at position 1, before black is measured. Giving it sets the count back to 0.
    EXPECT_TRUE(model.processMeasurement(luminance(100))) << "the white check";
    EXPECT_FALSE(model.processMeasurement(luminance(100)));
    EXPECT_EQ(results, std::vector<int>({ 12 }));
    EXPECT_EQ(model.failedChecks(), 0);
}

// The white reference against a measured patch: one entry with both XYZ values and the figures, or
// an error naming the one without XYZ.
TEST_F(AngleFinderTest, LogsTheDeltaEAgainstTheWhite)
{
    // No colour value is added, which is what makes it lack XYZ.
    const ZVCT::MeasuredColorValue empty(eIlluminationEmissive, nullptr);
    struct Case {
        const ZVCT::MeasuredColorValue* white;
        const ZVCT::MeasuredColorValue* patch;
        QString expected;
    };
    const ZVCT::MeasuredColorValue white = luminance(100);
    const ZVCT::MeasuredColorValue patch = luminance(40);
    const Case cases[] = {
        { &white, &patch,
            QStringLiteral("DeltaE values for projector \nWhite reference : X : 95\t Y : 100\t Z : 109\n\n"
                           "Patch Measured : X : 38\t Y : 40\t Z : 43.6\n\nDeltaE : 1.25\nMaximum DeltaE : 3.5\n"
                           "Position : 4\n") },
        { &empty, &patch, QStringLiteral("logDeltaEForWhite(): whitePatch has no XYZ.") },
        { &white, &empty, QStringLiteral("logDeltaEForWhite(): patchMeasured has no XYZ.") },
    };
    for (const Case& c : cases) {
        // The watch must exist before the logging call, and each case gets a new one so that
        // entries from earlier cases don't satisfy the check.
        LogFileWatch display(QStringLiteral("DisplayLogger.txt"));
        model.logDeltaEForWhite(1.25, 3.5, *c.white, *c.patch, 4);
        EXPECT_TRUE(display.added().contains(c.expected)) << display.added().toStdString();
    }
}

TEST_F(AngleFinderTest, PageMessagesAndButtons)
{
    DisplayProjectorAngleFinderPageView page(&model, "NoSuchInstrument");
    std::vector<int> actions;
    QObject::connect(&page, &BaseDeviceView::sgChangePage, [&actions](ePageAction a) { actions.push_back(int(a)); });
    page.startPage();
    EXPECT_TRUE(page.isVisible());
    EXPECT_EQ(page.pagePatchColor(), QColor(255, 255, 255));
    EXPECT_TRUE(page.buttonPanel()->isHidden());

    // The readings go to the model, not the page; the page follows through the model it was given.
    // These are the "too far right and too low" figures, hence result 11.
    feed({ 100, 10, 50, 70, 30, 70, 30 });
    EXPECT_FALSE(page.buttonPanel()->isHidden());
    EXPECT_EQ(page.relocateResult(), 11);
    EXPECT_EQ(page.pagePatchColor(), QColor(100, 100, 100));
    EXPECT_TRUE(page.messageLabel()->text().startsWith(
        QStringLiteral("The measurement device is pointing too far right and too low.  <br>")));
    const QString folder = QStringLiteral(VELQUOR_TEST_ARTIFACTS "/display-run-pages");
    // QPixmap::save does not create missing folders, so the path is made first.
    QDir().mkpath(folder);
    EXPECT_TRUE(page.grab().save(folder + QStringLiteral("/projector-angle-finder.png")));

    page.continueButton()->click();
    EXPECT_EQ(actions, std::vector<int>({ 0 }));
    EXPECT_FALSE(page.isVisible());

    // Starting again after continue begins a new sequence, so the single reading of 5 is judged as
    // the white check and fails it.
    page.startPage();
    model.processMeasurement(luminance(5));
    EXPECT_FALSE(page.buttonPanel()->isHidden());
    EXPECT_TRUE(page.messageLabel()->text().startsWith(
        QStringLiteral("The measurement device could not detect the projected image.")));
    page.cancelButton()->click();
    // The list is never cleared, so it holds both clicks in order: 0 from continue, then 1 from
    // cancel.
    EXPECT_EQ(actions, std::vector<int>({ 0, 1 }));
    EXPECT_FALSE(page.isVisible());
}

} // namespace
