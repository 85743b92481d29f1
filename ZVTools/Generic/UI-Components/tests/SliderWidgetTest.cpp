// The slider input: limits, decimals, text mode, the zero position and what the user does.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolTip>

#include <functional>
#include <string>

#include "BrenloStyleSliderWidget.h"
#include "UiTestSupport.h"

namespace {

// The position in the list is the value it names: 3 shows "med" and 5 shows "heavy". Eight names
// cover the values 0 to 7, so 8 has none.
const QStringList inkNames { QStringLiteral("min"), QStringLiteral("light"), QStringLiteral("light+"),
    QStringLiteral("med"), QStringLiteral("med+"), QStringLiteral("heavy"), QStringLiteral("heavy+"),
    QStringLiteral("max") };

// One row of the table: what is done to a new widget and the state expected afterwards. The stored
// value and the data differ in the "zero position" row alone, where 5 is stored and 0 is reported.
struct SliderCase {
    const char* name;
    std::function<void(BrenloStyleSliderWidget&)> act;
    float stored;
    float data;
    QString text;
    bool upEnabled;
    bool downEnabled;
    int emitted; // dataChanged signals while acting
};

} // namespace

TEST(SliderWidget, EdgeCases)
{
    UiTest::ensureApplication();
    // The expected texts use a decimal point, so the default locale is fixed before any widget is
    // made.
    QLocale::setDefault(QLocale::c());
    const QList<SliderCase> cases {
        { "new widget", [](BrenloStyleSliderWidget&) {}, 50, 50, QStringLiteral("50"), true, true, 0 },
        { "at the upper limit", [](BrenloStyleSliderWidget& w) { w.setData(100); }, 100, 100, QStringLiteral("100"),
            false, true, 0 },
        { "one decimal",
            [](BrenloStyleSliderWidget& w) {
                w.setNumDecimal(1);
                // Rounding touches the text alone: "12.3" is shown while 12.34 stays stored.
                w.setData(12.34f);
            },
            12.34f, 12.34f, QStringLiteral("12.3"), true, true, 0 },
        { "above the limit", [](BrenloStyleSliderWidget& w) { w.setData(150); }, 100, 100, QStringLiteral("100"), false,
            true, 0 },
        { "below the limit", [](BrenloStyleSliderWidget& w) { w.setData(-3); }, 0, 0, QStringLiteral("0"), true, false,
            0 },
        { "zero position",
            [](BrenloStyleSliderWidget& w) {
                // The lowest position now stands for zero. With a lower limit of 5, setting 0
                // stores 5, while data() and the text give 0.
                w.setUseZeroValueAsFirstValue(true);
                w.setLowerLimit(5);
                w.setData(0);
            },
            5, 0, QStringLiteral("0"), true, false, 0 },
        { "below the limit with a zero position",
            [](BrenloStyleSliderWidget& w) {
                w.setUseZeroValueAsFirstValue(true);
                w.setLowerLimit(5);
                // 2 is below the limit but is not zero, and position 5 is taken by zero, so the
                // value becomes 6, the first real one. The down button stays enabled, since zero
                // is still below it.
                w.setData(2);
            },
            6, 6, QStringLiteral("6"), true, true, 0 },
        { "text mode",
            [](BrenloStyleSliderWidget& w) {
                w.setUseText(true);
                w.setTextList(inkNames);
                w.setUpperLimit(7);
                w.setData(3);
            },
            3, 3, QStringLiteral("med"), true, true, 0 },
        { "text mode released on a name",
            [](BrenloStyleSliderWidget& w) {
                w.setUseText(true);
                w.setTextList(inkNames);
                w.setUpperLimit(7);
                w.setData(3);
                // Setting the slider down and up again imitates a drag, and the change is reported
                // once, at the release.
                w.slider()->setSliderDown(true);
                w.slider()->setSliderPosition(5);
                w.slider()->setSliderDown(false);
            },
            5, 5, QStringLiteral("heavy"), true, true, 1 },
        { "text mode past the names",
            [](BrenloStyleSliderWidget& w) {
                w.setUseText(true);
                w.setTextList(inkNames);
                // The limit goes one past the last name, so value 8 is accepted and shows
                // "invalid" in place of a name.
                w.setUpperLimit(8);
                w.setData(8);
            },
            8, 8, QStringLiteral("invalid"), false, true, 0 },
        { "key down at the floor's integer",
            [](BrenloStyleSliderWidget& w) {
                w.setNumDecimal(1);
                w.setData(0.9f);
                // The down key leaves 0.9 as it is and sends nothing, whereas the down button in
                // the next row steps by one decimal to 0.8.
                QTest::keyClick(&w, Qt::Key_Down);
            },
            0.9f, 0.9f, QStringLiteral("0.9"), true, true, 0 },
        { "down button below one",
            [](BrenloStyleSliderWidget& w) {
                w.setNumDecimal(1);
                w.setData(0.9f);
                w.downButton()->click();
            },
            0.8f, 0.8f, QStringLiteral("0.8"), true, true, 1 },
        { "key up", [](BrenloStyleSliderWidget& w) { QTest::keyClick(&w, Qt::Key_Up); }, 51, 51, QStringLiteral("51"),
            true, true, 1 },
        { "letters typed",
            [](BrenloStyleSliderWidget& w) {
                // The lower limit of 10 makes a wrong reading of the letters as 0 visible: it
                // would end at 10 and not at 50.
                w.setLowerLimit(10);
                w.textField()->clear();
                QTest::keyClicks(w.textField(), QStringLiteral("abc"));
                QTest::keyClick(w.textField(), Qt::Key_Return);
            },
            50, 50, QStringLiteral("50"), true, true, 0 },
        { "groove click",
            [](BrenloStyleSliderWidget& w) { w.slider()->triggerAction(QAbstractSlider::SliderPageStepAdd); }, 51, 51,
            QStringLiteral("51"), true, true, 1 },
    };
    for (const SliderCase& c : cases) {
        SCOPED_TRACE(c.name);
        BrenloStyleSliderWidget widget;
        // The spy is connected before the action, so the zeros in the table also show that
        // setData() and the limit setters do not send dataChanged.
        QSignalSpy changes(&widget, &BrenloStyleSliderWidget::dataChanged);
        c.act(widget);
        EXPECT_FLOAT_EQ(widget.storedValue(), c.stored);
        EXPECT_FLOAT_EQ(widget.data(), c.data);
        EXPECT_EQ(widget.textField()->text(), c.text);
        EXPECT_EQ(widget.upButton()->isEnabled(), c.upEnabled);
        EXPECT_EQ(widget.downButton()->isEnabled(), c.downEnabled);
        // Ends the test on a wrong count, so that last() is not called on an empty list.
        ASSERT_EQ(changes.count(), c.emitted);
        if (c.emitted > 0) {
            EXPECT_FLOAT_EQ(changes.last().at(0).toFloat(), c.stored);
        }
    }
}

TEST(SliderWidget, DecimalsMoveTheSliderAndFollowTheLocale)
{
    UiTest::ensureApplication();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    BrenloStyleSliderWidget widget;
    widget.setNumDecimal(1);
    widget.setData(12.34f);
    // With one decimal the slider counts in tenths: 12.34 becomes 123 and the limit of 100 becomes
    // 1000. data() still gives 12.34, so the value is not read back from the slider.
    EXPECT_EQ(widget.slider()->value(), 123);
    EXPECT_EQ(widget.slider()->maximum(), 1000);
    EXPECT_EQ(widget.textField()->text(), QStringLiteral("12,3"));
    EXPECT_FLOAT_EQ(widget.data(), 12.34f);
    // The default locale belongs to the whole process, so it is put back for the tests that
    // follow.
    QLocale::setDefault(QLocale::c());
}

// A gamma field (1.00 to 3.00) at 2.20, a value typed and Return, in a decimal-comma locale and in
// C: the decimal point of either hand is read, and text that is no number leaves the value as it
// was, with the sentence that says so.
TEST(SliderWidget, ATypedValueIsReadWithEitherDecimalSeparatorOrKeptWithAWord)
{
    UiTest::ensureApplication();
    const struct {
        QLocale locale;
        const char* typed;
        float stored; // 0: the value stays 2.20
        const char* shown;
        bool refused;
    } cases[] = {
        { QLocale(QLocale::German, QLocale::Germany), "2,4", 2.4f, "2,40", false },
        { QLocale(QLocale::German, QLocale::Germany), "2.4", 2.4f, "2,40", false },
        { QLocale(QLocale::German, QLocale::Germany), " 2,45 ", 2.45f, "2,45", false },
        { QLocale(QLocale::German, QLocale::Germany), "9,5", 3.0f, "3,00", false },
        { QLocale(QLocale::German, QLocale::Germany), "1.234,5", 0, "2,20", true },
        { QLocale(QLocale::German, QLocale::Germany), "2,4,1", 0, "2,20", true },
        { QLocale(QLocale::German, QLocale::Germany), "abc", 0, "2,20", true },
        { QLocale(QLocale::German, QLocale::Germany), "", 0, "2,20", false },
        { QLocale::c(), "2.4", 2.4f, "2.40", false },
        { QLocale::c(), "2,4", 2.4f, "2.40", false },
        { QLocale::c(), "0.5", 1.0f, "1.00", false },
        { QLocale::c(), "1,234.5", 0, "2.20", true },
        { QLocale::c(), "1e400", 0, "2.20", true },
        { QLocale::c(), "-", 0, "2.20", true },
    };
    // The rows fall into three groups: a number within the limits is taken, one outside is moved
    // to the nearer limit ("9,5" to 3.00, "0.5" to 1.00), and the rest keep 2.20. Numbers with a
    // grouping sign, such as "1.234,5", are refused even in their own locale. An empty field also
    // keeps the value, but without a sentence.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in " + c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        BrenloStyleSliderWidget widget;
        widget.setNumDecimal(2);
        widget.setLowerLimit(1.0f);
        widget.setUpperLimit(3.0f);
        widget.setData(2.2f);
        widget.show();
        QSignalSpy changes(&widget, &BrenloStyleSliderWidget::dataChanged);
        // The whole text is selected, so typing replaces "2.20" instead of adding to it.
        widget.textField()->selectAll();
        // Typing an empty string would send no keys and leave the old text in place, so the empty
        // row deletes the selection instead.
        if (*c.typed)
            QTest::keyClicks(widget.textField(), QString::fromUtf8(c.typed));
        else
            QTest::keyClick(widget.textField(), Qt::Key_Delete);
        QTest::keyClick(widget.textField(), Qt::Key_Return);
        // 0 can serve as the mark for "unchanged" because the lower limit is 1, so no row can
        // really store it.
        const bool kept = c.stored == 0;
        EXPECT_FLOAT_EQ(widget.storedValue(), kept ? 2.2f : c.stored);
        EXPECT_EQ(widget.textField()->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(changes.count(), kept ? 0 : 1);
        // The sentence quotes the typed text without its outer spaces and gives the value as shown
        // in the locale. For rows that are not refused the field's tooltip must be empty.
        const QString sentence = c.refused ? QStringLiteral("\"%1\" is not a number: the value stays %2.")
                                                 .arg(QString::fromUtf8(c.typed).trimmed(), QString::fromUtf8(c.shown))
                                           : QString();
        EXPECT_EQ(widget.textField()->toolTip(), sentence);
        if (c.refused) {
            EXPECT_EQ(QToolTip::text(), sentence);
        }
        // A sentence on screen from this row must not be found when the next one is checked.
        QToolTip::hideText();
    }
    QLocale::setDefault(QLocale::c());
}

TEST(SliderWidget, ADragChangesTheTextAndReportsOnceAtTheRelease)
{
    UiTest::ensureApplication();
    QLocale::setDefault(QLocale::c());
    BrenloStyleSliderWidget widget;
    QSignalSpy changes(&widget, &BrenloStyleSliderWidget::dataChanged);
    // While the slider is down the text follows each position, but the stored value stays at 50
    // and nothing is reported. The release takes over the last position, 40, with a single signal.
    widget.slider()->setSliderDown(true);
    QStringList shown;
    for (int position : { 30, 35, 40 }) {
        widget.slider()->setSliderPosition(position);
        shown << widget.textField()->text();
    }
    EXPECT_EQ(shown, (QStringList { QStringLiteral("30"), QStringLiteral("35"), QStringLiteral("40") }));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FLOAT_EQ(widget.storedValue(), 50);
    widget.slider()->setSliderDown(false);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_FLOAT_EQ(changes.at(0).at(0).toFloat(), 40);
}

TEST(SliderWidget, AmbientMonitoringModes)
{
    const QMap<int, QString> names = ambientMonitoringModeNames();
    // keys() returns all keys in ascending order, so this also shows that there is no fourth mode.
    EXPECT_EQ(names.keys(), (QList<int> { 0, 1, 2 }));
    EXPECT_EQ(names.value(0), QStringLiteral("Off"));
    EXPECT_EQ(names.value(1), QStringLiteral("On (automatic)"));
    EXPECT_EQ(names.value(2), QStringLiteral("On (user notify)"));
}
